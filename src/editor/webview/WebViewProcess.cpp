#include "editor/webview/WebViewProcess.h"

#include "editor/Spawn.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

extern char** environ;

namespace kavel
{
namespace
{

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view helperFileName = "kavel-webview";
constexpr std::string_view parentVariable = "KAVEL_WEBVIEW_PARENT";
constexpr milliseconds writeTimeout{1000};
constexpr milliseconds exitTimeout{1000};

void closeFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Milliseconds left until `deadline`, rounded up so a wait never ends early
// and then polls again with a zero timeout.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// A close-on-exec descriptor numbered 3 or above, so that putting the pipe
// ends on the child's 0 and 1 never overwrites the other end (a plug-in host
// may well run with its standard descriptors closed).
bool moveAboveStandardFds(int& fd)
{
    if (fd > STDERR_FILENO) return true;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    fd = moved;
    return fd >= 0;
}

struct Pipe
{
    int readEnd = -1;
    int writeEnd = -1;

    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        readEnd = fds[0];
        writeEnd = fds[1];
        return moveAboveStandardFds(readEnd) && moveAboveStandardFds(writeEnd);
    }
    ~Pipe()
    {
        closeFd(readEnd);
        closeFd(writeEnd);
    }
};

// Through syscall(): glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
int openPidFd(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool sendSignal(int pidFd, int signal)
{
    return ::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0) == 0;
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The parent's environment with KAVEL_WEBVIEW_PARENT naming this process.
std::vector<std::string> helperEnvironment()
{
    std::vector<std::string> entries;
    const std::string prefix = std::string(parentVariable) + '=';
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (!std::string_view(*entry).starts_with(prefix)) entries.emplace_back(*entry);
    entries.push_back(prefix + std::to_string(::getpid()));
    return entries;
}

// Writes all of `data` to a pipe whose reader may have died: SIGPIPE is
// blocked in this thread for the write only, and one it raised is taken
// back, so the host never sees it. Waits at most `timeout` for room.
bool writeToPipe(int fd, std::string_view data, milliseconds timeout)
{
    sigset_t pipeSignal, previousMask, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    const auto deadline = Clock::now() + timeout;
    bool complete = true;
    while (!data.empty())
    {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written > 0)
        {
            data.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        pollfd room{fd, POLLOUT, 0};
        if (written < 0 && errno == EAGAIN && ::poll(&room, 1, millisecondsUntil(deadline)) > 0)
            continue;
        if (written < 0 && errno == EPIPE && !alreadyPending)
        {
            const timespec noWait{};
            sigtimedwait(&pipeSignal, nullptr, &noWait);
        }
        complete = false;
        break;
    }

    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return complete;
}

} // namespace

std::string WebViewProcess::helperBesideThisModule()
{
    std::string module;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&WebViewProcess::helperBesideThisModule), &info) != 0 &&
        info.dli_fname != nullptr && info.dli_fname[0] == '/')
        module = info.dli_fname;
    else
        module = "/proc/self/exe"; // the main program, whose name dladdr gives as argv[0]

    if (char* real = ::realpath(module.c_str(), nullptr))
    {
        module = real;
        std::free(real);
    }
    return module.substr(0, module.rfind('/') + 1) + std::string(helperFileName);
}

WebViewProcess::~WebViewProcess()
{
    stop();
}

bool WebViewProcess::start(const std::string& helperPath, const std::vector<std::string>& args)
{
    stop();

    Pipe input, output;
    if (!input.open() || !output.open()) return false;

    SpawnRequest request;
    request.argv = {helperPath};
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.in = input.readEnd;
    request.out = output.writeEnd;
    request.err = SpawnRequest::inheritStream; // its diagnostics go where the host's do
    const auto environment = helperEnvironment();
    request.environment = &environment;
    const pid_t pid = spawnChild(request);
    if (pid < 0) return false;

    childPid = pid;
    lastExitStatus.reset();
    childExitFd = openPidFd(pid); // -1 on old kernels; stop() then polls waitpid
    toHelper = std::exchange(input.writeEnd, -1);
    fromHelper = std::exchange(output.readEnd, -1);
    setNonBlocking(toHelper);
    setNonBlocking(fromHelper);
    return true;
}

void WebViewProcess::loadUrl(const std::string& url)
{
    if (const auto line = webview::formatLoadUrl(url)) sendLine(*line);
}

void WebViewProcess::resize(int width, int height)
{
    if (const auto line = webview::formatResize(width, height)) sendLine(*line);
}

bool WebViewProcess::sendLine(const std::string& line)
{
    return toHelper >= 0 && writeToPipe(toHelper, line, writeTimeout);
}

std::optional<std::string> WebViewProcess::waitForLine(const std::string& prefix,
                                                       std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;)
    {
        while (auto line = replies.next())
            if (line->starts_with(prefix)) return line;
        if (fromHelper < 0) return std::nullopt;

        pollfd readable{fromHelper, POLLIN, 0};
        const int ready = ::poll(&readable, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;

        char buffer[4096];
        const ssize_t count = ::read(fromHelper, buffer, sizeof buffer);
        if (count > 0)
            replies.append({buffer, static_cast<std::size_t>(count)});
        else if (count == 0 || (errno != EINTR && errno != EAGAIN))
            closeFd(fromHelper); // the helper (and all it started) closed its stdout
    }
}

bool WebViewProcess::running()
{
    if (childPid < 0) return false;
    int status = 0;
    const pid_t result = ::waitpid(childPid, &status, WNOHANG);
    if (result == 0 || (result < 0 && errno == EINTR)) return true;
    reaped(result, status);
    return false;
}

void WebViewProcess::stop()
{
    closeFd(toHelper); // end of file on the helper's stdin asks it to end
    if (childPid >= 0 && !waitForExit(exitTimeout))
    {
        if (childExitFd < 0 || !sendSignal(childExitFd, SIGKILL)) ::kill(childPid, SIGKILL);
        int status = 0;
        pid_t result;
        while ((result = ::waitpid(childPid, &status, 0)) < 0 && errno == EINTR)
        {
        }
        reaped(result, status);
    }
    closePipes();
}

bool WebViewProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (running())
    {
        const int left = millisecondsUntil(deadline);
        if (left == 0) return false;
        if (childExitFd >= 0)
        {
            pollfd ended{childExitFd, POLLIN, 0};
            ::poll(&ended, 1, left);
        }
        else
        {
            std::this_thread::sleep_for(std::min(milliseconds(left), milliseconds(10)));
        }
    }
    return true;
}

// `waitResult` is waitpid's: the pid, or -1 when a host that reaps every
// child got there first and the status is unknown.
void WebViewProcess::reaped(pid_t waitResult, int waitStatus)
{
    const bool exited = waitResult == childPid && WIFEXITED(waitStatus);
    lastExitStatus = exited ? std::optional(WEXITSTATUS(waitStatus)) : std::nullopt;
    childPid = -1;
    closeFd(childExitFd);
}

void WebViewProcess::closePipes()
{
    closeFd(toHelper);
    closeFd(fromHelper);
    replies.clear();
}

} // namespace kavel
