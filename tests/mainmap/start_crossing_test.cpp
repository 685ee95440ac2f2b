// Guidance that starts with the car standing in a crossing: the route begins at the crossing, so nothing is
// said about it after the start prompts, and the panel, the guide list and the first prompt all name the
// first turn ahead; driving on, that turn is announced as any other.
#include "platform/base/utf8.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "tests/mainmap/guided_drive_scene.h"
#include "tools/writers/sample_world_directory.h"

#include <cmath>
#include <numbers>

using namespace main_map_test;

namespace {

// The house 駅前２－５ of the city, as the address search ends at it.
MapPoint CityEkimaeHouse() {
    for (const SampleWorldDistrict& district : SAMPLE_WORLD_DISTRICTS) {
        if (std::u16string_view(district.name) == u"駅前")
            return SampleWorldPlainHousePoint(district, 2, 5);
    }
    return MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
}

struct StartCrossingRun {
    const char* name;
    MapPoint crossing;
    double course;             // the way the car faces, degrees from north
    const char16_t* goalPlace; // a place of the directory, or null for 駅前２－５
    bool english;
    const char* picture;
};

void PrintTo(const StartCrossingRun& run, std::ostream* out) {
    *out << run.name;
}

class StartCrossingTest : public GuidedDriveScene, public testing::WithParamInterface<StartCrossingRun> {
protected:
    // Fixes of a car that drove up to the crossing at the course and stands on it: the first of them lies
    // on the crossing. 30 units at 36 km/h are three fixes, so the last one driven is the crossing itself.
    std::vector<TrackFix> StandingIn(MapPoint crossing, double course) {
        const double radians = course * std::numbers::pi / 180.0;
        const MapPoint before{crossing.x - static_cast<int>(std::lround(30.0 * std::sin(radians))),
                              crossing.y - static_cast<int>(std::lround(30.0 * std::cos(radians)))};
        CFixTrack track = Track();
        track.Drive({before, crossing}, 36.0).Stand(8);
        return std::vector<TrackFix>(track.Fixes().end() - 8, track.Fixes().end());
    }
};

// The prompt of an ordinary turn's 500 m window: "navi31.wav" right, "navi32.wav" left.
std::u16string FarPromptOf(const GuideItem& item) {
    return item.directionCode == CString(u"R") ? u"navi31.wav" : u"navi32.wav";
}

} // namespace

TEST_P(StartCrossingTest, NothingIsSaidOfTheCrossingTheCarStandsInAndTheFirstTurnAheadIsAnnounced) {
    const StartCrossingRun& run = GetParam();
    m_Common.SetLanguage(run.english ? LANG_ENGLISH : LANG_JAPANESE);
    const MapPoint goal = run.goalPlace ? SampleWorldPlaceNamed(run.goalPlace).position : CityEkimaeHouse();
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetGoalAt(goal);
            map.m_Demo = 0;
            map.StartRouteRequest(map.m_RouteKind, FALSE);
            const std::vector<TrackFix> standing = StandingIn(run.crossing, run.course);
            for (std::size_t i = 0; i < 3; ++i)
                Receive(standing[i]);
            ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
            const std::vector<MapPoint> route = RoutePoints();
            ASSERT_GT(route.size(), 3u);
            // The route starts in the crossing: its first point lies within a few units of it.
            EXPECT_LT(std::hypot(route[0].x - run.crossing.x, route[0].y - run.crossing.y), 5.0);
            ForgetHeard();
            CDlgMainMap::OnClickStartNavi(&map, 0, 0, 0, -1, map.m_SkinBtnStartNavi);
            ASSERT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            for (std::size_t i = 3; i < standing.size(); ++i)
                Receive(standing[i]);
            // Only the start prompts: nothing for the crossing the car stands in.
            EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"NAVI05.wav", u"NAVI01.wav"}));
            // The list, the panel and the engine name the first turn, far ahead.
            ASSERT_FALSE(map.m_GuideList.empty());
            const GuideItem first = map.m_GuideList.front();
            EXPECT_GT(m_Engine->GetRouteDistance(RoutePosition{0, 0.0}, RoutePosition{first.pointIndex, 0.0}),
                      1000.0);
            ASSERT_TRUE(first.directionCode == CString(u"R") || first.directionCode == CString(u"L"))
                << ToUtf8(first.directionCode);
            GuideItem offered;
            EXPECT_GE(m_Engine->GetNextGuidance(RoutePosition{0, 0.0}, &offered), 0);
            EXPECT_EQ(offered.pointIndex, first.pointIndex);
            EXPECT_EQ(map.m_PanelKind, PANEL_CROSS);
            EXPECT_TRUE(map.m_SkinPicCrossDist->IsVisible());
            Shot(run.picture);

            // Driving on to that turn, the first prompt is its far one.
            CFixTrack track = Track();
            track.Drive(std::vector<MapPoint>(route.begin(), route.begin() + first.pointIndex + 1), 40.0);
            for (const TrackFix& f : track.Fixes())
                Receive(f);
            const std::vector<std::u16string> guide = GuidePrompts(Heard());
            ASSERT_FALSE(guide.empty());
            EXPECT_EQ(guide.front(), FarPromptOf(first));
        });
    });
}

INSTANTIATE_TEST_SUITE_P(
    CityAndTown, StartCrossingTest,
    testing::Values(
        StartCrossingRun{"CityFacingNorth", {3000, 3000}, 0.0, nullptr, false, "start_crossing_city_ja.png"},
        StartCrossingRun{"CityFacingEast", {3000, 3000}, 90.0, nullptr, true, "start_crossing_city_en.png"},
        StartCrossingRun{
            "TownFacingNorth", {36250, 6250}, 0.0, u"松原商店", false, "start_crossing_town_ja.png"}),
    [](const testing::TestParamInfo<StartCrossingRun>& info) { return std::string(info.param.name); });
