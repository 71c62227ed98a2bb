/*
 * Checks how the bridge server turns a method and target into an answer. A GET under the secret
 * prefix goes to the resource handler with the rest of the target, and a POST to __invoke goes to
 * the invoke handler with the body; other methods and targets outside the prefix get an empty 404.
 * The tests read the client side through httplib and the handler side through resourceRequests()
 * and invokeBodies(), so most refusals are also checked for not having reached a handler.
 */
#include "BridgeServerFixture.h"

#include <gtest/gtest.h>

namespace kavel::test
{
namespace
{

using RoutingTest = BridgeServerTest;

TEST_F(RoutingTest, ServesResourcesWithTheirTypeGivenTheTargetAfterThePrefix)
{
    struct Case
    {
        std::string afterPrefix;
        std::string mimeType;
    };
    // The handler gets the rest of the target unchanged, query included: "?x=1" arrives as "?x=1"
    // and is still served as HTML, like the empty target.
    const Case cases[] = {
        {"", "text/html; charset=utf-8"},
        {"?x=1", "text/html; charset=utf-8"},
        {"index.html", "text/html; charset=utf-8"},
        {"fonts/Sora-Bold.ttf", "font/ttf"},
    };
    auto http = client();
    for (const Case& c : cases)
    {
        SCOPED_TRACE("after the prefix: \"" + c.afterPrefix + "\"");
        const auto response = http.Get(prefix() + c.afterPrefix);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->body, "served " + c.afterPrefix);
        EXPECT_EQ(response->get_header_value("Content-Type"), c.mimeType);
        EXPECT_EQ(response->get_header_value("Cache-Control"), "no-store");
        EXPECT_EQ(response->get_header_value("X-Content-Type-Options"), "nosniff");
        ASSERT_FALSE(resourceRequests().empty());
        EXPECT_EQ(resourceRequests().back(), c.afterPrefix);
    }
}

TEST_F(RoutingTest, ResourceTheHandlerDeclinesIs404WithoutBody)
{
    // This target lies under the right prefix, yet the answer has the same status and empty body
    // as one for a wrong prefix.
    const auto response = client().Get(prefix() + "missing.js");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    EXPECT_EQ(response->body, "");
}

TEST_F(RoutingTest, TargetsOutsideTheSecretPrefixAre404WithoutReachingAHandler)
{
    // Strips the slash at each end: "/ab12/" has 6 characters, so 4 are taken from index 1, giving
    // "ab12".
    const std::string token = prefix().substr(1, prefix().size() - 2);
    std::string lastDigitChanged = token;
    // Differs from the original in every case: '0' becomes '1' and anything else becomes '0'.
    lastDigitChanged.back() = lastDigitChanged.back() == '0' ? '1' : '0';
    std::string upperCase = token;
    for (char& c : upperCase)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upperCase == token) upperCase.front() = 'x'; // all digits: any change will do

    // Near misses of the prefix: no closing slash, a token one character short or long, a changed
    // digit or case, and extra, doubled or encoded slashes. None may be normalised into a match.
    const std::string targets[] = {
        "/",
        "/index.html",
        "/__events",
        "/" + token,
        "/" + token + "?x=1",
        "/" + lastDigitChanged + "/",
        "/" + upperCase + "/index.html",
        "/" + token.substr(0, token.size() - 1) + "/",
        "/" + token + "0/",
        "/0" + token + "/",
        "//" + token + "/",
        "/x/" + token + "/",
        "/%2F" + token + "/",
    };
    auto http = client();
    for (const std::string& target : targets)
    {
        // The token itself is printed only when a case fails.
        SCOPED_TRACE("target " + target);
        const auto get = http.Get(target);
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, 404);
        EXPECT_EQ(get->body, "");

        // Appending can change the shape of the target: "/token" becomes "/token__invoke", and
        // after "?x=1" the name ends up in the query.
        const auto post = http.Post(target + "__invoke", "{}", "application/json");
        ASSERT_TRUE(post);
        EXPECT_EQ(post->status, 404);
        EXPECT_EQ(post->body, "");
    }
    EXPECT_TRUE(resourceRequests().empty());
    EXPECT_TRUE(invokeBodies().empty());
}

TEST_F(RoutingTest, OnlyGetAndThePostToInvokeAreAnswered)
{
    struct Case
    {
        std::string method;
        std::string afterPrefix;
    };
    // All of these have the right prefix, so only the method or the name is wrong. "__invokes"
    // shows that the name must match whole, not just at its start.
    const Case cases[] = {
        {"HEAD", ""},          {"PUT", "index.html"},  {"DELETE", "index.html"},
        {"OPTIONS", ""},       {"PATCH", "__invoke"},  {"PUT", "__invoke"},
        {"POST", ""},          {"POST", "index.html"}, {"POST", "__events"},
        {"POST", "__invokes"},
    };
    auto http = client();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method + " " + c.afterPrefix);
        // Built by hand so that one loop can send any method.
        httplib::Request request;
        request.method = c.method;
        request.path = prefix() + c.afterPrefix;
        if (c.method != "HEAD" && c.method != "OPTIONS") request.body = "{}";
        const auto response = http.send(request);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 404);
        EXPECT_EQ(response->body, "");
    }
    EXPECT_TRUE(resourceRequests().empty());
    EXPECT_TRUE(invokeBodies().empty());
}

TEST_F(RoutingTest, InvokeHandsTheBodyOverAndServesItsAnswerAsJson)
{
    const std::string body = R"({"name":"setSlot","params":["json:[2]"],"resultId":7})";
    // A browser's fetch gives a string body this type by default. The call is accepted with it,
    // and the answer is JSON regardless.
    const auto response = client().Post(prefix() + "__invoke", body, "text/plain;charset=UTF-8");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, R"({"received":)" + body + "}");
    EXPECT_EQ(response->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(response->get_header_value("Cache-Control"), "no-store");
    // Comparing the whole vector proves one call with the body unchanged byte for byte.
    EXPECT_EQ(invokeBodies(), std::vector<std::string>{body});
}

TEST_F(RoutingTest, InvokeWithAQueryStillReachesTheHandler)
{
    const auto response = client().Post(prefix() + "__invoke?n=1", "{}", "application/json");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(invokeBodies(), std::vector<std::string>{"{}"});
}

TEST_F(RoutingTest, InvokeTheHandlerDeclinesIs503WithoutBody)
{
    // A declined call is a 503 where a declined resource is a 404, so the client can tell it from
    // a wrong target.
    const auto response =
        client().Post(prefix() + "__invoke", R"({"unavailable":true})", "application/json");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 503);
    EXPECT_EQ(response->body, "");
}

TEST_F(RoutingTest, MultipartInvokeIsRefusedWithoutReachingTheHandler)
{
    // The part itself holds JSON and says so; the multipart form is what gets refused.
    const httplib::MultipartFormDataItems items = {{"call", "{}", "", "application/json"}};
    const auto response = client().Post(prefix() + "__invoke", items);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 415);
    EXPECT_TRUE(invokeBodies().empty());
}

} // namespace
} // namespace kavel::test
