// The framework's application object and the program's outer message loop.
//
// The program defines one object of a class derived from CWinApp; it is the thread object of the thread
// that constructs it (AfxGetThread), the user-interface thread. AfxWinMain runs it: InitInstance, and
// when that succeeds the message loop of Run until WM_QUIT, then ExitInstance. Destroying the main window
// (m_pMainWnd) posts WM_QUIT.
//
// The document templates that the program registers make its document, frame and view on the
// new-document command; the main window's close closes them all.
#pragma once

#include "platform/base/threads.h"
#include "platform/windows/window.h"

#include <memory>
#include <vector>

class CDocTemplate;

// What the command line asks of the application: here always a new document, as the device's program
// is started without arguments (the Linux launcher's options are its own).
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing } m_nShellCommand = FileNew;
    CString m_strFileName;
};

class CWinApp : public CWinThread, public CCmdTarget {
public:
    // A non-null name becomes the application title, the caption of the framework's message boxes.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // TRUE to enter the message loop; FALSE ends the program after ExitInstance.
    virtual BOOL InitInstance();
    // Answers the program's exit code: by default the code that came with WM_QUIT.
    virtual int ExitInstance();
    // The message loop: answers ExitInstance's result once WM_QUIT arrives.
    virtual int Run();

    // The registry key under which the framework would keep the program's profile; the program's own
    // settings live in its settings store, so it is only remembered.
    void SetRegistryKey(LPCTSTR key);
    // Takes ownership of the template.
    void AddDocTemplate(CDocTemplate* docTemplate);
    // The new-document command: a new document of the first template, with its frame and view.
    virtual void OnFileNew();
    void ParseCommandLine(CCommandLineInfo& info);
    // Carries out the command: FALSE when a new document was asked for and no main window came of it.
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    // Closes the documents of every template.
    void CloseAllDocuments(BOOL endSession);

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;

protected:
    MSG m_msgCur;

private:
    friend int AfxWinMain();

    bool m_titleGiven = false;
    CString m_registryKey;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Runs the application object: the program's entry after its own set-up. -1 without an application object.
int AfxWinMain();

// The window that a request to end the program (a signal, the window's close button) goes to: the main
// window, or before there is one (the program runs its screens while its frame is being made) the
// oldest top-level window without an owner. Null when there is none.
HWND GetMainFrameWindow();

// Told by the window layer when a window has been destroyed.
void AfxNoteWindowDestroyed(CWnd* wnd);
