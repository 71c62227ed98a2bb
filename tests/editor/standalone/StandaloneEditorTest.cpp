// The Standalone app on a virtual display: it opens the web editor, whose
// helper shows the page; closing the window or killing the app ends the
// helper; without the helper beside it, the app falls back to the other
// editor. A screenshot of the page is left for a person to look at.

#include "../webview/TestProcess.h"
#include "../webview/VirtualDisplay.h"

#include "plugin/KavelProcessor.h"
#include "ui/model/Catalogue.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
using namespace kavel::webview::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr Rgb pageBackground{19, 20, 24};
constexpr int editorWidth = 1040, editorHeight = 660;

bool gone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

template <typename Test> bool within(std::chrono::milliseconds limit, Test test)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (test()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return test();
}

pid_t helperOf(pid_t app)
{
    for (pid_t child : childrenOf(app))
        if (commandLineOf(child).find("kavel-webview") != std::string::npos) return child;
    return -1;
}

// The first process below `parent` (at any depth) whose command line holds `name`.
pid_t descendantNamed(pid_t parent, const std::string& name)
{
    for (pid_t child : childrenOf(parent))
    {
        if (commandLineOf(child).find(name) != std::string::npos) return child;
        if (const pid_t below = descendantNamed(child, name); below > 0) return below;
    }
    return -1;
}

// The app's top-level window: the mapped one whose _NET_WM_PID is the app.
Window findAppWindow(Display* display, pid_t app)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == app)
            found = children[i];
        if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool appWindowShown(const std::string& displayName, pid_t app)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return false;
    const bool shown = findAppWindow(display, app) != 0;
    XCloseDisplay(display);
    return shown;
}

// Clicks the close button the window draws in its own title bar (there is no
// window manager on the virtual display to ask).
bool clickCloseButton(const std::string& displayName, pid_t app)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return false;
    const Window window = findAppWindow(display, app);
    if (window != 0)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        for (const int type : {ButtonPress, ButtonRelease})
        {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(display);
            event.xbutton.x = attributes.width - 10;
            event.xbutton.y = 12;
            event.xbutton.x_root = attributes.x + event.xbutton.x;
            event.xbutton.y_root = attributes.y + event.xbutton.y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            XSendEvent(display, window, True,
                       type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    XCloseDisplay(display);
    return window != 0;
}

// The whole screen as a PNG file.
bool saveScreen(const std::string& displayName, const fs::path& file)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* shot = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                             unsigned(attributes.height), AllPlanes, ZPixmap);
    bool saved = false;
    if (shot != nullptr)
    {
        juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const unsigned long p = XGetPixel(shot, x, y);
                image.setPixelAt(x, y,
                                 juce::Colour(juce::uint8((p >> 16) & 0xff),
                                              juce::uint8((p >> 8) & 0xff), juce::uint8(p & 0xff)));
            }
        XDestroyImage(shot);
        juce::File target(file.string());
        target.deleteFile();
        juce::FileOutputStream out(target);
        saved = out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
    }
    XCloseDisplay(display);
    return saved;
}

struct WindowBox
{
    int x = 0, y = 0, width = 0, height = 0;
};

std::optional<WindowBox> appWindowBox(const std::string& displayName, pid_t app)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return std::nullopt;
    std::optional<WindowBox> box;
    if (const Window window = findAppWindow(display, app); window != 0)
    {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, window, &a) != 0)
            box = WindowBox{a.x, a.y, a.width, a.height};
    }
    XCloseDisplay(display);
    return box;
}

// Real pointer input through the XTest extension: press at `from`, move
// through `to` in a few steps, release there.
void dragWithXTest(const std::string& displayName, juce::Point<int> from, juce::Point<int> to)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return;
    const auto pause = [&]
    {
        XFlush(display);
        std::this_thread::sleep_for(60ms);
    };
    XTestFakeMotionEvent(display, -1, from.x, from.y, CurrentTime);
    pause();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    pause();
    for (int i = 1; i <= 6; ++i)
    {
        const auto p = from + (to - from) * i / 6;
        XTestFakeMotionEvent(display, -1, p.x, p.y, CurrentTime);
        pause();
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    pause();
    XCloseDisplay(display);
}

class StandaloneEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
        std::string error;
        // Room for the editor at 150 %.
        ASSERT_TRUE(display.start(error, "1920x1080")) << error;
        home = fs::temp_directory_path() / ("kavel-standalone-" + std::to_string(getpid()));
        fs::create_directories(home);
    }
    void TearDown() override
    {
        app.reset();
        if (!home.empty()) fs::remove_all(home);
    }

    void startApp(const std::string& program)
    {
        app = std::make_unique<TestProcess>(
            std::vector<std::string>{program},
            std::vector<std::string>{"DISPLAY=" + display.name(), "HOME=" + home.string(),
                                     "XDG_CONFIG_HOME=" + (home / "config").string()});
    }
    pid_t waitForHelper(std::chrono::milliseconds limit = 30s)
    {
        pid_t helper = -1;
        within(limit, [&] { return (helper = helperOf(app->pid())) > 0; });
        return helper;
    }
    // Waits until the page's background covers most of an editor-sized area.
    bool pageShows()
    {
        const long enough = long(editorWidth) * editorHeight / 3;
        return within(40s,
                      [&]
                      {
                          const auto n =
                              countScreenPixels(display.name(), pageBackground, 0, 0, 1024, 768);
                          return n && *n > enough;
                      });
    }

    VirtualDisplay display;
    fs::path home;
    std::unique_ptr<TestProcess> app;
};

TEST_F(StandaloneEditor, ShowsThePageAndEndsTheHelperWhenTheWindowCloses)
{
    startApp(KAVEL_STANDALONE_APP);
    const pid_t helper = waitForHelper();
    ASSERT_GT(helper, 0) << "the web editor started no helper";
    ASSERT_TRUE(pageShows()) << "the page never covered the editor";

    // Not blank: the wordmark's teal comes on screen beside the background.
    EXPECT_TRUE(within(30s,
                       [&] {
                           return countScreenPixels(display.name(), Rgb{54, 201, 198}, 0, 0, 1024,
                                                    768)
                                      .value_or(0) > 50;
                       }))
        << "the page's wordmark never showed";
    const fs::path shot = fs::temp_directory_path() / "kavel-standalone-web-editor.png";
    EXPECT_TRUE(saveScreen(display.name(), shot));
    std::cout << "screenshot: " << shot.string() << std::endl;

    ASSERT_TRUE(clickCloseButton(display.name(), app->pid()));
    EXPECT_TRUE(within(5s, [&] { return gone(helper); })) << "the helper outlived the window";
    EXPECT_TRUE(app->waitForExit(10s).has_value());
}

TEST_F(StandaloneEditor, KillingTheAppEndsTheHelperWithinASecond)
{
    startApp(KAVEL_STANDALONE_APP);
    const pid_t helper = waitForHelper();
    ASSERT_GT(helper, 0);
    ASSERT_EQ(kill(app->pid(), SIGKILL), 0);
    ASSERT_TRUE(app->waitForExit(5s).has_value());
    EXPECT_TRUE(within(1000ms, [&] { return gone(helper); }))
        << "the helper outlived the killed app";
}

TEST_F(StandaloneEditor, FallsBackWithoutTheHelper)
{
    // The same app alone in a folder: the web editor's probe finds no helper.
    const fs::path alone = home / "orvoKavel";
    fs::copy_file(KAVEL_STANDALONE_APP, alone);
    startApp(alone.string());
    ASSERT_TRUE(within(20s, [&] { return appWindowShown(display.name(), app->pid()); }))
        << "the app opened no window";
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(helperOf(app->pid()), -1);
    EXPECT_FALSE(app->waitForExit(0ms).has_value()) << "the app should keep running";
}

// The native editor, opened by the app without its helper: sized by the saved
// scale, edited with real pointer input, its pattern kept in the app's state.
TEST_F(StandaloneEditor, NativeEditorScalesEditsAndKeepsThePattern)
{
    const fs::path alone = home / "orvoKavel";
    fs::copy_file(KAVEL_STANDALONE_APP, alone);
    std::map<float, WindowBox> boxes;
    for (const float scale : {0.75f, 1.5f})
    {
        fs::create_directories(home / "config" / "orvoKavel");
        std::ofstream(home / "config" / "orvoKavel" / "ui_settings.json")
            << "{\"scale\": " << scale << ", \"notices\": {}}";
        fs::remove(home / ".config" / "orvoKavel.settings");
        startApp(alone.string());
        ASSERT_TRUE(within(20s, [&] { return appWindowShown(display.name(), app->pid()); }));
        std::this_thread::sleep_for(1500ms);
        const auto box = appWindowBox(display.name(), app->pid());
        ASSERT_TRUE(box.has_value());
        boxes[scale] = *box;

        if (scale == 1.5f)
        {
            // The editor fills the window below the app's own title bar,
            // inside whatever thin frame the window draws around it.
            const int frame = (box->width - 1560) / 2;
            const int left = box->x + frame, top = box->y + box->height - frame - 810;
            const auto at = [&](int x, int y) {
                return juce::Point<int>(left + juce::roundToInt(x * 1.5),
                                        top + juce::roundToInt(y * 1.5));
            };
            const fs::path before = fs::temp_directory_path() / "kavel-standalone-native-1.5.png";
            EXPECT_TRUE(saveScreen(display.name(), before));
            std::cout << "screenshot: " << before.string() << std::endl;
            dragWithXTest(display.name(), at(235 + 30 * 2 + 14, 28), at(235 + 30 * 2 + 14, 28));
            // A stroke across the grid's time lane, from step 2 to step 9.
            dragWithXTest(display.name(), at(280 + 740 * 2 / 16 + 10, 160),
                          at(280 + 740 * 9 / 16 + 10, 160));
            std::this_thread::sleep_for(500ms);
            ASSERT_TRUE(clickCloseButton(display.name(), app->pid()));
            EXPECT_TRUE(app->waitForExit(10s).has_value());

            // The app kept the plug-in's state in its settings file.
            const juce::File settingsFile((home / ".config" / "orvoKavel.settings").string());
            ASSERT_TRUE(settingsFile.existsAsFile());
            const auto xml = juce::parseXML(settingsFile);
            ASSERT_NE(xml, nullptr);
            juce::String encoded;
            for (auto* value : xml->getChildIterator())
                if (value->getStringAttribute("name") == "filterState")
                    encoded = value->getStringAttribute("val");
            juce::MemoryBlock state;
            ASSERT_TRUE(state.fromBase64Encoding(encoded));
            const juce::ScopedJuceInitialiser_GUI gui;
            KavelProcessor processor;
            processor.setStateInformation(state.getData(), int(state.getSize()));
            EXPECT_EQ(processor.parameters().getParameter("pattern")->getCurrentValueAsText(), "3");
            EXPECT_NE(processor.bank()[2].toText(), kavel::defaultBank()[2].toText())
                << "the drag changed nothing in slot 3";
        }
        app.reset();
    }
    // The same frame and title bar around both: the editors differ by
    // 1560 - 780 and 810 - 405, and the frame is thin.
    EXPECT_EQ(boxes[1.5f].width - boxes[0.75f].width, 780);
    EXPECT_GE(boxes[0.75f].width, 780);
    EXPECT_LE(boxes[0.75f].width, 790);
    EXPECT_EQ(boxes[1.5f].height - boxes[0.75f].height, 405);
}
// A helper (or its web content process) that dies while the editor is open is
// started again a few times; after that, the native editor takes its place in
// the same window instead of leaving it empty. The first death is the web
// content process's (the helper then leaves by itself), the others the
// helper's own.
TEST_F(StandaloneEditor, RestartsADeadHelperThenShowsTheNativeEditor)
{
    startApp(KAVEL_STANDALONE_APP);
    ASSERT_GT(waitForHelper(), 0);
    ASSERT_TRUE(pageShows());
    // Asked again: the first helper seen may be the short check run at start.
    const pid_t shown = waitForHelper();
    pid_t helper = shown;
    ASSERT_GT(helper, 0);
    const auto pageBox = appWindowBox(display.name(), app->pid());
    ASSERT_TRUE(pageBox.has_value());

    constexpr int restarts = 3; // WebEditor::maxRestarts
    for (int round = 1; round <= restarts; ++round)
    {
        if (round == 1)
        {
            pid_t content = -1;
            ASSERT_TRUE(within(
                10s, [&] { return (content = descendantNamed(helper, "WebKitWebProcess")) > 0; }))
                << "the helper has no web content process";
            ASSERT_EQ(kill(content, SIGKILL), 0);
            EXPECT_TRUE(within(10s, [&] { return gone(helper); }))
                << "the helper stayed after its web content process died";
        }
        else
        {
            ASSERT_EQ(kill(helper, SIGKILL), 0);
        }
        pid_t next = -1;
        ASSERT_TRUE(within(20s,
                           [&]
                           {
                               next = helperOf(app->pid());
                               return next > 0 && next != helper;
                           }))
            << "no new helper after death " << round;
        helper = next;
        if (round == 1)
        {
            EXPECT_TRUE(pageShows()) << "no page after the web content process died";
        }
    }
    EXPECT_TRUE(pageShows()) << "the restarted helper showed no page";

    ASSERT_EQ(kill(helper, SIGKILL), 0);
    // The window shrinks to the native editor's height (540 against 660).
    EXPECT_TRUE(within(10s,
                       [&]
                       {
                           const auto box = appWindowBox(display.name(), app->pid());
                           return box && pageBox->height - box->height == 120;
                       }))
        << "the native editor did not take the page's place";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(helperOf(app->pid()), -1) << "started a helper after the last restart";
    EXPECT_FALSE(app->waitForExit(0ms).has_value()) << "the app should keep running";
    const fs::path shot = fs::temp_directory_path() / "kavel-standalone-after-restarts.png";
    EXPECT_TRUE(saveScreen(display.name(), shot));
    std::cout << "screenshot: " << shot.string() << std::endl;
}
} // namespace
