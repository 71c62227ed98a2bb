#pragma once

#include "editor/bridge/WebBridgeServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <string>
#include <vector>

namespace kavel::test
{

// A started server whose handlers record what reached them:
// - resource(rest) serves "served <rest>", as font/ttf for ".ttf" names and
//   as HTML otherwise, and declines "missing.js";
// - invoke(body) answers {"received":<body>} and declines the body
//   {"unavailable":true}.
class BridgeServerTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // "/<token>/" of this server.
    std::string prefix() const;
    // A client with our own Host header, as the page's requests carry.
    httplib::Client client() const;
    std::string ownHost() const;
    std::string ownOrigin() const;

    std::vector<std::string> resourceRequests() const;
    std::vector<std::string> invokeBodies() const;

private:
    WebBridgeServer::Handlers recordingHandlers();

    mutable std::mutex recordMutex_;
    std::vector<std::string> resourceRequests_;
    std::vector<std::string> invokeBodies_;

protected:
    WebBridgeServer server{recordingHandlers()};
};

} // namespace kavel::test
