// Raw HTTP requests to the editor's loopback bridge server: request line,
// headers and bodies go through the real server on a real loopback socket.
// In the input, "{T}" stands for the server's secret token and "{P}" for its
// port, so that the fuzzer reaches the routes behind the checks.
//
// Checks: the server never fails badly, answers with HTTP or not at all, and
// never serves a resource or an invoke (200) to a request that does not
// carry the token.

#include "FuzzCheck.h"
#include "editor/bridge/WebBridgeServer.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

kavel::WebBridgeServer& server()
{
    static kavel::WebBridgeServer instance(kavel::WebBridgeServer::Handlers{
        [](const std::string& rest) -> std::optional<kavel::BridgeResource>
        {
            if (rest.rfind("index.html", 0) != 0) return std::nullopt;
            return kavel::BridgeResource{"<!doctype html>", "text/html"};
        },
        [](const std::string& body) -> std::optional<std::string>
        {
            if (body.empty()) return std::nullopt;
            return "{\"length\":" + std::to_string(body.size()) + "}";
        }});
    static const bool started = instance.start();
    KAVEL_FUZZ_CHECK(started);
    return instance;
}

std::string token()
{
    // pageUrl() is "http://127.0.0.1:<port>/<token>/".
    const std::string url = server().pageUrl();
    const auto end = url.size() - 1;
    const auto begin = url.rfind('/', end - 1) + 1;
    return url.substr(begin, end - begin);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Sends the request, closes our sending side, and returns what came back
// until the server closed, went quiet for a second, or began an event stream
// (which stays open until a later stream replaces it).
std::string exchange(const std::string& request, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    KAVEL_FUZZ_CHECK(fd >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    KAVEL_FUZZ_CHECK(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
                     0);

    for (std::size_t sent = 0; sent < request.size();)
    {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break; // the server may close early, e.g. on a bad request line
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);

    std::string response;
    char buffer[4096];
    for (;;)
    {
        if (response.find("text/event-stream") != std::string::npos) break;
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        response.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return response;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string secret = token();
    const int port = server().port();

    std::string request(reinterpret_cast<const char*>(data), size);
    replaceAll(request, "{T}", secret);
    replaceAll(request, "{P}", std::to_string(port));

    const std::string response = exchange(request, port);
    if (response.empty()) return 0;
    KAVEL_FUZZ_CHECK(response.rfind("HTTP/1.1 ", 0) == 0);
    if (response.rfind("HTTP/1.1 200", 0) == 0)
        KAVEL_FUZZ_CHECK(request.find(secret) != std::string::npos);
    return 0;
}
