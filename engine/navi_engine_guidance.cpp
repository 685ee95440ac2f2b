// The next guide point as the guidance display shows it, and the speed cameras ahead of the vehicle and
// along the route.
#include "engine/guidance_texts.h"
#include "engine/navi_engine.h"
#include "road/road_network.h"
#include "route/route_engine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr std::int16_t kAllRoadClasses = 127;
// The facility kind of a junction link, whose straight-on points may be passed over.
constexpr std::int32_t kFacilityJunction = 4;
// Guide kinds: 1 a point without lane guidance; those whose lanes may show that they are no turn.
constexpr std::int32_t kGuideKindPlain = 1;
constexpr bool IsLaneCheckedKind(std::int32_t kind) {
    return kind == 4 || kind == 5 || kind == 6 || kind == 10;
}

// A route distance as the guide item and the camera search keep it: truncated toward zero.
std::int32_t WholeDistance(double distance) {
    return static_cast<std::int32_t>(std::clamp(distance, -2.0e9, 2.0e9));
}

// The first hit (in the hits' order) whose distance passes the test.
std::optional<std::int32_t> FirstHit(const std::vector<CameraHit>& hits,
                                     const std::function<bool(std::int32_t)>& fits) {
    for (const CameraHit& hit : hits) {
        if (fits(hit.distance)) {
            return hit.index;
        }
    }
    return std::nullopt;
}

} // namespace

std::int32_t CNaviEngine::GetNextGuidance(RoutePosition position, GuideItem* out) {
    CRoadNetwork* road = RoadNetwork();
    if (road == nullptr) {
        return -2;
    }
    // The attribute queries start at the guide point at or before the position.
    RoutePosition reference = position;
    std::int32_t node = -1;
    if (const std::int32_t guidePoint = m_pRouteEngine->FindNodePoint(position.index, &node, -1);
        guidePoint >= 0) {
        reference = RoutePosition{guidePoint, 0.0};
    }
    RoutePosition from = position;
    std::int32_t answer = 0;
    for (;;) {
        answer = m_pRouteEngine->GetNextGuidance(road, from, out);
        if (answer < 0) {
            // No route, or a position off it: the item stays as the route engine left it.
            return answer;
        }
        out->distance = WholeDistance(GetRouteDistance(position, RoutePosition{out->pointIndex, 0.0}));
        if (out->pointIndex == -1 || out->guideKind == kGuideKindPlain) {
            break;
        }
        if (SkipStraightOn(answer, reference, out)) {
            from = RoutePosition{out->pointIndex + 1, 0.0};
            continue;
        }
        ClearLaneDirection(answer, reference, out);
        break;
    }
    AddTurnCode(reference, out);
    return answer;
}

bool CNaviEngine::SkipStraightOn(std::int32_t answer, const RoutePosition& reference, GuideItem* item) {
    if (answer != 0 || item->directionCode != u"S1") {
        return false;
    }
    // A straight-on point on a junction link followed at once by the next guide point says nothing. The
    // guide point after it is looked for from the following route point: from the item's own point the
    // lookup would find the item again.
    if (GetFacilityKindAt(item->pointIndex) == kFacilityJunction) {
        GuideItem next;
        if (m_pRouteEngine->GetNextGuidance(m_pRoadNetwork.get(), RoutePosition{item->pointIndex + 1, 0.0},
                                            &next) == 0 &&
            next.pointIndex == item->pointIndex + 1) {
            return true;
        }
    }
    // A straight-on point is kept only where the lanes show a turn: the route's arrow is no straight-on
    // arrow that every lane has.
    LaneInfo lanes;
    if (FindLaneInfo(reference, item->pointIndex, -1, &lanes) == 1 && lanes.routeArrow != -1 &&
        lanes.approachIndex <= item->pointIndex && item->pointIndex <= lanes.exitIndex) {
        if (lanes.routeArrow != 0 && (ArrowsOfAllLanes(lanes) & 1) == 0) {
            if (const char16_t* code = LaneArrowDirectionCode(lanes.routeArrow); code != nullptr) {
                item->directionCode = code;
            }
            return false;
        }
    }
    return true;
}

void CNaviEngine::ClearLaneDirection(std::int32_t answer, const RoutePosition& reference, GuideItem* item) {
    if (answer != 1 || !IsLaneCheckedKind(item->guideKind)) {
        return;
    }
    // A highway point whose lanes all go on, or whose route arrow no lane shows, is no turn to announce.
    LaneInfo lanes;
    if (FindLaneInfo(reference, item->pointIndex, -1, &lanes) == 1 && lanes.routeArrow != -1) {
        const std::optional<std::uint16_t> mask = LaneMaskAt(lanes, lanes.routeArrow);
        if (mask && (*mask == 0 || (*mask & 1) != 0)) {
            item->directionCode.Empty();
        }
    }
}

void CNaviEngine::AddTurnCode(const RoutePosition& reference, GuideItem* item) {
    if (m_strTurnCodePath.IsEmpty()) {
        return;
    }
    // The junction lies past the junction links that follow the guide point.
    std::int32_t point = item->pointIndex;
    while (GetFacilityKindAt(point) == kFacilityJunction) {
        ++point;
    }
    TurnCodeInfo codes;
    if (FindTurnCodes(reference, point, -1, &codes) == 1 && codes.junctionIndex <= point &&
        point <= codes.exitIndex && codes.routePath >= 0 && codes.routePath < JUNCTION_MAX_WAYS) {
        item->thirdText = TurnCodeText(codes.turnCode[codes.routePath]);
    }
}

bool CNaviEngine::CompareCameraHits(const CameraHit& a, const CameraHit& b) {
    return a.distance > b.distance;
}

bool CNaviEngine::LinkCameras(std::uint32_t meshCode, std::int32_t fromNode, std::int32_t toNode,
                              OrbisList* list, std::vector<CameraHit>* hits) {
    hits->clear();
    if (m_pOrbis->GetOrbis(meshCode, fromNode, toNode, list) == 0 || list->count <= 0) {
        return false;
    }
    const std::int32_t count = std::min(list->count, ORBIS_LIST_SIZE);
    for (std::int32_t i = 0; i < count; ++i) {
        hits->push_back(
            CameraHit{i, m_pRoadNetwork->GetDistanceOnLink(meshCode, fromNode, toNode,
                                                           &list->entries[i].point, kAllRoadClasses)});
    }
    std::stable_sort(hits->begin(), hits->end(), CompareCameraHits);
    return true;
}

std::int32_t CNaviEngine::FindCamerasAhead(const MatchCandidate* candidates, std::int32_t count,
                                           OrbisEntry* out) {
    if (!m_pRoadNetwork || SpeedCameras() == nullptr) {
        return -1;
    }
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
        if (LinkCameras(static_cast<std::uint32_t>(link.meshCode), link.entryNode, link.exitNode, &list,
                        &hits)) {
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

std::int32_t CNaviEngine::FindCamerasOnRoute(const RoutePosition* a, const RoutePosition* b,
                                             OrbisEntry* out) {
    if (!m_pRouteEngine || !m_pRoadNetwork || SpeedCameras() == nullptr) {
        return -1;
    }
    // The links are named by the nodes of their guide points.
    std::int32_t linkA = -1;
    std::int32_t linkB = -1;
    if (m_pRouteEngine->FindNodePoint(a->index, &linkA, -1) < 0 ||
        m_pRouteEngine->FindNodePoint(b->index, &linkB, -1) < 0) {
        return 0;
    }
    OrbisList list;
    std::vector<CameraHit> hits;
    std::optional<std::int32_t> chosen;
    for (std::int32_t i = a->index; b->index <= i;) {
        std::int32_t link = -1;
        std::int32_t nextLink = -1;
        const std::int32_t guidePoint = m_pRouteEngine->FindNodePoint(i, &link, -1);
        if (guidePoint < 0 || m_pRouteEngine->FindNodePoint(i + 1, &nextLink, 1) < 0) {
            break;
        }
        const std::uint32_t mesh = m_pRouteEngine->GetNodeMeshAt(i);
        if (LinkCameras(mesh, link, nextLink, &list, &hits)) {
            const RoutePosition start{guidePoint, 0.0};
            const std::int32_t toA = WholeDistance(GetRouteDistance(start, *a));
            const std::int32_t toB = WholeDistance(GetRouteDistance(start, *b));
            if (linkA == linkB) {
                if (toA >= 0 && toB >= 0) {
                    chosen = FirstHit(hits, [&](std::int32_t d) { return toB < d && d <= toA; });
                }
                break;
            }
            if (link != linkA) {
                if (link == linkB) {
                    if (toB >= 0) {
                        chosen = FirstHit(hits, [&](std::int32_t d) { return d > toB; });
                    }
                } else {
                    chosen = hits.front().index;
                }
                break;
            }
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
