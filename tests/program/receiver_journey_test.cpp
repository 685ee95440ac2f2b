// A GPS receiver plugged in as a user plugs one in: the factory settings name its port ("COM1:"), the host
// maps that name to a serial device, and the program, started on a new device, reads the receiver from the
// first start; without a mapping it runs on, waiting for satellites as a device without a receiver does.
// Unplugged while the program runs, the receiver shows no reception, and plugged in again it is read again;
// one plugged in only after the start is read as well. A receiver that talks only what makes no fix shows
// no reception, as a silent one does.
#include "app/dlg_gps_info.h"
#include "common/gps_fix.h"
#include "skin/skin_picture.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/nmea_fix_sentences.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/pseudo_terminal.h"
#include "tests/program/program_run.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace program_taps;

// A place on a street of the sample city, where the receiver stands.
constexpr MapPoint kCityStreet{4000, 5000};
// The main map's reception icon, which opens the GPS information screen.
constexpr POINT kGpsQuality = {70, 120};
// The satellites the receiver sees, eight of them, as it tells them with every fix.
const std::vector<NmeaSatellite> kSky = {
    {"02", "62", "045", "44"}, {"05", "35", "130", "38"}, {"12", "18", "200", "27"},
    {"15", "48", "260", "41"}, {"20", "25", "315", "33"}, {"24", "71", "010", "47"},
    {"25", "10", "085", "19"}, {"29", "40", "170", "36"},
};

// What the receiver sends for a fix: its satellites, then the fix itself.
std::string Talk(const GpsFix& fix) {
    std::string text;
    for (const std::string& sentence : GsvSentences(kSky, ""))
        text += sentence;
    return text + SentencesOf(fix);
}

// The sentences with their checksums made wrong, as a damaged line delivers them.
std::string WithWrongChecksums(std::string text) {
    for (std::size_t star = text.find('*'); star != std::string::npos && star + 2 < text.size();
         star = text.find('*', star + 1))
        text[star + 2] = text[star + 2] == '0' ? '1' : '0';
    return text;
}

// What a receiver says that makes no fix.
enum class Nonsense { WrongChecksums, SatellitesAlone };

std::string NonsenseOf(Nonsense nonsense, const GpsFix& fix) {
    if (nonsense == Nonsense::WrongChecksums)
        return WithWrongChecksums(Talk(fix));
    std::string text;
    for (const std::string& sentence : GsvSentences(kSky, ""))
        text += sentence;
    return text + GsaSentence("3", "1.5", "1.0", "1.0");
}

// The data lines of the GPS information screen: date, time, latitude, longitude, speed, height,
// satellites and HDOP.
struct GpsInfoLines : CDlgGpsInfo {
    static bool AllEmpty(CDlgGpsInfo* screen) {
        for (CSkinPicture* CDlgGpsInfo::*line :
             {&GpsInfoLines::m_SkinPicDate, &GpsInfoLines::m_SkinPicTime, &GpsInfoLines::m_SkinPicLat,
              &GpsInfoLines::m_SkinPicLon, &GpsInfoLines::m_SkinPicSpeed, &GpsInfoLines::m_SkinPicHeight,
              &GpsInfoLines::m_SkinPicCount, &GpsInfoLines::m_SkinPicHdop})
            if (!(screen->*line)->GetText().IsEmpty())
                return false;
        return true;
    }
};

class ReceiverJourneyTest : public CProgramRunTest {
protected:
    CPictureFolder pictures{"receiver_journey"};
    std::string Picture(const char* name) const { return (pictures / name).string(); }
    // The receiver drives east along a street of the city, a fix a second, with the map following it; it is
    // unplugged for a minute with the GPS information screen open, and plugged in again. Answers the
    // program's exit code.
    int UnplugAndPlugInAgain(CTrailPilotApp::LaunchSettings settings, const std::string& language);
    // The receiver's device is not there when the program starts and is plugged in on the map; the receiver
    // drives east and then, for 24 seconds, says only the nonsense, before it gives fixes again. Answers the
    // program's exit code.
    int PlugInLateAndTalkNonsense(CTrailPilotApp::LaunchSettings settings, const std::string& language,
                                  Nonsense nonsense);
};

TEST_F(ReceiverJourneyTest, AReceiverOnThePortOfTheFactorySettingsPlacesTheCarFromTheFirstStart) {
    // The device speaks on a terminal that the port name is mapped to, as MAPLARK_COM1 maps it: a fix each
    // poll of the receiver once the program has opened the port.
    CPseudoTerminal receiver(u"COM1:");
    CNaviCommon common;
    CFixTrack track(common, {.periodMs = 500});
    track.Drive({kCityStreet, MapPoint{kCityStreet.x + 1, kCityStreet.y}}, 1.0).Stand(20);
    std::size_t next = 0;
    const auto speak = [&](int fixes) {
        for (int i = 0; i < fixes; ++i) {
            fe->Then([&] { receiver.Send(SentencesOf(track.Fixes().at(next++).fix)); });
            fe->Wait(500);
        }
    };

    // The map shows the receiver's signal and keeps its position; 現在地 then follows the receiver.
    ToTheMap();
    speak(4);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(View()->GetEngine()->IsGpsRunning(), 1) << "the receiver of the factory port is read";
        EXPECT_GT(MainMap()->m_GpsLevel, 0);
        EXPECT_NEAR(MainMap()->m_GpsPoint.x, kCityStreet.x, 20);
        EXPECT_NEAR(MainMap()->m_GpsPoint.y, kCityStreet.y, 20);
    });
    Tap(kNowPosition);
    speak(8);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_TRACKING);
        EXPECT_NEAR(MainMap()->m_MapCenter.x, kCityStreet.x, 20) << "the map stands at the receiver's place";
        EXPECT_NEAR(MainMap()->m_MapCenter.y, kCityStreet.y, 20);
    });
    fe->Shot(Picture("journey_receiver_car.png"));
    Tap(kMapMenu);
    Tap(kMenuEnd);
    EXPECT_EQ(Run(), 0);
}

TEST_F(ReceiverJourneyTest, WithoutADeviceForThePortTheProgramRunsAsWithoutAReceiver) {
    if (std::getenv("MAPLARK_COM1") != nullptr)
        GTEST_SKIP() << "the host maps COM1: to a device for this run";
    ToTheMap();
    fe->Wait(3000);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        // The receiver runs, looking for a device for the port that never comes.
        EXPECT_EQ(View()->GetEngine()->IsGpsRunning(), 1);
        EXPECT_EQ(MainMap()->m_GpsLevel, 0);
        EXPECT_EQ(MainMap()->m_GpsPoint.x, MAP_POINT_MISSING_X) << "no position without a receiver";
    });
    Tap(kMapMenu);
    Tap(kMenuEnd);
    EXPECT_EQ(Run(), 0);
}

TEST_F(ReceiverJourneyTest, WithNoPortNamedNoReceiverRunsThoughADeviceTalksOnThePort) {
    CPseudoTerminal receiver(u"COM1:");
    CNaviCommon common;
    CFixTrack track(common, {.periodMs = 1000});
    track.Drive({kCityStreet, MapPoint{kCityStreet.x + 1, kCityStreet.y}}, 1.0).Stand(10);
    ToTheMap();
    for (std::size_t i = 0; i < 6; ++i) {
        fe->Then([&, i] { receiver.Send(Talk(track.Fixes().at(i).fix)); });
        fe->Wait(1000);
    }
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(View()->GetEngine()->IsGpsRunning(), 0);
        EXPECT_EQ(MainMap()->m_GpsLevel, 0);
        EXPECT_EQ(MainMap()->m_GpsPoint.x, MAP_POINT_MISSING_X);
    });
    Tap(kMapMenu);
    Tap(kMenuEnd);
    EXPECT_EQ(Run({{u"GPS_COM_PORT", u""}}), 0);
}

int ReceiverJourneyTest::UnplugAndPlugInAgain(CTrailPilotApp::LaunchSettings settings,
                                              const std::string& language) {
    CPseudoTerminal receiver(u"COM1:");
    CNaviCommon common;
    // 2026-03-14 12:00:00, Japan time.
    CFixTrack track(common, {.periodMs = 1000, .startTime = 1773489600});
    track.Drive({kCityStreet, MapPoint{kCityStreet.x + 2000, kCityStreet.y}}, 30.0);
    std::size_t next = 0;
    const auto speak = [&](int fixes) {
        for (int i = 0; i < fixes; ++i) {
            fe->Then([&] { receiver.Send(Talk(track.Fixes().at(next++).fix)); });
            fe->Wait(1000);
        }
    };
    const auto shot = [&](const char* stem) {
        fe->Shot(Picture((stem + ("_" + language) + ".png").c_str()));
    };
    const auto gpsInfo = [] { return InFront<CDlgGpsInfo>(); };
    // The GPS information screen opened from the map shows the receiver's fixes as they come.
    const auto showGpsInfo = [&](const char* stem) {
        Tap(kGpsQuality);
        speak(2);
        fe->Then([&] {
            ASSERT_NE(gpsInfo(), nullptr);
            EXPECT_FALSE(gpsInfo()->IsWaiting());
            EXPECT_FALSE(GpsInfoLines::AllEmpty(gpsInfo()));
        });
        shot(stem);
    };
    MapPoint before{};

    ToTheMap();
    speak(3);
    Tap(kNowPosition);
    speak(6);
    fe->Then([&] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_NaviState, NAVI_STATE_TRACKING);
        EXPECT_GT(map->m_GpsLevel, 0);
        EXPECT_GT(map->m_MapCenter.x, kCityStreet.x + 20) << "the map follows the receiver";
    });
    shot("receiving_map");
    showGpsInfo("receiving_gps_info");

    // Unplugged: no reception at once, on the screen left open across it too.
    fe->Then([&] { receiver.Unplug(); });
    fe->Wait(1000);
    fe->Then([&] {
        ASSERT_NE(gpsInfo(), nullptr);
        EXPECT_TRUE(gpsInfo()->IsWaiting()) << "no satellites while the receiver is gone";
        EXPECT_TRUE(GpsInfoLines::AllEmpty(gpsInfo())) << "the last fix's values are not shown as current";
    });
    shot("unplugged_gps_info");
    Tap(kBack);
    fe->Wait(11000);
    fe->Then([&] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_GpsLevel, 0) << "no bars while the receiver is gone";
        before = map->m_MapCenter;
    });
    shot("unplugged_map");
    fe->Wait(48000);
    fe->Then([&] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_GpsLevel, 0);
        EXPECT_EQ(map->m_MapCenter.x, before.x) << "the vehicle mark stands while there is no fix";
        EXPECT_EQ(map->m_MapCenter.y, before.y);
    });

    // Plugged in again, behind the same link, while the vehicle drove on: read again within seconds.
    fe->Then([&] {
        receiver.Replug();
        next += 60;
    });
    speak(5);
    fe->Then([&] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_GT(map->m_GpsLevel, 0) << "the receiver is read again";
        EXPECT_GT(map->m_MapCenter.x, before.x + 100) << "the map follows the receiver again";
    });
    shot("plugged_in_again_map");
    showGpsInfo("plugged_in_again_gps_info");
    Tap(kBack);
    Tap(kMapMenu);
    Tap(kMenuEnd);
    return Run(std::move(settings));
}

int ReceiverJourneyTest::PlugInLateAndTalkNonsense(CTrailPilotApp::LaunchSettings settings,
                                                   const std::string& language, Nonsense nonsense) {
    CPseudoTerminal receiver(u"COM1:");
    receiver.Unplug();
    CNaviCommon common;
    // 2026-03-14 12:00:00, Japan time.
    CFixTrack track(common, {.periodMs = 1000, .startTime = 1773489600});
    track.Drive({kCityStreet, MapPoint{kCityStreet.x + 2000, kCityStreet.y}}, 30.0);
    std::size_t next = 0;
    const auto say = [&](int seconds, bool sense) {
        for (int i = 0; i < seconds; ++i) {
            fe->Then([&, sense] {
                const GpsFix& fix = track.Fixes().at(next++).fix;
                receiver.Send(sense ? Talk(fix) : NonsenseOf(nonsense, fix));
            });
            fe->Wait(1000);
        }
    };
    const auto shot = [&](const char* stem) {
        fe->Shot(Picture((stem + ("_" + language) + ".png").c_str()));
    };
    const auto gpsInfo = [] { return InFront<CDlgGpsInfo>(); };
    MapPoint before{};

    // The map without the receiver: the port is the receiver's, waiting for its device.
    ToTheMap();
    fe->Wait(10000);
    fe->Then([] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(View()->GetEngine()->IsGpsRunning(), 1);
        EXPECT_EQ(map->m_GpsLevel, 0);
        EXPECT_EQ(map->m_GpsPoint.x, MAP_POINT_MISSING_X);
    });
    // Plugged in: read within seconds, and followed by the map.
    fe->Then([&] { receiver.Replug(); });
    say(3, true);
    fe->Then([] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_GT(map->m_GpsLevel, 0) << "the receiver plugged in after the start is read";
        EXPECT_NE(map->m_GpsPoint.x, MAP_POINT_MISSING_X);
    });
    Tap(kNowPosition);
    say(6, true);
    fe->Then([&] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_NaviState, NAVI_STATE_TRACKING);
        EXPECT_GT(map->m_MapCenter.x, kCityStreet.x + 20) << "the map follows the receiver";
    });
    shot("plugged_in_late_map");

    // Nonsense: no reception after a few seconds, on the map and on the GPS information screen.
    say(12, false);
    fe->Then([&] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_GpsLevel, 0) << "no bars while nothing makes a fix";
        before = map->m_MapCenter;
    });
    shot("nonsense_map");
    Tap(kGpsQuality);
    say(2, false);
    fe->Then([&] {
        ASSERT_NE(gpsInfo(), nullptr);
        EXPECT_TRUE(gpsInfo()->IsWaiting());
        EXPECT_TRUE(GpsInfoLines::AllEmpty(gpsInfo()));
    });
    shot("nonsense_gps_info");
    Tap(kBack);
    say(10, false);
    fe->Then([&] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_GpsLevel, 0);
        EXPECT_EQ(map->m_MapCenter.x, before.x) << "the vehicle mark stands while there is no fix";
    });

    // Fixes again: the map follows the receiver on.
    say(4, true);
    fe->Then([&] {
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        EXPECT_GT(map->m_GpsLevel, 0);
        EXPECT_GT(map->m_MapCenter.x, before.x + 100) << "the map follows the receiver again";
    });
    shot("sense_again_map");
    Tap(kMapMenu);
    Tap(kMenuEnd);
    return Run(std::move(settings));
}

TEST_F(ReceiverJourneyTest, AReceiverPluggedInAfterTheStartIsReadAndLosesReceptionOnWrongChecksums) {
    EXPECT_EQ(PlugInLateAndTalkNonsense({}, "ja", Nonsense::WrongChecksums), 0);
}

TEST_F(ReceiverJourneyTest,
       AReceiverPluggedInAfterTheStartIsReadAndLosesReceptionOnSatellitesAloneInEnglishByNight) {
    EXPECT_EQ(PlugInLateAndTalkNonsense(
                  {{u"LANG", u"ENGLISH"}, {u"SWITCH_DAY_NIGHT_MODE", u"NO"}, {u"DAY_NIGHT_COND", u"NIGHT"}},
                  "en", Nonsense::SatellitesAlone),
              0);
}

TEST_F(ReceiverJourneyTest, AReceiverUnpluggedShowsNoReceptionAndIsReadAgainWhenPluggedIn) {
    EXPECT_EQ(UnplugAndPlugInAgain({}, "ja"), 0);
}

TEST_F(ReceiverJourneyTest, AReceiverUnpluggedShowsNoReceptionAndIsReadAgainWhenPluggedInInEnglishByNight) {
    EXPECT_EQ(
        UnplugAndPlugInAgain(
            {{u"LANG", u"ENGLISH"}, {u"SWITCH_DAY_NIGHT_MODE", u"NO"}, {u"DAY_NIGHT_COND", u"NIGHT"}}, "en"),
        0);
}

} // namespace
