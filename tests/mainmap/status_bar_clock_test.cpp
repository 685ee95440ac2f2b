// The main map's clock from the receiver's sentences, in the generated skin: Japan time in the status bar,
// for the day and night of the map and in the track log whatever zone the host is set to, and the clock
// going on from the device's clock when reception is lost, also when that clock agrees with the receiver.
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "tests/fixtures/host_clock.h"
#include "tests/mainmap/route_guidance_scene.h"
#include "tools/writers/gps_log_writer.h"
#include "tools/writers/nmea_writer.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace main_map_test;

namespace {

const std::u16string kLogFolder = u"\\Storage Card\\tmp\\GPSPHOTO\\";

class StatusBarClockTest : public RouteGuidanceScene {
protected:
    StatusBarClockTest() {
        Set(u"SWITCH_DAY_NIGHT_MODE", u"NO");
        std::filesystem::create_directories(s_Device->HostPath(kLogFolder));
    }

    // One second of the receiver at the UTC time and date: seven satellites used, or no reception at all.
    void Receive(const char* time, const char* date, bool reception = true) {
        NmeaSecond second;
        second.time = time;
        second.date = date;
        second.latitude = "3541.500";
        second.longitude = "13945.250";
        second.quality = reception ? "1" : "0";
        second.satellitesUsed = reception ? "07" : "00";
        std::string text = GsaSentence(reception ? "3" : "1", "1.8", "1.0", "1.5");
        if (reception) {
            for (const std::string& sentence : GsvSentences({{"05", "60", "000", "45"},
                                                             {"12", "45", "090", "40"},
                                                             {"20", "30", "180", "42"},
                                                             {"25", "30", "270", "38"}}))
                text += sentence;
        }
        text += FixSentences(second);
        m_Engine->FeedGpsText(text.data(), static_cast<int>(text.size()));
        m_Engine->GetGps()->Poll();
    }
    // The texts the clock carries, which must agree.
    void ExpectClock(const char16_t* text) const {
        EXPECT_EQ(m_Map->m_SkinPicNowTime->GetText(), CString(text));
        EXPECT_EQ(m_Map->m_SkinBtnGpsQuality->GetText(), CString(text));
        EXPECT_EQ(m_Map->m_SkinBtnTestNavi->GetText(), CString(text));
    }
};

// A New York host once showed these an hour off: its summer time was put between the receiver's UTC and
// Japan's time. The last two rows lie either side of five in the morning in Japan, where night turns to day.
TEST_F(StatusBarClockTest, TheClockDayAndNightAndTheTrackLogKeepJapanTimeInEveryHostZone) {
    const struct {
        const char* time;
        const char* date;
        const char16_t* clock;
        int night;
        std::int32_t timeOfDay;
    } rows[] = {
        {"230000", "070326", u"08:00", 0, 80000},  {"023000", "080326", u"11:30", 0, 113000},
        {"220000", "311026", u"07:00", 0, 70000},  {"013000", "011126", u"10:30", 0, 103000},
        {"193000", "070326", u"04:30", 1, 43000},  {"203000", "311026", u"05:30", 0, 53000},
        {"075900", "080326", u"16:59", 0, 165900}, {"080000", "080326", u"17:00", 1, 170000},
    };
    for (const char* zone : kHostZones) {
        SCOPED_TRACE(zone);
        const HostTimeZone host(zone);
        Run([&] {
            fe.Then([&] {
                CDlgMainMap& map = *m_Map;
                ASSERT_EQ(map.m_GpsLog->StartLog(0, 1), 1);
                map.m_GpsLogRunning = 1;
                for (const auto& row : rows) {
                    SCOPED_TRACE(std::string(row.date) + " " + row.time);
                    Receive(row.time, row.date);
                    ExpectClock(row.clock);
                    map.CheckDayNight();
                    EXPECT_EQ(map.m_Night, row.night);
                }
                map.m_GpsLog->StopLog(1);
                map.m_GpsLogRunning = 0;
                // The log's header holds the first record's date and time.
                ASSERT_EQ(map.m_GpsLog->GetLogCount(), 1);
                EXPECT_EQ(map.m_GpsLog->GetLog(0).time, JapanTimeOfFields({2026, 3, 8, 8, 0, 0}).value());
            });
        });
        const std::u16string path = kLogFolder + u"gps0001.log";
        const GpsLogDesc log = ReadGpsLogBytes(CDeviceFiles::ReadHostFile(s_Device->HostPath(path)));
        EXPECT_EQ(log.time, "20260308080000");
        ASSERT_EQ(log.records.size(), std::size(rows));
        for (std::size_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(log.records[i].timeOfDay, rows[i].timeOfDay) << i;
        std::filesystem::remove(s_Device->HostPath(path));
    }
}

// A device whose clock agrees with the receiver to the second, on a host in Japan: the difference between
// the two is 0, and the clock still goes on from the device's clock when reception is lost.
TEST_F(StatusBarClockTest, TheClockGoesOnWithoutReceptionWhenTheDevicesClockAgrees) {
    const HostTimeZone host("JST-9");
    const struct {
        int language;
        const char* suffix;
    } languages[] = {{LANG_JAPANESE, "_ja.png"}, {LANG_ENGLISH, "_en.png"}};
    for (const auto& language : languages) {
        m_Common.SetLanguage(language.language);
        const std::string suffix = language.suffix;
        SetDeviceClockToJapanTime({2026, 1, 5, 13, 9, 0});
        Run([&] {
            fe.Then([&] {
                CDlgMainMap& map = *m_Map;
                map.SetMode(MAP_MODE_SCROLL);
                Receive("040900", "050126");
                EXPECT_EQ(map.m_GpsLevel, 3);
                ExpectClock(u"13:09");
                EXPECT_EQ(map.m_TimeOffset, 0);
                Shot(("main_map_clock_with_fix" + suffix).c_str());

                // In the tunnel: no reception, and the device's clock goes on.
                SetDeviceClockToJapanTime({2026, 1, 5, 13, 12, 0});
                Receive("041200", "050126", false);
                EXPECT_EQ(map.m_GpsLevel, 0);
                ExpectClock(u"13:12");
                Shot(("main_map_clock_without_fix" + suffix).c_str());
            });
        });
    }
    SetCalendarTimeSource({});
}

} // namespace
