// The nested message loop of a modal window (a dialog or a message box).
#pragma once

#include "platform/windows/window_messages.h"

enum class ModalLoopEnd {
    Requested,  // the window asked for the end
    WindowGone, // the window was destroyed
    Quit,       // WM_QUIT arrived; it is posted again for the loops outside
    Ended,      // a loop it runs inside was asked to end the loops inside it (EndModalLoopsInside)
};

// For the time a modal window runs, the top-level window that `owner` belongs to is disabled; it is enabled
// again (and brought forward) by Release or at the end of the scope, however the scope ends, an exception
// passing through included. A window that was disabled already stays as it was.
class CDisabledOwner {
public:
    explicit CDisabledOwner(HWND owner);
    ~CDisabledOwner();
    CDisabledOwner(const CDisabledOwner&) = delete;
    CDisabledOwner& operator=(const CDisabledOwner&) = delete;

    // Enables the owner now, before the modal window goes.
    void Release();

private:
    HWND m_disabled = nullptr;
};

// Takes and dispatches messages until `endRequested` is true, the window is gone, WM_QUIT arrives or a loop
// this one runs inside asks for the end of the loops inside it. The flag is looked at before each message,
// so a handler that asks for the end runs to its end first, and of several requests made before the loop
// looks, the last one counts. Escape pressed in the window becomes WM_COMMAND IDCANCEL and Enter WM_COMMAND
// IDOK, sent to the window.
ModalLoopEnd RunModalLoop(HWND hwnd, const bool& endRequested);

// Ends every modal loop that runs inside the innermost running modal loop of `hwnd` (the screens and boxes
// opened from it, at any depth), each as soon as the handler it dispatches returns, and every modal loop
// started inside it before control is back in it; the loop of `hwnd` itself goes on. Nothing happens when
// no modal loop of `hwnd` runs. User-interface thread only.
void EndModalLoopsInside(HWND hwnd);
