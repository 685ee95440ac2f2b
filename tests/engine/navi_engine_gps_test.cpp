// The GPS receiver through the engine: the values without a receiver, a device speaking NMEA on a
// pseudo-terminal, the replay of a raw log and the memory feed, and the receiver deleted by CreateGps.
#include "engine/gps_receiver.h"
#include "engine/navi_engine.h"
#include "tests/engine/gps_test_support.h"
#include "tests/fixtures/pseudo_terminal.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/nmea_writer.h"
#include "tools/writers/raw_gps_log_writer.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Second i of a receiver's output from 03:00:00 UTC on, around Tokyo: a GSA, then GGA and RMC.
std::string Second(int i) {
    NmeaSecond second;
    second.time = "03000" + std::to_string(i);
    second.latitude = "3541.0" + std::to_string(10 + i);
    second.longitude = "13945.500";
    second.satellitesUsed = "07";
    second.speedKnots = "010.0";
    second.date = "140326";
    return GsaSentence("3", "1.8", "1.0", "1.5") + FixSentences(second);
}

class GpsThroughEngineTest : public testing::Test {
protected:
    // Polls the receiver until the fixes have come: while the terminal holds bytes for the program when one
    // is given, else a fixed number of polls.
    void PollUntil(std::size_t fixes, CPseudoTerminal* terminal) {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (m_Published.fixes.size() < fixes && std::chrono::steady_clock::now() < giveUp) {
            if (terminal == nullptr || terminal->QueuedForProgram() > 0) {
                ++m_Published.polls;
                m_Engine.GetGps()->Poll();
            } else {
                std::this_thread::sleep_for(2ms);
            }
        }
    }

    CTempDevice m_Device;
    CNaviCommon m_Common;
    CNaviEngine m_Engine{&m_Common};
    PublishedFixes m_Published;
};

TEST_F(GpsThroughEngineTest, WithoutReceiverEveryValueSaysNoData) {
    EXPECT_EQ(m_Engine.GetGpsLatitude(), 999.0);
    EXPECT_EQ(m_Engine.GetGpsLongitude(), 999.0);
    EXPECT_EQ(m_Engine.GetGpsPdop(), -1.0);
    EXPECT_EQ(m_Engine.GetGpsHdop(), -1.0);
    EXPECT_EQ(m_Engine.GetGpsVdop(), -1.0);
    EXPECT_EQ(m_Engine.GetGpsSpeed(), 0.0);
    EXPECT_EQ(m_Engine.GetGpsAltitude(), 0.0);
    EXPECT_EQ(m_Engine.GetGpsSatellitesUsed(), 0);
    EXPECT_EQ(m_Engine.GetGpsSatellitesInView(), 0);
    EXPECT_EQ(m_Engine.GetGpsSignalLevel(), 0);
    std::int64_t time = 7;
    EXPECT_EQ(m_Engine.GetGpsTime(&time), 0);
    EXPECT_EQ(time, 7);
    GpsSatellite satellites[GPS_SATELLITE_SLOTS];
    EXPECT_EQ(m_Engine.GetGpsSatellites(satellites, -1), 0);
    EXPECT_EQ(m_Engine.IsGpsRunning(), 0);
    EXPECT_EQ(m_Engine.HasNewGpsData(), 0);
    EXPECT_EQ(m_Engine.OpenGps(u"memory", u"", &PublishedFixes::Record, &m_Published, 4800), 0);
    EXPECT_EQ(m_Engine.CloseGps(), 0);
    m_Engine.FeedGpsText("x", 1);
    m_Engine.EnableGpsPolling(1);
    m_Engine.SendGpsCommand(u"$PSRF");
    EXPECT_EQ(m_Engine.GetGps(), nullptr);
}

TEST_F(GpsThroughEngineTest, ADeviceOnAPseudoTerminalGivesFixesThroughTheEngine) {
    CPseudoTerminal terminal;
    ASSERT_EQ(m_Engine.CreateGps(GPS_CREATE), 1);
    ASSERT_EQ(m_Engine.OpenGps(u"COM1", u"", &PublishedFixes::Record, &m_Published, 4800), 1);
    EXPECT_EQ(m_Engine.IsGpsRunning(), 1);
    terminal.Talk(Second(0) + Second(1), 4800, 24);
    PollUntil(2, &terminal);
    ASSERT_EQ(m_Published.fixes.size(), 2u);
    EXPECT_EQ(m_Engine.HasNewGpsData(), 1);
    EXPECT_NEAR(m_Engine.GetGpsLatitude(), 35.0 + 41.011 / 60.0, 1e-9);
    EXPECT_NEAR(m_Engine.GetGpsLongitude(), 139.0 + 45.5 / 60.0, 1e-9);
    EXPECT_EQ(m_Engine.GetGpsSatellitesUsed(), 7);
    EXPECT_NEAR(m_Engine.GetGpsSpeed(), 18.52, 1e-9);
    EXPECT_EQ(m_Engine.GetGpsHdop(), 1.0);
    EXPECT_GT(m_Engine.GetGpsSignalLevel(), 0);
    std::int64_t time = 0;
    ASSERT_EQ(m_Engine.GetGpsTime(&time), 1);
    EXPECT_EQ(JapanTimeText(time), "2026-03-14 12:00:01");
    // A command goes out to the device.
    m_Engine.SendGpsCommand(u"$PSRF100");
    EXPECT_EQ(terminal.ReceiveFromProgram(8, 2000), "$PSRF100");

    // Mode 0 deletes the running receiver.
    EXPECT_EQ(m_Engine.CreateGps(0), 1);
    EXPECT_EQ(m_Engine.GetGps(), nullptr);
    EXPECT_EQ(m_Engine.GetGpsLatitude(), 999.0);
}

TEST_F(GpsThroughEngineTest, AReplayedLogAndTheMemoryFeedGiveTheirFixes) {
    m_Device.WriteFile(u"\\replay.log", RawGpsLogBytes({{Second(0)}, {""}, {Second(1) + Second(2)}}));
    ASSERT_EQ(m_Engine.CreateGps(GPS_CREATE), 1);
    ASSERT_EQ(m_Engine.OpenGps(u"replay", u"\\replay.log", &PublishedFixes::Record, &m_Published, 0), 1);
    PollUntil(2, nullptr);
    // The third poll's two fixes are published once, as the last of them.
    EXPECT_EQ(m_Published.pollOfFix, (std::vector<int>{1, 3}));
    EXPECT_NEAR(m_Engine.GetGpsLatitude(), 35.0 + 41.012 / 60.0, 1e-9);
    EXPECT_EQ(m_Engine.CloseGps(), 1);
    EXPECT_EQ(m_Engine.IsGpsRunning(), 0);

    // A second create keeps the receiver; the memory feed reads what the engine is given.
    ASSERT_EQ(m_Engine.CreateGps(GPS_CREATE), 1);
    m_Published = {};
    ASSERT_EQ(m_Engine.OpenGps(u"MEMORY", u"", &PublishedFixes::Record, &m_Published, 0), 1);
    const std::string text = Second(3);
    m_Engine.FeedGpsText(text.data(), static_cast<int>(text.size()));
    PollUntil(1, nullptr);
    ASSERT_EQ(m_Published.fixes.size(), 1u);
    EXPECT_NEAR(m_Published.fixes[0].latitude, 35.0 + 41.013 / 60.0, 1e-9);
}

TEST_F(GpsThroughEngineTest, APortNotThereYetIsWaitedForAndAReplayWithoutItsLogStopsTheReceiver) {
    ASSERT_EQ(m_Engine.CreateGps(GPS_CREATE), 1);
    // The engine does not look at the receiver's answer. A port without a device runs the receiver, which
    // looks for the device; a replay without its log leaves it stopped.
    EXPECT_EQ(m_Engine.OpenGps(u"COM7", u"", &PublishedFixes::Record, &m_Published, 4800), 1);
    EXPECT_EQ(m_Engine.IsGpsRunning(), 1);
    EXPECT_EQ(m_Engine.GetGpsSignalLevel(), 0);
    EXPECT_EQ(m_Engine.OpenGps(u"replay", u"\\none.log", &PublishedFixes::Record, &m_Published, 0), 1);
    EXPECT_EQ(m_Engine.IsGpsRunning(), 0);
}

} // namespace
