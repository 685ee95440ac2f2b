#include "common/navi_common.h"
#include "platform/device_paths.h"

namespace {

constexpr int kModuleNameChars = 260;

// A path is absolute when it names a drive or device (a colon anywhere) or starts at the root.
bool IsRelativePath(const CString& path) {
    return path.Find(u':') < 0 && (path.IsEmpty() || path[0] != u'\\');
}

} // namespace

CString CNaviCommon::GetAppPath() {
    if (m_AppPath.IsEmpty()) {
        char16_t module[kModuleNameChars] = {};
        GetModuleFileNameW(nullptr, module, kModuleNameChars);
        const CString name(module);
        // A name without a backslash leaves the folder empty, so the next call tries again.
        m_AppPath = name.Left(name.ReverseFind(u'\\') + 1);
    }
    return m_AppPath;
}

CString CNaviCommon::GetTmpPath() {
    if (m_TmpPath.IsEmpty()) {
        return GetAppPath() + u"tmp\\";
    }
    if (m_TmpPath[m_TmpPath.GetLength() - 1] != u'\\') {
        m_TmpPath += u'\\';
    }
    return m_TmpPath;
}

void CNaviCommon::SetTmpPath(CString path) {
    m_TmpPath = std::move(path);
}

CString CNaviCommon::ExpandPath(const CString& path, const CString& baseFolder) {
    CString result = path;
    if (result.Find(u"<MYPATH>") >= 0) {
        result.Replace(u"<MYPATH>", GetAppPath());
    }
    if (result.Find(u"<TMP>") >= 0) {
        result.Replace(u"<TMP>", GetTmpPath());
    }
    if (IsRelativePath(result)) {
        if (baseFolder.IsEmpty()) {
            result = GetAppPath() + result;
        } else {
            const char16_t last = baseFolder[baseFolder.GetLength() - 1];
            result = (last == u'\\' || last == u'/') ? baseFolder + result : baseFolder + u'\\' + result;
            if (IsRelativePath(result)) {
                result = GetAppPath() + result; // a relative base folder lies in the application folder
            }
        }
    }
    // A pair at the very start (a network path) is kept: the search begins at index 1.
    for (int pos = result.Find(u"\\\\", 1); pos >= 0; pos = result.Find(u"\\\\", pos)) {
        result.Delete(pos);
    }
    return result;
}
