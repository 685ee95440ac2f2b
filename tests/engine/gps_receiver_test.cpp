// The receiver's input modes: port names, the memory feed, the raw log and its replay, the polling timer,
// and a port on a pseudo-terminal with a device speaking NMEA at 4800 baud, falling silent, unplugged and
// plugged in again, plugged in only after the start, and saying what makes no fix.
#include "platform/base/last_error.h"
#include "platform/base/utf8.h"
#include "platform/files/file_fault_injection.h"
#include "platform/files/file_handles.h"
#include "platform/files/serial_port_names.h"
#include "platform/windows/headless_front_end.h"
#include "platform/windows/timers.h"
#include "tests/engine/gps_test_support.h"
#include "tests/fixtures/pseudo_terminal.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/nmea_writer.h"
#include "tools/writers/raw_gps_log_writer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char16_t* kLogPath = u"\\replay.log";

// Second i of a receiver's output, from 12:35:19 UTC on: a GSV of four satellites, then GGA and RMC.
std::string TalkSecond(int i) {
    NmeaSecond second;
    second.time = "1235" + std::to_string(19 + i);
    second.latitude = "4807.0" + std::to_string(10 + i);
    return GsvSentences({{"04", "40", "83", "46"},
                         {"05", "17", "308", "41"},
                         {"12", "07", "344", "39"},
                         {"14", "22", "228", ""}})[0] +
           FixSentences(second);
}

// n seconds of output.
std::string Talk(int seconds) {
    std::string text;
    for (int i = 0; i < seconds; ++i)
        text += TalkSecond(i);
    return text;
}

// The fix times the talk of n seconds gives.
std::vector<std::string> TalkTimes(int seconds) {
    std::vector<std::string> times;
    for (int i = 0; i < seconds; ++i)
        times.push_back("2024-03-23 21:35:" + std::to_string(19 + i));
    return times;
}

std::vector<std::string> TimesOf(const std::vector<GpsFix>& fixes) {
    std::vector<std::string> times;
    for (const GpsFix& fix : fixes)
        times.push_back(JapanTimeText(fix.time));
    return times;
}

class GpsInputTest : public GpsReceiverTest {
protected:
    CTempDevice device;

    std::filesystem::path HostLog() const { return device.Root() / "replay.log"; }
    std::string LogBytes() const { return CTempDevice::ReadHostFile(HostLog()); }
    void WriteLog(const std::string& bytes) const { device.WriteFile(kLogPath, bytes); }

    // Polls whenever the terminal holds bytes for the program (so that no exact-count poll finds the
    // port empty), until the fixes have come; gives up after a generous time.
    // Replays the log with as many polls as given.
    PublishedFixes Replay(std::size_t polls) {
        PublishedFixes replayed;
        EXPECT_EQ(receiver.Open(u"replay", kLogPath, &PublishedFixes::Record, &replayed, 0, 8, 0, 0), 1);
        for (std::size_t i = 0; i < polls; ++i) {
            ++replayed.polls;
            receiver.Poll();
        }
        receiver.Close();
        return replayed;
    }

    template <class PollOnce>
    void PollUntilFixes(CPseudoTerminal& terminal, std::size_t fixes, PollOnce pollOnce) {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (published.fixes.size() < fixes && std::chrono::steady_clock::now() < giveUp) {
            if (terminal.QueuedForProgram() > 0)
                pollOnce();
            else
                std::this_thread::sleep_for(2ms);
        }
    }
};

TEST_F(GpsInputTest, ReplayIsAskedForInAnyCaseAndNeedsItsFile) {
    EXPECT_EQ(receiver.Open(u"REPLAY", kLogPath, &PublishedFixes::Record, &published, 0, 8, 0, 0), 0);
    EXPECT_EQ(receiver.IsRunning(), 0);
    EXPECT_EQ(timerimpl::NextDue(), std::nullopt);
    WriteLog(RawGpsLogBytes({{FixSentences(NmeaSecond())}}));
    ASSERT_EQ(receiver.Open(u"Replay", kLogPath, &PublishedFixes::Record, &published, 0, 8, 0, 0), 1);
    EXPECT_EQ(receiver.IsRunning(), 1);
    Poll();
    EXPECT_EQ(published.fixes.size(), 1u);
    // At the end of the file the receiver stays open and silent.
    Poll();
    EXPECT_EQ(receiver.IsRunning(), 1);
    EXPECT_EQ(published.fixes.size(), 1u);
}

TEST_F(GpsInputTest, ReplayDeliversOneRecordedPollPerPoll) {
    const std::string a = FixSentences(NmeaSecond());
    const std::string b = "$GPGGA,1235"; // a poll that ended inside a sentence
    WriteLog(RawGpsLogBytes({{a}, {""}, {b}, {{}, true}, {"20\r\n"}}));
    ASSERT_EQ(receiver.Open(u"replay", kLogPath, nullptr, nullptr, 0, 8, 0, 0), 1);
    std::vector<char> buffer;
    auto next = [&](int kept) {
        const int length = receiver.ReadInput(&buffer, kept);
        EXPECT_EQ(buffer[static_cast<std::size_t>(length)], '\0');
        return std::string(buffer.data(), static_cast<std::size_t>(length));
    };
    EXPECT_EQ(next(0), a); // carriage returns included, byte for byte
    EXPECT_EQ(next(0), "");
    EXPECT_EQ(next(0), b);
    EXPECT_EQ(next(static_cast<int>(b.size())), b + "[E]"); // appended behind what the buffer kept
    EXPECT_EQ(next(0), "20\r\n");
    EXPECT_EQ(next(0), "");
}

TEST_F(GpsInputTest, AMemoryFeedWritesARawLogThatReplaysPollByPollToTheSameFixes) {
    ASSERT_EQ(receiver.Open(u"memory", kLogPath, &PublishedFixes::Record, &published, 0, 8, 0, 0), 1);
    // Polls that cut sentences, one that completes two fixes, and one that reads nothing.
    const std::string first = TalkSecond(0);
    const std::string second = TalkSecond(1);
    const std::vector<std::string> polls = {first.substr(0, 100), first.substr(100) + second.substr(0, 50),
                                            second.substr(50) + TalkSecond(2) + TalkSecond(3), ""};
    for (const std::string& poll : polls)
        FeedAndPoll(poll);
    ASSERT_EQ(TimesOf(published.fixes), (std::vector<std::string>{TalkTimes(4)[0], TalkTimes(4)[3]}));
    EXPECT_EQ(published.pollOfFix, (std::vector<int>{2, 3}));
    // A feed that brings nothing writes no record.
    EXPECT_EQ(LogBytes(), RawGpsLogBytes({{polls[0]}, {polls[1]}, {polls[2]}}));
    receiver.Close();

    const PublishedFixes replayed = Replay(polls.size());
    EXPECT_EQ(replayed.pollOfFix, published.pollOfFix);
    ASSERT_EQ(replayed.fixes.size(), published.fixes.size());
    for (std::size_t i = 0; i < replayed.fixes.size(); ++i) {
        EXPECT_EQ(replayed.fixes[i].time, published.fixes[i].time);
        EXPECT_EQ(replayed.fixes[i].latitude, published.fixes[i].latitude);
        EXPECT_EQ(replayed.fixes[i].mapPoint.y, published.fixes[i].mapPoint.y);
        EXPECT_STREQ(replayed.fixes[i].satellites[3].prn, "14");
    }
}

TEST_F(GpsInputTest, TheRawLogStopsGrowingAtItsLimitAndKeepsRecordsWhole) {
    WriteLog("");
    std::filesystem::resize_file(HostLog(), CGpsReceiver::kRawLogLimit - 10);
    ASSERT_EQ(receiver.Open(u"memory", kLogPath, nullptr, nullptr, 0, 8, 0, 0), 1);
    receiver.FeedText("abcdef", 6); // 8 bytes with its marker: fits
    EXPECT_EQ(std::filesystem::file_size(HostLog()), CGpsReceiver::kRawLogLimit - 2);
    receiver.FeedText("abc", 1); // 3 bytes: would pass the limit
    EXPECT_EQ(std::filesystem::file_size(HostLog()), CGpsReceiver::kRawLogLimit - 2);
    // The feed itself goes on.
    std::vector<char> buffer;
    EXPECT_EQ(receiver.ReadInput(&buffer, 0), 7);
}

TEST_F(GpsInputTest, ARecordThatAFullMediumTakesOnlyInPartIsCutOffAndTheLogGoesOn) {
    ASSERT_EQ(receiver.Open(u"memory", kLogPath, &PublishedFixes::Record, &published, 0, 8, 0, 0), 1);
    const std::vector<std::string> polls = {TalkSecond(0), TalkSecond(1), TalkSecond(2)};
    FeedAndPoll(polls[0]);
    struct Case {
        const char* legend;
        FileFault fault;
        int nth;
        FileFaultOptions options;
    };
    // The second poll's record fails at its data, at its marker, and at the flush; the third is taken.
    const Case cases[] = {{"the data cut short", FileFault::Write, 1, {.bytesBeforeFailure = 30}},
                          {"the marker refused", FileFault::Write, 2, {}},
                          {"the flush", FileFault::Flush, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        {
            CFileFaultInjection full(c.fault, c.nth, ERROR_DISK_FULL, c.options);
            FeedAndPoll(polls[1]);
            EXPECT_TRUE(full.Fired());
        }
        EXPECT_EQ(LogBytes(), RawGpsLogBytes({{polls[0]}}));
    }
    FeedAndPoll(polls[2]);
    EXPECT_EQ(LogBytes(), RawGpsLogBytes({{polls[0]}, {polls[2]}}));
    receiver.Close();
    // The replay gives the fixes of the polls recorded, each in its own poll.
    const PublishedFixes replayed = Replay(2);
    EXPECT_EQ(TimesOf(replayed.fixes), (std::vector<std::string>{TalkTimes(3)[0], TalkTimes(3)[2]}));
    EXPECT_EQ(replayed.pollOfFix, (std::vector<int>{1, 2}));
}

class GpsPollingTest : public GpsInputTest {
protected:
    CHeadlessFrontEnd fe;

    void Wait(DWORD ms) {
        fe.Wait(ms);
        fe.RunUntilIdle();
    }
};

TEST_F(GpsPollingTest, PortNamesGetTheirColonAndTheDeviceNamespaceIsTriedNextOnceASecondUntilOneOpens) {
    struct NameCase {
        const char16_t* given;
        std::vector<std::u16string> tried;
    } cases[] = {
        {u"COM1", {u"COM1:", u"\\\\.\\COM1:"}},
        {u"COM1:", {u"COM1:", u"\\\\.\\COM1:"}},
        {u"*COM2", {u"COM2:", u"\\\\.\\COM2:"}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.given));
        std::vector<std::u16string> tried;
        auto previous = SetDeviceNameOpener([&](std::u16string_view name, DWORD access, DWORD share, DWORD) {
            EXPECT_EQ(access, GENERIC_READ | GENERIC_WRITE);
            EXPECT_EQ(share, 0u);
            tried.emplace_back(name);
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        });
        // No device behind the name yet: the receiver runs and looks for it at its polls, once a second.
        EXPECT_EQ(receiver.Open(c.given, u"", &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(receiver.IsRunning(), 1);
        tried.clear();
        Wait(500);
        EXPECT_TRUE(tried.empty());
        Wait(500);
        EXPECT_EQ(tried, c.tried);
        SetDeviceNameOpener(std::move(previous));
        receiver.Close();
        EXPECT_EQ(timerimpl::NextDue(), std::nullopt);
        EXPECT_TRUE(published.fixes.empty());
    }
}

TEST_F(GpsPollingTest, TheTimerPollsEveryHalfSecondUntilTheReceiverCloses) {
    OpenMemory();
    receiver.FeedText(Talk(1).c_str(), static_cast<int>(Talk(1).size()));
    Wait(499);
    EXPECT_TRUE(published.fixes.empty());
    Wait(1);
    EXPECT_EQ(published.fixes.size(), 1u);
    receiver.FeedText(Talk(1).c_str(), static_cast<int>(Talk(1).size()));
    Wait(500);
    EXPECT_EQ(published.fixes.size(), 2u);

    EXPECT_EQ(receiver.Close(), 1);
    EXPECT_EQ(receiver.IsRunning(), 0);
    EXPECT_EQ(timerimpl::NextDue(), std::nullopt);
    receiver.FeedText(Talk(1).c_str(), static_cast<int>(Talk(1).size()));
    Wait(2000);
    EXPECT_EQ(published.fixes.size(), 2u);
    EXPECT_EQ(receiver.Close(), 1); // closing again is harmless
}

TEST_F(GpsPollingTest, PollingCanBeStoppedAndStartedAgain) {
    OpenMemory();
    receiver.EnablePolling(0);
    EXPECT_EQ(timerimpl::NextDue(), std::nullopt);
    receiver.FeedText(Talk(1).c_str(), static_cast<int>(Talk(1).size()));
    Wait(2000);
    EXPECT_TRUE(published.fixes.empty());
    receiver.EnablePolling(1);
    receiver.EnablePolling(1); // a running timer is not started twice
    Wait(500);
    EXPECT_EQ(published.fixes.size(), 1u);
}

TEST_F(GpsPollingTest, PollingStartedAfterCloseStopsAtItsFirstTick) {
    OpenMemory();
    receiver.Close();
    receiver.EnablePolling(1);
    EXPECT_NE(timerimpl::NextDue(), std::nullopt);
    Wait(500);
    EXPECT_EQ(timerimpl::NextDue(), std::nullopt);
    // The tick found the receiver closed and ended polling for good.
    receiver.EnablePolling(1);
    EXPECT_EQ(timerimpl::NextDue(), std::nullopt);
}

TEST_F(GpsPollingTest, ATickWithoutAReceiverToPollEndsItsTimer) {
    OpenMemory();
    auto other = std::make_unique<CGpsReceiver>(&common);
    ASSERT_EQ(other->Open(u"memory", u"", nullptr, nullptr, 0, 8, 0, 0), 1);
    other.reset(); // it was the receiver that the ticks poll
    receiver.FeedText(Talk(1).c_str(), static_cast<int>(Talk(1).size()));
    Wait(500);
    EXPECT_EQ(timerimpl::NextDue(), std::nullopt);
    EXPECT_TRUE(published.fixes.empty());
}

TEST_F(GpsPollingTest, ExactReadsOfADeviceSpeakingAt4800BaudGiveEveryFix) {
    CPseudoTerminal terminal;
    ASSERT_EQ(receiver.Open(u"COM1", u"", &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
    terminal.Talk(Talk(2), 4800, 24);
    // Polled as the line brings bytes, with the virtual clock standing: half a second of it a poll would
    // make the line's second take many seconds, without a fix for longer than a receiver may be.
    PollUntilFixes(terminal, 2, [&] { Poll(); });
    EXPECT_EQ(TimesOf(published.fixes), TalkTimes(2));
    EXPECT_EQ(receiver.GetSatellitesInView(), 4);
}

TEST_F(GpsPollingTest, ChunkedReadsOfADeviceSpeakingAt4800BaudGiveEveryFix) {
    CPseudoTerminal terminal;
    ASSERT_EQ(receiver.Open(u"*COM1", u"", &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
    terminal.Talk(Talk(2), 4800, 24);
    // Chunked polls wait for the line themselves, so they need not be timed to it; the virtual clock stands,
    // as above.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (published.fixes.size() < 2 && std::chrono::steady_clock::now() < giveUp)
        Poll();
    EXPECT_EQ(TimesOf(published.fixes), TalkTimes(2));
}

TEST_F(GpsInputTest, TheRawLogOfAPortIsByteExactAndReplaysPollByPollToTheSameFixes) {
    CPseudoTerminal terminal;
    ASSERT_EQ(receiver.Open(u"COM1", kLogPath, &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
    Poll(); // nothing queued: the marker alone
    EXPECT_EQ(LogBytes(), "@\n");
    const std::string burst(300, 'x');
    terminal.Send(burst + "\n");
    while (terminal.QueuedForProgram() < 301)
        std::this_thread::sleep_for(1ms);
    Poll();
    EXPECT_EQ(LogBytes(), "@\n" + burst + "\n@\n");

    const std::string talk = Talk(3);
    terminal.Talk(talk, 4800, 24);
    PollUntilFixes(terminal, 3, [&] { Poll(); });
    ASSERT_EQ(TimesOf(published.fixes), TalkTimes(3));
    const auto records = RawGpsLogPolls(LogBytes());
    ASSERT_EQ(records.size(), static_cast<std::size_t>(published.polls));
    std::string spoken;
    for (std::size_t i = 2; i < records.size(); ++i)
        spoken += records[i].bytes;
    EXPECT_EQ(spoken, talk);
    receiver.Close();

    const PublishedFixes replayed = Replay(records.size());
    EXPECT_EQ(replayed.pollOfFix, published.pollOfFix);
    EXPECT_EQ(TimesOf(replayed.fixes), TalkTimes(3));
}

TEST_F(GpsInputTest, ASilentOrUnpluggedDeviceKeepsEveryPollShort) {
    CPseudoTerminal terminal;
    ASSERT_EQ(receiver.Open(u"*COM1", kLogPath, &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
    // A poll may wait for the line, but never near the poll interval: the screens stay responsive.
    auto pollTakes = [&] {
        const auto start = std::chrono::steady_clock::now();
        Poll();
        return std::chrono::steady_clock::now() - start;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(pollTakes(), 450ms);
    EXPECT_EQ(LogBytes(), "@\n@\n@\n");

    terminal.Unplug();
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(pollTakes(), 450ms);
    EXPECT_EQ(LogBytes(), "@\n@\n@\n[E]@\n[E]@\n[E]@\n");
    EXPECT_EQ(receiver.IsRunning(), 1);
    EXPECT_TRUE(published.fixes.empty());
    EXPECT_EQ(receiver.Close(), 1);
}

TEST_F(GpsInputTest, APortThatCannotRunTheRateIsNotOpenedAndNotHeld) {
    CPseudoTerminal terminal;
    EXPECT_EQ(receiver.Open(u"COM1", u"", nullptr, nullptr, 0, 8, 0, 0), 0);
    EXPECT_EQ(receiver.IsRunning(), 0);
    EXPECT_EQ(receiver.Open(u"COM1", u"", nullptr, nullptr, 4800, 9, 0, 0), 0);
    ASSERT_EQ(receiver.Open(u"COM1", u"", nullptr, nullptr, 4800, 8, 0, 0), 1);
    // Commands go out on the port as they are written.
    receiver.SendCommand(u"$PSRF103,00,00,01,01*25\r\n");
    EXPECT_EQ(terminal.ReceiveFromProgram(25, 5000), "$PSRF103,00,00,01,01*25\r\n");
}

// A receiver on a pseudo-terminal polled by its timer, with what it says and what the program then shows.
class GpsReceptionTest : public GpsPollingTest {
protected:
    // The next poll finds the bytes queued.
    void Say(const std::string& text) {
        terminal.Send(text);
        while (terminal.QueuedForProgram() < static_cast<int>(text.size()))
            std::this_thread::sleep_for(1ms);
        Wait(500);
    }
    // A published fix with a position, and reception.
    void ExpectReceiving(const char* legend, std::size_t fixes) {
        ASSERT_EQ(published.fixes.size(), fixes) << legend;
        EXPECT_NE(published.fixes.back().mapPoint.x, MAP_POINT_MISSING_X) << legend;
        EXPECT_GT(receiver.GetSignalLevel(), 0) << legend;
    }
    // No reception: the fix of no data, published once (also while `meanwhile` goes on for 5 seconds).
    void ExpectLost(const char* legend, std::size_t fixes, const std::function<void()>& meanwhile = {}) {
        ASSERT_EQ(published.fixes.size(), fixes) << legend;
        const GpsFix& fix = published.fixes.back();
        EXPECT_EQ(fix.latitude, GPS_NO_POSITION) << legend;
        EXPECT_EQ(fix.mapPoint.x, MAP_POINT_MISSING_X) << legend;
        EXPECT_EQ(fix.satellitesInView, 0) << legend;
        EXPECT_EQ(fix.time, 0) << legend;
        EXPECT_EQ(receiver.GetSignalLevel(), 0) << legend;
        EXPECT_EQ(receiver.GetSatellitesInView(), 0) << legend;
        std::int64_t time = 0;
        EXPECT_EQ(receiver.GetTime(&time), 0) << legend;
        for (int poll = 0; poll < 10; ++poll) {
            if (meanwhile)
                meanwhile();
            else
                Wait(500);
        }
        EXPECT_EQ(published.fixes.size(), fixes) << legend << ": published once";
    }

    CPseudoTerminal terminal;
};

TEST_F(GpsReceptionTest, AReceiverUnpluggedOrSilentHasNoReceptionAndIsReadAgainWhenItTalks) {
    ASSERT_EQ(receiver.Open(u"COM1", kLogPath, &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);

    // Silence before the first fix is no loss: there was no reception to lose.
    Wait(5000);
    EXPECT_TRUE(published.fixes.empty());
    Say(TalkSecond(0));
    ExpectReceiving("talking", 1);
    Wait(2500);
    EXPECT_EQ(published.fixes.size(), 1u) << "silent for less than 3 seconds";
    Wait(500);
    ExpectLost("silent for 3 seconds", 2);
    Say(TalkSecond(1));
    ExpectReceiving("talking again", 3);

    // Unplugged: the first poll that finds the port failing loses the reception, and the raw log marks it.
    terminal.Unplug();
    Wait(500);
    ExpectLost("unplugged", 4);
    EXPECT_TRUE(LogBytes().ends_with("[E]@\n[E]@\n")) << "the error marks of the polls go on";
    // Plugged in again: the same receiver reads the new device within a second or so.
    terminal.Replug();
    Wait(1000);
    Say(TalkSecond(2));
    ExpectReceiving("plugged in again", 5);
    EXPECT_EQ(receiver.IsRunning(), 1);
    receiver.Close();

    // The replay of the recording gives the fixes that the receiver heard, and no losses: it plays the
    // polls as they were.
    const PublishedFixes replayed = Replay(RawGpsLogPolls(LogBytes()).size());
    EXPECT_EQ(TimesOf(replayed.fixes), TalkTimes(3));
}

TEST_F(GpsReceptionTest, AReceiverPluggedInAfterTheStartIsReadWithinSeconds) {
    // The port's name as the program starts: no link behind it (the device's node not made yet), a link to
    // something that is not a terminal, or no device for the name at all.
    struct Absent {
        const char* legend;
        std::function<void()> before;
        std::function<void()> plug;
    };
    const std::filesystem::path notATerminal = device.Root() / "not-a-terminal";
    const Absent cases[] = {
        {"no link", [&] { terminal.Unplug(); }, [&] { terminal.Replug(); }},
        {"a link to a file",
         [&] {
             terminal.Unplug();
             device.WriteFile(u"\\not-a-terminal", "");
             std::filesystem::create_symlink(notATerminal, terminal.LinkPath());
         },
         [&] {
             std::filesystem::remove(terminal.LinkPath());
             terminal.Replug();
         }},
        {"no device for the name", [&] { SetSerialPortDevice(u"COM1:", {}); },
         [&] { SetSerialPortDevice(u"COM1:", terminal.LinkPath()); }},
    };
    for (const Absent& c : cases) {
        SCOPED_TRACE(c.legend);
        published = {};
        device.WriteFile(kLogPath, "");
        c.before();
        ASSERT_EQ(receiver.Open(u"COM1", kLogPath, &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
        EXPECT_EQ(receiver.IsRunning(), 1);
        Wait(3000);
        EXPECT_TRUE(published.fixes.empty());
        EXPECT_EQ(LogBytes(), "[E]@\n[E]@\n[E]@\n[E]@\n[E]@\n[E]@\n") << "the polls recorded as failed";
        c.plug();
        Wait(1000);
        Say(TalkSecond(0));
        Say(TalkSecond(1));
        ExpectReceiving("plugged in", 2);
        // The port is the receiver's, at the rate it was given: commands reach the device.
        receiver.SendCommand(u"$PSRF100\r\n");
        EXPECT_EQ(terminal.ReceiveFromProgram(10, 5000), "$PSRF100\r\n");
        // Unplugged and plugged in again, it is read again as any receiver.
        terminal.Unplug();
        Wait(500);
        ExpectLost("unplugged", 3);
        terminal.Replug();
        Wait(1000);
        Say(TalkSecond(2));
        ExpectReceiving("plugged in again", 4);
        receiver.Close();

        // The recording replays to the fixes heard: the failed polls before the plug make no fix.
        const PublishedFixes replayed = Replay(RawGpsLogPolls(LogBytes()).size());
        EXPECT_EQ(TimesOf(replayed.fixes), TalkTimes(3));
    }
}

TEST_F(GpsReceptionTest, AReceiverThatOnlyTalksNonsenseLosesTheReceptionAsASilentOne) {
    // What a receiver may send after good fixes that makes no fix.
    std::mt19937 random(92);
    std::string noise(600, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random() % 256);
    NmeaSecond second;
    const struct Nonsense {
        const char* legend;
        std::string bytes;
    } cases[] = {
        {"checksums that fail",
         NmeaSentence(GgaBody(second), NmeaChecksum(GgaBody(second)) == "00" ? "01" : "00") +
             NmeaSentence(RmcBody(second), NmeaChecksum(RmcBody(second)) == "00" ? "01" : "00")},
        {"bytes at a wrong rate", noise},
        {"satellite sentences alone", GsvSentences({{"04", "40", "83", "46"}, {"05", "17", "308", "41"}})[0] +
                                          GsaSentence("3", "1.8", "1.0", "1.5")},
    };
    int talked = 0;
    std::size_t fixes = 0;
    ASSERT_EQ(receiver.Open(u"COM1", u"", &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
    for (const Nonsense& c : cases) {
        SCOPED_TRACE(c.legend);
        Say(TalkSecond(talked++));
        Say(TalkSecond(talked++));
        fixes += 2;
        ExpectReceiving("good fixes", fixes);
        for (int poll = 0; poll < 5; ++poll)
            Say(c.bytes);
        EXPECT_EQ(published.fixes.size(), fixes) << "less than 3 seconds without a fix";
        Say(c.bytes);
        ExpectLost("3 seconds without a fix", ++fixes, [&] { Say(c.bytes); });
    }
    Say(TalkSecond(talked));
    ExpectReceiving("a fix again", fixes + 1);
}

TEST_F(GpsReceptionTest, AReceiverWithoutAFixSaysSoWithEveryFixAndKeepsItsSatellites) {
    NmeaSecond voidSecond;
    voidSecond.latitude = voidSecond.longitude = voidSecond.northSouth = voidSecond.eastWest = "";
    voidSecond.quality = "0";
    voidSecond.satellitesUsed = "00";
    voidSecond.status = "V";
    const std::string noFix =
        GsvSentences({{"04", "40", "83", "20"}, {"05", "17", "308", ""}})[0] + FixSentences(voidSecond);
    ASSERT_EQ(receiver.Open(u"COM1", u"", &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
    Say(TalkSecond(0));
    ExpectReceiving("a fix", 1);
    // Ten seconds of "no fix": each is published as it comes, with the satellites the receiver sees and
    // no reception level; no loss of the receiver comes between them.
    for (int poll = 0; poll < 20; ++poll)
        Say(noFix);
    ASSERT_EQ(published.fixes.size(), 21u);
    for (std::size_t i = 1; i < published.fixes.size(); ++i) {
        EXPECT_EQ(published.fixes[i].satellitesInView, 2);
        EXPECT_EQ(published.fixes[i].mapPoint.x, MAP_POINT_MISSING_X);
    }
    EXPECT_EQ(receiver.GetSignalLevel(), 0);
    EXPECT_EQ(receiver.GetSatellitesInView(), 2);
}

} // namespace
