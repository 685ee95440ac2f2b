// CGpsLog: the GPS track log of guidance runs. A running log is written to "_gps.tmp" in the log folder; a
// stopped log with records becomes the next free "gps%04d.log" (0001 to 9999). At most 100 logs stay in the
// folder: storing one more removes the oldest log that is not marked kept, once the new one is in place.
//
// A temporary file left behind by a log that was never stopped (a kill, a power cut) is stored when the log
// folder is next opened, but only when it is a file of its own (never through a symbolic link) that begins
// with this program's header: a copy of its header and its whole records, up to the record limit, becomes
// the next numbered log. Whatever else holds the name is removed (a link as a link, never what it points
// to), or, when it cannot be (a read-only file, a folder with files in it), moved aside as "_gps0001.old"
// and up, which no scan or log takes, so that it never stops the next logs. A file of its own that does not
// open (a fault of the card, too many open files, no permission) or that the medium fails to read before it
// is known for another's is moved aside the same way, not removed: it may hold a track. Only where every
// aside name is taken does it stay by its name, which the next start of a log then clears as it clears a
// stopped log that found no room. No file of the folder is opened through a link, and the log and the copy of
// a left log are written only into files they create: nothing that holds their names at the open is cut or
// written.
//
// A log whose file refuses a write (a full medium) records no further fix; when it is stored it is cut back
// to its header and the whole records before the failure, so that a kept log never ends in a piece of one.
//
// File format (little-endian): an 80-byte ASCII header, then one 20-byte record per fix.
//   header: 0 datum word "WGS84" or "TOKYO"; 8 zone word "UTC" or "TOKYO"; 16 the first record's local time
//           "YYYYMMDDhhmmss"; 30 the title in the ANSI code page, 21 bytes, ended by a 0 byte when shorter;
//           51 keep flag '1' or '0'; every other byte a space.
//   record: i32 time of day hhmmss, i32 latitude and i32 longitude in micro-degrees, i16 altitude (m),
//           i16 speed (km/h), i16 satellites in view, i16 HDOP x 100.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"
#include "platform/files/cfile.h"

#include <cstdint>
#include <string>
#include <vector>

class CCommonServices;
class CNaviEngine;
class CDC;

constexpr int GPS_LOG_HEADER_SIZE = 80;
constexpr int GPS_LOG_RECORD_SIZE = 20;
constexpr int GPS_LOG_TITLE_SIZE = 21;
constexpr int GPS_LOG_MAX_LOGS = 100;
constexpr int GPS_LOG_MAX_RECORDS = 28800;
constexpr int GPS_LOG_LAST_NUMBER = 9999;

// The description of one log: a list entry, and the header data of the running log.
struct GpsLogInfo {
    CString path;
    std::int32_t datum = 0; // 0 WGS84, 1 TOKYO
    std::int32_t zone = 0;  // 0 UTC, 1 TOKYO
    std::int64_t time = 0;  // the first record's time, seconds since 1970; 0 when not known
    CString title;
    std::uint8_t keep = 0;
};

// One recorded position, for drawing a track.
struct GpsLogPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class CGpsLog {
public:
    // Lists the logs of the folder (a path ending with a backslash).
    CGpsLog(const CString& folder, CCommonServices* common, CNaviEngine* engine);
    // A running log is discarded.
    virtual ~CGpsLog();
    CGpsLog(const CGpsLog&) = delete;
    CGpsLog& operator=(const CGpsLog&) = delete;

    // 1 logging into a new temporary file (a running log is discarded first); 0 when it cannot be created,
    // or something holds its name that cannot be cleared.
    int StartLog(int datum, int zone);
    // 1 when the fix was written; 0 when not logging, a limit is reached or the file refused a write (this
    // fix's or an earlier one's). A write that fails is never thrown to the caller.
    int AddRecord(std::int64_t time, double latitude, double longitude, double altitude, double speed,
                  int satellites, double hdop);
    // keep 1 stores a log with whole records under the next free number; otherwise the temporary file goes.
    int StopLog(int keep);
    // Adds the log at path to the list, making room first; rename 1 moves it to the next free number.
    int AddLogFile(const CString& path, int rename);
    // Removes the entry and its file; 0 for an index outside the list.
    int DeleteLog(int index);
    // The list anew from the folder, newest first.
    int ScanLogs();
    int ClearLogs();
    int ReadHeader(GpsLogInfo* info, CFile* file);
    int WriteHeader(const GpsLogInfo* info, CFile* file);
    // Draws the points of the point buffer that lie in the rectangle as small yellow circles.
    void DrawTrack(CDC* dc, const RECT& rect);

    int GetLogCount() const { return static_cast<int>(m_Logs.size()); }
    const GpsLogInfo& GetLog(int index) const { return m_Logs[static_cast<size_t>(index)]; }
    // Whether fixes are being recorded: a log is running and its file has refused no write.
    bool IsLogging() const { return m_Logging != 0 && !m_WriteFailed; }
    int GetRecordCount() const { return m_RecordCount; }
    CString GetTempPath() const { return m_Folder + u"_gps.tmp"; }

private:
    // The numbered file name of n in the folder.
    CString NumberedPath(int n) const;
    // The list newest first.
    void SortLogs();
    // Whether one more log may be listed; oldest is the entry that must then make room, or -1 when the list
    // is not full. False when it is full and every log is kept.
    bool FindRoom(int* oldest) const;
    // Moves the file at path to the first free numbered name; that number, or 0 when none takes it.
    int MoveToFreeNumber(const CString& path);
    // A temporary file that a log left behind when the program ended without stopping it: stored when it is
    // the program's own, else cleared away (gps_log_leftover.cpp).
    void RecoverTempLog();
    // What a left log turned out to be when it was read.
    enum class LeftLog {
        Own,        // a file of its own with the program's header and a whole record: to be stored
        NotOwn,     // nothing, no file of its own (a link, a folder, a FIFO), another header, or no whole
                    // record: its name is cleared
        Unreadable, // a file of its own that did not open, or whose read failed before it was known for
                    // another's: kept, moved aside
    };
    // Reads the left log at path; for Own, log holds its header and whole records, at most the record limit.
    // Nothing by the name is followed, waited for or written.
    LeftLog ReadLeftLog(const CString& path, std::string* log) const;
    // What holds the name of a left log that did not open, told from its entry alone: Unreadable for a file
    // of its own, or when the entry cannot be looked at; NotOwn for anything else or nothing.
    static LeftLog ClassifyUnopened(const CString& path);
    // Writes the bytes of a left log through the copy file and stores them as the next numbered log; false
    // when there is no room for it or the copy cannot be written.
    bool StoreLeftLog(const std::string& log);
    // Clears a name of the folder: removes what holds it, or moves that aside. False when it stays.
    bool FreeName(const CString& path) const;
    // Moves what holds the name to the first free "_gps%04d.old"; false when it stays.
    bool MoveAside(const CString& path) const;
    // The name a left log is copied to before it takes its number.
    CString CopyPath() const { return m_Folder + u"_gps.new"; }

    // The services the log was made with; the log itself needs none of them yet.
    [[maybe_unused]] CCommonServices* m_Common;
    CNaviEngine* m_Engine;
    CString m_Folder;
    std::vector<GpsLogInfo> m_Logs;
    int m_MaxLogs = GPS_LOG_MAX_LOGS;
    std::vector<GpsLogPoint> m_Points;
    std::int64_t m_ByteCount = 0;
    std::uint8_t m_Logging = 0;
    CFile m_File;
    int m_RecordCount = 0;
    int m_MaxRecords = GPS_LOG_MAX_RECORDS;
    std::int64_t m_MaxBytes = 0;
    GpsLogInfo m_Current;
    // The running log's file refused a write: it may end in a piece of a record, and takes no more.
    bool m_WriteFailed = false;
};
