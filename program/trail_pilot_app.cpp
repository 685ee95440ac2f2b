#include "program/trail_pilot_app.h"

#include "app/dlg_power_off.h"
#include "platform/audio/kept_audio_levels.h"
#include "platform/base/last_error.h"
#include "platform/base/resource_strings.h"
#include "platform/windows/doc_template.h"
#include "platform/windows/single_instance.h"
#include "program/main_frame.h"
#include "program/trail_pilot_doc.h"
#include "program/trail_pilot_view.h"

#include <new>

namespace {

// The document template's text: window title, document name, new-file name, filter name, filter
// extension, registry file type and file type name.
const CString kDocumentStrings = u"Corvane\n\nCorvane\n\n\nCorvane.Document\nCorvane Document";

} // namespace

CTrailPilotApp::CTrailPilotApp() : CWinApp(nullptr) {
    SetResourceString(IDR_MAINFRAME, kDocumentStrings);
    SetResourceString(AFX_IDS_APP_TITLE, kInstanceGuardName);
}

// The guard goes with the application object, that is with the process: the system would drop it then anyway.
CTrailPilotApp::~CTrailPilotApp() {
    if (m_InstanceGuard != nullptr) {
        CloseHandle(m_InstanceGuard);
    }
}

BOOL CTrailPilotApp::InitInstance() {
    m_InstanceGuard = CreateInstanceMutex(kInstanceGuardName);
    if (m_InstanceGuard == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        m_FoundRunningInstance = m_InstanceGuard != nullptr;
        m_InstanceGuardFailed = m_InstanceGuard == nullptr;
        m_RaisedRunningInstance = ActivateRunningInstance(kInstanceGuardName) != FALSE;
        return FALSE;
    }

    // The device's own audio levels, as its system kept them from the last run; the copy that holds the
    // guard is the one that keeps them.
    KeepAudioLevels();

    SetRegistryKey(u"アプリケーション ウィザードで生成されたローカル アプリケーション");
    // Every skin screen that watches the battery opens this countdown when external power goes.
    CDlgPowerOff::RegisterWithBatteryWatch();

    auto* docTemplate =
        new (std::nothrow) CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTrailPilotDoc),
                                              RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTrailPilotView));
    if (docTemplate == nullptr) {
        m_StartFailed = true;
        return FALSE;
    }
    AddDocTemplate(docTemplate);

    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (!ProcessShellCommand(commandLine)) {
        // A close while the program runs inside the frame's creation (the window's close button, a signal,
        // the end of a script) also ends the new document: only a view that could not be made is a failure.
        m_StartFailed = CTrailPilotView::StartFailed();
        return FALSE;
    }
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

int CTrailPilotApp::ExitInstance() {
    StopKeepingAudioLevels();
    const int code = CWinApp::ExitInstance();
    return m_StartFailed ? 1 : code;
}
