// The view's construction, its window behaviour and the shut-down in its destructor.

#include "program/trail_pilot_view.h"

#include "common/common_services.h"
#include "engine/navi_engine.h"
#include "engine/program_data_paths.h"
#include "platform/base/exceptions.h"
#include "platform/base/exit_process.h"
#include "platform/windows/message_box.h"
#include "program/startup_check.h"

#include <new>

IMPLEMENT_DYNCREATE(CTrailPilotView, CView)

CTrailPilotView::CTrailPilotView() {
    s_StartFailed = false;
    try {
        m_Common = new (std::nothrow) CCommonServices();
        if (m_Common == nullptr) {
            AfxMessageBox(u"メモリが足りません[CTrailPilotView][m_Common]", MB_OK);
            AfxThrowMemoryException();
        }
        // Without its style sheet, skin or voices the program cannot show or say anything: the missing
        // file is named before anything is built from the folder.
        if (!CheckProgramFolder(*m_Common)) {
            AfxThrowUserException();
        }
        if (!PrepareFoldersAndSettings()) {
            AfxThrowMemoryException();
        }
        StoreLaunchSettings();
        m_Engine = new (std::nothrow) CNaviEngine(m_Common);
        if (m_Engine == nullptr) {
            m_Common->ShowSystemError(u"メモリが足りません[CTrailPilotView][m_Engine]");
            AfxThrowMemoryException();
        }
        RegisterArchives();
    } catch (CException& e) {
        // The view is not made, so its destructor will not run: what was built goes here.
        s_StartFailed = true;
        delete m_Engine;
        delete m_Common;
        m_Engine = nullptr;
        m_Common = nullptr;
        if (dynamic_cast<CMemoryException*>(&e) != nullptr) {
            throw;
        }
        e.Delete();
        AfxThrowMemoryException();
    }
}

void CTrailPilotView::RegisterArchives() {
    // A missing archive only leaves its pictures out: the road pictures and travel-guide photos are
    // optional.
    const ProgramDataPaths paths = GetProgramDataPaths(*m_Common, m_Common->GetAppPath());
    RegisterProgramArchives(*m_Common, *m_Engine, paths);
    m_Common->SetVoiceArchive(0, paths.voiceArchive);
}

CTrailPilotView::~CTrailPilotView() {
    try {
        if (!ProgramFolderPresent()) {
            ExitProcess(0);
        }
        if (m_Engine != nullptr && m_Engine->IsGpsRunning() == 1) {
            m_Engine->CloseGps();
        }
        delete m_Engine;
        m_Engine = nullptr;
        if (m_Common != nullptr) {
            CommitConfig();
        }
        delete m_Common;
        m_Common = nullptr;
    } catch (CException& e) {
        e.Delete();
    }
}

bool CTrailPilotView::ProgramFolderPresent() const {
    // Without the common services there is no program folder to ask for; the card counts as present.
    if (m_Common == nullptr) {
        return true;
    }
    return m_Common->FolderExists(m_Common->GetAppPath()) != 0;
}

BOOL CTrailPilotView::PreCreateWindow(CREATESTRUCT& cs) {
    const BOOL created = CView::PreCreateWindow(cs);
    if (created) {
        cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    }
    return created;
}

LRESULT CTrailPilotView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) {
            return 1;
        }
        break;
    case WM_DEVICECHANGE:
        if (!ProgramFolderPresent()) {
            ExitProcess(0);
        }
        break;
    default:
        break;
    }
    return CView::DefWindowProc(message, wParam, lParam);
}
