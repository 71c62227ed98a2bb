/*
 * Lets tests talk to a server in two ways: with raw bytes from a chosen loopback address, and
 * through an event stream read in the background. The stream's thread stores status, headers and
 * messages under one mutex and signals a condition variable, on which the test's thread waits
 * before it looks at them. Failures to connect or send on the raw connection throw, while a failed
 * receive just ends the text.
 */
#include "BridgeTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace kavel::test
{

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it is called at least once even with a zero
    // timeout, and once more after the last sleep.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

namespace
{

sockaddr_in loopbackAddress(const std::string& address, int port)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
    // inet_pton takes dotted addresses only, so a name such as "localhost" throws here.
    if (::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1)
        throw std::runtime_error("bad address " + address);
    return socketAddress;
}

} // namespace

LoopbackConnection::LoopbackConnection(const std::string& fromAddress, int port)
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    if (fd_ < 0) throw std::runtime_error("socket() failed");
    // Port 0 lets the system pick the local port. Binding before connecting sets the source
    // address the server sees, for example 127.0.0.2.
    const sockaddr_in local = loopbackAddress(fromAddress, 0);
    const sockaddr_in remote = loopbackAddress("127.0.0.1", port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
    {
        ::close(fd_);
        throw std::runtime_error("cannot connect from " + fromAddress);
    }
    // The limit holds for each recv and not for the whole answer, so a slow but steady sender is
    // read to its end.
    const timeval readTimeout{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &readTimeout, sizeof readTimeout);
}

LoopbackConnection::~LoopbackConnection()
{
    ::close(fd_);
}

void LoopbackConnection::send(const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that could end the test process. One call may take only part of the bytes, hence the
        // loop.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("send failed");
        sent += static_cast<std::size_t>(n);
    }
}

std::string LoopbackConnection::receiveAll()
{
    std::string received;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // 0 means the server closed, -1 an error or the timeout. The caller gets what had arrived
        // and cannot tell these apart.
        if (n <= 0) return received;
        received.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string exchangeRaw(const std::string& fromAddress, int port, const std::string& request)
{
    LoopbackConnection connection(fromAddress, port);
    connection.send(request);
    return connection.receiveAll();
}

EventStreamReader::EventStreamReader(int port, const std::string& target)
    : client_("127.0.0.1", port)
{
    // Quiet stretches between events must not end the stream from this side.
    client_.set_read_timeout(std::chrono::seconds(60));
    // Started last, when client_ is configured and the members the thread uses exist.
    thread_ = std::thread(
        [this, target]
        {
            client_.Get(
                target, httplib::Headers{},
                [this](const httplib::Response& response)
                {
                    // Runs when the headers are in and before any body data, so status and headers
                    // are set by the time a message has been seen.
                    std::lock_guard lock(mutex_);
                    status_ = response.status;
                    headers_ = response.headers;
                    return true;
                },
                [this](const char* data, std::size_t size)
                {
                    receive(data, size);
                    return true;
                });
            {
                // Reached however Get ends, also when the connection was refused; status_ is then
                // still -1.
                std::lock_guard lock(mutex_);
                ended_ = true;
            }
            changed_.notify_all();
        });
}

EventStreamReader::~EventStreamReader()
{
    // Makes a Get that is waiting for data return; without it the join could last until the read
    // timeout.
    client_.stop();
    thread_.join();
}

void EventStreamReader::receive(const char* data, std::size_t size)
{
    {
        std::lock_guard lock(mutex_);
        unparsed_.append(data, size);
        // Chunks need not line up with messages. After "data: a\n\ndat" the message "a" is stored,
        // and "dat" stays in unparsed_ until the next chunk completes it.
        for (std::size_t end; (end = unparsed_.find("\n\n")) != std::string::npos;)
        {
            std::string message = unparsed_.substr(0, end);
            unparsed_.erase(0, end + 2);
            const std::string dataField = "data: ";
            if (message.starts_with(dataField)) message.erase(0, dataField.size());
            messages_.push_back(std::move(message));
        }
    }
    changed_.notify_all();
}

bool EventStreamReader::waitForMessages(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // The end of the stream also ends the wait, as nothing more can come. The count is then tested
    // again, so a stream that ended after 2 of 4 messages gives false.
    return changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count || ended_; }) &&
           messages_.size() >= count;
}

bool EventStreamReader::waitUntilEnded(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return ended_; });
}

std::vector<std::string> EventStreamReader::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

int EventStreamReader::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

std::string EventStreamReader::header(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    // httplib compares header names ignoring case. An absent header and an empty one both give an
    // empty string.
    const auto found = headers_.find(name);
    return found == headers_.end() ? std::string() : found->second;
}

} // namespace kavel::test
