// Bans over several links: no entry into a path's last link after all the links before it. The search labels
// a link once, so an arrival at a link of such a path that the ban refuses further on would hide an arrival
// by another way that may go on. A link driven after the first links of a banned path therefore gets a label
// of its own, a copy, for each run of the paths' first links it was driven along: the search keeps their
// arrivals apart. The runs are the states of BanPaths, gone through link by link as the longest run that the
// links driven end with; copies are made as the search first drives along such links. A drive onto a link
// along which no path goes on, the most of any search, costs a look at the link's role and no more. The ban
// itself is judged by the link entry checks, along the labels' chain.
#include "platform/base/exceptions.h"
#include "route/route_engine.h"
#include "route/spare_links.h"

#include <algorithm>
#include <numeric>

namespace {

// Whether two links of the network meet at a node: a path over them needs no border link between.
bool Meet(const RoadLink& a, const RoadLink& b) {
    return a.toNode == b.fromNode || a.toNode == b.toNode || a.fromNode == b.fromNode ||
           a.fromNode == b.toNode;
}

} // namespace

void CRouteEngine::ReadBanPaths(SearchNetwork* network) {
    BanPaths& paths = network->banPaths;
    paths = BanPaths{};
    paths.read = true;
    if (!network->HasLinkExtras() || network->moveType != ROUTE_MOVE_CAR) {
        return; // only a car's searches judge regulations
    }
    const CRoadTable table = network->RegulationTable();
    std::vector<std::int32_t> path;
    for (const NetworkMesh& mesh : network->meshes) {
        const std::int64_t end = std::int64_t{mesh.regulationOffset} + mesh.regulationBytes;
        LinkRegulation record{};
        for (std::int64_t offset = mesh.regulationOffset;
             offset < end && GetLinkRegulation(table, offset, &record); offset += record.Size()) {
            // A ban over two links of one mesh: they meet at a node of it, and no border link lies between.
            if (record.refCount < 2 ||
                (record.refCount == 2 && record.Ref(0).meshCode == record.Ref(1).meshCode)) {
                continue;
            }
            // The record names its link first and the links driven before it after, the latest first.
            path.clear();
            for (int k = record.refCount - 1; k >= 0; --k) {
                const RegulationRef ref = record.Ref(k);
                const std::int32_t link = GetNetworkLink(ref.meshCode, ref.link, network);
                if (link < 0) {
                    path.clear();
                    break; // a path that leaves the network is never driven whole
                }
                path.push_back(link);
            }
            RoadLink first{};
            RoadLink second{};
            // A ban over two links that meet at a node hides nothing: the arrival it refuses is the only one
            // at the link it refuses. Where they meet across a mesh edge, the border link between is driven
            // by both arrivals.
            if (path.empty() || (path.size() == 2 && network->GetBuiltLink(path[0], &first) &&
                                 network->GetBuiltLink(path[1], &second) && Meet(first, second))) {
                continue;
            }
            if (paths.roles.empty()) {
                paths.roles.assign(static_cast<std::size_t>(network->linkCount), 0);
            }
            std::int32_t state = 0;
            for (std::size_t k = 0; k + 1 < path.size(); ++k) {
                std::int32_t on = paths.Longer(state, path[k]);
                if (on < 0) {
                    on = static_cast<std::int32_t>(paths.states.size());
                    paths.states.push_back({state, path[k], paths.LengthOf(state) + 1, 0});
                    paths.longer.emplace(BanPaths::Key(state, path[k]), on);
                }
                state = on;
            }
            paths.whole.emplace(BanPaths::Key(state, path.back()), true);
            paths.roles[static_cast<std::size_t>(path.front())] |= BAN_PATH_BEGINS;
            for (std::size_t k = 1; k + 1 < path.size(); ++k) {
                paths.roles[static_cast<std::size_t>(path[k])] |= BAN_PATH_GOES_ON;
            }
        }
    }
    // Each run's fallback, the shorter runs first: the state a drive onto its last link goes to from the
    // fallback of the run before it.
    std::vector<std::int32_t> byLength(paths.states.size());
    std::iota(byLength.begin(), byLength.end(), 0);
    std::stable_sort(byLength.begin(), byLength.end(),
                     [&](std::int32_t a, std::int32_t b) { return paths.LengthOf(a) < paths.LengthOf(b); });
    for (const std::int32_t s : byLength) {
        BanPaths::State& state = paths.states[static_cast<std::size_t>(s)];
        if (state.length >= 2) {
            state.fallback =
                paths.Next(paths.states[static_cast<std::size_t>(state.before)].fallback, state.link);
        }
    }
}

std::int32_t CRouteEngine::CopyAfter(std::int32_t from, std::int32_t next, std::int32_t direction,
                                     const RoadLink& nextRecord, SearchNetwork* network) {
    // A piece of the car's street driven back towards where it stands: a label of its own, apart from the
    // piece driven away from there.
    LinkCopy copy;
    copy.link = next;
    copy.towardsTheCar = IsStartPiece(*network, next) && network->startOnStreet &&
                         direction == (next == SpareLink(*network, SPARE_START_PIECE_1) ? 0 : 1);
    copy.againstTheOldRoute = AgainstTheOldRoute(next, direction, *network);
    copy.path = PathAfter(from, next, nextRecord, network);
    const bool own = copy.path == 0 && !copy.towardsTheCar && !copy.againstTheOldRoute;
    if (nextRecord.length == 0 && IsBorderLink(next, nextRecord, network)) {
        const std::int32_t first = own ? next : CopyOf(copy, network);
        copy.afterAnotherArrival = first >= 0 && CrossesAfterAnotherArrival(from, first, network);
        if (!copy.afterAnotherArrival) {
            return first;
        }
        return CopyOf(copy, network);
    }
    return own ? next : CopyOf(copy, network);
}

bool CRouteEngine::CrossesAfterAnotherArrival(std::int32_t from, std::int32_t label, SearchNetwork* network) {
    // Across the node's copies (a ring of four round a mesh corner), after another arrival, the drive stays
    // apart from the first one's.
    if (const LinkCopy* copy = network->CopyAt(from); copy != nullptr && copy->afterAnotherArrival) {
        return true;
    }
    if (LabelAt(network->costs, label) < 0 || IsBorderLink(from, network)) {
        return false;
    }
    return LabelBeforeTheEdge(label, network) != from;
}

std::int32_t CRouteEngine::PathAfter(std::int32_t from, std::int32_t next, const RoadLink& nextRecord,
                                     SearchNetwork* network) {
    const BanPaths& paths = network->banPaths;
    if (!paths.Any() || next == network->start.rootLink || IsGoalSideSpare(*network, next)) {
        return 0; // the goal's own links lead to the goal, never along a banned path's first links that go on
    }
    // Across a border link, which only joins a node's copies at a mesh edge, and from one piece of the car's
    // street on to the other, past where the car stands, the links driven stay as they were (turned round
    // onto the same piece, the car drives its street the other way: no path goes on so).
    if (IsBorderLink(next, nextRecord, network) ||
        (IsStartPiece(*network, next) && IsStartPiece(*network, from) &&
         network->LinkOfLabel(from) != next)) {
        return BanStateOf(from, network);
    }
    const std::int32_t real = RealLinkOf(*network, next);
    if ((paths.RoleOf(real) & BAN_PATH_GOES_ON) == 0) {
        return 0;
    }
    // A run of one link is the link's own label.
    const std::int32_t state = paths.Next(BanStateOf(from, network), real);
    return paths.LengthOf(state) >= 2 ? state : 0;
}

std::int32_t CRouteEngine::BanStateOf(std::int32_t label, SearchNetwork* network) {
    const BanPaths& paths = network->banPaths;
    if (label == network->start.rootLink) {
        return 0;
    }
    if (const LinkCopy* copy = network->CopyAt(label); copy != nullptr && copy->path != 0) {
        return copy->path;
    }
    // Driven first from where the car stands: after the road behind it, as the road data cuts it.
    const std::vector<std::int32_t> behind = CarLinkDriven(label, network);
    if (!behind.empty()) {
        std::int32_t state = 0;
        for (const std::int32_t link : behind) {
            state = paths.Next(state, link);
        }
        return state;
    }
    const std::int32_t real = RealLinkOf(*network, label);
    return (paths.RoleOf(real) & BAN_PATH_BEGINS) != 0 ? paths.Longer(0, real) : 0;
}

std::int32_t CRouteEngine::CopyOf(const LinkCopy& copy, SearchNetwork* network) {
    const std::uint64_t key = copy.Key();
    if (const auto known = network->copyIndex.find(key); known != network->copyIndex.end()) {
        return known->second;
    }
    try {
        const std::int32_t label = network->FirstCopy() + static_cast<std::int32_t>(network->copies.size());
        network->copies.push_back(copy);
        network->copyIndex.emplace(key, label);
        // A copy of a link of the old route is a link of the old route, driven the same way, unless it is
        // driven the other way (whether the old route from it keeps the bans is judged when it is labelled).
        const auto l = static_cast<std::size_t>(copy.link);
        const bool oldRoute = network->costs[l] == -2 && !copy.againstTheOldRoute;
        network->costs.push_back(oldRoute ? -2 : -1);
        network->predecessors.push_back(-1);
        network->directions.push_back(oldRoute ? network->directions[l] : 0);
        network->elapsedTimes.push_back(-1);
        if (!network->onWayOut.empty()) {
            network->onWayOut.push_back(0);
        }
        return label;
    } catch (CMemoryException& e) {
        e.Delete();
        return -1;
    }
}
