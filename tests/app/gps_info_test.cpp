// The GPS information screen fed with NMEA sentences through the receiver's memory feed: the wait box
// while no satellite is in view, then the fix's data lines and the sky chart.
#include "app/dlg_gps_info.h"
#include "platform/base/datetime.h"
#include "skin/search_end_codes.h"
#include "skin/skin_picture.h"
#include "tests/app/app_test_world.h"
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

// One second of a receiver that sees the satellites, with the fix quality given.
std::string Second(const std::vector<NmeaSatellite>& satellites, const char* quality = "1") {
    NmeaSecond second;
    second.time = "030000";
    second.date = "140326";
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
        std::int64_t time = 0;
        ASSERT_TRUE(engine->GetGpsTime(&time));
        const std::vector<CString> expected = {
            CTime(time).Format(u"%Y/%m/%d"),
            CTime(time).Format(u"%H:%M:%S"),
            common.FormatDms(engine->GetGpsLatitude()),
            common.FormatDms(engine->GetGpsLongitude()),
            u"18.5km/h",
            u"35.4m",
            u"4個",
            u"1.2",
        };
        EXPECT_EQ(screen.Lines(), expected);
        EXPECT_EQ(expected[0], u"2026/03/14");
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
