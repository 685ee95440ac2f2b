// The main map driven as a user drives it: taps and a held finger on the map, the zoom buttons and the
// scale text, day and night by the clock, GPS fixes from the receiver's memory feed reaching the status bar
// and the track log, and the menu and nearby search handing a point back. Pictures of the states go to
// MAPLARK_SAMPLE_DIR when it is set.
#include "app/dlg_main_menu.h"
#include "platform/base/datetime.h"
#include "platform/base/text_format.h"
#include "platform/files/file_system.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "tests/fixtures/host_clock.h"
#include "tests/fixtures/program_folder.h"
#include "tests/mainmap/main_map_scene.h"
#include "tools/writers/gps_log_writer.h"
#include "tools/writers/nmea_writer.h"

#include <cmath>

using namespace main_map_test;

namespace {

// A point of the map clear of every control.
constexpr POINT kOpenMap = {420, 200};
// The map's menu button.
constexpr POINT kMenuButton = {40, 450};

// Every test here works in two stages. The lambda given to Run only queues steps on fe, and the
// bodies passed to Then execute later, while the map's modal loop is running. A statement that
// must happen between two taps therefore belongs inside a Then, not beside it.
class MainMapTouchTest : public MainMapScene {
protected:
    // The calendar time source outlives a single test, so it is emptied here; otherwise a clock
    // set in one test would still be in force in the next.
    ~MainMapTouchTest() override { SetCalendarTimeSource({}); }

    // The map in scroll mode with nothing followed, drawn once so that it takes presses.
    void Scroll() {
        // Both the state and the mode are overwritten here, so a test that needs guidance or
        // tracking has to set them after calling Scroll.
        m_Map->m_NaviState = NAVI_STATE_NONE;
        m_Map->SetMode(MAP_MODE_SCROLL);
        Repaint();
    }
    // The answer depends on the view the engine holds at the moment of the call. Once the centre
    // or the scale changes, the same pixel stands for another map point.
    MapPoint MapAt(POINT screen) const {
        MapPoint point{};
        m_Engine->ScreenToMap(&screen, &point);
        return point;
    }
    // The device's clock at a time of day in Japan.
    static void SetClock(int hour, int minute) { SetDeviceClockToJapanTime({2026, 1, 5, hour, minute, 0}); }
};

TEST_F(MainMapTouchTest, ATapScrollsTheMapByTheDistanceFromTheCentre) {
    const CPictureFolder folder("main_map_touch");
    // Declared outside Run's lambda because several queued steps share them by reference, and
    // those steps execute after that lambda has returned.
    MapPoint before{}, expected{};
    POINT centre{};
    Run([&] {
        fe.Then([&] {
            Scroll();
            before = m_Map->m_MapCenter;
            centre = ScreenOf(before);
            // Worked out before the tap: afterwards the view has moved and kOpenMap would
            // translate to a different point.
            expected = MapAt(kOpenMap);
            // Any non-empty name will do. It gives the tap something to clear, so the IsEmpty
            // check below cannot pass by chance.
            g_ChosenPointName = u"名前";
        });
        fe.Tap(kOpenMap.x, kOpenMap.y);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_MapCenter.x, expected.x);
            EXPECT_EQ(m_Map->m_MapCenter.y, expected.y);
            EXPECT_TRUE(g_ChosenPointName.IsEmpty());
            // The old centre lies the tapped distance the other way.
            const POINT old = ScreenOf(before);
            // With the centre drawn at x 400, a tap at 420 moves the view 20 pixels right, so the
            // old centre shows at 380: 380 - 400 equals 400 - 420. One pixel of slack covers
            // rounding to whole pixels.
            EXPECT_NEAR(old.x - centre.x, centre.x - kOpenMap.x, 1);
            EXPECT_NEAR(old.y - centre.y, centre.y - kOpenMap.y, 1);
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_tapped.png").string()));
        });
        // Nothing drawn yet: a press starts nothing.
        fe.Then([&] {
            m_Map->m_MapDrawn = 0;
            before = m_Map->m_MapCenter;
        });
        fe.Press(kOpenMap.x, kOpenMap.y);
        // Three seconds is well past the two seconds after which a held finger starts scrolling,
        // so an accepted press would have set m_MapPressed by now.
        fe.Wait(3000);
        fe.Then([&] { EXPECT_EQ(m_Map->m_MapPressed, 0); });
        fe.Release(kOpenMap.x, kOpenMap.y);
    });
}

TEST_F(MainMapTouchTest, AHeldFingerScrollsUntilReleased) {
    const CPictureFolder folder("main_map_held");
    MapPoint start{}, step{}, held{}, released{};
    Run([&] {
        fe.Then([&] {
            Scroll();
            start = m_Map->m_MapCenter;
            const MapPoint first = MapAt(kOpenMap);
            // The map vector from the centre to the finger, which is what one scroll step should
            // add. It serves below as the unit for counting steps.
            step = MapPoint{first.x - start.x, first.y - start.y};
        });
        fe.Press(kOpenMap.x, kOpenMap.y);
        // Before two seconds the map stands still.
        fe.Wait(1900);
        // Sampled at 1.9 s, just under the two-second threshold, so m_MapPressed must still be 0
        // although the finger is down.
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_MapPressed, 0);
            EXPECT_EQ(m_Map->m_MapCenter.x, start.x);
        });
        // Then it runs towards the finger every 100 ms: about five steps in the next 600 ms.
        fe.Wait(650);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_MapPressed, 1);
            held = m_Map->m_MapCenter;
            // The finger stays at the same pixel, so each repeat adds about the same map vector
            // and this quotient counts the repeats. The sample falls about 550 ms after the
            // threshold, or roughly five steps at 100 ms; the limits of 4.0 and 6.5 allow for
            // timers that fire early or late.
            const double steps = static_cast<double>(held.x - start.x) / step.x;
            EXPECT_GE(steps, 4.0);
            EXPECT_LE(steps, 6.5);
            // The vertical count has to agree with the horizontal one to within half a step, which
            // shows that the map moves along the line to the finger and not along one axis only.
            EXPECT_NEAR(static_cast<double>(held.y - start.y) / step.y, steps, 0.5);
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_held.png").string()));
        });
        // The release ends the scrolling and does not move the centre again.
        fe.Release(kOpenMap.x, kOpenMap.y);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_MapPressed, 0);
            // Read again after the release and not compared with held, since another step may run
            // between the two samples.
            released = m_Map->m_MapCenter;
        });
        // A scroll timer left running would fire about ten times in this second, so an unchanged
        // centre proves that it has stopped.
        fe.Wait(1000);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_MapCenter.x, released.x);
            EXPECT_EQ(m_Map->m_MapCenter.y, released.y);
        });
    });
}

TEST_F(MainMapTouchTest, DuringGuidanceATapShowsTheButtonsForAWhileAndNeverMovesTheCentre) {
    MapPoint centre{};
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            Scroll();
            map.m_NaviState = NAVI_STATE_GUIDANCE;
            // The buttons start hidden so that the first tap has something to show. The same tap
            // on visible buttons would leave the guidance view, as the last step of this test
            // checks.
            map.m_ShowPanelButtons = 0;
            map.SetMode(MAP_MODE_GUIDANCE);
            centre = map.m_MapCenter;
        });
        fe.Tap(kOpenMap.x, kOpenMap.y);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_ShowPanelButtons, 1);
            EXPECT_EQ(m_Map->m_AutoHideRunning, 1);
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(m_Map->m_MapCenter.x, centre.x);
        });
        // A button restarts the ten seconds.
        fe.Wait(6000);
        // The first tap sets the hiding time to 10 s. This click at 6 s moves it to 16 s, so the
        // buttons are still there at 12 s, when they would be gone without the restart.
        fe.Then([&] { CDlgMainMap::OnClickOneseg(m_Map.get(), 0, 0, 0, -1, nullptr); });
        fe.Wait(6000);
        fe.Then([&] { EXPECT_EQ(m_Map->m_ShowPanelButtons, 1); });
        // Brings the total to 16.1 s after the tap and 10.1 s after the button, just beyond the
        // restarted ten seconds.
        fe.Wait(4100);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_ShowPanelButtons, 0);
            EXPECT_EQ(m_Map->m_AutoHideRunning, 0);
        });
        // Hidden again: the next tap shows them instead of leaving the guidance view.
        fe.Tap(kOpenMap.x, kOpenMap.y);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_ShowPanelButtons, 1);
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_GUIDANCE);
        });
        // Shown: a tap leaves the guidance view, the centre still where it was.
        fe.Tap(kOpenMap.x, kOpenMap.y);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_GUIDANCE_AWAY);
            // Leaving the guidance view changes the state and the mode together, and the resume
            // button appears as the way back.
            EXPECT_EQ(m_Map->m_MapMode, MAP_MODE_SCROLL);
            EXPECT_EQ(m_Map->m_MapCenter.x, centre.x);
            EXPECT_TRUE(m_Map->m_SkinBtnResumeNavi->IsVisible());
        });
    });
}

TEST_F(MainMapTouchTest, ZoomWalksTheScaleTableBothWaysAndStopsAtItsEnds) {
    const CPictureFolder folder("main_map_zoom");
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            Scroll();
            // The factory scale index 2 (1 pixel per metre): 50 pixels are 50 m.
            EXPECT_EQ(map.m_SkinBtnChangeScale->GetText(), CString(u"50m"));
            // Starting from index 2, two clicks reach index 0 and the other two must change
            // nothing.
            for (int i = 0; i < 4; ++i)
                CDlgMainMap::OnClickZoomUp(&map, 0, 0, 0, -1, nullptr);
            EXPECT_EQ(map.m_ScaleNo, 0);
            EXPECT_EQ(map.m_SkinBtnChangeScale->GetText(), CString(u"10m"));
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_nearest_scale.png").string()));
            // Out to the widest and one step beyond it.
            const char16_t* texts[] = {u"10m",   u"25m",   u"50m",   u"100m", u"250m", u"500m",
                                       u"1.0km", u"2.5km", u"5.0km", u"10km", u"25km", u"50km"};
            // Starts at 1 because the map already stands at index 0, and runs one click past the
            // last entry. With the twelve texts above, the last pass has i = 12 and still expects
            // index 11.
            for (int i = 1; i <= MAIN_MAP_USER_SCALE_COUNT; ++i) {
                CDlgMainMap::OnClickZoomDown(&map, 0, 0, 0, -1, nullptr);
                const int expected = std::min(i, MAIN_MAP_USER_SCALE_COUNT - 1);
                EXPECT_EQ(map.m_ScaleNo, expected);
                EXPECT_EQ(map.m_SkinBtnChangeScale->GetText(), CString(texts[expected])) << i;
                // Read back after each click, so the handler has to store the scale at once and
                // not leave it until the map closes.
                EXPECT_EQ(Get(u"SCALE_NO"), CString(FormatText(u"%d", expected)));
            }
            // The same value as the text "50km", held in metres.
            EXPECT_DOUBLE_EQ(map.m_ScaleDistance, 50000.0);
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_widest_scale.png").string()));
            // And back in, stopping at the nearest.
            for (int i = 0; i < MAIN_MAP_USER_SCALE_COUNT + 1; ++i)
                CDlgMainMap::OnClickZoomUp(&map, 0, 0, 0, -1, nullptr);
            EXPECT_EQ(map.m_ScaleNo, 0);
            EXPECT_EQ(Get(u"SCALE_NO"), CString(u"0"));
            // A scale chosen on the grid.
            CDlgMainMap::OnClickSetScale(&map, 0, 0, 0, 7, nullptr);
            // The fifth handler argument carries the chosen index: 7 selects texts[7], "2.5km".
            // Handlers that need no index are given -1 throughout these tests.
            EXPECT_EQ(map.m_ScaleNo, 7);
            EXPECT_EQ(map.m_SkinBtnChangeScale->GetText(), CString(u"2.5km"));
            // The scale button shows and hides the zoom buttons.
            CDlgMainMap::OnChangeScale(&map, 0, 0, 0, -1, nullptr);
            EXPECT_FALSE(map.m_SkinBtnZoomUp->IsVisible());
            EXPECT_FALSE(map.m_SkinBtnZoomDown->IsVisible());
            CDlgMainMap::OnChangeScale(&map, 0, 0, 0, -1, nullptr);
            EXPECT_TRUE(map.m_SkinBtnZoomUp->IsVisible());
        });
    });
}

TEST_F(MainMapTouchTest, TheTollRoadQuestionIsAskedOnlyInDetailWhereBothRoadKindsLie) {
    // The road network, handed to the engine as the start-up hands it.
    UseProgramDataPaths(m_Common, *m_Engine);
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            const MapPoint city = City();
            // The highway nearest to the city, and the ordinary road nearest to it.
            std::int32_t mesh = 0, link = 0, segment = 0, offset = 0, roadClass = 0;
            // The distance is kept for a later search radius. Half the way from the city to its
            // nearest highway cannot contain a highway, wherever the road data puts it: for a
            // distance of 800 the radius would be 400.
            double direction = 0.0, distance = 0.0, bearing = 0.0;
            MapPoint highway{};
            ASSERT_NE(m_Engine->FindNearestLinkXY(city.x, city.y, -1.0, 0.0, 200000, 0.0, 0x01, &mesh, &link,
                                                  &highway, &direction, &distance, &bearing, &segment,
                                                  &offset, &roadClass),
                      0);
            // Standing on the highway itself, with a radius this large, the search also takes in
            // ordinary roads, so both kinds are found.
            EXPECT_EQ(map.HasBothRoadKinds(highway.x, highway.y, -1.0, 0.0, 200000, 0.0), 1);
            // Far from every highway within the radius: only one kind.
            EXPECT_EQ(map.HasBothRoadKinds(city.x, city.y, -1.0, 0.0, static_cast<int>(distance / 2), 0.0),
                      0);
            // At a wide scale nothing is asked, even on the highway.
            map.m_ScaleDistance = 251.0;
            // 251 and 250 sit on either side of the limit. m_ScaleDistance is set directly because
            // IsTollRoadPoint can be asked without a redraw.
            EXPECT_EQ(map.IsTollRoadPoint(highway.x, highway.y), 0);
            map.m_ScaleDistance = 250.0;
            // Within the limit the answer depends on the roads around the point, so the expected
            // value comes from HasBothRoadKinds with a radius of 62 and not from a fixed 0 or 1.
            EXPECT_EQ(map.IsTollRoadPoint(highway.x, highway.y),
                      map.HasBothRoadKinds(highway.x, highway.y, -1.0, 0.0, 62, 0.0));
        });
    });
}

TEST(MainMapScaleTest, TheScaleBarRoundsUpToHalfADecadeAndTheDistanceTextFollowsItsRanges) {
    // Each value is rounded up to a multiple of half its own power of ten. 137 has a step of 50
    // and becomes 150; 1234 has a step of 500 and becomes 1500. 40, 2500, 10 and 7 are already
    // multiples of their steps and stay as they are.
    const struct {
        double raw;
        double rounded;
    } bars[] = {{137.0, 150.0}, {1234.0, 1500.0}, {40.0, 40.0}, {2500.0, 2500.0}, {10.0, 10.0}, {7.0, 7.0}};
    for (const auto& bar : bars) {
        int pixels = 0;
        double distance = 0.0;
        // The third argument is in pixels per metre. 50 / 137 makes the 50-pixel bar stand for 137
        // m, the raw distance to be rounded.
        ASSERT_EQ(CDlgMainMap::ComputeScaleBar(50, 0, 50.0 / bar.raw, &pixels, &distance), 1) << bar.raw;
        EXPECT_NEAR(distance, bar.rounded, 1e-9) << bar.raw;
        // The nested divisions reduce to bar.raw, so the bar grows in proportion to the rounding
        // and loses its fraction: 150 * 50 / 137 is 54.7, giving 54 pixels.
        EXPECT_EQ(pixels, static_cast<int>(std::floor(distance * 50.0 / (50.0 / (50.0 / bar.raw)))));
    }
    // Marker values. The three calls below fail on a negative scale, on a bar with no length and
    // on a zero scale, and a failing call must leave both outputs as they were.
    int pixels = 7;
    double distance = 3.0;
    EXPECT_EQ(CDlgMainMap::ComputeScaleBar(50, 0, -1.0, &pixels, &distance), 0);
    EXPECT_EQ(CDlgMainMap::ComputeScaleBar(50, 50, 1.0, &pixels, &distance), 0);
    EXPECT_EQ(CDlgMainMap::ComputeScaleBar(50, 0, 0.0, &pixels, &distance), 0);
    EXPECT_EQ(pixels, 7);
    EXPECT_EQ(distance, 3.0);

    // The text is cut, never rounded up. Below 500 m it shows whole metres, from 500 m whole tens
    // (999 gives 990m), from 1000 m tenths of a kilometre (1299 gives 1.2km), and from 10000 m
    // whole kilometres (12345 gives 12km).
    const struct {
        double metres;
        const char16_t* text;
    } texts[] = {{0.0, u"0m"},       {499.9, u"499m"},   {500.0, u"500m"},
                 {999.0, u"990m"},   {1000.0, u"1.0km"}, {1299.0, u"1.2km"},
                 {9999.0, u"9.9km"}, {10000.0, u"10km"}, {12345.0, u"12km"}};
    for (const auto& t : texts) {
        CString out;
        CDlgMainMap::FormatGuideDistance(out, t.metres);
        EXPECT_EQ(out, CString(t.text)) << t.metres;
    }
}

TEST_F(MainMapTouchTest, DayAndNightFollowTheClock) {
    const CPictureFolder folder("main_map_day_night");
    Set(u"SWITCH_DAY_NIGHT_MODE", u"YES");
    Set(u"DAY_NIGHT_COND", u"DAY");
    // The clock is set before the map opens, so that it starts in daytime and not at whatever hour
    // the test machine shows.
    SetClock(12, 0);
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            Scroll();
            // The rows sit on the changeover times. Night and the bar phase switch together at
            // 17:00 and 5:00, while the sky phase has hours of its own: it is still 2 at 17:00,
            // becomes 3 at 18:00, and is still 3 at 5:00 when the night is over. The clock also
            // jumps backwards between rows, so the result may depend only on the time of day.
            const struct {
                int hour, minute;
                int night, sky, bar;
            } steps[] = {
                {16, 59, 0, 2, 0}, {17, 0, 1, 2, 1}, {18, 0, 1, 3, 1}, {4, 59, 1, 3, 1},
                {5, 0, 0, 3, 0},   {6, 0, 0, 0, 0},  {9, 0, 0, 1, 0},
            };
            for (const auto& s : steps) {
                SCOPED_TRACE(testing::Message() << s.hour << ":" << s.minute);
                SetClock(s.hour, s.minute);
                // Called directly, so that a row does not have to wait for the timer.
                map.CheckDayNight();
                EXPECT_EQ(map.m_Night, s.night);
                EXPECT_EQ(map.m_SkyPhase, s.sky);
                EXPECT_EQ(map.m_InfoBarPhase, s.bar);
            }
        });
        // The day/night timer switches the map by itself.
        fe.Then([&] { SetClock(20, 0); });
        // The last row left the map in daytime at 9:00 and nobody calls CheckDayNight here, so
        // m_Night can become 1 only through the timer, which has to fire within this wait.
        fe.Wait(1100);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_Night, 1);
            Repaint();
            EXPECT_EQ(At(400, 470), kNightBar);
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_night_by_clock.png").string()));
        });
    });
}

// One second of a receiver with four satellites used at the given time of day (UTC) and place.
std::string Second(const char* time, const char* latitude) {
    // NMEA writes the date as day, month, year and the angles as degrees followed by minutes, so
    // the longitude 13945.250 is 139 degrees 45.25 minutes. The date is the same 5 January 2026
    // that SetClock uses.
    NmeaSecond second;
    second.time = time;
    second.date = "050126";
    second.latitude = latitude;
    second.longitude = "13945.250";
    // This count is what the track log must hold for each record in the GPS test.
    second.satellitesUsed = "07";
    second.speedKnots = "020.0";
    second.altitude = "35.4";
    // The horizontal dilution is the 1.25 in the middle; the log keeps it in hundredths, as 125.
    std::string text = GsaSentence("3", "1.8", "1.25", "1.5");
    for (const std::string& sentence : GsvSentences({{"05", "60", "000", "45"},
                                                     {"12", "45", "090", "40"},
                                                     {"20", "30", "180", "42"},
                                                     {"25", "30", "270", "38"},
                                                     {"29", "20", "045", "36"},
                                                     {"31", "50", "135", "41"},
                                                     {"02", "70", "225", "44"}}))
        text += sentence;
    return text + FixSentences(second);
}

TEST_F(MainMapTouchTest, GpsFixesFromTheReceiverUpdateTheStatusBarAndTheTrackLog) {
    const CPictureFolder folder("main_map_status_bar");
    m_Engine->CreateGps(GPS_CREATE);
    // On the "memory" port the engine receives its text from FeedGpsText, so no serial device is
    // needed. Fixes go out through NotifyGpsListeners, with m_Common as its context, and reach the
    // map that way.
    m_Engine->OpenGps(u"memory", u"", &CCommonServices::NotifyGpsListeners, &m_Common, 4800);
    // The working folder, where the map keeps its track logs.
    CreateDirectory(m_Common.GetTmpPath().GetString(), nullptr);
    // Each entry lies 0.01 minute further north, about 18.5 m, so the logged positions differ from
    // one another.
    const char* latitudes[] = {"3541.500", "3541.510", "3541.520", "3541.530", "3541.540"};
    Run([&] {
        fe.Then([&] {
            Scroll();
            EXPECT_EQ(m_Map->m_GpsLevel, 0);
            EXPECT_EQ(At(108, 116), kGpsLevels[0]);
            EXPECT_TRUE(m_Map->m_SkinBtnGpsQuality->GetText().IsEmpty());
            // A drive being logged.
            ASSERT_EQ(m_Map->m_GpsLog->StartLog(0, 1), 1);
            // Set by hand because the log was started directly on m_GpsLog. ResetGuidance is
            // expected to bring it back to 0 when it stops the log.
            m_Map->m_GpsLogRunning = 1;
        });
        for (int i = 0; i < 5; ++i) {
            // Gives 030000, 030002 and so on up to 030008. All five fixes fall in the same minute,
            // so the clock text stays at 12:00 whichever fix was shown last.
            const std::string time = "0300" + std::string(i < 10 ? "0" : "") + std::to_string(i * 2);
            const std::string text = Second(time.c_str(), latitudes[i]);
            // The text is captured by value because it ends with this pass of the loop, before the
            // queued step runs.
            fe.Then([this, text] { m_Engine->FeedGpsText(text.data(), static_cast<int>(text.size())); });
            fe.Wait(600);
        }
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            EXPECT_GT(map.m_GpsLevel, 0);
            EXPECT_EQ(map.m_GpsLevel, m_Engine->GetGpsSignalLevel());
            // 03:00 UTC is noon in Japan.
            const CString text(u"12:00");
            EXPECT_EQ(map.m_SkinBtnGpsQuality->GetText(), text);
            EXPECT_EQ(map.m_SkinPicNowTime->GetText(), text);
            EXPECT_EQ(map.m_SkinBtnTestNavi->GetText(), text);
            // No route followed: the last position is kept.
            EXPECT_NE(map.m_GpsPoint.x, MAP_POINT_MISSING_X);
            // The controls already hold the new state, but At reads pixels, so the screen has to
            // be drawn first.
            Repaint();
            EXPECT_EQ(At(108, 116), kGpsLevels[map.m_GpsLevel]);
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_status_bar.png").string()));
            // The guidance reset stops the log and keeps it.
            map.ResetGuidance();
            EXPECT_EQ(map.m_GpsLogRunning, 0);
        });
    });
    // The log file is read only from here on, after ResetGuidance has stopped the log and the
    // receiver is closed.
    m_Engine->CloseGps();
    const std::string bytes =
        CDeviceFiles::ReadHostFile(s_Device->HostPath(u"\\Storage Card\\tmp\\GPSPHOTO\\gps0001.log"));
    const GpsLogDesc log = ReadGpsLogBytes(bytes);
    ASSERT_EQ(log.records.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The log holds millionths of a degree, and both sides are cut to thousandths. For i = 0,
        // 35 degrees 41.5 minutes is 35.69166, giving 35691; for i = 4, 41.54 minutes is 0.69233,
        // giving 35692.
        EXPECT_EQ(log.records[i].latitude / 1000,
                  static_cast<int>((35.0 + (41.5 + i * 0.01) / 60.0) * 1000.0))
            << i;
        EXPECT_EQ(log.records[i].satellites, 7);
    }
    EXPECT_EQ(log.records[0].hdop, 125);
    EXPECT_EQ(log.title, "gps0001");
    std::filesystem::remove(s_Device->HostPath(u"\\Storage Card\\tmp\\GPSPHOTO\\gps0001.log"));
}

TEST_F(MainMapTouchTest, TheListenerKeepsThePositionOrFeedsTheControllerByNavigationState) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            Scroll();
            // A state with keeps set stores the fix in m_GpsPoint; one with feeds set passes it to
            // the controller, which shows through GetLastFix. NAVI_STATE_SEARCH is the one row
            // that does both.
            const struct {
                int state;
                bool keeps;
                bool feeds;
            } states[] = {
                {NAVI_STATE_NONE, true, false},     {NAVI_STATE_TRACKING, false, true},
                {NAVI_STATE_DEMO, true, false},     {NAVI_STATE_DEMO_PAUSED, true, false},
                {NAVI_STATE_GUIDANCE, false, true}, {NAVI_STATE_GUIDANCE_AWAY, true, false},
                {NAVI_STATE_RESUMING, false, true}, {NAVI_STATE_RESUME_SEARCH, false, true},
                {NAVI_STATE_SEARCH, true, true},
            };
            const MapPoint city = City();
            std::int64_t time = 1000;
            for (const auto& s : states) {
                SCOPED_TRACE(s.state);
                map.m_NaviState = s.state;
                // A marker no fix carries. If it is still there after the call, the state did not
                // keep the position.
                map.m_GpsPoint = MapPoint{1, 1};
                const std::int64_t before = map.GetLastFix().time;
                GpsFix fix;
                // A new time for each row, so a fix that was passed on can be told from the one
                // before it.
                fix.time = ++time;
                // Adding the state number gives each row its own x, so a position left over from
                // an earlier row cannot pass for this one.
                fix.mapPoint = MapPoint{city.x + s.state, city.y};
                CDlgMainMap::OnGpsFix(&map, &fix);
                EXPECT_EQ(map.m_GpsPoint.x, s.keeps ? city.x + s.state : 1);
                EXPECT_EQ(map.GetLastFix().time, s.feeds ? fix.time : before);
            }
            // A fix without a position leaves the last one.
            map.m_NaviState = NAVI_STATE_NONE;
            map.m_GpsPoint = city;
            GpsFix nowhere;
            CDlgMainMap::OnGpsFix(&map, &nowhere);
            EXPECT_EQ(map.m_GpsPoint.x, city.x);
            // While the map closes the status bar is left alone.
            map.m_Closing = 1;
            // A text that no fix produces, so any write by UpdateStatusBar would show.
            map.m_SkinBtnGpsQuality->SetText(u"--:--");
            map.UpdateStatusBar(&nowhere);
            EXPECT_EQ(map.m_SkinBtnGpsQuality->GetText(), CString(u"--:--"));
            // Put back by hand before the step ends: the map is not really closing here and has to
            // run on normally.
            map.m_Closing = 0;
        });
    });
}

// A search screen that hands back a point, or fails.
struct ScreenAnswer {
    int end = SEARCH_END_SHOW_POINT;
    MapPoint point{0, 0};
    bool fail = false;
    // Filled in by MakeAnswerScreen with the centre the search was given. The other fields go the
    // opposite way: the test sets them and the screen returns them.
    MapPoint centre{0, 0};
};
// Global because the maker is registered as a plain function and has no other way to reach the
// test's data. It keeps its contents between tests, so each test must set it before a screen
// opens.
ScreenAnswer g_Answer;

// Ends at once instead of running a loop of its own, so a search is over as soon as it has been
// started.
class CAnswerScreen : public CFeatureScreen {
public:
    INT_PTR DoModal() override {
        if (g_Answer.fail)
            AfxThrowMemoryException();
        return g_Answer.end;
    }
    BOOL GetResult(MapPoint* point, CString* name, CString* text) override {
        *point = g_Answer.point;
        *name = u"東浜駅";
        *text = u"東浜町1-1";
        return TRUE;
    }
};

std::unique_ptr<CFeatureScreen> MakeAnswerScreen(const FeatureContext& context) {
    g_Answer.centre = context.centre;
    return std::make_unique<CAnswerScreen>();
}

TEST_F(MainMapTouchTest, TheMenuHandsAChosenPointBackAndTheMapCentresOnIt) {
    const CPictureFolder folder("main_map_menu");
    const MapPoint city = City();
    // The fields not listed fall back to their defaults, which also clears fail and the recorded
    // centre.
    g_Answer = {SEARCH_END_SHOW_POINT, MapPoint{city.x + 300, city.y - 200}};
    Run([&] {
        fe.Then([&] {
            Scroll();
            m_Map->m_MainMenu->SetFeatureScreenMaker(SEARCH_KIND_TEL, &MakeAnswerScreen);
        });
        fe.Tap(kMenuButton.x, kMenuButton.y);
        // Inside the menu: the map is hidden while it runs.
        fe.Then([&] {
            // The tap has opened the menu's own modal loop, and this step runs inside it. The
            // results can be checked only in the next step, after the menu has closed and the map
            // has taken the point over.
            EXPECT_EQ(m_Map->m_Closing, 1);
            EXPECT_FALSE(m_Map->IsWindowVisible());
            m_Map->m_MainMenu->OnFeatureButton(SEARCH_KIND_TEL);
        });
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            EXPECT_EQ(map.m_Closing, 0);
            EXPECT_TRUE(map.IsWindowVisible());
            EXPECT_EQ(map.m_MapCenter.x, g_Answer.point.x);
            EXPECT_EQ(map.m_MapCenter.y, g_Answer.point.y);
            EXPECT_EQ(map.m_ShowChosenPoint, 1);
            EXPECT_EQ(map.m_ChosenPointName, CString(u"東浜駅"));
            EXPECT_EQ(g_ChosenPointText, CString(u"東浜町1-1"));
            EXPECT_EQ(map.m_NaviMenuOpen, 1);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_SCROLL);
            Repaint();
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_chosen_point.png").string()));
            // The column closes and opens again by its two buttons.
            CDlgMainMap::OnClickSubMenuHide(&map, 0, 0, 0, -1, nullptr);
            EXPECT_EQ(map.m_NaviMenuOpen, 0);
            EXPECT_TRUE(map.m_SkinBtnSubMenu->IsVisible());
            EXPECT_FALSE(map.m_SkinBtnSubMenuHide->IsVisible());
            CDlgMainMap::OnClickSubMenu(&map, 0, 0, 0, -1, nullptr);
            EXPECT_EQ(map.m_NaviMenuOpen, 1);
            EXPECT_FALSE(map.m_SkinBtnSubMenu->IsVisible());
            EXPECT_TRUE(map.m_SkinBtnSubMenuHide->IsVisible());
        });
    });
}

TEST_F(MainMapTouchTest, TheNearbySearchStartsAtTheMapCentreAndAFailingScreenClosesTheMap) {
    const MapPoint city = City();
    MapPoint expected{};
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            Scroll();
            map.m_MainMenu->SetFeatureScreenMaker(SEARCH_KIND_NEARBY, &MakeAnswerScreen);
            g_Answer = {SEARCH_END_SHOW_POINT, MapPoint{city.x - 100, city.y + 100}};
            // Saved before the click, because the answer moves the map to the new point before the
            // handler returns.
            const MapPoint centre = map.m_MapCenter;
            // Unlike the menu, this handler opens the screen directly. The answer screen returns
            // at once, so the whole search is finished when the call comes back and can be checked
            // in the same step.
            CDlgMainMap::OnClickNearby(&map, 0, 0, 0, -1, nullptr);
            EXPECT_EQ(g_Answer.centre.x, centre.x);
            EXPECT_EQ(g_Answer.centre.y, centre.y);
            EXPECT_EQ(map.m_MapCenter.x, city.x - 100);
            EXPECT_EQ(map.m_Closing, 0);
            EXPECT_TRUE(map.IsWindowVisible());
            // Makes the tap below a plain scrolling one; in the guidance states a tap leaves the
            // centre where it is.
            map.m_NaviState = NAVI_STATE_NONE;
            Repaint();
        });
        // Taken only after the repaint, so that the conversion uses the view around the new
        // centre.
        fe.Then([&] { expected = MapAt(kOpenMap); });
        fe.Tap(kOpenMap.x, kOpenMap.y);
        fe.Then([&] { EXPECT_EQ(m_Map->m_MapCenter.x, expected.x); });
    });
    // A screen that throws: the map is left hidden and half handed over, so it closes.
    const INT_PTR result = Run([&] {
        fe.Then([&] {
            m_Map->m_MainMenu->SetFeatureScreenMaker(SEARCH_KIND_NEARBY, &MakeAnswerScreen);
            g_Answer.fail = true;
            // The screen throws from DoModal, yet this call has to return normally: the map deals
            // with the exception itself and does not let it out into the message loop.
            CDlgMainMap::OnClickNearby(m_Map.get(), 0, 0, 0, -1, nullptr);
            g_Answer.fail = false;
            // After a successful search the flag is 0 again; here it stays 1 because the map is on
            // its way out.
            EXPECT_EQ(m_Map->m_Closing, 1);
        });
    });
    EXPECT_EQ(result, 1);
    // Repeated outside Run, so that the flag cannot reach a later test through the global even if
    // the step ended before its own reset.
    g_Answer.fail = false;
}

} // namespace
