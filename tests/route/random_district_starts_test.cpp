// Where a route begins, checked over small random districts of roads and narrow streets against a plain
// reachability walk over their drawn links: wherever the car may drive legally to the goal's road, a route
// is found; no route runs against a one-way, and the way the car is led to its route only where it backs out
// of a one-way street that ends.
//
// MAPLARK_DISTRICTS sets how many districts (300 by default); MAPLARK_DISTRICT_SWEEP names a file to which
// every start's result is written, a line each (district, start, result, the route's links and the letters
// of the way to it, whether that way backs out, whether the car may drive to the goal, the fault), to
// compare two builds.
#include "tests/route/drawn_routes.h"
#include "tests/route/random_districts.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace districts;

namespace {

struct Start {
    CarPlace place;
    double heading = -1.0;
    std::string legend;
};

// Up to twelve starts of a district, each drawn at random from: the middle part of every link, with the
// heading along it, against it and none, and every node without heading.
std::vector<Start> ChooseStarts(const CDistrictOracle& oracle, const std::vector<char>& nodes,
                                std::mt19937& random) {
    CNaviCommon common;
    std::vector<Start> all;
    for (int k = 0; k < static_cast<int>(oracle.Links().size()); ++k) {
        const double along = std::uniform_real_distribution<double>(0.35, 0.65)(random);
        const MapPoint a = oracle.PointAlong(k, 0.0);
        const MapPoint b = oracle.PointAlong(k, 1.0);
        const double bearing = common.GetBearing(&a, &b);
        const std::string name = oracle.Name(k);
        all.push_back({{k, along, 0}, bearing, "on " + name + " towards " + name[1]});
        all.push_back(
            {{k, along, 0}, std::fmod(bearing + 180.0, 360.0), "on " + name + " towards " + name[0]});
        all.push_back({{k, along, 0}, -1.0, "on " + name + " without heading"});
    }
    for (const char node : nodes) {
        all.push_back({{-1, 0.0, node}, -1.0, std::string("standing on ") + node});
    }
    std::shuffle(all.begin(), all.end(), random);
    all.resize(std::min<std::size_t>(all.size(), 12));
    return all;
}

// What is wrong with where the route begins, or empty: it begins where the search matched the car, or the
// car is led there from its place on its street (from a road nearby only where it may not drive there).
std::string CheckApproach(const RouteRecord& route, MapPoint car, bool reaches) {
    const std::vector<MapPoint>& approach = route.approach;
    if (approach.empty()) {
        // A car on streets that lead to no road it may drive to starts on the nearest road.
        return !reaches || (route.start.requestedPoint.x == car.x && route.start.requestedPoint.y == car.y)
                   ? ""
                   : "the route begins away from the car, which is not led there";
    }
    const MapPoint first = route.points.front().point;
    if (approach.back().x != first.x || approach.back().y != first.y) {
        return "the way to the route ends elsewhere than where it begins";
    }
    const double dx = approach.front().x - car.x;
    const double dy = approach.front().y - car.y;
    return reaches && dx * dx + dy * dy > 4.0 ? "the way to the route does not begin at the car" : "";
}

std::size_t DistrictCount() {
    const char* count = std::getenv("MAPLARK_DISTRICTS");
    return count != nullptr ? static_cast<std::size_t>(std::strtoul(count, nullptr, 10)) : 300;
}

TEST(RandomDistrictStartsTest, ARouteIsFoundWhereverTheCarMayDriveToTheGoalAndNeverAgainstAOneWay) {
    const char* sweepPath = std::getenv("MAPLARK_DISTRICT_SWEEP");
    std::ofstream sweep;
    if (sweepPath != nullptr) {
        sweep.open(sweepPath);
    }
    std::vector<std::string> faults;
    std::size_t starts = 0;
    std::size_t reachable = 0;
    std::size_t routed = 0;
    for (std::uint32_t seed = 1; seed <= DistrictCount(); ++seed) {
        const RandomDistrict district = MakeRandomDistrict(seed);
        std::vector<int> roads;
        for (int k = 0; k < static_cast<int>(district.links.size()); ++k) {
            if (!district.links[static_cast<std::size_t>(k)].IsStreet()) {
                roads.push_back(k);
            }
        }
        if (roads.empty()) {
            continue;
        }
        drawn::DrawnRoutes r(CRoadSketch(district.drawing, district.table, district.grid));
        const CDistrictOracle oracle(district, r.sketch);
        std::mt19937 random(seed);
        const int goalLink = roads[std::uniform_int_distribution<std::size_t>(0, roads.size() - 1)(random)];
        // Beside the goal road's middle, 10 units off it.
        const MapPoint middle = oracle.PointAlong(goalLink, 0.5);
        const MapPoint a = oracle.PointAlong(goalLink, 0.0);
        const bool across = a.y == middle.y;
        const MapPoint goal{middle.x + (across ? 0 : 10), middle.y + (across ? 10 : 0)};
        for (const Start& start : ChooseStarts(oracle, district.nodes, random)) {
            ++starts;
            const MapPoint car = oracle.CarPoint(start.place);
            const std::int32_t result = r.Search(car, start.heading, goal);
            const bool reaches = oracle.Reaches(start.place, goalLink);
            reachable += reaches ? 1 : 0;
            routed += result == 0 ? 1 : 0;
            std::string fault;
            if (reaches && result != 0) {
                fault = "no route (" + std::to_string(result) + ") where the car may drive to the goal";
            } else if (result == 0) {
                std::vector<MapPoint> points;
                for (const RoutePoint& point : r.Route().points) {
                    points.push_back(point.point);
                }
                fault = oracle.CheckWay(points, false);
                if (fault.empty()) {
                    fault = oracle.CheckWay(r.Route().approach, true);
                    fault = fault.empty() ? "" : "led to the route " + fault;
                } else {
                    fault = "the route runs " + fault;
                }
                if (fault.empty()) {
                    fault = CheckApproach(r.Route(), car, reaches);
                }
            }
            if (sweep.is_open()) {
                // A way to the route that keeps every one-way but where it backs out of one-way streets that
                // end.
                const bool backsOut =
                    result == 0 && fault.empty() && !oracle.CheckWay(r.Route().approach, false).empty();
                sweep << seed << " | " << start.legend << " | " << result << " | "
                      << (result == 0 ? r.Links() + " | " + drawn::Letters(r.sketch, r.Route().approach)
                                      : "|")
                      << " | " << (backsOut ? "backs out" : "-") << " | " << (reaches ? "reaches" : "-")
                      << " | " << fault << "\n";
            }
            if (!fault.empty()) {
                std::ostringstream text;
                text << "district " << seed << ", goal beside " << oracle.Name(goalLink) << ", car "
                     << start.legend << " at (" << car.x << ", " << car.y << "): " << fault << "\n"
                     << district.drawing << district.table;
                faults.push_back(text.str());
            }
        }
    }
    std::cout << "random districts: " << starts << " starts, " << reachable << " that may drive to the goal, "
              << routed << " routed\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults; the first:\n"
                                << (faults.empty() ? "" : faults.front())
                                << (faults.size() > 1 ? faults[1] : "")
                                << (faults.size() > 2 ? faults[2] : "");
}

} // namespace
