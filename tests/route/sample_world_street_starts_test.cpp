// Cars starting on the sample world's narrow streets (road classes 7 and up, which car searches do not take):
// at the middle of every street link, with the heading along it, against it and none, and standing on every
// node of a street that no road touches, each searched to the city hall of 青葉市 and to the town hall of
// 東浜町, both on ordinary roads far apart. Every start finds a route; the way the car is led to it begins
// at the car and ends where the route begins, passing no node where it might have entered a road; the route
// itself holds no street; neither the route nor that way runs against a one-way, but for a car that no drive
// keeping the one-ways leads to a road, which may back out of one-way streets from where it is or where its
// two-way streets lead it no farther.
//
// By default the starts of every 50th street and node are tried, and every trapped start.
// MAPLARK_SAMPLE_SWEEP names a file to which every start is tried and written, a line per start and goal
// (the route's links, its approach, how far that runs on past the first node where it might have entered a
// road), to compare two builds.
#include "tests/route/route_test_support.h"
#include "tests/route/sample_world_streets.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using sampleworld::IsStreetClass;
using sampleworld::kGoalPlaces;
using sampleworld::Place;
using sampleworld::PlaceOf;
using sampleworld::Start;
using sampleworld::Xy;

// Every class the data has, for finding the link under an approach.
constexpr std::int16_t kEveryClass = 0x7FFF;
// The default run tries the starts of every this many streets and nodes, and every trapped start: a few
// seconds in a release build.
constexpr std::size_t kSampleStride = 100;
// A car's point and the foot point kept for it differ by rounding to whole map units; so do the approach's
// end and the route's first point.
constexpr double kFootSlack = 3.0;
// A segment of an approach lies on the link found within this radius of its middle, and runs the way that
// link allows when the link is found with the segment's bearing within this angle.
constexpr std::int32_t kSegmentRadius = 3;
constexpr double kSegmentAngle = 45.0;

struct Goal {
    const char* legend;
    MapPoint point;
};

// How a route was reached from one start: what the sweep writes and the checks read.
struct Outcome {
    std::int32_t result = 0;
    bool fromCar = true;          // the approach is empty or begins at the car
    bool toRoute = true;          // the approach is empty or ends at the route's first point
    int backedOut = 0;            // segments of the approach run against a one-way
    bool backOutFromCar = true;   // those segments come first, from the car on or after two-way streets
    bool backOutOnStreets = true; // and lie on one-way streets
    int offLinks = 0;             // segments of the approach on no link
    int routeAgainst = 0;         // links of the route run against their one-way
    int routeStreets = 0;         // links of the route that are narrow streets
    int roadsPassed = 0;          // nodes where a road may be entered that the approach passes before its end
    double pastRoad = 0.0;        // the length of the approach after the first of them
};

class SampleWorldStreetStartsTest : public testing::Test, protected sampleworld::CSampleWorldStreets {
protected:
    SampleWorldStreetStartsTest() { EXPECT_EQ(m_unloadedMeshes, std::vector<std::uint32_t>{}); }

    // The foot point on the nearest ordinary road of a named place.
    MapPoint OnOrdinaryRoad(std::u16string_view place) {
        MapPoint foot{};
        EXPECT_EQ(FootOnOrdinaryRoad(place, &foot), 1);
        return foot;
    }

    // The road link under an approach segment (a, b), and whether its one-way lets it be driven from a to b:
    // the link is found at the segment's middle with the segment's bearing when it may, only without a
    // heading when the segment runs against it. Writes the link's attribute; 0 when no link lies there.
    int SegmentWay(MapPoint a, MapPoint b, std::uint32_t* attribute) {
        const MapPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const double bearing = m_common.GetBearing(&a, &b);
        std::int32_t mesh = 0;
        std::int32_t link = -1;
        const auto attributeOf = [&] {
            const auto found = m_attributes.find({static_cast<std::uint32_t>(mesh), link});
            *attribute = found == m_attributes.end() ? 0 : found->second;
        };
        if (m_road->FindNearestLink(middle.x, middle.y, bearing, 1.0, kSegmentRadius, kSegmentAngle,
                                    kEveryClass, &mesh, &link, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr) == 1) {
            attributeOf();
            return 1;
        }
        if (m_road->FindNearestLink(middle.x, middle.y, -1.0, 0.0, kSegmentRadius, 180.0, kEveryClass, &mesh,
                                    &link, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr) == 1) {
            attributeOf();
            return -1;
        }
        return 0;
    }

    // What a route found from the car's point is made of: its links against their one-way or on streets, and
    // where its approach begins and ends, at which nodes it passes a road it might enter and which one-ways
    // it runs against.
    Outcome Examine(const RouteRecord& route, MapPoint car) {
        Outcome outcome;
        for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
            const RouteNode& node = route.nodes[k];
            const auto found = m_attributes.find({node.meshCode, node.linkIndex});
            if (found != m_attributes.end() &&
                !RoadOneWayAllows(RoadOneWayOf(found->second), node.direction)) {
                ++outcome.routeAgainst;
            }
            if (found != m_attributes.end() && IsStreetClass(RoadClassOf(found->second))) {
                ++outcome.routeStreets;
            }
        }
        const std::vector<MapPoint>& way = route.approach;
        if (way.empty()) {
            return outcome;
        }
        outcome.fromCar = m_common.GetDistance(&way.front(), &car) <= kFootSlack;
        outcome.toRoute = m_common.GetDistance(&way.back(), &route.points.front().point) <= kFootSlack;
        for (std::size_t k = 1; k + 1 < way.size(); ++k) {
            if (outcome.roadsPassed > 0) {
                outcome.pastRoad += m_common.GetDistance(&way[k - 1], &way[k]);
            }
            outcome.roadsPassed += static_cast<int>(m_roadEntries.count(PlaceOf(way[k])));
        }
        if (outcome.roadsPassed > 0) {
            outcome.pastRoad += m_common.GetDistance(&way[way.size() - 2], &way.back());
        }
        bool drivenOneWay = false; // a segment was driven the way a one-way link allows
        for (std::size_t k = 0; k + 1 < way.size(); ++k) {
            if (way[k].x == way[k + 1].x && way[k].y == way[k + 1].y) {
                continue;
            }
            std::uint32_t attribute = 0;
            const int how = SegmentWay(way[k], way[k + 1], &attribute);
            const int oneWay = RoadOneWayOf(attribute);
            const bool oneWayLink = oneWay == ROAD_ONE_WAY_FORWARD || oneWay == ROAD_ONE_WAY_BACKWARD;
            if (how == 0) {
                ++outcome.offLinks;
            } else if (how > 0) {
                drivenOneWay |= oneWayLink;
            } else {
                ++outcome.backedOut;
                outcome.backOutFromCar &= !drivenOneWay;
                outcome.backOutOnStreets &= IsStreetClass(RoadClassOf(attribute)) && oneWayLink;
            }
        }
        return outcome;
    }

    // One line for the sweep: the start, the goal, the result, and of a route its first point, its links
    // (mesh:index, ">" as stored and "<" against), its approach, what Examine found of it, and its length
    // and time.
    static std::string Line(const Start& start, const Goal& goal, const Outcome& outcome,
                            const RouteRecord* route) {
        std::ostringstream line;
        line << start.legend << "\tto " << goal.legend << "\tresult " << outcome.result << "\ttrapped "
             << start.trapped;
        if (route == nullptr) {
            return line.str();
        }
        line << "\tfirst " << Xy(route->points.front().point) << "\tlinks";
        for (std::size_t k = 0; k + 1 < route->nodes.size(); ++k) {
            const RouteNode& node = route->nodes[k];
            line << " " << node.meshCode << ":" << node.linkIndex << (node.direction == 0 ? ">" : "<");
        }
        line << "\tapproach " << route->approach.size();
        if (!route->approach.empty()) {
            line << " " << Xy(route->approach.front()) << " to " << Xy(route->approach.back());
        }
        line << "\tfrom car " << outcome.fromCar << "\tto route " << outcome.toRoute << "\tbacked out "
             << outcome.backedOut << "\toff links " << outcome.offLinks << "\troute against "
             << outcome.routeAgainst << "\troute streets " << outcome.routeStreets << "\troads passed "
             << outcome.roadsPassed << "\tpast road " << std::lround(outcome.pastRoad) << "\tway";
        for (const MapPoint& p : route->approach) {
            line << " " << p.x << "," << p.y;
        }
        line << "\tlength " << route->points.back().distance << "\ttime " << route->points.back().time;
        return line.str();
    }
};

TEST_F(SampleWorldStreetStartsTest, ACarOnNarrowStreetsIsLedOutToItsRoute) {
    ASSERT_GT(m_starts.size(), 300u);
    const Goal goals[] = {{kGoalPlaces[0].legend, OnOrdinaryRoad(kGoalPlaces[0].name)},
                          {kGoalPlaces[1].legend, OnOrdinaryRoad(kGoalPlaces[1].name)}};
    const char* sweepPath = std::getenv("MAPLARK_SAMPLE_SWEEP");
    std::ofstream sweep;
    if (sweepPath != nullptr) {
        sweep.open(sweepPath);
        ASSERT_TRUE(sweep) << sweepPath;
    }
    CTestRouteEngine engine(&m_common);
    for (const Start& start : m_starts) {
        if (!sweep.is_open() && start.group % kSampleStride != 0 && !start.trapped) {
            continue;
        }
        for (const Goal& goal : goals) {
            SCOPED_TRACE(start.legend + " to " + goal.legend);
            Outcome outcome;
            outcome.result = Search(engine, start, goal.point);
            EXPECT_EQ(outcome.result, 0);
            const RouteRecord* route = outcome.result == 0 ? engine.m_SelectedRoute : nullptr;
            if (route != nullptr) {
                outcome = Examine(*route, start.point);
                EXPECT_TRUE(outcome.fromCar) << Xy(route->approach.front());
                EXPECT_TRUE(outcome.toRoute)
                    << Xy(route->approach.back()) << " " << Xy(route->points.front().point);
                EXPECT_EQ(outcome.offLinks, 0);
                EXPECT_EQ(outcome.routeAgainst, 0);
                EXPECT_EQ(outcome.routeStreets, 0);
                // The car leaves its streets by the first road it may take (the sample world has no turn ban,
                // nor a pocket of roads that leads nowhere).
                EXPECT_EQ(outcome.roadsPassed, 0);
                // Only a car that no legal drive leads out backs out of one-way streets, from where it is or
                // where its two-way streets lead it no farther.
                if (outcome.backedOut > 0) {
                    EXPECT_TRUE(start.trapped);
                    EXPECT_TRUE(outcome.backOutFromCar);
                    EXPECT_TRUE(outcome.backOutOnStreets);
                }
            }
            if (sweep.is_open()) {
                sweep << Line(start, goal, outcome, route) << "\n";
            }
        }
    }
}

} // namespace
