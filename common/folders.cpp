/*
 * Keeps the application, temporary and log folders and builds or takes apart paths with them. The
 * application folder is found on first use and then cached; the other two come from their setters
 * and otherwise fall back to "tmp\" under the application folder, so no setter has to be called
 * first. ExpandPath joins these pieces: it fills in placeholders, makes the path absolute and
 * tidies its backslashes. The remaining functions cut paths into parts, test what exists on disk
 * and guard the loading of the datum table.
 */
#include "common/navi_common.h"
#include "platform/files/device_paths.h"
#include "platform/files/file_system.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr std::u16string_view kAppPlaceholder = u"<MYPATH>";
constexpr std::u16string_view kTmpPlaceholder = u"<TMP>";

bool HoldsPlaceholder(std::u16string_view text) {
    return text.find(kAppPlaceholder) != text.npos || text.find(kTmpPlaceholder) != text.npos;
}

// Replaces every occurrence of the placeholder, from left to right, by the folder that folderOf gives
// (asked only when there is one). The search goes on after the text put in, so a folder that holds the
// placeholder itself cannot make the replacement run forever.
template <typename FolderOf>
void ReplacePlaceholder(std::u16string& text, std::u16string_view placeholder, FolderOf folderOf) {
    // The folder is asked for inside the loop, so text without the placeholder never triggers a
    // lookup.
    for (std::size_t at = text.find(placeholder); at != text.npos;) {
        const CString folder = folderOf();
        text.replace(at, placeholder.size(), folder.View());
        at = text.find(placeholder, at + folder.View().size());
    }
}

// An empty path counts as relative, which makes ExpandPath answer the base folder for it. So does
// a path that starts with a forward slash.
bool IsRelative(std::u16string_view path) {
    return path.find(u':') == path.npos && (path.empty() || path.front() != u'\\');
}

// Drops every backslash that follows another one, except the second of two at the very start (a network
// name keeps its two leading backslashes; a third one goes).
void CollapseDoubledBackslashes(std::u16string& path) {
    // The text is compacted in place; kept never runs ahead of i, so no unread character is
    // overwritten. "\\\a" becomes "\\a", and "a\\b" becomes "a\b".
    std::size_t kept = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'\\' && kept >= 2 && path[kept - 1] == u'\\')
            continue;
        path[kept++] = path[i];
    }
    path.resize(kept);
}

// Changes the member passed in, so the backslash is added only once. The folder must not be empty,
// which both callers check first, because its last character is read.
CString WithTrailingBackslash(CString& folder) {
    if (folder.GetAt(folder.GetLength() - 1) != u'\\')
        folder += u'\\';
    return folder;
}

} // namespace

CString CNaviCommon::GetAppPath() {
    if (m_AppPath.IsEmpty()) {
        // The zero fill leaves an empty name if the call fails. No backslash is found then,
        // nothing is cached and the next call tries again.
        WCHAR name[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, name, MAX_PATH);
        const std::u16string_view module(name);
        const std::size_t slash = module.rfind(u'\\');
        if (slash != module.npos && !HoldsPlaceholder(module.substr(0, slash + 1)))
            m_AppPath = CString(module.substr(0, slash + 1));
    }
    return m_AppPath;
}

CString CNaviCommon::GetTmpPath() {
    if (m_TmpPath.IsEmpty())
        return GetAppPath() + u"tmp\\";
    return WithTrailingBackslash(m_TmpPath);
}

// The text is stored as given and gets its backslash at the next read. An empty path brings back
// the default folder.
void CNaviCommon::SetTmpPath(CString path) {
    m_TmpPath = std::move(path);
}

// The default is the application's "tmp\", not the folder set by SetTmpPath, so moving the
// temporary folder does not move the log.
CString CNaviCommon::GetLogPath() {
    if (m_LogPath.IsEmpty())
        return GetAppPath() + u"tmp\\";
    return WithTrailingBackslash(m_LogPath);
}

void CNaviCommon::SetLogPath(CString path) {
    m_LogPath = std::move(path);
}

// Compares without regard to case, as the platform's file names do. DropFactoryStandIn uses the
// same comparison, so it removes exactly the entries that count as a match here.
bool CNaviCommon::HasFactoryStandIn(const CString& path) const {
    return std::any_of(m_FactoryStandIns.begin(), m_FactoryStandIns.end(),
                       [&](const CString& kept) { return kept.CompareNoCase(path) == 0; });
}

void CNaviCommon::DropFactoryStandIn(const CString& path) {
    std::erase_if(m_FactoryStandIns, [&](const CString& kept) { return kept.CompareNoCase(path) == 0; });
}

CString CNaviCommon::ExpandPath(const CString& path, const CString& baseFolder) {
    std::u16string expanded = path.Str();
    // Placeholders go first because "<TMP>a.txt" has neither a colon nor a leading backslash and
    // would otherwise be taken for a relative path.
    ReplacePlaceholder(expanded, kAppPlaceholder, [this] { return GetAppPath(); });
    ReplacePlaceholder(expanded, kTmpPlaceholder, [this] { return GetTmpPath(); });

    if (IsRelative(expanded)) {
        const std::u16string_view base = baseFolder.View();
        if (base.empty()) {
            expanded.insert(0, GetAppPath().View());
        } else {
            // With base "data" and path "a.txt" this gives "data\a.txt", which is still relative
            // and so gets the application folder in front.
            const bool separated = base.back() == u'\\' || base.back() == u'/';
            expanded.insert(0, separated ? std::u16string(base) : std::u16string(base) + u'\\');
            // A relative base folder lies under the application folder.
            if (IsRelative(expanded))
                expanded.insert(0, GetAppPath().View());
        }
    }
    // Comes last because the steps above can create pairs: "<TMP>\x" turns into a folder ending in
    // a backslash followed by another one.
    CollapseDoubledBackslashes(expanded);
    return CString(std::move(expanded));
}

// Keeps the closing backslash, so this part followed by GetFileNamePart gives the path again.
// Without a backslash it is empty and the whole text is the file name.
CString CNaviCommon::GetFolderPart(const CString& path) const {
    const int slash = path.ReverseFind(u'\\');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

CString CNaviCommon::GetFileNamePart(const CString& path) const {
    return path.Mid(path.ReverseFind(u'\\') + 1);
}

// Keeps the dot, so a new extension can be appended directly: "b.txt" gives "b.".
CString CNaviCommon::GetPathUpToExtension(const CString& path) const {
    const int dot = path.ReverseFind(u'.');
    return dot < 0 ? CString() : path.Left(dot + 1);
}

// Looks for the dot in the file name only, so one in a folder name does not count. "a.b.txt" gives
// "a.b".
CString CNaviCommon::GetFileTitle(const CString& path) const {
    CString name = GetFileNamePart(path);
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

int CNaviCommon::FileExists(const CString& path) const {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int CNaviCommon::FolderExists(const CString& path) const {
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // comparison a missing path would pass for a folder.
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

// If the file is missing, Load is not called and the grid keeps its present state.
void CNaviCommon::LoadDatumTable(CString path) {
    if (FileExists(path))
        m_DatumGrid.Load(std::move(path));
}
