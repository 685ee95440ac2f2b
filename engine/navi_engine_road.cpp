// The road network's position queries and the road attribute queries of the engine. An attribute layer whose
// file cannot be opened, or that runs out of memory, stays absent for that call; the next call tries again.
#include "engine/lazy_object.h"
#include "engine/navi_engine.h"
#include "engine/route_engine_node_points.h"
#include "road/road_network.h"
#include "route/route_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Every road class.
constexpr std::int16_t kAllRoadClasses = 127;
// Every class, the narrow streets and paths that no search takes included.
constexpr std::int16_t kEveryRoadClass = 0x7FFF;

// A distance that the road network takes in whole map units: truncated toward zero, held to the int range.
std::int32_t WholeUnits(double value) {
    // NaN has to be caught first: std::clamp would hand it through, because each comparison with
    // NaN is false, and converting it to an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // Both limits of the 32-bit range are exact as doubles, so a clamped value can be converted
    // without overflow.
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // For example 12.9 becomes 12, -3.7 becomes -3, and 5.0e9 or infinity becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

// Asks a junction layer about the selected route of the route engine, building the layer when absent: 0
// without route engine or when the layer cannot be built.
template <class Layer, class Make, class Ask>
int AskJunctionLayer(const CRouteEngine* engine, std::unique_ptr<Layer>& owner, Make make, Ask ask) {
    // Tested before the layer is built, so no file is opened while there is no route engine to ask
    // about.
    if (engine == nullptr) {
        return 0;
    }
    // Naming CException widens what is caught from running out of memory to files that cannot be
    // opened. The owner then stays empty, so the next query tries again, whereas the readers for
    // map codes and addresses let a file error through to the caller.
    Layer* layer = BuildOnFirstUse<CException>(owner, make);
    if (layer == nullptr) {
        return 0;
    }
    // The view of the route is a local object made anew for each query. The layer gets its address
    // and must not keep it beyond the call.
    const CRouteEngineNodePoints route(*engine);
    return ask(*layer, route);
}

} // namespace

// Null when the road data path is empty or the file cannot be read, so each caller tests it.
// ReleaseAll keeps the object and clears only its meshes; the pointer becomes invalid when
// LAYER_ROAD is closed.
CRoadNetwork* CNaviEngine::RoadNetwork() {
    if (!m_pRoadNetwork) {
        LoadLayer(LAYER_ROAD, LAYER_OPEN);
    }
    return m_pRoadNetwork.get();
}

std::int32_t CNaviEngine::FindNearestLink(const MapPoint* point, double heading, double weight, double radius,
                                          double maxAngle, MapPoint* outPoint, double* outDistance,
                                          double* outDirection) {
    CRoadNetwork* road = RoadNetwork();
    if (road == nullptr) {
        return 0;
    }
    // The road network takes the direction before the distance, the reverse of this function's own
    // parameters. Both are pointers to double, so a swap would compile unnoticed. The null
    // pointers stand for outputs that this call does not want.
    return road->FindNearestLink(point->x, point->y, heading, weight, WholeUnits(radius), maxAngle,
                                 kAllRoadClasses, nullptr, nullptr, outPoint, outDirection, outDistance,
                                 nullptr, nullptr, nullptr, nullptr);
}

// Searches with the wide class mask, so it also reports narrow streets and paths that
// FindNearestLink, with the mask 127, leaves out.
std::int32_t CNaviEngine::GetRoadClassNear(const MapPoint* point, double heading, double weight,
                                           double radius, double maxAngle) {
    CRoadNetwork* road = RoadNetwork();
    std::int32_t roadClass = -1;
    // The answer -1 covers both a missing network and a search without a hit. The null test has to
    // come first in the condition, as the search needs the network.
    if (road == nullptr ||
        road->FindNearestLink(point->x, point->y, heading, weight, WholeUnits(radius), maxAngle,
                              kEveryRoadClass, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, &roadClass) == 0) {
        return -1;
    }
    return roadClass;
}

// Hands the caller's radius and class mask on unchanged, whereas FindNearestLink rounds the radius
// and fixes the mask. The outputs are not written when there is no road network.
int CNaviEngine::FindNearestLinkXY(std::int32_t x, std::int32_t y, double heading, double weight,
                                   std::int32_t radius, double maxAngle, std::int16_t classMask,
                                   std::int32_t* meshCode, std::int32_t* linkIndex, MapPoint* point,
                                   double* direction, double* distance, double* segmentBearing,
                                   std::int32_t* segmentIndex, std::int32_t* offset,
                                   std::int32_t* roadClass) {
    CRoadNetwork* road = RoadNetwork();
    if (road == nullptr) {
        return 0;
    }
    return road->FindNearestLink(x, y, heading, weight, radius, maxAngle, classMask, meshCode, linkIndex,
                                 point, direction, distance, segmentBearing, segmentIndex, offset, roadClass);
}

int CNaviEngine::FindNearestLinkEx(const MapPoint* point, double heading, double weight, double radius,
                                   double maxAngle, std::int32_t* meshCode, std::int32_t* linkIndex,
                                   MapPoint* outPoint, double* direction, double* distance,
                                   double* segmentBearing, std::int32_t* segmentIndex, std::int32_t* offset,
                                   std::int32_t* roadClass, std::int32_t* entryNode, std::int32_t* exitNode,
                                   std::int32_t* entryOffset) {
    // Only adapts the arguments: the point is split into x and y, the radius is cut to whole
    // units, and the mask is fixed to 127, which is 0x7F, the lowest seven bits. A caller that
    // needs another mask uses the XY form directly.
    return FindNearestLinkExXY(point->x, point->y, heading, weight, WholeUnits(radius), maxAngle,
                               kAllRoadClasses, meshCode, linkIndex, outPoint, direction, distance,
                               segmentBearing, segmentIndex, offset, roadClass, entryNode, exitNode,
                               entryOffset);
}

int CNaviEngine::FindNearestLinkExXY(std::int32_t x, std::int32_t y, double heading, double weight,
                                     std::int32_t radius, double maxAngle, std::int16_t classMask,
                                     std::int32_t* meshCode, std::int32_t* linkIndex, MapPoint* point,
                                     double* direction, double* distance, double* segmentBearing,
                                     std::int32_t* segmentIndex, std::int32_t* offset,
                                     std::int32_t* roadClass, std::int32_t* entryNode, std::int32_t* exitNode,
                                     std::int32_t* entryOffset) {
    CRoadNetwork* road = RoadNetwork();
    if (road == nullptr) {
        return 0;
    }
    return road->FindNearestLinkEx(x, y, heading, weight, radius, maxAngle, classMask, meshCode, linkIndex,
                                   point, direction, distance, segmentBearing, segmentIndex, offset,
                                   roadClass, entryNode, exitNode, entryOffset);
}

// Both the previous state and the output are dereferenced, so neither may be null, not even for
// the first position; ResetMatchState is there to prepare a state. With no road network the answer
// is 0 and the output state keeps its old contents.
std::int32_t CNaviEngine::MatchPosition(std::int32_t x, std::int32_t y, double heading, double weight,
                                        double radius, double maxAngle, double continuationFactor,
                                        double continuationOffset, const MatchState* previous,
                                        double travelAllowance, MatchState* out) {
    CRoadNetwork* road = RoadNetwork();
    if (road == nullptr) {
        return 0;
    }
    // The radius and the travel allowance are both truncated, so an allowance of 0.8 counts as 0.
    return road->MatchPosition(x, y, heading, weight, WholeUnits(radius), maxAngle, kAllRoadClasses,
                               continuationFactor, continuationOffset, *previous, WholeUnits(travelAllowance),
                               *out);
}

// Calls a static function of the road network, so it opens no layer and works before any road data
// is loaded. The pointer must not be null. ResetMatchCandidate works the same way.
void CNaviEngine::ResetMatchState(MatchState* state) {
    CRoadNetwork::ResetMatchState(*state);
}

void CNaviEngine::ResetMatchCandidate(MatchCandidate* candidate) {
    CRoadNetwork::ResetMatchCandidate(*candidate);
}

std::int32_t CNaviEngine::AdvanceOnRoad(const MatchCandidate* candidate, double distance, MapPoint* outPoint,
                                        double* outHeading) {
    CRoadNetwork* road = RoadNetwork();
    if (road == nullptr) {
        return 0;
    }
    // The distance is cut to whole map units, so a step of 0.9 moves nothing; a caller with small
    // steps has to add them up before calling.
    return road->AdvanceOnRoad(*candidate, WholeUnits(distance), kAllRoadClasses, outPoint, outHeading);
}

// Guidance calls this with last set to the guide point and takes only the result 1 as a hit. The 0
// for a missing route engine or layer therefore reads there as no lane information.
int CNaviEngine::FindLaneInfo(RoutePosition first, std::int32_t last, std::int32_t direction, LaneInfo* out) {
    return AskJunctionLayer(
        m_pRouteEngine.get(), m_pLane,
        [this] {
            // The lane layer is constructed empty and then opened, while the other junction layers
            // take their path in the constructor. If Open throws, the local pointer frees the
            // object and m_pLane stays empty.
            auto layer = std::make_unique<CLane>();
            layer->Open(m_pCommon, m_strLanePath);
            return layer;
        },
        [&](CLane& lane, const CRouteNodePoints& route) {
            // The lambda captures the parameters by reference, which is sound because it runs
            // before this function returns.
            return lane.GetLaneInfo(first, last, direction, &route, out);
        });
}

int CNaviEngine::FindTurnCodes(RoutePosition first, std::int32_t last, std::int32_t direction,
                               TurnCodeInfo* out) {
    // The turn-code file is optional: without a path there is nothing to build.
    if (m_strTurnCodePath.IsEmpty()) {
        // The same 0 as for a missing route engine. AddTurnCode tests this path as well before it
        // looks for the junction; the test here covers every other caller.
        return 0;
    }
    return AskJunctionLayer(
        m_pRouteEngine.get(), m_pTurnCode,
        [this] { return std::make_unique<CTurnCode>(m_pCommon, m_strTurnCodePath); },
        [&](CTurnCode& codes, const CRouteNodePoints& route) {
            return codes.GetTurnCodes(first, last, direction, &route, out);
        });
}

// ReleaseAll destroys this layer before a route search, so the first query afterwards builds it
// again from its path.
int CNaviEngine::FindDirectionInfo(RoutePosition first, std::int32_t last, std::int32_t direction,
                                   DirectionInfo* out) {
    return AskJunctionLayer(
        m_pRouteEngine.get(), m_pDirection,
        [this] { return std::make_unique<CDirection>(m_pCommon, m_strDirectionPath); },
        [&](CDirection& names, const CRouteNodePoints& route) {
            return names.GetDirectionInfo(first, last, direction, &route, out);
        });
}

// This and the next two functions have the same shape and fill the same structure, but each has
// its own layer, path and owner. An unreadable file for one kind of image therefore does not
// affect the other two.
int CNaviEngine::FindHighwayEntranceImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                                          JunctionImageInfo* out) {
    return AskJunctionLayer(
        m_pRouteEngine.get(), m_pHighwayEnter,
        [this] { return std::make_unique<CHighWayEnter>(m_pCommon, m_strHighwayEnterPath); },
        [&](CHighWayEnter& images, const CRouteNodePoints& route) {
            return images.GetEnterImage(first, last, direction, &route, out);
        });
}

int CNaviEngine::FindBranchImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                                 JunctionImageInfo* out) {
    return AskJunctionLayer(
        m_pRouteEngine.get(), m_pBranch,
        [this] { return std::make_unique<CBranch>(m_pCommon, m_strBranchPath); },
        [&](CBranch& images, const CRouteNodePoints& route) {
            return images.GetBranchImage(first, last, direction, &route, out);
        });
}

int CNaviEngine::FindGradeImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                                JunctionImageInfo* out) {
    return AskJunctionLayer(
        m_pRouteEngine.get(), m_pGrade,
        [this] { return std::make_unique<CGrade>(m_pCommon, m_strGradePath); },
        [&](CGrade& images, const CRouteNodePoints& route) {
            return images.GetGradeImage(first, last, direction, &route, out);
        });
}

// Needs no route engine, so it does not go through AskJunctionLayer; FindCamerasAhead works from
// match candidates alone. Null means that the layer could not be built. The camera searches call
// this first and then use m_pOrbis directly, so the test has to come before that use, above all
// after ReleaseAll has emptied the owner.
COrbis* CNaviEngine::SpeedCameras() {
    return BuildOnFirstUse<CException>(
        m_pOrbis, [this] { return std::make_unique<COrbis>(m_pCommon, m_strOrbisPath); });
}
