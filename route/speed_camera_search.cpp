#include "route/speed_camera_search.h"

#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_record_node_points.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The road-class mask of the camera queries: every ordinary class.
constexpr std::int16_t kCameraClassMask = 127;

// A route distance as the camera search compares it: truncated toward zero.
std::int32_t WholeDistance(double distance) {
    return static_cast<std::int32_t>(std::clamp(distance, -2.0e9, 2.0e9));
}

// The cameras of the link from fromNode to toNode with their hits in CompareCameraHits order; false when
// the link has none.
bool LinkCameras(COrbis& cameras, CRoadNetwork& roads, std::uint32_t meshCode, std::int32_t fromNode,
                 std::int32_t toNode, OrbisList* list, std::vector<CameraHit>* hits) {
    hits->clear();
    if (cameras.GetOrbis(meshCode, fromNode, toNode, list) == 0 || list->count <= 0) {
        return false;
    }
    const std::int32_t count = std::min(list->count, ORBIS_LIST_SIZE);
    for (std::int32_t i = 0; i < count; ++i) {
        hits->push_back(CameraHit{i, roads.GetDistanceOnLink(meshCode, fromNode, toNode,
                                                             &list->entries[i].point, kCameraClassMask)});
    }
    std::stable_sort(hits->begin(), hits->end(), CompareCameraHits);
    return true;
}

// The first hit (in the hits' order) whose distance passes the test.
template <typename Test>
std::optional<std::int32_t> FirstHit(const std::vector<CameraHit>& hits, Test fits) {
    for (const CameraHit& hit : hits) {
        if (fits(hit.distance)) {
            return hit.index;
        }
    }
    return std::nullopt;
}

} // namespace

bool CompareCameraHits(const CameraHit& a, const CameraHit& b) {
    return a.distance > b.distance;
}

int FindCameraOnPath(COrbis& cameras, CRoadNetwork& roads, const MatchCandidate* candidates,
                     std::int32_t count, OrbisEntry* out) {
    if (candidates == nullptr || count <= 0) {
        return 0;
    }
    const MatchCandidate& vehicle = candidates[0];
    const MatchCandidate& last = candidates[count - 1];
    if (vehicle.entryNode < 0 || last.entryNode < 0) {
        return 0;
    }
    OrbisList list;
    std::vector<CameraHit> hits;
    std::optional<std::int32_t> chosen;
    for (std::int32_t k = 0; k < count; ++k) {
        const MatchCandidate& link = candidates[k];
        if (link.entryNode < 0 || link.exitNode < 0) {
            return 0;
        }
        if (LinkCameras(cameras, roads, static_cast<std::uint32_t>(link.meshCode), link.entryNode,
                        link.exitNode, &list, &hits)) {
            if (vehicle.entryNode == last.entryNode) {
                // Still on the link of the last place: between that place and the vehicle.
                if (last.entryOffset >= 0 && vehicle.entryOffset >= 0) {
                    chosen = FirstHit(hits, [&](std::int32_t d) {
                        return last.entryOffset < d && d <= vehicle.entryOffset;
                    });
                }
                break;
            }
            if (link.entryNode != vehicle.entryNode) {
                // Behind the vehicle's link: after the last place on its link, anywhere on those between.
                if (link.entryNode == last.entryNode) {
                    if (last.entryOffset >= 0) {
                        chosen = FirstHit(hits, [&](std::int32_t d) { return d > last.entryOffset; });
                    }
                } else {
                    chosen = hits.front().index;
                }
                break;
            }
            // On the vehicle's link: behind the vehicle.
            if (vehicle.entryOffset >= 0) {
                chosen = FirstHit(hits, [&](std::int32_t d) { return 0 <= d && d <= vehicle.entryOffset; });
                if (chosen) {
                    break;
                }
            }
        }
        if (link.entryNode == last.entryNode) {
            break;
        }
    }
    if (!chosen) {
        return 0;
    }
    *out = list.entries[*chosen];
    return 1;
}

int FindCameraOnRoute(COrbis& cameras, CRoadNetwork& roads, const RouteRecord* route, RoutePosition a,
                      RoutePosition b, OrbisEntry* out) {
    // The links are named by the nodes of their guide points.
    const CRouteRecordNodePoints nodes(route);
    std::int32_t linkA = -1;
    std::int32_t linkB = -1;
    if (nodes.FindNodePoint(a.index, &linkA, -1) < 0 || nodes.FindNodePoint(b.index, &linkB, -1) < 0) {
        return 0;
    }
    // The route distance from a guide point to a position (both on the route, as checked above).
    const auto distanceTo = [&](std::int32_t guidePoint, RoutePosition p) {
        return WholeDistance(
            static_cast<double>(route->points[static_cast<std::size_t>(p.index)].distance) -
            static_cast<double>(route->points[static_cast<std::size_t>(guidePoint)].distance) + p.offset);
    };
    OrbisList list;
    std::vector<CameraHit> hits;
    std::optional<std::int32_t> chosen;
    for (std::int32_t i = a.index; b.index <= i;) {
        std::int32_t link = -1;
        std::int32_t nextLink = -1;
        const std::int32_t guidePoint = nodes.FindNodePoint(i, &link, -1);
        if (guidePoint < 0 || nodes.FindNodePoint(i + 1, &nextLink, 1) < 0) {
            break;
        }
        if (LinkCameras(cameras, roads, nodes.GetNodeMeshAt(i), link, nextLink, &list, &hits)) {
            const std::int32_t toA = distanceTo(guidePoint, a);
            const std::int32_t toB = distanceTo(guidePoint, b);
            if (linkA == linkB) {
                // Both positions on one link: between them.
                if (toA >= 0 && toB >= 0) {
                    chosen = FirstHit(hits, [&](std::int32_t d) { return toB < d && d <= toA; });
                }
                break;
            }
            if (link != linkA) {
                // Behind a's link: after b on b's link, anywhere on those between.
                if (link == linkB) {
                    if (toB >= 0) {
                        chosen = FirstHit(hits, [&](std::int32_t d) { return d > toB; });
                    }
                } else {
                    chosen = hits.front().index;
                }
                break;
            }
            // On a's link: behind a.
            if (toA >= 0) {
                chosen = FirstHit(hits, [&](std::int32_t d) { return 0 <= d && d <= toA; });
                if (chosen) {
                    break;
                }
            }
        }
        i = guidePoint - 1;
    }
    if (!chosen) {
        return 0;
    }
    *out = list.entries[*chosen];
    return 1;
}

std::int32_t CRouteEngine::FindCameraOnRoute(COrbis& cameras, CRoadNetwork& road, RoutePosition a,
                                             RoutePosition b, OrbisEntry* out) const {
    return ::FindCameraOnRoute(cameras, road, SelectedRecord(), a, b, out);
}
