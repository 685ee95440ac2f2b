// Guidance on foot from 青葉市役所 to 青葉そば, walked at 1.4 m/s: the goal plate counts down the route still
// ahead, measured from the route point nearest the walker, and the walk ends at the route's end although the
// restaurant stands some way off the street; no turn is announced on the way, as on foot none is.
#include "platform/base/utf8.h"
#include "skin/skin_button.h"
#include "skin/skin_text.h"
#include "tests/mainmap/guided_drive_scene.h"
#include "tools/writers/sample_world_directory.h"

using namespace main_map_test;

namespace {

// A walker's pace: 1.4 m/s.
constexpr double kWalkingKmh = 5.04;

struct WalkRun {
    const char* name;
    bool english;
    const char* picture;
};

void PrintTo(const WalkRun& run, std::ostream* out) {
    *out << run.name;
}

class WalkingGuidanceTest : public GuidedDriveScene, public testing::WithParamInterface<WalkRun> {
protected:
    // The route still ahead of a place, from the point of the route nearest it.
    double RemainingFrom(MapPoint place) {
        MapPoint onRoute{};
        double heading = -1.0;
        RoutePosition position;
        if (m_Engine->ProjectOnRoute(&place, -1.0, 1.0, 0, m_Engine->GetRoutePointCount(), 1000.0, 360.0,
                                     &onRoute, &heading, &position, nullptr) < 0.0)
            return -1.0;
        return m_Engine->GetRemainingDistance(position);
    }
    CString DistanceText(double metres) {
        CString text;
        m_Map->FormatGuideDistance(text, metres);
        return text;
    }
};

} // namespace

TEST_P(WalkingGuidanceTest, ThePlateCountsDownTheRouteAheadAndTheWalkEndsAtTheRoutesEnd) {
    const WalkRun& run = GetParam();
    m_Common.SetLanguage(run.english ? LANG_ENGLISH : LANG_JAPANESE);
    Set(u"MOVE_TYPE", u"WALK");
    const MapPoint hall = SampleWorldPlaceNamed(u"青葉市役所").position;
    const MapPoint restaurant = SampleWorldPlaceNamed(u"青葉そば").position;
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            ASSERT_EQ(map.m_MoveType, MOVE_TYPE_WALK);
            SetGoalAt(restaurant);
            RequestFrom(hall);
            ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
            const std::vector<MapPoint> route = RoutePoints();
            ASSERT_GT(route.size(), 2u);
            const double length = m_Engine->GetRemainingDistance(RoutePosition{0, 0.0});
            ASSERT_GT(length, 1000.0);
            // The restaurant stands off the street: its route ends more than the arrival distance from it.
            ASSERT_GT(std::hypot(route.back().x - restaurant.x, route.back().y - restaurant.y), 20.0);
            ForgetHeard();
            CDlgMainMap::OnClickStartNavi(&map, 0, 0, 0, -1, map.m_SkinBtnStartNavi);
            ASSERT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
            ForgetHeard();

            CFixTrack track = Track();
            track.Drive(route, kWalkingKmh);
            const std::size_t walked = track.Size();
            track.Stand(10);
            int shown = 0;
            std::size_t at = 0;
            for (; at < track.Fixes().size() && map.m_NaviState == NAVI_STATE_GUIDANCE; ++at) {
                const TrackFix& f = track.Fixes()[at];
                Receive(f);
                if (map.m_NaviState != NAVI_STATE_GUIDANCE || at % 100 != 50)
                    continue;
                // The plate shows the route still ahead of the walker.
                const double remaining = RemainingFrom(f.truth);
                ASSERT_GE(remaining, 0.0);
                EXPECT_EQ(ToUtf8(map.m_SkinTxtGoalDist->GetText()), ToUtf8(DistanceText(remaining)))
                    << "after " << at << " s, " << remaining << " m ahead";
                EXPECT_TRUE(map.m_SkinTxtGoalDist->IsVisible());
                if (++shown == 5)
                    Shot(run.picture);
            }
            EXPECT_GE(shown, 5);
            // The walk ends once the walker reaches the route's end, with the walking arrival's prompt alone.
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);
            EXPECT_LE(at, walked + 1);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_OPERATION);
            EXPECT_EQ(Heard(), std::vector<std::u16string>{u"navi63.wav"});
            EXPECT_EQ(ToUtf8(Get(u"END_NAVI_PROCESSING")), "NO");
        });
    });
}

INSTANTIATE_TEST_SUITE_P(JapaneseAndEnglish, WalkingGuidanceTest,
                         testing::Values(WalkRun{"Japanese", false, "walking_plate_ja.png"},
                                         WalkRun{"English", true, "walking_plate_en.png"}),
                         [](const testing::TestParamInfo<WalkRun>& info) {
                             return std::string(info.param.name);
                         });
