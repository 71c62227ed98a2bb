#include "editor/bridge/BridgeRoutes.h"

#include "editor/bridge/BridgeToken.h"
#include "editor/bridge/RequestGuard.h"

#include <cstddef>
#include <optional>

namespace kavel
{
namespace
{

using HandlerResponse = httplib::Server::HandlerResponse;

constexpr int statusForbidden = 403;
constexpr int statusNotFound = 404;
constexpr int statusBadRequest = 400;
constexpr int statusPayloadTooLarge = 413;
constexpr int statusUnsupportedMediaType = 415;
constexpr int statusServerError = 500;
constexpr int statusUnavailable = 503;

// Nothing we serve may be cached (every server has a new token, so a cached
// copy is of no use and only leaks it to disk) or have its type guessed.
void markUncachedAndTyped(httplib::Response& response)
{
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
}

std::string_view withoutQuery(std::string_view rest)
{
    return rest.substr(0, rest.find('?'));
}

// Collects a request body up to `limit` bytes. Past it the rest is still read
// but thrown away, so the connection stays in step and the client receives
// the 413 instead of a reset.
class BoundedBody
{
public:
    explicit BoundedBody(std::size_t limit) : limit_(limit) {}

    bool append(const char* data, std::size_t size)
    {
        if (overflowed_) return true;
        if (size <= limit_ - text_.size())
        {
            text_.append(data, size);
            return true;
        }
        overflowed_ = true;
        std::string().swap(text_); // no use for it any more
        return true;
    }

    bool overflowed() const { return overflowed_; }
    const std::string& text() const { return text_; }

private:
    const std::size_t limit_;
    std::string text_;
    bool overflowed_ = false;
};

} // namespace

BridgeRoutes::BridgeRoutes(const WebBridgeServer::Handlers& handlers, std::string_view token,
                           int port, EventHub& events)
    : handlers_(handlers), token_(token), port_(port), events_(events)
{
}

void BridgeRoutes::installOn(httplib::Server& server)
{
    // Every request passes through route() first; it answers all of them
    // except a valid invoke, whose body the POST handler reads.
    server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response)
        { return route(request, response); });
    server.Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& readBody)
                { answerInvoke(request, response, readBody); });
    // No exception text in headers, where httplib would put it by default.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                    std::exception_ptr) { response.status = statusServerError; });
}

HandlerResponse BridgeRoutes::route(const httplib::Request& request, httplib::Response& response)
{
    if (!isFromOwnPage(request, port_))
    {
        response.status = statusForbidden;
        return HandlerResponse::Handled;
    }
    const std::optional<std::string_view> rest = targetAfterToken(request.target, token_);
    if (!rest)
    {
        response.status = statusNotFound;
        return HandlerResponse::Handled;
    }

    const std::string_view path = withoutQuery(*rest);
    if (request.method == "POST" && path == "__invoke")
    {
        // The invoke handler reads the body in plain; httplib's multipart
        // parsing has no place here.
        if (request.is_multipart_form_data())
        {
            response.status = statusUnsupportedMediaType;
            return HandlerResponse::Handled;
        }
        return HandlerResponse::Unhandled;
    }
    if (request.method != "GET")
        response.status = statusNotFound;
    else if (path == "__events")
        openEventStream(response);
    else
        serveResource(std::string(*rest), response);
    return HandlerResponse::Handled;
}

void BridgeRoutes::serveResource(const std::string& rest, httplib::Response& response) const
{
    std::optional<BridgeResource> resource;
    if (handlers_.resource) resource = handlers_.resource(rest);
    if (!resource)
    {
        response.status = statusNotFound;
        return;
    }
    response.set_content(resource->body, resource->mimeType);
    markUncachedAndTyped(response);
}

void BridgeRoutes::openEventStream(httplib::Response& response)
{
    auto stream = events_.open();
    if (!stream)
    {
        response.status = statusUnavailable; // stopping
        return;
    }
    markUncachedAndTyped(response);
    // The worker thread stays in next() between events, asleep; once the
    // stream ends the response is finished and, since every connection
    // serves one request, closed.
    response.set_chunked_content_provider(
        "text/event-stream",
        [this, stream](std::size_t, httplib::DataSink& sink)
        {
            const std::optional<std::string> message = events_.next(*stream);
            if (!message)
            {
                sink.done();
                return true;
            }
            return sink.write(message->data(), message->size());
        },
        [this, stream](bool) { events_.release(stream); });
}

void BridgeRoutes::answerInvoke(const httplib::Request&, httplib::Response& response,
                                const httplib::ContentReader& readBody) const
{
    BoundedBody body(WebBridgeServer::maxBodyBytes);
    const bool complete =
        readBody([&body](const char* data, std::size_t size) { return body.append(data, size); });
    // httplib skips a body whose declared Content-Length is over the limit
    // and sets 413 itself; chunked (and compressed) bodies are measured here.
    if (body.overflowed() || response.status == statusPayloadTooLarge)
    {
        response.status = statusPayloadTooLarge;
        return;
    }
    if (!complete)
    {
        if (response.status == -1) response.status = statusBadRequest;
        return;
    }

    std::optional<std::string> reply;
    if (handlers_.invoke) reply = handlers_.invoke(body.text());
    if (!reply)
    {
        response.status = statusUnavailable;
        return;
    }
    response.set_content(*reply, "application/json");
    markUncachedAndTyped(response);
}

} // namespace kavel
