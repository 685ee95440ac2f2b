#include "route/speed_camera_search.h"

#include "road/road_network.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The road-class mask of the camera queries: every ordinary class.
constexpr std::int16_t kCameraClassMask = 127;

struct PlacedCamera {
    std::int32_t distance; // from the link's entry node
    OrbisEntry entry;
};

// The cameras of the link travelled from enterNode to leaveNode, nearest to the entry node first; cameras
// that cannot be placed on the link are left out.
std::vector<PlacedCamera> CamerasOnLink(COrbis& cameras, CRoadNetwork& roads, std::uint32_t meshCode,
                                        std::int32_t enterNode, std::int32_t leaveNode) {
    std::vector<PlacedCamera> placed;
    if (enterNode < 0 || leaveNode < 0) {
        return placed;
    }
    OrbisList list;
    if (cameras.GetOrbis(meshCode, enterNode, leaveNode, &list) == 0) {
        return placed;
    }
    for (std::int32_t i = 0; i < list.count; ++i) {
        const std::int32_t distance =
            roads.GetDistanceOnLink(meshCode, enterNode, leaveNode, &list.entries[i].point, kCameraClassMask);
        if (distance >= 0) {
            placed.push_back(PlacedCamera{distance, list.entries[i]});
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedCamera& x, const PlacedCamera& y) { return x.distance < y.distance; });
    return placed;
}

// The first camera of a link whose distance lies in (after, upTo].
bool FirstCameraBetween(const std::vector<PlacedCamera>& placed, double after, double upTo, OrbisEntry* out) {
    for (const PlacedCamera& camera : placed) {
        if (camera.distance > after && camera.distance <= upTo) {
            *out = camera.entry;
            return true;
        }
    }
    return false;
}

bool SameLinkState(const MatchCandidate& a, const MatchCandidate& b) {
    return a.meshCode == b.meshCode && a.linkIndex == b.linkIndex && a.entryNode == b.entryNode;
}

} // namespace

int FindCameraOnPath(COrbis& cameras, CRoadNetwork& roads, const MatchCandidate* path, std::int32_t count,
                     OrbisEntry* out) {
    if (path == nullptr || count < 2) {
        return 0;
    }
    count = std::min<std::int32_t>(count, MATCH_PATH_SIZE);
    const MatchCandidate& now = path[0];
    const MatchCandidate& before = path[count - 1];
    // A vehicle that stayed on the previous link has a path of that link twice: it is measured once, from
    // the previous place to the current one.
    const bool stayed = count == 2 && SameLinkState(before, now);
    // From the oldest link state to the newest: the previous place bounds the oldest link from below, the
    // current place the newest from above.
    for (std::int32_t k = stayed ? 0 : count - 1; k >= 0; --k) {
        const MatchCandidate& state = path[k];
        const double after = k == count - 1 || stayed ? before.entryOffset : -1.0;
        const double upTo = k == 0 ? now.entryOffset : std::numeric_limits<double>::max();
        const auto placed = CamerasOnLink(cameras, roads, static_cast<std::uint32_t>(state.meshCode),
                                          state.entryNode, state.exitNode);
        if (FirstCameraBetween(placed, after, upTo, out)) {
            return 1;
        }
    }
    return 0;
}

int FindCameraOnRoute(COrbis& cameras, CRoadNetwork& roads, const RouteRecord& route, RoutePosition a,
                      RoutePosition b, OrbisEntry* out) {
    const std::int32_t count = route.PointCount();
    if (a.index < 0 || b.index < 0 || a.index >= count || b.index >= count) {
        return 0;
    }
    const auto along = [&](RoutePosition p) {
        return route.points[static_cast<std::size_t>(p.index)].distance + p.offset;
    };
    if (along(b) < along(a)) {
        std::swap(a, b);
    }
    const double from = along(a);
    const double to = along(b);
    // The node point at or before the earlier position begins the first link to look at.
    std::int32_t start = a.index;
    while (start > 0 && route.NodeOf(start) == nullptr) {
        --start;
    }
    for (std::int32_t e = start; e <= b.index && e < count;) {
        std::int32_t l = e + 1;
        while (l < count && route.NodeOf(l) == nullptr) {
            ++l;
        }
        const RouteNode* enter = route.NodeOf(e);
        const RouteNode* leave = route.NodeOf(l);
        if (enter != nullptr && leave != nullptr && enter->meshCode == leave->meshCode) {
            const double linkStart = route.points[static_cast<std::size_t>(e)].distance;
            const auto placed =
                CamerasOnLink(cameras, roads, enter->meshCode, enter->nodeIndex, leave->nodeIndex);
            if (FirstCameraBetween(placed, from - linkStart, to - linkStart, out)) {
                return 1;
            }
        }
        e = l;
    }
    return 0;
}
