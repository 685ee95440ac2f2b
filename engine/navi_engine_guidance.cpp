// The next guide point as the guidance display shows it, and the speed cameras ahead of the vehicle and
// along the route.
#include "engine/guidance_texts.h"
#include "engine/navi_engine.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/speed_camera_search.h"

#include <algorithm>
#include <optional>

namespace {

// The facility kind of a junction link, whose straight-on points may be passed over.
constexpr std::int32_t kFacilityJunction = 4;
// Guide kinds: 1 a point without lane guidance; those whose lanes may show that they are no turn.
constexpr std::int32_t kGuideKindPlain = 1;
constexpr bool IsLaneCheckedKind(std::int32_t kind) {
    return kind == 4 || kind == 5 || kind == 6 || kind == 10;
}

// A route distance as the guide item keeps it: truncated toward zero.
std::int32_t WholeDistance(double distance) {
    return static_cast<std::int32_t>(std::clamp(distance, -2.0e9, 2.0e9));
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
    return ::CompareCameraHits(a, b);
}

std::int32_t CNaviEngine::FindCamerasAhead(const MatchCandidate* candidates, std::int32_t count,
                                           OrbisEntry* out) {
    if (!m_pRoadNetwork || SpeedCameras() == nullptr) {
        return -1;
    }
    return FindCameraOnPath(*m_pOrbis, *m_pRoadNetwork, candidates, count, out);
}

std::int32_t CNaviEngine::FindCamerasOnRoute(const RoutePosition* a, const RoutePosition* b,
                                             OrbisEntry* out) {
    if (!m_pRouteEngine || !m_pRoadNetwork || SpeedCameras() == nullptr) {
        return -1;
    }
    return m_pRouteEngine->FindCameraOnRoute(*m_pOrbis, *m_pRoadNetwork, *a, *b, out);
}
