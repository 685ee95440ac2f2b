// The sample world's roads read back: every road attribute record names nodes that links of the road
// network join, the junction pictures are in their archives, the speed cameras are found on their links, the
// expressway runs over 100 km and a route leads from the city to the far town, every kind of route from
// the city to each town takes a time that fits its length, and no route over the expressway turns back
// where it leaves or joins it.
#include "common/pack_file.h"
#include "platform/base/utf8.h"
#include "road/speed_cameras.h"
#include "route/route_engine.h"
#include "tests/road/road_test_support.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_directory.h"
#include "tools/writers/sample_world_places.h"
#include "tools/writers/sample_world_roads.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <ostream>
#include <set>
#include <span>
#include <tuple>

namespace {

class SampleWorldRoadsTest : public testing::Test {
protected:
    SampleWorldRoadsTest() {
        WriteSampleWorldRoads(m_device, m_common);
        m_road = std::make_unique<CRoadNetwork>(&m_common, CString(SAMPLE_WORLD_ROAD_DATA_PATH),
                                                CString(SAMPLE_WORLD_ROAD_NAME_PATH));
        ForEachRoadLink(*m_road,
                        [&](std::uint32_t code, std::int32_t, const RoadLink& link, const RoadMeshData&) {
                            m_joined.insert({code, link.fromNode, link.toNode});
                            m_joined.insert({code, link.toNode, link.fromNode});
                            // Each carriageway of the expressway's main line has links of its own.
                            if (RoadFacilityOf(link.attribute) == ROAD_FACILITY_DIVIDED_MAIN_LINE) {
                                m_expressway += link.length;
                            }
                        });
    }

    // Whether a link of the mesh joins the two nodes.
    bool Joined(std::uint32_t mesh, std::int32_t a, NodeRef b) const {
        return static_cast<std::uint32_t>(b.meshCode) == mesh && m_joined.contains({mesh, a, b.node});
    }

    CTempDevice m_device;
    CNaviCommon m_common;
    std::unique_ptr<CRoadNetwork> m_road;
    std::set<std::tuple<std::uint32_t, std::int32_t, std::int32_t>> m_joined;
    std::int64_t m_expressway = 0;
};

template <class Junction>
void ExpectPicturesIn(const char16_t* folder, const std::vector<Junction>& junctions) {
    const CPackFile archive(CString(std::u16string(u"\\Storage Card\\ROAD\\") + folder + u"\\QXIMG.DAT"));
    for (const Junction& junction : junctions) {
        for (const auto& record : junction.records) {
            FILE* file = nullptr;
            std::int32_t offset = 0;
            std::int32_t size = 0;
            EXPECT_EQ(archive.Find(CString(record.name + u".bmp"), file, offset, size), 0);
            EXPECT_GT(size, 0);
        }
    }
}

TEST_F(SampleWorldRoadsTest, EveryAttributeRecordNamesNodesThatLinksJoin) {
    const SampleWorldRoadAttributes attributes = SampleWorldRoadAttributesOf(m_common);
    ASSERT_FALSE(attributes.lanes.empty());
    for (const LaneJunction& junction : attributes.lanes) {
        EXPECT_TRUE(Joined(junction.meshCode, junction.key2,
                           {junction.key1, static_cast<std::int32_t>(junction.meshCode)}));
        for (const LaneWayOut& way : junction.records) {
            EXPECT_TRUE(Joined(junction.meshCode, junction.key2, way.exit)) << junction.key2;
        }
    }
    ASSERT_EQ(attributes.turnCodes.size(), attributes.lanes.size());
    ASSERT_EQ(attributes.directions.size(), attributes.lanes.size());
    for (std::size_t i = 0; i < attributes.lanes.size(); ++i) {
        EXPECT_EQ(attributes.turnCodes[i].key1, attributes.lanes[i].key1);
        EXPECT_EQ(attributes.directions[i].key2, attributes.lanes[i].key2);
        for (const DirectionSign& sign : attributes.directions[i].records) {
            EXPECT_TRUE(Joined(attributes.directions[i].meshCode, attributes.directions[i].key2, sign.exit));
            EXPECT_FALSE(sign.sign.empty());
        }
    }
    // An entrance runs from its entry node through the junction and its items to its exit: one onto each
    // carriageway at every interchange, but where the expressway begins and ends.
    ASSERT_EQ(attributes.entrances.size(), static_cast<std::size_t>(2 * SAMPLE_WORLD_COLUMNS - 2));
    for (const EnterImageJunction& junction : attributes.entrances) {
        const std::uint32_t mesh = junction.meshCode;
        for (const EnterImageRecord& record : junction.records) {
            EXPECT_TRUE(Joined(mesh, junction.key1, {record.entryNode, static_cast<std::int32_t>(mesh)}));
            ASSERT_EQ(record.items.size(), 2u);
            EXPECT_EQ(record.items[0].node, junction.key1);
            EXPECT_TRUE(Joined(mesh, junction.key1, record.items[1]));
            EXPECT_TRUE(Joined(mesh, record.items[1].node, record.exit));
        }
    }
    for (const BranchImageJunction& junction : attributes.branches) {
        for (const BranchImageRecord& record : junction.records) {
            EXPECT_TRUE(Joined(junction.meshCode, junction.key1, record.items.at(0)));
        }
    }
    for (const GradeImageJunction& junction : attributes.grades) {
        ASSERT_FALSE(junction.records.empty());
        for (const GradeImageRecord& record : junction.records) {
            EXPECT_TRUE(Joined(junction.meshCode, junction.key1, record.entry));
            EXPECT_TRUE(Joined(junction.meshCode, junction.key1, record.items.at(0)));
        }
    }
    // Every picture a record names is in the archive of its kind.
    ExpectPicturesIn(u"E", attributes.entrances);
    ExpectPicturesIn(u"B", attributes.branches);
    ExpectPicturesIn(u"G", attributes.grades);
    // The camera file answers each camera on its link, in the direction recorded.
    COrbis orbis(&m_common, CString(kSpeedCameraFilePath));
    ASSERT_FALSE(attributes.cameras.empty());
    for (const SpeedCameraLink& link : attributes.cameras) {
        EXPECT_TRUE(Joined(link.meshCode, link.enterNode,
                           {link.leaveNode, static_cast<std::int32_t>(link.meshCode)}));
        OrbisList list;
        ASSERT_EQ(orbis.GetOrbis(link.meshCode, link.enterNode, link.leaveNode, &list), 1);
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(list.entries[0].point.x, link.cameras[0].point.x);
        EXPECT_EQ(list.entries[0].point.y, link.cameras[0].point.y);
    }
}

TEST_F(SampleWorldRoadsTest, TheExpresswayRunsOverAHundredKilometresFromTheCityToTheFarTown) {
    // Map units are metres; two carriageways.
    EXPECT_GT(m_expressway / 2, 100000);
    const SampleWorldTown& city = SAMPLE_WORLD_TOWNS[0];
    const SampleWorldTown& far = std::end(SAMPLE_WORLD_TOWNS)[-1];
    EXPECT_GT(far.x - city.x, 100000);

    // Time costs that prefer the expressway.
    CTestRouteEngine engine(&m_common);
    const MapPoint start{city.x, city.y};
    const MapPoint goal{far.x, far.y};
    ASSERT_EQ(engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                  ROUTE_MOVE_CAR, {SearchCondition{.costMode = 2, .roadPreference = 2}}, 0),
              0);
    const RouteRecord* route = engine.m_SelectedRoute;
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(route->usesHighway);
    MapPoint last{};
    ASSERT_EQ(engine.GetPoint(engine.GetPointCount() - 1, &last), 1);
    EXPECT_LT(std::abs(last.x - goal.x) + std::abs(last.y - goal.y), 1000);
}

// The route kinds of the route panel, with the search conditions it asks for: highway first (also the
// recommended route), ordinary roads first and the shortest distance by car; and on foot.
constexpr SearchCondition kHighwayFirst{.costMode = 2, .roadPreference = 2, .roadSpeedSet = 1, .turnSet = 1};
constexpr SearchCondition kOrdinaryFirst{.costMode = 2, .roadPreference = 0, .roadSpeedSet = 1, .turnSet = 1};
constexpr SearchCondition kShortest{.costMode = 1, .roadPreference = 2};
constexpr SearchCondition kWalking{.costMode = 1};

// A found route's length in metres and its average speed in km/h.
struct Trip {
    double metres = 0.0;
    double speed = 0.0;
    bool highway = false;
};

std::ostream& operator<<(std::ostream& out, const Trip& trip) {
    return out << trip.metres / 1000.0 << " km at " << trip.speed << " km/h";
}

Trip TripOf(const RouteRecord& route) {
    const RoutePoint& last = route.points.back();
    return {static_cast<double>(last.distance), last.distance * 3.6 / std::max(last.time, 1),
            route.usesHighway != 0};
}

// The times of every route kind from the city to each town, against their lengths. The time table times
// the expressway's main line at 60 km/h, its ramps at 30, the national roads at 35 and the other streets at
// 15 km/h, walking at 5 km/h, and adds seconds at turns and signals. So the expressway route, which runs
// most of each trip on the expressway, is faster than any ordinary road could make it (35 km/h) and than the
// route on ordinary roads; the ordinary route keeps off the expressway and to the ordinary roads' speeds;
// the shortest route is no longer than the others; and a walk goes at a walker's pace.
TEST_F(SampleWorldRoadsTest, EveryRouteKindToEachTownTakesATimePlausibleForItsLength) {
    CTestRouteEngine engine(&m_common);
    const SampleWorldTown& city = SAMPLE_WORLD_TOWNS[0];
    const MapPoint start{city.x, city.y};
    for (const SampleWorldTown& town : std::span(SAMPLE_WORLD_TOWNS).subspan(1)) {
        SCOPED_TRACE(ToUtf8(town.name));
        const MapPoint goal{town.x, town.y};
        ASSERT_EQ(engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                      ROUTE_MOVE_CAR, {kHighwayFirst, kOrdinaryFirst, kShortest}, 0),
                  0);
        ASSERT_EQ(engine.GetRouteCount(), 3);
        const Trip highway = TripOf(engine.m_Routes[0]);
        const Trip ordinary = TripOf(engine.m_Routes[1]);
        const Trip shortest = TripOf(engine.m_Routes[2]);
        ASSERT_EQ(engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                      ROUTE_MOVE_WALK, {kWalking}, 0),
                  0);
        const Trip walk = TripOf(*engine.m_SelectedRoute);
        SCOPED_TRACE(testing::Message() << "highway first " << highway << ", ordinary roads first "
                                        << ordinary << ", shortest " << shortest << ", on foot " << walk);

        EXPECT_TRUE(highway.highway);
        EXPECT_GT(highway.speed, 35.0);
        EXPECT_LE(highway.speed, 60.0);
        EXPECT_GT(highway.speed, ordinary.speed);
        EXPECT_FALSE(ordinary.highway);
        EXPECT_GE(ordinary.speed, 15.0);
        EXPECT_LE(ordinary.speed, 35.0);
        EXPECT_LE(shortest.metres, std::min(highway.metres, ordinary.metres));
        EXPECT_GE(shortest.speed, 15.0);
        EXPECT_LE(shortest.speed, 60.0);
        EXPECT_GT(walk.speed, 3.0);
        EXPECT_LE(walk.speed, 5.0);
    }
}

// The expressway and the places beside it, whichever shape its main line has (one line both ways, or a
// carriageway each way): the town hospitals, which lie beside it, are reached on a road a car can leave the
// route by, not on the expressway; and a car that missed the exit at 松原IC and drives on east is led on to
// 松原東IC, never turned round on the main line.
TEST_F(SampleWorldRoadsTest, AGoalBesideTheExpresswayAndAMissedExit) {
    CTestRouteEngine engine(&m_common);
    const SampleWorldPlace& cityHall = SampleWorldPlaceNamed(u"青葉市役所");
    for (const SampleWorldPlace& place : SampleWorldPlaces()) {
        if (place.kind != SampleWorldPlaceKind::Hospital || place.town == 0) {
            continue;
        }
        SCOPED_TRACE(ToUtf8(place.name.c_str()));
        ASSERT_EQ(engine.SearchRoutes(m_road.get(), &cityHall.position, 0, &place.position, 0, nullptr,
                                      nullptr, 0, -1.0, ROUTE_MOVE_CAR, {kHighwayFirst}, 0),
                  0);
        EXPECT_NE(engine.m_SelectedRoute->goal.roadClass, 0);
    }

    // On the main line east of 松原IC, driving east at speed: the re-route starts on the highway.
    const MapPoint roadside = SampleWorldPlaceNamed(u"道の駅まつばら").position;
    ASSERT_EQ(engine.SearchRoutes(m_road.get(), &cityHall.position, 0, &roadside, 0, nullptr, nullptr, 0,
                                  -1.0, ROUTE_MOVE_CAR, {kHighwayFirst}, 0),
              0);
    MapPoint car{};
    ASSERT_EQ(m_road->FindNearestLink(37000, 5060, 90.0, 1.0, 300, 30.0, 0x01, nullptr, nullptr, &car,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    ASSERT_EQ(engine.Reroute(m_road.get(), &car, ROUTE_ROAD_HIGHWAY, nullptr, nullptr, 0, 90.0, 0), 0);
    const RouteRecord& route = *engine.m_SelectedRoute;
    // Along the main line (and its joins between meshes) the route runs east until it leaves it.
    std::int32_t leaves = -1;
    for (const RoutePoint& point : route.points) {
        if (point.node >= 0) {
            const std::uint32_t attribute = route.nodes[static_cast<std::size_t>(point.node)].attribute;
            if (RoadClassOf(attribute) != 0 ||
                (RoadFacilityOf(attribute) > 2 && RoadFacilityOf(attribute) != 15)) {
                leaves = point.point.x;
                break;
            }
        }
        EXPECT_GE(point.point.x, car.x - 50);
    }
    EXPECT_GT(leaves, 40000); // at 松原東IC, the next one east, in the next column of meshes
}

// The sharpest turn of a route between consecutive stretches of it, in degrees.
double SharpestTurn(const RouteRecord& route, MapPoint* where) {
    std::vector<MapPoint> points;
    for (const RoutePoint& point : route.points) {
        if (points.empty() || point.point.x != points.back().x || point.point.y != points.back().y) {
            points.push_back(point.point);
        }
    }
    double sharpest = 0.0;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const double in = std::atan2(points[i].y - points[i - 1].y, points[i].x - points[i - 1].x);
        const double out = std::atan2(points[i + 1].y - points[i].y, points[i + 1].x - points[i].x);
        const double turn =
            std::abs(std::remainder(out - in, 2 * std::numbers::pi)) * 180.0 / std::numbers::pi;
        if (turn > sharpest) {
            sharpest = turn;
            *where = points[i];
        }
    }
    return sharpest;
}

// Every ramp leaves and joins the expressway in its direction of travel: the expressway routes between the
// city and the far town, and to and from the national road below every interchange, both ways, drive on
// without turning back anywhere.
TEST_F(SampleWorldRoadsTest, NoExpresswayRouteTurnsBackWhereItLeavesOrJoinsTheExpressway) {
    CTestRouteEngine engine(&m_common);
    const SampleWorldTown& city = SAMPLE_WORLD_TOWNS[0];
    const SampleWorldTown& far = std::end(SAMPLE_WORLD_TOWNS)[-1];
    const MapPoint cityHall{city.x, city.y};
    const MapPoint farHall{far.x, far.y};
    std::vector<std::pair<MapPoint, MapPoint>> trips{{cityHall, farHall}, {farHall, cityHall}};
    for (int column = 1; column + 1 < SAMPLE_WORLD_COLUMNS; ++column) {
        // On the national road south of the interchange's crossing.
        const MapPoint below{column * 10000 + 5000, 3000};
        trips.insert(trips.end(), {{cityHall, below}, {below, cityHall}, {farHall, below}, {below, farHall}});
    }
    for (const auto& [start, goal] : trips) {
        SCOPED_TRACE(testing::Message() << "from (" << start.x << ", " << start.y << ") to (" << goal.x
                                        << ", " << goal.y << ")");
        ASSERT_EQ(engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                      ROUTE_MOVE_CAR, {kHighwayFirst}, 0),
                  0);
        const RouteRecord& route = *engine.m_SelectedRoute;
        EXPECT_TRUE(route.usesHighway);
        MapPoint where{};
        const double sharpest = SharpestTurn(route, &where);
        EXPECT_LT(sharpest, 150.0) << "it turns by " << sharpest << " degrees at (" << where.x << ", "
                                   << where.y << ")";
    }
}

} // namespace
