// The launcher on its own: starting, failing to start, bad command lines,
// and writing to a helper that is gone. No display needed.

#include "editor/webview/WebViewProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <ostream>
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

// Command lines that end the helper at once, without a display.
struct CommandLineCase
{
    std::vector<std::string> args;
    int exitStatus;

    friend std::ostream& operator<<(std::ostream& out, const CommandLineCase& c)
    {
        for (const auto& arg : c.args)
            out << arg << ' ';
        return out << "-> " << c.exitStatus;
    }
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineTest, EndsWithItsStatus)
{
    WebViewProcess process;
    ASSERT_TRUE(process.start(helperPath, GetParam().args));
    ASSERT_TRUE(endsWithin(process, 10s));
    EXPECT_EQ(process.exitStatus(), GetParam().exitStatus);
}

constexpr int usage = 64;

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        // GTK and WebKitGTK are installed wherever these tests run.
        CommandLineCase{{"--probe"}, 0}, CommandLineCase{{"--probe", "extra"}, usage},
        CommandLineCase{{}, usage}, CommandLineCase{{"--url"}, usage},
        CommandLineCase{{"--socket"}, usage}, CommandLineCase{{"--socket", "0"}, usage},
        CommandLineCase{{"--socket", "12ab"}, usage}, CommandLineCase{{"--plug", "extra"}, usage},
        CommandLineCase{{"--window", "400"}, usage},
        CommandLineCase{{"--window", "0", "300"}, usage},
        CommandLineCase{{"--window", "400", "20000"}, usage},
        CommandLineCase{{"--window", "400", "300", "http://127.0.0.1/"}, usage}));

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
