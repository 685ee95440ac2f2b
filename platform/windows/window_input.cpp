/*
 * Turns raw presses, moves, releases and keys into queued window messages. A press picks the
 * enabled window under the point as holder, and later moves and the release go to it wherever the
 * finger is, until the button comes up. The shared InputState also remembers the last press for
 * detecting double clicks. ForgetInputWindow clears a window out of that state, so later input is
 * not aimed at it.
 */
#include "platform/windows/window_input.h"

#include "platform/base/clock.h"
#include "platform/windows/front_end.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_messages.h"
#include "platform/windows/window_state.h"

#include <cstdlib>

namespace winimpl {

namespace {

constexpr DWORD kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 2;

struct InputState {
    // The window that took the current press, while the button is down.
    HWND holder = nullptr;
    // Kept apart from holder: the button can be down with no holder, after a press on a disabled
    // window or once the holder was forgotten. Moves are then dropped.
    bool buttonDown = false;
    // The last press that was not itself a double click.
    HWND lastPressWindow = nullptr;
    DWORD lastPressTime = 0;
    POINT lastPressPoint{0, 0};
};

InputState& Input() {
    static InputState& input = *new InputState;
    return input;
}

void PostMouse(HWND hwnd, UINT message, WPARAM keys, POINT screenPt) {
    const WindowState* state = Find(hwnd);
    if (!state) {
        return;
    }
    const POINT origin = ClientOrigin(*state);
    const DWORD now = GetTickCount();
    PostInput(
        MSG{hwnd, message, keys, MAKELPARAM(screenPt.x - origin.x, screenPt.y - origin.y), now, screenPt});
}

// The window under the point when it may take input, else null.
HWND InputTarget(POINT pt) {
    const HWND hwnd = WindowFromScreenPoint(pt);
    const WindowState* state = Find(hwnd);
    return state && IsEffectivelyEnabled(*state) ? hwnd : nullptr;
}

} // namespace

void ForgetInputWindow(HWND hwnd) {
    auto& input = Input();
    if (input.holder && (input.holder == hwnd || IsDescendant(hwnd, input.holder))) {
        input.holder = nullptr;
    }
    if (input.lastPressWindow == hwnd) {
        input.lastPressWindow = nullptr;
    }
}

void ResetInput() {
    Input() = InputState{};
}

} // namespace winimpl

using namespace winimpl;

void InjectMouseDown(int x, int y) {
    auto& input = Input();
    const POINT pt{x, y};
    input.buttonDown = true;
    input.holder = InputTarget(pt);
    if (!input.holder) {
        return;
    }
    const DWORD now = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x64 is 0x164, or
    // 356 ms, within the limit. Distance is checked per axis, so (100, 100) then (102, 98) pairs,
    // but (103, 100) does not.
    const bool doubleClick = input.lastPressWindow == input.holder &&
                             now - input.lastPressTime <= kDoubleClickMs &&
                             std::abs(x - input.lastPressPoint.x) <= kDoubleClickDistance &&
                             std::abs(y - input.lastPressPoint.y) <= kDoubleClickDistance;
    if (doubleClick) {
        // Cleared so that a third quick press counts as a new single press, not another double
        // click.
        input.lastPressWindow = nullptr;
    } else {
        input.lastPressWindow = input.holder;
        input.lastPressTime = now;
        input.lastPressPoint = pt;
    }
    PostMouse(input.holder, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, pt);
}

void InjectMouseMove(int x, int y) {
    auto& input = Input();
    const POINT pt{x, y};
    if (input.buttonDown) {
        if (input.holder) {
            PostMouse(input.holder, WM_MOUSEMOVE, MK_LBUTTON, pt);
        }
        return;
    }
    if (const HWND target = InputTarget(pt)) {
        PostMouse(target, WM_MOUSEMOVE, 0, pt);
    }
}

void InjectMouseUp(int x, int y) {
    auto& input = Input();
    const POINT pt{x, y};
    // A tap whose window was taken away ends at whatever window now lies under the finger.
    const HWND target = input.buttonDown && input.holder ? input.holder : InputTarget(pt);
    input.buttonDown = false;
    input.holder = nullptr;
    if (target) {
        PostMouse(target, WM_LBUTTONUP, 0, pt);
    }
}

void InjectKey(UINT virtualKey, bool down) {
    const HWND target = ActiveTopLevel();
    if (!target) {
        return;
    }
    // The low word is the repeat count, 1; a release also sets bits 30 and 31, the previous-state
    // and transition flags, so OnKeyUp gets 0xC000 as its flags.
    const LPARAM flags = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    PostInput(MSG{target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, flags, GetTickCount(), {0, 0}});
}
