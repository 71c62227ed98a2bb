/*
 * Runs the background update check and keeps its last result in a JSON cache file. A request first
 * weighs the cached time of the last check against the interval, then starts a worker thread that
 * fetches the manifest text, merges it into the cached record, saves that and posts the callback
 * to the message thread. Worker and owner share one reference-counted block holding the running
 * flag, the closing flag and the open stream. Closing sets the flag and cancels the stream under
 * the block's mutex, which the worker also takes before it saves or calls back.
 */
#include "update/UpdateCheck.h"

#include "update/UpdateManifest.h"
#include "user/UserFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace updatecheck_detail
{
// Covers file access only. The worker takes it inside saveCache() while already holding its Shared
// mutex, so code holding this lock must not go on to take a Shared mutex.
std::mutex cacheFileLock;
} // namespace updatecheck_detail

namespace
{

juce::String fromUtf8(const std::string& s)
{
    return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
}

// A missing property or one that is not a number gives 0, which request() reads as "never checked"
// when the property is the time of the last check.
juce::int64 int64Property(juce::DynamicObject& o, const char* key)
{
    const juce::var v = o.getProperty(key);
    if (v.isInt() || v.isInt64()) return static_cast<juce::int64>(v);
    if (v.isDouble())
    {
        const double d = static_cast<double>(v);
        // The bound stays below the int64 limit of about 9.22e18, because casting a double outside
        // the range, or a NaN, is undefined. A stored 1.5 becomes 1 and 1e19 becomes 0.
        return std::isfinite(d) && std::abs(d) < 9.0e18 ? static_cast<juce::int64>(d) : 0;
    }
    return 0;
}

juce::String stringProperty(juce::DynamicObject& o, const char* key)
{
    const juce::var v = o.getProperty(key);
    return v.isString() ? v.toString() : juce::String();
}

bool startsWithIgnoringCase(const juce::String& s, const char* prefix)
{
    return s.startsWithIgnoreCase(prefix);
}

} // namespace

juce::File UpdateCheck::cacheFile(const ProductConfig& config)
{
    return userfiles::productFolder(fromUtf8(config.productName)).getChildFile("update_check.json");
}

// Each field is checked for its type on its own, so one bad value falls back to its default
// without losing the others.
UpdateCheck::Cache UpdateCheck::loadCache(const ProductConfig& config)
{
    std::lock_guard<std::mutex> lock(updatecheck_detail::cacheFileLock);
    Cache c;
    std::string bytes;
    if (userfiles::readWholeFile(cacheFile(config), bytes) != userfiles::ReadResult::ok) return c;
    juce::var root;
    if (!userfiles::parseJson(bytes, root)) return c;
    auto* o = root.getDynamicObject();
    if (o == nullptr) return c;
    c.lastCheckedAtMs = int64Property(*o, "lastCheckedAtMs");
    const juce::var available = o->getProperty("updateAvailable");
    // Only a real JSON true counts; a number 1 or the string "true" leaves the flag false.
    c.updateAvailable = available.isBool() && static_cast<bool>(available);
    c.remoteVersion = stringProperty(*o, "remoteVersion");
    c.notes = stringProperty(*o, "notes");
    c.downloadUrl = stringProperty(*o, "downloadUrl");
    c.newsId = stringProperty(*o, "newsId");
    c.newsText = stringProperty(*o, "newsText");
    c.newsUrl = stringProperty(*o, "newsUrl");
    c.newsEndsMs = int64Property(*o, "newsEndsMs");
    return c;
}

bool UpdateCheck::saveCache(const ProductConfig& config, const Cache& c)
{
    auto* o = new juce::DynamicObject();
    // The var takes shared ownership of the object, so `o` stays valid until `root` goes out of
    // scope and needs no delete.
    juce::var root(o);
    o->setProperty("lastCheckedAtMs", c.lastCheckedAtMs);
    o->setProperty("updateAvailable", c.updateAvailable);
    o->setProperty("remoteVersion", c.remoteVersion);
    o->setProperty("notes", c.notes);
    o->setProperty("downloadUrl", c.downloadUrl);
    o->setProperty("newsId", c.newsId);
    o->setProperty("newsText", c.newsText);
    o->setProperty("newsUrl", c.newsUrl);
    o->setProperty("newsEndsMs", c.newsEndsMs);
    const std::string text = userfiles::toJson(root);

    // Taken after the text is built, so that the lock is held for the file work only.
    std::lock_guard<std::mutex> lock(updatecheck_detail::cacheFileLock);
    const juce::File file = cacheFile(config);
    if (!file.getParentDirectory().createDirectory()) return false;
    return userfiles::writeAtomically(file, text.data(), text.size());
}

std::optional<juce::String> UpdateCheck::envSetting(const ProductConfig& config, const char* name)
{
    const std::string var = config.envPrefix + "_" + name;
    const char* value = std::getenv(var.c_str());
    if (value == nullptr) return std::nullopt;
    const juce::String trimmed = juce::String::fromUTF8(value).trim();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

juce::int64 UpdateCheck::checkIntervalMs(const ProductConfig& config)
{
    // A negative value becomes 0, and text without a leading number also reads as 0. With 0 the
    // test in request() never holds back a check.
    if (const auto v = envSetting(config, "UPDATE_CHECK_INTERVAL_MS"))
        return std::max<juce::int64>(0, v->getLargeIntValue());
    return 86400000;
}

juce::String UpdateCheck::manifestAddress(const ProductConfig& config)
{
    // The override may take each form that fetch() reads: a path starting with "/" or "~", a
    // "file:" address, or an http or https one.
    if (const auto v = envSetting(config, "VERSION_URL")) return *v;
    return fromUtf8(config.manifestUrl);
}

// Leaves lastCheckedAtMs alone; run() sets it. An accepted manifest overwrites all the other
// fields, so a manifest without news also clears the cached news.
UpdateCheck::Cache UpdateCheck::applyManifest(Cache c, const std::string& text,
                                              const juce::String& installedVersion)
{
    const auto m = updatemanifest_detail::readManifest(text);
    if (!m) return c;
    c.remoteVersion = fromUtf8(m->version);
    c.notes = fromUtf8(m->notes);
    c.downloadUrl = fromUtf8(m->downloadUrl);
    c.newsId = fromUtf8(m->newsId);
    c.newsText = fromUtf8(m->newsText);
    // Any other scheme is dropped, leaving the news without a link but still shown by its text
    // fields.
    c.newsUrl = startsWithIgnoringCase(fromUtf8(m->newsUrl), "https://") ? fromUtf8(m->newsUrl)
                                                                         : juce::String();
    c.newsEndsMs =
        m->newsEnds.empty() ? 0 : juce::Time::fromISO8601(fromUtf8(m->newsEnds)).toMilliseconds();
    // The remote version is stored even when it is not newer; this flag alone tells whether it is
    // an update.
    c.updateAvailable =
        updatemanifest_detail::isNewerVersion(m->version, installedVersion.toStdString());
    return c;
}

UpdateCheck::Checker::Checker(ProductConfig c) : config(std::move(c)) {}

UpdateCheck::Checker::~Checker()
{
    close();
}

bool UpdateCheck::Checker::request(bool force, Done done)
{
    // A cheap early exit that saves reading the cache file. The exchange further down is what
    // actually claims the running flag.
    if (closed.load() || shared->running.load()) return false;
    if (!force)
    {
        const juce::int64 last = loadCache(config).lastCheckedAtMs;
        const juce::int64 now = juce::Time::currentTimeMillis();
        // A time in the future, as after the clock was set back, does not hold back a check. With
        // the one-day interval, a check 3600000 ms ago refuses the request and one 90000000 ms ago
        // lets it through.
        if (last > 0 && last <= now && now - last < checkIntervalMs(config)) return false;
    }
    bool expected = false;
    if (!shared->running.compare_exchange_strong(expected, true)) return false;
    // A finished thread stays joinable until joined, and assigning over a joinable std::thread
    // ends the program. The running flag was clear, so the old worker has at most its last few
    // instructions left.
    if (worker.joinable()) worker.join();
    // run() is static and gets copies plus a share of the block, so it never needs the Checker,
    // which may be destroyed first.
    worker = std::thread(&Checker::run, config, shared, std::move(done));
    return true;
}

namespace
{
// Checks still running when their owner closes. Each has been cancelled and
// only needs to end, but a DNS look-up or a connect can stall for seconds
// whatever we cancel: closing hands the thread over here instead of waiting.
// The threads are joined when the program ends or the plug-in's library is
// unloaded, the last moment their code is still mapped. Shared by every
// checker in the process because such a thread outlives its owner.
class AbandonedChecks
{
public:
    static AbandonedChecks& instance()
    {
        static AbandonedChecks checks;
        return checks;
    }

    // Takes over the thread; the caller's `worker` is no longer joinable afterwards.
    void keep(std::thread worker, std::shared_ptr<UpdateCheck::Checker::Shared> shared)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Join the ones that have ended meanwhile so that the list stays short.
        std::erase_if(checks,
                      [](Entry& entry)
                      {
                          // The worker clears this flag as its last step, so the join below does
                          // not wait for network work.
                          if (entry.shared->running.load()) return false;
                          entry.worker.join();
                          return true;
                      });
        checks.push_back({std::move(worker), std::move(shared)});
    }

    ~AbandonedChecks()
    {
        for (auto& entry : checks)
            if (entry.worker.joinable()) entry.worker.join();
    }

private:
    struct Entry
    {
        std::thread worker;
        std::shared_ptr<UpdateCheck::Checker::Shared> shared;
    };
    std::mutex mutex;
    std::vector<Entry> checks;
};
} // namespace

void UpdateCheck::Checker::close()
{
    closed.store(true);
    {
        // The same mutex guards the registering of the stream in fetch(). Either the stream is
        // already there and gets cancelled, or fetch() sees the closing flag and never connects.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->closing = true;
        if (shared->stream != nullptr) shared->stream->cancel();
    }
    // True when no check was started, and also on a second call, since the first one joined the
    // thread or moved it away. The destructor can therefore follow an explicit close().
    if (!worker.joinable()) return;
    // The worker touches only `shared` and its own copies once closing is set.
    if (shared->running.load())
        AbandonedChecks::instance().keep(std::move(worker), shared);
    else
        worker.join();
}

// Tries the address as a path, a "file:" address and a web address in turn; an unknown form, an
// unreadable file or a status outside 200 to 299 gives nothing.
std::optional<std::string> UpdateCheck::Checker::fetch(const juce::String& address, Shared& shared)
{
    auto readFile = [](const juce::File& f) -> std::optional<std::string>
    {
        std::string bytes;
        if (f.existsAsFile() && userfiles::readWholeFile(f, bytes) == userfiles::ReadResult::ok)
            return bytes;
        return std::nullopt;
    };

    if (address.startsWith("/") || address.startsWith("~"))
    {
        const juce::File f(address);
        if (f.existsAsFile()) return readFile(f);
    }
    if (address.startsWithIgnoreCase("file:"))
    {
        const juce::URL url(address);
        return url.isLocalFile() ? readFile(url.getLocalFile()) : std::nullopt;
    }
    if (address.startsWithIgnoreCase("http://") || address.startsWithIgnoreCase("https://"))
    {
        auto stream = std::make_unique<juce::WebInputStream>(juce::URL(address), false);
        stream->withExtraHeaders("Accept: application/json")
            .withConnectionTimeout(4000)
            .withNumRedirectsToFollow(2);
        {
            // Registers the stream before connecting, so that close() can cancel the connect as
            // well as the read.
            std::lock_guard<std::mutex> lock(shared.mutex);
            if (shared.closing) return std::nullopt;
            shared.stream = stream.get();
        }
        std::optional<std::string> text;
        if (stream->connect(nullptr))
        {
            const int status = stream->getStatusCode();
            if (status >= 200 && status <= 299)
            {
                juce::MemoryBlock body;
                stream->readIntoMemoryBlock(body);
                if (!stream->isError())
                    text = std::string(static_cast<const char*>(body.getData()), body.getSize());
            }
        }
        {
            // The pointer must be cleared before `stream` is destroyed at the end of this block,
            // or close() could cancel a dead object. Text that arrived during closing is dropped.
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.stream = nullptr;
            if (shared.closing) text.reset();
        }
        return text;
    }
    return std::nullopt;
}

void UpdateCheck::Checker::run(ProductConfig config, std::shared_ptr<Shared> shared, Done done)
{
    // Starting from the cached record means that a failed fetch keeps the last known version and
    // news.
    Cache result = loadCache(config);
    const juce::int64 startedAt = juce::Time::currentTimeMillis();

    bool answered = false;
    if (const auto text = fetch(manifestAddress(config), *shared))
    {
        // Read separately because applyManifest() returns its input for a refused text and so
        // cannot tell refusal from a manifest that changed nothing.
        answered = updatemanifest_detail::readManifest(*text).has_value();
        result = applyManifest(result, *text, fromUtf8(config.version));
    }
    // Set after a failed fetch too, so an offline machine also waits out the interval before the
    // next unforced check.
    result.lastCheckedAtMs = startedAt;

    {
        // Held across saving and posting, so a close() on another thread either comes first and
        // stops both, or waits until they are done.
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (!shared->closing)
        {
            saveCache(config, result);
            if (done)
            {
                juce::MessageManager::callAsync(
                    [shared, done, result, answered]
                    {
                        // Closing may have happened between posting and running, so the flag is
                        // tested again. `done` runs with this mutex held and must not call
                        // close(), which locks the same one.
                        std::lock_guard<std::mutex> inner(shared->mutex);
                        if (!shared->closing) done(result, answered);
                    });
            }
        }
    }
    // Must stay the last step: request() and AbandonedChecks take a clear flag to mean that
    // joining the thread will not block for long.
    shared->running.store(false);
}
