// The launcher on its own: starting, failing to start, bad command lines,
// and writing to a helper that is gone. No display needed.

#include "editor/webview/WebViewProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace kavel
{
namespace
{

using namespace std::chrono_literals;

constexpr const char* helperPath = KAVEL_WEBVIEW_HELPER;

// Polls the launcher until the helper ended (it is expected to end at once).
bool endsWithin(WebViewProcess& process, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (process.running())
    {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(WebViewProcessTest, StartFailsForAHelperThatIsNotThere)
{
    WebViewProcess process;
    EXPECT_FALSE(process.start("/nonexistent/kavel-webview", {"--plug"}));
    EXPECT_FALSE(process.running());
    EXPECT_EQ(process.pid(), -1);
    process.loadUrl("http://127.0.0.1:1/"); // nothing to write to, and no crash
    EXPECT_FALSE(process.waitForLine("loaded", 10ms));
}

TEST(WebViewProcessTest, FindsTheHelperBesideTheProgramThatContainsIt)
{
    char program[PATH_MAX];
    ASSERT_NE(::realpath("/proc/self/exe", program), nullptr);
    std::string expected = program;
    expected = expected.substr(0, expected.rfind('/')) + "/kavel-webview";
    EXPECT_EQ(WebViewProcess::helperBesideThisModule(), expected);
}

class BadCommandLineTest : public ::testing::TestWithParam<std::vector<std::string>>
{
};

TEST_P(BadCommandLineTest, EndsWithTheUsageStatus)
{
    WebViewProcess process;
    ASSERT_TRUE(process.start(helperPath, GetParam()));
    ASSERT_TRUE(endsWithin(process, 10s));
    EXPECT_EQ(process.exitStatus(), 64);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadCommandLineTest,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--url"},
                      std::vector<std::string>{"--socket"},
                      std::vector<std::string>{"--socket", "0"},
                      std::vector<std::string>{"--socket", "12ab"},
                      std::vector<std::string>{"--plug", "extra"},
                      std::vector<std::string>{"--window", "400"},
                      std::vector<std::string>{"--window", "0", "300"},
                      std::vector<std::string>{"--window", "400", "20000"},
                      std::vector<std::string>{"--window", "400", "300", "http://127.0.0.1/"}));

TEST(WebViewProcessTest, WritingToAHelperThatEndedRaisesNoSigpipe)
{
    // The default action of SIGPIPE ends the process, as it would a host's.
    std::signal(SIGPIPE, SIG_DFL);
    WebViewProcess process;
    ASSERT_TRUE(process.start(helperPath, {"--bogus"}));
    ASSERT_TRUE(endsWithin(process, 10s));

    process.loadUrl("http://127.0.0.1:1/");
    process.resize(100, 100);
    EXPECT_FALSE(process.waitForLine("loaded", 10ms));
    process.stop();
    process.stop();
    EXPECT_EQ(process.exitStatus(), 64);
}

} // namespace
} // namespace kavel
