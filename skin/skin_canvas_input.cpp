// Touch input of the canvas: a tap goes to the topmost control that takes it, which is captured until the
// release. A click is a press and a release on the same control; moving off the control and back before
// lifting still clicks, and the release callback always comes before the click callback.
#include "skin/skin_canvas.h"

namespace {

constexpr UINT kGesturePress = 0x2CC;

void Fire(SkinEventCallback callback, CWnd* owner, WPARAM wParam, int x, int y, CSkinControl* control) {
    if (callback)
        callback(owner, wParam, x, y, control->GetUserValue(), control);
}

} // namespace

LRESULT CSkinCanvas::DispatchInput(UINT message, WPARAM wParam, LPARAM lParam) {
    // Coordinates as unsigned 16-bit values: a point left of or above the window arrives far outside it.
    const int x = static_cast<int>(lParam & 0xFFFF);
    const int y = static_cast<int>((lParam >> 16) & 0xFFFF);
    switch (message) {
    case WM_PAINT:
        BlitToWindow();
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case kGesturePress:
        // A second press without a release is ignored.
        if (!m_ButtonDown) {
            OnLButtonDown(wParam, x, y);
            m_ButtonDown = true;
        }
        break;
    case WM_LBUTTONUP:
        if (m_ButtonDown) {
            OnLButtonUp(wParam, x, y);
            m_ButtonDown = false;
        }
        break;
    default:
        break;
    }
    return 0;
}

void CSkinCanvas::OnLButtonDown(WPARAM wParam, int x, int y) {
    m_Captured = nullptr;
    const POINT point{x, y};
    for (std::size_t i = m_Controls.size(); i-- > 0;) {
        CSkinControl* control = m_Controls[i].get();
        if (control == m_InputBarrier)
            return;
        if (!control->OnLButtonDown(point))
            continue;
        m_Captured = control;
        Fire(control->GetPressCallback(), m_Owner, wParam, x, y, control);
        // The control became pressed (unless the callback removed it).
        if (m_Captured == control && control->IsDirty())
            Redraw(SKIN_REDRAW_CHANGED);
        return;
    }
}

void CSkinCanvas::OnLButtonUp(WPARAM wParam, int x, int y) {
    CSkinControl* control = m_Captured;
    if (!control) {
        if (m_BgClickCallback)
            m_BgClickCallback(m_Owner, wParam, x, y, 0, nullptr);
        return;
    }
    const POINT point{x, y};
    Fire(control->GetReleaseCallback(), m_Owner, wParam, x, y, control);
    if (m_Captured != control)
        return;
    const bool inside = control->OnLButtonUp(point);
    control->CancelPress();
    if (inside)
        Fire(control->GetClickCallback(), m_Owner, wParam, x, y, control);
    if (m_Captured == control && control->IsDirty())
        Redraw(SKIN_REDRAW_CHANGED);
    m_Captured = nullptr;
}

void CSkinCanvas::OnMouseMove(WPARAM wParam, int x, int y) {
    // Only the topmost control with a move callback is asked, and none below the barrier.
    for (std::size_t i = m_Controls.size(); i-- > 0;) {
        CSkinControl* control = m_Controls[i].get();
        if (SkinEventCallback callback = control->GetMoveCallback()) {
            if (control->HitTest(POINT{x, y}))
                callback(m_Owner, wParam, x, y, control->GetUserValue(), control);
            return;
        }
        if (control == m_InputBarrier)
            return;
    }
}
