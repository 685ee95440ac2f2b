// The main map from a goal set at its centre to arrival, on the sample world: the route-condition panel and
// the routes of each kind with their summary, the choice between plural routes, a cancelled and a failed
// search, guidance started with its prompts, the program killed during guidance and resumed on the same
// route at the next start, and the two ends of guidance. The route points' files and the destination
// history are checked on what the map writes.
#include "platform/base/utf8.h"
#include "platform/files/file_fault_injection.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/mainmap/route_guidance_scene.h"
#include "tools/writers/point_file_writer.h"
#include "tools/writers/saved_route_writer.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>

using namespace main_map_test;

namespace {

// A start and a goal of the sample world joined by roads, the goal in the city.
constexpr MapPoint kStart{4000, 5000};
constexpr MapPoint kGoal{7500, 6000};

const CString kMarkFolder = u"\\Storage Card\\tmp\\MARK\\";
// Where the map takes the icons of its points from: the skin folder.
const CString kIconFolder = u"\\Storage Card\\SYSTEM\\BITMAP\\";

class RouteGuidanceTest : public RouteGuidanceScene {
protected:
    // Goal, request and the route-information panel, as the user reaches it.
    void FindRoute() {
        SetGoalAt(kGoal);
        RequestFrom(kStart);
        ASSERT_TRUE(PumpUntil([&] { return m_Map->m_MapMode == MAP_MODE_ROUTE_INFO; }));
    }
    void StartGuidanceFromPanel() {
        ForgetHeard();
        CDlgMainMap::OnClickStartNavi(m_Map.get(), 0, 0, 0, -1, m_Map->m_SkinBtnStartNavi);
    }
    // The next start, with an engine that has never seen the route.
    void Restart() {
        m_Map.reset();
        m_Engine = std::make_unique<CNaviEngine>(&m_Common);
        UseEngine();
    }
    // The next start offers no guidance to resume: the map just follows the vehicle.
    void ExpectNoResumeOfferAtTheNextStart() {
        Restart();
        Run([&] {
            fe.Then([&] {
                EXPECT_FALSE(PopupShown());
                EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_TRACKING);
            });
        });
    }
};

} // namespace

TEST_F(RouteGuidanceTest, AGoalAtTheCentreGivesARouteOfEachKindWithItsSummary) {
    // The factory's distance from which ordinary roads first are told that highways may be used: the goal
    // lies closer.
    Set(u"AUTO_HIGHWAY_USE_DIST", u"30");
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetGoalAt(kGoal);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);
            EXPECT_EQ(map.m_GoalPointCount, 1);
            EXPECT_EQ(map.m_GoalPoint->GetMemo(0), CString(u"0"));
            // Without a point from a search the goal is described by its position.
            EXPECT_EQ(map.m_SkinBtnNaviCondGoal->GetText().Find(u"地点：N"), 0);
            EXPECT_EQ(map.m_GoalPoint->GetName(0), map.m_SkinBtnNaviCondGoal->GetText());
            EXPECT_EQ(map.GetCheckedNaviCond(), NAVI_COND_RECOMMEND);
            EXPECT_EQ(Heard(), std::vector<std::u16string>{u"menu76.wav"});
            Shot("route_condition.png");

            const struct {
                SkinEventCallback button;
                int kind;
                SearchCondition first;
            } kinds[] = {
                {&CDlgMainMap::OnClickNaviCondNormal, NAVI_COND_NORMAL, {2, 0, 1, 1, 0, 0}},
                {&CDlgMainMap::OnClickNaviCondHighWay, NAVI_COND_HIGHWAY, {2, 2, 1, 1, 0, 0}},
                {&CDlgMainMap::OnClickNaviCondRecommend, NAVI_COND_RECOMMEND, {2, 2, 1, 1, 0, 0}},
                {&CDlgMainMap::OnClickNaviCondDist, NAVI_COND_DIST, {1, 2, 0, 0, 0, 0}},
            };
            for (const auto& k : kinds) {
                k.button(&map, 0, 0, 0, -1, nullptr);
                EXPECT_EQ(map.GetCheckedNaviCond(), k.kind);
                const MapPoint centre = map.m_MapCenter;
                const int scale = map.m_ScaleNo;
                const CString scaleText = map.m_SkinBtnChangeScale->GetText();
                const double scaleDistance = map.m_ScaleDistance;
                RequestFrom(kStart);
                ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; })) << k.kind;
                ASSERT_EQ(map.GetConditions().size(), 1u);
                EXPECT_EQ(map.GetConditions()[0].costMode, k.first.costMode) << k.kind;
                EXPECT_EQ(map.GetConditions()[0].roadPreference, k.first.roadPreference) << k.kind;
                EXPECT_EQ(map.m_NaviCond, k.kind);
                EXPECT_GT(m_Engine->GetRoutePointCount(), 1);
                EXPECT_NE(map.m_SkinPicRunTimeInfo->GetText().Find(u"時間 "), -1);
                const CString distance = map.m_SkinPicGoalDistInfo->GetText();
                EXPECT_EQ(distance.Right(1), CString(u"m")) << k.kind;
                // The whole route shows: the map stands at the middle of its box, ends on the screen.
                for (const MapPoint end :
                     {EngineRoutePoints(*m_Engine).front(), EngineRoutePoints(*m_Engine).back()}) {
                    const POINT screen = ScreenOf(end);
                    EXPECT_TRUE(screen.x >= 0 && screen.x < 800 && screen.y >= 0 && screen.y < 480) << k.kind;
                }
                // The scale button tells the fitted scale, and the toll-road check measures with it.
                EXPECT_NE(map.m_ScaleNo, scale);
                CString fitted;
                map.GetScaleText(&fitted);
                EXPECT_EQ(map.m_SkinBtnChangeScale->GetText(), fitted) << k.kind;
                EXPECT_NE(fitted, scaleText);
                if (k.kind == NAVI_COND_NORMAL)
                    Shot("route_info.png");
                // Back to the panel with the view of the request and the condition lit.
                CDlgMainMap::OnClickBack(&map, 0, 0, 0, -1, nullptr);
                EXPECT_EQ(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);
                EXPECT_EQ(map.m_MapCenter.x, centre.x);
                EXPECT_EQ(map.m_ScaleNo, scale);
                EXPECT_EQ(map.m_SkinBtnChangeScale->GetText(), scaleText);
                EXPECT_EQ(map.m_ScaleDistance, scaleDistance);
                EXPECT_EQ(map.m_RouteKind, k.kind);
            }
        });
    });
}

TEST_F(RouteGuidanceTest, PluralRoutesAreOfferedAndTheChosenOneIsGuided) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetGoalAt(kGoal);
            CDlgMainMap::OnClickNaviCondPlural(&map, 0, 0, 0, -1, nullptr);
            RequestFrom(kStart);
            ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
            // Highway first, ordinary roads first, shortest distance.
            ASSERT_EQ(map.GetConditions().size(), 3u);
            EXPECT_EQ(map.GetConditions()[1].roadPreference, 0);
            EXPECT_EQ(map.GetConditions()[2].costMode, 1);
            for (CSkinToggle* toggle : map.m_SkinBtnUseRouteSelect)
                EXPECT_TRUE(toggle->IsVisible());
            EXPECT_EQ(m_Engine->GetSelectedRoute(), 0);
            Shot("plural_routes.png");

            CDlgMainMap::OnClickUseRouteSelect(&map, 0, 0, 0, 2, map.m_SkinBtnUseRouteSelect[2]);
            EXPECT_EQ(map.m_RouteKind, NAVI_COND_DIST);
            EXPECT_EQ(m_Engine->GetSelectedRoute(), 2);
            EXPECT_EQ(map.m_SkinBtnUseRouteSelect[2]->GetCheck(), true);
            EXPECT_EQ(map.m_SkinBtnUseRouteSelect[0]->GetCheck(), false);
            const std::vector<MapPoint> chosen = EngineRoutePoints(*m_Engine);
            Shot("plural_route_chosen.png");

            StartGuidanceFromPanel();
            EXPECT_EQ(map.m_MapMode, MAP_MODE_GUIDANCE);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"NAVI05.wav", u"NAVI01.wav"}));
            EXPECT_TRUE(SamePoints(EngineRoutePoints(*m_Engine), chosen));
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"YES"));
            EXPECT_EQ(m_Common.m_Config->GetInt(u"NAVI_COND_MODEG"), NAVI_COND_DIST);
            EXPECT_TRUE(SavedRouteExists(u"LastRouteData.dat"));
            EXPECT_TRUE(map.m_SkinBtnNaviEnd->IsVisible());
            EXPECT_FALSE(map.m_SkinBtnNowPos->IsVisible());
            Shot("guidance.png");

            // The stop button ends guidance: tracking, the marker "NO", the saved route kept.
            CDlgMainMap::OnClickNowPos(&map, 0, 0, 0, -1, map.m_SkinBtnNaviEnd);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_CURRENT_POSITION);
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"NO"));
            EXPECT_TRUE(SavedRouteExists(u"LastRouteData.dat"));
        });
    });
}

TEST_F(RouteGuidanceTest, TheRerouteButtonSearchesAgainAndGuidesOnByItself) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            FindRoute();
            StartGuidanceFromPanel();
            ForgetHeard();
            CDlgMainMap::OnClickReqReroute(&map, 0, 0, 0, -1, map.m_SkinBtnReqReroute);
            EXPECT_EQ(map.m_RerouteRequested, 1);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_SEARCH);
            FixesAt(kStart, 3);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_SEARCHING);
            ASSERT_TRUE(PumpUntil([&] { return !PopupShown(); }));
            EXPECT_EQ(Heard().front(), u"navi87.wav");
            ForgetHeard();
        });
        // Guidance starts again by its timer, without prompts.
        fe.Wait(200);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_MapMode, MAP_MODE_GUIDANCE);
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_TRUE(Heard().empty());
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"YES"));
        });
    });
}

TEST_F(RouteGuidanceTest, ALongDemonstrationOnOrdinaryRoadsIsNoticedAndRunsAsRecommended) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            map.m_MapCenter = kStart;
            CDlgMainMap::OnSetStart(&map, 0, 0, 0, -1, map.m_SkinBtnSetStart);
            EXPECT_EQ(map.m_StartPointCount, 1);
            SetGoalAt(kGoal);
            CDlgMainMap::OnClickNaviCondNormal(&map, 0, 0, 0, -1, nullptr);
            map.m_AutoHighwayUseDist = 1;
            map.m_Demo = 1;
            map.StartRouteRequest(map.m_RouteKind, FALSE);
            EXPECT_TRUE(PopupShown());
            EXPECT_EQ(PopupMessage(), CString(u"1km以上は高速道路を\n使用することがあります。"));
            EXPECT_EQ(map.m_PopupAction, POPUP_ACTION_HIGHWAY_NOTICE);
            EXPECT_EQ(map.GetKind(), GUIDANCE_KIND_OFF);
            Shot("highway_notice.png");
        });
        fe.Wait(3100);
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            EXPECT_EQ(map.m_PopupAction, 0);
            EXPECT_EQ(map.m_NaviCond, NAVI_COND_RECOMMEND);
            EXPECT_EQ(map.GetKind(), GUIDANCE_KIND_TEST_RUN);
            EXPECT_TRUE(map.m_SkinBtnTestNavi->IsVisible());
        });
    });
}

TEST_F(RouteGuidanceTest, WalkingGuidanceSpeaksItsPromptAndKeepsTheWalkingRoute) {
    Set(u"MOVE_TYPE", u"WALK");
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            ASSERT_EQ(map.m_MoveType, MOVE_TYPE_WALK);
            FindRoute();
            StartGuidanceFromPanel();
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"NAVI05.wav", u"NAVI02.wav"}));
            EXPECT_TRUE(SavedRouteExists(u"LastRouteData.dat"));
            EXPECT_TRUE(SavedRouteExists(u"LastRouteWalkData.dat"));
            EXPECT_EQ(map.m_WalkRouteLoaded, 1);
        });
    });
}

TEST_F(RouteGuidanceTest, GoingHomeAndDraggingMoveTheGoal) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            // No home registered: a message, nothing else.
            CDlgMainMap::OnClickReturnHome(&map, 0, 0, 0, -1, map.m_SkinBtnReturnHome);
            EXPECT_EQ(PopupMessage(), CString(u"\n自宅が登録されていません。"));
            EXPECT_EQ(map.m_GoalPointCount, 0);
            EXPECT_NE(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);

            map.m_RegiPoint->Add(kGoal.x, kGoal.y, u"img_flag_00.bmp", CString(), u"我が家", u"自宅",
                                 CString());
            CDlgMainMap::OnClickReturnHome(&map, 0, 0, 0, -1, map.m_SkinBtnReturnHome);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);
            EXPECT_EQ(map.m_GoalPoint->GetPoint(0).x, kGoal.x);
            EXPECT_EQ(map.m_GoalPoint->GetMemo(0), CString(u"2"));
            EXPECT_EQ(map.m_SkinBtnNaviCondGoal->GetText(), CString(u"自宅"));
            EXPECT_EQ(map.m_RouteKind, NAVI_COND_RECOMMEND);

            // The goal flag dragged 40 pixels right: it follows the finger and its road type is any again.
            map.SetMode(MAP_MODE_SCROLL);
            Repaint();
            const POINT flag = ScreenOf(kGoal);
            map.m_DragGoal = 1;
            map.m_DragOffset = POINT{0, 0};
            map.OnMouseMove(0, CPoint(flag.x + 40, flag.y));
            map.m_DragGoal = 0;
            const POINT moved = ScreenOf(map.m_GoalPoint->GetPoint(0));
            EXPECT_NEAR(moved.x, flag.x + 40, 1);
            EXPECT_NEAR(moved.y, flag.y, 1);
            EXPECT_EQ(map.m_GoalPoint->GetMemo(0), CString(u"0"));
        });
    });
}

TEST_F(RouteGuidanceTest, ACancelledSearchReturnsToTheConditionPanel) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetGoalAt(kGoal);
            const MapPoint centre = map.m_MapCenter;
            RequestFrom(kStart);
            // The search runs on the worker: its completion has not been delivered yet.
            EXPECT_EQ(map.m_MapMode, MAP_MODE_SEARCHING);
            EXPECT_TRUE(PopupShown());
            EXPECT_EQ(PopupMessage(), CString(u"ルート検索中です。\n少々お待ちください。"));
            Shot("searching.png");
            ForgetHeard();
            CDlgMainMap::OnClickCancelSearch(&map, 0, 0, 0, -1, nullptr);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_NONE);
            EXPECT_FALSE(PopupShown());
            EXPECT_EQ(map.m_MapCenter.x, centre.x);
            EXPECT_EQ(Heard(), std::vector<std::u16string>{u"navi88.wav"});
            // A completion that still arrives changes nothing.
            PumpUntil([] { return false; }, 300);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);
        });
    });
}

TEST_F(RouteGuidanceTest, AFailedSearchShowsItsMessageAndCode) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            // A goal far from every road of the world.
            SetGoalAt(MapPoint{kGoal.x + 400000, kGoal.y + 400000});
            const MapPoint centre = map.m_MapCenter;
            ForgetHeard();
            RequestFrom(kStart);
            ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_CONDITION; }));
            const CString message = PopupMessage();
            EXPECT_EQ(message.Find(u"\nルート検索できません。\n["), 0);
            EXPECT_EQ(message.Right(1), CString(u"]"));
            EXPECT_NE(message.Find(u"[-"), -1);
            EXPECT_TRUE(PopupShown());
            EXPECT_EQ(map.m_MapCenter.x, centre.x);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_NONE);
            const std::vector<std::u16string> heard = Heard();
            EXPECT_NE(std::find(heard.begin(), heard.end(), u"navi85.wav"), heard.end());
            Shot("search_failed.png");
            // The message closes itself after 3 s.
        });
        fe.Wait(3100);
        fe.Then([&] { EXPECT_FALSE(PopupShown()); });
    });
}

TEST_F(RouteGuidanceTest, ARegisteredPointAtACornerOfTheMapRangeChosenAsTheGoalFindsNoRoad) {
    Run([&] {
        fe.Then([&] {
            // A hand-edited point file whose points lie at the four corners of the 32-bit range.
            PointFileDesc corners;
            for (const MapPoint corner : {MapPoint{INT32_MIN, INT32_MIN}, MapPoint{INT32_MAX, INT32_MIN},
                                          MapPoint{INT32_MIN, INT32_MAX}, MapPoint{INT32_MAX, INT32_MAX}}) {
                PointFileRecord record;
                record.x = corner.x;
                record.y = corner.y;
                record.name = u"隅";
                record.category = u"その他";
                corners.records.push_back(record);
            }
            const LeBytes bytes = PointFileBytes(corners);
            s_Device->WriteFile(m_Map->m_RegiPoint->GetPath().GetString(),
                                std::string(bytes.begin(), bytes.end()));
            ASSERT_TRUE(m_Map->m_RegiPoint->Reload());
            ASSERT_EQ(m_Map->m_RegiPoint->GetCount(), 4);
        });
        for (int i = 0; i < 4; ++i) {
            fe.Then([&, i] {
                SCOPED_TRACE(i);
                CDlgMainMap& map = *m_Map;
                // The registered-points screen hands the point back: the map shows it, and it becomes the
                // goal.
                SetGoalAt(map.m_RegiPoint->GetPoint(i));
                RequestFrom(kStart);
                ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_CONDITION; }));
                // The failure of a goal far from every road.
                EXPECT_NE(PopupMessage().Find(u"[-1217]"), -1);
                EXPECT_EQ(map.m_NaviState, NAVI_STATE_NONE);
                if (i == 3)
                    Shot("search_failed_corner.png");
            });
            // The message closes itself after 3 s.
            fe.Wait(3100);
        }
    });
}

TEST_F(RouteGuidanceTest, GuidanceKilledByAPowerLossIsResumedOnTheSameRouteAtTheNextStart) {
    std::vector<MapPoint> guided;
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            const CString scaleText = map.m_SkinBtnChangeScale->GetText();
            FindRoute();
            StartGuidanceFromPanel();
            // Guidance goes on at the scale from before the overview, and the button says so.
            EXPECT_EQ(map.m_SkinBtnChangeScale->GetText(), scaleText);
            guided = EngineRoutePoints(*m_Engine);
            // Looking elsewhere and coming back keeps the guidance resumable.
            map.LeaveGuidanceView();
            EXPECT_TRUE(map.m_SkinBtnResumeNavi->IsVisible());
            CDlgMainMap::OnClickNowPos(&map, 0, 0, 0, -1, map.m_SkinBtnResumeNavi);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_GUIDANCE);
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"YES"));
        });
    });
    ASSERT_GT(guided.size(), 1u);
    Restart();
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            EXPECT_TRUE(PopupShown());
            EXPECT_EQ(PopupMessage(), CString(u"\n前回の案内が中断されています\n案内を継続しますか？"));
            Shot("resume_offer.png");
            ForgetHeard();
            CDlgMainMap::OnClickResumeYes(&map, 0, 0, 0, -1, nullptr);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_RESUMING);
            EXPECT_TRUE(SamePoints(EngineRoutePoints(*m_Engine), guided));
            FixesAt(kStart, 3);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_GUIDANCE);
            EXPECT_TRUE(SamePoints(EngineRoutePoints(*m_Engine), guided));
            EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"NAVI05.wav", u"NAVI01.wav"}));
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"YES"));
            Shot("resumed_guidance.png");
        });
    });
    // Declined, the offer is not made again.
    m_Map.reset();
    Run([&] {
        fe.Then([&] {
            ASSERT_TRUE(PopupShown());
            CDlgMainMap::OnClickResumeNo(m_Map.get(), 0, 0, 0, -1, nullptr);
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_TRACKING);
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"NO"));
        });
    });
    Run([&] { fe.Then([&] { EXPECT_FALSE(PopupShown()); }); });
}

TEST_F(RouteGuidanceTest, AnUnreadableSavedRouteIsNotOfferedForResuming) {
    // A route file cut short and one of other bytes: guidance cannot go on on either.
    const LeBytes whole = SavedRouteBytes(SampleSavedRoute());
    const std::string damaged[] = {
        std::string(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)),
        std::string(300, '\x7f')};
    for (const std::string& bytes : damaged) {
        s_Device->WriteFile(u"\\Storage Card\\tmp\\LastRouteData.dat", bytes);
        Set(u"END_NAVI_PROCESSING", u"YES");
        m_Common.m_Config->Save();
        Run([&] {
            fe.Then([&] {
                EXPECT_FALSE(PopupShown());
                EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_TRACKING);
                EXPECT_EQ(m_Map->m_MapMode, MAP_MODE_CURRENT_POSITION);
            });
        });
    }
}

// A flash with room for the settings but not for the route: the guidance that starts stores its resume
// marker, and the route of an earlier guidance, still on the flash, must not be offered in its place.
TEST_F(RouteGuidanceTest, AGuidanceWhoseRouteTheFlashDidNotTakeOffersNoEarlierRouteAtTheNextStart) {
    const std::filesystem::path refused = s_Device->HostPath(u"\\Storage Card\\tmp\\LastRouteData.dat_tmp");
    const LeBytes earlier = SavedRouteBytes(SampleSavedRoute());
    s_Device->WriteFile(u"\\Storage Card\\tmp\\LastRouteData.dat",
                        std::string(earlier.begin(), earlier.end()));
    // The route's save writes a file of this name first: a folder in its way refuses it.
    std::filesystem::create_directories(refused);
    Run([&] {
        fe.Then([&] {
            FindRoute();
            StartGuidanceFromPanel();
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"YES"));
        });
    });
    std::filesystem::remove(refused);
    ExpectNoResumeOfferAtTheNextStart();
}

// The point folder full, the rest of the flash taking files: a second guidance could store its route but
// not its goal, beside which the first guidance's goal stays on the flash. A restart after the program was
// killed must resume neither route towards the first goal.
TEST_F(RouteGuidanceTest, AGuidanceWhoseGoalTheFlashDidNotTakeIsNeverResumedTowardsAnEarlierGoal) {
    std::unique_ptr<CReadOnlyFolderInjection> full;
    Run([&] {
        fe.Then([&] {
            FindRoute();
            StartGuidanceFromPanel();
            ASSERT_TRUE(SavedRouteExists(u"LastRouteData.dat"));
            CDlgMainMap::OnClickNowPos(m_Map.get(), 0, 0, 0, -1, m_Map->m_SkinBtnNaviEnd);
            full = std::make_unique<CReadOnlyFolderInjection>(u"\\Storage Card\\tmp\\MARK", ERROR_DISK_FULL);
            SetGoalAt(MapPoint{kGoal.x - 800, kGoal.y + 400});
            RequestFrom(kStart);
            ASSERT_TRUE(PumpUntil([&] { return m_Map->m_MapMode == MAP_MODE_ROUTE_INFO; }));
            StartGuidanceFromPanel();
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"YES"));
        });
    });
    // Killed: what the map would write on its way out never reaches the flash.
    m_Map.reset();
    full.reset();
    EXPECT_FALSE(SavedRouteExists(u"LastRouteData.dat"));
    ExpectNoResumeOfferAtTheNextStart();
}

// The same on foot, where an earlier walking route's last save was cut short and left only its twin: neither
// the walking route's file nor its twin stays, and the walk button of the next start shows no route.
TEST_F(RouteGuidanceTest, AWalkingGuidanceWhoseGoalTheFlashDidNotTakeLeavesNoEarlierWalkingRouteBehind) {
    const LeBytes earlier = SavedRouteBytes(SampleSavedRoute());
    s_Device->WriteFile(u"\\Storage Card\\tmp\\LastRouteWalkData.dat_tmp",
                        std::string(earlier.begin(), earlier.end()));
    Set(u"MOVE_TYPE", u"WALK");
    std::unique_ptr<CReadOnlyFolderInjection> full;
    Run([&] {
        fe.Then([&] {
            full = std::make_unique<CReadOnlyFolderInjection>(u"\\Storage Card\\tmp\\MARK", ERROR_DISK_FULL);
            FindRoute();
            StartGuidanceFromPanel();
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_GUIDANCE);
        });
    });
    full.reset();
    EXPECT_FALSE(SavedRouteExists(u"LastRouteWalkData.dat"));
    EXPECT_FALSE(SavedRouteExists(u"LastRouteWalkData.dat_tmp"));
    Restart();
    Run([&] {
        fe.Then([&] {
            CDlgMainMap::OnClickWalkOn(m_Map.get(), 0, 0, 0, -1, m_Map->m_SkinBtnWalkOn);
            EXPECT_EQ(m_Engine->GetRoutePointCount(), 0) << "an earlier walking route shown";
        });
    });
}

TEST_F(RouteGuidanceTest, ArrivalEndsGuidanceWithItsPrompts) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            FindRoute();
            StartGuidanceFromPanel();
            ForgetHeard();
            // The vehicle drives the route to its end.
            CFixTrack track = Track();
            track.Drive(EngineRoutePoints(*m_Engine), 60.0).Stand(3);
            for (const TrackFix& f : track.Fixes()) {
                if (map.m_NaviState != NAVI_STATE_GUIDANCE)
                    break;
                Receive(f);
            }
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_OPERATION);
            // The left turn on the way is announced at 500 m, 300 m and just before it; then the arrival.
            EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"navi32.wav", u"navi22.wav", u"navi12.wav",
                                                            u"navi63.wav", u"navi89.wav"}));
            EXPECT_EQ(Get(u"END_NAVI_PROCESSING"), CString(u"NO"));
            EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_X"), map.m_MapCenter.x);
            Shot("arrived.png");

            // The end of the demonstration drive: its own prompt, the scroll mode, nothing followed.
            ForgetHeard();
            map.OnGuidanceEnded(GUIDANCE_KIND_TEST_RUN, 0, nullptr);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_NONE);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_SCROLL);
            EXPECT_EQ(Heard(), std::vector<std::u16string>{u"navi65.wav"});
        });
    });
}

TEST_F(RouteGuidanceTest, OnFootTheGoalIsReachedStrictlyWithinTwentyUnits) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetGoalAt(kGoal);
            // Straight distances in map units from the goal: 20.0 exactly, and 19.80.
            const struct {
                MapPoint offset;
                int arrived;
            } cases[] = {{{20, 0}, 0}, {{14, 14}, 1}};
            for (const auto& c : cases) {
                ForgetHeard();
                MatchedPosition matched{};
                matched.point = MapPoint{kGoal.x + c.offset.x, kGoal.y + c.offset.y};
                EXPECT_EQ(map.CheckWalkArrival(&matched), c.arrived) << c.offset.x;
                EXPECT_EQ(Heard().size(), static_cast<std::size_t>(c.arrived));
            }
            EXPECT_EQ(map.m_MapMode, MAP_MODE_OPERATION);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);
        });
    });
}

TEST_F(RouteGuidanceTest, TheRouteRequestTakesThePointsTheMapShows) {
    // Files left by an older program: two goals and two starts; the map shows the last of each.
    {
        CPointFile goals(&m_Common, kMarkFolder + u"POINTGOAL.DAT", kIconFolder);
        goals.Add(1000, 1000, u"img_flag_goal.bmp", CString(), u"古い", u"GOAL", u"1");
        goals.Add(kGoal.x, kGoal.y, u"img_flag_goal.bmp", CString(), u"新しい", u"GOAL", u"2");
        CPointFile starts(&m_Common, kMarkFolder + u"POINTSTART.DAT", kIconFolder);
        starts.Add(2000, 2000, u"img_flag_start.bmp", CString(), u"古い", CString(), CString());
        starts.Add(kStart.x, kStart.y, u"img_flag_start.bmp", CString(), u"新しい", CString(), u"1");
        CPointFile ways(&m_Common, kMarkFolder + u"POINTWAY.DAT", kIconFolder);
        ways.Add(5000, 5500, u"img_flag_goal.bmp", CString(), u"経由", CString(), u"2");
    }
    Set(u"USE_WAY_POINT", u"YES");
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            RouteRequest request;
            map.BuildRouteRequest(NAVI_COND_RECOMMEND, &request);
            EXPECT_EQ(request.goal.x, kGoal.x);
            EXPECT_EQ(request.goalRoadType, POINT_ROAD_NORMAL);
            EXPECT_EQ(request.start.x, kStart.x);
            EXPECT_EQ(request.startRoadType, POINT_ROAD_HIGHWAY);
            EXPECT_EQ(request.viaCount, 1);
            EXPECT_EQ(request.via[0].x, 5000);
            EXPECT_EQ(request.viaRoadTypes[0], POINT_ROAD_ANY);
            EXPECT_EQ(map.m_SkinBtnNaviCondGoal->GetText(), CString(u"新しい"));
            // A condition outside the table asks for nothing.
            RouteRequest none;
            map.BuildRouteRequest(9, &none);
            EXPECT_TRUE(none.conditions.empty());
        });
    });
}

TEST_F(RouteGuidanceTest, GoalsMoveTheirFlagAndLeaveAHistoryThatFitsItsBuffer) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            map.m_MaxRegistGoalCnt = 2;
            map.m_RegiPoint->Add(10, 10, u"img_flag_00.bmp", CString(), u"登録", CString(), CString());
            const MapPoint places[] = {{kGoal.x, kGoal.y},
                                       {kGoal.x + 50, kGoal.y},
                                       {kGoal.x + 100, kGoal.y},
                                       {kGoal.x + 50, kGoal.y}};
            for (const MapPoint place : places) {
                g_ChosenPointName = u"青葉駅";
                map.m_MapCenter = place;
                map.SetGoal(POINT_ROAD_HIGHWAY);
            }
            // One goal entry, at the last place, with the last road type.
            EXPECT_EQ(map.m_GoalPoint->GetCount(), 1);
            EXPECT_EQ(map.m_GoalPoint->GetPoint(0).x, kGoal.x + 50);
            EXPECT_EQ(map.m_GoalPoint->GetMemo(0), CString(u"1"));
            // The history: at most two, the oldest gone, no two at one place, the other point kept.
            ASSERT_EQ(map.m_RegiPoint->GetCount(), 3);
            EXPECT_EQ(map.m_RegiPoint->GetName(0), CString(u"登録"));
            EXPECT_EQ(map.m_RegiPoint->GetPoint(1).x, kGoal.x + 100);
            EXPECT_EQ(map.m_RegiPoint->GetPoint(2).x, kGoal.x + 50);
            EXPECT_EQ(map.m_RegiPoint->GetName(2).Find(u"青葉駅||"), 0);
            EXPECT_EQ(map.m_NewHistoryStart, 2);

            // A name far longer than the history's buffer is cut, the date kept whole.
            g_ChosenPointName = CString(std::u16string(600, u'駅'));
            map.m_MapCenter = MapPoint{kGoal.x + 200, kGoal.y};
            map.SetGoal(POINT_ROAD_ANY);
            const CString name = map.m_RegiPoint->GetName(map.m_RegiPoint->GetCount() - 1);
            EXPECT_LT(CNaviCommon::GetMultiByteLength(name), 512);
            EXPECT_EQ(name.Find(u"駅||"), name.GetLength() - 16 - 3);
            // A goal without a chosen point leaves no history.
            g_ChosenPointName.Empty();
            const int count = map.m_RegiPoint->GetCount();
            map.m_MapCenter = MapPoint{kGoal.x + 300, kGoal.y};
            map.SetGoal(POINT_ROAD_ANY);
            EXPECT_EQ(map.m_RegiPoint->GetCount(), count);
        });
    });
    // The goal file was written at once.
    CPointFile goals(&m_Common, kMarkFolder + u"POINTGOAL.DAT", kIconFolder);
    EXPECT_EQ(goals.GetCount(), 1);
    EXPECT_EQ(goals.GetPoint(0).x, kGoal.x + 300);
}

// A goal or start set at the map centre by its button is named alike in every view: by its position
// without a point from a search (or with one far off), by the chosen point's name near it. The bird's-eye
// view puts far points on its horizon, a few hundred pixels from the centre, which must not make them near.
TEST_F(RouteGuidanceTest, APointSetAtTheCentreIsNamedAlikeInEveryView) {
    const struct {
        const char* name;
        void (CDlgMainMap::*mode)();
    } views[] = {{"north up", &CDlgMainMap::OnNorthUpMode},
                 {"heading up", &CDlgMainMap::OnHeadingUpMode},
                 {"bird's-eye", &CDlgMainMap::OnBirdViewMode}};
    const MapPoint chosen{kGoal.x + 40, kGoal.y};
    // Where the centre stands when the point is set: nothing chosen yet; on the chosen point; a little and
    // far off it.
    const struct {
        const char* what;
        bool search;
        MapPoint centre;
    } places[] = {{"no search", false, kGoal},
                  {"on the chosen point", true, chosen},
                  {"near the chosen point", true, {chosen.x + 2, chosen.y + 1}},
                  {"far behind the chosen point", true, {chosen.x, chosen.y - 3000}}};
    for (const bool english : {false, true}) {
        m_Common.SetLanguage(english ? LANG_ENGLISH : LANG_JAPANESE);
        const CString position = english ? u"N" : u"地点：N";
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(english ? "English, " : "Japanese, ") + place.what);
            std::vector<CString> goals;
            std::vector<CString> starts;
            g_ChosenPointName.Empty();
            g_ChosenPointText.Empty();
            Run([&] {
                fe.Then([&] {
                    CDlgMainMap& map = *m_Map;
                    if (place.search)
                        map.ShowChosenPoint(chosen, u"青葉駅", u"Aoba Station");
                    for (const auto& view : views) {
                        (map.*view.mode)();
                        map.m_MapCenter = place.centre;
                        map.RedrawMapImage();
                        SetGoalAt(place.centre);
                        map.m_MapCenter = place.centre;
                        CDlgMainMap::OnSetStart(&map, 0, 0, 0, -1, map.m_SkinBtnSetStart);
                        goals.push_back(map.m_SkinBtnNaviCondGoal->GetText());
                        starts.push_back(map.m_SkinBtnNaviCondStart->GetText());
                        // The route panel and the goal and start files take the same name.
                        EXPECT_EQ(map.m_SkinBtnRouteGoal->GetText(), goals.back()) << view.name;
                        EXPECT_EQ(map.m_GoalPoint->GetName(0), goals.back()) << view.name;
                        EXPECT_EQ(map.m_StartPoint->GetName(0), starts.back()) << view.name;
                        if (view.mode == &CDlgMainMap::OnBirdViewMode && !english && !place.search)
                            Shot("goal_named_in_birds_eye_view.png");
                        if (view.mode == &CDlgMainMap::OnBirdViewMode && english && !place.search)
                            Shot("goal_named_in_birds_eye_view_en.png");
                    }
                });
            });
            ASSERT_EQ(goals.size(), 3u);
            for (std::size_t i = 0; i < goals.size(); ++i) {
                EXPECT_EQ(goals[i], goals[0]) << views[i].name << ": " << ToUtf8(goals[i]);
                EXPECT_EQ(starts[i], goals[0]) << views[i].name << ": " << ToUtf8(starts[i]);
            }
            const bool named = place.search && place.centre.y != chosen.y - 3000;
            EXPECT_EQ(goals[0].Find(position) == 0, !named) << ToUtf8(goals[0]);
            if (named) {
                EXPECT_EQ(goals[0].Find(english ? u"Aoba Station" : u"青葉駅"), 0) << ToUtf8(goals[0]);
            }
        }
    }
    // The goal file keeps the last name set.
    CPointFile goals(&m_Common, kMarkFolder + u"POINTGOAL.DAT", kIconFolder);
    ASSERT_EQ(goals.GetCount(), 1);
    EXPECT_EQ(goals.GetName(0).Find(u"N"), 0);
}

TEST_F(RouteGuidanceTest, ARouteOfOnePointFitsTheMostDetailedScale) {
    RouteRecord route = SampleSavedRoute();
    for (RoutePoint& point : route.points)
        point.point = kGoal;
    const LeBytes bytes = SavedRouteBytes(route);
    s_Device->WriteFile(u"\\Storage Card\\tmp\\one_point.dat", std::string(bytes.begin(), bytes.end()));
    Run([&] {
        fe.Then([&] {
            ASSERT_EQ(m_Engine->LoadRoute(u"\\Storage Card\\tmp\\one_point.dat"), 1);
            m_Map->m_ScaleNo = 7;
            m_Map->FitRouteToScreen();
            EXPECT_EQ(m_Map->m_MapCenter.x, kGoal.x);
            EXPECT_EQ(m_Map->m_MapCenter.y, kGoal.y);
            EXPECT_EQ(m_Map->m_ScaleNo, 0);
        });
    });
}

TEST(MainMapDistanceTextTest, DistancesAreCutTowardZero) {
    const struct {
        double metres;
        const char16_t* text;
    } cases[] = {{0.0, u"0m"},       {499.9, u"499m"},   {999.0, u"990m"},    {1099.0, u"1.0km"},
                 {9999.0, u"9.9km"}, {10000.0, u"10km"}, {123456.0, u"123km"}};
    for (const auto& c : cases) {
        CString text;
        CDlgMainMap::FormatGuideDistance(text, c.metres);
        EXPECT_EQ(text, CString(c.text)) << c.metres;
    }
}
