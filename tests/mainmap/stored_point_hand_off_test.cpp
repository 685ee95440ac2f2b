// The stored-point screens reached from the main map on the sample world: a point registered with the map's
// register button, the destination history of the map's earlier goals cleared through the menu, and the
// route information of a searched route leading back to the route on the map. The map and the screens share
// "POINTPIN.DAT": what a screen changes is what the map keeps.
#include "app/dlg_main_menu.h"
#include "platform/base/utf8.h"
#include "platform/windows/window_api.h"
#include "points/dlg_goal_history.h"
#include "points/dlg_regist_point.h"
#include "points/dlg_route_info.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "tests/fixtures/host_clock.h"
#include "tests/mainmap/route_guidance_scene.h"

using namespace main_map_test;

namespace {

constexpr MapPoint kStart{4000, 5000};
constexpr MapPoint kGoal{7500, 6000};
constexpr MapPoint kEarlierGoal{6000, 5500};
constexpr POINT kMenuButton = {40, 450};
constexpr POINT kPopupOk = {266, 308};

template <class Screen>
Screen* ScreenInFront() {
    return dynamic_cast<Screen*>(CWnd::FromHandle(GetForegroundWindow()));
}

class StoredPointHandOffTest : public RouteGuidanceScene {
protected:
    // The goal names of the map's copy of "POINTPIN.DAT", oldest first.
    std::vector<CString> MapHistory() const {
        std::vector<CString> names;
        for (int i = 0; i < m_Map->m_RegiPoint->GetCount(); ++i)
            if (m_Map->m_RegiPoint->GetCategory(i) == CString(u"GOAL"))
                names.push_back(m_Map->m_RegiPoint->GetName(i));
        return names;
    }
    // A goal set as after a search that named it.
    void SetNamedGoal(MapPoint at, const char16_t* name) {
        g_ChosenPointName = name;
        SetGoalAt(at);
    }
};

TEST_F(StoredPointHandOffTest, APointRegisteredWithTheMapsButtonIsOnTheMapAtOnce) {
    Run([&] {
        fe.Then([&] {
            m_Map->m_MapCenter = kGoal;
            g_ChosenPointName = u"緑川の橋";
            CDlgMainMap::OnClickRegistPoint(m_Map.get(), 0, 0, 0, -1, nullptr);
        });
        // Inside the register screen: the proposed name is the chosen point's.
        fe.Then([&] {
            CDlgRegistPoint* screen = ScreenInFront<CDlgRegistPoint>();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->GetMode(), REGIST_MODE_REGISTER);
            EXPECT_EQ(screen->GetEntryText(), CString(u"緑川の橋"));
        });
        fe.Tap(741, 94);
        fe.Tap(kPopupOk.x, kPopupOk.y);
        fe.Then([&] {
            CPointFile& pins = *m_Map->m_RegiPoint;
            ASSERT_EQ(pins.GetCount(), 1);
            EXPECT_EQ(pins.GetName(0), CString(u"緑川の橋"));
            EXPECT_EQ(pins.GetCategory(0), CString(u"その他"));
            EXPECT_EQ(pins.GetPoint(0).x, kGoal.x);
            EXPECT_EQ(pins.GetPoint(0).y, kGoal.y);
            Shot("main_map_registered_point.png");
        });
    });
}

TEST_F(StoredPointHandOffTest, TheMapsEarlierGoalsAreListedNewestFirstAndStayClearedOnceCleared) {
    Run([&] {
        fe.Then([&] {
            SetNamedGoal(kEarlierGoal, u"青葉駅");
            SetNamedGoal(kGoal, u"緑川公園");
            ASSERT_EQ(MapHistory().size(), 2u);
        });
        fe.Tap(kMenuButton.x, kMenuButton.y);
        fe.Then([&] { m_Map->m_MainMenu->OnFeatureButton(SEARCH_KIND_HISTORY); });
        fe.Then([&] {
            CDlgGoalHistory* history = ScreenInFront<CDlgGoalHistory>();
            ASSERT_NE(history, nullptr);
            const std::vector<PointListItem>& rows = history->GetPointList();
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0].name.Left(6), CString(u"緑川公園||"));
            EXPECT_EQ(rows[1].name.Left(5), CString(u"青葉駅||"));
        });
        fe.Shot((m_Pictures / "history_of_the_map.png").string());
        // The delete mode, every row marked, confirmed; back to the menu and from the menu to the map.
        fe.Tap(742, 450);
        fe.Tap(642, 450);
        fe.Tap(742, 450);
        fe.Tap(kPopupOk.x, kPopupOk.y);
        fe.Tap(690, 32);
        fe.Tap(690, 32);
        fe.Then([&] {
            EXPECT_TRUE(MapHistory().empty());
            EXPECT_EQ(m_Map->m_Closing, 0);
        });
    });
    // The map wrote its copy when it closed: the history stays cleared.
    CPointFile pins(&m_Common, u"\\Storage Card\\tmp\\MARK\\POINTPIN.DAT", u"");
    for (int i = 0; i < pins.GetCount(); ++i)
        EXPECT_NE(pins.GetCategory(i), CString(u"GOAL"));
}

// The history dates a goal by the device's calendar, Japan's, as the status bar's clock reads it, whatever
// the host's time zone: 11:30 on 8 March 2026 is an hour that New York skips.
TEST_F(StoredPointHandOffTest, AGoalIsDatedInJapanTimeOnEveryHost) {
    Run([&] {
        fe.Then([&] {
            for (const char* zone : kHostZones) {
                SCOPED_TRACE(zone);
                const HostTimeZone host(zone);
                SetDeviceClockToJapanTime({2026, 3, 8, 11, 30, 0});
                SetNamedGoal(kGoal, u"緑川公園");
                ASSERT_EQ(MapHistory().size(), 1u);
                EXPECT_EQ(ToUtf8(MapHistory()[0]), "緑川公園||2026/03/08 11:30");
            }
            SetCalendarTimeSource({});
        });
    });
}

TEST_F(StoredPointHandOffTest, TheRouteInformationOfASearchedRouteLeadsBackToTheRouteOnTheMap) {
    MapPoint routeStart{};
    Run([&] {
        fe.Then([&] {
            SetGoalAt(kGoal);
            RequestFrom(kStart);
            ASSERT_TRUE(PumpUntil([&] { return m_Map->m_MapMode == MAP_MODE_ROUTE_INFO; }));
            routeStart = m_Map->m_RouteInfoStartPoint;
        });
        fe.Tap(kMenuButton.x, kMenuButton.y);
        fe.Then([&] { m_Map->m_MainMenu->OnFeatureButton(SEARCH_KIND_ROUTE_INFO); });
        fe.Then([&] {
            CDlgRouteInfo* info = ScreenInFront<CDlgRouteInfo>();
            ASSERT_NE(info, nullptr);
            // A route from the current position: its start by latitude and longitude.
            EXPECT_EQ(info->GetStartText(), info->CurrentPositionText(routeStart));
            EXPECT_EQ(info->GetGoalText(), m_Map->m_GoalPoint->GetName(0));
            EXPECT_EQ(info->GetTimeText(), m_Map->m_SkinPicRunTimeInfo->GetText());
            EXPECT_NE(info->GetTimeText().Find(u"時間 "), -1);
            EXPECT_EQ(info->GetRouteKindText(), CString(u"推奨ルート"));
        });
        fe.Shot((m_Pictures / "route_info_of_the_map.png").string());
        fe.Tap(613, 228);
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            EXPECT_EQ(map.m_MapCenter.x, routeStart.x);
            EXPECT_EQ(map.m_MapCenter.y, routeStart.y);
            EXPECT_EQ(map.m_ShowChosenPoint, 0);
            EXPECT_TRUE(map.IsWindowVisible());
            Shot("main_map_route_from_route_info.png");
        });
    });
}

} // namespace
