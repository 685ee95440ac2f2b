// The front end of tests and scripted runs: no window on the host, a virtual clock, and input that the
// caller queues as steps.
//
// Steps run in order, one each time the message loop that runs (the outer one or any nested modal loop)
// has nothing else to do. Wait advances the clock step by step to each timer's due time, so every timer
// fires at its own time and the messages it causes are handled before time moves on; the clock never goes
// back, so a wait whose end a handler's time (AdvanceClock, Sleep) carried the clock past ends where the
// clock is. When no step is left the loop waits for a post from another thread (or, after SetCloseWhenDone,
// closes the program).
//
// The power status is the front end's too: on external power until a step or the test changes it, so that
// a headless run never depends on the host's battery.
#pragma once

#include "platform/base/clock.h"
#include "platform/devices/power_status.h"
#include "platform/windows/front_end.h"
#include "platform/windows/message_box.h"

#include <deque>
#include <functional>
#include <string>

class CHeadlessFrontEnd : public CFrontEnd {
public:
    // Installs itself, with GetTickCount and Sleep on a virtual clock at startTick, and the drawn message
    // box. The destructor resets the window layer (ResetWindowLayer) and puts back what it replaced.
    explicit CHeadlessFrontEnd(DWORD startTick = 1000);
    ~CHeadlessFrontEnd() override;
    CHeadlessFrontEnd(const CHeadlessFrontEnd&) = delete;
    CHeadlessFrontEnd& operator=(const CHeadlessFrontEnd&) = delete;

    // Queued steps, in screen coordinates.
    void Tap(int x, int y);
    void Press(int x, int y);
    void Move(int x, int y);
    void Release(int x, int y);
    void Key(UINT virtualKey);
    void Wait(DWORD ms);
    void Shot(const std::string& pngPath);
    // The power status from this step on (AC_LINE_* and a percentage; above 100: not known).
    void Power(BYTE acLineStatus, BYTE batteryLifePercent);
    void Then(std::function<void()> step);
    bool HasSteps() const { return !m_steps.empty(); }
    // Forgets the steps not yet run (from a Then step, the ones after it).
    void DropSteps() { m_steps.clear(); }

    // On the user-interface thread, outside any message loop: handles messages and runs the steps until
    // none is left and nothing is waiting.
    void RunUntilIdle();
    // Once the steps run out: post WM_CLOSE to the main frame, and WM_QUIT when the loops go idle again.
    void SetCloseWhenDone(bool close) { m_closeWhenDone = close; }

    // The clock jumps at once, without timers firing on the way (as during a handler that takes long).
    void AdvanceClock(DWORD ms) { m_clock.Advance(ms); }
    DWORD Now() const { return m_clock.Now(); }
    // The power status at once, as the Power step sets it.
    void SetPowerStatus(BYTE acLineStatus, BYTE batteryLifePercent) {
        m_power.Set(acLineStatus, batteryLifePercent);
    }

    // Called after every picture of the screen written (SaveScreenPng, the Shot step), with its path, by
    // every headless front end of the process: the tests look at each screen state there. Empty: none.
    using ShotObserver = std::function<void(const std::string& pngPath)>;
    static void SetShotObserver(ShotObserver observer);

    // The screen as the program drew it.
    COLORREF ScreenPixel(int x, int y) const;
    bool SaveScreenPng(const std::string& path) const;

    void Idle(const IdleRequest& request) override;

private:
    struct Step {
        enum class Kind { Press, Move, Release, Key, Wait, Shot, Call };
        explicit Step(Kind k, int x0 = 0, int y0 = 0) : kind(k), x(x0), y(y0) {}
        Kind kind;
        int x = 0;
        int y = 0;
        DWORD ms = 0;
        std::string path;
        std::function<void()> call;
        bool started = false;
        DWORD until = 0;
    };

    // Runs (part of) the first step. A wait stops at nextTimerDue when that comes first.
    void RunStep(const std::optional<DWORD>& nextTimerDue);

    CVirtualClock m_clock;
    std::deque<Step> m_steps;
    bool m_closeWhenDone = false;
    bool m_closeSent = false;
    CFrontEnd* m_previous = nullptr;
    MessageBoxPresenter m_previousPresenter;
    CScriptedPowerSupply m_power;
    CPowerSupplySource* m_previousPower = nullptr;
};
