#include "platform/windows/dialog.h"

#include "platform/windows/message_box.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/modal_loop.h"
#include "platform/windows/window_api.h"

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    if (m_inModalLoop || (m_hWnd && ::IsWindow(m_hWnd))) {
        return -1;
    }
    CWnd* owner = m_pParentWnd && ::IsWindow(m_pParentWnd->m_hWnd) ? m_pParentWnd : nullptr;
    const HWND disabled = owner ? DisableOwner(owner->m_hWnd) : nullptr;

    m_nModalResult = -1;
    m_endRequested = false;
    m_inModalLoop = true;
    const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const bool created = CreateEx(0, nullptr, nullptr, WS_POPUP, screen, owner) != FALSE;
    const HWND hwnd = created ? m_hWnd : nullptr;
    if (created) {
        SendMessage(WM_INITDIALOG, 0, 0);
        if (!m_endRequested && ::IsWindow(hwnd)) {
            if (!::IsWindowVisible(hwnd)) {
                ::ShowWindow(hwnd, SW_SHOW);
            }
            RunModalLoop(hwnd, m_endRequested);
        }
    }
    const INT_PTR result = created ? m_nModalResult : -1;
    m_inModalLoop = false;

    if (::IsWindow(hwnd)) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EnableOwner(disabled);
    if (::IsWindow(hwnd)) {
        ::DestroyWindow(hwnd);
    }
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
