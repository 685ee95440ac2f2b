// The SDL2 front end on a virtual X server: the window shows what the program drew, a real click on it
// (through the X server's test extension) reaches the program as a tap, and the close button closes the
// main frame.
#include "platform/windows/sdl_front_end.h"
#include "platform/windows/timers.h"
#include "platform/windows/win_app.h"
#include "platform/windows/window_dc.h"
#include "tests/fixtures/virtual_display.h"
#include "tests/platform/windows/window_test_support.h"

#include <SDL_syswm.h>
#include <chrono>

namespace {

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
        MovePointer(display, window, 400, 240);
        // The press follows once SDL has seen the pointer enter its window, so a busy machine cannot
        // deliver the button before the window has the mouse.
        EXPECT_TRUE(PumpUntil([&] { return SDL_GetMouseFocus() == fe.Window(); }));
        ClickButton(display);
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
