// Regulations ahead on the selected route: the records of the road data on a drawn road, the route drawn
// along it, and which record is in force at the time the vehicle gets to the regulated link.
#include "route/japan_time.h"
#include "tests/fixtures/sketch_route.h"
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The main road A-B-C-D with a side road from X into B.
constexpr const char* kDrawing = R"(
                X
                |
        A-------B-------C-------D
)";

class RegulationsAheadTest : public testing::Test {
protected:
    // Writes the road with the regulations and selects the route A-B-C-D in the engine.
    void Load(const std::string& regulations) {
        m_sketch = std::make_unique<CRoadSketch>(kDrawing, "ABCD class=2\nXB class=4\n" + regulations);
        m_sketch->Write(m_device);
        m_road = std::make_unique<CRoadNetwork>(&m_common, CString(kRoadDataPath), CString(kRoadNamePath));
        RouteRecord route = SketchRoute(*m_sketch, "ABCD");
        FillRegulationOffsets(route);
        m_engine.m_Routes.clear();
        m_engine.m_Routes.push_back(std::move(route));
        m_engine.SelectRoute(0);
    }
    // The route records where each link's regulations begin, as the route construction does.
    void FillRegulationOffsets(RouteRecord& route) {
        const std::uint32_t token = m_road->Lock();
        for (RouteNode& node : route.nodes) {
            MeshCacheEntry* entry = node.linkIndex >= 0 ? m_road->GetMeshData(node.meshCode, token) : nullptr;
            RoadLinkExt extra{};
            if (entry != nullptr && m_road->LoadTables(entry, ROAD_TABLE_LINK_EXT, 4, token) == MESH_LOADED &&
                GetRoadLinkExt(RoadMeshDataOf(entry)->LinkExtras(), node.linkIndex, &extra)) {
                node.regulationOffset = extra.regulationOffset;
            }
        }
        m_road->Unlock(token);
    }
    // The route point at a node of the drawing.
    std::int32_t PointAt(const char* letter) const {
        const MapPoint p = m_sketch->Point(letter);
        const RouteRecord& route = m_engine.m_Routes[0];
        for (std::int32_t i = 0; i < route.PointCount(); ++i) {
            if (route.points[static_cast<std::size_t>(i)].point.x == p.x &&
                route.points[static_cast<std::size_t>(i)].point.y == p.y) {
                return i;
            }
        }
        return -1;
    }
    std::int32_t Find(std::int64_t now, std::int32_t first = 0, std::int32_t last = 1000) {
        return m_engine.FindRegulationAhead(&now, RoutePosition{0, 0.0}, first, last, m_road.get());
    }
    static std::int64_t Jst(int hour, int minute) {
        return UtcSecondsOfJapanTime(std::chrono::year_month_day{std::chrono::year{2024} / 5 / 14}, hour,
                                     minute)
            .value();
    }

    CTempDevice m_device;
    CNaviCommon m_common;
    std::unique_ptr<CRoadSketch> m_sketch;
    std::unique_ptr<CRoadNetwork> m_road;
    CTestRouteEngine m_engine{&m_common};
};

TEST_F(RegulationsAheadTest, ARecordAppliesToItsDirectionAndTheLinksDrivenBefore) {
    struct Case {
        const char* regulation;
        std::int32_t timeMode;
        std::optional<const char*> at; // the node where the regulated link begins; none: not found
    };
    const Case cases[] = {
        {"ban B C", REGULATION_TIME_PERMANENT_ONLY, "B"},
        {"ban C D", REGULATION_TIME_PERMANENT_ONLY, "C"},
        {"ban C B", REGULATION_TIME_PERMANENT_ONLY, std::nullopt},   // against the direction driven
        {"ban A B C", REGULATION_TIME_PERMANENT_ONLY, "B"},          // after the link the route came by
        {"ban X B C", REGULATION_TIME_PERMANENT_ONLY, std::nullopt}, // after a link the route did not take
        {"ban B C dates=0065-1231 time=0000-2400 days=15", REGULATION_TIME_PERMANENT_ONLY, "B"},
        {"ban B C time=0800-0900", REGULATION_TIME_PERMANENT_ONLY, std::nullopt},
        {"ban B C time=0800-0900", REGULATION_TIME_ALL, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regulation);
        Load(c.regulation);
        m_engine.m_RegulationTimeMode = c.timeMode;
        EXPECT_EQ(Find(Jst(12, 0)), c.at ? PointAt(*c.at) : 0);
    }
}

TEST_F(RegulationsAheadTest, OnlyTheRangeOfPointsIsLookedAt) {
    Load("ban B C");
    const std::int32_t b = PointAt("B");
    ASSERT_GT(b, 0);
    EXPECT_EQ(Find(0, 0, b), b);
    EXPECT_EQ(Find(0, 0, b - 1), 0);
    EXPECT_EQ(Find(0, b + 1), 0);
    // Without route or road network nothing is found.
    std::int64_t now = 0;
    EXPECT_EQ(m_engine.FindRegulationAhead(&now, RoutePosition{0, 0.0}, 0, 1000, nullptr), 0);
    m_engine.ResetRoutes(0);
    EXPECT_EQ(Find(0), 0);
}

// A regulation of 8 to 9 in the morning, 20 minutes' drive ahead: what counts is the hour the vehicle
// gets there, not the hour it is now.
TEST_F(RegulationsAheadTest, ATimedRegulationIsJudgedAtTheHourOfPassing) {
    Load("ban B C time=0800-0900");
    m_engine.m_RegulationTimeMode = REGULATION_TIME_AT_ARRIVAL;
    RouteRecord& route = m_engine.m_Routes[0];
    const std::int32_t b = PointAt("B");
    for (RoutePoint& point : route.points) {
        point.time *= 1200 / route.points[static_cast<std::size_t>(b)].time;
    }
    ASSERT_EQ(m_engine.GetTimeBetween({0, 0.0}, {b, 0.0}), 1200);

    EXPECT_EQ(Find(Jst(7, 50)), b); // passes at 8:10
    EXPECT_EQ(Find(Jst(8, 50)), 0); // in force now, but passes at 9:10
    EXPECT_EQ(Find(Jst(7, 30)), 0); // passes at 7:50
    // Counted from the point the scan starts at: from B itself the vehicle still needs the 20 minutes.
    EXPECT_EQ(Find(Jst(7, 50), b), b);
}

} // namespace
