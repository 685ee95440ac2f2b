/*
 * Keeps the state every skin control shares: place, visibility, press, text, colours, fonts and
 * callbacks. Setters compare with the old value and, when it differs, record through MarkChange
 * what kind of area needs repainting; the canvas reads and clears these marks when it repaints.
 * Touch methods only decide and change the pressed state, while the canvas calls the callbacks.
 * Fonts are borrowed from the font cache, so it must be set before a font is asked for and must
 * outlive the control.
 */
#include "skin/skin_control.h"

#include "common/map_drawing_primitives.h"

// While a base constructor runs, the derived part does not exist yet, so only this class's Init
// can run here. A derived class has to set up its own fields; the same holds for giving back
// resources in the destructor.
CSkinControl::CSkinControl() {
    CSkinControl::Init();
}

CSkinControl::~CSkinControl() {
    CSkinControl::ReleaseResources();
}

// Font pointers are set to null without being given back, so when a used control starts again
// ReleaseResources has to come first. The control begins hidden, enabled and dirty, and needs both
// caches again afterwards.
void CSkinControl::Init() {
    m_Rect = RECT{0, 0, 0, 0};
    m_PrevRect = m_Rect;
    m_Pressed = false;
    m_Visible = false;
    m_Enabled = true;
    m_Text.Empty();
    m_TextColor = 0xFFFFFF;
    m_DisabledTextColor = 0xC0C0C0;
    m_OutlineColor = SKIN_NO_COLOUR;
    m_TextFormat = DT_CENTER | DT_VCENTER | DT_NOPREFIX;
    m_Dirty = true;
    m_ChangeKind = SKIN_CHANGE_STATE;
    m_UserValue = -1;
    m_ClickCallback = nullptr;
    m_OwnerDrawCallback = nullptr;
    m_PressCallback = nullptr;
    m_ReleaseCallback = nullptr;
    m_MoveCallback = nullptr;
    m_ImageCache = nullptr;
    m_FontCache = nullptr;
    m_CurFont = nullptr;
    m_Font = nullptr;
    m_FallbackFont = nullptr;
    m_MarginLeft = m_MarginRight = m_MarginTop = m_MarginBottom = 0;
    m_TouchEnabled = 1;
    // On a second run the region object already holds a region, which is reshaped, because
    // creating another needs an empty CRgn.
    if (m_Region.GetSafeHandle())
        m_Region.SetRectRgn(m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom);
    else
        m_Region.CreateRectRgnIndirect(&m_Rect);
    m_RegionDirty = 1;
    m_OldRectDirty = 0;
}

void CSkinControl::ReleaseResources() {
    ReleaseFont();
    ReleaseFallbackFont();
}

void CSkinControl::SetImageCache(CImageCache* cache) {
    m_ImageCache = cache;
}

void CSkinControl::SetFontCache(CFontCache* cache) {
    m_FontCache = cache;
}

// ---- Dirty marking

void CSkinControl::MarkChange(int kind) {
    // A second kind of change before the repaint needs both areas repainted.
    if (m_Dirty && m_ChangeKind != kind)
        m_ChangeKind = SKIN_CHANGE_GEOMETRY;
    else
        m_ChangeKind = kind;
    // Set only after the kind is chosen, because the choice depends on whether the control was
    // dirty before. Hiding a clean control records SKIN_CHANGE_VISIBILITY; a new colour before the
    // repaint then turns it into SKIN_CHANGE_GEOMETRY, which stays until the mark is cleared.
    m_Dirty = true;
    m_RegionDirty = 1;
}

// m_OldRectDirty makes the repaint by regions add the previous rectangle too. m_PrevRect itself is
// not touched here.
void CSkinControl::MarkMoved() {
    MarkChange(SKIN_CHANGE_GEOMETRY);
    m_OldRectDirty = 1;
}

// Replaces the kind gathered so far by the one that fits the visibility, so a move recorded
// earlier is no longer known to the partial repaint. The two region marks stay as they are.
void CSkinControl::SetDirty(bool dirty) {
    m_Dirty = dirty;
    m_ChangeKind = m_Visible ? SKIN_CHANGE_STATE : SKIN_CHANGE_VISIBILITY;
}

// Sets both rectangles and marks nothing, so the control has no old place to be cleaned up. A
// caller that wants a repaint has to mark it itself.
void CSkinControl::PlaceAt(const RECT& rect) {
    m_Rect = rect;
    m_PrevRect = rect;
}

// ---- Geometry

void CSkinControl::SetRect(int x, int y, int width, int height) {
    // Right and bottom lie just outside the control: x 10 with width 50 gives a right edge of 60.
    const RECT wanted{x, y, x + width, y + height};
    if (EqualRect(&wanted, &m_Rect))
        return;
    m_Rect = wanted;
    MarkMoved();
}

void CSkinControl::SetX(int x) {
    if (x == m_Rect.left)
        return;
    // The right edge must be set while the left one still holds the old value, since the width is
    // taken from both. Moving 10..60 to x 30 gives 80 and then 30; the other way round the width
    // would shrink. SetY follows the same order.
    m_Rect.right = x + GetWidth();
    m_Rect.left = x;
    MarkMoved();
}

void CSkinControl::SetY(int y) {
    if (y == m_Rect.top)
        return;
    m_Rect.bottom = y + GetHeight();
    m_Rect.top = y;
    MarkMoved();
}

void CSkinControl::SetWidth(int width) {
    if (width == GetWidth())
        return;
    m_Rect.right = m_Rect.left + width;
    MarkMoved();
}

void CSkinControl::SetHeight(int height) {
    if (height == GetHeight())
        return;
    m_Rect.bottom = m_Rect.top + height;
    MarkMoved();
}

// Margins are taken off inwards: (10,10,110,40) with 5 left and right and 2 above and below gives
// (15,12,105,38). Margins larger than the control give a rectangle with crossed edges; nothing
// here limits them.
CRect CSkinControl::TextRect() const {
    return CRect(m_Rect.left + m_MarginLeft, m_Rect.top + m_MarginTop, m_Rect.right - m_MarginRight,
                 m_Rect.bottom - m_MarginBottom);
}

// ---- Drawing and touch

void CSkinControl::Paint(CDC*, RECT) {
    // The base class has nothing to draw, so it just clears the mark. m_ChangeKind may keep its
    // old value, as it counts only while m_Dirty is set.
    m_Dirty = false;
}

void CSkinControl::Draw(CDC*) {
    m_Dirty = false;
}

void CSkinControl::DrawRegion(CDC*, CRgn*) {
    m_Dirty = false;
}

bool CSkinControl::HitTest(POINT point) const {
    // PtInRect leaves out the right and bottom edges: for 0..50 the point 49 hits and 50 does not.
    // An empty rectangle is never hit. Visibility is not looked at, so callers check it themselves
    // where it matters.
    return PtInRect(&m_Rect, point) != 0;
}

bool CSkinControl::OnLButtonDown(POINT point) {
    // True tells the canvas to stop searching and capture this control. With m_TouchEnabled at 0
    // the answer is false and the tap goes on to the controls beneath, unlike with a disabled
    // control.
    if (!IsVisible() || !HitTest(point) || !m_TouchEnabled)
        return false;
    // A disabled control takes the tap too, so that the controls beneath it get nothing, but shows no press.
    if (m_Enabled && !m_Pressed) {
        m_Pressed = true;
        MarkChange(SKIN_CHANGE_STATE);
    }
    return true;
}

// Answers whether the release counts as a click and changes nothing. The canvas has to ask before
// it calls CancelPress, which clears m_Pressed and would make the answer false.
bool CSkinControl::OnLButtonUp(POINT point) {
    return IsVisible() && m_Enabled && m_Pressed && HitTest(point);
}

void CSkinControl::CancelPress() {
    if (!m_Pressed)
        return;
    m_Pressed = false;
    MarkChange(SKIN_CHANGE_STATE);
}

// ---- State and text

void CSkinControl::SetVisible(bool visible) {
    if (visible == m_Visible)
        return;
    m_Visible = visible;
    // The kind decides which rectangle is repainted: showing needs the current one, hiding the
    // previous one.
    MarkChange(visible ? SKIN_CHANGE_STATE : SKIN_CHANGE_VISIBILITY);
}

void CSkinControl::SetEnabled(bool enabled) {
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    MarkChange(SKIN_CHANGE_STATE);
}

void CSkinControl::SetText(const CString& text) {
    if (text == m_Text)
        return;
    m_Text = text;
    // A new text may be wider or narrower than the old one.
    MarkChange(SKIN_CHANGE_GEOMETRY);
}

namespace {

// Stores the value and tells whether it was a new one, so that setters mark a change only when
// there is one.
template <class T>
bool Assign(T& field, T value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void CSkinControl::SetTextColor(COLORREF colour) {
    if (Assign(m_TextColor, colour))
        MarkChange(SKIN_CHANGE_STATE);
}

void CSkinControl::SetDisabledTextColor(COLORREF colour) {
    if (Assign(m_DisabledTextColor, colour))
        MarkChange(SKIN_CHANGE_STATE);
}

void CSkinControl::SetOutlineColor(COLORREF colour) {
    if (Assign(m_OutlineColor, colour))
        MarkChange(SKIN_CHANGE_STATE);
}

void CSkinControl::SetTextFormat(UINT format) {
    // DT_NOPREFIX is added before comparing, so an ampersand in a text is drawn as it is, and
    // passing the same format with or without the flag is no change.
    if (Assign(m_TextFormat, format | DT_NOPREFIX))
        MarkChange(SKIN_CHANGE_STATE);
}

void CSkinControl::SetMargins(int left, int right, int top, int bottom) {
    bool changed = Assign(m_MarginLeft, left);
    // Assign stands left of the || so that it runs even when an earlier margin has changed; the
    // other way round the remaining margins would not be stored.
    changed = Assign(m_MarginRight, right) || changed;
    changed = Assign(m_MarginTop, top) || changed;
    changed = Assign(m_MarginBottom, bottom) || changed;
    if (changed)
        MarkChange(SKIN_CHANGE_STATE);
}

void CSkinControl::SetHorzMargins(int left, int right) {
    SetMargins(left, right, m_MarginTop, m_MarginBottom);
}

// ---- Fonts

void CSkinControl::TakeFont(CFont*& slot, bool release, const CString& face, int height, int width,
                            int weight, int escapement, int quality) {
    if (!m_FontCache)
        return;
    // Without release the old pointer is simply overwritten, so SetFont and SetFallbackFont suit a
    // slot that holds no font, while the Change methods give the old font back first.
    if (release)
        GiveBackFont(slot);
    slot = m_FontCache->GetFont(face, height, width, weight, escapement, quality);
    // A font change sets only the region mark. For the partial repaint the control must become
    // dirty in another way, such as through a new text.
    m_RegionDirty = 1;
}

void CSkinControl::GiveBackFont(CFont*& slot) {
    if (!slot)
        return;
    // m_CurFont is only a second pointer to one of the two fonts and must not outlast the font it
    // points to.
    if (m_CurFont == slot)
        m_CurFont = nullptr;
    if (m_FontCache)
        m_FontCache->ReleaseFont(slot);
    slot = nullptr;
    m_RegionDirty = 1;
}

void CSkinControl::SetFont(const CString& face, int height, int width, int weight, int escapement,
                           int quality) {
    TakeFont(m_Font, false, face, height, width, weight, escapement, quality);
}

void CSkinControl::ChangeFont(const CString& face, int height, int width, int weight, int escapement,
                              int quality) {
    TakeFont(m_Font, true, face, height, width, weight, escapement, quality);
}

void CSkinControl::SetFallbackFont(const CString& face, int height, int width, int weight, int escapement,
                                   int quality) {
    TakeFont(m_FallbackFont, false, face, height, width, weight, escapement, quality);
}

void CSkinControl::ChangeFallbackFont(const CString& face, int height, int width, int weight, int escapement,
                                      int quality) {
    TakeFont(m_FallbackFont, true, face, height, width, weight, escapement, quality);
}

void CSkinControl::ReleaseFont() {
    GiveBackFont(m_Font);
}

void CSkinControl::ReleaseFallbackFont() {
    GiveBackFont(m_FallbackFont);
}

// The main font is kept while the text fits exactly or better: with width 100 a text of 100 keeps
// it and one of 101 takes the fallback, which is not measured. With one font that one is used
// unmeasured, and with none the answer is null. The caller still has to select the result into the
// DC.
CFont* CSkinControl::SelectFittingFont(CDC* dc, const CString& text, int width) {
    if (m_Font && m_FallbackFont) {
        CSkinDCState state(dc);
        dc->SelectObject(m_Font);
        m_CurFont = dc->GetTextExtent(text).cx <= width ? m_Font : m_FallbackFont;
    } else {
        m_CurFont = m_Font ? m_Font : m_FallbackFont;
    }
    return m_CurFont;
}

// fitWidth decides only which font is used and may differ from the width of rect, in which the
// text is laid out. Without any font the one already in the DC is used.
void CSkinControl::DrawFittedText(CDC* dc, const CString& text, CRect rect, UINT format, int fitWidth,
                                  COLORREF colour, COLORREF outline) {
    CSkinDCState state(dc);
    if (CFont* font = SelectFittingFont(dc, text, fitWidth))
        dc->SelectObject(font);
    dc->SetBkMode(TRANSPARENT);
    if (outline == SKIN_NO_COLOUR) {
        dc->SetTextColor(colour);
        dc->DrawText(text, &rect, format);
    } else {
        DrawOutlinedText(dc, text, &rect, format, colour, outline);
    }
}

// ---- Callbacks

void CSkinControl::SetClickCallback(SkinEventCallback callback, int userValue) {
    // All callbacks of a control share one m_UserValue, so the last setter wins: a click callback
    // set with 3 and then a press callback set with 7 are both called with 7. This also holds for
    // owner drawing.
    m_ClickCallback = callback;
    m_UserValue = userValue;
}

void CSkinControl::SetOwnerDrawCallback(SkinDrawCallback callback, int userValue) {
    m_OwnerDrawCallback = callback;
    m_UserValue = userValue;
}

void CSkinControl::SetPressCallback(SkinEventCallback callback, int userValue) {
    m_PressCallback = callback;
    m_UserValue = userValue;
}

void CSkinControl::SetReleaseCallback(SkinEventCallback callback, int userValue) {
    m_ReleaseCallback = callback;
    m_UserValue = userValue;
}

void CSkinControl::SetMoveCallback(SkinEventCallback callback, int userValue) {
    m_MoveCallback = callback;
    m_UserValue = userValue;
}

// ---- Memory

void CSkinControl::Rebuild(CString& text) {
    // Going through a std::u16string builds the new CString from the bare characters, so it cannot
    // share the old string's buffer as a plain copy might.
    text = CString(std::u16string(text.View()));
}

void CSkinControl::CompactMemory() {
    Rebuild(m_TypeName);
    Rebuild(m_Text);
}

void CSkinControl::DrawClippedTo(CDC* dc, const RECT& clip) {
    if (!IsVisible())
        return;
    // When the two rectangles do not meet, the area is empty and nothing reaches the DC, but Draw
    // still runs. The clip object has to live until Draw has returned.
    CRect area;
    area.IntersectRect(&m_Rect, &clip);
    CSkinClip clipped(dc, area);
    Draw(dc);
}

// ---- Clip

CSkinClip::CSkinClip(CDC* dc, const RECT& rect) : m_state(dc) {
    CRgn region;
    region.CreateRectRgnIndirect(&rect);
    dc->SelectClipRgn(&region);
}
