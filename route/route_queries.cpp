// Questions about the selected route: its points and the link data at them, places along it, distances
// and times between places, and the projection of a GPS position onto it. Nothing here changes the route;
// while a search runs every query answers as without route, because the worker rebuilds the slots.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "road/road_network.h"
#include "road/road_records.h"
#include "route/route_engine.h"
#include "route/route_record_node_points.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kBehindMinDistance = 10.0; // the foot point must lie this far away for the behind check
constexpr double kBehindAngle = 140.0;      // a foot point this far off the heading lies behind

// NextNamedNode passes over links of these three facility kinds, so the road name it leads to is
// that of the next other link ahead.
bool IsFacilityRampOrArea(std::uint32_t attribute) {
    const int kind = RoadFacilityOf(attribute);
    return kind == 3 || kind == 4 || kind == 5;
}

// The coordinate the share of the way from one to the other, the step truncated toward zero. Computed in
// double: two points of a damaged route can lie more than the 32-bit range apart.
std::int32_t PartWay(std::int32_t from, std::int32_t to, double share) {
    // Truncation makes the step depend on the direction: from 10 to 3 with share 0.5 the step is
    // -3 and the result 7, while from 3 to 10 it is 3 and the result 6.
    const double step = std::trunc((static_cast<double>(to) - from) * share);
    return TruncateToInt32(from + step);
}

// Seconds between route points, held inside the 32-bit range: the times of a damaged route's points can lie
// further apart.
std::int32_t SecondsOf(std::int64_t seconds) {
    // The clamp has to come before the cast, since a 64-bit difference outside the range would
    // otherwise be cut to unrelated low bits.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(seconds, INT32_MIN, INT32_MAX));
}

bool SamePoint(const MapPoint& a, const MapPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// The road name and code of a route link (and its class, when asked): 1, or 0 without link or road.
std::int32_t ReadRoadNameOf(const RouteNode* node, CRoadNetwork* road, std::uint16_t* code, CString* name,
                            std::int32_t* roadClass) {
    // On 0 none of the outputs is written, so callers must test the result before they use code,
    // name or class.
    if (node == nullptr || road == nullptr) {
        return 0;
    }
    road->ReadName(node->nameOffset, code, name);
    if (roadClass != nullptr) {
        *roadClass = RoadClassOf(node->attribute);
    }
    return 1;
}

} // namespace

// An empty slot counts as no route here, although its record exists and still holds the endpoints
// of its search.
const RouteRecord* CRouteEngine::RouteToQuery() const {
    if (SelectedRecord() == nullptr || SelectedRecord()->PointCount() < 1) {
        return nullptr;
    }
    return SelectedRecord();
}

// Link data hangs on the point where a link begins, so a plain shape point gets it by walking
// back. With links beginning at points 0 and 4, point 3 answers with the data of point 0.
// pointIndex receives the point found and stays unwritten when the result is null.
const RouteNode* CRouteEngine::NodeAtOrBefore(std::int32_t i, std::int32_t* pointIndex) const {
    const RouteRecord* route = RouteToQuery();
    if (route == nullptr || i < 0 || i >= route->PointCount()) {
        return nullptr;
    }
    for (std::int32_t k = i; k >= 0; --k) {
        if (const RouteNode* node = route->NodeOf(k)) {
            if (pointIndex != nullptr) {
                *pointIndex = k;
            }
            return node;
        }
    }
    return nullptr;
}

// True also means that SelectedRecord() is not null and has points; the queries below rely on this
// and use the record without a further test.
bool CRouteEngine::IsValidPoint(std::int32_t i) const {
    const RouteRecord* route = RouteToQuery();
    return route != nullptr && i >= 0 && i < route->PointCount();
}

std::int32_t CRouteEngine::GetPointCount() const {
    return SelectedRecord() == nullptr ? 0 : SelectedRecord()->PointCount();
}

std::int32_t CRouteEngine::HasRoute() const {
    return RouteToQuery() != nullptr ? 1 : 0;
}

std::int32_t CRouteEngine::GetPoint(std::int32_t i, MapPoint* out) const {
    if (!IsValidPoint(i) || out == nullptr) {
        return 0;
    }
    *out = SelectedRecord()->points[static_cast<std::size_t>(i)].point;
    return 1;
}

double CRouteEngine::GetPointDistance(std::int32_t i) const {
    return IsValidPoint(i)
               ? static_cast<double>(SelectedRecord()->points[static_cast<std::size_t>(i)].distance)
               : -1.0;
}

// The flag byte is widened as a signed value, so a point with the top bit set gives a negative
// number: 0x80 becomes -128. The eight low bits of the result still hold the flags.
std::int32_t CRouteEngine::GetPointFlag(std::int32_t i) const {
    if (!IsValidPoint(i)) {
        return -1;
    }
    return static_cast<std::int8_t>(SelectedRecord()->points[static_cast<std::size_t>(i)].flags);
}

// Looks at the point itself without walking back, so a plain shape point gives -1, the same as an
// index outside the route.
std::int32_t CRouteEngine::GetNodeIndexAt(std::int32_t i) const {
    if (!IsValidPoint(i)) {
        return -1;
    }
    const RouteNode* node = SelectedRecord()->NodeOf(i);
    return node == nullptr ? -1 : node->nodeIndex;
}

// Gives the index of the route point where the link begins, not the node's index in its mesh. A
// valid point with no link data at or before it falls back to 0.
std::int32_t CRouteEngine::GetNodePointAt(std::int32_t i) const {
    if (!IsValidPoint(i)) {
        return -1;
    }
    std::int32_t k = 0;
    return NodeAtOrBefore(i, &k) != nullptr ? k : 0;
}

std::uint32_t CRouteEngine::GetNodeMeshAt(std::int32_t i) const {
    return CRouteRecordNodePoints(SelectedRecord()).GetNodeMeshAt(i);
}

// The two failures differ: -1 for an index outside the route, 0 for a valid point that has no link
// data at or before it.
std::int32_t CRouteEngine::GetRoadClassAt(std::int32_t i) const {
    if (!IsValidPoint(i)) {
        return -1;
    }
    const RouteNode* node = NodeAtOrBefore(i, nullptr);
    return node == nullptr ? 0 : RoadClassOf(node->attribute);
}

std::int32_t CRouteEngine::GetFieldAAt(std::int32_t i) const {
    if (!IsValidPoint(i)) {
        return -1;
    }
    const RouteNode* node = NodeAtOrBefore(i, nullptr);
    return node == nullptr ? 0 : RoadFieldAOf(node->attribute);
}

// Needs no range check of its own, because NodeAtOrBefore answers null for a bad index; both that
// case and missing link data give -999.
std::int32_t CRouteEngine::GetFacilityKindAt(std::int32_t i) const {
    const RouteNode* node = NodeAtOrBefore(i, nullptr);
    return node == nullptr ? -999 : RoadFacilityOf(node->attribute);
}

// Reads m_IntList by its own size and does not depend on a route being selected.
std::int32_t CRouteEngine::GetListValue(std::int32_t i) const {
    if (i < 0 || i >= static_cast<std::int32_t>(m_IntList.size())) {
        return -1;
    }
    return m_IntList[static_cast<std::size_t>(i)];
}

// Returns the point index or one of the negative codes that ScanNodePoint sets. nodeIndex is
// written when a node point is found and otherwise keeps the caller's value.
std::int32_t CRouteEngine::FindNodePoint(std::int32_t i, std::int32_t* nodeIndex,
                                         std::int32_t direction) const {
    std::int32_t result = -1;
    const RouteNode* node = CRouteRecordNodePoints(SelectedRecord()).ScanNodePoint(i, direction, &result);
    if (node != nullptr && nodeIndex != nullptr) {
        *nodeIndex = node->nodeIndex;
    }
    return result;
}

// The same scan as FindNodePoint, handing out the link's index instead of the node's. That index
// can be -1 even on success, as border links and the final node have none.
std::int32_t CRouteEngine::FindNodePointLinkIndex(std::int32_t i, std::int32_t* linkIndex,
                                                  std::int32_t direction) const {
    std::int32_t result = -1;
    const RouteNode* node = CRouteRecordNodePoints(SelectedRecord()).ScanNodePoint(i, direction, &result);
    if (node != nullptr && linkIndex != nullptr) {
        *linkIndex = node->linkIndex;
    }
    return result;
}

std::int32_t CRouteEngine::GetRoadNameAt(CRoadNetwork* road, std::int32_t i, std::uint16_t* code,
                                         CString* name, std::int32_t* roadClass) const {
    return ReadRoadNameOf(NodeAtOrBefore(i, nullptr), road, code, name, roadClass);
}

// Searches forward from point i itself and never looks back. With links beginning at points 0 and
// 4, asking from point 2 starts with the link at 4, not the one being travelled.
const RouteNode* CRouteEngine::NextNamedNode(std::int32_t i) const {
    if (!IsValidPoint(i)) {
        return nullptr;
    }
    for (std::int32_t k = i; k < SelectedRecord()->PointCount(); ++k) {
        const RouteNode* node = SelectedRecord()->NodeOf(k);
        if (node != nullptr && !IsFacilityRampOrArea(node->attribute)) {
            return node;
        }
    }
    return nullptr;
}

std::int32_t CRouteEngine::GetNextRoadName(CRoadNetwork* road, std::int32_t i, std::uint16_t* code,
                                           CString* name, std::int32_t* roadClass) const {
    return ReadRoadNameOf(NextNamedNode(i), road, code, name, roadClass);
}

// Requires a selected route and a point i + 1, so i may be at most the point count minus 2.
// Nothing is checked here; callers rule out the last point first. Both distances become double
// before the subtraction, which keeps it from overflowing.
double CRouteEngine::SegmentLength(std::int32_t i) const {
    const auto& points = SelectedRecord()->points;
    return static_cast<double>(points[static_cast<std::size_t>(i) + 1].distance) -
           static_cast<double>(points[static_cast<std::size_t>(i)].distance);
}

// Interpolates between point i and the next by the share of the stored length. From x 100 to x 200
// with length 80 and off 20, the share is 0.25 and x becomes 125. The offset is not clamped, so
// one beyond the length lands past the next point.
std::int32_t CRouteEngine::GetPositionPoint(std::int32_t i, double off, MapPoint* out) const {
    if (!IsValidPoint(i) || out == nullptr) {
        return 0;
    }
    const std::int32_t count = SelectedRecord()->PointCount();
    const auto& points = SelectedRecord()->points;
    const MapPoint& here = points[static_cast<std::size_t>(i)].point;
    // The last point has no segment behind it to measure along, so a positive offset there has no
    // place on the route and fails.
    if (i == count - 1) {
        if (off > 0.0) {
            return 0;
        }
        *out = here;
        return 1;
    }
    const double length = SegmentLength(i);
    // Points that share one distance would make the share a division by zero; the point itself is
    // the answer.
    if (length == 0.0) {
        *out = here;
        return 1;
    }
    const MapPoint& next = points[static_cast<std::size_t>(i) + 1].point;
    const double share = off / length;
    out->x = PartWay(here.x, next.x, share);
    out->y = PartWay(here.y, next.y, share);
    return 1;
}

double CRouteEngine::GetBearingAt(std::int32_t i) const {
    if (!IsValidPoint(i) || m_pCommon == nullptr) {
        return -1.0;
    }
    const std::int32_t count = SelectedRecord()->PointCount();
    if (count < 2) {
        return -1.0;
    }
    const auto point = [this](std::int32_t k) {
        return &SelectedRecord()->points[static_cast<std::size_t>(k)].point;
    };
    // The last point has no outgoing segment, so it takes the bearing of the one that leads in.
    if (i == count - 1) {
        const MapPoint* from = point(i - 1);
        // Two equal points give no direction, so the start moves one point further back where
        // there is one. A single duplicate is stepped over this way, not a longer run.
        if (SamePoint(*from, *point(i)) && i >= 2) {
            from = point(i - 2);
        }
        return m_pCommon->GetBearing(from, point(i));
    }
    const MapPoint* to = point(i + 1);
    if (SamePoint(*to, *point(i)) && i < count - 2) {
        to = point(i + 2);
    }
    return m_pCommon->GetBearing(point(i), to);
}

// Moves p by d along the route, backward when d is negative, and stops at either end. Reaching an
// end still returns 1; 0 means that p is null or its index is not on the route.
std::int32_t CRouteEngine::MovePosition(RoutePosition* p, double d) const {
    if (p == nullptr || !IsValidPoint(p->index)) {
        return 0;
    }
    const std::int32_t count = SelectedRecord()->PointCount();
    std::int32_t i = p->index;
    // Nothing lies beyond the end in question, so p stays as it is. For the last point this also
    // keeps SegmentLength from being asked for a segment that does not exist.
    if ((i == count - 1 && d >= 0.0) || (i == 0 && d < 0.0)) {
        return 1;
    }
    double off = p->offset + d;
    if (d >= 0.0) {
        // With segments of 30 and 40, index 0, offset 10 and d 50, off starts at 60 and ends as
        // index 1, offset 30. Because equality moves on too, landing exactly on a point gives that
        // point with offset 0, and segments of length zero are passed.
        while (off >= SegmentLength(i)) {
            off -= SegmentLength(i);
            ++i;
            // Must be tested before the loop condition runs again, since the last point has no
            // SegmentLength.
            if (i >= count - 1) {
                *p = {count - 1, 0.0};
                return 1;
            }
        }
    } else {
        while (off < 0.0) {
            --i;
            if (i < 0) {
                *p = {0, 0.0};
                return 1;
            }
            // Borrows the length of the segment just entered: from index 1, offset 5 and d -20,
            // off is -15, and a first segment of 30 makes it index 0, offset 15.
            off += SegmentLength(i);
        }
    }
    *p = {i, off};
    return 1;
}

// Moves forward as MovePosition does, but holds at the first link start whose turn is sharper than
// angle degrees to either side. It has no backward loop, so p->offset + d should not be negative.
std::int32_t CRouteEngine::AdvanceToTurn(RoutePosition* p, double d, double angle) const {
    if (p == nullptr || !IsValidPoint(p->index)) {
        return 0;
    }
    const std::int32_t count = SelectedRecord()->PointCount();
    std::int32_t i = p->index;
    if (i == count - 1) {
        return 1;
    }
    double off = p->offset + d;
    double length = SegmentLength(i);
    while (off >= length) {
        // The turn is tested before the step onto point i + 1, and the position stays at the far
        // end of segment i. A later call with d of zero or more meets the same turn and stays
        // there, until something else moves the position past it. The value becomes double before
        // abs, because the smallest 32-bit integer has no positive counterpart.
        const RouteNode* next = SelectedRecord()->NodeOf(i + 1);
        if (next != nullptr && std::abs(static_cast<double>(next->turnValue)) > angle) {
            *p = {i, length};
            return 1;
        }
        off -= length;
        ++i;
        if (i >= count - 1) {
            *p = {count - 1, 0.0};
            return 1;
        }
        length = SegmentLength(i);
    }
    *p = {i, off};
    return 1;
}

// The result is signed and turns negative when b lies behind a. With points at 100 and 300 and
// offsets 20 and 50, it is 200 - 20 + 50 = 230.
double CRouteEngine::GetDistanceBetween(RoutePosition a, RoutePosition b) const {
    if (SelectedRecord() == nullptr || a.index == -1 || b.index == -1) {
        return -1.0;
    }
    const std::int32_t count = SelectedRecord()->PointCount();
    if (a.index < 0 || a.index >= count || b.index < 0 || b.index >= count) {
        return -1.0;
    }
    const auto& points = SelectedRecord()->points;
    return (static_cast<double>(points[static_cast<std::size_t>(b.index)].distance) -
            static_cast<double>(points[static_cast<std::size_t>(a.index)].distance)) -
           a.offset + b.offset;
}

double CRouteEngine::GetRemainingDistance(RoutePosition a) const {
    if (RouteToQuery() == nullptr || a.index == -1) {
        return -1.0;
    }
    return GetDistanceBetween(a, {SelectedRecord()->PointCount() - 1, 0.0});
}

// Seconds that fall on the first off units of segment i: with 60 seconds over a length of 200, off
// 50 gives 15. Points inside a link carry the link's start time, so a segment between two of them
// adds nothing, and the link's time falls on its last segment. Needs a point i + 1, like
// SegmentLength.
std::int32_t CRouteEngine::SegmentTimeShare(std::int32_t i, double off) const {
    const double length = SegmentLength(i);
    if (length == 0.0) {
        return 0;
    }
    const auto& points = SelectedRecord()->points;
    const double time = static_cast<double>(points[static_cast<std::size_t>(i) + 1].time) -
                        static_cast<double>(points[static_cast<std::size_t>(i)].time);
    return TruncateToInt32(time * (off / length));
}

CTimeSpan CRouteEngine::GetRemainingTime(RoutePosition a, CTimeSpan* out) const {
    CTimeSpan span(0, 0, 0, 0);
    const RouteRecord* route = RouteToQuery();
    // The last point is left out because it has no segment to take a share of; there, and without
    // a route, the span stays zero.
    if (route != nullptr && a.index >= 0 && a.index < route->PointCount() - 1) {
        const auto& points = route->points;
        // Total time less the time at the point less the share already driven: 600 - 240 - 15
        // gives 345 seconds. Starting in 64 bits keeps the subtractions from overflowing.
        const std::int32_t seconds =
            SecondsOf(std::int64_t{points.back().time} - points[static_cast<std::size_t>(a.index)].time -
                      SegmentTimeShare(a.index, a.offset));
        span = CTimeSpan(0, 0, 0, seconds);
    }
    if (out != nullptr) {
        *out = span;
    }
    return span;
}

std::int32_t CRouteEngine::GetTimeBetween(RoutePosition a, RoutePosition b) const {
    const RouteRecord* route = RouteToQuery();
    if (route == nullptr) {
        return 0;
    }
    const std::int32_t count = route->PointCount();
    // Times are given in travel order only: b behind a, or at the same place, gives 0, as does a
    // on the last point.
    if (a.index < 0 || a.index >= count - 1 || b.index < 0 || b.index > count - 1 || b.index < a.index ||
        (a.index == b.index && a.offset >= b.offset)) {
        return 0;
    }
    const auto& points = route->points;
    std::int64_t seconds = std::int64_t{points[static_cast<std::size_t>(b.index)].time} -
                           points[static_cast<std::size_t>(a.index)].time;
    seconds -= SegmentTimeShare(a.index, a.offset);
    // The last point has no segment after it, so b's offset counts for nothing there. Elsewhere,
    // times 240 and 400 with shares 15 and 10 give 160 - 15 + 10 = 155.
    if (b.index < count - 1) {
        seconds += SegmentTimeShare(b.index, b.offset);
    }
    return SecondsOf(seconds);
}

// Picks the segment from first to last with the lowest score of distance plus weighted angle.
// Returns the distance of the match, -1.0 for none, or -2.0 for a match behind the vehicle.
// Without a match the point and bearing handed back are, past the first check, the caller's own,
// and outPosition is not written.
double CRouteEngine::ProjectOnRoute(const MapPoint* pos, double heading, double angleWeight,
                                    std::int32_t first, std::int32_t last, double maxDistance,
                                    double maxAngle, MapPoint* outPoint, double* outBearing,
                                    RoutePosition* outPosition, double* outDistance) const {
    if (SelectedRecord() == nullptr || SelectedRecord()->points.empty() || m_pCommon == nullptr) {
        return -1.0;
    }
    *outPoint = *pos;
    *outBearing = heading;
    const std::int32_t count = SelectedRecord()->PointCount();
    if (count < 2) {
        return -1.0;
    }
    // Segment k runs to point k + 1, so count - 2 is the highest usable index.
    first = std::clamp(first, 0, count - 2);
    last = std::clamp(last, 0, count - 2);
    if (last < first) {
        return -1.0;
    }
    const auto& points = SelectedRecord()->points;
    const auto point = [&points](std::int32_t k) { return &points[static_cast<std::size_t>(k)].point; };
    double bestScore = -1.0;
    double bestDistance = -1.0;
    double smallestDistance = 999999.0;
    for (std::int32_t k = first; k <= last; ++k) {
        MapPoint foot{};
        double d = 0.0;
        m_pCommon->GetNearestPointOnSegment(pos, point(k), point(k + 1), &foot, &d);
        // Taken before the limits are applied, so it also covers segments refused for distance or
        // angle. A stretch of route close by thus prevents the answer "behind", even if its
        // bearing did not fit.
        smallestDistance = std::min(smallestDistance, d);
        if (d > maxDistance) {
            continue;
        }
        const double bearing = m_pCommon->GetBearing(point(k), point(k + 1));
        // A negative heading means none is known; the angle then counts as 0 and distance alone
        // decides.
        const double a = heading >= 0.0 ? std::abs(m_pCommon->GetAngleDiff(bearing, heading)) : 0.0;
        if (a > maxAngle) {
            continue;
        }
        const double score = d + a * angleWeight;
        // With a weight of 0.5, distance 20 at 10 degrees scores 25 and beats distance 12 at 40
        // degrees, which scores 32. On equal scores the later segment wins.
        if (bestScore != -1.0 && score > bestScore) {
            continue;
        }
        bestScore = score;
        bestDistance = d;
        *outPoint = foot;
        *outBearing = bearing;
        // The route's last point has one form, its index with offset 0, as in MovePosition. A
        // segment with equal ends is caught before the division by its straight length. Otherwise
        // the straight share is scaled to the stored length: 25 of 100 on a segment stored as 120
        // gives offset 30.
        if (SamePoint(foot, *point(count - 1))) {
            *outPosition = {count - 1, 0.0};
        } else if (SamePoint(*point(k), *point(k + 1))) {
            *outPosition = {k, 0.0};
        } else {
            *outPosition = {k, SegmentLength(k) * (m_pCommon->GetDistance(&foot, point(k)) /
                                                   m_pCommon->GetDistance(point(k + 1), point(k)))};
        }
    }
    if (outDistance != nullptr) {
        *outDistance = bestDistance;
    }
    // A bestDistance of at least 10 also proves that a match was found, so outPosition has been
    // filled before its index is read below.
    if (heading != -1.0 && bestDistance >= kBehindMinDistance && smallestDistance >= kBehindMinDistance) {
        const double toFoot = m_pCommon->GetBearing(pos, outPoint);
        const double off = m_pCommon->GetAngleDiff(heading, toFoot);
        const std::int32_t index = outPosition->index;
        // Applies where one end of the matched segment begins a link, and not at the route's last
        // point. The outputs already hold the match when -2.0 is returned.
        if ((off >= kBehindAngle || off <= -kBehindAngle) && index < count - 1 &&
            (SelectedRecord()->NodeOf(index) != nullptr || SelectedRecord()->NodeOf(index + 1) != nullptr)) {
            return -2.0;
        }
    }
    return bestDistance;
}

double CRouteEngine::ProjectOnApproach(const MapPoint* pos, double heading, double maxDistance,
                                       double maxAngle) const {
    if (SelectedRecord() == nullptr || m_pCommon == nullptr) {
        return -1.0;
    }
    double best = -1.0;
    const auto project = [&](const std::vector<MapPoint>& way, double wayHeading) {
        // Written as k + 1 < size because size - 1 would wrap round for an empty way.
        for (std::size_t k = 0; k + 1 < way.size(); ++k) {
            MapPoint foot{};
            double d = 0.0;
            m_pCommon->GetNearestPointOnSegment(pos, &way[k], &way[k + 1], &foot, &d);
            // best is shared by all the ways projected, so a later one must be strictly nearer to
            // replace it. It changes only after the bearing test, so a refused segment cannot hide
            // a fitting one further off.
            if (d > maxDistance || (best >= 0.0 && d >= best)) {
                continue;
            }
            const double bearing = m_pCommon->GetBearing(&way[k], &way[k + 1]);
            if (wayHeading < 0.0 || std::abs(m_pCommon->GetAngleDiff(bearing, wayHeading)) <= maxAngle) {
                best = d;
            }
        }
    };
    project(SelectedRecord()->approach, heading);
    // A stretch that leads out by the route's start either way (a street that ends, where the vehicle turns
    // round) takes any bearing.
    for (const DistrictWay& way : SelectedRecord()->district) {
        project(way.points, way.eitherWay ? -1.0 : heading);
    }
    return best;
}
