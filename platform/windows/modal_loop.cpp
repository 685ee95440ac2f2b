#include "platform/windows/modal_loop.h"

#include "platform/windows/message_box.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

namespace {

// The keys that a dialog turns into its buttons' commands.
bool TranslateDialogKey(HWND hwnd, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd))) {
        return false;
    }
    if (msg.wParam == VK_ESCAPE) {
        SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    }
    if (msg.wParam == VK_RETURN) {
        SendMessage(hwnd, WM_COMMAND, IDOK, 0);
        return true;
    }
    return false;
}

} // namespace

HWND DisableOwner(HWND owner) {
    const winimpl::WindowState* top = winimpl::TopLevelOf(winimpl::Find(owner));
    if (!top || !IsWindowEnabled(top->hwnd)) {
        return nullptr;
    }
    EnableWindow(top->hwnd, FALSE);
    return top->hwnd;
}

void EnableOwner(HWND disabled) {
    if (IsWindow(disabled)) {
        EnableWindow(disabled, TRUE);
        SetForegroundWindow(disabled);
    }
}

ModalLoopEnd RunModalLoop(HWND hwnd, const bool& endRequested) {
    for (;;) {
        if (endRequested) {
            return ModalLoopEnd::Requested;
        }
        if (!IsWindow(hwnd)) {
            return ModalLoopEnd::WindowGone;
        }
        // Peek and wait apart, so that a window destroyed while the loop waits (by a step of a front end, or
        // a sent message) ends the loop without another message having to come.
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return ModalLoopEnd::Quit;
        }
        if (!TranslateDialogKey(hwnd, msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}
