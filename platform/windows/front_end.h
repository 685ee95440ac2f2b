// A front end is what the user-interface thread waits in when its message loop has nothing to do: it
// turns the outside world (an SDL2 window, or a test's script) into input messages and presents the
// screen surface. Time is GetTickCount's (platform/base/clock.h, with TickReached to compare its counts),
// which a front end may put on a virtual clock.
#pragma once

#include "platform/base/clock.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <optional>

struct IdleRequest {
    // The tick at which the earliest timer falls due, when there is one.
    std::optional<DWORD> nextTimerDue;
    // The message queue's post count when the loop found nothing to do (see WaitForPost).
    std::uint64_t postMark = 0;
};

class CFrontEnd {
public:
    virtual ~CFrontEnd() = default;
    // On the user-interface thread, when the loop has nothing to do: presents the screen when it changed,
    // then waits until something may be there to do (a post, input of its own, a timer falling due) and
    // returns. Returning early is harmless: the loop looks again.
    virtual void Idle(const IdleRequest& request) = 0;
    // From any thread, after a message was posted: Idle must return soon.
    virtual void Wake() {}
};

// Installs a front end (null: the built-in one, which waits on the real clock and presents nothing) and
// answers the previous one. The caller keeps ownership.
CFrontEnd* InstallFrontEnd(CFrontEnd* frontEnd);
CFrontEnd& CurrentFrontEnd();
// Calls Wake of the current front end; safe from any thread.
void WakeFrontEnd();

// A fresh start of the window layer, as between tests: destroys every window, kills every timer, forgets
// the input state and empties the message queue.
void ResetWindowLayer();

// Painting marks the screen changed; a front end takes the mark when it presents.
void MarkScreenDirty();
bool TakeScreenDirty();
