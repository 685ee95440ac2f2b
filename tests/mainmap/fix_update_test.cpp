// Guidance driven by GPS fixes: a recording of the receiver replayed along a route of the sample city guides
// as the demonstration of the same route does, a detour announces a re-route and guidance goes on along the
// new route to the goal, GPS silence shows the waiting pop-up and repeats its prompt, and the rules of one
// update: when the map is drawn again, the highway-use notice of the first fix, the guidance view left.
#include "engine/gps_receiver.h"
#include "platform/base/utf8.h"
#include "platform/files/file_fault_injection.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "tests/mainmap/guided_drive_scene.h"
#include "tools/writers/raw_gps_log_writer.h"

#include <set>
#include <string>

using namespace main_map_test;

namespace {

class FixUpdateTest : public GuidedDriveScene {
protected:
    int m_UpdatesBefore = 0;
    // The track logs' folder, emptied; a file in it on the host.
    static void EmptyLogFolder() {
        const std::filesystem::path folder = LogFile(u"");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder, ignored);
    }
    static std::filesystem::path LogFile(const char16_t* name) {
        return s_Device->HostPath(u"\\Storage Card\\tmp\\GPSPHOTO\\" + std::u16string(name));
    }
    // Goal, request from the position and the route-information panel; then guidance with its prompts.
    // With an approach, the first fixes come driving along it to the start rather than standing there.
    void GuideFrom(MapPoint start, MapPoint goal, const std::vector<MapPoint>& approach = {}) {
        CDlgMainMap& map = *m_Map;
        SetGoalAt(goal);
        if (approach.empty()) {
            RequestFrom(start);
        } else {
            map.m_Demo = 0;
            map.StartRouteRequest(map.m_RouteKind, FALSE);
            CFixTrack track = Track();
            track.Drive(approach, 40.0);
            for (const TrackFix& f : track.Fixes())
                Receive(f);
        }
        ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
        ForgetHeard();
        CDlgMainMap::OnClickStartNavi(&map, 0, 0, 0, -1, map.m_SkinBtnStartNavi);
        ASSERT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
    }
    // The receiver plays a recording of the track poll by poll on the polling timer: one poll with the fix's
    // sentences and one without, 500 ms apart, as a receiver sending once a second is read.
    void LeaveIntoSideStreet(bool english);
    void DriveIntoNarrowStreet(bool english);
    void ReplayThroughReceiver(const CFixTrack& track) {
        std::vector<RawLogPoll> polls;
        for (const TrackFix& f : track.Fixes()) {
            polls.push_back(RawLogPoll{SentencesOf(f.fix)});
            polls.push_back(RawLogPoll{});
        }
        const std::string log = RawGpsLogBytes(polls);
        s_Device->WriteFile(u"\\Storage Card\\tmp\\replay.log", log);
        m_Engine->CloseGps();
        ASSERT_EQ(m_Engine->OpenGps(u"replay", u"\\Storage Card\\tmp\\replay.log", &HandOn, this, 4800), 1);
        m_Engine->EnableGpsPolling(1);
    }
};

} // namespace

TEST_F(FixUpdateTest, AReplayedRecordingGuidesAsTheDemonstrationOfTheSameRoute) {
    // East of the crossing at the start the way east is shorter than the way back: the demonstration and the
    // search from an eastward vehicle take the same route, with one turn.
    constexpr MapPoint kStart{kCityStart.x + 100, kCityStart.y};
    std::vector<std::u16string> demonstrated;
    std::vector<MapPoint> demonstratedRoute;
    std::size_t fixCount = 0;
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetStartAndGoal(kStart, kCityGoal);
            ForgetHeard();
            CDlgMainMap::OnClickNaviCondDemo(&map, 0, 0, 0, -1, map.m_SkinBtnNaviCondDemo);
            ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
            demonstratedRoute = RoutePoints();
            CDlgMainMap::OnClickStartNavi(&map, 0, 0, 0, -1, map.m_SkinBtnStartNavi);
        });
        fe.Wait(1000 * 1000);
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            ASSERT_EQ(map.m_NaviState, NAVI_STATE_NONE);
            demonstrated = GuidePrompts(Heard());
            ASSERT_FALSE(demonstrated.empty());

            // Guided for real from the position; the recording drives the route at 40 km/h and stands at the
            // goal.
            GuideFrom(kStart, kCityGoal);
            const std::vector<MapPoint> guided = RoutePoints();
            ASSERT_GT(guided.size(), 2u);
            ASSERT_GT(demonstratedRoute.size(), 2u);
            EXPECT_TRUE(
                SamePoints(std::vector<MapPoint>(guided.begin() + 1, guided.end()),
                           std::vector<MapPoint>(demonstratedRoute.begin() + 1, demonstratedRoute.end())));
            CFixTrack track = Track();
            track.Drive(guided, 40.0).Stand(5);
            fixCount = track.Fixes().size();
            ReplayThroughReceiver(track);
            m_UpdatesBefore = Paced().m_Updates;
        });
        // The recording runs on the polling timer, a fix a second.
        fe.Wait(1000 * 1000);
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            EXPECT_GT(Paced().m_Updates - m_UpdatesBefore, static_cast<int>(fixCount) / 2);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_OPERATION);
            const std::vector<std::u16string> heard = Heard();
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.back(), u"navi89.wav");
            EXPECT_EQ(GuidePrompts(heard), demonstrated);
        });
    });
}

// Past the last turn before the goal its panel goes at once, as after every other turn, and the goal line
// stays: in the demonstration and in guidance by a replayed recording, with the enlarged crossing map and
// without it.
struct LastTurnRun {
    const char* name;
    bool demo;
    const char16_t* zoom;
    bool english;
    const char* picture;
};

void PrintTo(const LastTurnRun& run, std::ostream* out) {
    *out << run.name;
}

class LastTurnTest : public FixUpdateTest, public testing::WithParamInterface<LastTurnRun> {};

TEST_P(LastTurnTest, ThePanelOfTheLastTurnGoesOnceTheTurnIsReached) {
    const LastTurnRun& run = GetParam();
    constexpr MapPoint kStart{kCityStart.x + 100, kCityStart.y};
    m_Common.SetLanguage(run.english ? LANG_ENGLISH : LANG_JAPANESE);
    Set(u"CROSS_ZOOM_MAP_MODE", run.zoom);
    int lastTurn = -1;
    int shownBefore = 0;
    int past = 0;
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            if (run.demo) {
                SetStartAndGoal(kStart, kCityGoal);
                CDlgMainMap::OnClickNaviCondDemo(&map, 0, 0, 0, -1, map.m_SkinBtnNaviCondDemo);
                ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
            } else {
                GuideFrom(kStart, kCityGoal);
            }
            // The route point of the last guide point, as the engine offers them one after another.
            GuideItem item;
            for (RoutePosition from{0, 0.0};
                 m_Engine->GetNextGuidance(from, &item) >= 0 && item.pointIndex != -1;
                 from = RoutePosition{item.pointIndex + 1, 0.0})
                lastTurn = item.pointIndex;
            ASSERT_GT(lastTurn, 0);
            Paced().onUpdate = [&] {
                if (map.m_MapMode != MAP_MODE_GUIDANCE ||
                    (map.m_NaviState != NAVI_STATE_GUIDANCE && map.m_NaviState != NAVI_STATE_DEMO))
                    return;
                const bool shown = map.m_SkinPicCrossInfo->IsVisible() || map.m_SkinPicCrossDist->IsVisible();
                if (map.GetRoutePosition().index < lastTurn) {
                    shownBefore += shown ? 1 : 0;
                    return;
                }
                ++past;
                const double remaining = map.GetRemainingDistance();
                EXPECT_FALSE(shown) << remaining << " m before the goal";
                EXPECT_EQ(map.m_PanelKind, PANEL_NONE) << remaining << " m before the goal";
                EXPECT_TRUE(map.m_SkinTxtGoalDist->IsVisible());
                if (past == 3)
                    Shot(run.picture);
            };
            if (run.demo) {
                CDlgMainMap::OnClickStartNavi(&map, 0, 0, 0, -1, map.m_SkinBtnStartNavi);
                ASSERT_EQ(map.m_NaviState, NAVI_STATE_DEMO);
            } else {
                CFixTrack track = Track();
                track.Drive(RoutePoints(), 40.0).Stand(5);
                ReplayThroughReceiver(track);
            }
        });
        fe.Wait(1000 * 1000);
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            Paced().onUpdate = nullptr;
            EXPECT_NE(map.m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_NE(map.m_NaviState, NAVI_STATE_DEMO);
        });
    });
    // The turn's panel showed on the way to it, and the drive went on past it for a while.
    EXPECT_GT(shownBefore, 0);
    EXPECT_GE(past, 3);
}

INSTANTIATE_TEST_SUITE_P(
    GuidanceAndDemonstration, LastTurnTest,
    testing::Values(LastTurnRun{"Guidance", false, u"YES", false, "last_turn_passed_ja.png"},
                    LastTurnRun{"GuidanceWithoutEnlargedMap", false, u"NO", true, "last_turn_passed_en.png"},
                    LastTurnRun{"Demonstration", true, u"YES", true, "last_turn_passed_demo_en.png"},
                    LastTurnRun{"DemonstrationWithoutEnlargedMap", true, u"NO", false,
                                "last_turn_passed_demo_ja.png"}),
    [](const testing::TestParamInfo<LastTurnRun>& info) { return std::string(info.param.name); });

TEST_F(FixUpdateTest, ADetourAnnouncesAReRouteAndGuidanceGoesOnToTheGoal) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            GuideFrom(kCityStart, kCityGoal);
            const std::vector<MapPoint> first = RoutePoints();
            ASSERT_GT(first.size(), 4u);
            // Along the first stretch, then 600 units off the route to the south, away from every point of
            // it.
            const MapPoint turn = first[first.size() / 3];
            std::vector<MapPoint> along(first.begin(),
                                        first.begin() + static_cast<long>(first.size() / 3) + 1);
            CFixTrack track = Track();
            track.Drive(along, 40.0).Drive({turn, MapPoint{turn.x, turn.y - 600}}, 40.0);
            bool announced = false;
            MapPoint detour{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
            for (const TrackFix& f : track.Fixes()) {
                Receive(f);
                if (map.m_Rerouting == 1) {
                    announced = true;
                    detour = f.fix.mapPoint;
                    break;
                }
            }
            ASSERT_TRUE(announced);
            EXPECT_TRUE(PopupShown());
            EXPECT_EQ(PopupMessage(), CString(u"\n\nルートを再検索します。"));
            EXPECT_TRUE(map.m_GuideList.empty());
            EXPECT_EQ(map.m_PanelKind, PANEL_NONE);
            EXPECT_FALSE(map.m_SkinBtnReqReroute->IsVisible());
            EXPECT_EQ(map.m_RoadNamePoint, -1);
            const std::vector<std::u16string> heard = Heard();
            EXPECT_NE(std::find(heard.begin(), heard.end(), u"navi87.wav"), heard.end());
            Shot("reroute.png");

            // The side street it turned into is one a car may take: the re-route is asked for as soon as the
            // vehicle is on it, a few tens of metres south of the turn.
            EXPECT_NEAR(detour.x, turn.x, 5);
            EXPECT_LT(detour.y, turn.y - 30);
            EXPECT_GT(detour.y, turn.y - 100);
            // The new route comes from the worker; guidance stays on and follows it to the goal.
            EXPECT_GT(DistanceToRoute(detour, first), 30.0);
            ASSERT_TRUE(PumpUntil([&] { return map.m_Rerouting == 0; }));
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_GUIDANCE);
            const std::vector<MapPoint> second = RoutePoints();
            ASSERT_GT(second.size(), 1u);
            EXPECT_FALSE(SamePoints(first, second));
            const auto nearest = std::min_element(second.begin(), second.end(), [&](MapPoint a, MapPoint b) {
                return std::hypot(a.x - detour.x, a.y - detour.y) <
                       std::hypot(b.x - detour.x, b.y - detour.y);
            });
            ForgetHeard();
            CFixTrack rest = Track();
            rest.Drive(std::vector<MapPoint>(nearest, second.end()), 40.0).Stand(3);
            for (const TrackFix& f : rest.Fixes()) {
                if (map.m_NaviState != NAVI_STATE_GUIDANCE)
                    break;
                Receive(f);
                PumpUntil([] { return true; });
            }
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);
            const std::vector<std::u16string> end = Heard();
            EXPECT_NE(std::find(end.begin(), end.end(), u"navi63.wav"), end.end());
        });
    });
}

TEST_F(FixUpdateTest, GpsSilenceShowsTheWaitingPopupAndRepeatsItsPrompt) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetGoalAt(kCityGoal);
            ForgetHeard();
            map.m_Demo = 0;
            map.StartRouteRequest(map.m_RouteKind, FALSE);
            EXPECT_TRUE(PopupShown());
            EXPECT_EQ(PopupMessage(), CString(u"GPS衛星を捕捉中です。\n少々お待ちください。"));
            EXPECT_EQ(map.m_MapMode, MAP_MODE_CURRENT_POSITION);
            Shot("gps_wait.png");
            EXPECT_EQ(GuidePrompts(Heard()), std::vector<std::u16string>{});
            ForgetHeard();
        });
        fe.Wait(14000);
        fe.Then([&] { EXPECT_TRUE(Heard().empty()); });
        fe.Wait(1500);
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            EXPECT_EQ(Heard(), std::vector<std::u16string>{u"navi06.wav"});
            EXPECT_TRUE(PopupShown());
            // Its button gives up: nothing is followed until the user starts something.
            CDlgMainMap::OnClickCancelGpsWait(&map, 0, 0, 0, -1, nullptr);
            EXPECT_FALSE(PopupShown());
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_NONE);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_SCROLL);
            EXPECT_EQ(map.GetKind(), GUIDANCE_KIND_OFF);
        });
        fe.Wait(16000);
        fe.Then(
            [&] { EXPECT_TRUE(Heard().empty() || Heard() == std::vector<std::u16string>{u"navi06.wav"}); });
    });
}

TEST_F(FixUpdateTest, TheFirstFixWarnsOfHighwaysOnlyForAFarGoalOnOrdinaryRoads) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            map.m_AutoHighwayUseDist = 30;
            GpsFix fix;
            fix.mapPoint = kCityStart;
            // Straight distances of goal from the fix in map units, with the route condition asked for.
            const struct {
                bool goal;
                std::int32_t dx;
                int condition;
                std::int32_t goOn;
            } cases[] = {{true, 30000, NAVI_COND_NORMAL, 0},
                         {true, 29999, NAVI_COND_NORMAL, 1},
                         {true, 30000, NAVI_COND_RECOMMEND, 1},
                         {false, 0, NAVI_COND_NORMAL, 1}};
            for (const auto& c : cases) {
                while (map.m_GoalPoint->GetCount() > 0)
                    map.m_GoalPoint->Remove(0);
                map.m_GoalPointCount = 0;
                if (c.goal)
                    map.m_GoalPoint->Add(kCityStart.x + c.dx, kCityStart.y, u"img_flag_goal.bmp", CString(),
                                         u"目的地", u"GOAL", u"0");
                map.m_GoalPointCount = map.m_GoalPoint->GetCount();
                map.m_NaviState = NAVI_STATE_SEARCH;
                map.m_NaviCond = c.condition;
                map.m_FirstScreen = 0;
                map.CloseTimedPopup();
                EXPECT_EQ(map.OnGpsFixed(fix), c.goOn) << c.goal << " " << c.dx;
                EXPECT_EQ(PopupShown(), c.goOn == 0) << c.goal << " " << c.dx;
                if (c.goOn == 0) {
                    EXPECT_EQ(PopupMessage(), CString(u"30km以上は高速道路を\n使用することがあります。"));
                }
                EXPECT_EQ(map.m_MapCenter.x, kCityStart.x);
            }
        });
    });
}

TEST_F(FixUpdateTest, TheMapIsDrawnAgainOnlyWhenTheVehicleMovesAPixelOrTurns) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            map.m_MapCenter = kCityStart;
            map.RedrawMapImage();
            const MapPoint p = kCityStart;
            // One pixel of the third scale is several map units: a unit's move stays on the same pixel.
            POINT screen = ScreenOf(p);
            MapPoint nextPixel = p;
            while (ScreenOf(nextPixel).x == screen.x)
                ++nextPixel.x;
            const struct {
                MapPoint position;
                double heading;
                int refresh;
                int redraw;
            } steps[] = {
                {p, 10.0, 0, 1},          // nothing drawn yet for the vehicle
                {p, 11.5, 0, 0},          // 1.5 degrees on the same pixel
                {p, 12.0, 0, 0},          // still within 2 degrees of the drawn heading
                {p, 12.5, 0, 1},          // 2.5 degrees from it
                {p, 12.5, 1, 1},          // the panel changed
                {nextPixel, 12.5, 0, 1},  // the next pixel
                {nextPixel, 12.5, 0, 0},  //
                {nextPixel, 350.0, 0, 1}, // across north
            };
            map.m_DrawnVehiclePos.x = MAP_POINT_MISSING_X;
            for (std::size_t i = 0; i < std::size(steps); ++i)
                EXPECT_EQ(map.IsMapRedrawNeeded(steps[i].position, steps[i].heading, steps[i].refresh),
                          steps[i].redraw)
                    << i;
            // A heading that appears after none was known.
            map.m_DrawnHeading = -1.0;
            EXPECT_EQ(map.IsMapRedrawNeeded(nextPixel, -1.0, 0), 0);
            EXPECT_EQ(map.IsMapRedrawNeeded(nextPixel, 0.5, 0), 1);
        });
    });
}

TEST_F(FixUpdateTest, UpdatesAwayFromTheGuidanceViewOnlyKeepThePosition) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            GuideFrom(kCityStart, kCityGoal);
            map.LeaveGuidanceView();
            const MapPoint centre{kCityGoal.x + 500, kCityGoal.y};
            map.m_MapCenter = centre;
            MatchedPosition matched;
            matched.point = MapPoint{kCityStart.x + 40, kCityStart.y};
            matched.heading = 90.0;
            GpsFix fix;
            map.OnPositionUpdated(GUIDANCE_KIND_GUIDANCE, GUIDANCE_SUB_CAR, 2, &matched, fix);
            EXPECT_EQ(map.m_GpsPoint.x, kCityStart.x + 40);
            EXPECT_EQ(map.m_MapCenter.x, centre.x);
            EXPECT_FALSE(map.m_SkinCrossDialog->IsVisible());
            // No match: the fix's own position is kept.
            matched.point.x = MAP_POINT_MISSING_X;
            fix.mapPoint = MapPoint{kCityStart.x + 80, kCityStart.y};
            map.OnPositionUpdated(GUIDANCE_KIND_GUIDANCE, GUIDANCE_SUB_CAR, 2, &matched, fix);
            EXPECT_EQ(map.m_GpsPoint.x, kCityStart.x + 80);

            // Nothing ahead: no panel, and the next update draws its panel whole.
            GuideItem none;
            none.pointIndex = -1;
            map.m_PanelRefreshPending = 0;
            map.OnNextGuidance(GUIDANCE_KIND_GUIDANCE, GUIDANCE_SUB_CAR, 2, &none);
            EXPECT_EQ(map.m_PanelKind, PANEL_NONE);
            EXPECT_EQ(map.m_PanelRefreshPending, 1);
        });
    });
}

TEST_F(FixUpdateTest, ATrackLogRecordsEachFixOfAGuidedDriveWhenTheSettingAsksForIt) {
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted ? "GET_GPS_LOG YES" : "GET_GPS_LOG NO");
        EmptyLogFolder();
        int fixes = 0;
        Run([&] {
            fe.Then([&] {
                CDlgMainMap& map = *m_Map;
                Set(u"GET_GPS_LOG", wanted ? u"YES" : u"NO");
                // The request's first fixes at the start count already.
                GuideFrom(kCityStart, kCityGoal);
                fixes = 3;
                EXPECT_EQ(map.m_GpsLogRunning, wanted ? 1 : 0);
                const std::vector<MapPoint> route = RoutePoints();
                ASSERT_GT(route.size(), 2u);
                const auto end =
                    route.begin() + static_cast<long>(std::min<std::size_t>(route.size() - 1, 6));
                CFixTrack track = Track();
                track.Drive(std::vector<MapPoint>(route.begin(), end), 30.0);
                for (const TrackFix& f : track.Fixes()) {
                    Receive(f);
                    ++fixes;
                }
                ASSERT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
                // The stop button: the guidance reset ends the log and keeps it.
                CDlgMainMap::OnClickNowPos(&map, 0, 0, 0, -1, map.m_SkinBtnNaviEnd);
                EXPECT_EQ(map.m_GpsLogRunning, 0);
            });
        });
        const std::filesystem::path log = LogFile(u"gps0001.log");
        EXPECT_FALSE(std::filesystem::exists(LogFile(u"_gps.tmp")));
        if (!wanted) {
            EXPECT_FALSE(std::filesystem::exists(log));
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(log));
        // The 80-byte header and one 20-byte record for each fix.
        EXPECT_EQ(std::filesystem::file_size(log), 80u + 20u * static_cast<unsigned>(fixes));
        EXPECT_FALSE(std::filesystem::exists(LogFile(u"gps0002.log")));
    }
}

TEST_F(FixUpdateTest, AFullFlashEndsTheTrackLogButGuidanceGoesOnToTheGoal) {
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Japanese");
        EmptyLogFolder();
        m_Common.SetLanguage(english ? LANG_ENGLISH : LANG_JAPANESE);
        const std::string language = english ? "en" : "ja";
        int logged = 0;
        Run([&] {
            fe.Then([&] {
                CDlgMainMap& map = *m_Map;
                Set(u"GET_GPS_LOG", u"YES");
                GuideFrom(kCityStart, kCityGoal);
                logged = map.m_GpsLog->GetRecordCount();
                ASSERT_GT(logged, 0);
                // The flash fills up: five more records go in whole, the next one in part, and from then on
                // nothing more is written, neither the log nor the settings and the route of the arrival.
                CFileFaultInjection full(FileFault::Write, 6, ERROR_DISK_FULL,
                                         {.lasting = true, .bytesBeforeFailure = 16});
                CFixTrack track = Track();
                track.Drive(RoutePoints(), 60.0).Stand(5);
                const std::size_t middle = track.Fixes().size() / 2;
                for (std::size_t i = 0; i < track.Fixes().size(); ++i) {
                    Receive(track.Fixes()[i]);
                    ASSERT_EQ(map.m_Closing, 0) << "fix " << i;
                    if (i != middle)
                        continue;
                    ASSERT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
                    EXPECT_FALSE(map.m_GpsLog->IsLogging());
                    EXPECT_EQ(map.m_GpsLogRunning, 1);
                    // By day and by night, as the settings screen switches them.
                    for (const char16_t* condition : {u"DAY", u"NIGHT"}) {
                        Set(u"DAY_NIGHT_COND", condition);
                        map.LoadSettings();
                        map.SetMode(map.m_MapMode);
                        map.RedrawMapImage();
                        const std::string name = "full_flash_guidance_" + language +
                                                 (condition == std::u16string(u"NIGHT") ? "_night" : "") +
                                                 ".png";
                        Shot(name.c_str());
                    }
                    Set(u"DAY_NIGHT_COND", u"DAY");
                    map.LoadSettings();
                }
                EXPECT_TRUE(full.Fired());
                // Arrived (with its prompt where the scene has voices, in Japanese), and the map stays.
                EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);
                EXPECT_EQ(map.m_MapMode, MAP_MODE_OPERATION);
                if (!english) {
                    const std::vector<std::u16string> heard = Heard();
                    ASSERT_FALSE(heard.empty());
                    EXPECT_EQ(heard.back(), u"navi89.wav");
                }
                EXPECT_EQ(map.m_GpsLogRunning, 0);
                EXPECT_EQ(map.m_Closing, 0);
            });
        });
        // The log kept holds the whole records written before the flash was full, and nothing of the cut one.
        const std::filesystem::path log = LogFile(u"gps0001.log");
        ASSERT_TRUE(std::filesystem::exists(log));
        EXPECT_EQ(std::filesystem::file_size(log), 80u + 20u * static_cast<unsigned>(logged + 5));
        EXPECT_FALSE(std::filesystem::exists(LogFile(u"_gps.tmp")));
    }
    m_Common.SetLanguage(LANG_JAPANESE);
}

// Guided north along the city's national road, the vehicle turns east at (5000, 4500) into a side street of
// the city, one that car routes take: the new route comes within a few seconds of the turn and begins by it,
// on the street the vehicle drives, not on a road beyond the block.
void FixUpdateTest::LeaveIntoSideStreet(bool english) {
    constexpr MapPoint kStart{5000, 3000};
    constexpr MapPoint kTurn{5000, 4500};
    constexpr MapPoint kGoal{5300, 5900};
    {
        m_Common.SetLanguage(english ? LANG_ENGLISH : LANG_JAPANESE);
        const std::string language = english ? "en" : "ja";
        Run([&] {
            fe.Then([&] {
                CDlgMainMap& map = *m_Map;
                GuideFrom(kStart, kGoal, {MapPoint{kStart.x, kStart.y - 100}, kStart});
                ASSERT_LT(DistanceToRoute(kTurn), 5.0);
                CFixTrack track = Track();
                track.Drive({kStart, kTurn, MapPoint{6600, 4500}}, 40.0);
                std::size_t left = 0;
                std::size_t at = 0;
                for (; at < track.Fixes().size() && map.m_Rerouting == 0; ++at) {
                    Receive(track.Fixes()[at]);
                    if (left == 0 && track.Fixes()[at].fix.mapPoint.x > kTurn.x)
                        left = at;
                }
                ASSERT_EQ(map.m_Rerouting, 1);
                Shot(("reroute_side_street_" + language + ".png").c_str());
                ASSERT_TRUE(PumpUntil([&] { return map.m_Rerouting == 0; }));
                EXPECT_LE(at - left, 5u);
                const std::vector<MapPoint> route = RoutePoints();
                ASSERT_GT(route.size(), 1u);
                EXPECT_LT(std::hypot(route.front().x - kTurn.x, route.front().y - kTurn.y), 50.0);
                EXPECT_LT(DistanceToRoute(track.Fixes()[at - 1].fix.mapPoint), 100.0);
                EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
                // Driving on along the street, the panel shows the new route's figures.
                for (std::size_t i = at; i < at + 4 && i < track.Fixes().size(); ++i)
                    Receive(track.Fixes()[i]);
                CString distance;
                map.FormatGuideDistance(distance, map.GetRemainingDistance());
                EXPECT_TRUE(map.m_SkinTxtGoalDist->IsVisible());
                EXPECT_EQ(map.m_SkinTxtGoalDist->GetText(), distance);
                Shot(("reroute_side_street_after_" + language + ".png").c_str());
            });
        });
    }
}

TEST_F(FixUpdateTest, LeavingTheRouteIntoASideStreetGivesANewRouteFromTheRoadLeftWithinSeconds) {
    LeaveIntoSideStreet(false);
}

TEST_F(FixUpdateTest, LeavingTheRouteIntoASideStreetInEnglish) {
    LeaveIntoSideStreet(true);
}

// Guided south on the national road north of 松原町, the vehicle turns east at (35000, 8125) into a narrow
// street outside the town's car streets, one that car searches do not take. The new route begins ahead of
// it, where the street meets a road (not on the national road behind it, nor on the expressway); while the
// vehicle drives on to it, the plate says how far the goal is, counting down, and when it is reached, and no
// other search is made;
// from there guidance goes on along the route.
void FixUpdateTest::DriveIntoNarrowStreet(bool english) {
    constexpr MapPoint kStart{35000, 8800};
    constexpr MapPoint kTurn{35000, 8125};
    constexpr MapPoint kGoal{35000, 4000}; // 松原町役場
    m_Common.SetLanguage(english ? LANG_ENGLISH : LANG_JAPANESE);
    const std::string language = english ? "en" : "ja";
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            GuideFrom(kStart, kGoal, {MapPoint{kStart.x, kStart.y + 100}, kStart});
            ASSERT_LT(DistanceToRoute(kTurn), 5.0);
            CFixTrack track = Track();
            track.Drive({kStart, kTurn, MapPoint{kTurn.x + 600, kTurn.y}}, 40.0);
            std::size_t turned = 0;
            std::size_t at = 0;
            for (; at < track.Fixes().size() && map.m_Rerouting == 0; ++at) {
                Receive(track.Fixes()[at]);
                if (turned == 0 && track.Fixes()[at].truth.x > kTurn.x)
                    turned = at;
            }
            ASSERT_EQ(map.m_Rerouting, 1);
            ASSERT_TRUE(PumpUntil([&] { return map.m_Rerouting == 0; }));
            EXPECT_LE(at - turned, 5u);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            const std::vector<MapPoint> route = RoutePoints();
            ASSERT_GT(route.size(), 2u);
            const MapPoint here = track.Fixes()[at - 1].truth;
            EXPECT_GT(route.front().x, here.x + 100);
            EXPECT_GT(route.front().y, 5500); // not the expressway's, which runs by 5060

            // On along the street to where the route begins, then a kilometre of the route.
            std::vector<MapPoint> path{here, MapPoint{route.front().x, kTurn.y}};
            if (route.front().y != kTurn.y)
                path.push_back(route.front());
            CFixTrack on = Track();
            on.Drive(path, 40.0);
            const std::size_t approach = on.Size();
            std::vector<MapPoint> ahead{route.front()};
            for (std::size_t i = 1; i < route.size() && ahead.size() < 6; ++i)
                ahead.push_back(route[i]);
            on.Drive(ahead, 40.0);
            std::set<std::u16string> plates;
            int searches = 0;
            for (std::size_t i = 0; i < on.Size(); ++i) {
                Receive(on.Fixes()[i]);
                if (map.m_Rerouting == 1) {
                    ++searches;
                    PumpUntil([&] { return map.m_Rerouting == 0; });
                }
                if (i < approach && map.GetGuidePhase() == GUIDE_PHASE_AFTER_SEARCH) {
                    CString distance;
                    map.FormatGuideDistance(distance, map.GetRemainingDistance());
                    EXPECT_TRUE(map.m_SkinTxtGoalDist->IsVisible());
                    EXPECT_EQ(map.m_SkinTxtGoalDist->GetText(), distance);
                    plates.insert(std::u16string(map.m_SkinTxtGoalDist->GetText().GetString()));
                    // The arrival clock runs on with the time, at the whole new route's length.
                    std::int64_t now = 0;
                    map.GetNowTime(&now);
                    CTimeSpan whole;
                    m_Engine->GetRemainingTime(&whole, RoutePosition{0, 0.0});
                    EXPECT_EQ(map.m_SkinTxtGoalTime->GetText(),
                              CDlgMainMap::ClockText(now + whole.GetTotalSeconds()));
                }
                if (i == approach / 2) {
                    // Wide enough to show the route ahead, then back to the guidance's scale.
                    for (int out = 0; out < 3; ++out)
                        CDlgMainMap::OnClickZoomDown(&map, 0, 0, 0, -1, map.m_SkinBtnZoomDown);
                    Shot(("narrow_street_approach_" + language + ".png").c_str());
                    for (int in = 0; in < 3; ++in)
                        CDlgMainMap::OnClickZoomUp(&map, 0, 0, 0, -1, map.m_SkinBtnZoomUp);
                }
            }
            EXPECT_EQ(searches, 0);
            EXPECT_GE(plates.size(), 3u);
            EXPECT_EQ(map.GetGuidePhase(), GUIDE_PHASE_FOLLOWING);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            Shot(("narrow_street_on_route_" + language + ".png").c_str());
        });
    });
    m_Common.SetLanguage(LANG_JAPANESE);
}

TEST_F(FixUpdateTest, DrivingIntoANarrowStreetLeadsOnToTheRouteWhereTheStreetMeetsARoad) {
    DriveIntoNarrowStreet(false);
}

TEST_F(FixUpdateTest, DrivingIntoANarrowStreetInEnglish) {
    DriveIntoNarrowStreet(true);
}
