// What the GPS track log does with the temporary file that a kill leaves, whatever lies there: a link, a
// folder, a FIFO, bytes of another program, a file beyond the record limit, one that cannot be written,
// opened or read. Only the program's own log is stored, no link is followed, no real log makes room for
// garbage or is lost to a move or a read that fails, and the next track log is written whatever the left file
// was.
#include "common/japan_clock.h"
#include "mainmap/gps_log.h"
#include "platform/files/file_fault_injection.h"
#include "platform/files/file_system.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/device_files.h"
#include "tools/writers/gps_log_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kFolder = u"\\Storage Card\\GPSPHOTO\\";

// A log of n fixes from 08:30, as the program writes its running log: no title, the keep flag 0.
GpsLogDesc Running(int records, const std::string& time = "20400301083000") {
    GpsLogDesc log;
    log.time = time;
    for (int i = 0; i < records; ++i)
        log.records.push_back({83000 + i, 35000000 + i, 139000000 - i, 12, 40, 8, 90});
    return log;
}

std::string RandomBytes(std::size_t size) {
    std::mt19937 random(96);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

void WriteHost(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class GpsLogLeftoverTest : public testing::Test {
protected:
    GpsLogLeftoverTest() { CreateDirectory(kFolder, nullptr); }

    fs::path Host(const std::u16string& name) const {
        return m_Device.HostPath(std::u16string(kFolder) + name);
    }
    std::string Read(const std::u16string& name) const { return CDeviceFiles::ReadHostFile(Host(name)); }
    // Whether anything lies at the name, a link that leads nowhere included.
    bool Exists(const std::u16string& name) const { return fs::exists(fs::symlink_status(Host(name))); }
    static std::u16string Numbered(int n) {
        std::string name = std::to_string(n);
        name = "gps" + std::string(4 - name.size(), '0') + name + ".log";
        return std::u16string(name.begin(), name.end());
    }
    // The folder holds the logs 1 to 100, none kept, a minute apart and numbered against their age: gps0100
    // is the oldest.
    void WriteHundredLogs() {
        for (int n = 1; n <= 100; ++n) {
            char time[64];
            std::snprintf(time, sizeof time, "20260105%02d%02d00", 8 + (200 - n) / 60, (200 - n) % 60);
            m_Device.WriteFile(std::u16string(kFolder) + Numbered(n), GpsLogBytes(Running(1, time)));
        }
    }
    // Records one fix of the given day of 2041 and stops the log, keeping it.
    static void Drive(CGpsLog& log, int day) {
        ASSERT_EQ(log.StartLog(0, 1), 1);
        ASSERT_EQ(
            log.AddRecord(JapanTimeOfFields({2041, 1, day, 12, 0, 0}).value(), 35.0, 139.0, 1.0, 1.0, 4, 1.0),
            1);
        log.StopLog(1);
    }

    CTempDevice m_Device;
};

TEST_F(GpsLogLeftoverTest, OnlyTheProgramsOwnLeftLogIsStoredAndTheNextLogIsWrittenWhateverItWas) {
    // A log outside the device that a link may lead to: with a piece of a record behind its 89 whole ones,
    // so that storing it through the link would cut it and write its title.
    const fs::path outside = m_Device.Base() / "outside";
    fs::create_directories(outside);
    const std::string outsideLog = GpsLogBytes(Running(89)) + "piece";
    WriteHost(outside / "drive.log", outsideLog);
    const std::string own = GpsLogBytes(Running(89)) + std::string(7, 'x');
    const auto bytes = [](std::string content) {
        return [content](const fs::path& at) { WriteHost(at, content); };
    };
    const auto withHeader = [&](std::size_t at, const std::string& replacement) {
        std::string changed = own;
        changed.replace(at, replacement.size(), replacement);
        return bytes(changed);
    };
    // Sparse: holes of zeros a few MiB beyond the record limit.
    const auto sparse = [](std::string head) {
        return [head](const fs::path& at) {
            WriteHost(at, head);
            fs::resize_file(at, 80 + 20 * GPS_LOG_MAX_RECORDS + 3 * 1024 * 1024 + 7);
        };
    };
    const auto readOnly = [&](mode_t mode) {
        return [&own, mode](const fs::path& at) {
            WriteHost(at, own);
            ASSERT_EQ(chmod(at.c_str(), mode), 0);
        };
    };
    // A process that may read a file without permissions (root) stores it; any other cannot open it. Either
    // way the file is moved aside: it cannot be deleted, or may be a track that opens another time.
    const std::size_t unreadable = geteuid() == 0 ? 89 : 0;
    const struct {
        const char* legend;
        std::function<void(const fs::path&)> make;
        std::size_t records; // the whole records stored; 0: nothing is stored
        bool aside;          // moved aside as "_gps0001.old"; otherwise removed, a link as a link
    } cases[] = {
        {"the program's log with 89 fixes and a piece", bytes(own), 89, false},
        {"a log begun at a time the calendar does not hold", withHeader(16, "00000000-1-1-1"), 89, false},
        {"a titled log with the keep flag", withHeader(30, std::string("trip\0", 5) + "                1"),
         89, false},
        {"the header and a record beyond the limit, sparse", sparse(GpsLogBytes(Running(89))),
         GPS_LOG_MAX_RECORDS, false},
        {"read only (0444)", readOnly(0444), 89, true},
        {"without any permission (000)", readOnly(0), unreadable, true},
        {"a link to a log outside the device",
         [&](const fs::path& at) { fs::create_symlink(outside / "drive.log", at); }, 0, false},
        {"a link to a folder outside the device",
         [&](const fs::path& at) { fs::create_directory_symlink(outside, at); }, 0, false},
        {"a link that leads nowhere",
         [&](const fs::path& at) { fs::create_symlink(outside / "none.log", at); }, 0, false},
        {"1000 zero bytes", bytes(std::string(1000, '\0')), 0, false},
        {"100 KiB of random bytes", bytes(RandomBytes(100 * 1024)), 0, false},
        {"zeros a few MiB beyond the limit, sparse", sparse(""), 0, false},
        {"another datum word", withHeader(0, "NAD27"), 0, false},
        {"a zone word with letters behind it", withHeader(8, "UTC+9"), 0, false},
        {"a date that is not digits", withHeader(16, "2040-3-1 08:30"), 0, false},
        {"a keep flag that is not 0 or 1", withHeader(51, "Y"), 0, false},
        {"text behind the title's end", withHeader(31, "x"), 0, false},
        {"text in the last spaces", withHeader(79, "\n"), 0, false},
        {"an empty folder", [](const fs::path& at) { fs::create_directory(at); }, 0, false},
        {"a folder with a log in it",
         [&](const fs::path& at) {
             fs::create_directory(at);
             WriteHost(at / "gps0001.log", own);
         },
         0, true},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        fs::remove_all(Host(u""));
        CreateDirectory(kFolder, nullptr);
        c.make(Host(u"_gps.tmp"));
        {
            CGpsLog log(kFolder, nullptr, nullptr);
            EXPECT_FALSE(Exists(u"_gps.tmp"));
            EXPECT_FALSE(Exists(u"_gps.new"));
            EXPECT_EQ(Exists(u"_gps0001.old"), c.aside);
            EXPECT_EQ(log.GetLogCount(), c.records > 0 ? 1 : 0);
            if (c.records > 0) {
                const std::string stored = Read(u"gps0001.log");
                EXPECT_EQ(stored.size(), 80 + 20 * c.records);
                EXPECT_TRUE(
                    stored.compare(std::min<std::size_t>(80, stored.size()), 20 * 89, own, 80, 20 * 89) == 0)
                    << "the 89 fixes as they were written";
                const GpsLogDesc read = ReadGpsLogBytes(stored);
                EXPECT_EQ(read.title, std::string(c.legend).starts_with("a titled") ? "trip" : "gps0001");
            }
            // The same left again before a log starts: the log writes a file of its own.
            fs::remove_all(Host(u"_gps.tmp"));
            c.make(Host(u"_gps.tmp"));
            Drive(log, 5);
            EXPECT_EQ(log.GetLogCount(), c.records > 0 ? 2 : 1);
        }
        const std::string newest = Read(Numbered(c.records > 0 ? 2 : 1));
        EXPECT_EQ(newest.size(), 100u);
        EXPECT_EQ(ReadGpsLogBytes(newest).time, "20410105120000");
        EXPECT_EQ(CDeviceFiles::ReadHostFile(outside / "drive.log"), outsideLog);
        EXPECT_TRUE(fs::is_directory(outside));
    }
}

TEST_F(GpsLogLeftoverTest, WhatCannotBeRemovedIsMovedAsideWithWhatItHolds) {
    const std::string own = GpsLogBytes(Running(3));
    fs::create_directory(Host(u"_gps.tmp"));
    WriteHost(Host(u"_gps.tmp") / "mine.txt", "kept");
    {
        const CGpsLog log(kFolder, nullptr, nullptr);
        EXPECT_FALSE(Exists(u"_gps.tmp"));
        EXPECT_EQ(CDeviceFiles::ReadHostFile(Host(u"_gps0001.old") / "mine.txt"), "kept");
    }
    // A read-only log is stored, and moved aside beside the first.
    WriteHost(Host(u"_gps.tmp"), own);
    ASSERT_EQ(chmod(Host(u"_gps.tmp").c_str(), 0444), 0);
    const CGpsLog log(kFolder, nullptr, nullptr);
    ASSERT_EQ(log.GetLogCount(), 1);
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0001.log")).records.size(), 3u);
    EXPECT_EQ(Read(u"_gps0002.old"), own);
    EXPECT_FALSE(Exists(u"_gps.tmp"));
}

TEST_F(GpsLogLeftoverTest, ALeftFileThatCannotBeOpenedOrReadIsMovedAsideUnlessItWasToldApart) {
    const std::string own = GpsLogBytes(Running(89)) + "piece";
    std::string foreign = own;
    foreign.replace(0, 5, "NAD27");
    const fs::path outside = m_Device.Base() / "outside.log";
    WriteHost(outside, own);
    const auto file = [](std::string bytes) { return [bytes](const fs::path& at) { WriteHost(at, bytes); }; };
    const struct {
        const char* legend;
        std::function<void(const fs::path&)> make;
        FileFault failing; // the open or the nth read of the left file fails
        int nth;
        DWORD error;
        bool aside; // kept aside; otherwise removed
    } cases[] = {
        {"the program's log, its open failing on the card", file(own), FileFault::Open, 1, ERROR_READ_FAULT,
         true},
        {"the program's log, too many files open", file(own), FileFault::Open, 1, ERROR_TOO_MANY_OPEN_FILES,
         true},
        // The error that the open gives a link, a folder or a FIFO.
        {"the program's log, its open denied", file(own), FileFault::Open, 1, ERROR_ACCESS_DENIED, true},
        {"another header, its open failing", file(foreign), FileFault::Open, 1, ERROR_READ_FAULT, true},
        {"a link to a log outside, its open failing",
         [&](const fs::path& at) { fs::create_symlink(outside, at); }, FileFault::Open, 1, ERROR_READ_FAULT,
         false},
        {"a FIFO, its open failing", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
         FileFault::Open, 1, ERROR_READ_FAULT, false},
        {"the program's log, its header's read", file(own), FileFault::Read, 1, ERROR_READ_FAULT, true},
        {"the program's log, its records' read", file(own), FileFault::Read, 2, ERROR_READ_FAULT, true},
        {"another header, the read after it", file(foreign), FileFault::Read, 2, ERROR_READ_FAULT, false},
        {"a header without a record", file(own.substr(0, 99)), FileFault::Read, 1, ERROR_READ_FAULT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        fs::remove_all(Host(u""));
        CreateDirectory(kFolder, nullptr);
        c.make(Host(u"_gps.tmp"));
        const bool regular = fs::is_regular_file(fs::symlink_status(Host(u"_gps.tmp")));
        const std::string left = regular ? Read(u"_gps.tmp") : "";
        {
            const CFileFaultInjection fault(c.failing, c.nth, c.error);
            const CGpsLog log(kFolder, nullptr, nullptr);
            // An open fault always fires; a read fault only where the file was not told apart before it.
            EXPECT_EQ(fault.Fired(), c.aside || c.failing == FileFault::Open);
            EXPECT_EQ(log.GetLogCount(), 0);
        }
        EXPECT_FALSE(Exists(u"_gps.tmp"));
        EXPECT_FALSE(Exists(u"_gps.new"));
        EXPECT_EQ(Exists(u"_gps0001.old"), c.aside);
        if (c.aside) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Host(u"_gps0001.old"))));
            EXPECT_TRUE(Read(u"_gps0001.old") == left) << "the left file as it was";
        }
        EXPECT_TRUE(CDeviceFiles::ReadHostFile(outside) == own) << "what a link leads to as it was";
        // The next start lists no log for it, and the next log is written beside it.
        CGpsLog log(kFolder, nullptr, nullptr);
        EXPECT_EQ(log.GetLogCount(), 0);
        Drive(log, 5);
        EXPECT_EQ(log.GetLogCount(), 1);
        EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0001.log")).time, "20410105120000");
    }
}

TEST_F(GpsLogLeftoverTest, AnUnopenedLeftLogThatNoAsideNameTakesStaysByItsName) {
    for (int n = 1; n <= 100; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "_gps%04d.old", n);
        WriteHost(Host(std::u16string(name, name + std::strlen(name))), "aside");
    }
    const std::string own = GpsLogBytes(Running(3));
    WriteHost(Host(u"_gps.tmp"), own);
    {
        const CFileFaultInjection fault(FileFault::Open, 1, ERROR_READ_FAULT);
        const CGpsLog log(kFolder, nullptr, nullptr);
        EXPECT_TRUE(fault.Fired());
        EXPECT_EQ(log.GetLogCount(), 0);
    }
    EXPECT_EQ(Read(u"_gps.tmp"), own);
    EXPECT_EQ(Read(u"_gps0100.old"), "aside");
    EXPECT_FALSE(Exists(u"_gps0101.old"));
    // The next start of the program, where it opens, stores it.
    const CGpsLog log(kFolder, nullptr, nullptr);
    ASSERT_EQ(log.GetLogCount(), 1);
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0001.log")).records.size(), 3u);
    EXPECT_FALSE(Exists(u"_gps.tmp"));
}

TEST_F(GpsLogLeftoverTest, ALeftLogIsCopiedOnlyIntoAFileItCreates) {
    // Another file of the card, and a hard link to it by the copy's name that the clearing of the name
    // misses: every delete finds no file, as when the one that was there went just before the link came.
    const fs::path other = m_Device.HostPath(u"\\Storage Card\\route.dat");
    WriteHost(other, "another file");
    const std::string own = GpsLogBytes(Running(3));
    WriteHost(Host(u"_gps.tmp"), own);
    fs::create_hard_link(other, Host(u"_gps.new"));
    {
        const CFileFaultInjection missed(FileFault::Delete, 1, ERROR_FILE_NOT_FOUND, {.lasting = true});
        const CGpsLog log(kFolder, nullptr, nullptr);
        EXPECT_TRUE(missed.Fired());
        EXPECT_EQ(log.GetLogCount(), 0);
    }
    EXPECT_EQ(CDeviceFiles::ReadHostFile(other), "another file");
    EXPECT_EQ(Read(u"_gps.tmp"), own);
    // The next start clears the name, the link as a link, and stores the left log.
    const CGpsLog log(kFolder, nullptr, nullptr);
    ASSERT_EQ(log.GetLogCount(), 1);
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0001.log")).records.size(), 3u);
    EXPECT_FALSE(Exists(u"_gps.tmp"));
    EXPECT_FALSE(Exists(u"_gps.new"));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(other), "another file");
}

TEST_F(GpsLogLeftoverTest, AGarbageLeftFileCostsNoRealLog) {
    WriteHundredLogs();
    const std::string oldest = Read(u"gps0100.log");
    for (const std::string& garbage : {RandomBytes(1000), std::string(1000, '\0')}) {
        WriteHost(Host(u"_gps.tmp"), garbage);
        const CGpsLog log(kFolder, nullptr, nullptr);
        EXPECT_EQ(log.GetLogCount(), 100);
        EXPECT_EQ(Read(u"gps0100.log"), oldest);
        EXPECT_FALSE(Exists(u"gps0101.log"));
        EXPECT_FALSE(Exists(u"_gps.tmp"));
    }
}

TEST_F(GpsLogLeftoverTest, AMoveThatFailsKeepsTheOldestLog) {
    WriteHundredLogs();
    const std::string oldest = Read(u"gps0100.log");
    {
        // A log stopped while its move fails.
        CGpsLog log(kFolder, nullptr, nullptr);
        ASSERT_EQ(log.StartLog(0, 1), 1);
        log.AddRecord(JapanTimeOfFields({2041, 1, 5, 12, 0, 0}).value(), 35.0, 139.0, 1.0, 1.0, 4, 1.0);
        const CFileFaultInjection fault(FileFault::Move, 1);
        log.StopLog(1);
        EXPECT_TRUE(fault.Fired());
        EXPECT_EQ(log.GetLogCount(), 100);
        EXPECT_EQ(Read(u"gps0100.log"), oldest);
        EXPECT_EQ(Read(u"_gps.tmp").size(), 100u);
    }
    {
        // Left by a kill, and the move fails at the next start: it stays for the start after.
        const CFileFaultInjection fault(FileFault::Move, 1);
        const CGpsLog log(kFolder, nullptr, nullptr);
        EXPECT_TRUE(fault.Fired());
        EXPECT_EQ(log.GetLogCount(), 100);
        EXPECT_EQ(Read(u"gps0100.log"), oldest);
        EXPECT_EQ(Read(u"_gps.tmp").size(), 100u);
        EXPECT_FALSE(Exists(u"_gps.new"));
    }
    const CGpsLog log(kFolder, nullptr, nullptr);
    EXPECT_EQ(log.GetLogCount(), 100);
    EXPECT_FALSE(Exists(u"gps0100.log"));
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0101.log")).time, "20410105120000");
    EXPECT_FALSE(Exists(u"_gps.tmp"));
}

TEST_F(GpsLogLeftoverTest, ALinkOrAFifoAmongTheLogsIsNeitherFollowedNorWaitedFor) {
    const fs::path outside = m_Device.Base() / "outside.log";
    const std::string outsideLog = GpsLogBytes(Running(2, "20400301083000"));
    WriteHost(outside, outsideLog);
    ASSERT_EQ(mkfifo(Host(u"gps0001.log").c_str(), 0644), 0);
    fs::create_symlink(outside, Host(u"gps0002.log"));
    m_Device.WriteFile(std::u16string(kFolder) + u"gps0003.log", GpsLogBytes(Running(2, "20260105080000")));
    CGpsLog log(kFolder, nullptr, nullptr);
    // The link is listed by its name alone, not with the header it leads to, and sorts last.
    ASSERT_EQ(log.GetLogCount(), 2);
    EXPECT_EQ(log.GetLog(0).time, JapanTimeOfFields({2026, 1, 5, 8, 0, 0}).value());
    EXPECT_EQ(log.GetLog(1).path, CString(kFolder) + u"gps0002.log");
    EXPECT_EQ(log.GetLog(1).time, 0);
    // The FIFO holds its number: the next log takes the first one free.
    Drive(log, 5);
    EXPECT_EQ(ReadGpsLogBytes(Read(u"gps0004.log")).title, "gps0004");
    EXPECT_EQ(log.GetLogCount(), 3);
    // Removed to make room, the link goes and what it leads to stays.
    EXPECT_EQ(log.DeleteLog(2), 1);
    EXPECT_FALSE(Exists(u"gps0002.log"));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(outside), outsideLog);
}

} // namespace
