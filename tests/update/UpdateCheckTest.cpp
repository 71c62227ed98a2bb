/*
 * Tests the update check from its settings and cache file up to the plug-in processor that owns a
 * checker. A check fetches a manifest from an address in the environment, saves the outcome to the
 * cache file and then hands it to the caller through the message loop, so the tests must pump that
 * loop to see a result. UpdateCheck::Checker is used directly for single fetches, while
 * UpdateChecker is used for the interval rule, the stored result and change messages. Most cases
 * run against a local HTTP server, and seed a cache of version 0.0.9 to tell a kept result from a
 * new one.
 */
#include "update/UpdateChecker.h"

#include "plugin/KavelProcessor.h"

#include "../juce/TestHttpServer.h"
#include "../juce/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iostream>

namespace
{

// The spaces around the download address are deliberate: the tests expect them to be trimmed.
const char* manifest020 = R"({"version": "0.2.0", "notes": "New things",
    "downloadUrl": " https://orvokavel.wendmoor.com/orvokavel/#download ",
    "news": {"id": "n7", "text": "Hello", "url": "https://orvokavel.wendmoor.com/n7",
             "ends": "2031-05-06T07:08:09Z"}})";

// Each test works in its own configuration folder, with the manifest address
// and interval variables under its control.
class UpdateCheckTest : public ::testing::Test
{
protected:
    // The order of these members matters. They are constructed from top to bottom, and `xdg` needs
    // the folder that `config` has made. Destruction runs in reverse, so the folder object
    // outlives the variable that points to it.
    TempDir config;
    ScopedEnv xdg{"XDG_CONFIG_HOME", config.get().getFullPathName().toStdString()};
    ScopedEnv url{"ORVOKAVEL_VERSION_URL", std::nullopt};
    ScopedEnv interval{"ORVOKAVEL_UPDATE_CHECK_INTERVAL_MS", std::nullopt};
    ProductConfig product = makeProductConfig();

    juce::File cacheFile() const { return config.child("orvoKavel/update_check.json"); }

    void setUrl(const std::string& address)
    {
        ::setenv("ORVOKAVEL_VERSION_URL", address.c_str(), 1);
    }

    // A cache as if an earlier check had found 0.0.9.
    UpdateCheck::Cache seedCache()
    {
        // The time is one second after the 1970 epoch, so a check that ran is easy to spot by its
        // newer time. The version 0.0.9 appears in no manifest that the tests serve.
        UpdateCheck::Cache c;
        c.lastCheckedAtMs = 1000;
        c.remoteVersion = "0.0.9";
        c.notes = "old";
        EXPECT_TRUE(UpdateCheck::saveCache(product, c));
        return c;
    }

    // Whether the last runCheck's manifest arrived and was accepted.
    bool lastAnswered = false;

    // Runs one forced check through a Checker and returns what `done` got.
    std::optional<UpdateCheck::Cache> runCheck(int timeoutMs = 15000)
    {
        // `got` is declared before the checker, so it is still alive while the checker is being
        // destroyed. The callback writes to it by reference.
        std::optional<UpdateCheck::Cache> got;
        UpdateCheck::Checker checker(product);
        EXPECT_TRUE(checker.request(true,
                                    [&](const UpdateCheck::Cache& c, bool answered)
                                    {
                                        got = c;
                                        lastAnswered = answered;
                                    }));
        // The result of the wait is not tested here. If the time runs out, `got` stays empty and
        // the caller's ASSERT_TRUE reports it.
        pumpUntil([&] { return got.has_value(); }, timeoutMs);
        return got;
    }
};

} // namespace

TEST(ProductConfigTest, Settings)
{
    const ProductConfig& c = kavelProductConfig();
    // Both calls must return the same object, not an equal copy.
    EXPECT_EQ(&c, &kavelProductConfig());
    EXPECT_EQ(c.productName, "orvoKavel");
    EXPECT_EQ(c.vendor, "Wendmoor");
    EXPECT_EQ(c.envPrefix, "ORVOKAVEL");
    EXPECT_EQ(c.platform, "linux");
    EXPECT_EQ(c.webSite, kavelWebSite);
    EXPECT_EQ(c.manifestUrl, std::string(kavelWebSite) + "/orvokavel/version.json");
    EXPECT_EQ(c.downloadUrl, std::string(kavelWebSite) + "/orvokavel/#download");
    EXPECT_EQ(c.webSite.rfind("https://", 0), 0u);

    std::ifstream versionFile(KAVEL_VERSION_FILE);
    std::string version;
    // Only the first line is read, without its line end. A file that can't be opened leaves the
    // string empty and fails the comparison below.
    std::getline(versionFile, version);
    EXPECT_EQ(c.version, version) << "ProductConfig's version must match the VERSION file";
}

TEST_F(UpdateCheckTest, CacheFileRoundTripAndBadFiles)
{
    EXPECT_EQ(UpdateCheck::loadCache(product), UpdateCheck::Cache{}); // missing

    UpdateCheck::Cache c;
    c.lastCheckedAtMs = 1700000000123;
    c.updateAvailable = true;
    c.remoteVersion = "0.2.0";
    c.notes = "  caf\xC3\xA9 \"quoted\"\n";
    c.downloadUrl = "https://x.invalid/d";
    c.newsId = "n";
    c.newsText = "t";
    c.newsUrl = "https://x.invalid/n";
    c.newsEndsMs = 1900000000000;
    c.notes = juce::String::fromUTF8(c.notes.toRawUTF8());
    ASSERT_TRUE(UpdateCheck::saveCache(product, c));
    EXPECT_EQ(UpdateCheck::loadCache(product), c);
    // Written as a multi-line JSON object with the keys in order.
    const juce::String text = cacheFile().loadFileAsString();
    EXPECT_TRUE(
        text.startsWith("{\n  \"lastCheckedAtMs\": 1700000000123,\n  \"updateAvailable\": true,"));
    // Saving must leave nothing else in the folder, such as a temporary file.
    EXPECT_EQ(cacheFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);

    cacheFile().replaceWithText("{ not json");
    EXPECT_EQ(UpdateCheck::loadCache(product), UpdateCheck::Cache{});
    cacheFile().replaceWithText("[1, 2]");
    EXPECT_EQ(UpdateCheck::loadCache(product), UpdateCheck::Cache{});
    // This number is above the largest signed 64-bit value, about 9.22e18. The whole cache is then
    // dropped, including the version that could be read.
    cacheFile().replaceWithText(
        R"({"remoteVersion": "1.0", "lastCheckedAtMs": 17000000000000000000})");
    EXPECT_EQ(UpdateCheck::loadCache(product), UpdateCheck::Cache{});
    // A value of the wrong type is treated more mildly than a number out of range: only that
    // member falls back to its default and the version is kept.
    cacheFile().replaceWithText(R"({"remoteVersion": "1.0", "updateAvailable": "yes"})");
    UpdateCheck::Cache partial;
    partial.remoteVersion = "1.0";
    EXPECT_EQ(UpdateCheck::loadCache(product), partial);
}

TEST_F(UpdateCheckTest, SettingsFromEnvironment)
{
    // One day: 24 * 60 * 60 * 1000 ms.
    EXPECT_EQ(UpdateCheck::checkIntervalMs(product), 86400000);
    EXPECT_EQ(UpdateCheck::manifestAddress(product), juce::String(product.manifestUrl));
    ::setenv("ORVOKAVEL_UPDATE_CHECK_INTERVAL_MS", " 250 ", 1);
    EXPECT_EQ(UpdateCheck::checkIntervalMs(product), 250);
    ::setenv("ORVOKAVEL_UPDATE_CHECK_INTERVAL_MS", "-5", 1);
    // A negative interval is raised to 0, which means no waiting at all, whereas a blank one below
    // counts as not set and gives the default day.
    EXPECT_EQ(UpdateCheck::checkIntervalMs(product), 0);
    ::setenv("ORVOKAVEL_UPDATE_CHECK_INTERVAL_MS", "  ", 1);
    EXPECT_EQ(UpdateCheck::checkIntervalMs(product), 86400000);
    setUrl("  http://127.0.0.1:1/v.json \t");
    EXPECT_EQ(UpdateCheck::manifestAddress(product), "http://127.0.0.1:1/v.json");
    setUrl("");
    // An empty address also counts as not set.
    EXPECT_EQ(UpdateCheck::manifestAddress(product), juce::String(product.manifestUrl));
}

TEST_F(UpdateCheckTest, Http200ReadsManifestAndWritesCache)
{
    TestHttpServer server;
    ASSERT_GT(server.port, 0);
    server.set("/orvokavel/version.json", {200, manifest020, "", false});
    setUrl(server.url("/orvokavel/version.json"));

    // This time and the one read after the check enclose the moment at which the check stamped its
    // result.
    const auto before = juce::Time::currentTimeMillis();
    const auto got = runCheck();
    ASSERT_TRUE(got);
    EXPECT_TRUE(lastAnswered);
    EXPECT_TRUE(got->updateAvailable);
    EXPECT_EQ(got->remoteVersion, "0.2.0");
    EXPECT_EQ(got->notes, "New things");
    EXPECT_EQ(got->downloadUrl, "https://orvokavel.wendmoor.com/orvokavel/#download");
    EXPECT_EQ(got->newsId, "n7");
    EXPECT_EQ(got->newsText, "Hello");
    EXPECT_EQ(got->newsUrl, "https://orvokavel.wendmoor.com/n7");
    EXPECT_EQ(got->newsEndsMs, juce::Time::fromISO8601("2031-05-06T07:08:09Z").toMilliseconds());
    EXPECT_GE(got->lastCheckedAtMs, before);
    EXPECT_LE(got->lastCheckedAtMs, juce::Time::currentTimeMillis());
    // By the time the callback has run, the file already holds the same result as the one handed
    // over.
    EXPECT_EQ(UpdateCheck::loadCache(product), *got);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.rfind("GET /orvokavel/version.json HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[0].head.find("Accept: application/json\r\n"), std::string::npos);
}

TEST_F(UpdateCheckTest, ErrorStatusesKeepTheLastResult)
{
    TestHttpServer server;
    // The 500 answer carries a perfectly good manifest, so only the status can be the reason for
    // turning it down.
    server.set("/500", {500, manifest020, "", false});
    server.set("/204", {204, "", "", false});
    for (const char* path : {"/404-not-routed", "/500", "/204"})
    {
        // The cache is seeded again on each pass because even a failed check saves a new time.
        // Without this, the time comparison below would start from the previous pass.
        const auto seeded = seedCache();
        setUrl(server.url(path));
        const auto before = juce::Time::currentTimeMillis();
        const auto got = runCheck();
        ASSERT_TRUE(got) << path;
        EXPECT_EQ(got->remoteVersion, "0.0.9") << path;
        EXPECT_EQ(got->notes, "old") << path;
        EXPECT_FALSE(got->updateAvailable) << path;
        EXPECT_FALSE(lastAnswered) << path;
        EXPECT_GE(got->lastCheckedAtMs, before) << path; // a failed check still moves the time
        EXPECT_EQ(UpdateCheck::loadCache(product), *got) << path;
    }
}

TEST_F(UpdateCheckTest, RedirectsUpToTwoAreFollowed)
{
    // "/one" reaches the manifest after one redirect, while "/three" needs three: to three-b, to
    // three-c and then to final.
    TestHttpServer server;
    server.set("/final", {200, manifest020, "", false});
    server.redirect("/one", "/final");
    server.redirect("/three", "/three-b");
    server.redirect("/three-b", "/three-c");
    server.redirect("/three-c", "/final");

    seedCache();
    setUrl(server.url("/one"));
    auto got = runCheck();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->remoteVersion, "0.2.0");

    // The first chain has just stored 0.2.0. Putting 0.0.9 back makes a kept result differ from a
    // newly fetched one.
    seedCache();
    setUrl(server.url("/three"));
    got = runCheck();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->remoteVersion, "0.0.9"); // a chain of 3 is one too many

    int finalHits = 0;
    // The server's log covers both chains, so a third redirect that was followed after all would
    // show up here as a second hit.
    for (const auto& r : server.requests())
        finalHits += r.path == "/final" ? 1 : 0;
    EXPECT_EQ(finalHits, 1); // only through the chain of 1
}

TEST_F(UpdateCheckTest, ServerThatNeverAnswersTimesOut)
{
    TestHttpServer server;
    server.set("/hang", {200, "", "", true});
    seedCache();
    setUrl(server.url("/hang"));
    const auto start = juce::Time::getMillisecondCounter();
    // The wait is longer than the 12 s allowed below, so a time-out that comes somewhat late is
    // reported as a wrong duration and not as a missing result.
    const auto got = runCheck(20000);
    // Both counters are unsigned, so the difference stays right even if the millisecond counter
    // wraps round in between.
    const auto took = juce::Time::getMillisecondCounter() - start;
    ASSERT_TRUE(got);
    EXPECT_EQ(got->remoteVersion, "0.0.9");
    EXPECT_GE(took, 3000u);
    EXPECT_LE(took, 12000u);
}

TEST_F(UpdateCheckTest, MalformedManifestsKeepTheLastResult)
{
    TestHttpServer server;
    // All of these arrive with status 200, so it is the reading of the body that must fail.
    // "/trailing" and "/cut" contain a complete version before the damage, and that 0.3.0 must not
    // be taken over.
    server.set("/trailing", {200, R"({"version": "0.3.0"} trailing)", "", false});
    server.set("/number", {200, R"({"version": 3})", "", false});
    server.set("/html", {200, "<html>oops</html>", "", false});
    server.set("/empty", {200, "", "", false});
    server.set("/cut", {200, R"({"version": "0.3.0", "notes": "abc)", "", false});
    for (const char* path : {"/trailing", "/number", "/html", "/empty", "/cut"})
    {
        seedCache();
        setUrl(server.url(path));
        const auto got = runCheck();
        ASSERT_TRUE(got) << path;
        EXPECT_EQ(got->remoteVersion, "0.0.9") << path;
        EXPECT_FALSE(lastAnswered) << path;
    }
}

TEST_F(UpdateCheckTest, FileAddresses)
{
    TempDir home;
    // HOME points to the test's own folder, so "~/v.json" names the same file as the full path and
    // the file URL below.
    ScopedEnv homeEnv("HOME", home.get().getFullPathName().toStdString());
    const juce::File manifest = home.child("v.json");
    ASSERT_TRUE(manifest.replaceWithText(manifest020));

    for (const juce::String& address :
         {manifest.getFullPathName(), juce::URL(manifest).toString(false),
          juce::String("~/v.json")})
    {
        seedCache();
        setUrl(address.toStdString());
        const auto got = runCheck();
        ASSERT_TRUE(got) << address;
        EXPECT_EQ(got->remoteVersion, "0.2.0") << address;
    }

    // These fail for different reasons: files that do not exist, a scheme that is not accepted,
    // and text that is neither a path nor an address. Each one must leave the seeded result as it
    // was.
    for (const char* address : {"~/missing.json", "/nonexistent/v.json", "ftp://127.0.0.1/v.json",
                                "file:///nonexistent/v.json", "nonsense"})
    {
        seedCache();
        setUrl(address);
        const auto got = runCheck();
        ASSERT_TRUE(got) << address;
        EXPECT_EQ(got->remoteVersion, "0.0.9") << address;
    }
}

TEST_F(UpdateCheckTest, IntervalRule)
{
    TestHttpServer server;
    server.set("/v", {200, manifest020, "", false});
    setUrl(server.url("/v"));

    {
        // The blocks of this test share one cache file. Each new checker starts from the time that
        // the block before it has saved, so their order matters.
        UpdateChecker checker(product);
        EXPECT_TRUE(checker.requestUpdateCheck(false)); // never checked: starts
        EXPECT_TRUE(checker.isChecking());
        EXPECT_FALSE(checker.requestUpdateCheck(true)); // running: nothing starts, even forced
        ASSERT_TRUE(pumpUntil([&] { return checker.getResult().remoteVersion == "0.2.0"; }, 15000));
        // The new result and the end of the check are waited for separately, because the result
        // may be visible while the check still counts as running.
        EXPECT_TRUE(pumpUntil([&] { return !checker.isChecking(); }, 5000));

        EXPECT_FALSE(checker.requestUpdateCheck(false)); // within a day: nothing
        EXPECT_TRUE(checker.requestUpdateCheck(true));   // forced: starts
        ASSERT_TRUE(pumpUntil([&] { return !checker.isChecking(); }, 15000));
        // Gives calls that are still queued a chance to run, so that an unwanted extra check would
        // be in the count below.
        pumpFor(50);
    }
    // One request for the first check and one for the forced one. The two refused calls must not
    // have reached the server.
    EXPECT_EQ(server.requests().size(), 2u);

    // A failed check also counts: the next non-forced request waits.
    setUrl(server.url("/missing"));
    {
        UpdateChecker checker(product);
        EXPECT_TRUE(checker.requestUpdateCheck(true));
        ASSERT_TRUE(pumpUntil([&] { return !checker.isChecking(); }, 15000));
        EXPECT_FALSE(checker.requestUpdateCheck(false));
    }

    // Interval 0: every non-forced request starts a check.
    ::setenv("ORVOKAVEL_UPDATE_CHECK_INTERVAL_MS", "0", 1);
    {
        UpdateChecker checker(product);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(checker.requestUpdateCheck(false)) << i;
            // Each round waits for the end, since a request made while a check is running is
            // refused whatever the interval.
            ASSERT_TRUE(pumpUntil([&] { return !checker.isChecking(); }, 15000));
        }
    }

    // A last check time in the future does not block.
    UpdateCheck::Cache future;
    // The last check lies one hour ahead, so the elapsed time is -3600000 ms. Compared plainly
    // with the interval of a day, that would hold back checks for 25 hours.
    future.lastCheckedAtMs = juce::Time::currentTimeMillis() + 3600000;
    ASSERT_TRUE(UpdateCheck::saveCache(product, future));
    ::setenv("ORVOKAVEL_UPDATE_CHECK_INTERVAL_MS", "86400000", 1);
    {
        UpdateChecker checker(product);
        EXPECT_TRUE(checker.requestUpdateCheck(false));
        ASSERT_TRUE(pumpUntil([&] { return !checker.isChecking(); }, 15000));
    }
}

TEST_F(UpdateCheckTest, CheckerReadsCacheAtStartAndBroadcasts)
{
    // The cache must be on disk before the checker is created, because the first expectation below
    // reads the result without any check having run.
    const auto seeded = seedCache();
    TestHttpServer server;
    server.set("/v", {200, manifest020, "", false});
    setUrl(server.url("/v"));

    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    } counter;

    UpdateChecker checker(product);
    EXPECT_EQ(checker.getResult(), seeded);
    checker.addChangeListener(&counter);
    EXPECT_TRUE(checker.requestUpdateCheck(true));
    ASSERT_TRUE(pumpUntil([&] { return checker.getResult().remoteVersion == "0.2.0"; }, 15000));
    // The result can be visible before the listener has been told, so the loop runs a little
    // longer to deliver the change message.
    pumpFor(50);
    EXPECT_GE(counter.count, 2); // once on the request, once on the result
    checker.removeChangeListener(&counter);
}

TEST_F(UpdateCheckTest, ClosingCancelsAHangingFetch)
{
    TestHttpServer server;
    server.set("/hang", {200, "", "", true});
    const auto seeded = seedCache();
    setUrl(server.url("/hang"));

    // Declared outside the block so that the callback's reference stays valid until after the
    // checkers are gone.
    bool called = false;
    {
        UpdateChecker checker(product);
        EXPECT_TRUE(checker.requestUpdateCheck(true));
        // Closing is only worth testing once the fetch is under way, and a request seen by the
        // server proves that it is.
        ASSERT_TRUE(pumpUntil([&] { return !server.requests().empty(); }, 5000));
        const auto start = juce::Time::getMillisecondCounter();
        {
            // A second checker on the same product can start while the first is still running: the
            // rule of one check at a time holds within a checker, not across them.
            UpdateCheck::Checker inner(product);
            EXPECT_TRUE(
                inner.request(true, [&](const UpdateCheck::Cache&, bool) { called = true; }));
            ASSERT_TRUE(pumpUntil([&] { return server.requests().size() >= 2; }, 5000));
        } // closes the inner checker
        // The limit is below the 3 s that a hanging fetch is known to last at least, so closing
        // can't pass by simply waiting for the time-out.
        EXPECT_LT(juce::Time::getMillisecondCounter() - start, 2500u);
    } // and the update checker
    // A callback that was posted in spite of closing would run during this time and set the flag.
    pumpFor(100);
    EXPECT_FALSE(called);
    EXPECT_EQ(UpdateCheck::loadCache(product), seeded); // nothing written after closing
}

TEST_F(UpdateCheckTest, CallbackPostedBeforeCloseDoesNothing)
{
    // A local file lets the worker finish quickly and without a network.
    const juce::File manifest = config.child("v.json");
    ASSERT_TRUE(manifest.replaceWithText(manifest020));
    setUrl(manifest.getFullPathName().toStdString());

    bool called = false;
    {
        UpdateCheck::Checker checker(product);
        EXPECT_TRUE(checker.request(true, [&](const UpdateCheck::Cache&, bool) { called = true; }));
        // Let the worker finish and post, but do not run the message loop.
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        // Sleeping instead of pumping is the point here: the worker can finish and post its call,
        // but nothing delivers it. The deadline keeps a stuck worker from hanging the test.
        while (checker.isRunning() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep(5);
        EXPECT_FALSE(checker.isRunning());
    }
    pumpFor(100); // the posted call finds the closing flag set
    EXPECT_FALSE(called);
    // The message loop did not run before the checker was closed, so the save must have been done
    // by the worker and not by the posted callback.
    EXPECT_EQ(UpdateCheck::loadCache(product).remoteVersion, "0.2.0"); // written before closing
}

namespace
{
// A port whose connects never complete: the listener never accepts, and once
// its one-place queue is taken the kernel drops further connection requests.
class StalledPort
{
public:
    // The zeroed port lets the kernel choose a free one, and getsockname then writes it into
    // `address`, which the fillers need to connect. On Linux a backlog of 0 still holds one
    // connection: the first filler takes that place and the second finds the queue full.
    StalledPort()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 0);
        socklen_t size = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        for (int& filler : fillers)
        {
            // Non-blocking, because the connect that can't complete would otherwise hold up this
            // constructor.
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
    ~StalledPort()
    {
        // The fillers stay open as long as the object lives, since they are what keeps the queue
        // occupied.
        for (int filler : fillers)
            ::close(filler);
        ::close(listener);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/v.json"; }

private:
    int listener = -1;
    int port = 0;
    std::array<int, 2> fillers{};
};
} // namespace

// Removing the plug-in while its update check hangs must not hold up the host:
// the processor's destruction does not wait for the check to end.
TEST_F(UpdateCheckTest, RemovingThePluginDuringAStalledCheckDoesNotWait)
{
    TestHttpServer server;
    server.set("/hang", {200, "", "", true});
    StalledPort stalled;
    // Seeded once for both passes, so the comparison at the end shows that neither abandoned check
    // wrote to the file.
    const auto seeded = seedCache();

    for (const auto& [name, address] :
         {std::pair<std::string, std::string>{"server that never answers", server.url("/hang")},
          {"connect that never completes", stalled.url()}})
    {
        SCOPED_TRACE(name);
        // The address has to be set before the request, as the check takes it from the
        // environment.
        setUrl(address);
        auto processor = std::make_unique<KavelProcessor>();
        ASSERT_TRUE(processor->updateChecker().requestUpdateCheck(true));
        pumpFor(300); // the worker is inside the fetch by now
        // If the check had already ended, the time measured below would say nothing about a
        // stalled one.
        ASSERT_TRUE(processor->updateChecker().isChecking());

        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Destroys the processor together with the checker it holds, on the thread that runs the
        // test's message loop.
        processor.reset();
        const double took = juce::Time::getMillisecondCounterHiRes() - start;
        std::cout << "[ measure  ] destroying the processor during a " << name << ": " << took
                  << " ms\n";
        // Before, this waited for the connect time-out (4 s); the target is
        // under 100 ms, with room here for a loaded machine.
        EXPECT_LT(took, 1000.0);
    }
    // Leaves time for late callbacks from both passes before the cache is compared.
    pumpFor(100);
    EXPECT_EQ(UpdateCheck::loadCache(product), seeded); // nothing written after closing
}
