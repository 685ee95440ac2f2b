// Route searches and re-routes under bans over two to six links, checked over small random grids of roads
// (random_ban_grids.h) against an exact legal-way oracle: a car on a link near its ends and at its middle (on
// the first link of a banned path and beside the mesh edges that cut a link above all), heading either way or
// none, or standing on a node; the goal beside the middle of a two-way road; under two route conditions:
// - wherever the car may drive legally to the goal, the search finds a route;
// - the route begins on the car's link (as its heading allows) or at its node, drives no link against its
//   one-way and no banned path in force, the car's own link and the links across mesh edges included, and
//   ends on the goal's link; a route where the car has no legal way is a fault too, but for a car turned
//   round where its heading leads nowhere legally (judged as one without heading) and a car that backs out
//   of where it is trapped (judged from where its route begins);
// - after each route, a re-route from a car on a link beside it, heading either way or none, with the join
//   distance cut short so that it aims at a node of the old route: the new part and the old route's rest
//   joined are legal as one way (a ban across the join included), and a re-route is found wherever the car
//   may drive legally to the goal.
// A legal way that drives a link both ways (the car's own link back past where it stands among them), which a
// search that labels each link once cannot find, is told apart from a missed route by a kind of its own, and
// so is a re-route missed where no legal way joins the old route past the node it aims at: such kinds end in
// "(oracle)", are counted and shown on every run, and fail no run. The faults are counted by kind, the first
// of each shown with its grid.
//
// MAPLARK_BAN_GRIDS sets how many grids (300 by default) from the seed MAPLARK_FIRST_BAN_GRID (1 by
// default); MAPLARK_BAN_GRID_STARTS how many starts of each grid are tried (24 by default, 0 every one);
// MAPLARK_BAN_GRID tries only the grid of that number, and shows it; MAPLARK_BAN_GRID_FAULTS names a file to
// which every fault is written.
#include "route/route_errors.h"
#include "tests/route/drawn_routes.h"
#include "tests/route/random_ban_grids.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace bangrids;

namespace {

// Time costs with ordinary roads first, and length costs.
const std::vector<SearchCondition> kConditions{{2, 2, 1, 1, 0, 0}, {1, 2, 0, 0, 0, 0}};

// How many steps the search for a way that drives each link one way may take before it gives up.
constexpr std::size_t kOneWayBudget = 200000;

std::size_t FromEnvironment(const char* name, std::size_t otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<std::size_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

struct Start {
    CarPlace place;
    std::string legend;
};

std::string Percent(double along) {
    return std::to_string(static_cast<int>(std::lround(along * 100))) + " %";
}

std::string CarLegend(const CBanGridOracle& oracle, const CarPlace& car) {
    if (car.link < 0) {
        return std::string("standing on ") + car.node;
    }
    const std::string name = oracle.Name(car.link);
    return "on " + name + " " + Percent(car.along) +
           (car.heading < 0 ? " without heading" : std::string(" towards ") + name[car.heading == 0 ? 1 : 0]);
}

// The bearing of a car's heading, -1 none.
double HeadingOf(const CBanGridOracle& oracle, const CarPlace& car) {
    if (car.link < 0 || car.heading < 0) {
        return -1.0;
    }
    CNaviCommon common;
    const MapPoint a = oracle.PointAlong(car.link, car.heading == 0 ? 0.0 : 1.0);
    const MapPoint b = oracle.PointAlong(car.link, car.heading == 0 ? 1.0 : 0.0);
    return common.GetBearing(&a, &b);
}

// The places of a car on a link at a fraction of it: heading either way its one-way allows, and none.
void AddOnLink(const CBanGridOracle& oracle, int link, double along, std::vector<Start>* starts) {
    for (const int heading : {0, 1, -1}) {
        if (heading < 0 || oracle.Legal({link, heading})) {
            const CarPlace place{link, along, heading, 0};
            starts->push_back({place, CarLegend(oracle, place)});
        }
    }
}

// A grid's starts: 10, 50 and 90 % along each link, beside and on each mesh edge's cut of it, and standing
// on each node. Those on a ban's first link or a cut link come first, about two thirds of the `most` chosen
// (0: every start).
std::vector<Start> ChooseStarts(const RandomBanGrid& grid, const CBanGridOracle& oracle, std::size_t most,
                                std::mt19937& random) {
    std::vector<Start> first;
    std::vector<Start> others;
    for (int k = 0; k < oracle.LinkCount(); ++k) {
        const std::vector<double> cuts = oracle.MeshEdgeCuts(k);
        const bool begins = std::any_of(grid.bans.begin(), grid.bans.end(),
                                        [&](const GridBan& ban) { return ban.drives.front().link == k; });
        std::vector<Start>& into = begins || !cuts.empty() ? first : others;
        for (const double along : {0.1, 0.5, 0.9}) {
            AddOnLink(oracle, k, along, &into);
        }
        for (const double cut : cuts) {
            for (const double along : {cut - 0.05, cut, cut + 0.05}) {
                AddOnLink(oracle, k, std::clamp(along, 0.02, 0.98), &into);
            }
        }
    }
    for (const char node : grid.nodes) {
        const bool linked = std::any_of(oracle.Links().begin(), oracle.Links().end(),
                                        [&](const GridLink& l) { return l.a == node || l.b == node; });
        if (linked) {
            const CarPlace place{-1, 0.0, -1, node};
            others.push_back({place, CarLegend(oracle, place)});
        }
    }
    std::shuffle(first.begin(), first.end(), random);
    std::shuffle(others.begin(), others.end(), random);
    if (most == 0) {
        first.insert(first.end(), others.begin(), others.end());
        return first;
    }
    const std::size_t fromFirst =
        std::min(first.size(), std::max(most * 2 / 3, most > others.size() ? most - others.size() : 0));
    first.resize(fromFirst);
    first.insert(first.end(), others.begin(),
                 others.begin() + static_cast<long>(std::min(others.size(), most - fromFirst)));
    return first;
}

// The grid's goal: beside a two-way link chosen at random, half the time one at the end of a ban's path where
// there is one, 5 units off its middle (or off a point a third of the way along where a mesh edge cuts it
// near the middle); no goal (link -1) where no link is two-way.
GoalPlace ChooseGoal(const RandomBanGrid& grid, const CBanGridOracle& oracle, std::mt19937& random,
                     MapPoint* goal) {
    std::vector<int> twoWay;
    std::vector<int> afterBans;
    for (int k = 0; k < oracle.LinkCount(); ++k) {
        const GridLink& l = oracle.Link(k);
        if (l.oneWay != 0) {
            continue;
        }
        twoWay.push_back(k);
        if (std::any_of(grid.bans.begin(), grid.bans.end(), [&](const GridBan& ban) {
                const char end = oracle.To(ban.drives.back());
                return l.a == end || l.b == end;
            })) {
            afterBans.push_back(k);
        }
    }
    const std::vector<int>& from =
        !afterBans.empty() && std::uniform_int_distribution<int>(0, 1)(random) == 0 ? afterBans : twoWay;
    if (from.empty()) {
        return {};
    }
    GoalPlace place{from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)], 0.5};
    for (const double cut : oracle.MeshEdgeCuts(place.link)) {
        if (std::abs(cut - 0.5) < 0.15) {
            place.along = 0.3;
        }
    }
    const MapPoint on = oracle.PointAlong(place.link, place.along);
    const bool across = oracle.PointAlong(place.link, 0.0).y == on.y;
    *goal = MapPoint{on.x + (across ? 0 : 5), on.y + (across ? 5 : 0)};
    return place;
}

// The drives of a route in the drawing's links (links cut at mesh edges once, border links left out), and
// for each of its nodes the index of the drive it lies on.
std::vector<Drive> RouteDrives(const drawn::DrawnRoutes& r, const CBanGridOracle& oracle,
                               const RouteRecord& route, std::vector<std::size_t>* driveOfNode = nullptr) {
    std::vector<Drive> drives;
    for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
        const RouteNode& node = route.nodes[k];
        const std::string name = r.sketch.LinkName(node.meshCode, node.linkIndex);
        for (int l = 0; l < oracle.LinkCount() && !name.empty(); ++l) {
            if (oracle.Name(l) == name) {
                const Drive drive{l, node.direction == r.sketch.Link(name).direction ? 0 : 1};
                if (drives.empty() || drives.back() != drive) {
                    drives.push_back(drive);
                }
            }
        }
        if (driveOfNode != nullptr) {
            // A border link lies before the drive that follows it.
            driveOfNode->push_back(name.empty() || drives.empty() ? drives.size() : drives.size() - 1);
        }
    }
    return drives;
}

// How a route left the car's heading or its legal ways where it had no legal way to the goal.
struct Leaving {
    bool turned = false;    // turned round where its heading leads nowhere legally
    bool backedOut = false; // led against the one-ways out of where it is trapped
};

// Where a route must lead a car: to the goal, or for a re-route onto the old route's rest past the node it
// aims at (the re-route joins it there). Whether the car may drive there legally, and whether it may without
// driving a link both ways (false with *undecided set where the search for such a way gives up).
struct Target {
    std::function<bool(const CarPlace&)> reaches;
    std::function<bool(const CarPlace&, bool*)> reachesDrivingEachLinkOneWay;
};

Target GoalTarget(const CBanGridOracle& oracle, const GoalPlace& goal) {
    return {[&oracle, goal](const CarPlace& car) { return oracle.Reaches(car, goal); },
            [&oracle, goal](const CarPlace& car, bool* undecided) {
                return oracle.ReachesDrivingEachLinkOneWay(car, goal, false, kOneWayBudget, undecided);
            }};
}

Target JoinTarget(const CBanGridOracle& oracle, const std::vector<Drive>& old, std::size_t firstJoined) {
    return {[&oracle, &old, firstJoined](const CarPlace& car) {
                return oracle.ReachesAlong(car, old, firstJoined);
            },
            [&oracle, &old, firstJoined](const CarPlace& car, bool* undecided) {
                return oracle.ReachesAlongDrivingEachLinkOneWay(car, old, firstJoined, false, kOneWayBudget,
                                                                undecided);
            }};
}

// What is wrong with a route from a car to the goal, or empty. A car whose heading leads it nowhere legally
// is turned round where it stands: its route is judged as one without heading. A car trapped where it is
// backs out, led to where its route begins: the route is judged from there.
std::string CheckRoute(const drawn::DrawnRoutes& r, const RouteRecord& route, const CBanGridOracle& oracle,
                       const CarPlace& car, const GoalPlace& goal, const Target& target, Leaving* how) {
    const std::vector<Drive> drives = RouteDrives(r, oracle, route);
    if (drives.empty()) {
        return "a route of no links";
    }
    const bool legalWay = target.reaches(car);
    CarPlace judged = car;
    if (!route.approach.empty()) {
        const MapPoint at = oracle.CarPoint(car);
        const MapPoint first = route.points.front().point;
        if (drawn::Xy(route.approach.front()) != drawn::Xy(at) ||
            drawn::Xy(route.approach.back()) != drawn::Xy(first)) {
            return "led along a way that runs elsewhere than from the car to the route";
        }
        if (legalWay) {
            return "led to a route that begins elsewhere, where the car may drive on legally";
        }
        if (!oracle.ForcedIntoTrap(car)) {
            return "led to a route that begins elsewhere, where the car is not trapped";
        }
        how->backedOut = true;
        judged = CarPlace{-1, 0.0, -1, oracle.From(drives.front())};
    } else if (car.link >= 0 && car.heading >= 0 && drives.front().link == car.link &&
               drives.front().way != car.heading) {
        if (legalWay) {
            bool undecided = false;
            return target.reachesDrivingEachLinkOneWay(car, &undecided) || undecided
                       ? "begins against the car's heading, where it may drive on legally"
                       : "begins against the car's heading, where its only legal ways ahead drive a link "
                         "both ways (oracle)";
        }
        judged.heading = -1;
        how->turned = true;
    }
    std::string fault = oracle.CheckDrives(drives, judged);
    if (fault.empty() && drives.back().link != goal.link) {
        fault = "ends on " + oracle.Name(drives.back().link) + ", not on the goal's link";
    }
    if (fault.empty() && !legalWay && !how->backedOut && !(how->turned && target.reaches(judged))) {
        fault = "where the car has no legal way";
    }
    return fault;
}

// The kind of a fault CheckRoute tells: the words it begins with.
std::string KindOf(const std::string& fault) {
    if (fault.ends_with("(oracle)")) {
        return fault;
    }
    for (const char* kind :
         {"begins on", "begins against the car's heading", "begins away", "breaks off", "turns round",
          "against the one-way", "along the banned path", "ends on", "where the car has no legal way",
          "led to a route that begins elsewhere, where the car may",
          "led to a route that begins elsewhere, where the car is not", "led along"}) {
        if (fault.starts_with(kind)) {
            return kind;
        }
    }
    return fault;
}

// A car on a link beside a route (not on it, with an end on it), at 30, 50 or 70 % of it, heading either way
// its one-way allows or none; no car (link -1) where the route has no such link.
CarPlace RerouteCar(const CBanGridOracle& oracle, const std::vector<Drive>& route, std::mt19937& random) {
    std::vector<int> beside;
    for (int k = 0; k < oracle.LinkCount(); ++k) {
        const GridLink& l = oracle.Link(k);
        const bool on = std::any_of(route.begin(), route.end(), [&](const Drive& d) { return d.link == k; });
        const bool touches = std::any_of(route.begin(), route.end(), [&](const Drive& d) {
            return oracle.From(d) == l.a || oracle.From(d) == l.b || oracle.To(d) == l.a ||
                   oracle.To(d) == l.b;
        });
        if (!on && touches) {
            beside.push_back(k);
        }
    }
    if (beside.empty()) {
        return {};
    }
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    CarPlace car{beside[static_cast<std::size_t>(pick(0, static_cast<int>(beside.size()) - 1))],
                 0.3 + 0.2 * pick(0, 2), pick(-1, 1), 0};
    if (car.heading >= 0 && !oracle.Legal({car.link, car.heading})) {
        car.heading = -1;
    }
    return car;
}

// A join distance below the car's distance to the goal that reaches a node of the old route other than its
// first, chosen at random; 0 where none does. The re-route aims at the old route's last node point within
// it: *aimedAt is that point's index.
std::int32_t JoinDistance(const RouteRecord& old, const MapPoint& car, const MapPoint& goal,
                          std::mt19937& random, std::int32_t* aimedAt) {
    CNaviCommon common;
    const auto distance = [&](const MapPoint& p) {
        return static_cast<std::int32_t>(common.GetDistance(&car, &p));
    };
    // Short of the goal's foot point, which ends the route.
    const std::int32_t toGoal = std::min(distance(goal), distance(old.points.back().point));
    std::vector<std::int32_t> within;
    for (std::int32_t p = 1; p + 1 < old.PointCount(); ++p) {
        const std::int32_t d = distance(old.points[static_cast<std::size_t>(p)].point);
        if (old.NodeOf(p) != nullptr && d + 1 < toGoal) {
            within.push_back(d + 1);
        }
    }
    if (within.empty()) {
        return 0;
    }
    const std::int32_t join =
        within[std::uniform_int_distribution<std::size_t>(0, within.size() - 1)(random)];
    for (std::int32_t p = old.PointCount() - 1; p >= 0; --p) {
        if (old.NodeOf(p) != nullptr && distance(old.points[static_cast<std::size_t>(p)].point) <= join) {
            *aimedAt = p;
            break;
        }
    }
    return join;
}

// The faults found, as texts, and counts by kind.
// Kinds marked "(oracle)" are ways the oracle finds that a search labelling each link once cannot, and the
// re-routes it misses where no legal way joins the old route: told apart and shown, but no faults of the
// engine.
struct Findings {
    std::size_t faults = 0;
    std::size_t limits = 0;
    std::map<std::string, std::size_t> counts;
    std::map<std::string, std::size_t> kinds;
    std::map<std::string, std::string> firstOfKind;

    std::ofstream all; // every fault, where a file is named for them

    void Add(const std::string& kind, const std::string& text) {
        ++(kind.ends_with("(oracle)") ? limits : faults);
        if (all.is_open()) {
            all << kind << ": " << text << "\n";
        }
        if (++kinds[kind] == 1) {
            firstOfKind[kind] = text;
        }
    }
};

// The oracle's legal way from a car to the goal with the fewest drives, in the drawing's links.
std::string LegalWay(const CBanGridOracle& oracle, const CarPlace& car, const GoalPlace& goal) {
    std::vector<Drive> way;
    oracle.Reaches(car, goal, &way);
    return oracle.WayText(way);
}

// Where a joined route drives a banned path: " across the join" where the path runs from the new part into
// the old route's rest, else nothing.
std::string AcrossTheJoin(const drawn::DrawnRoutes& r, const CBanGridOracle& oracle, const RouteRecord& route,
                          const std::string& fault) {
    if (!fault.starts_with("along the banned path")) {
        return {};
    }
    std::vector<std::size_t> driveOfNode;
    const std::vector<Drive> drives = RouteDrives(r, oracle, route, &driveOfNode);
    std::size_t join = drives.size();
    for (const RoutePoint& point : route.points) {
        if (std::string(point.tag, 3) == "WAY" && point.node >= 0 &&
            static_cast<std::size_t>(point.node) < driveOfNode.size()) {
            join = driveOfNode[static_cast<std::size_t>(point.node)];
        }
    }
    std::vector<int> before;
    for (std::size_t k = 0; k < drives.size(); ++k) {
        if (const GridBan* ban = k > 0 ? oracle.BanOn(drives[k], before) : nullptr; ban != nullptr) {
            return k + 1 >= join + ban->drives.size() || k < join ? "" : " across the join";
        }
        before.push_back(drives[k].link);
    }
    return {};
}

// The kind of a missed route where the car may drive legally to the goal: a legal way that drives a link
// both ways is one the search cannot find.
std::string MissedKind(const CBanGridOracle& oracle, const CarPlace& car, const GoalPlace& goal,
                       const std::string& what) {
    bool undecided = false;
    if (oracle.ReachesDrivingEachLinkOneWay(car, goal, false, kOneWayBudget, &undecided)) {
        return "no " + what + " where the car may drive to the goal";
    }
    if (undecided) {
        return "no " + what + " where the car may drive to the goal (undecided whether one way each link)";
    }
    return car.link >= 0 && oracle.ReachesDrivingEachLinkOneWay(car, goal, true, kOneWayBudget, &undecided)
               ? "no " + what + " where the only legal ways drive the car's own link back past it (oracle)"
               : "no " + what + " where the only legal ways drive a link both ways (oracle)";
}

// The kind of a missed re-route where the car may drive legally to the goal: one where no legal way joins
// the old route's drives from the first the re-route aims at is told apart, and so is one whose part meets
// the old route on a link it drives the other way (the join finds no link of the old route to go on by).
std::string MissedRerouteKind(const CBanGridOracle& oracle, const CarPlace& car, const GoalPlace& goal,
                              const std::vector<Drive>& old, std::size_t firstJoined, std::int32_t result,
                              bool aimedAtCarLink) {
    if (!oracle.ReachesAlong(car, old, firstJoined)) {
        return "no re-route where the car may drive to the goal but join the old route legally nowhere past "
               "the node aimed at (oracle)";
    }
    if (result != ROUTE_ERR_JOIN_FAILED) {
        return MissedKind(oracle, car, goal, "re-route");
    }
    return aimedAtCarLink
               ? "no re-route where the car may drive to the goal: the node aimed at ends the car's "
                 "link, and the part found does not join (-1227)"
               : "no re-route where the car may drive to the goal: the part found does not join (-1227)";
}

TEST(BanPathsPropertyTest, RoutesAndReroutesKeepEveryBanAndAreFoundWhereverTheCarMayDriveToTheGoal) {
    const std::size_t most = FromEnvironment("MAPLARK_BAN_GRID_STARTS", 24);
    const auto only = static_cast<std::uint32_t>(FromEnvironment("MAPLARK_BAN_GRID", 0));
    const auto firstSeed =
        only != 0 ? only : static_cast<std::uint32_t>(FromEnvironment("MAPLARK_FIRST_BAN_GRID", 1));
    const auto count = only != 0 ? 1U : static_cast<std::uint32_t>(FromEnvironment("MAPLARK_BAN_GRIDS", 300));
    Findings found;
    if (const char* path = std::getenv("MAPLARK_BAN_GRID_FAULTS"); path != nullptr) {
        found.all.open(path);
    }
    CNaviCommon common;
    for (std::uint32_t seed = firstSeed; seed < firstSeed + count; ++seed) {
        const RandomBanGrid grid = MakeRandomBanGrid(seed);
        if (only != 0) {
            std::cout << LayoutName(grid.layout) << "\n" << grid.drawing << grid.table;
        }
        drawn::DrawnRoutes r(CRoadSketch(grid.drawing, grid.table, grid.grid));
        const CBanGridOracle oracle(grid, r.sketch);
        std::mt19937 random(seed);
        MapPoint goalPoint{};
        const GoalPlace goal = ChooseGoal(grid, oracle, random, &goalPoint);
        if (goal.link < 0) {
            continue;
        }
        ++found.counts["grids"];
        const std::string about = "grid " + std::to_string(seed) + " (" + LayoutName(grid.layout) +
                                  (grid.time == 0       ? ""
                                   : grid.time == kNoon ? ", at noon"
                                                        : ", at night") +
                                  "), goal beside " + oracle.Name(goal.link) + " " + Percent(goal.along);
        const std::string picture = "\n" + grid.drawing + grid.table;
        for (const Start& start : ChooseStarts(grid, oracle, most, random)) {
            ++found.counts["starts"];
            const MapPoint car = oracle.CarPoint(start.place);
            const bool legalWay = oracle.Reaches(start.place, goal);
            for (std::size_t c = 0; c < kConditions.size(); ++c) {
                const std::string where =
                    about + ", condition " + std::to_string(c) + ", car " + start.legend;
                r.engine.m_JoinDistance = 20000;
                const std::int32_t result =
                    r.Search(car, HeadingOf(oracle, start.place), goalPoint, {kConditions[c]}, ROUTE_ROAD_ANY,
                             ROUTE_MOVE_CAR, grid.time);
                found.counts["legal ways"] += legalWay ? 1 : 0;
                if (result != 0) {
                    if (legalWay) {
                        found.Add(MissedKind(oracle, start.place, goal, "route"),
                                  where + ": result " + std::to_string(result) + ", a legal way " +
                                      LegalWay(oracle, start.place, goal) + picture);
                    }
                    continue;
                }
                ++found.counts["routes"];
                const RouteRecord& old = r.Route();
                const std::string oldLinks = drawn::LinksOf(r.sketch, old);
                std::vector<std::size_t> driveOfNode;
                const std::vector<Drive> drives = RouteDrives(r, oracle, old, &driveOfNode);
                Leaving how;
                const std::string fault =
                    CheckRoute(r, old, oracle, start.place, goal, GoalTarget(oracle, goal), &how);
                found.counts["routes turned round where the heading leads nowhere"] += how.turned ? 1 : 0;
                found.counts["routes backing out of a trap"] += how.backedOut ? 1 : 0;
                if (!fault.empty()) {
                    found.Add("route " + KindOf(fault), where + ": " + oldLinks + " " + fault + picture);
                    continue;
                }
                // A re-route from beside the route, aiming at one of its nodes.
                const CarPlace off = RerouteCar(oracle, drives, random);
                if (off.link < 0) {
                    continue;
                }
                const MapPoint offPoint = oracle.CarPoint(off);
                std::int32_t aimedAt = -1;
                const std::int32_t join = JoinDistance(old, offPoint, goalPoint, random, &aimedAt);
                if (join == 0) {
                    continue;
                }
                const RoutePoint aimed = old.points[static_cast<std::size_t>(aimedAt)];
                const std::size_t firstJoined =
                    aimed.node >= 0 && static_cast<std::size_t>(aimed.node) < driveOfNode.size()
                        ? driveOfNode[static_cast<std::size_t>(aimed.node)]
                        : drives.size();
                const std::string aimedLetter = r.sketch.LetterAt(aimed.point);
                ++found.counts["re-routes"];
                r.engine.m_JoinDistance = join;
                const std::int32_t again = r.engine.Reroute(r.road.get(), &offPoint, ROUTE_ROAD_ANY, nullptr,
                                                            nullptr, 0, HeadingOf(oracle, off), grid.time);
                const bool legalAgain = oracle.Reaches(off, goal);
                found.counts["legal ways to re-route"] += legalAgain ? 1 : 0;
                std::ostringstream text;
                text << where << "; the route " << oldLinks << ", re-routed from " << CarLegend(oracle, off)
                     << " with the join distance " << join << " (aiming at "
                     << (aimedLetter.empty() ? "a mesh edge" : aimedLetter) << ")";
                if (again != 0) {
                    if (legalAgain) {
                        found.Add(MissedRerouteKind(oracle, off, goal, drives, firstJoined, again,
                                                    aimedLetter == std::string{oracle.Link(off.link).a} ||
                                                        aimedLetter == std::string{oracle.Link(off.link).b}),
                                  text.str() + ": result " + std::to_string(again) + ", a legal way " +
                                      LegalWay(oracle, off, goal) + picture);
                    }
                    continue;
                }
                ++found.counts["re-routes found"];
                Leaving howAgain;
                const std::string faultAgain = CheckRoute(r, r.Route(), oracle, off, goal,
                                                          JoinTarget(oracle, drives, firstJoined), &howAgain);
                found.counts["re-routes turned round where the heading leads nowhere"] +=
                    howAgain.turned ? 1 : 0;
                found.counts["re-routes backing out of a trap"] += howAgain.backedOut ? 1 : 0;
                if (!faultAgain.empty()) {
                    found.Add(
                        "re-route " + KindOf(faultAgain) + AcrossTheJoin(r, oracle, r.Route(), faultAgain),
                        text.str() + ": " + drawn::LinksOf(r.sketch, r.Route()) + " " + faultAgain + picture);
                }
            }
        }
    }
    std::cout << "ban grids:";
    for (const auto& [what, n] : found.counts) {
        std::cout << " " << what << " " << n << ";";
    }
    std::cout << " faults " << found.faults << "; not found by design " << found.limits << "\n";
    std::ostringstream kinds;
    std::ostringstream firsts;
    for (const auto& [kind, n] : found.kinds) {
        kinds << "  " << n << " x " << kind << "\n";
        std::cout << "  " << n << " x " << kind << "\n";
        firsts << kind << ": " << found.firstOfKind[kind] << "\n";
    }
    EXPECT_EQ(found.faults, 0U) << "faults by kind:\n"
                                << kinds.str() << "the first of each kind:\n"
                                << firsts.str();
}

} // namespace
