/*
 * Stores committed and pending text and draws them as one line with a caret. Key handling sets the
 * pending text, then either replaces it, commits it or drops it, and each real change marks the
 * field for redrawing.
 */
#include "skin/skin_input.h"

namespace {

const CString kCaret = u"_";
// Under a full-width character.
const CString kWideCaret = u"＿";

} // namespace

CSkinInput::CSkinInput() {
    CSkinInput::Init();
}

CSkinInput::CSkinInput(int x, int y, int width, int height) {
    CSkinInput::Init();
    m_Rect = RECT{x, y, x + width, y + height};
}

CSkinInput::~CSkinInput() {
    CSkinInput::ReleaseResources();
}

void CSkinInput::Init() {
    m_TypeName = u"INPUT";
    CSkinControl::Init();
    m_TextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    m_CurFont = nullptr;
    m_Text.Empty();
    m_PendingText.Empty();
}

void CSkinInput::ReleaseResources() {
    CSkinControl::ReleaseResources();
}

// ---- Text

void CSkinInput::SetText(const CString& text) {
    // Equal text is not enough to return early, because pending text must still be dropped.
    if (text == m_Text && m_PendingText.IsEmpty())
        return;
    m_Text = text;
    m_PendingText.Empty();
    MarkChange(SKIN_CHANGE_VISIBILITY);
}

void CSkinInput::SetPendingText(const CString& text) {
    if (text == m_PendingText)
        return;
    m_PendingText = text;
    MarkChange(SKIN_CHANGE_VISIBILITY);
}

void CSkinInput::CommitPending() {
    if (m_PendingText.IsEmpty())
        return;
    m_Text += m_PendingText;
    m_PendingText.Empty();
    // The visible characters stay the same, but the caret moves from under the last one to after
    // it, so a redraw is needed.
    MarkChange(SKIN_CHANGE_VISIBILITY);
}

// With "AB" committed and "C" pending, the first call leaves "AB" and the second "A".
void CSkinInput::Backspace() {
    if (!m_PendingText.IsEmpty())
        m_PendingText.Empty();
    else if (!m_Text.IsEmpty())
        m_Text = m_Text.Left(m_Text.GetLength() - 1);
    else
        return;
    MarkChange(SKIN_CHANGE_VISIBILITY);
}

// ---- Drawing

void CSkinInput::Draw(CDC* dc) {
    if (!IsVisible())
        return;
    CSkinDCState state(dc);
    // The second DrawText below goes over the first, so an opaque background would wipe out the
    // pending character.
    dc->SetBkMode(TRANSPARENT);
    if (m_Font)
        dc->SelectObject(m_Font);
    dc->SetTextColor(m_TextColor);
    CRect rect = TextRect();
    if (m_PendingText.IsEmpty()) {
        dc->DrawText(m_Text + kCaret, &rect, m_TextFormat);
    } else {
        dc->DrawText(m_Text + m_PendingText, &rect, m_TextFormat);
        // The caret drawn over the same line falls under the pending character: a half-width character is
        // one byte in the ANSI code page (ToAnsi counts the NUL too).
        char ansi[8];
        const bool halfWidth = ToAnsi(m_PendingText, ansi, sizeof ansi) == 2;
        // DrawText receives the rectangle by pointer, so a fresh one makes both passes start from
        // the same place.
        rect = TextRect();
        dc->DrawText(m_Text + (halfWidth ? kCaret : kWideCaret), &rect, m_TextFormat);
    }
    m_PrevRect = m_Rect;
}

void CSkinInput::Paint(CDC* dc, RECT clip) {
    DrawClippedTo(dc, clip);
}

void CSkinInput::CompactMemory() {
    CSkinControl::CompactMemory();
    Rebuild(m_PendingText);
}
