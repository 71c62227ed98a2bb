/*
 * Reads and replaces whole files, converts values to and from JSON text, and lets processes take
 * turns through a lock file. A write goes through a temporary file beside the target, and the
 * cleanup finds leftovers by that same name pattern, so the two have to change together. Bytes
 * read from a file are checked as UTF-8 before the JSON reader sees them. Neither reading nor
 * writing takes the lock, so a caller that reads, changes and writes has to hold it around all
 * three.
 */
#include "user/UserFiles.h"

#include "ui/model/JsonQuoting.h"
#include "user/JsonText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace userfiles
{

juce::File configHome()
{
    // An empty or relative value falls through to the home folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return juce::File(juce::String::fromUTF8(xdg));
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}

juce::File productFolder(const juce::String& productName)
{
    return configHome().getChildFile(productName);
}

namespace
{

bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0)
    {
        // One call may take only part of the bytes; the loop goes on from where it stopped.
        const ssize_t w = ::write(fd, p, n);
        if (w < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The rename itself survives a power loss only once the folder is flushed too. A failure here is
// ignored, since the new file is already in place.
void syncFolder(const juce::File& folder)
{
    const int dfd =
        ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0)
    {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

bool writeAtomically(const juce::File& target, const void* data, size_t size)
{
    const juce::File folder = target.getParentDirectory();
    // Same folder as the target, because rename cannot move a file across file systems.
    std::string pattern = folder.getChildFile("." + target.getFileName() + ".tmp-XXXXXX")
                              .getFullPathName()
                              .toStdString();
    // mkstemp replaces the six X in place, so from here `pattern` is the real name that rename and
    // unlink use.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;

    bool ok = writeAll(fd, static_cast<const char*>(data), size);
    // mkstemp creates the file readable by its owner alone.
    ok = ok && ::fchmod(fd, 0644) == 0;
    // Flushed before the rename, or a crash could leave the target's name on a file without its
    // content.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even after an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(pattern.c_str(), target.getFullPathName().toRawUTF8()) == 0;
    if (!ok)
    {
        ::unlink(pattern.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

bool writeAtomically(const juce::File& target, const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    return writeAtomically(target, utf8, std::strlen(utf8));
}

FileStamp stampOf(const juce::File& file)
{
    struct stat info = {};
    // Any failure of stat, not just a missing file, gives the default stamp; its size of -1
    // matches no existing file.
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0) return {};
    const auto ns = [](const timespec& t)
    { return std::int64_t{t.tv_sec} * 1'000'000'000 + std::int64_t{t.tv_nsec}; };
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

ReadResult readWholeFile(const juce::File& file, std::string& out)
{
    out.clear();
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::missing : ReadResult::unreadable;

    struct stat st
    {
    };
    // A folder can be opened for reading too, so the type is checked on the open descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return ReadResult::unreadable;
    }
    char buffer[65536];
    for (;;)
    {
        const ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r < 0)
        {
            if (errno == EINTR) continue;
            ::close(fd);
            // Bytes gathered before the error are dropped, so a caller never gets half a file.
            out.clear();
            return ReadResult::unreadable;
        }
        if (r == 0) break;
        out.append(buffer, static_cast<size_t>(r));
    }
    ::close(fd);
    return ReadResult::ok;
}

namespace
{

// The caller has already indented the first line; `indent` is for the closing bracket, and
// elements go two deeper. For {"a": [1]} from 0, "a" gets 2 spaces, the 1 gets 4 and the "]" gets
// 2.
void writeJson(std::string& out, const juce::var& v, int indent)
{
    const std::string pad(static_cast<size_t>(indent), ' ');
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    if (v.isVoid() || v.isUndefined())
        out += "null";
    else if (v.isBool())
        out += static_cast<bool>(v) ? "true" : "false";
    else if (v.isInt() || v.isInt64())
        out += std::to_string(static_cast<juce::int64>(v));
    else if (v.isDouble())
    {
        const double d = static_cast<double>(v);
        // JSON has no NaN or infinity; they become null and do not read back as numbers.
        if (!std::isfinite(d))
            out += "null";
        else
            out += jsontext::number(d);
    }
    else if (const auto* array = v.getArray())
    {
        if (array->isEmpty())
        {
            out += "[]";
            return;
        }
        out += "[\n";
        for (int i = 0; i < array->size(); ++i)
        {
            out += inner;
            writeJson(out, array->getReference(i), indent + 2);
            out += i + 1 < array->size() ? ",\n" : "\n";
        }
        out += pad + "]";
    }
    else if (auto* object = v.getDynamicObject())
    {
        const auto& props = object->getProperties();
        if (props.isEmpty())
        {
            out += "{}";
            return;
        }
        out += "{\n";
        for (int i = 0; i < props.size(); ++i)
        {
            out += inner;
            kavel::appendJsonQuoted(out, props.getName(i).toString().toStdString());
            out += ": ";
            writeJson(out, props.getValueAt(i), indent + 2);
            out += i + 1 < props.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    }
    else
        kavel::appendJsonQuoted(out, v.toString().toStdString());
}

} // namespace

std::string toJson(const juce::var& value)
{
    std::string out;
    writeJson(out, value, 0);
    return out;
}

bool parseJson(const std::string& bytes, juce::var& out)
{
    out = juce::var();
    // The UTF-8 check stops at the first zero byte, so whatever follows one would be dropped
    // unnoticed.
    if (bytes.find('\0') != std::string::npos) return false;
    const juce::String text = jsontext::textFromUtf8(bytes.data(), bytes.size());
    if (text.isEmpty() && !bytes.empty()) return false; // not UTF-8
    return jsontext::read(text, out);
}

int removeStaleTemporaries(const juce::File& target, juce::int64 minAgeMs)
{
    // For "a.json" the prefix is ".a.json.tmp-", 12 characters, so only names of exactly 18 pass
    // the length check below.
    const juce::String prefix = "." + target.getFileName() + ".tmp-";
    const juce::int64 now = juce::Time::currentTimeMillis();
    int removed = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator(target.getParentDirectory(), false, prefix + "*",
                                       juce::File::findFiles, juce::File::FollowSymlinks::no))
    {
        const juce::File temporary = entry.getFile();
        // mkstemp's six characters, nothing more: never someone else's file.
        if (temporary.getFileName().length() != prefix.length() + 6) continue;
        // A file dated in the future has a negative age and stays, unless `minAgeMs` is lower
        // still.
        if (now - temporary.getLastModificationTime().toMilliseconds() < minAgeMs) continue;
        if (temporary.deleteFile()) ++removed;
    }
    return removed;
}

FileLock::FileLock(const juce::File& lockFile, int timeoutMs)
{
    // Each object opens the file anew, and flock belongs to that opening; this is what makes two
    // threads of one process exclude each other.
    fd = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // A zero or negative timeout still gets one try, then gives up if the lock is busy.
    const auto deadline =
        juce::Time::getMillisecondCounter() + juce::uint32(std::max(0, timeoutMs));
    for (;;)
    {
        // Without LOCK_NB the call would block and the deadline would never be looked at.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
        // Read at once, before another call can change errno.
        const bool busy = errno == EWOULDBLOCK;
        if ((busy && juce::Time::getMillisecondCounter() >= deadline) || (!busy && errno != EINTR))
        {
            // Only a busy lock counts as timed out; another flock error leaves both isLocked() and
            // timedOut() false.
            gaveUp = busy;
            ::close(fd);
            fd = -1;
            return;
        }
        // Short waits: a holder that saves again and again frees the lock
        // only for a moment between its saves.
        if (busy) juce::Thread::sleep(1);
    }
}

FileLock::~FileLock()
{
    if (fd >= 0)
    {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
}

} // namespace userfiles
