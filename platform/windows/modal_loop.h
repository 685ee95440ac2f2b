// The nested message loop of a modal window (a dialog or a message box).
#pragma once

#include "platform/windows/window_messages.h"

enum class ModalLoopEnd {
    Requested,  // the window asked for the end
    WindowGone, // the window was destroyed
    Quit,       // WM_QUIT arrived; it is posted again for the loops outside
};

// Disables the top-level window that `owner` belongs to, for the time a modal window runs; answers the
// window that was disabled, or null when there was none or it was disabled already.
HWND DisableOwner(HWND owner);
// Enables that window again and brings it forward.
void EnableOwner(HWND disabled);

// Takes and dispatches messages until `endRequested` is true, the window is gone or WM_QUIT arrives. The
// flag is looked at before each message, so a handler that asks for the end runs to its end first, and of
// several requests made before the loop looks, the last one counts. Escape pressed in the window becomes
// WM_COMMAND IDCANCEL and Enter WM_COMMAND IDOK, sent to the window.
ModalLoopEnd RunModalLoop(HWND hwnd, const bool& endRequested);
