// Input from a front end, turned into window messages on the user-interface thread.
//
// The mouse stands for the touch screen: a press goes to the visible window under the point (the topmost
// in z-order, then the topmost child under it) and holds that window until the release, so the moves and
// the release of one tap reach the window that took the press. A window that is disabled, or whose parent
// is, gets no input: the press is dropped. Disabling, hiding or destroying the window that holds a tap
// ends the hold. A second press on the same window within 500 ms and 2 pixels of the first becomes
// WM_LBUTTONDBLCLK. Coordinates in the messages are the window's client coordinates.
#pragma once

#include "platform/base/wintypes.h"

void InjectMouseDown(int x, int y);
void InjectMouseMove(int x, int y);
void InjectMouseUp(int x, int y);
// Keys go to the topmost visible and enabled top-level window.
void InjectKey(UINT virtualKey, bool down);
