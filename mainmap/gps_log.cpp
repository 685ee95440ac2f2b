#include "mainmap/gps_log.h"

#include "common/common_services.h"
#include "common/japan_clock.h"
#include "engine/navi_engine.h"
#include "platform/base/code_page.h"
#include "platform/base/last_error.h"
#include "platform/base/little_endian.h"
#include "platform/base/text_format.h"
#include "platform/draw/cdc.h"
#include "platform/draw/gdi_objects.h"
#include "platform/files/find_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

using HeaderBytes = std::array<char, GPS_LOG_HEADER_SIZE>;

constexpr int kTimeOffset = 16;
constexpr int kTitleOffset = 30;
constexpr int kKeepOffset = 51;

// The decimal value of the digits at [offset, offset + length), read as a separately terminated number
// ("-1" reads as -1); 0 without digits.
int Field(const HeaderBytes& bytes, int offset, int length) {
    std::string text(bytes.data() + offset, static_cast<size_t>(length));
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Cut towards zero, keeping the low bits of the width of T.
template <class T>
T Cut(double value) {
    if (!std::isfinite(value))
        return 0;
    const double cut = std::trunc(value);
    if (cut >= 9.2e18 || cut <= -9.2e18)
        return 0;
    return static_cast<T>(static_cast<std::int64_t>(cut));
}

void PutI32(char* out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutI16(char* out, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>(u >> 8);
}

} // namespace

CGpsLog::CGpsLog(const CString& folder, CCommonServices* common, CNaviEngine* engine)
    : m_Common(common), m_Engine(engine), m_Folder(folder) {
    ScanLogs();
    RecoverTempLog();
}

CGpsLog::~CGpsLog() {
    try {
        StopLog(0);
    } catch (CException& e) {
        e.Delete();
    }
    m_Points.clear();
    ClearLogs();
    m_File.Abort();
}

CString CGpsLog::NumberedPath(int n) const {
    return m_Folder + CString(FormatText(u"gps%04d", n)) + u".log";
}

int CGpsLog::ScanLogs() {
    m_Logs.clear();
    WIN32_FIND_DATA data;
    const CString pattern = m_Folder + u"*.log";
    HANDLE search = FindFirstFile(pattern.GetString(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                continue;
            AddLogFile(m_Folder + CString(data.cFileName), 0);
        } while (FindNextFile(search, &data));
        FindClose(search);
    }
    SortLogs();
    return 1;
}

void CGpsLog::SortLogs() {
    std::stable_sort(m_Logs.begin(), m_Logs.end(),
                     [](const GpsLogInfo& a, const GpsLogInfo& b) { return a.time > b.time; });
}

int CGpsLog::StartLog(int datum, int zone) {
    if (m_Logging)
        StopLog(0);
    // Whatever holds the name goes first (a link as a link), and the open takes a new file only: whatever
    // appears there after (a file, a hard or symbolic link) fails it, so that the log writes its own file
    // and never cuts or writes one that was there.
    FreeName(GetTempPath());
    if (!m_File.Open(GetTempPath().GetString(),
                     CFile::modeCreateNew | CFile::modeWrite | CFile::typeBinary | CFile::osNoFollowLink))
        return 0;
    m_Logging = 1;
    m_WriteFailed = false;
    m_RecordCount = 0;
    m_ByteCount = 0;
    m_Current = GpsLogInfo{};
    m_Current.datum = datum;
    m_Current.zone = zone;
    m_Current.keep = 0;
    return 1;
}

int CGpsLog::AddRecord(std::int64_t time, double latitude, double longitude, double altitude, double speed,
                       int satellites, double hdop) {
    if (!m_Logging || m_WriteFailed)
        return 0;
    if (m_MaxRecords > 0 && m_RecordCount >= m_MaxRecords)
        return 0;
    if (m_MaxBytes > 0 && m_ByteCount >= m_MaxBytes)
        return 0;
    // A time that cannot be broken down is written as -1:-1:-1.
    CalendarFields japan{0, 0, 0, -1, -1, -1};
    JapanFieldsOf(time, &japan);
    char record[GPS_LOG_RECORD_SIZE];
    PutI32(record, japan.hour * 10000 + japan.minute * 100 + japan.second);
    PutI32(record + 4, Cut<std::int32_t>(latitude * 1000000.0));
    PutI32(record + 8, Cut<std::int32_t>(longitude * 1000000.0));
    PutI16(record + 12, Cut<std::int16_t>(altitude));
    PutI16(record + 14, Cut<std::int16_t>(speed));
    PutI16(record + 16, static_cast<std::int16_t>(satellites));
    PutI16(record + 18, Cut<std::int16_t>(hdop * 100.0));
    // A full medium ends the log, not the fix's handling: the guidance that the fix moves on goes on.
    try {
        if (m_RecordCount == 0) {
            m_Current.time = time;
            WriteHeader(&m_Current, &m_File);
            m_ByteCount += GPS_LOG_HEADER_SIZE;
        }
        m_File.Write(record, GPS_LOG_RECORD_SIZE);
    } catch (CFileException& e) {
        e.Delete();
        m_WriteFailed = true;
        return 0;
    }
    m_RecordCount += 1;
    m_ByteCount += GPS_LOG_RECORD_SIZE;
    return 1;
}

int CGpsLog::StopLog(int keep) {
    if (!m_Logging)
        return 1;
    bool store = keep == 1 && m_RecordCount > 0;
    const std::int64_t wholeLength =
        GPS_LOG_HEADER_SIZE + static_cast<std::int64_t>(GPS_LOG_RECORD_SIZE) * m_RecordCount;
    const bool mayBeCut = m_WriteFailed;
    // The log ends here whatever its file does.
    m_Logging = 0;
    m_WriteFailed = false;
    m_RecordCount = 0;
    m_ByteCount = 0;
    m_Current = GpsLogInfo{};
    // A write that failed part way left a piece of a record behind the whole ones: it is cut off, and a log
    // that cannot be cut back is not kept.
    if (store && mayBeCut) {
        try {
            m_File.SetLength(static_cast<ULONGLONG>(wholeLength));
        } catch (CFileException& e) {
            e.Delete();
            store = false;
        }
    }
    try {
        m_File.Flush();
        m_File.Close();
    } catch (CException& e) {
        e.Delete();
        m_File.Abort();
    }
    if (store) {
        AddLogFile(GetTempPath(), 1);
    } else {
        try {
            CFile::Remove(GetTempPath().GetString());
        } catch (CException& e) {
            e.Delete();
        }
    }
    return 1;
}

bool CGpsLog::FindRoom(int* oldest) const {
    *oldest = -1;
    if (static_cast<int>(m_Logs.size()) < m_MaxLogs)
        return true;
    // The oldest log that is not kept (a log of unknown time counts as oldest), whatever the order of the
    // list, which a scan has not sorted yet while it adds.
    for (int i = static_cast<int>(m_Logs.size()) - 1; i >= 0; --i) {
        const GpsLogInfo& log = m_Logs[static_cast<size_t>(i)];
        if (log.keep == 0 && (*oldest < 0 || log.time < m_Logs[static_cast<size_t>(*oldest)].time))
            *oldest = i;
    }
    return *oldest >= 0;
}

int CGpsLog::MoveToFreeNumber(const CString& path) {
    CFileStatus status;
    for (int n = 1; n <= GPS_LOG_LAST_NUMBER; ++n) {
        if (CFile::GetStatus(NumberedPath(n).GetString(), status))
            continue;
        try {
            CFile::Rename(path.GetString(), NumberedPath(n).GetString());
            return n;
        } catch (CFileException& e) {
            // A name that no listing shows may still be held (a FIFO): the next number is tried. Any other
            // failure leaves the file where it is.
            const bool taken = e.m_lOsError == static_cast<LONG>(ERROR_ALREADY_EXISTS);
            e.Delete();
            if (!taken)
                return 0;
        }
    }
    return 0;
}

int CGpsLog::AddLogFile(const CString& path, int rename) {
    int oldest = -1;
    if (!FindRoom(&oldest))
        return 0;
    CString logPath = path;
    if (rename == 1) {
        // A move that fails keeps the file where it is, and the log that would have made room stays.
        const int number = MoveToFreeNumber(path);
        if (number == 0)
            return 0;
        logPath = NumberedPath(number);
        CFile file;
        if (file.Open(logPath.GetString(),
                      CFile::modeReadWrite | CFile::typeBinary | CFile::osNoFollowLink)) {
            try {
                GpsLogInfo info;
                ReadHeader(&info, &file);
                if (info.title.IsEmpty()) {
                    info.title = CString(FormatText(u"gps%04d", number));
                    file.SeekToBegin();
                    WriteHeader(&info, &file);
                }
                file.Close();
            } catch (CException& e) {
                e.Delete();
                file.Abort();
            }
        }
    }
    // A file that cannot be read (a link, which is never followed) still counts as a log, listed with its
    // path alone.
    GpsLogInfo entry;
    entry.path = logPath;
    CFile file;
    if (file.Open(logPath.GetString(), CFile::modeRead | CFile::typeBinary | CFile::osNoFollowLink)) {
        try {
            ReadHeader(&entry, &file);
            file.Close();
        } catch (CException& e) {
            e.Delete();
            file.Abort();
        }
    }
    // Only now that the new log is in place does the oldest make room.
    if (oldest >= 0)
        DeleteLog(oldest);
    // A new log is the newest: it goes to the front of the list, as a scan would place it.
    if (rename == 1)
        m_Logs.insert(m_Logs.begin(), entry);
    else
        m_Logs.push_back(entry);
    return 1;
}

int CGpsLog::DeleteLog(int index) {
    if (index < 0 || index >= static_cast<int>(m_Logs.size()))
        return 0;
    try {
        CFile::Remove(m_Logs[static_cast<size_t>(index)].path.GetString());
    } catch (CException& e) {
        e.Delete();
    }
    m_Logs.erase(m_Logs.begin() + index);
    return 1;
}

int CGpsLog::ClearLogs() {
    m_Logs.clear();
    m_Points.clear();
    m_Logging = 0;
    return 1;
}

int CGpsLog::WriteHeader(const GpsLogInfo* info, CFile* file) {
    HeaderBytes bytes;
    bytes.fill(' ');
    std::memcpy(bytes.data(), info->datum == 0 ? "WGS84" : "TOKYO", 5);
    if (info->zone == 0)
        std::memcpy(bytes.data() + 8, "UTC", 3);
    else
        std::memcpy(bytes.data() + 8, "TOKYO", 5);
    // A time that cannot be broken down is written as year, month and day 0 at -1:-1:-1.
    CalendarFields japan{0, 0, 0, -1, -1, -1};
    JapanFieldsOf(info->time, &japan);
    // The date's terminator lands on the title's first byte, which an empty title leaves as it is.
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", japan.year, japan.month, japan.day,
                  japan.hour, japan.minute, japan.second);
    const size_t dateLength = std::min<size_t>(std::strlen(date), kTitleOffset - kTimeOffset);
    std::memcpy(bytes.data() + kTimeOffset, date, dateLength);
    bytes[kTimeOffset + dateLength] = '\0';
    if (!info->title.IsEmpty()) {
        const std::string title = StringToAnsi(info->title);
        const size_t length = std::min<size_t>(title.size(), GPS_LOG_TITLE_SIZE);
        std::memcpy(bytes.data() + kTitleOffset, title.data(), length);
        if (length < GPS_LOG_TITLE_SIZE)
            bytes[kTitleOffset + length] = '\0';
    }
    bytes[kKeepOffset] = info->keep == 1 ? '1' : '0';
    file->Write(bytes.data(), GPS_LOG_HEADER_SIZE);
    return 1;
}

int CGpsLog::ReadHeader(GpsLogInfo* info, CFile* file) {
    HeaderBytes bytes;
    bytes.fill(' ');
    file->Read(bytes.data(), GPS_LOG_HEADER_SIZE);
    info->path = file->GetFilePath();
    info->datum = std::memcmp(bytes.data(), "WGS84", 5) == 0 ? 0 : 1;
    info->zone = std::memcmp(bytes.data() + 8, "UTC", 3) == 0 ? 0 : 1;
    const int year = Field(bytes, 16, 4);
    const int month = Field(bytes, 20, 2);
    const int day = Field(bytes, 22, 2);
    const int hour = Field(bytes, 24, 2);
    const int minute = Field(bytes, 26, 2);
    const int second = Field(bytes, 28, 2);
    // Any moment of the calendar, 1970 to 3000; a UTC header is listed in Japan time, the nine hours
    // carrying into the next day when they must. A date or time that names no moment gives 0.
    const CalendarFields fields{year, month, day, hour, minute, second};
    info->time = (info->zone == 0 ? JapanTimeOfUtc(fields) : JapanTimeOfFields(fields)).value_or(0);
    const char* title = bytes.data() + kTitleOffset;
    const auto length = static_cast<int>(std::find(title, title + GPS_LOG_TITLE_SIZE, '\0') - title);
    info->title = AnsiToString(title, length);
    info->keep = bytes[kKeepOffset] == '1' ? 1 : 0;
    return 1;
}

void CGpsLog::DrawTrack(CDC* dc, const RECT& rect) {
    if (m_Points.empty() || m_Engine == nullptr)
        return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush;
    brush.CreateSolidBrush(0x00FFFF);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    bool drawn = false;
    POINT last{};
    for (const GpsLogPoint& p : m_Points) {
        const MapPoint point{p.x, p.y};
        POINT screen{};
        m_Engine->MapToScreen(&point, &screen, 0);
        if (screen.x < rect.left || screen.x >= rect.right || screen.y < rect.top || screen.y >= rect.bottom)
            continue;
        if (drawn && std::abs(screen.x - last.x) < 3 && std::abs(screen.y - last.y) < 3)
            continue;
        dc->Ellipse(screen.x - 3, screen.y - 3, screen.x + 3, screen.y + 3);
        last = screen;
        drawn = true;
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
