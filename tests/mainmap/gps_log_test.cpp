// The GPS track log on a temporary device: logs stored under the next free number with their header and
// records, the folder's logs listed newest first, the oldest unkept log making room for a new one, and
// headers read back with their dates.
#include "common/japan_clock.h"
#include "mainmap/gps_log.h"
#include "platform/files/file_fault_injection.h"
#include "platform/files/file_system.h"
#include "tests/fixtures/host_clock.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/device_files.h"
#include "tools/writers/gps_log_writer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char16_t* kFolder = u"\\Storage Card\\GPSPHOTO\\";

class GpsLogTest : public testing::Test {
protected:
    GpsLogTest() { CreateDirectory(kFolder, nullptr); }

    std::string Read(const std::u16string& name) const {
        return CDeviceFiles::ReadHostFile(m_Device.HostPath(std::u16string(kFolder) + name));
    }
    bool Exists(const std::u16string& name) const {
        return std::filesystem::exists(m_Device.HostPath(std::u16string(kFolder) + name));
    }
    void Write(const std::u16string& name, const GpsLogDesc& log) {
        m_Device.WriteFile(std::u16string(kFolder) + name, GpsLogBytes(log));
    }
    static std::u16string Numbered(int n) {
        std::string name = std::to_string(n);
        name = "gps" + std::string(4 - name.size(), '0') + name + ".log";
        return std::u16string(name.begin(), name.end());
    }
    static GpsLogDesc Log(const std::string& time, const std::string& title = {}, bool keep = false,
                          const std::string& zone = "TOKYO") {
        GpsLogDesc log;
        log.time = time;
        log.title = title;
        log.keep = keep;
        log.zone = zone;
        return log;
    }
    // A header time for the nth log: one minute apart, in order.
    static std::string TimeOf(int n) {
        char text[64];
        std::snprintf(text, sizeof text, "2026010%d%02d%02d00", 1 + n / 600, (n / 60) % 10 + 8, n % 60);
        return text;
    }

    CTempDevice m_Device;
};

TEST_F(GpsLogTest, ALogWithoutFixesIsNotStored) {
    CGpsLog log(kFolder, nullptr, nullptr);
    ASSERT_EQ(log.StartLog(0, 1), 1);
    EXPECT_TRUE(Exists(u"_gps.tmp"));
    EXPECT_EQ(log.StopLog(1), 1);
    EXPECT_FALSE(Exists(u"_gps.tmp"));
    EXPECT_FALSE(Exists(u"gps0001.log"));
    EXPECT_EQ(log.GetLogCount(), 0);
    // Not logging: a fix is ignored.
    EXPECT_EQ(
        log.AddRecord(JapanTimeOfFields({2026, 1, 5, 9, 5, 7}).value(), 35.0, 139.0, 10.0, 40.0, 7, 1.0), 0);
}

TEST_F(GpsLogTest, ADriveIsStoredWithItsHeaderAndEveryRecord) {
    CGpsLog log(kFolder, nullptr, nullptr);
    ASSERT_EQ(log.StartLog(1, 1), 1);
    const std::int64_t start = JapanTimeOfFields({2026, 1, 5, 9, 5, 7}).value();
    // Every value is cut towards zero: the seventh decimal place, the altitude's fraction, HDOP x 100.
    ASSERT_EQ(log.AddRecord(start, 35.6812349, 139.7671239, -3.7, 42.9, 9, 1.25), 1);
    for (int i = 1; i < 30; ++i)
        ASSERT_EQ(log.AddRecord(start + i, 35.68 + i * 0.0001, 139.76, 12.0, 50.0, 8, 0.9), 1);
    log.StopLog(1);

    EXPECT_FALSE(Exists(u"_gps.tmp"));
    const std::string bytes = Read(u"gps0001.log");
    ASSERT_EQ(bytes.size(), 80u + 30 * 20);
    const GpsLogDesc read = ReadGpsLogBytes(bytes);
    EXPECT_EQ(read.datum, "TOKYO");
    EXPECT_EQ(read.zone, "TOKYO");
    EXPECT_EQ(read.time, "20260105090507");
    EXPECT_EQ(read.title, "gps0001");
    EXPECT_FALSE(read.keep);
    EXPECT_EQ(bytes[51], '0');
    ASSERT_EQ(read.records.size(), 30u);
    const GpsLogRecordDesc& first = read.records[0];
    EXPECT_EQ(first.timeOfDay, 9 * 10000 + 5 * 100 + 7);
    EXPECT_EQ(first.latitude, 35681234);
    EXPECT_EQ(first.longitude, 139767123);
    EXPECT_EQ(first.altitude, -3);
    EXPECT_EQ(first.speed, 42);
    EXPECT_EQ(first.satellites, 9);
    EXPECT_EQ(first.hdop, 125);
    EXPECT_EQ(read.records[29].timeOfDay, 90536);
    EXPECT_EQ(read.records[29].latitude, static_cast<std::int32_t>((35.68 + 29 * 0.0001) * 1000000.0));

    ASSERT_EQ(log.GetLogCount(), 1);
    EXPECT_EQ(log.GetLog(0).time, start);
    EXPECT_EQ(log.GetLog(0).title, CString(u"gps0001"));
    EXPECT_EQ(log.GetLog(0).datum, 1);
}

TEST_F(GpsLogTest, ALogBegunAnyYearOfTheCalendarCarriesItsOwnDate) {
    const struct {
        CalendarFields start;
        const char* header;
    } cases[] = {
        {{2038, 1, 19, 12, 14, 7}, "20380119121407"}, {{2038, 1, 19, 12, 14, 8}, "20380119121408"},
        {{2040, 3, 1, 8, 30, 0}, "20400301083000"},   {{2100, 3, 1, 0, 0, 0}, "21000301000000"},
        {{3000, 12, 31, 23, 0, 0}, "30001231230000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        std::filesystem::remove(m_Device.HostPath(std::u16string(kFolder) + u"gps0001.log"));
        const std::int64_t start = JapanTimeOfFields(c.start).value();
        {
            CGpsLog log(kFolder, nullptr, nullptr);
            ASSERT_EQ(log.StartLog(0, 1), 1);
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(log.AddRecord(start + i, 35.0, 139.0, 1.0, 1.0, 4, 1.0), 1);
            log.StopLog(1);
            ASSERT_EQ(log.GetLogCount(), 1);
            EXPECT_EQ(log.GetLog(0).time, start);
        }
        const GpsLogDesc read = ReadGpsLogBytes(Read(u"gps0001.log"));
        EXPECT_EQ(read.time, c.header);
        EXPECT_EQ(read.title, "gps0001");
        ASSERT_EQ(read.records.size(), 3u);
        EXPECT_EQ(read.records[2].timeOfDay,
                  c.start.hour * 10000 + c.start.minute * 100 + c.start.second + 2);
        // Read back by the next start's scan.
        const CGpsLog again(kFolder, nullptr, nullptr);
        ASSERT_EQ(again.GetLogCount(), 1);
        EXPECT_EQ(again.GetLog(0).time, start);
    }
}

TEST_F(GpsLogTest, ALogLeftRunningIsStoredWithItsWholeRecordsAtTheNextStart) {
    GpsLogDesc running = Log("20400301083000");
    running.title = "";
    for (int i = 0; i < 3; ++i)
        running.records.push_back({83000 + i, 35000000 + i, 139000000, 1, 30, 7, 100});
    const std::string whole = GpsLogBytes(running);
    const struct {
        const char* legend;
        std::string bytes;
        std::size_t records; // 0: nothing to keep
    } cases[] = {
        {"killed before the first fix", "", 0},
        {"killed in the header", whole.substr(0, 50), 0},
        {"killed after the header", whole.substr(0, 80), 0},
        {"killed after three fixes", whole, 3},
        {"killed in the fourth fix", whole + std::string(7, 'x'), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        for (const char16_t* name : {u"gps0002.log", u"_gps.tmp"})
            std::filesystem::remove(m_Device.HostPath(std::u16string(kFolder) + name));
        Write(u"gps0001.log", Log("20260105080000", "earlier"));
        m_Device.WriteFile(std::u16string(kFolder) + u"_gps.tmp", c.bytes);
        CGpsLog log(kFolder, nullptr, nullptr);
        EXPECT_FALSE(Exists(u"_gps.tmp"));
        if (c.records == 0) {
            EXPECT_FALSE(Exists(u"gps0002.log"));
            EXPECT_EQ(log.GetLogCount(), 1);
            continue;
        }
        const std::string bytes = Read(u"gps0002.log");
        EXPECT_EQ(bytes.size(), 80u + 20u * c.records);
        const GpsLogDesc read = ReadGpsLogBytes(bytes);
        EXPECT_EQ(read.time, "20400301083000");
        EXPECT_EQ(read.title, "gps0002");
        ASSERT_EQ(read.records.size(), c.records);
        EXPECT_EQ(read.records.back().latitude, 35000002);
        // Listed newest first, beside the earlier log.
        ASSERT_EQ(log.GetLogCount(), 2);
        EXPECT_EQ(log.GetLog(0).time, JapanTimeOfFields({2040, 3, 1, 8, 30, 0}).value());
        EXPECT_EQ(log.GetLog(1).title, CString(u"earlier"));
    }
}

TEST_F(GpsLogTest, TheNextLogTakesTheFirstFreeNumberAndKeepsItsTitle) {
    Write(u"gps0001.log", Log(TimeOf(1), "morning"));
    Write(u"gps0003.log", Log(TimeOf(3), "evening"));
    CGpsLog log(kFolder, nullptr, nullptr);
    ASSERT_EQ(log.GetLogCount(), 2);
    EXPECT_EQ(log.GetLog(0).title, CString(u"evening"));
    log.StartLog(0, 0);
    log.AddRecord(JapanTimeOfFields({2026, 1, 6, 7, 0, 0}).value(), 35.0, 139.0, 1.0, 1.0, 4, 1.0);
    log.StopLog(1);
    const GpsLogDesc read = ReadGpsLogBytes(Read(u"gps0002.log"));
    EXPECT_EQ(read.title, "gps0002");
    EXPECT_EQ(read.datum, "WGS84");
    EXPECT_EQ(read.zone, "UTC");
    EXPECT_EQ(log.GetLogCount(), 3);
}

TEST_F(GpsLogTest, TheScanListsNewestFirstAndSkipsFolders) {
    Write(u"gps0001.log", Log("20260103080000"));
    Write(u"gps0002.log", Log("20260105080000"));
    // Out of range: listed with time 0, last.
    Write(u"gps0003.log", Log("20261305080000"));
    Write(u"gps0004.log", Log("20260104080000", "", true));
    CreateDirectory((CString(kFolder) + u"old.log").GetString(), nullptr);
    CGpsLog log(kFolder, nullptr, nullptr);
    ASSERT_EQ(log.GetLogCount(), 4);
    EXPECT_EQ(log.GetLog(0).time, JapanTimeOfFields({2026, 1, 5, 8, 0, 0}).value());
    EXPECT_EQ(log.GetLog(1).time, JapanTimeOfFields({2026, 1, 4, 8, 0, 0}).value());
    EXPECT_EQ(log.GetLog(1).keep, 1);
    EXPECT_EQ(log.GetLog(2).time, JapanTimeOfFields({2026, 1, 3, 8, 0, 0}).value());
    EXPECT_EQ(log.GetLog(3).time, 0);
}

TEST_F(GpsLogTest, AUtcHeaderIsListedInJapanTimeWithItsDate) {
    struct Case {
        const char* time;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"20260105100000", JapanTimeOfFields({2026, 1, 5, 19, 0, 0}).value()},
        // The nine hours carry into the next day, and the month's and the year's end.
        {"20260105150000", JapanTimeOfFields({2026, 1, 6, 0, 0, 0}).value()},
        {"20260131223000", JapanTimeOfFields({2026, 2, 1, 7, 30, 0}).value()},
        {"20261231235959", JapanTimeOfFields({2027, 1, 1, 8, 59, 59}).value()},
        // New York's summer time changes nothing.
        {"20260308070000", JapanTimeOfFields({2026, 3, 8, 16, 0, 0}).value()},
        // Past 2038, up to the calendar's last moment in Japan.
        {"20400301000000", JapanTimeOfFields({2040, 3, 1, 9, 0, 0}).value()},
        {"30001231145959", JAPAN_LATEST_TIME},
        {"30001231150000", 0},
        {"20260105240000", 0},
        // A day that the month does not have is no date, not the first days of the next month.
        {"20260231100000", 0},
    };
    for (const char* zone : kHostZones) {
        const HostTimeZone host(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.time);
            Write(u"gps0001.log", Log(c.time, "", false, "UTC"));
            CGpsLog log(kFolder, nullptr, nullptr);
            ASSERT_EQ(log.GetLogCount(), 1);
            EXPECT_EQ(log.GetLog(0).time, c.expected);
            EXPECT_EQ(log.GetLog(0).zone, 0);
        }
    }
}

TEST_F(GpsLogTest, TheHundredAndFirstLogEvictsTheOldestUnkeptLog) {
    // Numbered against their age: the oldest log has the highest number, the newest is kept.
    for (int n = 1; n <= 100; ++n)
        Write(Numbered(n), Log(TimeOf(200 - n), "", n == 1 || n == 100));
    CGpsLog log(kFolder, nullptr, nullptr);
    ASSERT_EQ(log.GetLogCount(), 100);

    const auto store = [&](int day) {
        log.StartLog(0, 1);
        log.AddRecord(JapanTimeOfFields({2026, 2, day, 12, 0, 0}).value(), 35.0, 139.0, 1.0, 1.0, 4, 1.0);
        log.StopLog(1);
    };
    // gps0100 is the oldest but kept: gps0099 goes, once the new log is in place under the first free number.
    store(1);
    EXPECT_EQ(log.GetLogCount(), 100);
    EXPECT_TRUE(Exists(u"gps0100.log"));
    EXPECT_FALSE(Exists(u"gps0099.log"));
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0101.log")).title, "gps0101");
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0101.log")).time, "20260201120000");
    // The next one takes the number freed and removes the next oldest (gps0098), never the log just stored.
    store(2);
    EXPECT_EQ(log.GetLogCount(), 100);
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0101.log")).time, "20260201120000");
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0099.log")).time, "20260202120000");
    EXPECT_FALSE(Exists(u"gps0098.log"));
    EXPECT_TRUE(Exists(u"gps0097.log"));
    EXPECT_EQ(log.GetLog(0).time, JapanTimeOfFields({2026, 2, 2, 12, 0, 0}).value());

    // A later scan sees the same folder.
    CGpsLog again(kFolder, nullptr, nullptr);
    EXPECT_EQ(again.GetLogCount(), 100);
}

TEST_F(GpsLogTest, WithEveryLogKeptTheNewLogStaysInTheTemporaryFile) {
    for (int n = 1; n <= 100; ++n)
        Write(Numbered(n), Log(TimeOf(n), "", true));
    CGpsLog log(kFolder, nullptr, nullptr);
    log.StartLog(0, 1);
    log.AddRecord(JapanTimeOfFields({2026, 2, 1, 12, 0, 0}).value(), 35.0, 139.0, 1.0, 1.0, 4, 1.0);
    log.StopLog(1);
    EXPECT_EQ(log.GetLogCount(), 100);
    EXPECT_FALSE(Exists(u"gps0101.log"));
    EXPECT_EQ(Read(u"_gps.tmp").size(), 100u);
    // The next start overwrites it.
    log.StartLog(0, 1);
    EXPECT_EQ(Read(u"_gps.tmp").size(), 0u);
    log.StopLog(0);
    EXPECT_FALSE(Exists(u"_gps.tmp"));
}

TEST_F(GpsLogTest, ALogIsWrittenOnlyIntoAFileItCreates) {
    // Another file of the card, and a hard link to it by the log's name that the clearing of the name misses:
    // the delete finds no file, as when the one that was there went just before the link came.
    constexpr const char16_t* kOther = u"\\Storage Card\\route.dat";
    m_Device.WriteFile(kOther, "another file");
    CGpsLog log(kFolder, nullptr, nullptr);
    std::filesystem::create_hard_link(m_Device.HostPath(kOther),
                                      m_Device.HostPath(std::u16string(kFolder) + u"_gps.tmp"));
    const std::int64_t start = JapanTimeOfFields({2026, 1, 5, 8, 0, 0}).value();
    {
        const CFileFaultInjection missed(FileFault::Delete, 1, ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(log.StartLog(0, 1), 0);
        EXPECT_TRUE(missed.Fired());
    }
    EXPECT_FALSE(log.IsLogging());
    EXPECT_EQ(log.AddRecord(start, 35.0, 139.0, 1.0, 1.0, 4, 1.0), 0);
    EXPECT_EQ(log.StopLog(1), 1);
    EXPECT_EQ(log.GetLogCount(), 0);
    EXPECT_EQ(CDeviceFiles::ReadHostFile(m_Device.HostPath(kOther)), "another file");
    // The next start clears the name, the link as a link, and logs into a file of its own.
    ASSERT_EQ(log.StartLog(0, 1), 1);
    ASSERT_EQ(log.AddRecord(start, 35.0, 139.0, 1.0, 1.0, 4, 1.0), 1);
    log.StopLog(1);
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0001.log")).time, "20260105080000");
    EXPECT_EQ(CDeviceFiles::ReadHostFile(m_Device.HostPath(kOther)), "another file");
}

TEST_F(GpsLogTest, TheRecordLimitEndsTheLogAndAFolderThatIsMissingStartsNone) {
    CGpsLog log(kFolder, nullptr, nullptr);
    log.StartLog(0, 1);
    const std::int64_t start = JapanTimeOfFields({2026, 1, 5, 8, 0, 0}).value();
    for (int i = 0; i < GPS_LOG_MAX_RECORDS; ++i)
        ASSERT_EQ(log.AddRecord(start + i, 35.0, 139.0, 1.0, 1.0, 4, 1.0), 1);
    EXPECT_EQ(log.AddRecord(start + GPS_LOG_MAX_RECORDS, 35.0, 139.0, 1.0, 1.0, 4, 1.0), 0);
    log.StopLog(1);
    EXPECT_EQ(Read(u"gps0001.log").size(), 80u + 20u * GPS_LOG_MAX_RECORDS);

    CGpsLog nowhere(u"\\Storage Card\\NOFOLDER\\", nullptr, nullptr);
    EXPECT_EQ(nowhere.StartLog(0, 1), 0);
    EXPECT_EQ(nowhere.AddRecord(start, 35.0, 139.0, 1.0, 1.0, 4, 1.0), 0);
    EXPECT_EQ(nowhere.StopLog(1), 1);
}

TEST_F(GpsLogTest, AMediumThatFillsUpEndsTheLogWithItsWholeRecordsAndNoFixFails) {
    struct Case {
        const char* legend;
        FileFault fault;
        int nth;
        FileFaultOptions options;
        int recordsWritten; // the fixes taken before the failure
    };
    // A full medium stays full through the stop: the stored header keeps the title it was first written with.
    const Case cases[] = {
        {"the header cut short", FileFault::Write, 1, {.lasting = true, .bytesBeforeFailure = 50}, 0},
        {"the first record refused after a whole header", FileFault::Write, 2, {.lasting = true}, 0},
        // 4 KB: the header, 200 records and 16 bytes of the next.
        {"the 201st record cut after 16 bytes",
         FileFault::Write,
         202,
         {.lasting = true, .bytesBeforeFailure = 16},
         200},
        // The log stays ended when the medium takes writes again.
        {"one record refused, later ones taken", FileFault::Write, 11, {.bytesBeforeFailure = 7}, 9},
        {"the flush at the stop", FileFault::Flush, 1, {}, 250},
        {"the close at the stop", FileFault::Close, 1, {}, 250},
    };
    const std::int64_t start = JapanTimeOfFields({2026, 1, 5, 8, 0, 0}).value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        for (const char16_t* name : {u"gps0001.log", u"_gps.tmp"})
            std::filesystem::remove(m_Device.HostPath(std::u16string(kFolder) + name));
        CGpsLog log(kFolder, nullptr, nullptr);
        ASSERT_EQ(log.StartLog(0, 1), 1);
        {
            CFileFaultInjection fault(c.fault, c.nth, ERROR_DISK_FULL, c.options);
            int taken = 0;
            for (int i = 0; i < 250; ++i) {
                const int added = log.AddRecord(start + i, 35.0 + i * 0.0001, 139.0, 1.0, 30.0, 7, 1.0);
                taken += added;
                // The first fix refused ends the log.
                EXPECT_EQ(added, i < c.recordsWritten ? 1 : 0) << "fix " << i;
            }
            EXPECT_EQ(taken, c.recordsWritten);
            EXPECT_EQ(log.IsLogging(), c.recordsWritten == 250);
            EXPECT_EQ(log.StopLog(1), 1);
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_FALSE(Exists(u"_gps.tmp"));
        if (c.recordsWritten == 0) {
            EXPECT_FALSE(Exists(u"gps0001.log"));
            EXPECT_EQ(log.GetLogCount(), 0);
            continue;
        }
        const std::string bytes = Read(u"gps0001.log");
        EXPECT_EQ(bytes.size(), 80u + 20u * static_cast<unsigned>(c.recordsWritten));
        const GpsLogDesc read = ReadGpsLogBytes(bytes);
        ASSERT_EQ(read.records.size(), static_cast<std::size_t>(c.recordsWritten));
        EXPECT_EQ(read.time, "20260105080000");
        EXPECT_EQ(read.records.back().latitude,
                  static_cast<std::int32_t>((35.0 + (c.recordsWritten - 1) * 0.0001) * 1000000.0));
        EXPECT_EQ(log.GetLogCount(), 1);
    }
}

} // namespace
