/*
 * Draws a text label and measures it with the same choice of font. Draw and Paint differ only in
 * the area they hand to DrawClipped, while MeasureText and FitToText select their font for the
 * same FittingWidth, so a change to that width reaches both drawing and measuring.
 */
#include "skin/skin_text.h"

CSkinText::CSkinText() {
    CSkinText::Init();
}

CSkinText::CSkinText(int x, int y, int width, int height) {
    CSkinText::Init();
    PlaceAt(RECT{x, y, x + width, y + height});
}

CSkinText::~CSkinText() {
    CSkinText::ReleaseResources();
}

void CSkinText::Init() {
    m_TypeName = u"TEXT";
    CSkinControl::Init();
    m_TextFormat = DT_WORDBREAK | DT_NOPREFIX;
    m_TextColor = 0;
    m_CurFont = nullptr;
}

void CSkinText::ReleaseResources() {
    CSkinControl::ReleaseResources();
}

int CSkinText::FittingWidth() const {
    return TextRect().Width() - (m_OutlineColor != SKIN_NO_COLOUR ? 2 : 0);
}

void CSkinText::DrawClipped(CDC* dc, const RECT& area) {
    CSkinClip clip(dc, area);
    DrawFittedText(dc, m_Text, TextRect(), m_TextFormat, FittingWidth(), m_TextColor, m_OutlineColor);
    m_PrevRect = m_Rect;
}

void CSkinText::Draw(CDC* dc) {
    if (IsVisible())
        DrawClipped(dc, m_Rect);
}

void CSkinText::Paint(CDC* dc, RECT clip) {
    if (!IsVisible())
        return;
    // Never beyond the area being repainted: what lies outside it is not drawn again over the text.
    CRect area;
    area.IntersectRect(&m_Rect, &clip);
    DrawClipped(dc, area);
}

void CSkinText::MeasureText(CSize* size, CDC* dc) {
    CSkinDCState state(dc);
    if (CFont* font = SelectFittingFont(dc, m_Text, FittingWidth()))
        dc->SelectObject(font);
    *size = dc->GetTextExtent(m_Text);
}

void CSkinText::FitToText(CDC* dc) {
    CRect rect = TextRect();
    {
        CSkinDCState state(dc);
        if (CFont* font = SelectFittingFont(dc, m_Text, FittingWidth()))
            dc->SelectObject(font);
        // DT_CALCRECT draws nothing; it writes the space the text needs into rect.
        dc->DrawText(m_Text, &rect, m_TextFormat | DT_CALCRECT);
    }
    // rect covers the text alone, so the margins go back around it: a text 80 wide with margins of
    // 4 left and right makes the control 88 wide.
    m_Rect = RECT{rect.left - m_MarginLeft, rect.top - m_MarginTop, rect.right + m_MarginRight,
                  rect.bottom + m_MarginBottom};
}
