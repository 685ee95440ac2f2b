#include "app/updater_handoff.h"

#include "common/navi_common.h"
#include "platform/files/device_paths.h"
#include "platform/files/file_system.h"
#include "platform/files/process_spawn.h"
#include "platform/files/wide_text_file.h"

#include <vector>

namespace {

std::vector<CString>& HandedOver() {
    static std::vector<CString> files;
    return files;
}

} // namespace

CString GetHandOffFilePath(CNaviCommon& common, const CString& updaterPath) {
    return common.GetFolderPart(updaterPath) + u"navipath";
}

CString GetHandedOverConfigPath(CNaviCommon& common) {
    return common.GetAppPath() + u"INIT\\CONFIG.DAT";
}

CString MakeHandOffText(CNaviCommon& common) {
    WCHAR module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    return CString(module) + u"\n" + GetHandedOverConfigPath(common) + u"\n";
}

BOOL HandOverToUpdater(CNaviCommon& common, const CString& updaterPath) {
    if (!IsProgramFile(updaterPath))
        return FALSE;
    // UTF-8: the updater is a program of the host, which reads its text line by line in the host's
    // encoding; a byte-order mark would become part of the first path it reads.
    const CString handOff = GetHandOffFilePath(common, updaterPath);
    if (!WriteTextFile(handOff, MakeHandOffText(common), TextFileEncoding::Utf8))
        return FALSE;
    if (!SpawnProgram(updaterPath, {})) {
        DeleteFileW(handOff);
        return FALSE;
    }
    HandedOver().push_back(GetHandedOverConfigPath(common));
    return TRUE;
}

bool IsHandedOverToUpdater(const CString& path) {
    for (const CString& file : HandedOver()) {
        if (file.CompareNoCase(path) == 0)
            return true;
    }
    return false;
}

void ForgetUpdaterHandOffs() {
    HandedOver().clear();
}
