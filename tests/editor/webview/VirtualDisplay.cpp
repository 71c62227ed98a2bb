/*
 * Finds and starts Xvfb, learns the display number from a pipe, and counts pixels of a given
 * colour on a display's root window. start() must succeed before name() is of use, and the
 * destructor ends the server and reaps it. Counting opens a connection of its own for each call
 * and needs only the display name, so it keeps no state between polls.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

extern char** environ;

namespace kavel::webview::testing
{
namespace
{

// Limits each wait for output from Xvfb, not the startup as a whole.
constexpr int startTimeoutMs = 20000;

bool isExecutable(const std::string& path)
{
    struct stat info
    {
    };
    // Directories often carry the execute bit too, so only regular files count.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    // The first match wins, as in a shell; empty entries are skipped, not read as the current
    // directory.
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && isExecutable(directory + '/' + program))
            return directory + '/' + program;
    return {};
}

// Windows on the test's display come and go while a test looks at them (a
// window listed by XQueryTree may be gone by the next request). Xlib's default
// handler would end the whole test process on such an error; the callers check
// the requests' results instead.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Scales one colour channel to 0..255. With mask 0xf800 and pixel 0x8000, eleven shifts leave 31
// and 16, and 16 * 255 / 31 gives 131.
int channel(unsigned long pixel, unsigned long mask)
{
    // Without this a zero mask would keep the loop below running forever.
    if (mask == 0) return 0;
    while ((mask & 1) == 0)
    {
        mask >>= 1;
        pixel >>= 1;
    }
    return static_cast<int>((pixel & mask) * 255 / mask);
}

} // namespace

bool VirtualDisplay::xvfbInstalled()
{
    return !findOnPath("Xvfb").empty();
}

VirtualDisplay::~VirtualDisplay()
{
    if (server > 0)
    {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
}

bool VirtualDisplay::start(std::string& error, const std::string& size)
{
    XSetErrorHandler(&ignoreXErrors);
    const std::string xvfb = findOnPath("Xvfb");
    int ready[2];
    // The pipe is made only if Xvfb was found, so this error path has no descriptors to close.
    if (xvfb.empty() || ::pipe2(ready, O_CLOEXEC) != 0)
    {
        error = xvfb.empty() ? "Xvfb is not installed" : "pipe failed";
        return false;
    }

    // Xvfb writes its display number on descriptor 3 once it is ready.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 3 does not inherit close-on-exec, so it survives into Xvfb while both
    // original ends close.
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments{xvfb,  "-displayfd", "3", "-nolisten",
                                       "tcp", "-screen",    "0", size + "x24"};
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // spawn; the null marks the end of the list.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawnError =
        ::posix_spawn(&server, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    // The write end is already closed here, so if Xvfb exits early the read below sees end of file
    // instead of waiting out the timeout.
    if (spawnError != 0)
    {
        // The destructor signals only a pid above 0, so a failed spawn must not leave another
        // value behind.
        server = -1;
        ::close(ready[0]);
        error = std::string("cannot start Xvfb: ") + std::strerror(spawnError);
        return false;
    }

    std::string number;
    for (;;)
    {
        pollfd readable{ready[0], POLLIN, 0};
        if (::poll(&readable, 1, startTimeoutMs) <= 0) break;
        char buffer[32];
        const ssize_t count = ::read(ready[0], buffer, sizeof buffer);
        if (count <= 0) break;
        number.append(buffer, static_cast<std::size_t>(count));
        // The number may arrive in pieces; only the newline shows that it is complete, so "1"
        // without one could be the start of "12".
        if (number.find('\n') != std::string::npos) break;
    }
    ::close(ready[0]);
    if (number.empty() || number.find('\n') == std::string::npos)
    {
        // The process may still run here; server keeps its pid, so the destructor ends it.
        error = "Xvfb did not report a display";
        return false;
    }
    // "7\n" becomes ":7".
    displayName = ':' + number.substr(0, number.find('\n'));
    return true;
}

std::optional<long> countScreenPixels(const std::string& displayName, Rgb colour, int x, int y,
                                      int width, int height)
{
    constexpr int tolerance = 12;
    XSetErrorHandler(&ignoreXErrors);
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(displayName.c_str()),
                                                              &XCloseDisplay);
    if (!display) return std::nullopt;
    // A rectangle that reaches beyond the root window makes the request fail; the handler swallows
    // the error and the null image becomes an empty result, distinct from a count of 0.
    XImage* image =
        XGetImage(display.get(), DefaultRootWindow(display.get()), x, y,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;

    long matching = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const unsigned long pixel = XGetPixel(image, column, row);
            // Each channel must match by itself: for a green of 200, values from 188 to 212 pass.
            if (std::abs(channel(pixel, image->red_mask) - colour.red) <= tolerance &&
                std::abs(channel(pixel, image->green_mask) - colour.green) <= tolerance &&
                std::abs(channel(pixel, image->blue_mask) - colour.blue) <= tolerance)
                ++matching;
        }
    // The image is separate from the connection and is freed by hand; the unique_ptr closes only
    // the display.
    XDestroyImage(image);
    return matching;
}

} // namespace kavel::webview::testing
