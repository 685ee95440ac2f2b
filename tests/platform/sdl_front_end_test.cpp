// The SDL2 front end on a virtual X server: the window shows what the program drew, a real click on it
// (through the X server's test extension) reaches the program as a tap, and the close button closes the
// main frame.
#include "platform/sdl_front_end.h"
#include "platform/timers.h"
#include "platform/win_app.h"
#include "platform/window_dc.h"
#include "tests/platform/window_test_support.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool XvfbInstalled() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/Xvfb").c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// An Xvfb server on a display number of its own choosing, stopped with the object.
class CVirtualDisplay {
public:
    CVirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "1024x768x24", "-nolisten",  "tcp",      nullptr};
        // The server keeps none of the test's output streams open.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number.push_back(c);
        }
        close(fds[0]);
        if (!number.empty()) {
            m_name = ":" + number;
        }
    }
    ~CVirtualDisplay() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// A screen that paints blue, and green once it has been tapped.
class CTapScreen : public CWnd {
public:
    int taps = 0;
    bool closeRequested = false;
    void OnLButtonUp(UINT, CPoint) override {
        ++taps;
        Invalidate();
    }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, taps ? RGB(0, 200, 0) : RGB(0, 0, 200));
    }
    void OnClose() override { closeRequested = true; }
};

void KeepIdleShort(HWND, UINT, UINT_PTR, DWORD) {}

// Runs the message loop until the condition holds; false when it still does not after a generous while
// (the guard keeps a broken front end from hanging the suite; it measures nothing).
template <class Condition>
bool PumpUntil(Condition condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        } else {
            WaitMessage();
        }
    }
    return true;
}

// X errors only mean "not yet" or "already gone" here: a window not yet known to the server or not yet
// mapped, on the test's own connection; and on SDL's connections a wake-up that another thread sent to the
// window just before it was destroyed, which the server may take after the window is gone when the machine
// is busy (SDL reports such errors to the handler it found when it started, once it shuts down).
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The handler for the test's whole life, SDL's start and shut-down included: SDL keeps the handler it finds
// when it starts and puts it back when it ends.
class CXErrorsIgnored {
public:
    CXErrorsIgnored() : m_previous(XSetErrorHandler(IgnoreXError)) {}
    ~CXErrorsIgnored() { XSetErrorHandler(m_previous); }
    CXErrorsIgnored(const CXErrorsIgnored&) = delete;
    CXErrorsIgnored& operator=(const CXErrorsIgnored&) = delete;

private:
    int (*m_previous)(Display*, XErrorEvent*);
};

// The colour of a pixel of the SDL window as the X server holds it, as 0xRRGGBB.
unsigned long WindowPixel(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        return 0xFFFFFFFF;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

TEST(SdlFrontEndTest, TheWindowShowsTheScreenTakesAClickAndClosesTheFrame) {
    if (!XvfbInstalled()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    CVirtualDisplay xvfb;
    ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const CXErrorsIgnored ignored;

    {
        CSdlFrontEnd fe;
        std::string error;
        ASSERT_TRUE(fe.Open("Maplark", error)) << error;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(fe.Window(), &info));
        const Window window = info.info.x11.window;
        Display* display = XOpenDisplay(xvfb.Name().c_str());
        ASSERT_NE(display, nullptr);

        CTapScreen screen;
        ASSERT_TRUE(
            screen.CreateEx(0, nullptr, u"Maplark", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 480), nullptr));
        const UINT_PTR ticker = SetTimer(nullptr, 1, 50, KeepIdleShort);
        EXPECT_TRUE(PumpUntil([&] { return WindowPixel(display, window, 400, 240) == 0x0000C8; }))
            << std::hex << WindowPixel(display, window, 400, 240);

        // A real click at (400, 240) of the window, through the X server.
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 400, 240, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
        XFlush(display);
        // The press follows once SDL has seen the pointer enter its window, so a busy machine cannot
        // deliver the button before the window has the mouse.
        EXPECT_TRUE(PumpUntil([&] { return SDL_GetMouseFocus() == fe.Window(); }));
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        EXPECT_TRUE(PumpUntil([&] { return WindowPixel(display, window, 400, 240) == 0x00C800; }));
        EXPECT_EQ(screen.taps, 1);

        // The close button: the window manager's delete request.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
        EXPECT_TRUE(PumpUntil([&] { return screen.closeRequested; }));

        KillTimer(nullptr, ticker);
        XCloseDisplay(display);
        screen.DestroyWindow();
    }
    ResetWindowLayer();
}

} // namespace
