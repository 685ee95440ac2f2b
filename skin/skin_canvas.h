// The drawing surface and input router of one skin screen. Each dialog owns one canvas, which
// - owns the dialog's skin controls in a list whose order is the z-order (a control added later lies on top),
// - keeps a back buffer of the dialog's client size into which the controls draw, and copies it to the
//   window,
// - repaints everything or only the area of the controls that changed (their change kinds), letting screens
//   draw on top of a control through its owner-draw callback,
// - turns the dialog's touch messages into press, release, click and move events of the controls, with a
//   capture of the control that took the tap and an input barrier that makes one control and everything
//   below it deaf to taps (while a confirmation pop-up is shown).
//
// There are no child windows: the dialog passes every window message to DispatchInput and asks for repaints
// with Redraw. The partial repaint draws no background, so a screen puts a full-size background picture at
// the bottom of its list.
//
// User-interface thread only. A mutex serialises the use of the window's DC and the copies to the window;
// drawing the controls into the back buffer, the callbacks and input dispatch run outside it.
#pragma once

#include "skin/skin_control.h"

#include <memory>
#include <vector>

// Repaint modes of CSkinCanvas::Redraw; any value other than SKIN_REDRAW_ALL repaints what changed.
constexpr int SKIN_REDRAW_CHANGED = 0;
constexpr int SKIN_REDRAW_ALL = 1;

class CSkinCanvas {
public:
    // The owner is the dialog whose client area the canvas covers (its window must exist: the back buffer
    // takes its client size) and the first argument of every callback. The caches are given to every control
    // added.
    CSkinCanvas(CWnd* owner, CFontCache* fontCache, CImageCache* imageCache);
    // Deletes every control.
    virtual ~CSkinCanvas();
    CSkinCanvas(const CSkinCanvas&) = delete;
    CSkinCanvas& operator=(const CSkinCanvas&) = delete;

    // Puts the control on top of all others and takes it over; it is marked dirty and given both caches.
    void AddControl(CSkinControl* control);
    // Deletes the control when it is in the list.
    void RemoveControl(CSkinControl* control);
    // Gives a control of the list the click callback, with user value -1.
    void SetControlClickCallback(CSkinControl* control, SkinEventCallback callback);
    int GetControlCount() const { return static_cast<int>(m_Controls.size()); }
    // The control at a place of the list (0: the bottom one); null outside it.
    CSkinControl* GetControl(int index) const {
        return index >= 0 && index < GetControlCount() ? m_Controls[static_cast<std::size_t>(index)].get()
                                                       : nullptr;
    }
    CWnd* GetOwner() const { return m_Owner; }
    // Every canvas that exists, in the order they were made (user-interface thread): what a test looks at
    // to judge a screen as it is shown.
    static const std::vector<CSkinCanvas*>& LiveCanvases();

    // The screens' repaint: SKIN_REDRAW_ALL or SKIN_REDRAW_CHANGED.
    void Redraw(int mode);
    // The background, every control and its owner drawing, then the whole buffer to the window.
    void RedrawAll(CDC* windowDC);
    // Only the area of the dirty controls: the controls that meet it are painted clipped to it, and only it
    // is copied to the window. The first repaint after the canvas is made, or after GetDrawDC or
    // SetBackgroundColor, is a full one. Nothing happens when no control is dirty.
    void RedrawChanged(CDC* windowDC);
    // An alternative repaint by regions: each control owns the part of it that no control above covers, and
    // the uncovered rest is filled white.
    void RedrawRegions(CDC* windowDC);
    // The whole back buffer to the window without drawing any control (for WM_PAINT).
    void Paint();
    void BlitToWindow();

    // The back buffer's DC, for an owner that measures texts or draws into the buffer itself; the next
    // repaint is a full one.
    CDC* GetDrawDC();
    // The colour filled before a full repaint; SKIN_NO_COLOUR fills nothing.
    void SetBackgroundColor(COLORREF colour);
    // Taps are searched from the top down to this control, which and everything below it get none; null:
    // no barrier.
    void SetInputBarrier(CSkinControl* barrier) { m_InputBarrier = barrier; }
    CSkinControl* GetInputBarrier() const { return m_InputBarrier; }
    // Called when a tap is released without having hit a control (with user value 0 and no control).
    virtual void SetBackgroundClickCallback(SkinEventCallback callback, int userValue);
    virtual SkinEventCallback GetBackgroundClickCallback() const { return m_BgClickCallback; }
    // Limits the window area a partial repaint may touch; null: none. The region stays the caller's.
    void SetClipRegion(CRgn* region) { m_ClipRegion = region; }

    // Every window message of the dialog comes here; answers 0 (the message is never consumed).
    LRESULT DispatchInput(UINT message, WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(WPARAM wParam, int x, int y);
    void OnLButtonUp(WPARAM wParam, int x, int y);
    void OnMouseMove(WPARAM wParam, int x, int y);

    // Compacts every control and moves the list to a lower block of the heap when there is one.
    void CompactMemory();
    // (Re)makes the back buffer from the owner's current client rectangle.
    void CreateBackBuffer();
    void Lock();
    void Unlock();
    // Deletes every control for a canvas about to be deleted.
    void RemoveAll() { DestroyAll(); }

protected:
    void Init();
    void DestroyAll();

private:
    // Copies rect of the back buffer to the same place of the window, under the mutex, through the clip
    // region when there is one. Nothing without a window DC.
    void CopyToWindow(CDC* windowDC, const RECT& rect, CRgn* clip);
    void CallOwnerDraw(CSkinControl* control);
    bool Contains(const CSkinControl* control) const;

    CWnd* m_Owner;
    bool m_ButtonDown = false;
    CSkinControl* m_Captured = nullptr;
    CDC m_MemDC;
    CBitmap m_BackBuffer;
    CBitmap* m_OldBitmap = nullptr;
    RECT m_ClientRect{0, 0, 0, 0};
    COLORREF m_BackgroundColor = 0xFFFFFF;
    bool m_FullRedraw = true;
    CImageCache* m_ImageCache;
    CFontCache* m_FontCache;
    std::vector<std::unique_ptr<CSkinControl>> m_Controls;
    CSkinControl* m_InputBarrier = nullptr;
    int m_BgClickUserValue = 0;
    SkinEventCallback m_BgClickCallback = nullptr;
    CRgn m_CoverRegion;
    CRgn m_UpdateRegion;
    CRgn* m_ClipRegion = nullptr;
    HANDLE m_Mutex = nullptr;
};
