// The three repaints of the canvas: everything, the area of the changed controls, and by regions.
#include "skin/skin_canvas.h"

namespace {

// The area a dirty control's change kind names.
CRect ChangeArea(const CSkinControl& control) {
    // Hiding names the previous rectangle, a move or resize the union of both, and a change of
    // looks the current one. A control moved from (0,0,50,20) to (10,0,60,20) gives (0,0,60,20).
    // UnionRect ignores an empty rectangle, so an empty previous place adds nothing.
    const RECT& now = *control.GetRect();
    const RECT& before = *control.GetPrevRect();
    switch (control.GetChangeKind()) {
    case SKIN_CHANGE_VISIBILITY:
        return CRect(before);
    case SKIN_CHANGE_GEOMETRY: {
        CRect both;
        both.UnionRect(&now, &before);
        return both;
    }
    default:
        return CRect(now);
    }
}

// Gives the owner's window DC back, however the repaint ends.
class CWindowDCLease {
public:
    // The DC is null when the owner has no window. The repaint then still updates the back buffer,
    // and CopyToWindow skips the copy.
    CWindowDCLease(CSkinCanvas& canvas, CWnd* owner) : m_canvas(canvas), m_owner(owner) {
        m_canvas.Lock();
        m_dc = m_owner && m_owner->GetSafeHwnd() ? m_owner->GetDC() : nullptr;
        m_canvas.Unlock();
    }
    ~CWindowDCLease() {
        m_canvas.Lock();
        if (m_dc)
            m_owner->ReleaseDC(m_dc);
        m_canvas.Unlock();
    }
    // A copy would release the same DC a second time.
    CWindowDCLease(const CWindowDCLease&) = delete;
    CWindowDCLease& operator=(const CWindowDCLease&) = delete;
    CDC* Get() const { return m_dc; }

private:
    CSkinCanvas& m_canvas;
    CWnd* m_owner;
    CDC* m_dc = nullptr;
};

} // namespace

// The lease lasts until the chosen repaint has returned, so the DC is valid for the final copy.
void CSkinCanvas::Redraw(int mode) {
    CWindowDCLease windowDC(*this, m_Owner);
    if (mode == SKIN_REDRAW_ALL)
        RedrawAll(windowDC.Get());
    else
        RedrawChanged(windowDC.Get());
}

// The callback draws into the back buffer, over what the control has just drawn. The repaint loops
// use the control again afterwards, so it must outlive its own callback.
void CSkinCanvas::CallOwnerDraw(CSkinControl* control) {
    if (SkinDrawCallback callback = control->GetOwnerDrawCallback())
        callback(m_Owner, &m_MemDC, *control->GetRect(), control->GetUserValue(), control);
}

void CSkinCanvas::CopyToWindow(CDC* windowDC, const RECT& rect, CRgn* clip) {
    if (!windowDC)
        return;
    Lock();
    // GDI keeps its own copy of the region, so the caller's region stays free to change. The clip
    // is taken off again below, before the DC is used for anything else.
    if (clip)
        windowDC->SelectClipRgn(clip);
    windowDC->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &m_MemDC, rect.left,
                     rect.top, SRCCOPY);
    if (clip)
        windowDC->SelectClipRgn(nullptr);
    Unlock();
}

void CSkinCanvas::RedrawAll(CDC* windowDC) {
    if (m_BackgroundColor != SKIN_NO_COLOUR)
        m_MemDC.FillSolidRect(&m_ClientRect, m_BackgroundColor);
    // The list size is read anew on each pass, so a control added by an owner-draw callback is
    // drawn in the same run. Draw is called for hidden controls too; the owner drawing is not.
    for (std::size_t i = 0; i < m_Controls.size(); ++i) {
        CSkinControl* control = m_Controls[i].get();
        control->Draw(&m_MemDC);
        if (control->IsVisible())
            CallOwnerDraw(control);
        control->SetDirty(false);
    }
    CopyToWindow(windowDC, m_ClientRect, nullptr);
    m_FullRedraw = false;
}

void CSkinCanvas::RedrawChanged(CDC* windowDC) {
    if (m_FullRedraw) {
        RedrawAll(windowDC);
        return;
    }
    // The current rectangle of the first dirty control, and what the change of every dirty control names.
    CRect area;
    bool anyDirty = false;
    for (const auto& control : m_Controls) {
        if (!control->IsDirty())
            continue;
        // The area starts from a real rectangle and grows by each change. With a recoloured
        // control at (0,0,50,20) and one moved from (100,0,120,20) to (110,0,130,20) it becomes
        // (0,0,130,20), so the gap between them is repainted as well.
        if (!anyDirty)
            area = *control->GetRect();
        anyDirty = true;
        const CRect change = ChangeArea(*control);
        area.UnionRect(&area, &change);
    }
    if (!anyDirty)
        return;
    for (std::size_t i = 0; i < m_Controls.size(); ++i) {
        CSkinControl* control = m_Controls[i].get();
        CRect overlap;
        // Clean controls that meet the area are painted too, bottom first; otherwise a changed
        // control would end up on top of those that overlap it. IntersectRect fails for an empty
        // rectangle, so a control without size is skipped along with its owner drawing.
        if (control->IsVisible() && overlap.IntersectRect(control->GetRect(), &area)) {
            control->Paint(&m_MemDC, area);
            CallOwnerDraw(control);
        }
        control->SetDirty(false);
    }
    CRgn region;
    region.CreateRectRgnIndirect(&area);
    // The result goes into the local region, so the caller's clip region is not altered. The clip
    // limits only the copy; the back buffer already holds the whole area.
    if (m_ClipRegion)
        region.CombineRgn(&region, m_ClipRegion, RGN_AND);
    CopyToWindow(windowDC, area, &region);
}

void CSkinCanvas::RedrawRegions(CDC* windowDC) {
    // Every control is opaque: from the top down, each owns what the controls above left uncovered.
    m_CoverRegion.SetRectRgn(m_ClientRect.left, m_ClientRect.top, m_ClientRect.right, m_ClientRect.bottom);
    CRgn rectangle;
    // SetRectRgn and CombineRgn work only on a region that exists, so an empty one is made first.
    rectangle.CreateRectRgn(0, 0, 0, 0);
    for (auto it = m_Controls.rbegin(); it != m_Controls.rend(); ++it) {
        CSkinControl& control = **it;
        // A hidden control covers nothing and keeps the region of an earlier run. If it is marked
        // below, that old region joins the update region, and the controls now showing there are
        // redrawn.
        if (!control.IsVisible())
            continue;
        const RECT& rect = *control.GetRect();
        rectangle.SetRectRgn(rect.left, rect.top, rect.right, rect.bottom);
        // The order matters: the control first takes its share of what is still free, then its
        // rectangle is cut out. In a 100 by 100 window with (0,0,50,100) on top of a full-size
        // control, the lower one gets (50,0,100,100) and nothing is left uncovered.
        control.m_Region.CombineRgn(&m_CoverRegion, &rectangle, RGN_AND);
        m_CoverRegion.CombineRgn(&m_CoverRegion, &rectangle, RGN_DIFF);
    }
    m_UpdateRegion.SetRectRgn(0, 0, 0, 0);
    for (const auto& control : m_Controls) {
        if (control->m_RegionDirty)
            m_UpdateRegion.CombineRgn(&m_UpdateRegion, &control->m_Region, RGN_OR);
        if (control->m_OldRectDirty) {
            const RECT& before = *control->GetPrevRect();
            rectangle.SetRectRgn(before.left, before.top, before.right, before.bottom);
            m_UpdateRegion.CombineRgn(&m_UpdateRegion, &rectangle, RGN_OR);
        }
    }
    // By now m_CoverRegion holds only what no visible control covers, so the white fill cannot
    // touch a control.
    m_MemDC.SelectClipRgn(&m_CoverRegion);
    m_MemDC.FillSolidRect(&m_ClientRect, RGB(255, 255, 255));
    CRgn meeting;
    meeting.CreateRectRgn(0, 0, 0, 0);
    for (std::size_t i = 0; i < m_Controls.size(); ++i) {
        CSkinControl* control = m_Controls[i].get();
        // CombineRgn answers ERROR (0), NULLREGION (1) or a higher value for a region with
        // content, so the comparison rules out both failure and an empty overlap.
        if (control->IsVisible() &&
            meeting.CombineRgn(&control->m_Region, &m_UpdateRegion, RGN_AND) > NULLREGION) {
            m_MemDC.SelectClipRgn(&control->m_Region);
            control->DrawRegion(&m_MemDC, &control->m_Region);
        }
    }
    // Without this the last control's clip would limit later drawing into the buffer.
    m_MemDC.SelectClipRgn(nullptr);
    for (const auto& control : m_Controls) {
        control->m_RegionDirty = 0;
        control->m_OldRectDirty = 0;
    }
    RECT box;
    // With no control marked the box is empty and the copy moves no pixels.
    m_UpdateRegion.GetRgnBox(&box);
    CopyToWindow(windowDC, box, nullptr);
}
