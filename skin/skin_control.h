// The base of every skin control. Screens are owner-drawn dialogs without child windows: what the user sees
// and touches is a list of light-weight controls that live in the dialog's canvas (skin/skin_canvas.h),
// which keeps them in z-order, repaints them into its back buffer and hands taps to them.
//
// A control carries the state all controls share (type keyword, rectangle, visibility, enabled and pressed
// state, text with colours and format, fonts, margins, five event callbacks with one user value) and marks
// itself dirty with a change kind when something that shows changes, so that the canvas repaints only the
// area that changed:
//   SKIN_CHANGE_STATE       the current rectangle,
//   SKIN_CHANGE_VISIBILITY  the rectangle where the control was last painted (it was hidden),
//   SKIN_CHANGE_GEOMETRY    both (it moved or was resized).
// Changes that come before the next repaint add up: a control that moved and then changed its colour still
// names both rectangles.
//
// A derived class writes its type keyword in its own Init, calls the base Init and sets its own defaults; its
// constructor calls its own Init, and its destructor its own ReleaseResources. Controls are created with new,
// handed to CSkinCanvas::AddControl, which owns them from then on and gives them the image and font caches,
// and shown with SetVisible(true). User-interface thread only.
#pragma once

#include "common/font_cache.h"
#include "common/image_cache.h"
#include "platform/base/cstring.h"
#include "platform/draw/cdc.h"
#include "platform/windows/window.h"

#include <cstdint>

class CSkinControl;
class CSkinCanvas;

constexpr int SKIN_CHANGE_STATE = 0;
constexpr int SKIN_CHANGE_VISIBILITY = 1;
constexpr int SKIN_CHANGE_GEOMETRY = 2;

// A colour that means "none" (no outline, no background fill).
constexpr COLORREF SKIN_NO_COLOUR = 0xFFFFFFFF;

// Click, press, release and move callbacks: the canvas's owner (the dialog), the wParam of the touch message,
// the touch point in client coordinates, the control's user value and the control that fired. Screens
// register static functions that cast the owner back to their dialog class.
using SkinEventCallback = void (*)(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);
// Owner-draw callback, called by the canvas right after it drew the control: the back buffer's DC and the
// control's rectangle, to draw on top of the control.
using SkinDrawCallback = void (*)(CWnd* owner, CDC* dc, RECT rect, int userValue, CSkinControl* control);

// One caption column of a button, toggle, picture or image. A control with caption columns draws them side
// by side from the left edge of its text rectangle instead of its text.
struct SkinCaptionItem {
    CString text;
    int width = 0;
    UINT format = 0;
    COLORREF colour = 0;
};

class CSkinControl {
public:
    virtual ~CSkinControl();
    CSkinControl(const CSkinControl&) = delete;
    CSkinControl& operator=(const CSkinControl&) = delete;

    // Caches; both are given by CSkinCanvas::AddControl.
    virtual void SetImageCache(CImageCache* cache);
    virtual void SetFontCache(CFontCache* cache);

    // Geometry, in client pixels of the dialog. SetX and SetY keep the width and height; SetWidth and
    // SetHeight move the right and bottom edges. Each does nothing when the value is unchanged.
    virtual void SetRect(int x, int y, int width, int height);
    void SetX(int x);
    void SetY(int y);
    void SetWidth(int width);
    void SetHeight(int height);
    int GetX() const { return m_Rect.left; }
    int GetY() const { return m_Rect.top; }
    int GetWidth() const { return m_Rect.right - m_Rect.left; }
    int GetHeight() const { return m_Rect.bottom - m_Rect.top; }
    const RECT* GetRect() const { return &m_Rect; }
    // Where the control was last drawn.
    const RECT* GetPrevRect() const { return &m_PrevRect; }

    // Drawing; only the canvas calls these. Paint draws clipped to the clip rectangle, Draw unclipped, and
    // DrawRegion through the clip region already selected into dc. The base versions only clear the dirty
    // mark.
    virtual void Paint(CDC* dc, RECT clip);
    virtual void Draw(CDC* dc);
    virtual void DrawRegion(CDC* dc, CRgn* region);

    // Touch; only the canvas calls these. OnLButtonDown answers whether the control takes the tap: a visible,
    // touch-enabled control under the point does, enabled or not, but only an enabled one becomes pressed.
    // OnLButtonUp answers whether the release makes a click: visible, enabled, pressed and under the point.
    // It leaves the pressed state to CancelPress.
    virtual bool OnLButtonDown(POINT point);
    virtual bool OnLButtonUp(POINT point);
    virtual void CancelPress();
    virtual bool IsPressed() const { return m_Pressed; }
    virtual bool HitTest(POINT point) const;

    // State.
    virtual bool IsVisible() const { return m_Visible; }
    virtual void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Enabled; }
    // A control that is not touch-enabled is never hit: taps go to the controls beneath it.
    void SetTouchEnabled(BOOL enabled) { m_TouchEnabled = enabled ? 1 : 0; }
    BOOL IsTouchEnabled() const { return m_TouchEnabled; }
    virtual bool IsDirty() const { return m_Dirty; }
    // Sets or clears the dirty mark; the change kind becomes STATE for a visible control and VISIBILITY for
    // a hidden one. The canvas calls it when it adds a control and after every repaint.
    virtual void SetDirty(bool dirty);
    int GetChangeKind() const { return m_ChangeKind; }
    virtual CString GetTypeName() const { return m_TypeName; }
    int GetUserValue() const { return m_UserValue; }

    // Text.
    virtual void SetText(const CString& text);
    CString GetText() const { return m_Text; }
    void SetTextColor(COLORREF colour);
    void SetDisabledTextColor(COLORREF colour);
    // SKIN_NO_COLOUR: no outline.
    void SetOutlineColor(COLORREF colour);
    // DT_NOPREFIX is always added.
    void SetTextFormat(UINT format);
    UINT GetTextFormat() const { return m_TextFormat; }
    void SetMargins(int left, int right, int top, int bottom);
    // The rectangle the text is drawn in: the control's less its margins.
    CRect GetTextRect() const { return TextRect(); }
    void SetHorzMargins(int left, int right);

    // Fonts from the font cache; nothing happens without one. SetFont and SetFallbackFont keep what they are
    // given without giving back a font held before (they are called once per control, after AddControl);
    // ChangeFont and ChangeFallbackFont give the held font back first.
    void SetFont(const CString& face, int height, int width, int weight, int escapement, int quality);
    void ChangeFont(const CString& face, int height, int width, int weight, int escapement, int quality);
    void SetFallbackFont(const CString& face, int height, int width, int weight, int escapement, int quality);
    void ChangeFallbackFont(const CString& face, int height, int width, int weight, int escapement,
                            int quality);
    void ReleaseFont();
    void ReleaseFallbackFont();
    // Chooses the font for one text: the main font when the text fits in width in it (or when it is the only
    // font), else the fallback font; null without fonts. The height is not looked at.
    CFont* SelectFittingFont(CDC* dc, const CString& text, int width);

    // Callbacks. Every setter writes the one user value that all five callbacks receive: the last setter
    // called wins. A null callback means none.
    virtual SkinEventCallback GetClickCallback() const { return m_ClickCallback; }
    virtual void SetClickCallback(SkinEventCallback callback, int userValue);
    virtual SkinDrawCallback GetOwnerDrawCallback() const { return m_OwnerDrawCallback; }
    virtual void SetOwnerDrawCallback(SkinDrawCallback callback, int userValue);
    void SetPressCallback(SkinEventCallback callback, int userValue);
    void SetReleaseCallback(SkinEventCallback callback, int userValue);
    void SetMoveCallback(SkinEventCallback callback, int userValue);
    SkinEventCallback GetPressCallback() const { return m_PressCallback; }
    SkinEventCallback GetReleaseCallback() const { return m_ReleaseCallback; }
    SkinEventCallback GetMoveCallback() const { return m_MoveCallback; }

    // Moves every string into a fresh block so that the heap can be compacted; the image controls also give
    // their images back, to be loaded again when next drawn.
    virtual void CompactMemory();

    // String helpers (they use nothing of the control).
    static int GetLength(const CString& text) { return text.GetLength(); }
    static void Left(CString& out, const CString& text, int count);
    static void Right(CString& out, const CString& text, int count);
    // count units from position; empty when position is not below the length.
    static void Mid(CString& out, const CString& text, int position, int count);
    static void Mid(CString& out, const CString& text, int position);
    // The units from position to the end, but at most 2 (and at least 0).
    static int GetCharsFrom(const CString& text, int position);
    // The length of a NUL-terminated text, but at most 2.
    static int GetCharCount(const char16_t* text);
    // The text in the ANSI code page (Shift-JIS) with its NUL, into out of outSize bytes. Answers the bytes
    // written, NUL included; when they do not fit, nothing is converted, out holds the empty text (when it
    // has room for the NUL) and the answer is 0.
    static int ToAnsi(const CString& text, char* out, int outSize);
    // True when something that is not a folder exists at the path.
    static bool FileExists(const CString& path);

protected:
    CSkinControl();

    // Sets the defaults every control starts from; a derived Init writes m_TypeName, calls this and sets its
    // own defaults.
    virtual void Init();
    // Gives the fonts back; derived versions give their images back and delete their caption columns first.
    virtual void ReleaseResources();

    // Dirty marking. MarkChange records a change of the given kind (adding it to one still pending) and that
    // the control's region must be rebuilt; MarkMoved also records that the old rectangle must be repainted.
    void MarkChange(int kind);
    void MarkMoved();
    // The rectangle the text is drawn in: m_Rect less the margins.
    CRect TextRect() const;
    // Draws text in rect in colour, in the font that fits fitWidth, with a one-pixel outline in outline
    // unless it is SKIN_NO_COLOUR, and with a transparent background. The DC's state is restored afterwards.
    void DrawFittedText(CDC* dc, const CString& text, CRect rect, UINT format, int fitWidth, COLORREF colour,
                        COLORREF outline);
    // Paint by way of Draw: the control drawn clipped to the part of its rectangle inside clip; nothing
    // while it is hidden.
    void DrawClippedTo(CDC* dc, const RECT& clip);
    // Replaces the rectangle and records it as the last-painted one (construction functions).
    void PlaceAt(const RECT& rect);
    // The text in a fresh block of exactly its size.
    static void Rebuild(CString& text);

    CString m_TypeName;
    RECT m_Rect{0, 0, 0, 0};
    RECT m_PrevRect{0, 0, 0, 0};
    bool m_Pressed = false;
    bool m_Visible = false;
    bool m_Enabled = true;
    CString m_Text;
    COLORREF m_TextColor = 0xFFFFFF;
    COLORREF m_DisabledTextColor = 0xC0C0C0;
    COLORREF m_OutlineColor = SKIN_NO_COLOUR;
    UINT m_TextFormat = 0;
    bool m_Dirty = true;
    int m_ChangeKind = SKIN_CHANGE_STATE;
    int m_UserValue = -1;
    SkinEventCallback m_ClickCallback = nullptr;
    SkinDrawCallback m_OwnerDrawCallback = nullptr;
    SkinEventCallback m_PressCallback = nullptr;
    SkinEventCallback m_ReleaseCallback = nullptr;
    SkinEventCallback m_MoveCallback = nullptr;
    CImageCache* m_ImageCache = nullptr;
    CFontCache* m_FontCache = nullptr;
    CFont* m_CurFont = nullptr;
    CFont* m_Font = nullptr;
    CFont* m_FallbackFont = nullptr;
    int m_MarginLeft = 0;
    int m_MarginRight = 0;
    int m_MarginTop = 0;
    int m_MarginBottom = 0;
    BOOL m_TouchEnabled = 1;
    // The part of the control that no control above it covers, kept by CSkinCanvas::RedrawRegions.
    CRgn m_Region;
    BOOL m_RegionDirty = 1;
    BOOL m_OldRectDirty = 0;

private:
    friend class CSkinCanvas;
    // Takes a font from the cache into slot after giving back what slot holds when release is set.
    void TakeFont(CFont*& slot, bool release, const CString& face, int height, int width, int weight,
                  int escapement, int quality);
    void GiveBackFont(CFont*& slot);
};

// Saves a DC's drawing state (selected objects, colours, modes, clip region) and restores it when it ends.
class CSkinDCState {
public:
    explicit CSkinDCState(CDC* dc) : m_dc(dc), m_level(dc->SaveDC()) {}
    ~CSkinDCState() {
        if (m_level > 0)
            m_dc->RestoreDC(m_level);
    }
    CSkinDCState(const CSkinDCState&) = delete;
    CSkinDCState& operator=(const CSkinDCState&) = delete;

private:
    CDC* m_dc;
    int m_level;
};

// Selects rect as the DC's clip region for as long as it lives, then restores the DC's state.
class CSkinClip {
public:
    CSkinClip(CDC* dc, const RECT& rect);
    CSkinClip(const CSkinClip&) = delete;
    CSkinClip& operator=(const CSkinClip&) = delete;

private:
    CSkinDCState m_state;
};
