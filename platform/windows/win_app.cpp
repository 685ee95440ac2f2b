/*
 * Carries the program from start to exit around one application object, which registers itself on
 * construction and so must exist before AfxWinMain runs. AfxWinMain sets the title, starts the
 * storage card watch and calls InitInstance, then Run dispatches messages until WM_QUIT.
 * Destroying the main window posts that message.
 */
#include "platform/windows/win_app.h"

#include "platform/base/resource_strings.h"
#include "platform/windows/doc_template.h"
#include "platform/windows/frame_wnd.h"
#include "platform/windows/message_box.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/storage_card_watch.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

namespace {

CWinApp* g_app = nullptr;

} // namespace

CWinApp::CWinApp(LPCTSTR appName) {
    g_app = this;
    m_nThreadID = GetCurrentThreadId();
    SetCurrentThreadObject(this);
    if (appName) {
        AfxSetAppTitle(CString(appName));
        m_titleGiven = true;
    }
}

CWinApp::~CWinApp() {
    m_templates.clear();
    // Cleared only if still this object, since a later constructed application has taken the place
    // over.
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
    // After Run this is the code given to PostQuitMessage, because WM_QUIT is the last message
    // GetMessage stored.
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
    while (GetMessage(&m_msgCur, nullptr, 0, 0)) {
        TranslateMessage(&m_msgCur);
        DispatchMessage(&m_msgCur);
    }
    return ExitInstance();
}

void CWinApp::SetRegistryKey(LPCTSTR key) {
    m_registryKey = key ? CString(key) : CString();
    m_pszRegistryKey = m_registryKey;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate) {
        m_templates.emplace_back(docTemplate);
    }
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) {
        m_templates.front()->OpenDocumentFile(nullptr);
    }
}

// Reads no arguments: each call asks for a new document without a file name.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    info.m_strFileName.Empty();
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // OnFileNew reports nothing, so success is judged by whether a main window exists; without
        // a template or an earlier main window this is FALSE.
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    default:
        return FALSE;
    }
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (const auto& docTemplate : m_templates) {
        docTemplate->CloseAllDocuments(endSession);
    }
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
    if (CString title; !app->m_titleGiven && LoadResourceString(AFX_IDS_APP_TITLE, title)) {
        AfxSetAppTitle(title);
    }
    // As on the device, the windows hear of the storage card's removal without asking.
    InstallStorageCardWatch();
    // Stops the watcher on both return paths, after the exit code has been worked out.
    struct WatchEnd {
        ~WatchEnd() { UninstallStorageCardWatch(); }
    } watchEnd;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) {
            // The message loop never runs on this path, so the window is destroyed directly.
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
    // While the program runs inside the frame's creation there is no main window yet: the frame is the
    // top-level frame window. Screens without an owner are top-level too and must not be taken for it (a
    // close request would end the screen and the program would go on).
    HWND topLevel = nullptr;
    for (HWND hwnd : winimpl::AllWindows()) {
        const winimpl::WindowState* state = winimpl::Find(hwnd);
        if (!state || state->IsChild() || state->parent || state->destroying) {
            continue;
        }
        if (dynamic_cast<CFrameWnd*>(CWnd::FromHandle(hwnd)) != nullptr) {
            return hwnd;
        }
        // Only a fallback: a frame found later in the list still wins.
        if (topLevel == nullptr) {
            topLevel = hwnd;
        }
    }
    return topLevel;
}

void AfxNoteWindowDestroyed(CWnd* wnd) {
    // Without the null test, a null argument would end the program while there is no main window.
    // Clearing the pointer makes a second call for the same window do nothing, so quit is posted
    // once.
    if (g_app && wnd && g_app->m_pMainWnd == wnd) {
        g_app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}
