// What each window shows of the screen, the update regions that WM_PAINT repairs, and the repair of what
// a change of the tree uncovers.
#include "platform/base/last_error.h"
#include "platform/windows/front_end.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/screen_surface.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

#include <utility>
#include <vector>

namespace winimpl {

namespace {

cairo_rectangle_int_t ToCairo(const RECT& r) {
    return cairo_rectangle_int_t{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Empty or inverted rectangles are skipped, so cairo never gets a zero or negative size here.
void SubtractRect(cairo_region_t* region, const RECT& r) {
    const auto cr = ToCairo(r);
    if (cr.width > 0 && cr.height > 0) {
        cairo_region_subtract_rectangle(region, &cr);
    }
}

// The lists run bottom first, so starting at an index removes what lies from there upwards: with
// {A, B, C} and from = 1, B and C are cut out. A window without WS_VISIBLE covers nothing.
void SubtractVisibleWindows(cairo_region_t* region, const std::vector<HWND>& windows, size_t from) {
    for (size_t i = from; i < windows.size(); ++i) {
        const WindowState* other = Find(windows[i]);
        if (other && (other->style & WS_VISIBLE)) {
            SubtractRect(region, ScreenRect(*other));
        }
    }
}

// A handle that is not in the list gives the list's size, so the caller then subtracts nothing.
size_t IndexAfter(const std::vector<HWND>& windows, HWND hwnd) {
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] == hwnd) {
            return i + 1;
        }
    }
    return windows.size();
}

// The screen that no visible top-level window covers.
cairo_region_t* DesktopRegion() {
    const cairo_rectangle_int_t screen{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    cairo_region_t* region = cairo_region_create_rectangle(&screen);
    SubtractVisibleWindows(region, TopLevelOrder(), 0);
    return region;
}

void FillDesktop(cairo_region_t* region) {
    // Returning early also avoids marking the screen dirty when nothing was uncovered.
    if (cairo_region_is_empty(region)) {
        return;
    }
    cairo_t* cr = cairo_create(GetScreenSurface());
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    MarkScreenDirty();
}

// A plain record with no destructor: the region in `visible` is released by the outermost
// CExposure destructor.
struct Snapshot {
    HWND hwnd;
    CRect screenRect;
    cairo_region_t* visible;
};

// Shared by all nested recorders. The snapshots and the desktop region are filled when depth goes
// from 0 to 1 and used up when it returns to 0.
struct ExposureRecord {
    int depth = 0;
    std::vector<Snapshot> windows;
    cairo_region_t* desktop = nullptr;
};

ExposureRecord& Record() {
    static ExposureRecord& record = *new ExposureRecord;
    return record;
}

bool AdmitsWindow(HWND filter, HWND hwnd) {
    return !filter || filter == hwnd || IsDescendant(filter, hwnd);
}

// Searches depth first from the bottom of the z-order, a parent before its children. A hidden
// window hides its whole subtree from the search. The update region is left as it is, so the same
// window is found again until the region is validated.
bool FindPaintIn(const std::vector<HWND>& windows, HWND filter, MSG* msg) {
    for (HWND hwnd : windows) {
        const WindowState* state = Find(hwnd);
        if (!state || !(state->style & WS_VISIBLE)) {
            continue;
        }
        if (state->update && AdmitsWindow(filter, hwnd)) {
            msg->hwnd = hwnd;
            msg->message = WM_PAINT;
            msg->wParam = 0;
            msg->lParam = 0;
            return true;
        }
        if (FindPaintIn(state->children, filter, msg)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Starts from the window's full rectangle, cuts out its children, then climbs to the top level,
// clipping to each parent and removing the siblings above. For example, a child spanning x 10 to
// 210 in a top-level window spanning 0 to 100 is clipped to 10 to 100; another top-level window
// above, covering x 60 to 100 over the full height, leaves 10 to 60.
cairo_region_t* VisibleRegion(const WindowState& state) {
    if (!IsEffectivelyVisible(state)) {
        return cairo_region_create();
    }
    const auto own = ToCairo(ScreenRect(state));
    cairo_region_t* region = cairo_region_create_rectangle(&own);
    // Children are clipped out of their parent's drawing.
    SubtractVisibleWindows(region, state.children, 0);
    const WindowState* s = &state;
    while (s->IsChild()) {
        const WindowState* parent = Find(s->parent);
        if (!parent) {
            break;
        }
        const auto parentRect = ToCairo(ScreenRect(*parent));
        cairo_region_intersect_rectangle(region, &parentRect);
        SubtractVisibleWindows(region, parent->children, IndexAfter(parent->children, s->hwnd));
        s = parent;
    }
    // The climb has ended at the top-level ancestor, so only top-level windows above that one can
    // still cover the region.
    SubtractVisibleWindows(region, TopLevelOrder(), IndexAfter(TopLevelOrder(), s->hwnd));
    return region;
}

// A null rect means the whole client area. Otherwise the rectangle is clipped to it: in a 100 by
// 50 window, (80, 40, 120, 90) becomes (80, 40, 100, 50), and a rectangle wholly outside changes
// nothing.
void InvalidateClient(WindowState& state, const RECT* rect, bool erase) {
    const CRect client(0, 0, state.rect.Width(), state.rect.Height());
    CRect area = client;
    if (rect && !area.IntersectRect(&client, rect)) {
        return;
    }
    const auto cr = ToCairo(area);
    if (cr.width <= 0 || cr.height <= 0) {
        return;
    }
    if (!state.update) {
        state.update = cairo_region_create_rectangle(&cr);
    } else {
        cairo_region_union_rectangle(state.update, &cr);
    }
    // Once asked for, erasing stays pending even if later calls pass false.
    state.eraseOnPaint = state.eraseOnPaint || erase;
}

bool FindPaintMessage(HWND filter, MSG* msg) {
    return FindPaintIn(TopLevelOrder(), filter, msg);
}

// Must be constructed before the tree is changed. It records every window, not just the one about
// to change, because moving or hiding one window can uncover any other.
CExposure::CExposure() {
    auto& record = Record();
    if (record.depth++ > 0) {
        return;
    }
    for (HWND hwnd : AllWindows()) {
        const WindowState* state = Find(hwnd);
        record.windows.push_back(Snapshot{hwnd, ScreenRect(*state), VisibleRegion(*state)});
    }
    record.desktop = DesktopRegion();
}

CExposure::~CExposure() {
    auto& record = Record();
    if (--record.depth > 0) {
        return;
    }
    // The shared record is emptied before the comparison, ready for the next outermost recorder.
    auto before = std::move(record.windows);
    record.windows.clear();
    for (HWND hwnd : AllWindows()) {
        WindowState* state = Find(hwnd);
        cairo_region_t* shown = VisibleRegion(*state);
        const CRect screenRect = ScreenRect(*state);
        // A window with no matching snapshot, such as a new one, keeps its whole visible region.
        // One that stayed in place keeps only the gain: if its left 40 columns were covered before
        // and are free now, only those are invalidated.
        for (const auto& snap : before) {
            // A window that moved or changed size shows new content everywhere; otherwise only the part it
            // did not show before needs painting.
            if (snap.hwnd == hwnd && snap.screenRect == screenRect) {
                cairo_region_subtract(shown, snap.visible);
                break;
            }
        }
        if (!cairo_region_is_empty(shown)) {
            // Visible regions are in screen coordinates and update regions in client coordinates:
            // for a window at (100, 50), screen point (150, 80) becomes (50, 30).
            cairo_region_translate(shown, -screenRect.left, -screenRect.top);
            if (!state->update) {
                state->update = cairo_region_copy(shown);
            } else {
                cairo_region_union(state->update, shown);
            }
            state->eraseOnPaint = true;
        }
        cairo_region_destroy(shown);
    }
    for (auto& snap : before) {
        cairo_region_destroy(snap.visible);
    }
    cairo_region_t* desktop = DesktopRegion();
    // Only desktop that was covered before is painted, so areas that were already bare are not
    // filled again.
    cairo_region_subtract(desktop, record.desktop);
    FillDesktop(desktop);
    cairo_region_destroy(desktop);
    cairo_region_destroy(record.desktop);
    record.desktop = nullptr;
}

} // namespace winimpl

using namespace winimpl;

// With a null handle every window is invalidated in full and `rect` is ignored.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (HWND each : AllWindows()) {
            InvalidateClient(*Find(each), nullptr, erase != FALSE);
        }
        return TRUE;
    }
    WindowState* state = Find(hwnd);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateClient(*state, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowState* state = Find(hwnd);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (state->update) {
        if (rect) {
            SubtractRect(state->update, *rect);
        }
        // An emptied region is freed and set to null, because FindPaintIn and UpdateWindow take a
        // non-null region as a pending paint. After a partial validation the region and the erase
        // flag both remain.
        if (!rect || cairo_region_is_empty(state->update)) {
            cairo_region_destroy(state->update);
            state->update = nullptr;
            state->eraseOnPaint = false;
        }
    }
    return TRUE;
}

// Reports the bounding box and leaves the region pending. Dirty parts (0, 0, 10, 10) and (50, 50,
// 60, 60) are reported as (0, 0, 60, 60).
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL /*erase*/) {
    const WindowState* state = Find(hwnd);
    if (!state || !state->update) {
        if (rect) {
            *rect = RECT{0, 0, 0, 0};
        }
        return FALSE;
    }
    if (rect) {
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(state->update, &extents);
        *rect = RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    const WindowState* state = Find(hwnd);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A hidden window keeps its update region, so the paint is still due once it is shown.
    if (state->update && IsEffectivelyVisible(*state)) {
        ::SendMessage(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}
