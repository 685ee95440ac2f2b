// The route information screen: the summary of the route the main map hands over, its start and
// destination shown on the map, and the whole route from its start.
#include "points/dlg_route_info.h"
#include "skin/search_end_codes.h"
#include "tests/points/stored_point_scene.h"

#include <gtest/gtest.h>

using namespace stored_point_test;

namespace {

constexpr POINT kStartButton = {320, 288};
constexpr POINT kGoalButton = {320, 344};
constexpr POINT kRouteButton = {613, 228};

struct RouteInfoCase {
    const char* picture; // nullptr: none
    std::u16string startName;
    std::u16string goalName;
    std::u16string time;
    int moveType;
    int demo;
    int routeKind;
    std::u16string shownStart;
    std::u16string shownTime;
    std::u16string shownKind;
    bool walk;
};

class RouteInfoTest : public StoredPointTest {
protected:
    std::unique_ptr<CDlgRouteInfo> Make(const std::u16string& startName, const std::u16string& goalName,
                                        const std::u16string& time, int moveType, int demo, int routeKind) {
        auto screen = std::make_unique<CDlgRouteInfo>(&common, engine, &frame);
        screen->SetRouteInfo(startName.c_str(), goalName.c_str(), time.c_str(),
                             time.empty() ? u"" : u"12.3km", moveType, demo, routeKind, &m_Start, &m_Goal);
        return screen;
    }
    // The start at the sample city's middle; its latitude and longitude on JGD2000 as the screen words them.
    const MapPoint m_Start = CityPoint(5000, 5000);
    const MapPoint m_Goal = CityPoint(7500, 7500);
};

TEST_F(RouteInfoTest, TheSummaryShowsTheEndsTheTimeAndTheKindOfTheRoute) {
    double latitude = 0.0;
    double longitude = 0.0;
    common.PointToLatLon(&m_Start, &latitude, &longitude);
    double jgdLatitude = 0.0;
    double jgdLongitude = 0.0;
    common.TokyoToJgd(latitude, longitude, &jgdLatitude, &jgdLongitude);
    CString position;
    position.Format(u"緯度%.04f/経度%.04f", jgdLatitude, jgdLongitude);
    // The datum shift moves the point by a few seconds of arc: the text is not the Tokyo datum's.
    CString tokyo;
    tokyo.Format(u"緯度%.04f/経度%.04f", latitude, longitude);
    ASSERT_NE(position, tokyo);

    const RouteInfoCase cases[] = {
        {"route_info_screen.png", u"現在地", u"青葉市役所", u"00時間 25分", 1, 0, 2, position.GetString(),
         u"00時間 25分", u"推奨ルート", false},
        {"route_info_screen_demo_walk.png", u"青葉駅", u"緑川公園", u"01時間 05分", 3, 1, 3, u"青葉駅",
         u"01時間 05分", u"(デモ)最短距離ルート", true},
        {nullptr, u"青葉駅", u"緑川公園", u"00時間 10分", 1, 0, 0, u"青葉駅", u"00時間 10分", u"一般道路優先",
         false},
        {nullptr, u"青葉駅", u"緑川公園", u"00時間 10分", 1, 1, 1, u"青葉駅", u"00時間 10分",
         u"(デモ)高速道路優先", false},
        {nullptr, u"青葉駅", u"緑川公園", u"00時間 10分", 1, 0, 7, u"青葉駅", u"00時間 10分", u"", false},
        {"route_info_screen_no_route.png", u"", u"", u"", 1, 0, 2, u"", u"ルート検索されていません", u"",
         false},
    };
    for (const RouteInfoCase& c : cases) {
        SCOPED_TRACE(ToUtf8(CString(c.shownKind.c_str())));
        auto screen = Make(c.startName, c.goalName, c.time, c.moveType, c.demo, c.routeKind);
        fe.Then([&] {
            EXPECT_EQ(screen->GetStartText(), CString(c.shownStart.c_str()));
            EXPECT_EQ(screen->GetGoalText(), CString(c.goalName.c_str()));
            EXPECT_EQ(screen->GetTimeText(), CString(c.shownTime.c_str()));
            EXPECT_EQ(screen->GetRouteKindText(), CString(c.shownKind.c_str()));
            EXPECT_EQ(screen->IsWalkShown(), c.walk);
            // The route display button stands with or without a route; without one it only clicks.
            EXPECT_NE(WhiteColumns(CRect(513, 203, 713, 253)).first, -1);
        });
        if (c.picture != nullptr)
            Shot(c.picture);
        // Without a route and names, none of the three buttons leads anywhere.
        if (c.goalName.empty()) {
            Tap(kStartButton);
            Tap(kGoalButton);
            Tap(kRouteButton);
        }
        Tap(kBack);
        EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    }
}

TEST_F(RouteInfoTest, EachEndIsNamedAndAPlaceGivenByItsCoordinatesFitsItsRow) {
    // A goal set on the map away from any named place is named by its coordinates, the longest name the
    // map gives a place.
    auto screen = Make(u"現在地", u"地点：N35.41.02.000 E139.46.08.000", u"00時間 25分", 1, 0, 2);
    fe.Then([&] {
        for (const POINT& button : {kStartButton, kGoalButton}) {
            const int top = button.y - 25;
            // The end's name: left of its button, in the background.
            const auto [nameFirst, nameLast] = WhiteColumns(CRect(44, top, 135, top + 50));
            EXPECT_NE(nameFirst, -1) << button.y;
            // The place's name ends inside its button (135 .. 505), before its right edge.
            const auto [first, last] = WhiteColumns(CRect(135, top + 4, 505, top + 46));
            EXPECT_GT(first, 135) << button.y;
            EXPECT_LT(last, 500) << button.y;
        }
    });
    Shot("route_info_screen_coordinates.png");
    Tap(kBack);
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

struct RouteButtonCase {
    POINT button;
    int code;
    bool goal; // the destination, else the start
};

TEST_F(RouteInfoTest, EachButtonShowsItsEndOrTheWholeRouteFromItsStart) {
    const RouteButtonCase cases[] = {
        {kStartButton, SEARCH_END_SHOW_ROUTE_POINT, false},
        {kGoalButton, SEARCH_END_SHOW_ROUTE_POINT, true},
        {kRouteButton, SEARCH_END_SHOW_ROUTE, false},
    };
    for (const RouteButtonCase& c : cases) {
        auto screen = Make(u"青葉駅", u"緑川公園", u"00時間 10分", 1, 0, 2);
        Tap(c.button);
        EXPECT_EQ(screen->DoModal(), c.code);
        MapPoint point{};
        CString name = u"x";
        CString text = u"x";
        ASSERT_TRUE(screen->GetResult(&point, name, text));
        EXPECT_EQ(Xy(point), Xy(c.goal ? m_Goal : m_Start));
        EXPECT_TRUE(name.IsEmpty());
        EXPECT_TRUE(text.IsEmpty());
    }
    // A start name alone still shows the start.
    auto screen = Make(u"青葉駅", u"", u"", 1, 0, 2);
    Tap(kGoalButton);
    Tap(kRouteButton);
    Tap(kStartButton);
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_ROUTE_POINT);
}

} // namespace
