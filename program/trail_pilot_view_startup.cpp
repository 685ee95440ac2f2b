// The view's window-creation handler: the whole program. It makes the frame full screen, hands the data
// files to the engine, and then runs passes of settings, GPS, splash, start-up notice (first pass only) and
// main map, starting a new pass after a factory reset.

#include "app/dlg_attention.h"
#include "app/dlg_splash.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "engine/navi_engine.h"
#include "engine/program_data_paths.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/exceptions.h"
#include "platform/windows/frame_wnd.h"
#include "platform/windows/window_api.h"
#include "program/trail_pilot_view.h"
#include "skin/search_end_codes.h"

#include <memory>
#include <new>

namespace {

// GPS input modes: the port, the port with every received byte kept in the raw log, the raw log replayed.
constexpr int kGpsModePort = 0;
constexpr int kGpsModePortWithLog = 1;
constexpr int kGpsModeReplay = 2;

// A screen made as the start-up makes each: with the common services, the engine and the view as parent;
// null when it cannot be allocated.
template <class Screen>
std::unique_ptr<Screen> MakeScreen(CCommonServices* common, CNaviEngine* engine, CWnd* parent) {
    try {
        return std::unique_ptr<Screen>(new Screen(common, engine, parent));
    } catch (CMemoryException&) {
        return nullptr;
    }
}

} // namespace

int CTrailPilotView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) {
        return -1;
    }
    m_Common->SetFullScreen(GetParent(), 800, 480);
    m_Common->SaveWindowRect(GetParent());
    m_Common->SaveWindowRect(this);
    const ProgramDataPaths paths = GetProgramDataPaths(*m_Common, m_Common->GetAppPath());
    m_Common->LoadClickSound(paths.clickSound);
    HandProgramDataFiles(*m_Common, *m_Engine, paths);

    int lastResult = 0;
    while (true) {
        lastResult = RunPass(lastResult);
        if (lastResult != SEARCH_END_FACTORY_RESET) {
            break;
        }
        FactoryReset();
    }
    return 0;
}

CTrailPilotView::PassSettings CTrailPilotView::ReadPassSettings() {
    PassSettings pass;
    const CConfigFile* config = m_Common->m_Config;
    auto text = [config](const char16_t* key) {
        return config != nullptr ? config->GetString(key) : CString();
    };
    auto number = [config](const char16_t* key) { return config != nullptr ? config->GetInt(key) : 0; };

    pass.rawLog = text(u"LOG_MODE") == u"YES";
    m_Common->SetLanguage(text(u"LANG") == u"ENGLISH" ? 1 : 0);
    m_Common->SetSoundOn(text(u"SOUND") == u"YES" ? 1 : 0);
    pass.gpsPort = text(u"GPS_COM_PORT");
    pass.gpsRate = number(u"GPS_DATA_RATE");

    // Each later test overrides the earlier ones: REPLAY.R1 over REPLAY.R2 over LOG_MODE over the setting.
    pass.gpsMode = number(u"GPS_DEBUG_MODE");
    if (pass.rawLog) {
        pass.gpsMode = kGpsModePortWithLog;
    }
    const CString programFolder = m_Common->GetAppPath();
    if (m_Common->FileExists(programFolder + u"REPLAY.R2")) {
        pass.gpsMode = kGpsModeReplay;
    }
    if (m_Common->FileExists(programFolder + u"REPLAY.R1")) {
        pass.gpsMode = kGpsModePortWithLog;
    }
    return pass;
}

void CTrailPilotView::StartGps(const PassSettings& pass) {
    if (pass.gpsPort.IsEmpty()) {
        return;
    }
    m_Engine->CreateGps(GPS_CREATE);
    const CString rawLog = m_Common->GetLogPath() + u"replay.log";
    const auto rate = static_cast<DWORD>(pass.gpsRate);
    switch (pass.gpsMode) {
    case kGpsModePort:
        m_Engine->OpenGps(pass.gpsPort, CString(), &CCommonServices::NotifyGpsListeners, m_Common, rate);
        break;
    case kGpsModePortWithLog:
        m_Engine->OpenGps(pass.gpsPort, rawLog, &CCommonServices::NotifyGpsListeners, m_Common, rate);
        break;
    case kGpsModeReplay:
        m_Engine->OpenGps(u"replay", rawLog, &CCommonServices::NotifyGpsListeners, m_Common, rate);
        break;
    default:
        break; // the receiver is made but not opened
    }
}

int CTrailPilotView::RunPass(int lastResult) {
    StartGps(ReadPassSettings());

    auto splash = MakeScreen<CDlgSplash>(m_Common, m_Engine, this);
    if (!splash) {
        PostCloseToFrame();
        return -1;
    }
    splash->DoModal();
    splash.reset();
    if (ClosedMeanwhile()) {
        return -1;
    }

    if (lastResult != SEARCH_END_FACTORY_RESET) {
        auto notice = MakeScreen<CDlgAttention>(m_Common, m_Engine, this);
        if (!notice) {
            m_Common->ShowSystemError(u"起動できません");
            PostCloseToFrame();
            return -1;
        }
        const INT_PTR noticeResult = notice->DoModal();
        notice.reset();
        if (ClosedMeanwhile()) {
            return -1;
        }
        m_Common->RestoreViewRect(this);
        if (noticeResult == SEARCH_END_QUIT) {
            PostCloseToFrame();
            return -1;
        }
    }

    auto mainMap = MakeScreen<CDlgMainMap>(m_Common, m_Engine, this);
    if (!mainMap) {
        m_Common->ShowSystemError(u"起動できません");
        PostCloseToFrame();
        return -1;
    }
    mainMap->ResetResumeState();
    if (m_ResetNotDone) {
        m_ResetNotDone = false;
        mainMap->TellResetNotDone();
    }
    const int result = static_cast<int>(mainMap->DoModal());
    mainMap.reset();
    m_Common->RestoreViewRect(this);
    if (result != SEARCH_END_FACTORY_RESET) {
        PostCloseToFrame();
    }
    return result;
}

void CTrailPilotView::FactoryReset() {
    m_Engine->CloseGps();
    // The user's settings go with their folder, unsaved changes too: nothing is written before the removal
    // (on a full flash such a write would fail and leave the changes to the store, whose release would then
    // write them into the new folder in place of the factory settings). A store without path writes nothing.
    if (m_Common->m_Config != nullptr) {
        m_Common->m_Config->Clear();
    }
    m_Common->SetConfigPath(CString());
    // Only the working folder and the log folder go; the device's folder tree deletion refuses anything
    // outside the mapped folders and follows no symbolic link. Removing first frees the flash for the
    // factory copies.
    const bool removed = m_Common->DeleteFolderTree(m_Common->GetTmpPath()) != 0;
    m_Common->DeleteFolderTree(m_Common->GetLogPath());
    m_Common->ClearFactoryStandIns();
    PrepareFoldersAndSettings();
    m_ResetNotDone = !removed;
    if (m_ResetNotDone) {
        TakeFactoryStateForTheRun();
    }
}

bool CTrailPilotView::ClosedMeanwhile() const {
    return m_hWnd == nullptr || !::IsWindow(m_hWnd);
}

void CTrailPilotView::PostCloseToFrame() {
    if (CWnd* frame = GetParent()) {
        frame->PostMessage(WM_CLOSE);
    }
}
