// The view's folders and the life cycle of the settings on disk: plain working copies while the program
// runs, scrambled stored copies between runs, the factory copy in the program folder's INIT folder.

#include "app/updater_handoff.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "common/file_scrambler.h"
#include "common/safe_file_save.h"
#include "platform/files/device_paths.h"
#include "platform/files/file_system.h"
#include "points/point_file.h"
#include "program/trail_pilot_app.h"
#include "program/trail_pilot_view.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

const CString CTrailPilotView::kDeviceFolder = u"\\ResidentFlash\\KT-482";
const CString CTrailPilotView::kSystemFolder = u"\\ResidentFlash\\KT-482\\SYSTEM";
const CString CTrailPilotView::kWorkingFolder = u"\\ResidentFlash\\KT-482\\SYSTEM\\TMP";
const CString CTrailPilotView::kConfigName = u"CONFIG.DAT";

namespace {

constexpr const char16_t* kPointFileNames[] = {u"POINTPIN.DAT", u"POINTGOAL.DAT", u"POINTSTART.DAT",
                                               u"POINTWAY.DAT"};

CString StoredCopyName() {
    return CString(kStoredCopyPrefix) + CTrailPilotView::kConfigName;
}

// The device's flash folder itself is there on the device; on a fresh host device root it is made too.
void CreateFolderIfMissing(CNaviCommon& common, const CString& folder) {
    if (!common.FolderExists(folder)) {
        common.CreateFolderTree(folder);
    }
}

// The factory settings as this start takes them, read whole; nothing when there are none. Several copies
// of the program may use one program folder at once, each with its own device root, and the plain copy
// in the factory folder is every copy's: each start writes it and each shut-down deletes it, so another
// copy may be replacing or deleting it at any moment. The stored factory copy beside it is never written
// by the program: the settings come from it, and from the plain copy only in a folder that has no stored
// copy.
std::optional<std::vector<std::uint8_t>> ReadFactorySettings(const CString& factory) {
    std::vector<std::uint8_t> bytes;
    if (CFileScrambler().ReadScrambled(factory + StoredCopyName(), bytes) ||
        ReadWholeFile(factory + CTrailPilotView::kConfigName, bytes))
        return bytes;
    return std::nullopt;
}

} // namespace

void CTrailPilotView::BindWorkingSettings(const CString& path, const std::vector<std::uint8_t>& settings) {
    // The working folder belongs to this copy alone (one copy per device root). A flash that is full or
    // mounted read only takes no working copy: the run goes on with the settings held in memory, its saves
    // try the working copy again, and the stored copy stays as it was.
    m_SettingsOnlyInMemory = !SaveBytesThroughTemporaryFile(path, settings.data(), settings.size());
    m_Common->SetConfig(path, settings);
}

BOOL CTrailPilotView::PrepareFoldersAndSettings() {
    m_Common->SetTmpPath(kWorkingFolder);
    const CString working = m_Common->GetTmpPath();
    const CString factory = m_Common->GetAppPath() + u"INIT\\";
    const CString workingCopy = working + kConfigName;

    for (const CString& folder : {kDeviceFolder, kSystemFolder, working, m_Common->GetLogPath()}) {
        CreateFolderIfMissing(*m_Common, folder);
    }
    m_SettingsOnlyInMemory = false;
    const bool fromStoredCopy = RestoreWorkingConfig();
    if (!fromStoredCopy) {
        m_Common->SetConfigPath(workingCopy);
    }
    CreateFolderIfMissing(*m_Common, working + u"MARK\\");
    CreateFolderIfMissing(*m_Common, working + u"GPSPHOTO\\");

    const std::optional<std::vector<std::uint8_t>> factorySettings = ReadFactorySettings(factory);
    if (!fromStoredCopy && !m_Common->FileExists(workingCopy) && factorySettings) {
        BindWorkingSettings(workingCopy, *factorySettings);
    }

    // A new settings layout in the factory copy replaces the user's settings as a whole; without factory
    // settings the user's stay bound as they are.
    if (auto factoryStore =
            std::make_unique<CConfigFile>(factorySettings.value_or(std::vector<std::uint8_t>()))) {
        const CString factoryVersion = factoryStore->GetString(u"SETTING_VERSION");
        factoryStore.reset();
        const CString userVersion =
            m_Common->m_Config != nullptr ? m_Common->m_Config->GetString(u"SETTING_VERSION") : CString();
        if (factoryVersion != userVersion && factorySettings) {
            m_Common->SetConfigPath(CString());
            BindWorkingSettings(workingCopy, *factorySettings);
        }
    }

    for (const char16_t* name : kPointFileNames) {
        const CString target = working + u"MARK\\" + name;
        if (!m_Common->FileExists(target)) {
            CopyFile(FactoryPointFilePath(*m_Common, name), target, FALSE);
        }
    }

    SetLanguageFromSettings();
    return TRUE;
}

void CTrailPilotView::TakeFactoryStateForTheRun() {
    const CString working = m_Common->GetTmpPath();
    const std::optional<std::vector<std::uint8_t>> factorySettings =
        ReadFactorySettings(m_Common->GetAppPath() + u"INIT\\");
    if (factorySettings) {
        m_Common->SetConfigPath(CString());
        BindWorkingSettings(working + kConfigName, *factorySettings);
        // The stored copy that could not be removed must not come back at the next start over the
        // factory settings the run goes on with.
        if (!m_SettingsOnlyInMemory) {
            CFileScrambler().CopyScrambled(working + kConfigName, working + StoredCopyName());
        }
    }
    // The saved routes and the point lists that stayed are the user's: the routes go (each with its twin,
    // which a load would fall back to) where the flash lets them and read as none where it does not, and
    // the point lists read as the factory's until a save replaces them.
    for (const char16_t* route : {u"LastRouteData.dat", u"LastRouteWalkData.dat"}) {
        if (!DeleteWithTemporaryTwin(working + route)) {
            m_Common->KeepFactoryStandIn(working + route);
        }
    }
    for (const char16_t* name : kPointFileNames) {
        m_Common->KeepFactoryStandIn(working + u"MARK\\" + name);
    }
    SetLanguageFromSettings();
}

void CTrailPilotView::SetLanguageFromSettings() {
    const CString language =
        m_Common->m_Config != nullptr ? m_Common->m_Config->GetString(u"LANG") : CString();
    m_Common->SetLanguage(language == u"ENGLISH" ? 1 : 0);
}

void CTrailPilotView::StoreLaunchSettings() {
    auto* application = dynamic_cast<CTrailPilotApp*>(AfxGetApp());
    if (application == nullptr || application->GetLaunchSettings().empty() || m_Common->m_Config == nullptr) {
        return;
    }
    for (const auto& [key, value] : application->GetLaunchSettings()) {
        m_Common->m_Config->SetString(key, value);
    }
    if (m_Common->m_Config->Save() == 1) {
        application->SetLaunchSettingsStored();
    }
    SetLanguageFromSettings();
}

bool CTrailPilotView::RestoreWorkingConfig() {
    const CString working = m_Common->GetTmpPath();
    const CString factory = m_Common->GetAppPath() + u"INIT\\";
    CFileScrambler scrambler;
    // A plain working copy is on disk only when the last run did not end in order (a clean shut-down
    // deletes it). Its changes were saved after the stored copy was written, so it is kept when it is the
    // newer of the two and reads as a settings file.
    std::vector<std::uint8_t> userSettings;
    const bool fromStoredCopy = !KeepsUnsavedWorkingCopy(working + StoredCopyName(), working + kConfigName) &&
                                scrambler.ReadScrambled(working + StoredCopyName(), userSettings);
    if (fromStoredCopy) {
        BindWorkingSettings(working + kConfigName, userSettings);
    }
    // The plain factory copy, for the updater, lies in the program folder that other copies of the program
    // may use at this moment: it is put in place whole, never through a temporary name they share. A copy
    // ended between writing its temporary file and moving it leaves that file behind; this start removes
    // such files of copies that no longer run.
    RemoveAbandonedSharedTemporaries(factory + kConfigName);
    std::vector<std::uint8_t> factorySettings;
    if (scrambler.ReadScrambled(factory + StoredCopyName(), factorySettings)) {
        ReplaceSharedFile(factory + kConfigName, factorySettings.data(), factorySettings.size());
    }
    return fromStoredCopy;
}

bool CTrailPilotView::KeepsUnsavedWorkingCopy(const CString& stored, const CString& working) const {
    if (!m_Common->FileExists(working)) {
        return false;
    }
    if (CConfigFile(working).GetCount() == 0) {
        return false; // unreadable or damaged at its start: the stored copy is the better one
    }
    if (!m_Common->FileExists(stored)) {
        return true;
    }
    std::error_code error;
    const auto workingTime = std::filesystem::last_write_time(HostPathOf(working.View()), error);
    if (error) {
        return false;
    }
    const auto storedTime = std::filesystem::last_write_time(HostPathOf(stored.View()), error);
    return !error && workingTime > storedTime;
}

void CTrailPilotView::CommitConfig() {
    const CString working = m_Common->GetTmpPath();
    const CString factory = m_Common->GetAppPath() + u"INIT\\";
    CFileScrambler scrambler;
    // A run whose settings the flash did not take at the start commits only what it can write now: a
    // working copy that is not this run's (one left by an earlier run, or none) never replaces the stored
    // copy.
    const bool committable =
        !m_SettingsOnlyInMemory || (m_Common->m_Config != nullptr && m_Common->m_Config->Save() == 1);
    // The working copy goes only once the stored copy holds it: a failed commit leaves it for the next
    // start, which keeps it (RestoreWorkingConfig).
    if (committable && scrambler.CopyScrambled(working + kConfigName, working + StoredCopyName()) == 1) {
        DeleteFile(working + kConfigName);
    }
    // Handed to the updater, the factory settings' working copy is read by it after the program has ended.
    if (!IsHandedOverToUpdater(factory + kConfigName)) {
        DeleteFile(factory + kConfigName);
    }
}
