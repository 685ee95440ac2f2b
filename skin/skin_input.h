// The one-line text field of the on-screen keyboard ("INPUT"). It shows the committed text followed by the
// pending character of a multi-tap key, and a caret: an underscore after the text, or under the pending
// character (a full-width one under a full-width character). Which character a key enters, and when it is
// committed, is the keyboard's business (skin/skin_dialog_base.h); the field only stores and shows.
//
// Changes mark the field dirty with the visibility kind: the field never moves, so the rectangle where it
// was last painted is its own.
#pragma once

#include "skin/skin_control.h"

class CSkinInput : public CSkinControl {
public:
    // An empty rectangle.
    CSkinInput();
    CSkinInput(int x, int y, int width, int height);
    ~CSkinInput() override;

    // The committed text; the pending text is dropped. Nothing when the text is the same and nothing is
    // pending.
    void SetText(const CString& text) override;
    void SetPendingText(const CString& text);
    CString GetPendingText() const { return m_PendingText; }
    // Appends the pending text to the committed text.
    void CommitPending();
    // Drops the pending text, or else the last UTF-16 unit of the committed text.
    void Backspace();
    // What the user sees, without the caret.
    CString GetInputText() const { return m_Text + m_PendingText; }

    void Paint(CDC* dc, RECT clip) override;
    void Draw(CDC* dc) override;
    void CompactMemory() override;

protected:
    void Init() override;
    void ReleaseResources() override;

private:
    CString m_PendingText;
};
