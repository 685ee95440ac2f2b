// A car in the middle of a square grid of class-4 roads on its way to a goal beyond the grid's east edge, on
// the grid with bans over three links or more against the same request on the same grid without them
// (counter "ratio": the time with the bans over the time without), three route conditions a request:
// - BM_OneBanElsewhere, 100 x 100 nodes: one ban over three links at the crossing next to the south-west
//   corner, which no route from the car to the goal comes near;
// - BM_BansAtEveryCrossing, 40 x 40 nodes: at every crossing one ban over three links (links:3), or two
//   over five (links:5).
// The paths of the bans at a crossing X (north up, the links 40 units long), driven from + along the arrows;
// x marks the entry each refuses (each path turns at every node it passes):
//
//   links:3          links:5, north-east     links:5, south-east
//                              .             +
//        .                     x             v
//        x                +--->+             +--->X
//   X--->+                ^                       v
//   ^                +--->X                       +--->+
//   +                ^                                 x
//                    +                                 .
//
// - links:3: north into X, east, then no entry north; the crossings of all but the grid's edge nodes;
// - links:5: north, east into X, north, east, then no entry north; and south, east into X, south, east, then
//   no entry south (against the drawing of the grid's north links); at every crossing with room for both.
// Counters: "searches" of a request; "labels" and "reference_labels", the labels its searches set with and
// without the bans (copies included); "copies", the links they labelled apart after banned paths' first
// links; "first_links", the banned paths' first links the network read.
#include "bench/bench_ratio.h"
#include "bench/street_grids.h"

#include <benchmark/benchmark.h>
#include <set>
#include <utility>
#include <vector>

namespace {

using benchgrid::CGridWorld;
using benchgrid::GridKind;
using benchgrid::GridNode;
using benchgrid::NodePath;
using benchgrid::RequestCounts;
using benchgrid::StreetGrid;

// A path of grid nodes from a node, by steps of one node: 'N', 'E', 'S' or 'W'.
NodePath Walk(int side, int column, int row, const char* steps) {
    NodePath path{GridNode(side, column, row)};
    for (const char* step = steps; *step != 0; ++step) {
        column += *step == 'E' ? 1 : *step == 'W' ? -1 : 0;
        row += *step == 'N' ? 1 : *step == 'S' ? -1 : 0;
        path.push_back(GridNode(side, column, row));
    }
    return path;
}

// The ban of links:3 at a crossing.
NodePath ThreeLinkBan(int side, int column, int row) {
    return Walk(side, column, row - 1, "NEN");
}

// The bans of links:3 at every crossing off the grid's edges.
std::vector<NodePath> ThreeLinkBans(int side) {
    std::vector<NodePath> bans;
    for (int row = 1; row + 1 < side; ++row) {
        for (int column = 1; column + 1 < side; ++column) {
            bans.push_back(ThreeLinkBan(side, column, row));
        }
    }
    return bans;
}

// The bans of links:5 at every crossing where both paths fit in the grid.
std::vector<NodePath> FiveLinkBans(int side) {
    std::vector<NodePath> bans;
    for (int row = 2; row + 2 < side; ++row) {
        for (int column = 1; column + 1 < side; ++column) {
            bans.push_back(Walk(side, column - 1, row - 1, "NENEN"));
            bans.push_back(Walk(side, column - 1, row + 1, "SESES"));
        }
    }
    return bans;
}

// The distinct first links of the paths, each path's first one up to all but its last, as many as the
// network should read: a link is named by its two end nodes, whichever way a path drives it.
double FirstLinksOf(const std::vector<NodePath>& bans) {
    std::set<std::vector<std::pair<std::int32_t, std::int32_t>>> distinct;
    for (const NodePath& path : bans) {
        std::vector<std::pair<std::int32_t, std::int32_t>> first;
        for (std::size_t k = 1; k + 1 < path.size(); ++k) {
            first.push_back(std::minmax(path[k - 1], path[k]));
            distinct.insert(first);
        }
    }
    return static_cast<double>(distinct.size());
}

// The length of the route of a car heading north 20 units past node (1, 0) to a goal 10 units past node
// (2, 1) northwards, or -1 when none: 70 units north, east and north, unless a ban at the crossing (1, 1)
// refuses that path.
double LengthPastCornerCrossing(CGridWorld& world, const StreetGrid& grid) {
    if (world.Search(grid.At(1, 0, 0, 20), 0.0, grid.At(2, 1, -3, 10)) != 0) {
        return -1;
    }
    return world.engine.GetPointDistance(world.engine.GetPointCount() - 1);
}

// The request on the grid with the bans against the request on the grid without: both find a route, the
// network reads every banned path's first links, the searches label at least leastCopies links apart, and
// where the bans hold the three-link ban at crossing (1, 1), a car that would drive its path takes the
// longer way round.
void RunBans(benchmark::State& state, int side, const std::vector<NodePath>& bans, double leastCopies,
             bool banAtCrossingOneOne) {
    const StreetGrid banned(GridKind::Roads, side, bans);
    const StreetGrid open(GridKind::Roads, side);
    CGridWorld car(banned.files);
    CGridWorld reference(open.files);
    if (banAtCrossingOneOne &&
        LengthPastCornerCrossing(car, banned) <= LengthPastCornerCrossing(reference, open)) {
        state.SkipWithError("the ban at crossing (1, 1) does not turn the car past it away");
        return;
    }
    if (car.Search(banned.car, 90.0, banned.goal) != 0 || reference.Search(open.car, 90.0, open.goal) != 0) {
        state.SkipWithError("no route to the goal");
        return;
    }
    const RequestCounts counts = car.CountsOf(banned.car, 90.0, banned.goal);
    if (counts.banFirstLinks != FirstLinksOf(bans) || counts.copies < leastCopies) {
        state.SkipWithError("the bans were not read as drawn, or the search kept no copies where expected");
        return;
    }
    state.counters["searches"] = counts.searches;
    state.counters["labels"] = counts.labels;
    state.counters["reference_labels"] = reference.CountsOf(open.car, 90.0, open.goal).labels;
    state.counters["copies"] = counts.copies;
    state.counters["first_links"] = counts.banFirstLinks;
    RunRatio(
        state, [&] { reference.Search(open.car, 90.0, open.goal); },
        [&] { car.Search(banned.car, 90.0, banned.goal); });
}

// The search labels the corner crossing's links from the car's side, never along the banned path: no
// copies.
void BM_OneBanElsewhere(benchmark::State& state) {
    constexpr int kSide = 100;
    RunBans(state, kSide, {ThreeLinkBan(kSide, 1, 1)}, 0, true);
}

// The links driven north into the crossings south of the car are labelled from the south, where the
// paths begin: copies there.
void BM_BansAtEveryCrossing(benchmark::State& state) {
    constexpr int kSide = 40;
    const bool five = state.range(0) == 5;
    RunBans(state, kSide, five ? FiveLinkBans(kSide) : ThreeLinkBans(kSide), 1, !five);
}

} // namespace

BENCHMARK(BM_OneBanElsewhere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BansAtEveryCrossing)->ArgName("links")->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);
