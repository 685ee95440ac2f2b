// The on-screen keyboard of the screens' shared base: the key table of a mode onto the screen's buttons, and
// key presses into the text field.
#include "common/navi_common.h"
#include "skin/kana_voiced_marks.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_dialog_base.h"
#include "skin/skin_input.h"

#include <cstdlib>

namespace {

bool IsHiraganaMode(int mode) {
    return mode == KEYBOARD_KANA_INDEX || mode == KEYBOARD_HIRAGANA || mode == KEYBOARD_HIRAGANA_SYMBOLS ||
           mode == KEYBOARD_HIRAGANA_TABLE;
}

// The mark a command puts on the last kana; -1 when the entry is no mark command.
int MarkKindOf(const CString& command) {
    if (command == SOFT_KEY_VOICED_CYCLE)
        return VOICED_MARK_CYCLE;
    if (command == SOFT_KEY_VOICED)
        return VOICED_MARK_VOICED;
    if (command == SOFT_KEY_SEMI_VOICED)
        return VOICED_MARK_SEMI_VOICED;
    return -1;
}

// The size of a text as the limit counts it: characters for a positive limit, bytes in the ANSI code page
// for a negative one.
long long LimitedSize(const CString& text, int limit) {
    return limit > 0 ? text.GetLength() : CNaviCommon::GetMultiByteLength(text);
}

long long Room(int limit) {
    return std::llabs(static_cast<long long>(limit));
}

} // namespace

BOOL CSkinDialogBase::SetKeyboardMode(int mode, CSkinButton* const keys[], CSkinInput* input, int maxLength) {
    m_Input = input;
    m_MaxLength = maxLength;
    m_KeyboardMode = mode;
    FillSoftKeyTable(mode, m_SoftKey);
    const int count = SoftKeyboardKeyCount(mode);
    for (int key = 0; keys && key < count; ++key) {
        CSkinButton* button = keys[key];
        if (!button)
            continue;
        const CString& caption = m_SoftKey[key][0];
        button->SetText(caption);
        button->SetVisible(!caption.IsEmpty());
        button->SetEnabled(!caption.IsEmpty() && caption != CString(SOFT_KEY_BLANK));
    }
    // The next key starts a new character; the cycle position is taken up again by the next multi-tap key.
    m_PendingKey = -1;
    return TRUE;
}

BOOL CSkinDialogBase::OnKeyboardKey(int key) {
    const CString first = GetSoftKey(key, 1);
    // Every key stops the commit pause and becomes the last key pressed, even one with nothing to enter:
    // a pending character then waits for the next key, and the same multi-tap key starts a new one.
    KillOwnerTimer(TIMER_KEY_COMMIT);
    if (first == SOFT_KEY_DELETE) {
        if (m_Input) {
            m_Input->CommitPending();
            const CString text = KeyboardText();
            if (!text.IsEmpty())
                m_Input->SetText(text.Left(text.GetLength() - 1));
        }
    } else if (const int kind = MarkKindOf(first); kind >= 0) {
        if (m_Input) {
            m_Input->CommitPending();
            const CString text = KeyboardText();
            if (!text.IsEmpty()) {
                const CString last = text.Right(1);
                CString marked;
                // A mark never changes the length, so the limit holds.
                if (ConvertVoicedMark(marked, last, kind) != last)
                    m_Input->SetText(text.Left(text.GetLength() - 1) + marked);
            }
        }
    } else if (first.IsEmpty()) {
        // A key of the kana index, or a hidden one: the screen handles it.
    } else if (GetSoftKey(key, 2).IsEmpty()) {
        EnterSingleCharacter(first);
    } else {
        EnterMultiTapCharacter(key);
    }
    m_PendingKey = key;
    if (m_Canvas)
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    return TRUE;
}

void CSkinDialogBase::EnterSingleCharacter(const CString& character) {
    if (!m_Input)
        return;
    m_Input->CommitPending();
    MakeRoomFor(character);
    m_Input->SetPendingText(character);
    // A full text keeps its last character pending, for the next key to replace.
    if (IsBelowKeyboardLimit())
        m_Input->CommitPending();
}

void CSkinDialogBase::EnterMultiTapCharacter(int key) {
    if (m_PendingKey == key) {
        // The same key again: the next character of its list, after the last the first again.
        ++m_KeyCycle;
        if (m_KeyCycle < 1 || m_KeyCycle >= SOFT_KEY_ENTRIES || m_SoftKey[key][m_KeyCycle].IsEmpty())
            m_KeyCycle = 1;
    } else {
        if (m_Input)
            m_Input->CommitPending();
        m_KeyCycle = 1;
    }
    if (!m_Input)
        return;
    // The text still holds the pending character that this one replaces, so at the limit that goes first.
    const CString& character = m_SoftKey[key][m_KeyCycle];
    MakeRoomFor(character);
    m_Input->SetPendingText(character);
    // A full text keeps the character pending without a timer: the same key goes on cycling it.
    if (IsBelowKeyboardLimit())
        SetOwnerTimer(TIMER_KEY_COMMIT, KEY_COMMIT_DELAY_MS);
}

CString CSkinDialogBase::KeyboardText() const {
    return m_Input ? m_Input->GetInputText() : CString();
}

void CSkinDialogBase::MakeRoomFor(const CString& character) {
    if (!m_Input || m_MaxLength == 0)
        return;
    const long long needed = LimitedSize(character, m_MaxLength);
    CString text = KeyboardText();
    while (!text.IsEmpty() && LimitedSize(text, m_MaxLength) + needed > Room(m_MaxLength)) {
        text = text.Left(text.GetLength() - 1);
        m_Input->SetText(text);
    }
}

bool CSkinDialogBase::IsBelowKeyboardLimit() const {
    return m_MaxLength == 0 || LimitedSize(KeyboardText(), m_MaxLength) < Room(m_MaxLength);
}

CString& CSkinDialogBase::ConvertVoicedMark(CString& out, const CString& character, int kind) const {
    out = character;
    if (character.GetLength() != 1)
        return out;
    const char16_t ch = character[0];
    KanaRules rules = KanaRules::Hiragana;
    if (IsHiraganaMode(m_KeyboardMode) || (ch >= u'あ' && ch <= u'ん'))
        rules = KanaRules::Hiragana;
    else if ((ch >= u'ア' && ch <= u'ン') || ch == u'ヴ')
        rules = KanaRules::Katakana;
    else
        return out;
    out = CString(ApplyVoicedMark(ch, rules, kind));
    return out;
}

CString CSkinDialogBase::GetSoftKey(int key, int entry) const {
    if (key < 0 || key >= SOFT_KEY_COUNT || entry < 0 || entry >= SOFT_KEY_ENTRIES)
        return CString();
    return m_SoftKey[key][entry];
}
