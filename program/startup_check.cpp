/*
 * Walks a fixed table of files under the program folder and stops at the first one absent, so a
 * start reports one missing file.
 */
#include "program/startup_check.h"

#include "common/navi_common.h"
#include "platform/base/utf8.h"
#include "platform/windows/message_box.h"

#include <cstdio>

namespace {

struct RequiredFile {
    const char16_t* path; // in the program folder
    const char16_t* what;
};

constexpr RequiredFile kRequiredFiles[] = {
    {u"ROAD\\LAYER\\QXLINF.DAT", u"地図の表示設定"},
    {u"SYSTEM\\BITMAP\\QXIMG.DAT", u"画面の画像"},
    {u"SYSTEM\\VOICE\\JP\\QXVOICE.DAT", u"音声案内"},
};

} // namespace

bool CheckProgramFolder(CNaviCommon& common) {
    const CString programFolder = common.GetAppPath();
    for (const RequiredFile& file : kRequiredFiles) {
        // Joined without a separator, so the program folder's path has to end in a backslash.
        const CString path = programFolder + file.path;
        if (common.FileExists(path)) {
            continue;
        }
        const CString message = CString(u"起動できません。\n") + file.what + u"のファイルがありません:\n" + path;
        // Written before the message box, which can hold the start until it is answered.
        std::fprintf(stderr, "maplark: %s\n", ToUtf8(message.View()).c_str());
        AfxMessageBox(message, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}
