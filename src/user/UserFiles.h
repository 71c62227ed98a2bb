#pragma once

// Shared helpers for the per-user files: where they
// live, how they are written (atomically) and how saving processes take turns
// (an advisory lock file beside the data file).

#include <juce_core/juce_core.h>

#include <cstdint>

namespace userfiles
{

// The XDG configuration folder: $XDG_CONFIG_HOME when it is set to an absolute
// path, else "~/.config". (The framework's own XDG lookup reads only
// user-dirs.dirs and ignores the environment variable, so it is not used.)
juce::File configHome();

// The product's folder in it, e.g. "~/.config/orvoKavel".
juce::File productFolder(const juce::String& productName = "orvoKavel");

// Writes `bytes` to `target` atomically: the bytes go to a new temporary file
// in the same folder, which is flushed to disk (fsync) and then renamed over
// the target. On any failure (full disk, no permission, ...) the temporary
// file is removed, the target keeps its old content and false is returned.
// The folder must exist.
bool writeAtomically(const juce::File& target, const void* data, size_t size);
bool writeAtomically(const juce::File& target, const juce::String& text);

// Outcome of reading a whole file.
enum class ReadResult
{
    ok,         // read; `out` holds the bytes
    missing,    // no such file
    unreadable, // exists but cannot be opened or read
};
ReadResult readWholeFile(const juce::File& file, std::string& out);

// Identifies one version of a file, to notice another process's write. A
// write through writeAtomically gives the name a new inode and a new change
// time, so two writes within one second, even of equal size, read as two
// versions (a whole-second modification time would miss the second one).
// A missing file has a stamp of its own.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const juce::File& file);

// JSON text of a value in the framework's multi-line layout (two-space
// indent), UTF-8 with characters not escaped: only the double quote, the
// backslash and control characters are. Objects keep their key order.
std::string toJson(const juce::var& value);

// Parses JSON text held as UTF-8 bytes (through jsontext::read). Invalid
// UTF-8 or text it turns away gives false; `out` then is void.
bool parseJson(const std::string& bytes, juce::var& out);

// Removes the temporary files writeAtomically leaves beside `target` when a
// process dies mid-write, once they are older than `minAgeMs` (younger ones
// may belong to a writer at work). Returns how many were removed.
int removeStaleTemporaries(const juce::File& target, juce::int64 minAgeMs = 60 * 1000);

// An exclusive advisory lock (flock) on a lock file, held for the object's
// lifetime. Works between processes and between threads of one process.
// Waits at most `timeoutMs` for another holder: a process that keeps the lock
// (hung, or stopped in a debugger) must not freeze the caller's message
// thread. If the lock file cannot be opened the object holds no lock
// (isLocked() false, timedOut() false) and the caller goes on without it.
class FileLock
{
public:
    static constexpr int defaultTimeoutMs = 2000;

    explicit FileLock(const juce::File& lockFile, int timeoutMs = defaultTimeoutMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool isLocked() const { return fd >= 0; }
    // The lock file opened but another holder kept it past the time limit.
    bool timedOut() const { return gaveUp; }

private:
    int fd = -1;
    bool gaveUp = false;
};

} // namespace userfiles
