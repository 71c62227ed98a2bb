// The helper as the editor runs it, through WebViewProcess, on an Xvfb
// display of each test's own, showing pages from a loopback HTTP server.

#include "EmbeddingHost.h"
#include "TestPageServer.h"
#include "TestProcess.h"
#include "VirtualDisplay.h"
#include "editor/webview/WebViewProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <thread>

namespace kavel::webview::testing
{
namespace
{

using namespace std::chrono_literals;

constexpr const char* helperPath = KAVEL_WEBVIEW_HELPER;
constexpr const char* parentStandInPath = KAVEL_WEBVIEW_TEST_PARENT;

// Generous: the first page load starts WebKit's processes, slow under the
// sanitizers on a busy machine.
constexpr auto loadTimeout = 60s;
// The helper ends within a second; this only keeps a slow machine from
// failing a test that would pass.
constexpr auto endTimeout = 5s;

const Rgb pageColour{0, 200, 80};
constexpr const char* pageCss = "rgb(0,200,80)";

// Whether `pid` has ended: gone, or a zombie nobody reaped yet.
bool processEnded(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto afterName = line.rfind(')');
    return afterName != std::string::npos && line.substr(afterName + 2, 1) == "Z";
}

bool allEndWithin(const std::vector<pid_t>& pids, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (const pid_t pid : pids)
        while (!processEnded(pid))
        {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
    return true;
}

class HelperOnDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::xvfbInstalled())
            GTEST_SKIP()
                << "Xvfb is not installed (Debian package xvfb); the helper needs a display";
        std::string error;
        ASSERT_TRUE(display.start(error)) << error;
        // The helper inherits it; the test's own X calls name it explicitly.
        ::setenv("DISPLAY", display.name().c_str(), 1);
        ASSERT_TRUE(pages.listening());
        pages.setPage("/", colouredPage(pageCss));
    }

    // Starts the helper with `args`, loads `path` from the page server and
    // waits for the helper to report it loaded.
    void startShowing(const std::vector<std::string>& args, const std::string& path = "/")
    {
        ASSERT_TRUE(helper.start(helperPath, args));
        helper.loadUrl(pages.url(path));
        ASSERT_EQ(helper.waitForLine("loaded", loadTimeout), "loaded");
    }

    // Polls the screen until `wanted` holds for the count of page-coloured
    // pixels in the rectangle; returns the last count.
    long waitForPagePixels(int x, int y, int width, int height,
                           const std::function<bool(long)>& wanted)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        long count = -1;
        while (std::chrono::steady_clock::now() < deadline)
        {
            count = countScreenPixels(display.name(), pageColour, x, y, width, height).value_or(-1);
            if (wanted(count)) break;
            std::this_thread::sleep_for(100ms);
        }
        return count;
    }

    bool helperEndsWithin(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (helper.running())
        {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    VirtualDisplay display;
    RequestLog log;
    TestPageServer pages{log};
    WebViewProcess helper;
};

TEST_F(HelperOnDisplayTest, ShowsThePageInAWindowAndFollowsResizes)
{
    startShowing({"--window", "400", "300"});
    // With no window manager the window sits at the top left, undecorated.
    const long shown =
        waitForPagePixels(0, 0, 1024, 768, [](long n) { return n >= 400 * 300 * 9 / 10; });
    EXPECT_GE(shown, 400 * 300 * 9 / 10) << "the page's colour should fill the window";
    EXPECT_LE(shown, 400 * 300 * 11 / 10) << "and nothing beyond it";

    helper.resize(200, 150);
    const long resized = waitForPagePixels(
        0, 0, 1024, 768,
        [](long n) { return n >= 200 * 150 * 9 / 10 && n <= 200 * 150 * 11 / 10; });
    EXPECT_GE(resized, 200 * 150 * 9 / 10);
    EXPECT_LE(resized, 200 * 150 * 11 / 10);
}

TEST_F(HelperOnDisplayTest, EndsByItselfWhenItsStdinCloses)
{
    startShowing({"--window", "400", "300"});
    const auto webKitProcesses = childrenOf(helper.pid());
    EXPECT_FALSE(webKitProcesses.empty()) << "WebKit runs the page in processes of its own";

    helper.stop();
    EXPECT_FALSE(helper.running());
    // 0, not unknown: it ended by itself before the launcher's SIGKILL.
    EXPECT_EQ(helper.exitStatus(), 0);
    EXPECT_TRUE(allEndWithin(webKitProcesses, endTimeout))
        << "WebKit's processes outlived the helper";
}

// The parent's death closes the helper's stdin, which ends it; the death
// signal must end it as well where something else still holds the pipe
// (a child the host started meanwhile, say).
class ParentDeathTest : public HelperOnDisplayTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ParentDeathTest, EndsTheHelperCleanly)
{
    const bool stdinStaysOpen = GetParam();
    // Orphans are handed to this process instead of init, so the test can
    // collect the helper's exit status once its parent is gone.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    TestProcess parent({parentStandInPath, helperPath, pages.url("/"), "--window", "400", "300"});
    const auto pidLine = parent.readLine(loadTimeout);
    ASSERT_TRUE(pidLine) << "the stand-in parent did not report the helper's pid";
    const pid_t helperPid = std::atoi(pidLine->c_str());
    ASSERT_GT(helperPid, 0);
    // Another writer on the helper's stdin pipe keeps it from ending.
    int extraWriter = -1;
    if (stdinStaysOpen)
    {
        const std::string helperStdin = "/proc/" + std::to_string(helperPid) + "/fd/0";
        extraWriter = ::open(helperStdin.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(extraWriter, 0);
    }

    ASSERT_EQ(::kill(parent.pid(), SIGKILL), 0);
    ASSERT_TRUE(parent.waitForExit(endTimeout));

    const auto status = waitForChild(helperPid, endTimeout);
    if (!status) ::kill(helperPid, SIGKILL);
    if (extraWriter >= 0) ::close(extraWriter);
    ASSERT_TRUE(status) << "the helper outlived its parent";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

INSTANTIATE_TEST_SUITE_P(Stdin, ParentDeathTest, ::testing::Values(false, true),
                         [](const auto& test) {
                             return std::string(test.param ? "HeldOpenElsewhere"
                                                           : "ClosedWithTheParent");
                         });

TEST_F(HelperOnDisplayTest, EndsAtOnceWhenItsParentDiedBeforeItStarted)
{
    // The launcher names its pid; a helper whose parent is someone else
    // (init, after an early death) must not stay, though its stdin is open.
    TestProcess orphan({helperPath, "--window", "100", "100"}, {"KAVEL_WEBVIEW_PARENT=1"});
    const auto status = orphan.waitForExit(endTimeout);
    ASSERT_TRUE(status) << "the helper kept running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

TEST_F(HelperOnDisplayTest, EndsWhenTheSocketWindowIsGone)
{
    EmbeddingHost host(display.name(), 100, 100);
    ASSERT_TRUE(host.open());
    host.destroyWindow();
    ASSERT_TRUE(helper.start(helperPath, {"--socket", std::to_string(host.id())}));
    EXPECT_TRUE(helperEndsWithin(endTimeout)) << "a plug for a missing window stays unseen";
    EXPECT_EQ(helper.exitStatus(), 1);
}

TEST_F(HelperOnDisplayTest, KeepsThePageUrlOffEveryCommandLine)
{
    const std::string token = "sEcReT-0123456789abcdef";
    pages.setPage("/editor", colouredPage(pageCss));
    ASSERT_TRUE(helper.start(helperPath, {"--window", "400", "300"}));
    helper.loadUrl(pages.url("/editor?token=" + token));
    ASSERT_EQ(helper.waitForLine("loaded", loadTimeout), "loaded");
    ASSERT_TRUE(log.contains(pages.url("/editor")));

    std::vector<pid_t> processes{helper.pid()};
    for (std::size_t i = 0; i < processes.size(); ++i)
        for (const pid_t child : childrenOf(processes[i]))
            processes.push_back(child);
    for (const pid_t pid : processes)
    {
        const std::string commandLine = commandLineOf(pid);
        EXPECT_EQ(commandLine.find(token), std::string::npos) << commandLine;
    }
}

TEST_F(HelperOnDisplayTest, ReportsAPageThatCannotLoad)
{
    ASSERT_TRUE(helper.start(helperPath, {"--window", "400", "300"}));
    std::string deadUrl;
    {
        const TestPageServer closed(log);
        deadUrl = closed.url("/");
    }
    helper.loadUrl(deadUrl);
    EXPECT_EQ(helper.waitForLine("", loadTimeout), "failed");
    EXPECT_TRUE(helper.running());
}

// Where a page tries to go, and whether the helper lets it.
struct NavigationCase
{
    const char* name;
    enum class Target
    {
        samePage,  // another path on the page's own origin
        otherPort, // the same host on another port
        otherHost, // another loopback address
    } target;
    bool reached;

    friend std::ostream& operator<<(std::ostream& out, const NavigationCase& c)
    {
        return out << c.name;
    }
};

class NavigationTest : public HelperOnDisplayTest,
                       public ::testing::WithParamInterface<NavigationCase>
{
protected:
    std::string targetUrl()
    {
        switch (GetParam().target)
        {
        case NavigationCase::Target::samePage:
            return pages.url("/elsewhere");
        case NavigationCase::Target::otherPort:
            return otherPort.url("/elsewhere");
        case NavigationCase::Target::otherHost:
            return otherHost.url("/elsewhere");
        }
        return {};
    }

    TestPageServer otherPort{log};
    TestPageServer otherHost{log, "127.0.0.2"};
};

TEST_P(NavigationTest, StaysOnThePageOrigin)
{
    ASSERT_TRUE(otherPort.listening());
    ASSERT_TRUE(otherHost.listening());
    const std::string target = targetUrl();
    for (auto* server : {&pages, &otherPort, &otherHost})
        server->setPage("/elsewhere", colouredPage(pageCss));
    // The page leaves once loaded; if it is still there a while later it
    // says so by fetching /settled.
    pages.setPage("/leaving",
                  colouredPage(pageCss, "addEventListener('load', () => {"
                                        "  location.href = '" +
                                            target +
                                            "';"
                                            "  setTimeout(() => fetch('/settled'), 1500);"
                                            "});"));
    startShowing({"--window", "400", "300"}, "/leaving");

    const std::string settled = pages.url("/settled");
    const std::string first = log.waitForAny({target, settled}, loadTimeout);
    ASSERT_FALSE(first.empty()) << "the page neither left nor settled";
    EXPECT_EQ(log.contains(target), GetParam().reached) << target;
    EXPECT_TRUE(helper.running());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, NavigationTest,
    ::testing::Values(NavigationCase{"SamePage", NavigationCase::Target::samePage, true},
                      NavigationCase{"OtherPort", NavigationCase::Target::otherPort, false},
                      NavigationCase{"OtherHost", NavigationCase::Target::otherHost, false}),
    [](const auto& test) { return std::string(test.param.name); });

// How the plug gets into the editor's host window, and how it leaves it.
struct EmbeddingCase
{
    const char* name;
    bool helperMakesPlug;    // --plug: the host embeds the printed id; else --socket <host>
    bool hostDestroysWindow; // else the host lets go of the plug

    friend std::ostream& operator<<(std::ostream& out, const EmbeddingCase& c)
    {
        return out << c.name;
    }
};

class EmbeddingTest : public HelperOnDisplayTest,
                      public ::testing::WithParamInterface<EmbeddingCase>
{
};

TEST_P(EmbeddingTest, ShowsThePageInTheHostUntilTheHostLetsGo)
{
    constexpr int width = 320, height = 240;
    EmbeddingHost host(display.name(), width, height);
    ASSERT_TRUE(host.open());

    Window plug = 0;
    if (GetParam().helperMakesPlug)
    {
        ASSERT_TRUE(helper.start(helperPath, {"--plug"}));
        const auto line = helper.waitForLine("plug ", loadTimeout);
        ASSERT_TRUE(line);
        plug = std::strtoul(line->c_str() + 5, nullptr, 10);
        ASSERT_TRUE(host.exists(plug)) << *line;
    }
    else
    {
        ASSERT_TRUE(helper.start(helperPath, {"--socket", std::to_string(host.id())}));
        plug = host.waitForClient(loadTimeout);
        ASSERT_NE(plug, 0u) << "the plug did not appear inside the host window";
    }
    helper.loadUrl(pages.url("/"));
    ASSERT_EQ(helper.waitForLine("loaded", loadTimeout), "loaded");
    // Sized and mapped once GTK has shown the plug at a size of its own
    // choosing (the editor's host does it again whenever the plug changes).
    host.embed(plug);

    const long shown = waitForPagePixels(0, 0, width, height,
                                         [&](long n) { return n >= width * height * 9 / 10; });
    EXPECT_GE(shown, width * height * 9 / 10) << "the page's colour should fill the host window";

    if (GetParam().hostDestroysWindow)
        host.destroyWindow();
    else
        host.release(plug);
    EXPECT_TRUE(helperEndsWithin(endTimeout)) << "the helper outlived its place in the host";
    EXPECT_EQ(helper.exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Placements, EmbeddingTest,
                         ::testing::Values(EmbeddingCase{"SocketThenHostDestroyed", false, true},
                                           EmbeddingCase{"SocketThenReleased", false, false},
                                           EmbeddingCase{"PlugThenHostDestroyed", true, true},
                                           EmbeddingCase{"PlugThenReleased", true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace kavel::webview::testing
