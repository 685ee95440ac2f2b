// Bans over three links or more: no entry into a path's last link after all the links before it. The search
// labels a link once, so an arrival at a link of such a path that the ban refuses further on would hide an
// arrival by another way that may go on. A link driven after the first links of a banned path therefore gets
// a label of its own, a copy, for each of the paths' first links it was driven along: the search keeps their
// arrivals apart. Copies are made as the search first drives along such links; a search that meets no such
// path labels as before. The ban itself is judged by the link entry checks, along the labels' chain.
#include "platform/base/exceptions.h"
#include "route/route_engine.h"
#include "route/spare_links.h"

#include <algorithm>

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
            if (record.refCount < 3) {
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
            if (path.empty()) {
                continue;
            }
            if (paths.roles.empty()) {
                paths.roles.assign(static_cast<std::size_t>(network->linkCount), 0);
            }
            for (std::size_t n = 1; n < path.size(); ++n) {
                std::vector<std::int32_t> first(path.begin(), path.begin() + static_cast<long>(n));
                const auto id = static_cast<std::int32_t>(paths.firstLinks.size());
                if (paths.idOf.emplace(first, id).second) {
                    paths.firstLinks.push_back(std::move(first));
                }
            }
            paths.roles[static_cast<std::size_t>(path.front())] |= BAN_PATH_BEGINS;
            for (std::size_t k = 1; k + 1 < path.size(); ++k) {
                paths.roles[static_cast<std::size_t>(path[k])] |= BAN_PATH_GOES_ON;
            }
        }
    }
}

std::int32_t CRouteEngine::CopyAfter(std::int32_t from, std::int32_t next, std::int32_t direction,
                                     const RoadLink& nextRecord, SearchNetwork* network) {
    // A piece of the car's street driven back towards where it stands: a label of its own, apart from the
    // piece driven away from there.
    const bool towardsTheCar = IsStartPiece(*network, next) && network->startOnStreet &&
                               direction == (next == SpareLink(*network, SPARE_START_PIECE_1) ? 0 : 1);
    const std::int32_t path = PathAfter(from, next, nextRecord, network);
    return path < 0 && !towardsTheCar ? next : CopyOf(next, path, towardsTheCar, network);
}

std::int32_t CRouteEngine::PathAfter(std::int32_t from, std::int32_t next, const RoadLink& nextRecord,
                                     SearchNetwork* network) {
    const BanPaths& paths = network->banPaths;
    if (paths.firstLinks.empty() || next == network->start.rootLink || IsGoalSideSpare(*network, next)) {
        return -1; // the goal's own links lead to the goal, never along a banned path's first links that go
                   // on
    }
    const auto roleOf = [&](std::int32_t link) -> std::uint8_t {
        return link >= 0 && static_cast<std::size_t>(link) < paths.roles.size()
                   ? paths.roles[static_cast<std::size_t>(link)]
                   : 0;
    };
    // The links the label was driven along that may be a path's first links: a copy's path, the car's own
    // link up to the label where the car drove it first (however the road data cuts it), or the label's own
    // link where a path begins with it; none on a border link that is no copy, nor where the car stands.
    const LinkCopy* copy = network->CopyAt(from);
    const std::int32_t fromPath = copy != nullptr ? copy->path : -1;
    std::vector<std::int32_t> driven;
    if (fromPath >= 0) {
        driven = paths.firstLinks[static_cast<std::size_t>(fromPath)];
    } else if (from != network->start.rootLink) {
        driven = CarLinkDriven(from, network);
        if (const std::int32_t real = RealLinkOf(*network, from);
            driven.empty() && (roleOf(real) & BAN_PATH_BEGINS) != 0) {
            driven.push_back(real);
        }
    }
    // The path whose first links are the longest that a sequence of links ends with, of at least the length
    // given; -1 none.
    const auto longestEnding = [&](const std::vector<std::int32_t>& sequence, std::size_t least) {
        for (std::size_t length = sequence.size(); length >= least && length > 0; --length) {
            const std::vector<std::int32_t> tail(sequence.end() - static_cast<long>(length), sequence.end());
            if (const auto found = paths.idOf.find(tail); found != paths.idOf.end()) {
                return found->second;
            }
        }
        return -1;
    };
    // Across a border link, which only joins a node's copies at a mesh edge, and from one piece of the car's
    // street on to the other, past where the car stands, the path goes on unchanged (turned round onto the
    // same piece, the car drives its street the other way: no path goes on so).
    if (IsBorderLink(next, nextRecord, network) ||
        (IsStartPiece(*network, next) && IsStartPiece(*network, from) &&
         network->LinkOfLabel(from) != next)) {
        if (driven.empty() || (fromPath < 0 && IsBorderLink(from, network))) {
            return -1;
        }
        return longestEnding(driven, 1);
    }
    const std::int32_t real = RealLinkOf(*network, next);
    if ((roleOf(real) & BAN_PATH_GOES_ON) == 0 || driven.empty()) {
        return -1;
    }
    // The longest first links of a path that the drive ends with.
    driven.push_back(real);
    return longestEnding(driven, 2);
}

std::int32_t CRouteEngine::CopyOf(std::int32_t link, std::int32_t path, bool towardsTheCar,
                                  SearchNetwork* network) {
    const std::uint64_t key = std::uint64_t{static_cast<std::uint32_t>(link)} << 32 |
                              static_cast<std::uint64_t>(static_cast<std::uint32_t>(path + 1)) << 1 |
                              (towardsTheCar ? 1U : 0U);
    if (const auto known = network->copyIndex.find(key); known != network->copyIndex.end()) {
        return known->second;
    }
    try {
        const std::int32_t label = network->FirstCopy() + static_cast<std::int32_t>(network->copies.size());
        network->copies.push_back({link, path, towardsTheCar});
        network->copyIndex.emplace(key, label);
        // A copy of a link of the old route is a link of the old route.
        const std::int32_t cost = network->costs[static_cast<std::size_t>(link)] == -2 ? -2 : -1;
        network->costs.push_back(cost);
        network->predecessors.push_back(-1);
        network->directions.push_back(0);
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
