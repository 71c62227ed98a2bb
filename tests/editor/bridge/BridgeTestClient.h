#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavel::test
{

// Polls `condition` until it holds or `timeout` passes; for test code only.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A plain TCP connection to 127.0.0.1:<port> made from `fromAddress` (a
// loopback address), closed on destruction.
class LoopbackConnection
{
public:
    LoopbackConnection(const std::string& fromAddress, int port);
    ~LoopbackConnection();

    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    void send(const std::string& bytes);
    // Everything received until the server closes (or ten quiet seconds).
    std::string receiveAll();

private:
    int fd_;
};

// Sends `request` as raw bytes over a connection made from `fromAddress` (a
// loopback address) and returns everything the server sent until it closed.
std::string exchangeRaw(const std::string& fromAddress, int port, const std::string& request);

// Reads a Server-Sent Events stream on a thread of its own and keeps the data
// of every message received.
class EventStreamReader
{
public:
    EventStreamReader(int port, const std::string& target);
    ~EventStreamReader();

    EventStreamReader(const EventStreamReader&) = delete;
    EventStreamReader& operator=(const EventStreamReader&) = delete;

    bool waitForMessages(std::size_t count, std::chrono::milliseconds timeout);
    bool waitUntilEnded(std::chrono::milliseconds timeout);

    std::vector<std::string> messages() const;
    int status() const;
    std::string header(const std::string& name) const;

private:
    void receive(const char* data, std::size_t size);

    httplib::Client client_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int status_ = -1;
    httplib::Headers headers_;
    std::string unparsed_;
    std::vector<std::string> messages_;
    bool ended_ = false;
    std::thread thread_;
};

} // namespace kavel::test
