/*
 * Places and sizes windows for CCommonServices and puts a remembered rectangle back. m_TopMost
 * sets the z-order of windows placed on their own, and m_SavedRect carries the rectangle from
 * SaveWindowRect to RestoreWindowRect, so the save has to come first. A window object without a
 * window is left alone.
 */
#include "common/common_services.h"
#include "platform/windows/window.h"
#include "platform/windows/window_api.h"

namespace {

// The window functions leave a window object without a window alone.
bool HasWindow(const CWnd* window) {
    return window != nullptr && window->GetSafeHwnd() != nullptr;
}

CRect WindowRectOf(const CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    return rect;
}

// The z-order of a window placed on its own: top-most by the switch.
const CWnd* TopMostOrder(std::int32_t topMost) {
    // wndNoTopMost also takes the top-most state away from a window that had it.
    return topMost == 1 ? &CWnd::wndTopMost : &CWnd::wndNoTopMost;
}

} // namespace

std::int32_t CCommonServices::SetFullScreen(CWnd* window, std::int32_t cx, std::int32_t cy) {
    if (!HasWindow(window))
        return 0;
    // One zero is enough here to take the whole screen size; SetWindowSize needs both to be zero.
    if (cx == 0 || cy == 0) {
        cx = GetSystemMetrics(SM_CXSCREEN);
        cy = GetSystemMetrics(SM_CYSCREEN);
    }
    window->SetWindowPos(TopMostOrder(m_TopMost), 0, 0, cx, cy, SWP_SHOWWINDOW);
    return 0;
}

std::int32_t CCommonServices::SetWindowSize(CWnd* window, std::int32_t cx, std::int32_t cy) {
    if (!HasWindow(window))
        return 0;
    if (cx == 0 && cy == 0) {
        cx = GetSystemMetrics(SM_CXSCREEN);
        cy = GetSystemMetrics(SM_CYSCREEN);
    }
    const CWnd* parent = window->GetParent();
    // The pair -1, -1 asks for the parent's size. Without a parent the answer is 1 and the window
    // stays untouched.
    if (cx == -1 && cy == -1) {
        if (parent == nullptr)
            return 1;
        const CRect parentRect = WindowRectOf(parent);
        cx = parentRect.Width();
        cy = parentRect.Height();
    }
    // Without a parent the window keeps its corner and follows m_TopMost; with one it takes the
    // parent's corner and is never top-most.
    if (parent == nullptr) {
        const CRect own = WindowRectOf(window);
        window->SetWindowPos(TopMostOrder(m_TopMost), own.left, own.top, cx, cy, SWP_SHOWWINDOW);
    } else {
        const CRect parentRect = WindowRectOf(parent);
        window->SetWindowPos(&CWnd::wndNoTopMost, parentRect.left, parentRect.top, cx, cy, SWP_SHOWWINDOW);
    }
    return 0;
}

void CCommonServices::SaveWindowRect(const CWnd* window) {
    if (HasWindow(window))
        m_SavedRect = WindowRectOf(window);
}

void CCommonServices::RestoreWindowRect(CWnd* window) const {
    if (!HasWindow(window))
        return;
    const CRect& r = m_SavedRect;
    // SWP_NOZORDER makes the call ignore the null order argument.
    window->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOZORDER);
    // The owning screens, the view and the frame take the same rectangle; only the window itself is shown.
    for (CWnd* above = window->GetParent(); above != nullptr; above = above->GetParent())
        above->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
}
