/*
 * Runs a dialog as a nested message loop that returns a value to its caller. DoModal creates the
 * window and pumps messages until m_endRequested is set; the OK and Cancel commands set it through
 * EndDialog, which leaves the window itself to DoModal. Closing the window is turned into the
 * Cancel command, so one overridable handler decides both.
 */
#include "platform/windows/dialog.h"

#include "platform/windows/message_box.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/modal_loop.h"
#include "platform/windows/window_api.h"

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    // Refuses a nested run of the same object, whose single result and end flag cannot serve two
    // loops.
    if (m_inModalLoop || (m_hWnd && ::IsWindow(m_hWnd))) {
        return -1;
    }
    CWnd* owner = m_pParentWnd && ::IsWindow(m_pParentWnd->m_hWnd) ? m_pParentWnd : nullptr;
    CDisabledOwner disabled(owner ? owner->m_hWnd : nullptr);

    // Cleared for each run, so a reused object does not return the previous run's answer.
    m_nModalResult = -1;
    m_endRequested = false;
    m_inModalLoop = true;
    HWND hwnd = nullptr;
    // However the loop ends, an exception passing through it included: the window hidden, the owner enabled
    // before the window goes, the window destroyed.
    const auto finish = [&] {
        m_inModalLoop = false;
        if (::IsWindow(hwnd)) {
            ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        disabled.Release();
        if (::IsWindow(hwnd)) {
            ::DestroyWindow(hwnd);
        }
    };
    bool created = false;
    try {
        const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        created = CreateEx(0, nullptr, nullptr, WS_POPUP, screen, owner) != FALSE;
        // Kept as a local copy, so finish can still test the handle after the window has gone.
        hwnd = created ? m_hWnd : nullptr;
        if (created) {
            SendMessage(WM_INITDIALOG, 0, 0);
            // OnInitDialog may already have called EndDialog or lost the window; the loop is then
            // skipped.
            if (!m_endRequested && ::IsWindow(hwnd)) {
                if (!::IsWindowVisible(hwnd)) {
                    ::ShowWindow(hwnd, SW_SHOW);
                }
                RunModalLoop(hwnd, m_endRequested);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    // Taken before finish, since a handler run by the window's destruction could call EndDialog
    // and change it.
    const INT_PTR result = created ? m_nModalResult : -1;
    finish();
    return result;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_endRequested = true;
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        return OnInitDialog();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

bool CDialog::DialogDefault(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& result) {
    if (message == WM_CLOSE) {
        // A dialog is closed by its Cancel path, never destroyed directly.
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        result = 0;
        return true;
    }
    return false;
}

CString CDialog::DefaultClassName() const {
    return CString(u"Dialog");
}
