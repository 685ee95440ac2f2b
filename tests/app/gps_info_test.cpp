// The GPS information screen fed with NMEA sentences through the receiver's memory feed: the wait box
// while no satellite is in view, then the fix's data lines and the sky chart.
#include "app/dlg_gps_info.h"
#include "engine/gps_receiver.h"
#include "skin/search_end_codes.h"
#include "skin/skin_picture.h"
#include "tests/app/app_test_world.h"
#include "tests/fixtures/host_clock.h"
#include "tests/fixtures/skinned_screen.h"
#include "tools/writers/nmea_writer.h"

using namespace app_test;

namespace {

constexpr POINT kBackButton = {690, 32};
// Inside the wait box, where the screen shows its background otherwise.
constexpr POINT kWaitBoxArea = {380, 140};
// The sky chart's place on the screen.
constexpr int kSkyX = 25;
constexpr int kSkyY = 90;

// The screen with its data lines readable.
class CGpsInfoProbe : public CDlgGpsInfo {
public:
    using CDlgGpsInfo::CDlgGpsInfo;
    std::vector<CString> Lines() const {
        return {m_SkinPicDate->GetText(),  m_SkinPicTime->GetText(),  m_SkinPicLat->GetText(),
                m_SkinPicLon->GetText(),   m_SkinPicSpeed->GetText(), m_SkinPicHeight->GetText(),
                m_SkinPicCount->GetText(), m_SkinPicHdop->GetText()};
    }
};

// One second of a receiver that sees the satellites, with the fix quality, UTC time and date given.
std::string Second(const std::vector<NmeaSatellite>& satellites, const char* quality = "1",
                   const char* time = "030000", const char* date = "140326") {
    NmeaSecond second;
    second.time = time;
    second.date = date;
    second.latitude = "3541.500";
    second.longitude = "13945.250";
    second.quality = quality;
    second.satellitesUsed = quality[0] == '0' ? "00" : "04";
    second.speedKnots = "010.0";
    second.altitude = "35.4";
    std::string text = GsaSentence(quality[0] == '0' ? "1" : "3", "1.8", "1.2", "1.5");
    for (const std::string& sentence : GsvSentences(satellites, satellites.empty() ? "00" : ""))
        text += sentence;
    return text + FixSentences(second);
}

const std::vector<NmeaSatellite> kSky = {
    {"05", "90", "000", "45"}, // the zenith, icon 2
    {"12", "45", "000", "19"}, // north, icon 0
    {"20", "00", "180", "60"}, // the southern horizon, icon 3
    {"25", "30", "090", "20"}, // east, icon 1
};

class GpsInfoTest : public AppScreenTest {
protected:
    GpsInfoTest() {
        engine->CreateGps(GPS_CREATE);
        engine->OpenGps(u"memory", u"", &CCommonServices::NotifyGpsListeners, &common, 4800);
    }
    ~GpsInfoTest() override { engine->CloseGps(); }

    // Feeds the sentences and lets the receiver's next poll publish them.
    void Feed(const std::string& text) {
        fe.Then([this, text] { engine->FeedGpsText(text.data(), static_cast<int>(text.size())); });
        fe.Wait(600);
    }
    // The colour at a point of the sky chart's image, beside the centre of the satellite there.
    COLORREF Icon(int x, int y) const { return At(kSkyX + x - 10, kSkyY + y); }

    CGpsInfoProbe screen{&common, engine.get(), &owner};
};

TEST_F(GpsInfoTest, WaitsForSatellitesThenShowsTheFixAndTheSky) {
    Open(screen);
    fe.Then([&] {
        EXPECT_TRUE(screen.IsWaiting());
        EXPECT_EQ(At(kWaitBoxArea.x, kWaitBoxArea.y), kFrame);
        EXPECT_EQ(common.GetGpsListenerCount(), 1);
    });
    Shot("gps_info_waiting.png");
    // A receiver without satellites keeps the box up.
    Feed(Second({}));
    fe.Then([&] { EXPECT_TRUE(screen.IsWaiting()); });
    Feed(Second(kSky));
    fe.Then([&] {
        EXPECT_FALSE(screen.IsWaiting());
        EXPECT_EQ(At(kWaitBoxArea.x, kWaitBoxArea.y), kMenuBack);
        // 03:00 UTC on 14 March is noon in Japan.
        const std::vector<CString> expected = {
            u"2026/03/14",
            u"12:00:00",
            common.FormatDms(engine->GetGpsLatitude()),
            common.FormatDms(engine->GetGpsLongitude()),
            u"18.5km/h",
            u"35.4m",
            u"4個",
            u"1.2",
        };
        EXPECT_EQ(screen.Lines(), expected);
        EXPECT_EQ(Icon(161, 161), SatelliteColour(2));
        EXPECT_EQ(Icon(161, 101), SatelliteColour(0));
        EXPECT_EQ(Icon(161, 281), SatelliteColour(3));
        EXPECT_EQ(Icon(241, 161), SatelliteColour(1));
    });
    Shot("gps_info.png");
    // No satellite in view again: the box comes back, the lines stay.
    Feed(Second({}));
    fe.Then([&] {
        EXPECT_TRUE(screen.IsWaiting());
        EXPECT_EQ(screen.Lines()[6], u"4個");
    });
    fe.Tap(kBackButton.x, kBackButton.y);
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
    EXPECT_EQ(common.GetGpsListenerCount(), 0);
}

TEST_F(GpsInfoTest, AFixWithoutPositionEmptiesTheLinesButDrawsTheSky) {
    Open(screen);
    Feed(Second(kSky));
    Feed(Second(kSky, "0"));
    fe.Then([&] {
        EXPECT_FALSE(screen.IsWaiting());
        for (const CString& line : screen.Lines())
            EXPECT_TRUE(line.IsEmpty());
        EXPECT_EQ(Icon(161, 161), SatelliteColour(2));
    });
    fe.Tap(kBackButton.x, kBackButton.y);
    Run();
}

TEST_F(GpsInfoTest, WithoutSatellitesAndReceptionTheLinesEmptyAndTheScreenOpensWaiting) {
    // The fix of a receiver that has lost its satellites and its reception, as a receiver that is gone
    // gives too: the screen opened after it waits as after no fix at all.
    Feed(Second(kSky));
    Feed(Second({}, "0"));
    Open(screen);
    fe.Then([&] { EXPECT_TRUE(screen.IsWaiting()); });
    Feed(Second(kSky));
    fe.Then([&] {
        EXPECT_FALSE(screen.IsWaiting());
        EXPECT_EQ(screen.Lines()[6], u"4個");
    });
    // Lost while shown: the box comes back, and the lines of the last fix go.
    Feed(Second({}, "0"));
    fe.Then([&] {
        EXPECT_TRUE(screen.IsWaiting());
        for (const CString& line : screen.Lines())
            EXPECT_TRUE(line.IsEmpty());
    });
    fe.Tap(kBackButton.x, kBackButton.y);
    Run();
}

TEST_F(GpsInfoTest, TheWaitBoxAnimatesAndCallsForSatellitesEvery15Seconds) {
    Open(screen);
    fe.Wait(2100);
    fe.Then([&] { EXPECT_EQ(screen.GetProgressFrame(), 1); });
    fe.Wait(12000);
    fe.Then([&] { EXPECT_EQ(Prompts(), 0); });
    fe.Wait(1000);
    fe.Then([&] { EXPECT_TRUE(WaitForPrompt()); });
    // Frames 1 .. 10, then 0 again at 22 s.
    fe.Wait(6900);
    fe.Then([&] { EXPECT_EQ(screen.GetProgressFrame(), 0); });
    fe.Tap(kBackButton.x, kBackButton.y);
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
}

// The screen in the generated skin, fed by the receiver's memory feed at once.
class GpsInfoTimeTest : public SkinnedScreenTest {
protected:
    GpsInfoTimeTest() {
        engine->CreateGps(GPS_CREATE);
        engine->OpenGps(u"memory", u"", &CCommonServices::NotifyGpsListeners, &common, 4800);
    }
    ~GpsInfoTimeTest() override { engine->CloseGps(); }

    // A second of the receiver at the UTC time and date, published to the screen.
    void Receive(const char* time, const char* date) {
        const std::string text = Second(kSky, "1", time, date);
        engine->FeedGpsText(text.data(), static_cast<int>(text.size()));
        engine->GetGps()->Poll();
    }
};

// The receiver's UTC as Japan's date and time on a New York host, midnight UTC and a leap second among them;
// a fix without a usable time shows nothing before the first time and then keeps the last one shown.
TEST_F(GpsInfoTimeTest, TheDateAndTimeAreJapansAndAFixWithoutATimeKeepsTheLastOne) {
    const HostTimeZone host("EST5EDT,M3.2.0,M11.1.0");
    const struct {
        const char* time;
        const char* date;
    } unusable[] = {{"243000", "070326"}, {"230000", "290227"},  {"230000", "310426"}, {"230000", ""},
                    {"230000", "07032"},  {"230000", "0703261"}, {"2300", "070326"}};
    const struct {
        int language;
        std::string suffix;
    } languages[] = {{LANG_JAPANESE, "_ja.png"}, {LANG_ENGLISH, "_en.png"}};
    for (const auto& language : languages) {
        common.SetLanguage(language.language);
        CGpsInfoProbe screen(&common, engine, &frame);
        const auto dateAndTime = [&] { return std::pair{screen.Lines()[0], screen.Lines()[1]}; };
        fe.Then([&] {
            Receive("243000", "070326");
            EXPECT_EQ(dateAndTime(), (std::pair{CString(), CString()}));
            EXPECT_EQ(screen.Lines()[6], CString(u"4個"));
        });
        Shot(("gps_info_no_time" + language.suffix).c_str());
        fe.Then([&] {
            Receive("230000", "070326");
            EXPECT_EQ(dateAndTime(), (std::pair{CString(u"2026/03/08"), CString(u"08:00:00")}));
        });
        Shot(("gps_info_time" + language.suffix).c_str());
        fe.Then([&] {
            for (const auto& fix : unusable) {
                Receive(fix.time, fix.date);
                EXPECT_EQ(dateAndTime(), (std::pair{CString(u"2026/03/08"), CString(u"08:00:00")}))
                    << fix.date << " " << fix.time;
            }
            Receive("000000", "080326");
            EXPECT_EQ(dateAndTime(), (std::pair{CString(u"2026/03/08"), CString(u"09:00:00")}));
            Receive("235960", "311226");
            EXPECT_EQ(dateAndTime(), (std::pair{CString(u"2027/01/01"), CString(u"09:00:00")}));
        });
        Shot(("gps_info_midnight" + language.suffix).c_str());
        fe.Then([&] { screen.EndDialog(SEARCH_END_BACK); });
        EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
    }
}

TEST(GpsSkyTest, SatellitesArePlacedByAzimuthAndElevationAndShownBySignal) {
    const struct {
        int azimuth;
        int elevation;
        POINT at;
    } places[] = {{0, 90, {161, 161}},
                  {0, 45, {161, 101}},
                  {180, 0, {161, 281}},
                  {90, 0, {281, 160}},
                  {270, 30, {81, 161}}};
    for (const auto& place : places) {
        const POINT at = CDlgGpsInfo::SkyPosition(place.azimuth, place.elevation);
        EXPECT_EQ(at.x, place.at.x) << place.azimuth << " " << place.elevation;
        EXPECT_EQ(at.y, place.at.y) << place.azimuth << " " << place.elevation;
    }
    const std::pair<int, int> icons[] = {{0, 0},  {19, 0}, {20, 1}, {39, 1},
                                         {40, 2}, {59, 2}, {60, 3}, {99, 3}};
    for (const auto& [snr, icon] : icons)
        EXPECT_EQ(CDlgGpsInfo::SatelliteIcon(snr), icon) << snr;
}

} // namespace
