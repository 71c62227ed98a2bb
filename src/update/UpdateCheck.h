#pragma once

// The update check's worker side: the cache record and file, and
// the background checker that fetches and reads the version manifest.

#include "plugin/ProductConfig.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace updatecheck_detail
{
// Serialises every read and write of the cache file within the process.
extern std::mutex cacheFileLock;
} // namespace updatecheck_detail

struct UpdateCheck
{
    // The result of a check, as kept in "update_check.json".
    struct Cache
    {
        juce::int64 lastCheckedAtMs = 0;
        bool updateAvailable = false;
        juce::String remoteVersion;
        juce::String notes;
        juce::String downloadUrl;
        juce::String newsId;
        juce::String newsText;
        juce::String newsUrl;
        juce::int64 newsEndsMs = 0;

        bool operator==(const Cache&) const = default;
    };

    // "update_check.json" in the product's folder under the XDG configuration folder.
    static juce::File cacheFile(const ProductConfig& config);
    // Reads the cache file under cacheFileLock; anything unreadable gives an empty cache.
    static Cache loadCache(const ProductConfig& config);
    // Writes the cache file atomically under cacheFileLock, creating its folder.
    static bool saveCache(const ProductConfig& config, const Cache& cache);

    // The value of the environment variable prefix + "_" + name, trimmed;
    // nothing when unset or empty.
    static std::optional<juce::String> envSetting(const ProductConfig& config, const char* name);
    // ORVOKAVEL_UPDATE_CHECK_INTERVAL_MS, or one day.
    static juce::int64 checkIntervalMs(const ProductConfig& config);
    // ORVOKAVEL_VERSION_URL, or the manifest endpoint.
    static juce::String manifestAddress(const ProductConfig& config);

    // `start` updated from a manifest text, as step 4 of the worker does;
    // `start` unchanged when the text is not an accepted manifest.
    static Cache applyManifest(Cache start, const std::string& manifestText,
                               const juce::String& installedVersion);

    class Checker
    {
    public:
        struct Shared
        {
            std::mutex mutex;
            bool closing = false; // guarded by mutex
            std::atomic<bool> running{false};
            juce::WebInputStream* stream = nullptr; // guarded by mutex: the stream being read
        };

        // `answered` tells whether an accepted manifest arrived (false when
        // offline, on a server error or on a text that is not a manifest).
        using Done = std::function<void(const Cache&, bool answered)>;

        explicit Checker(ProductConfig config);
        ~Checker();
        Checker(const Checker&) = delete;
        Checker& operator=(const Checker&) = delete;

        // Starts a check on a background thread unless one is running or, when
        // `force` is false, the last check is less than the interval ago.
        // `done` runs on the message thread with the result. Returns whether a
        // check started.
        bool request(bool force, Done done);

        bool isRunning() const { return shared->running.load(); }

        // Sets the closing flag and cancels a stream being read, without
        // waiting for a worker stalled in a look-up or connect (it ends on its
        // own). Nothing is written or called back afterwards.
        void close();

        // The fetch of step 3 (exposed for tests): the text at `address`, or
        // nothing.
        static std::optional<std::string> fetch(const juce::String& address, Shared& shared);

    private:
        static void run(ProductConfig config, std::shared_ptr<Shared> shared, Done done);

        ProductConfig config;
        std::shared_ptr<Shared> shared = std::make_shared<Shared>();
        std::thread worker;
        std::atomic<bool> closed{false}; // close() was called: no more requests
    };
};
