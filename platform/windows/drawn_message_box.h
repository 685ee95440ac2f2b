// The message box that the front ends show: a plain box drawn on the screen above every window, with the
// caption, an icon for the MB_ICON flags, the text and a row of buttons, run in a modal loop (timers and
// posted messages go on being delivered). A tap on a button answers it; Enter answers the default button;
// Escape and a close answer Cancel, or OK when OK is the only button, and do nothing to a Yes/No box. The
// owner (or, without one, the window in front) is disabled while the box is shown. A box that goes away
// unanswered (its owner destroyed, WM_QUIT) answers Cancel, else No, else OK.
#pragma once

#include "platform/windows/message_box.h"

// A MessageBoxPresenter. Called from a thread other than the user-interface thread, it writes the text
// to standard error and answers the first button, as the built-in presenter does.
int PresentDrawnMessageBox(const MessageBoxRequest& request);
