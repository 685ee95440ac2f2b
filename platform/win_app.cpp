/*
 * Registers the single application object and drives its life. The constructor enters the object
 * in g_app, so it must exist before AfxWinMain, which calls InitInstance, pumps messages in Run
 * and finishes through ExitInstance. When the main window is reported destroyed, its pointer is
 * cleared and the quit message that ends the loop is posted.
 */
#include "platform/win_app.h"

#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window_api.h"
#include "platform/window_state.h"

namespace {

CWinApp* g_app = nullptr;

} // namespace

CWinApp::CWinApp(LPCTSTR appName) {
    g_app = this;
    m_nThreadID = GetCurrentThreadId();
    SetCurrentThreadObject(this);
    if (appName) {
        AfxSetAppTitle(CString(appName));
    }
}

CWinApp::~CWinApp() {
    if (g_app == this) {
        g_app = nullptr;
    }
    if (AfxGetThread() == this) {
        SetCurrentThreadObject(nullptr);
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    // For WM_QUIT, wParam is the code given to PostQuitMessage, so losing the main window yields
    // 0.
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
    while (GetMessage(&m_msgCur, nullptr, 0, 0)) {
        TranslateMessage(&m_msgCur);
        DispatchMessage(&m_msgCur);
    }
    return ExitInstance();
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app) {
        return -1;
    }
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) {
            app->m_pMainWnd->DestroyWindow();
        }
        return app->ExitInstance();
    }
    return app->Run();
}

HWND GetMainFrameWindow() {
    if (CWnd* main = AfxGetMainWnd(); main && IsWindow(main->m_hWnd)) {
        return main->m_hWnd;
    }
    // With no live main window, the first parentless, non-child window not being destroyed stands
    // in.
    for (HWND hwnd : winimpl::AllWindows()) {
        const winimpl::WindowState* state = winimpl::Find(hwnd);
        if (state && !state->IsChild() && !state->parent && !state->destroying) {
            return hwnd;
        }
    }
    return nullptr;
}

void AfxNoteWindowDestroyed(CWnd* wnd) {
    if (g_app && wnd && g_app->m_pMainWnd == wnd) {
        g_app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}
