/*
 * Plays queued steps against a virtual clock, with no window on the host. The queueing methods
 * only append to m_steps; RunStep carries the steps out, called by Idle when a message loop has
 * nothing to do, or by RunUntilIdle, which pumps the messages itself. The constructor swaps in
 * this object as front end, its message box and its power source, and the destructor puts the
 * previous ones back, so instances that overlap must be destroyed in reverse order.
 */
#include "platform/windows/headless_front_end.h"

#include "platform/draw/gdi_png.h"
#include "platform/windows/drawn_message_box.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/screen_surface.h"
#include "platform/windows/timers.h"
#include "platform/windows/win_app.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_input.h"

#include <cairo.h>

namespace {

CHeadlessFrontEnd::ShotObserver& TheShotObserver() {
    static CHeadlessFrontEnd::ShotObserver observer;
    return observer;
}

} // namespace

void CHeadlessFrontEnd::SetShotObserver(ShotObserver observer) {
    TheShotObserver() = std::move(observer);
}

CHeadlessFrontEnd::CHeadlessFrontEnd(DWORD startTick) : m_clock(startTick) {
    m_previous = InstallFrontEnd(this);
    m_previousPresenter = SetMessageBoxPresenter(PresentDrawnMessageBox);
    m_previousPower = InstallPowerSupplySource(&m_power);
}

CHeadlessFrontEnd::~CHeadlessFrontEnd() {
    // Goes first, while this front end and its power source are still installed, because
    // destroying windows runs their handlers.
    ResetWindowLayer();
    InstallPowerSupplySource(m_previousPower);
    SetMessageBoxPresenter(std::move(m_previousPresenter));
    InstallFrontEnd(m_previous);
}

void CHeadlessFrontEnd::Tap(int x, int y) {
    // Two steps, so the loop handles the press and the messages it causes before the release
    // arrives.
    Press(x, y);
    Release(x, y);
}

void CHeadlessFrontEnd::Press(int x, int y) {
    m_steps.push_back(Step(Step::Kind::Press, x, y));
}

void CHeadlessFrontEnd::Move(int x, int y) {
    m_steps.push_back(Step(Step::Kind::Move, x, y));
}

void CHeadlessFrontEnd::Release(int x, int y) {
    m_steps.push_back(Step(Step::Kind::Release, x, y));
}

void CHeadlessFrontEnd::Key(UINT virtualKey) {
    // The key code travels in the step's x.
    m_steps.emplace_back(Step::Kind::Key, static_cast<int>(virtualKey));
}

void CHeadlessFrontEnd::Wait(DWORD ms) {
    Step step{Step::Kind::Wait};
    step.ms = ms;
    m_steps.push_back(std::move(step));
}

void CHeadlessFrontEnd::Shot(const std::string& pngPath) {
    Step step{Step::Kind::Shot};
    step.path = pngPath;
    m_steps.push_back(std::move(step));
}

void CHeadlessFrontEnd::Power(BYTE acLineStatus, BYTE batteryLifePercent) {
    Then([this, acLineStatus, batteryLifePercent] { SetPowerStatus(acLineStatus, batteryLifePercent); });
}

void CHeadlessFrontEnd::Then(std::function<void()> call) {
    Step step{Step::Kind::Call};
    step.call = std::move(call);
    m_steps.push_back(std::move(step));
}

void CHeadlessFrontEnd::RunStep(const std::optional<DWORD>& nextTimerDue) {
    Step& step = m_steps.front();
    switch (step.kind) {
    case Step::Kind::Wait:
        // The end is fixed the first time the step runs, since a wait may take several calls. With
        // the clock at 1000, a wait of 500 sets until to 1500; a timer due at 1200 moves the clock
        // only to 1200 and leaves the step at the front. The next call goes on towards the same
        // 1500. A timer due at exactly 1500 does not interrupt the wait.
        if (!step.started) {
            step.started = true;
            step.until = m_clock.Now() + step.ms;
        }
        // The clock only goes forward: a timer's handler or another thread may have moved it past the
        // timer or the wait's end, which then has passed already. Turned back, it would leave the timers,
        // re-armed from the later time, due far beyond the steps that follow.
        if (nextTimerDue && !TickReached(*nextTimerDue, step.until)) {
            // A timer falls due first: stop there and let the loop handle it.
            m_clock.AdvanceTo(*nextTimerDue);
            return;
        }
        m_clock.AdvanceTo(step.until);
        m_steps.pop_front();
        return;
    case Step::Kind::Press:
        InjectMouseDown(step.x, step.y);
        break;
    case Step::Kind::Move:
        InjectMouseMove(step.x, step.y);
        break;
    case Step::Kind::Release:
        InjectMouseUp(step.x, step.y);
        break;
    case Step::Kind::Key:
        InjectKey(static_cast<UINT>(step.x), true);
        InjectKey(static_cast<UINT>(step.x), false);
        break;
    case Step::Kind::Shot:
        SaveScreenPng(step.path);
        break;
    case Step::Kind::Call: {
        // Taken off first: the call may queue further steps or run a nested loop that goes on with them.
        auto call = std::move(step.call);
        m_steps.pop_front();
        call();
        // Must not reach the pop below: this step is already off the queue, and a further one
        // would be lost without having run.
        return;
    }
    }
    m_steps.pop_front();
}

void CHeadlessFrontEnd::Idle(const IdleRequest& request) {
    // There is nothing to present to, so the mark is only cleared.
    TakeScreenDirty();
    if (!m_steps.empty()) {
        RunStep(request.nextTimerDue);
        return;
    }
    if (m_closeWhenDone) {
        // Closing takes two idle calls: the first posts WM_CLOSE, the next WM_QUIT, which also
        // ends a modal box that the close may have opened. Without a main frame the first call
        // goes straight to WM_QUIT.
        if (!m_closeSent) {
            m_closeSent = true;
            if (const HWND frame = GetMainFrameWindow()) {
                PostMessage(frame, WM_CLOSE, 0, 0);
                return;
            }
        }
        PostQuitMessage(0);
        return;
    }
    // Nothing scripted is left: only another thread can bring something to do.
    WaitForPost(request.postMark, -1);
}

void CHeadlessFrontEnd::RunUntilIdle() {
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted again with its exit code, so that the next message loop sees it too;
                // steps not yet run stay queued.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // Timers due later do not keep this running: only a Wait step moves the clock on to them.
        if (m_steps.empty()) {
            return;
        }
        RunStep(timerimpl::NextDue());
    }
}

COLORREF CHeadlessFrontEnd::ScreenPixel(int x, int y) const {
    cairo_surface_t* surface = GetScreenSurface();
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) {
        return 0;
    }
    // Drawing that cairo still holds back must reach the memory before it is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    // The surface's pixel has red in bits 16 to 23, a COLORREF has it in the lowest byte:
    // 0x00FF8000 is read as RGB(255, 128, 0), which is 0x000080FF.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

bool CHeadlessFrontEnd::SaveScreenPng(const std::string& path) const {
    const bool written = WriteSurfacePng(GetScreenSurface(), path) != FALSE;
    if (const ShotObserver& observer = TheShotObserver())
        observer(path);
    return written;
}
