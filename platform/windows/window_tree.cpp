// The tree of windows: parents, owners, z-order, position, visibility and enabling.
#include "platform/base/last_error.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/screen_surface.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

#include <algorithm>
#include <unordered_map>

namespace winimpl {

namespace {

WindowState* Live(HWND hwnd) {
    WindowState* state = Find(hwnd);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return state;
}

// The list the window is stacked in. A child's parent must still be registered; CreateEx checks
// this before it links a window.
std::vector<HWND>& SiblingsOf(const WindowState& state) {
    if (state.IsChild()) {
        return Find(state.parent)->children;
    }
    return TopLevelOrder();
}

// The top-level window that a top-level window's owner belongs to, or null.
WindowState* OwnerTop(const WindowState& state) {
    if (state.IsChild() || !state.parent) {
        return nullptr;
    }
    return TopLevelOf(Find(state.parent));
}

// Topmost windows, and windows owned by a topmost window, lie above all others.
bool IsEffectivelyTopmost(const WindowState& state) {
    for (const WindowState* s = &state; s; s = OwnerTop(*s)) {
        if (s->exStyle & WS_EX_TOPMOST) {
            return true;
        }
    }
    return false;
}

// The end of the list is the top. For a top-level window this is only a request: with {A, T} and T
// topmost, raising A gives {T, A}, which NormalizeZOrder turns back into {A, T}.
void MoveToTop(WindowState& state) {
    auto& siblings = SiblingsOf(state);
    std::erase(siblings, state.hwnd);
    siblings.push_back(state.hwnd);
    if (!state.IsChild()) {
        NormalizeZOrder();
    }
}

// The front of the list is the bottom. A top-level window with an owner does not stay there, as
// NormalizeZOrder lifts it back above its owner.
void MoveToBottom(WindowState& state) {
    auto& siblings = SiblingsOf(state);
    std::erase(siblings, state.hwnd);
    siblings.insert(siblings.begin(), state.hwnd);
    if (!state.IsChild()) {
        NormalizeZOrder();
    }
}

// Places the window just below `above` when both are siblings; otherwise leaves the order alone.
void MoveBelow(WindowState& state, HWND above) {
    auto& siblings = SiblingsOf(state);
    // Tested before the erase, so that a window told to go below itself or below a non-sibling is
    // not lost from the list.
    if (above == state.hwnd || std::find(siblings.begin(), siblings.end(), above) == siblings.end()) {
        return;
    }
    std::erase(siblings, state.hwnd);
    // Searched again because the erase shifted the elements. Moving A below C in {A, B, C} passes
    // through {B, C} and ends as {B, A, C}.
    siblings.insert(std::find(siblings.begin(), siblings.end(), above), state.hwnd);
    if (!state.IsChild()) {
        NormalizeZOrder();
    }
}

// The deepest visible window under the point among `windows` (the topmost last) and their children; the
// point is in the coordinates their rectangles are in.
HWND TopmostWindowAt(const std::vector<HWND>& windows, POINT pt) {
    // The first visible hit from the top decides, and windows beneath it are not tried. Parts of a
    // child outside its parent cannot be hit, since the parent is tested first. Example: point
    // (130, 75) in a window at (100, 50) is looked up among its children as (30, 25).
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const WindowState* window = Find(*it);
        if (window && (window->style & WS_VISIBLE) && PtInRect(&window->rect, pt)) {
            const POINT clientPt{pt.x - window->rect.left, pt.y - window->rect.top};
            HWND child = TopmostWindowAt(window->children, clientPt);
            return child ? child : window->hwnd;
        }
    }
    return nullptr;
}

} // namespace

std::vector<HWND>& TopLevelOrder() {
    static std::vector<HWND>& order = *new std::vector<HWND>;
    return order;
}

// Climbs through parents only. The walk stops at the top-level window, so a hidden owner does not
// make the windows it owns count as hidden.
bool IsEffectivelyVisible(const WindowState& state) {
    for (const WindowState* s = &state; s; s = s->IsChild() ? Find(s->parent) : nullptr) {
        if (!(s->style & WS_VISIBLE)) {
            return false;
        }
    }
    return true;
}

// Like visibility, this stops at the top-level window; disabling an owner does not disable the
// windows it owns.
bool IsEffectivelyEnabled(const WindowState& state) {
    for (const WindowState* s = &state; s; s = s->IsChild() ? Find(s->parent) : nullptr) {
        if (s->style & WS_DISABLED) {
            return false;
        }
    }
    return true;
}

// A window is not its own descendant, and owner links are not followed: the walk ends at the first
// window without WS_CHILD.
bool IsDescendant(HWND ancestor, HWND hwnd) {
    for (const WindowState* s = Find(hwnd); s && s->IsChild();) {
        if (s->parent == ancestor) {
            return true;
        }
        s = Find(s->parent);
    }
    return false;
}

WindowState* TopLevelOf(WindowState* state) {
    while (state && state->IsChild()) {
        state = Find(state->parent);
    }
    return state;
}

// ScreenRect and ClientOrigin call each other up the tree, adding one parent's offset at each
// level. A child at (10, 5) in a child at (20, 20) of a top-level window at (100, 50) lands at
// (130, 75).
CRect ScreenRect(const WindowState& state) {
    CRect rect = state.rect;
    if (state.IsChild()) {
        if (const WindowState* parent = Find(state.parent)) {
            rect.OffsetRect(ClientOrigin(*parent));
        }
    }
    return rect;
}

POINT ClientOrigin(const WindowState& state) {
    return ScreenRect(state).TopLeft();
}

void Link(WindowState& state) {
    SiblingsOf(state).push_back(state.hwnd);
    if (!state.IsChild()) {
        NormalizeZOrder();
    }
}

// Removal keeps the order of the remaining windows, so no normalising is needed here.
void Unlink(WindowState& state) {
    if (state.IsChild()) {
        if (WindowState* parent = Find(state.parent)) {
            std::erase(parent->children, state.hwnd);
        }
    } else {
        std::erase(TopLevelOrder(), state.hwnd);
    }
}

// Rebuilds the whole order in two passes. With {D, O, X} bottom first and D owned by O, D is put
// aside, O is emitted with D right after it, and the result is {O, D, X}. In {O, X, D} the owner
// is already below, so nothing moves.
void NormalizeZOrder() {
    // Every handle in the order must still be registered, because the lookups below are
    // dereferenced directly. FinishDestroy therefore unlinks a window before unregistering it.
    auto& order = TopLevelOrder();
    // Bands: ordinary windows below, topmost ones above, each keeping its order.
    std::stable_partition(order.begin(), order.end(), [](HWND h) { return !IsEffectivelyTopmost(*Find(h)); });
    // Within the order, a window owned by one that lies above it moves to just above its owner (after the
    // owner's other owned windows), keeping the order of the owned windows among themselves.
    std::vector<HWND> result;
    result.reserve(order.size());
    std::unordered_map<HWND, std::vector<HWND>> waiting;
    // Emits a window and then, recursively, those waiting for it, so a chain of owners comes out
    // with each owner below what it owns.
    auto emit = [&](auto& self, HWND h) -> void {
        result.push_back(h);
        auto it = waiting.find(h);
        if (it != waiting.end()) {
            auto owned = std::move(it->second);
            waiting.erase(it);
            for (HWND o : owned) {
                self(self, o);
            }
        }
    };
    for (HWND h : order) {
        const WindowState* owner = OwnerTop(*Find(h));
        // A window waits only for an owner that is in the order and not yet emitted. Waiting for
        // one that is not in the order would drop the window from the result.
        const bool ownerPending = owner &&
                                  std::find(result.begin(), result.end(), owner->hwnd) == result.end() &&
                                  std::find(order.begin(), order.end(), owner->hwnd) != order.end();
        if (ownerPending) {
            waiting[owner->hwnd].push_back(h);
        } else {
            emit(emit, h);
        }
    }
    order = std::move(result);
}

HWND WindowFromScreenPoint(POINT pt) {
    return TopmostWindowAt(TopLevelOrder(), pt);
}

// A disabled window is passed over, so keys go to the next visible and enabled one below it.
HWND ActiveTopLevel() {
    const auto& order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const WindowState* top = Find(*it);
        if (top && (top->style & WS_VISIBLE) && !(top->style & WS_DISABLED)) {
            return top->hwnd;
        }
    }
    return nullptr;
}

} // namespace winimpl

using namespace winimpl;

BOOL IsWindow(HWND hwnd) {
    return IsLive(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    const WindowState* state = Find(hwnd);
    return state && IsEffectivelyVisible(*state) ? TRUE : FALSE;
}

// Looks at the window's own bit only, unlike IsWindowVisible, which also takes the parents into
// account.
BOOL IsWindowEnabled(HWND hwnd) {
    const WindowState* state = Find(hwnd);
    return state && !(state->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns the state before the call: TRUE if the window was disabled. Disabling an enabled window
// therefore gives FALSE, and so does a dead handle.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowState* state = Live(hwnd);
    if (!state) {
        return FALSE;
    }
    const BOOL wasDisabled = (state->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) {
        state->style &= ~WS_DISABLED;
    } else {
        state->style |= WS_DISABLED;
        ForgetInputWindow(hwnd);
    }
    return wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int showCommand) {
    WindowState* state = Live(hwnd);
    if (!state) {
        return FALSE;
    }
    const BOOL wasVisible = (state->style & WS_VISIBLE) ? TRUE : FALSE;
    // Every command other than SW_HIDE just shows the window; none of them changes the z-order
    // here.
    const bool show = showCommand != SW_HIDE;
    // A call that changes nothing skips the exposure record, which would walk all windows twice.
    if (show != (wasVisible != FALSE)) {
        // Created before the style bit changes, so that it records the old picture.
        CExposure exposure;
        if (show) {
            state->style |= WS_VISIBLE;
        } else {
            state->style &= ~WS_VISIBLE;
            ForgetInputWindow(hwnd);
        }
    }
    return wasVisible;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowState* state = Live(hwnd);
    if (!state) {
        return FALSE;
    }
    const CRect oldRect = state->rect;
    {
        // This block closes before WM_SIZE is sent, so the handler runs with the update regions
        // already brought up to date.
        CExposure exposure;
        if (!(flags & SWP_NOMOVE)) {
            // Shifts the rectangle and keeps its size: (10, 10, 60, 40) moved to x = 30, y = 20
            // becomes (30, 20, 80, 50).
            state->rect.OffsetRect(x - state->rect.left, y - state->rect.top);
        }
        if (!(flags & SWP_NOSIZE)) {
            // Measured from the left and top edges, so the move has to come first. Negative sizes
            // become 0.
            state->rect.right = state->rect.left + std::max(cx, 0);
            state->rect.bottom = state->rect.top + std::max(cy, 0);
        }
        if (!(flags & SWP_NOZORDER)) {
            if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                // A child never takes or loses the topmost bit here, but it is still raised among
                // its siblings.
                if (!state->IsChild()) {
                    if (insertAfter == HWND_TOPMOST) {
                        state->exStyle |= WS_EX_TOPMOST;
                    } else {
                        state->exStyle &= ~WS_EX_TOPMOST;
                    }
                }
                // When the topmost bit has just been cleared, normalising puts the window at the
                // top of the ordinary band, unless an owner is topmost.
                MoveToTop(*state);
            } else if (insertAfter == HWND_TOP) {
                MoveToTop(*state);
            } else if (insertAfter == HWND_BOTTOM) {
                MoveToBottom(*state);
            } else {
                MoveBelow(*state, insertAfter);
            }
        }
        // Showing wins when both flags are given.
        if (flags & SWP_SHOWWINDOW) {
            state->style |= WS_VISIBLE;
        } else if (flags & SWP_HIDEWINDOW) {
            state->style &= ~WS_VISIBLE;
            ForgetInputWindow(hwnd);
        }
    }
    // A pure move sends no message; only a changed width or height does.
    if (state->rect.Size() != oldRect.Size()) {
        ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(state->rect.Width(), state->rect.Height()));
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL /*repaint*/) {
    // SWP_NOZORDER makes the null insertAfter irrelevant; without it, null would equal HWND_TOP
    // and raise the window.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    const WindowState* state = Live(hwnd);
    if (!state || !rect) {
        return FALSE;
    }
    *rect = ScreenRect(*state);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    const WindowState* state = Live(hwnd);
    if (!state || !rect) {
        return FALSE;
    }
    *rect = RECT{0, 0, state->rect.Width(), state->rect.Height()};
    return TRUE;
}

// For a top-level window this gives the owner. The link is not cleared when that owner goes away,
// hence the check that it is still live.
HWND GetParent(HWND hwnd) {
    const WindowState* state = Live(hwnd);
    return state && IsLive(state->parent) ? state->parent : nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    return IsDescendant(parent, hwnd) ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND hwnd) {
    // A child handle raises the top-level window that contains it. TopLevelOf passes null through,
    // so a dead handle ends in FALSE.
    WindowState* top = TopLevelOf(Live(hwnd));
    if (!top) {
        return FALSE;
    }
    CExposure exposure;
    MoveToTop(*top);
    return TRUE;
}

HWND GetForegroundWindow() {
    return ActiveTopLevel();
}

// Searches top-level windows from the top down, ignoring case. A null argument matches anything,
// so with both null the topmost window not being destroyed is returned.
HWND FindWindow(LPCTSTR className, LPCTSTR windowName) {
    const auto& order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const WindowState* state = Find(*it);
        if (!state || state->destroying) {
            continue;
        }
        if (className && state->className.CompareNoCase(className) != 0) {
            continue;
        }
        if (windowName && state->title.CompareNoCase(windowName) != 0) {
            continue;
        }
        return state->hwnd;
    }
    return nullptr;
}

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
    WindowState* state = Live(hwnd);
    if (!state) {
        return FALSE;
    }
    // Only the stored title changes; nothing is invalidated and no message is sent.
    state->title = text ? CString(text) : CString();
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return SCREEN_WIDTH;
    case SM_CYSCREEN:
        return SCREEN_HEIGHT;
    default:
        return 0;
    }
}

BOOL DestroyMenu(HMENU /*menu*/) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
