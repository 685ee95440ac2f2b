// The framework's dialog.
//
// DoModal makes the dialog's window (a popup covering the screen, owned by the parent given to the
// constructor), disables the owner's top-level window, sends WM_INITDIALOG to OnInitDialog, shows the
// window and runs a nested message loop. EndDialog only records the result: the loop ends when the handler
// that called it has returned, and when several calls come before that, the last one's result counts. Then
// the owner is enabled again, the window is hidden and destroyed (WM_DESTROY, OnDestroy) and DoModal
// returns the result. The window has gone when DoModal returns, so the same object can run again.
// DoModal answers -1 when the window cannot be made, and the last EndDialog value (-1 without one) when the
// window is destroyed from outside or WM_QUIT ends the loop.
//
// WM_CLOSE and the Escape key reach OnCancel, Enter reaches OnOK (both through WM_COMMAND with IDCANCEL or
// IDOK); their defaults end the dialog with IDCANCEL and IDOK.
#pragma once

#include "platform/windows/window.h"

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The dialog's template: the screens' templates are empty, so it only names the dialog.
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    bool DialogDefault(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    CString DefaultClassName() const override;

private:
    int m_nModalResult = -1;
    bool m_endRequested = false;
    bool m_inModalLoop = false;
};
