// The SDL2 front end on a virtual X server: the window shows what the program drew, a real click on it
// (through the X server's test extension) reaches the program as a tap, and the close button closes the
// main frame. A post from another thread wakes the window's wait even after SDL refused a wake event.
#include "platform/windows/sdl_front_end.h"
#include "platform/windows/timers.h"
#include "platform/windows/win_app.h"
#include "platform/windows/window_dc.h"
#include "tests/fixtures/virtual_display.h"
#include "tests/platform/windows/window_test_support.h"

#include <SDL_syswm.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

// Each test opens its window on a virtual X server of its own, with X's errors about windows already gone
// ignored.
class SdlFrontEndTest : public testing::Test {
protected:
    void SetUp() override {
        if (!XvfbInstalled()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        m_Xvfb.emplace();
        ASSERT_FALSE(m_Xvfb->Name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", m_Xvfb->Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        m_Ignored.emplace();
    }
    void TearDown() override {
        m_Ignored.reset();
        m_Xvfb.reset();
    }
    const std::string& DisplayName() const { return m_Xvfb->Name(); }

private:
    std::optional<CVirtualDisplay> m_Xvfb;
    std::optional<CXErrorsIgnored> m_Ignored;
};

TEST_F(SdlFrontEndTest, TheWindowShowsTheScreenTakesAClickAndClosesTheFrame) {
    {
        CSdlFrontEnd fe;
        std::string error;
        ASSERT_TRUE(fe.Open("Maplark", error)) << error;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(fe.Window(), &info));
        const Window window = info.info.x11.window;
        Display* display = XOpenDisplay(DisplayName().c_str());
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

// SDL's event filter that drops the next event of the program's own types, once.
std::atomic<bool> g_dropNextOwnEvent{false};

int DropOnce(void*, SDL_Event* event) {
    return event->type >= SDL_USEREVENT && g_dropNextOwnEvent.exchange(false) ? 0 : 1;
}

// Runs the call on a thread of SDL's own and waits for it. SDL keeps the error that a refused push sets in
// storage of the calling thread, which it frees at the end of its own threads only: a thread of the test's
// would leave it behind for the leak checker.
void OnSdlThread(std::function<void()> call) {
    SDL_Thread* thread = SDL_CreateThread(
        [](void* data) {
            (*static_cast<std::function<void()>*>(data))();
            return 0;
        },
        "poster", &call);
    ASSERT_NE(thread, nullptr) << SDL_GetError();
    SDL_WaitThread(thread, nullptr);
}

// Wakes the window's wait with an event of its own every while once a generous time has passed, so that a
// wait that nothing else wakes fails the test instead of hanging it.
class CWaitWatchdog {
public:
    CWaitWatchdog() : m_event(SDL_RegisterEvents(1)), m_thread([this] { Run(); }) {}
    ~CWaitWatchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    CWaitWatchdog(const CWaitWatchdog&) = delete;
    CWaitWatchdog& operator=(const CWaitWatchdog&) = delete;

    // Did the watchdog have to wake the wait?
    bool Fired() const { return m_fired; }

private:
    void Run() {
        std::unique_lock lock(m_mutex);
        auto done = [this] { return m_done; };
        if (m_changed.wait_for(lock, std::chrono::seconds(20), done)) {
            return;
        }
        m_fired = true;
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(100), done)) {
            SDL_Event event{};
            event.type = m_event;
            SDL_PushEvent(&event);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    Uint32 m_event;
    std::thread m_thread;
};

// The window waits with no timer set, so only the wake event of a post can end its wait. One wake event
// never reaches the front end (SDL refuses it, or a flush takes it out of SDL's queue); the post it was for
// is made before the loop looks, so the loop finds it by itself. The next post from another thread, made
// once the loop waits, must still wake it.
TEST_F(SdlFrontEndTest, APostWakesTheWaitAfterAWakeEventWasLost) {
    {
        CSdlFrontEnd fe;
        std::string error;
        ASSERT_TRUE(fe.Open("Maplark", error)) << error;
        constexpr UINT kPing = WM_APP + 7;
        CProbeWnd probe;
        ASSERT_TRUE(probe.CreateTop(CRect(0, 0, 800, 480)));
        const HWND target = probe.GetSafeHwnd();
        const Uint32 filler = SDL_RegisterEvents(1);

        struct Loss {
            const char* name;
            std::function<void()> arm;
            std::function<void()> disarm;
        };
        const Loss losses[] = {
            {"an event filter drops the wake event",
             [] {
                 g_dropNextOwnEvent = true;
                 SDL_SetEventFilter(DropOnce, nullptr);
             },
             [] {
                 EXPECT_FALSE(g_dropNextOwnEvent) << "the filter saw no wake event";
                 SDL_SetEventFilter(nullptr, nullptr);
             }},
            {"SDL's queue is full",
             [filler] {
                 SDL_Event event{};
                 event.type = filler;
                 while (SDL_PushEvent(&event) == 1) {
                 }
             },
             [filler] { SDL_FlushEvent(filler); }},
            {"a flush takes the wake event out of SDL's queue", [] {},
             [] { SDL_FlushEvents(SDL_USEREVENT, SDL_LASTEVENT); }},
        };
        for (const Loss& loss : losses) {
            SCOPED_TRACE(loss.name);
            const int before = probe.Count(kPing);
            loss.arm();
            OnSdlThread([target] { PostMessage(target, kPing, 0, 0); });
            loss.disarm();
            ASSERT_TRUE(PumpUntil([&] { return probe.Count(kPing) == before + 1; }));

            const CWaitWatchdog watchdog;
            std::thread poster([target] {
                // Time for the loop to settle in its wait; a post that comes earlier is found without it.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                PostMessage(target, kPing, 0, 0);
            });
            EXPECT_TRUE(PumpUntil([&] { return probe.Count(kPing) == before + 2; }));
            poster.join();
            EXPECT_FALSE(watchdog.Fired()) << "the post after the lost wake event did not wake the wait";
        }
        probe.DestroyWindow();
    }
    ResetWindowLayer();
}

} // namespace
