// The temporary file of a track log that the program left running (killed, or its power cut): what it
// holds is stored when it is the program's own, and the name is cleared for the next log whatever it is:
// removed, or moved aside when it cannot be removed or is a file that could not be opened or read.
#include "mainmap/gps_log.h"
#include "platform/base/last_error.h"
#include "platform/base/text_format.h"
#include "platform/files/file_system.h"

#include <algorithm>
#include <string_view>

namespace {

// How many names "_gps0001.old" and up a left file that cannot be removed may be moved aside to.
constexpr int kAsideNames = 100;

bool AllSpaces(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
}

// Whether the 80 bytes are a header as the program writes it: the datum word, the zone word, the date as
// fourteen digits (or as a time that could not be broken down is written: zeros and three -1), the title
// up to its 0 byte, the keep flag, and spaces everywhere else.
bool IsOwnHeader(std::string_view header) {
    const std::string_view datum = header.substr(0, 5);
    const std::string_view zone = header.substr(8, 8);
    const std::string_view date = header.substr(16, 14);
    const std::string_view title = header.substr(30, GPS_LOG_TITLE_SIZE);
    const char keep = header[51];
    const bool digits = std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::size_t titleEnd = title.find('\0');
    return (datum == "WGS84" || datum == "TOKYO") && AllSpaces(header.substr(5, 3)) &&
           (zone == "UTC     " || zone == "TOKYO   ") && (digits || date == "00000000-1-1-1") &&
           (titleEnd == std::string_view::npos || AllSpaces(title.substr(titleEnd + 1))) &&
           (keep == '0' || keep == '1') && AllSpaces(header.substr(52));
}

} // namespace

void CGpsLog::RecoverTempLog() {
    // A copy that the program did not finish: the left log it was made from is still there.
    FreeName(CopyPath());
    const CString path = GetTempPath();
    std::string log;
    switch (ReadLeftLog(path, &log)) {
    case LeftLog::Own:
        // Kept where it cannot be stored (every log kept, no free number, a full folder), as a stopped log
        // that found no room: the next start of a log clears it.
        if (!StoreLeftLog(log))
            return;
        break;
    case LeftLog::Unreadable:
        // It may be a track that the medium gives back another time: never removed here. Where no aside name
        // takes it, it stays by its name as a log that found no room does, and the next start of a log
        // clears the name as it clears that one.
        MoveAside(path);
        return;
    case LeftLog::NotOwn:
        break;
    }
    FreeName(path);
}

CGpsLog::LeftLog CGpsLog::ReadLeftLog(const CString& path, std::string* log) const {
    // A link, a folder or a FIFO by the name is refused here, never followed or waited for.
    CFile file;
    if (!file.Open(path.GetString(),
                   CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary | CFile::osNoFollowLink))
        return ClassifyUnopened(path);
    // Only the reads count: a file that was only read loses nothing to a close that fails, and its destructor
    // closes it.
    try {
        // The program's own logs stop at the record limit: what lies beyond it is not read, however large
        // the file.
        const ULONGLONG length = file.GetLength();
        const ULONGLONG whole =
            length < GPS_LOG_HEADER_SIZE ? 0 : (length - GPS_LOG_HEADER_SIZE) / GPS_LOG_RECORD_SIZE;
        const auto records = static_cast<UINT>(std::min<ULONGLONG>(whole, GPS_LOG_MAX_RECORDS));
        if (records == 0)
            return LeftLog::NotOwn;
        log->assign(GPS_LOG_HEADER_SIZE, ' ');
        // A file cut shorter than a header while it was read holds no record either.
        if (file.Read(log->data(), GPS_LOG_HEADER_SIZE) != GPS_LOG_HEADER_SIZE || !IsOwnHeader(*log))
            return LeftLog::NotOwn;
        const UINT recordBytes = records * GPS_LOG_RECORD_SIZE;
        log->resize(GPS_LOG_HEADER_SIZE + recordBytes);
        // A file cut shorter while it was read keeps the records that were read whole.
        const UINT read = file.Read(log->data() + GPS_LOG_HEADER_SIZE, recordBytes);
        log->resize(GPS_LOG_HEADER_SIZE + read / GPS_LOG_RECORD_SIZE * GPS_LOG_RECORD_SIZE);
    } catch (CException& e) {
        e.Delete();
        log->clear();
        return LeftLog::Unreadable;
    }
    return log->size() > static_cast<std::size_t>(GPS_LOG_HEADER_SIZE) ? LeftLog::Own : LeftLog::NotOwn;
}

CGpsLog::LeftLog CGpsLog::ClassifyUnopened(const CString& path) {
    // The open refuses what is no file with the same error as a file it may not read (access denied), so
    // the name itself is looked at: its own entry only, no link followed and nothing opened, so a FIFO
    // never blocks. A file that a card fails to open now (a read fault, too many open files) may be a whole
    // track that opens another time; so may one whose entry cannot be looked at.
    WIN32_FILE_ATTRIBUTE_DATA entry;
    if (!GetFileAttributesEx(path.GetString(), GetFileExInfoStandard, &entry)) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? LeftLog::NotOwn
                                                                              : LeftLog::Unreadable;
    }
    constexpr DWORD noFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    return (entry.dwFileAttributes & noFile) != 0 ? LeftLog::NotOwn : LeftLog::Unreadable;
}

bool CGpsLog::StoreLeftLog(const std::string& log) {
    int oldest = -1;
    if (!FindRoom(&oldest))
        return false;
    // Copied, not moved: a read-only file is stored all the same, and the stored log holds what was checked
    // and nothing behind it. It takes its number only once it is whole.
    const CString copyPath = CopyPath();
    if (!FreeName(copyPath))
        return false;
    // A new file only: one that appeared by the name since is left as it is, and the left log stays.
    CFile copy;
    if (!copy.Open(copyPath.GetString(),
                   CFile::modeCreateNew | CFile::modeWrite | CFile::typeBinary | CFile::osNoFollowLink))
        return false;
    bool written = false;
    try {
        copy.Write(log.data(), static_cast<UINT>(log.size()));
        copy.Flush();
        copy.Close();
        written = true;
    } catch (CException& e) {
        e.Delete();
        copy.Abort();
    }
    if (written && AddLogFile(copyPath, 1) == 1) {
        SortLogs();
        return true;
    }
    DeleteFile(copyPath.GetString());
    return false;
}

bool CGpsLog::FreeName(const CString& path) const {
    // A file, a FIFO or a link (the link itself) is deleted; an empty folder, or a link to a folder, removed.
    if (DeleteFile(path.GetString()))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return true;
    if (RemoveDirectory(path.GetString()))
        return true;
    // What cannot be removed is moved aside, where nothing looks for a log: the name is free for the next
    // one, and nothing the user put there is lost.
    return MoveAside(path);
}

bool CGpsLog::MoveAside(const CString& path) const {
    for (int n = 1; n <= kAsideNames; ++n) {
        const CString aside = m_Folder + CString(FormatText(u"_gps%04d", n)) + u".old";
        if (MoveFile(path.GetString(), aside.GetString()))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}
