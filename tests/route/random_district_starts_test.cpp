// Where a route begins, checked over small random districts of roads and narrow streets against a plain
// legal-way oracle over their drawn links, for a car at several places along every narrow street (near its
// ends too, within the reach of the roads there) and every road, on the cut where a mesh edge cuts a link,
// with its heading either way (against a one-way too) and none, and standing on every node, under the
// program's three route conditions and one that admits the links of facility kind 10, all in one request:
// - wherever the car may drive legally to the goal's road, each condition finds a route, whatever the car's
//   heading: a car whose heading finds no way is searched as one that turns round where it stands;
// - a car on a road whose heading leads legally to the goal (a heading against a one-way taken as the road's
//   own way) drives that way first, and is not turned round;
// - neither the route nor the way the car is led to it runs against a one-way, into a link the condition
//   leaves out or along a banned path, or turns round on a road or at a node where another way may be taken
//   legally; the way backs out of one-way streets only where the car has no legal way to the goal and may
//   reach no road legally or has no choice anywhere;
// - the way begins at the car and ends where the route begins, but for a car on streets that join no road;
// - each condition finds in the request what it finds alone;
// - where a mesh edge runs through nodes, each condition routes every start that it routes with the district
//   drawn in one mesh: the copies of a node on a mesh edge count as one node.
//
// MAPLARK_DISTRICTS sets how many districts (100 by default) from the seed MAPLARK_FIRST_DISTRICT (1 by
// default), so that a run may cover districts never run before; MAPLARK_DISTRICT_STARTS how many starts of
// each are tried (10 by default, 0 every one); MAPLARK_DISTRICT_SWEEP names a file to which every start's
// result under every condition is written, a line each beginning with its district's seed (and ending with
// where the district lies on the meshes), to compare two builds; MAPLARK_DISTRICT tries only the district of
// that number, and shows it.
#include "tests/route/drawn_routes.h"
#include "tests/route/random_districts.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace districts;

namespace {

// The program's three route conditions (highway first, ordinary roads first, shortest), and one that
// admits the links of facility kind 10.
const std::vector<SearchCondition> kConditions{
    {2, 2, 1, 1, 0, 0}, {2, 0, 1, 1, 0, 0}, {1, 2, 0, 0, 0, 0}, {2, 2, 1, 1, 1, 0}};

struct Start {
    CarPlace place;
    double heading = -1.0;
    std::string legend;
    int way = -1; // the way along the car's link its heading points: 0 from a to b, 1 from b to a; -1 none
};

// Every start of a district: 15, 30, 50, 70 and 85 % along each narrow street, with the heading along it,
// against it and none, 3 units off it to either side with the heading along it and none; 15, 40 and 85 %
// along each road with the heading along it, against it (against a one-way too) and none; where a mesh edge
// cuts a link, on the cut with the heading either way and none; and every node of the grid without heading;
// `most` of them at random (0: all). No car starts on a road of facility kind 10, which the conditions that
// leave such roads out do not drive.
std::vector<Start> ChooseStarts(const RandomDistrict& district, const CDistrictOracle& oracle,
                                std::size_t most, std::mt19937& random) {
    CNaviCommon common;
    std::vector<Start> all;
    for (int k = 0; k < static_cast<int>(oracle.Links().size()); ++k) {
        if (oracle.Link(k).facility != 0) {
            continue;
        }
        const MapPoint a = oracle.PointAlong(k, 0.0);
        const MapPoint b = oracle.PointAlong(k, 1.0);
        const double bearing = common.GetBearing(&a, &b);
        const std::string name = oracle.Name(k);
        const bool street = oracle.Link(k).IsStreet();
        const std::string link = (street ? "the street " : "the road ") + name;
        const int oneWay = oracle.Link(k).oneWay;
        // The car with its heading towards b, towards a and none, at a place named `at`.
        const auto eachHeading = [&](const CarPlace& place, const std::string& at) {
            all.push_back({place, bearing,
                           at + " towards " + name[1] + (oneWay == 2 ? " against the one-way" : ""), 0});
            all.push_back({place, std::fmod(bearing + 180.0, 360.0),
                           at + " towards " + name[0] + (oneWay == 1 ? " against the one-way" : ""), 1});
            all.push_back({place, -1.0, at + " without heading"});
        };
        for (const double cut : oracle.MeshEdgeCuts(k)) {
            eachHeading({k, cut, 0}, "on " + link + " where a mesh edge cuts it");
        }
        for (const double along :
             street ? std::vector<double>{0.15, 0.3, 0.5, 0.7, 0.85} : std::vector<double>{0.15, 0.4, 0.85}) {
            const std::string at = " " + std::to_string(static_cast<int>(along * 100)) + " %";
            eachHeading({k, along, 0}, "on " + link + at);
            if (street) {
                all.push_back(
                    {{k, along, 0, 3}, bearing, "3 units left of " + link + at + " towards " + name[1], 0});
                all.push_back(
                    {{k, along, 0, -3}, -1.0, "3 units right of " + link + at + " without heading"});
            }
        }
    }
    for (const char node : district.nodes) {
        const bool onGrid =
            std::any_of(oracle.Links().begin(), oracle.Links().end(),
                        [&](const DrawnLink& l) { return (l.a == node || l.b == node) && l.IsStreet(); });
        if (onGrid) {
            all.push_back({{-1, 0.0, node}, -1.0, std::string("standing on ") + node});
        }
    }
    std::shuffle(all.begin(), all.end(), random);
    if (most != 0) {
        all.resize(std::min(all.size(), most));
    }
    return all;
}

std::size_t FromEnvironment(const char* name, std::size_t otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<std::size_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

// One condition's answer: whether it found a route, its links, and the letters of the way to it.
struct Answer {
    bool routed = false;
    std::string links;
    std::string way;
    bool operator==(const Answer&) const = default;
};

Answer AnswerOf(const drawn::DrawnRoutes& r, const RouteRecord& route) {
    if (route.IsEmpty()) {
        return {};
    }
    return {true, drawn::LinksOf(r.sketch, route), drawn::Letters(r.sketch, route.approach)};
}

// The drives of the route itself, in the drawing's links.
std::vector<Drive> RouteDrives(const drawn::DrawnRoutes& r, const CDistrictOracle& oracle,
                               const RouteRecord& route) {
    std::vector<Drive> drives;
    for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
        const RouteNode& node = route.nodes[k];
        const std::string name = r.sketch.LinkName(node.meshCode, node.linkIndex);
        if (name.empty()) {
            continue; // the join of two meshes
        }
        for (int l = 0; l < static_cast<int>(oracle.Links().size()); ++l) {
            if (oracle.Name(l) == name) {
                const Drive drive{l, node.direction == r.sketch.Link(name).direction ? 0 : 1};
                if (drives.empty() || drives.back() != drive) {
                    drives.push_back(drive);
                }
            }
        }
    }
    return drives;
}

const std::string kAway =
    "the route begins away from the car, which is not led there, though its streets join a road";
const std::string kTurnedRound =
    "the car on a road is turned round though its heading leads legally to the goal";

// The way a car on a road drives by its heading (a heading against a one-way taken as the road's own way)
// where that way leads legally to the goal; -1 where it does not, or the car has no heading or is on a
// street.
int HeadingToTheGoal(const CDistrictOracle& oracle, const Start& start, int goalLink, const Rules& rules) {
    if (start.way < 0 || oracle.Link(start.place.link).IsStreet()) {
        return -1;
    }
    const int way = oracle.Legal({start.place.link, start.way}) ? start.way : 1 - start.way;
    return oracle.Reaches(start.place, goalLink, rules, way) ? way : -1;
}

// What is wrong with one condition's route, or empty; `heading` the way the car's heading leads it legally
// to the goal (-1 none).
std::string CheckRoute(const drawn::DrawnRoutes& r, const CDistrictOracle& oracle, const RouteRecord& route,
                       const CarPlace& place, const Rules& rules, bool legalWay, int heading,
                       bool* backedOut) {
    const MapPoint car = oracle.CarPoint(place);
    std::string fault;
    std::vector<Drive> way = oracle.DrivesOf(route.approach, &fault);
    if (!fault.empty()) {
        return "led to the route along " + fault;
    }
    const std::vector<Drive> routeDrives = RouteDrives(r, oracle, route);
    way.insert(way.end(), routeDrives.begin(), routeDrives.end());
    fault = oracle.CheckDrives(way, rules, !legalWay && oracle.MayBackOut(place, rules), place.link < 0,
                               backedOut);
    if (!fault.empty()) {
        return "led " + fault;
    }
    const MapPoint first = route.points.front().point;
    const MapPoint begins = route.approach.empty() ? first : route.approach.front();
    if (!route.approach.empty() &&
        (route.approach.back().x != first.x || route.approach.back().y != first.y)) {
        return "the way to the route ends elsewhere than where it begins";
    }
    // Only a car on streets that join no road starts from the nearest road.
    const double dx = begins.x - car.x;
    const double dy = begins.y - car.y;
    if (dx * dx + dy * dy > 25.0 && oracle.StreetsJoinARoad(place)) {
        return kAway;
    }
    // A car on a road whose heading leads legally to the goal drives that way first; or legally along a link
    // that passes within 3 units of it, which it may be taken to be on.
    if (heading < 0) {
        return "";
    }
    const bool ahead = !way.empty() && (way.front() == Drive{place.link, heading} ||
                                        (way.front().link != place.link && oracle.Legal(way.front()) &&
                                         oracle.DistanceTo(car, way.front().link) <= 3.0));
    return ahead ? "" : kTurnedRound;
}

// One condition's route in a request: what the oracle says of the car's start, what the condition found,
// what is wrong with it and whether its way backs out of one-way streets that end.
struct Judged {
    Rules rules;
    bool legalWay = false;
    int heading = -1; // the way the car's heading leads it legally to the goal, -1 none
    Answer answer;
    std::string fault;
    bool backedOut = false;
};

// For a district whose mesh edge runs through nodes of its grid, which conditions route each start (a bit
// each) when the district is drawn in one mesh, where each node is one node: the mesh edge is no end and no
// way on, so a start routed there is routed across it too. But a car on a road that the road data joins
// across the edge as one (RoadGoesOnAcrossTheEdge) came along it, which the one mesh's node does not say: no
// bit for it. Empty for other districts.
std::vector<unsigned> RoutedInOneMesh(const RandomDistrict& district, const CDistrictOracle& oracle,
                                      const std::vector<Start>& starts, const MapPoint& goal) {
    if (!district.edgeOnNodes) {
        return {};
    }
    RoadSketchGrid grid = district.grid;
    grid.origin = {500, 500};
    drawn::DrawnRoutes r(CRoadSketch(district.drawing, district.table, grid));
    const auto shifted = [&](const MapPoint& p) {
        return MapPoint{p.x + grid.origin.x - district.grid.origin.x,
                        p.y + grid.origin.y - district.grid.origin.y};
    };
    std::vector<unsigned> routed;
    for (const Start& start : starts) {
        if (oracle.RoadGoesOnAcrossTheEdge(start.place)) {
            routed.push_back(0);
            continue;
        }
        const std::int32_t result =
            r.Search(shifted(oracle.CarPoint(start.place)), start.heading, shifted(goal), kConditions,
                     ROUTE_ROAD_ANY, ROUTE_MOVE_CAR, district.time);
        unsigned bits = 0;
        for (std::size_t c = 0; c < kConditions.size() && c < r.engine.m_Routes.size(); ++c) {
            bits |= result == 0 && !r.engine.m_Routes[c].IsEmpty() ? 1U << c : 0U;
        }
        routed.push_back(bits);
    }
    return routed;
}

// A district's goal: beside the middle of its last two-way road of no facility kind, 10 units north of it
// or east (of a slanting road too, whose foot point then lies off its middle); -1 (and no goal) when it has
// none.
int GoalOf(const RandomDistrict& district, const CDistrictOracle& oracle, MapPoint* goal) {
    int goalLink = -1;
    for (int k = 0; k < static_cast<int>(district.links.size()); ++k) {
        const DrawnLink& l = district.links[static_cast<std::size_t>(k)];
        if (!l.IsStreet() && l.oneWay == 0 && l.facility == 0) {
            goalLink = k;
        }
    }
    if (goalLink >= 0) {
        const MapPoint middle = oracle.PointAlong(goalLink, 0.5);
        const bool across = oracle.PointAlong(goalLink, 0.0).y == middle.y;
        *goal = MapPoint{middle.x + (across ? 0 : 10), middle.y + (across ? 10 : 0)};
    }
    return goalLink;
}

// The faults found over districts, and the counts of what was judged.
struct JudgedDistricts {
    std::vector<std::string> faults;
    std::map<std::string, std::size_t> counts;
};

// Judges `most` starts of each district (0 every one), the district shown where `show` is set, every start's
// result written to the sweep file where one is open.
JudgedDistricts JudgeDistricts(std::uint32_t first, std::uint32_t count, std::size_t most, bool show,
                               std::ofstream& sweep) {
    JudgedDistricts found;
    std::vector<std::string>& faults = found.faults;
    std::map<std::string, std::size_t>& counts = found.counts;
    for (std::uint32_t seed = first; seed < first + count; ++seed) {
        const RandomDistrict district = MakeRandomDistrict(seed);
        if (show) {
            std::cout << district.placement << "\n" << district.drawing << district.table;
        }
        const CRoadSketch sketch(district.drawing, district.table, district.grid);
        CDistrictOracle oracle(district, sketch);
        MapPoint goal{};
        const int goalLink = GoalOf(district, oracle, &goal);
        if (goalLink < 0) {
            continue;
        }
        // Beside a slanting road the goal lies off the middle of it.
        oracle.SetGoalAlong(oracle.AlongOf(goal, goalLink));
        std::mt19937 random(seed);
        const std::vector<Start> starts = ChooseStarts(district, oracle, most, random);
        const std::vector<unsigned> routedInOneMesh = RoutedInOneMesh(district, oracle, starts, goal);
        drawn::DrawnRoutes r(sketch);
        for (std::size_t s = 0; s < starts.size(); ++s) {
            const Start& start = starts[s];
            const MapPoint car = oracle.CarPoint(start.place);
            ++counts["starts"];
            // Each condition's route in the request, judged before the searches alone replace the routes.
            const std::int32_t result = r.Search(car, start.heading, goal, kConditions, ROUTE_ROAD_ANY,
                                                 ROUTE_MOVE_CAR, district.time);
            std::vector<Judged> judged(kConditions.size());
            for (std::size_t c = 0; c < kConditions.size(); ++c) {
                Judged& j = judged[c];
                j.rules = {kConditions[c].option == 1};
                j.legalWay = oracle.Reaches(start.place, goalLink, j.rules);
                j.heading = HeadingToTheGoal(oracle, start, goalLink, j.rules);
                if (result == 0 && c < r.engine.m_Routes.size() && !r.engine.m_Routes[c].IsEmpty()) {
                    const RouteRecord& route = r.engine.m_Routes[c];
                    j.answer = AnswerOf(r, route);
                    j.fault = CheckRoute(r, oracle, route, start.place, j.rules, j.legalWay, j.heading,
                                         &j.backedOut);
                }
            }
            for (std::size_t c = 0; c < kConditions.size(); ++c) {
                const Judged& j = judged[c];
                const std::int32_t aloneResult = r.Search(car, start.heading, goal, {kConditions[c]},
                                                          ROUTE_ROAD_ANY, ROUTE_MOVE_CAR, district.time);
                const Answer alone = aloneResult == 0 ? AnswerOf(r, r.Route()) : Answer{};
                counts["legal ways"] += j.legalWay ? 1 : 0;
                counts["headings that lead to the goal"] += j.heading >= 0 ? 1 : 0;
                counts["routes"] += j.answer.routed ? 1 : 0;
                counts["backs out where no legal way"] += j.backedOut ? 1 : 0;
                std::string fault = j.fault;
                if (j.legalWay && !j.answer.routed) {
                    fault = "no route (" + std::to_string(aloneResult) +
                            " alone) where the car may drive to the goal";
                } else if (!j.answer.routed && s < routedInOneMesh.size() &&
                           (routedInOneMesh[s] >> c & 1U) != 0) {
                    fault = "no route (" + std::to_string(aloneResult) +
                            " alone) where the district drawn in one mesh has one";
                }
                if (fault.empty() && j.answer != alone) {
                    fault = "in the request " +
                            (j.answer.routed ? j.answer.links + " led " + j.answer.way : "no route") +
                            ", alone " + (alone.routed ? alone.links + " led " + alone.way : "no route");
                }
                if (sweep.is_open()) {
                    sweep << seed << " | " << start.legend << " | condition " << c << " | " << result << " | "
                          << j.answer.links << " | " << j.answer.way << " | "
                          << (j.backedOut ? "backs out" : "-") << " | " << (j.legalWay ? "legal way" : "-")
                          << " | " << fault << " | " << district.placement << "\n";
                }
                if (!fault.empty()) {
                    ++counts["faults"];
                    std::ostringstream text;
                    text << "district " << seed << " " << district.placement << ", goal beside "
                         << oracle.Name(goalLink) << ", condition " << c << ", car " << start.legend
                         << " at (" << car.x << ", " << car.y << "): " << fault << "\n"
                         << district.drawing << district.table;
                    faults.push_back(text.str());
                }
            }
        }
    }
    return found;
}

void ExpectNoFaults(const JudgedDistricts& found) {
    std::cout << "random districts:";
    for (const auto& [what, count] : found.counts) {
        std::cout << " " << what << " " << count << ";";
    }
    std::cout << "\n";
    const std::vector<std::string>& faults = found.faults;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults; the first:\n"
                                << (faults.empty() ? "" : faults.front())
                                << (faults.size() > 1 ? faults[1] : "")
                                << (faults.size() > 2 ? faults[2] : "");
}

TEST(RandomDistrictStartsTest, EachConditionFindsALegalRouteWhereverTheCarMayDriveToTheGoal) {
    const char* sweepPath = std::getenv("MAPLARK_DISTRICT_SWEEP");
    std::ofstream sweep;
    if (sweepPath != nullptr) {
        sweep.open(sweepPath);
    }
    const std::size_t most = FromEnvironment("MAPLARK_DISTRICT_STARTS", 10);
    const auto only = static_cast<std::uint32_t>(FromEnvironment("MAPLARK_DISTRICT", 0));
    const auto first =
        only != 0 ? only : static_cast<std::uint32_t>(FromEnvironment("MAPLARK_FIRST_DISTRICT", 1));
    const auto count = only != 0 ? 1U : static_cast<std::uint32_t>(FromEnvironment("MAPLARK_DISTRICTS", 100));
    ExpectNoFaults(JudgeDistricts(first, count, most, only != 0, sweep));
}

// Districts that once had faults at a few of their starts, every start judged: a second arrival at a node on
// a mesh corner that turns back along the first one's link (355); a car standing on a node on a mesh edge
// whose road behind, across the edge, is one-way away from it (2356), and cars whose road behind is driven
// all the same: backed along (745), or the goal's link (3776); a car that backs out along a one-way road that
// a cheaper way drives forward later (241); a condition that finds alone what it finds after one that
// searched the streets round the car (2).
TEST(RandomDistrictStartsTest, DistrictsOnceFaultyHoldAtEveryStart) {
    std::ofstream noSweep;
    for (const std::uint32_t seed : {2U, 241U, 355U, 745U, 2356U, 3776U}) {
        ExpectNoFaults(JudgeDistricts(seed, 1, 0, false, noSweep));
    }
}

} // namespace
