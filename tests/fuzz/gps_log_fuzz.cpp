// The GPS track log's folder scan: one log file of any bytes beside a well-formed one, and the same bytes as
// the temporary file of a log left running, stored or removed at the start, listed, then a new log stored
// beside them.
#include "mainmap/gps_log.h"
#include "platform/base/datetime.h"
#include "platform/files/file_system.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/gps_log_writer.h"

namespace {

constexpr const char16_t* kFolder = u"\\GPSPHOTO\\";

GpsLogDesc Sample() {
    GpsLogDesc log;
    log.title = "drive";
    log.records.push_back({90507, 35681234, 139767123, -3, 42, 9, 125});
    log.records.push_back({90508, 35681300, 139767200, 4, 45, 8, 90});
    return log;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    GpsLogDesc utc = Sample();
    utc.zone = "UTC";
    utc.time = "20261231233000";
    utc.keep = true;
    GpsLogDesc bad = Sample();
    bad.time = "2026-1-1-1-1-1";
    bad.title = std::string(30, 'x');
    bad.records.clear();
    GpsLogDesc late = Sample();
    late.time = "20400301083000";
    // As a kill leaves the running log: no title, a piece of a record behind the whole ones.
    GpsLogDesc running = Sample();
    running.title.clear();
    GpsLogDesc undated = running;
    undated.time = "00000000-1-1-1";
    return {GpsLogBytes(Sample()),     GpsLogBytes(utc),
            GpsLogBytes(bad),          GpsLogBytes(Sample()).substr(0, 40),
            GpsLogBytes(late) + "cut", GpsLogBytes(running) + "piece",
            GpsLogBytes(undated)};
}

void FuzzOne(std::string_view bytes) {
    CreateDirectory(kFolder, nullptr);
    FuzzDevice().WriteFile(std::u16string(kFolder) + u"gps0001.log", bytes);
    FuzzDevice().WriteFile(std::u16string(kFolder) + u"gps0002.log", GpsLogBytes(Sample()));
    FuzzDevice().WriteFile(std::u16string(kFolder) + u"_gps.tmp", bytes);
    {
        CGpsLog log(kFolder, nullptr, nullptr);
        for (int i = 0; i < log.GetLogCount(); ++i)
            (void)log.GetLog(i).title.GetLength();
        log.StartLog(0, 1);
        log.AddRecord(CTime(2026, 1, 5, 9, 0, 0).GetTime(), 35.0, 139.0, 1.0, 1.0, 4, 1.0);
        log.StopLog(1);
    }
    for (const char16_t* name : {u"gps0003.log", u"gps0004.log", u"_gps.tmp"})
        DeleteFile((std::u16string(kFolder) + name).c_str());
}
