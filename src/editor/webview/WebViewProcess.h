#pragma once

// Starts and stops the web view helper (kavel-webview) for the editor, and
// talks to it over its stdin and stdout (see WebViewProtocol.h). Plain POSIX,
// usable from the plug-in's message thread. One object runs at most one
// helper; it is not meant to be shared between threads.
//
// The helper ends with SIGTERM when the thread that started it ends (that is
// how Linux's parent-death signal works), so call start() from a thread that
// lives as long as the editor, such as the message thread.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "editor/webview/WebViewProtocol.h"

namespace kavel
{

class WebViewProcess
{
public:
    // The helper's path beside the binary that contains this code (found with
    // dladdr on one of this file's functions: the VST3's .so, or the app).
    static std::string helperBesideThisModule();

    WebViewProcess() = default;
    WebViewProcess(const WebViewProcess&) = delete;
    WebViewProcess& operator=(const WebViewProcess&) = delete;
    ~WebViewProcess(); // stop()

    // Starts `helperPath` with `args` (e.g. {"--socket", "12345"}) by
    // posix_spawn, its stdin and stdout as pipes, every other descriptor
    // except stderr closed in the child, KAVEL_WEBVIEW_PARENT set. A helper
    // that is still running is stopped first. False when it cannot start.
    bool start(const std::string& helperPath, const std::vector<std::string>& args);

    // Writes "url ...\n"; a URL with a line break is not sent.
    void loadUrl(const std::string& url);
    // Writes "size w h\n" (each extent 1..16384): the helper resizes its
    // window or plug. An XEmbed host sizes the plug itself, and has the last
    // word there.
    void resize(int width, int height);

    // Reads the helper's stdout lines until one that starts with `prefix`
    // (e.g. "loaded" or "plug "), or the timeout, or the helper's end; returns
    // that whole line. Lines before it are dropped.
    std::optional<std::string> waitForLine(const std::string& prefix,
                                           std::chrono::milliseconds timeout);

    // Whether the helper still runs; reaps it, without blocking, once it ended.
    bool running();
    // The running helper's pid, or -1 when there is none.
    pid_t pid() const { return childPid; }
    // The exit status of the helper that ended last; nothing while one runs,
    // or when it was killed by a signal or reaped by someone else.
    std::optional<int> exitStatus() const { return lastExitStatus; }

    // Closes the helper's stdin, waits up to one second for it to end, then
    // kills it with SIGKILL and reaps it. Idempotent.
    void stop();

private:
    bool sendLine(const std::string& line);
    bool waitForExit(std::chrono::milliseconds timeout);
    void reaped(pid_t waitResult, int waitStatus);
    void closePipes();

    pid_t childPid = -1;
    int childExitFd = -1; // pidfd: readable once the helper has ended
    int toHelper = -1;    // the helper's stdin
    int fromHelper = -1;  // the helper's stdout
    webview::LineSplitter replies;
    std::optional<int> lastExitStatus;
};

} // namespace kavel
