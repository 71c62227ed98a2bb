#pragma once

#include "editor/bridge/EventHub.h"
#include "editor/bridge/WebBridgeServer.h"

#include <httplib.h>
#include <string>
#include <string_view>

namespace kavel
{

// How one bridge server answers requests: the page checks, then the secret
// prefix, then the event stream, invoke and resource routes.
class BridgeRoutes
{
public:
    // Everything given must outlive the server's threads.
    BridgeRoutes(const WebBridgeServer::Handlers& handlers, std::string_view token, int port,
                 EventHub& events);

    BridgeRoutes(const BridgeRoutes&) = delete;
    BridgeRoutes& operator=(const BridgeRoutes&) = delete;

    void installOn(httplib::Server& server);

private:
    httplib::Server::HandlerResponse route(const httplib::Request& request,
                                           httplib::Response& response);
    void serveResource(const std::string& rest, httplib::Response& response) const;
    void openEventStream(httplib::Response& response);
    void answerInvoke(const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader& readBody) const;

    const WebBridgeServer::Handlers& handlers_;
    const std::string_view token_;
    const int port_;
    EventHub& events_;
};

} // namespace kavel
