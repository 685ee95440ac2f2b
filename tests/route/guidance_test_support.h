// What the guidance-progress tests stand in for: the engine facade's route services over one route record
// (with the speed-camera search on real road and camera files), and a controller that records its hooks.
#pragma once

#include "common/navi_common.h"
#include "road/road_network.h"
#include "road/speed_cameras.h"
#include "route/guidance_progress.h"
#include "route/speed_camera_search.h"

#include <string>
#include <vector>

// The route services over a route record, as the engine facade answers them for its selected route.
class CRecordRouteServices : public CGuidanceRouteServices {
public:
    // Both arguments are held by reference, so they must outlive this object, and a later change
    // to the route record shows in the next answer.
    CRecordRouteServices(const CNaviCommon& common, const RouteRecord& route)
        : m_common(common), m_route(route) {}

    // The speed-camera layer and road network of the camera searches; without them the searches answer -1.
    void SetCameraData(COrbis* cameras, CRoadNetwork* roads) {
        // Neither pointer is owned. The searches test only the cameras pointer and then
        // dereference both, so a camera layer must come with its road network.
        m_cameras = cameras;
        m_roads = roads;
    }
    int NextGuidanceCalls() const { return m_nextGuidanceCalls; }

    // The first node point at (offset 0.0) or after the position whose node has a guide kind.
    std::int32_t GetNextGuidance(RoutePosition position, GuideItem* out) override {
        // Counted before the search, so a call that finds no guide point counts too.
        ++m_nextGuidanceCalls;
        *out = GuideItem{};
        // At offset 0.0 the point itself still lies ahead; with an offset it has been passed.
        // Index 4 with offset 0.0 starts the scan at 4, with offset 2.5 at 5.
        for (std::int32_t j = position.offset == 0.0 ? position.index : position.index + 1; j < Count();
             ++j) {
            if (const RouteNode* node = m_route.NodeOf(j); node != nullptr && node->guideKind != 0) {
                out->pointIndex = j;
                out->nodeIndex = node->nodeIndex;
                out->point = m_route.points[static_cast<std::size_t>(j)].point;
                out->guideKind = node->guideKind;
                // Point distances accumulate along the route, so their difference is the length
                // between two points. From a point at 100 with offset 30.5 to one at 250 that
                // leaves 119.5, truncated to 119.
                out->distance = static_cast<std::int32_t>(Along(j) - Along(position.index) - position.offset);
                return 0;
            }
        }
        // Finding nothing gives the same result as finding a point; the caller can tell only from
        // the item, which was reset above.
        return 0;
    }
    // A point without a node takes the attribute of the nearest node before it. An index off the
    // route gives -1, but a point with no node up to it gives 0.
    std::int32_t GetRoadClassAt(std::int32_t index) override {
        if (index < 0 || index >= Count()) {
            return -1;
        }
        const RouteNode* node = NodeAtOrBefore(index);
        return node != nullptr ? RoadClassOf(node->attribute) : 0;
    }
    std::int32_t GetFacilityKindAt(std::int32_t index) override {
        // Unlike the road class, an index off the route and a point with no node up to it share
        // one answer, -999.
        const RouteNode* node = index >= 0 && index < Count() ? NodeAtOrBefore(index) : nullptr;
        return node != nullptr ? RoadFacilityOf(node->attribute) : -999;
    }
    std::int32_t MoveAlongRoute(RoutePosition* p, double distance) override {
        if (p->index < 0 || p->index >= Count()) {
            return 0;
        }
        // At the last point there is nothing left to travel, so the position stays as it is and
        // the call still succeeds.
        if (p->index == Count() - 1) {
            return 1;
        }
        double offset = p->offset + distance;
        // Landing exactly on a point moves to that point with offset 0. With points at 0, 100 and
        // 250, index 0 offset 80 moved by 50 gives 130, which becomes index 1 offset 30.
        while (offset >= Along(p->index + 1) - Along(p->index)) {
            offset -= Along(p->index + 1) - Along(p->index);
            // A move past the end stops on the last point and drops the rest; this also keeps the
            // loop from reading a point beyond it.
            if (++p->index == Count() - 1) {
                offset = 0.0;
                break;
            }
        }
        p->offset = offset;
        return 1;
    }
    std::int32_t GetPointOnRoute(RoutePosition p, MapPoint* out) override {
        if (p.index < 0 || p.index >= Count()) {
            return 0;
        }
        const MapPoint a = m_route.points[static_cast<std::size_t>(p.index)].point;
        if (p.index == Count() - 1) {
            *out = a;
            // The last point is written out either way, but an offset beyond it is reported as
            // failure.
            return p.offset <= 0.0 ? 1 : 0;
        }
        const MapPoint b = m_route.points[static_cast<std::size_t>(p.index) + 1].point;
        const double s = Along(p.index + 1) - Along(p.index);
        // Two points at the same distance would divide by zero, so the first is taken. The casts
        // below truncate toward it: 3 along a length of 8, with x from 10 to 20, gives 13.
        const double f = s > 0.0 ? p.offset / s : 0.0;
        *out = MapPoint{a.x + static_cast<std::int32_t>((b.x - a.x) * f),
                        a.y + static_cast<std::int32_t>((b.y - a.y) * f)};
        return 1;
    }
    double GetRouteHeadingAt(std::int32_t index) override {
        if (index < 0 || index >= Count() || Count() < 2) {
            return -1.0;
        }
        // No segment leaves the last point, so it takes the heading of the one leading to it.
        const std::int32_t from = index == Count() - 1 ? index - 1 : index;
        return m_common.GetBearing(&m_route.points[static_cast<std::size_t>(from)].point,
                                   &m_route.points[static_cast<std::size_t>(from) + 1].point);
    }
    std::int32_t GetRoutePointCount() override { return Count(); }
    std::int32_t FindCamerasAhead(const MatchCandidate* candidates, std::int32_t count,
                                  OrbisEntry* out) override {
        return m_cameras == nullptr ? -1 : FindCameraOnPath(*m_cameras, *m_roads, candidates, count, out);
    }
    std::int32_t FindCamerasOnRoute(const RoutePosition* a, const RoutePosition* b,
                                    OrbisEntry* out) override {
        return m_cameras == nullptr ? -1 : FindCameraOnRoute(*m_cameras, *m_roads, &m_route, *a, *b, out);
    }

private:
    std::int32_t Count() const { return m_route.PointCount(); }
    // The index is not checked here; callers must pass one within the route.
    double Along(std::int32_t i) const { return m_route.points[static_cast<std::size_t>(i)].distance; }
    const RouteNode* NodeAtOrBefore(std::int32_t index) const {
        for (std::int32_t i = index; i >= 0; --i) {
            if (const RouteNode* node = m_route.NodeOf(i)) {
                return node;
            }
        }
        return nullptr;
    }

    const CNaviCommon& m_common;
    const RouteRecord& m_route;
    COrbis* m_cameras = nullptr;
    CRoadNetwork* m_roads = nullptr;
    int m_nextGuidanceCalls = 0;
};

// A controller whose hooks write what they were given into a journal, and whose state the tests set.
class CGuidanceSpy : public CGuidanceProgress {
public:
    using CGuidanceProgress::CGuidanceProgress;
    using CGuidanceProgress::m_DisplayedPosition;
    using CGuidanceProgress::m_nCameraCheck;
    using CGuidanceProgress::m_NextGuide;
    using CGuidanceProgress::m_nKind;
    using CGuidanceProgress::m_nMatchEnabled;
    using CGuidanceProgress::m_nMoveType;

    // All hooks write to this one list, so it also shows the order in which they ran.
    std::vector<std::string> journal;
    std::vector<GpsFix> fixes;
    std::vector<OrbisEntry> cameras;

protected:
    void OnNextGuidance(std::int32_t, std::int32_t, std::int32_t, GuideItem* item) override {
        journal.push_back("next " + std::to_string(item->pointIndex));
    }
    void OnRoadTypeMismatch(std::int32_t which) override {
        journal.push_back("road type " + std::to_string(which));
    }
    void OnSpeedCamera(OrbisEntry camera) override {
        journal.push_back("camera");
        // Grows together with the "camera" entries, so the nth camera belongs to the nth such
        // entry.
        cameras.push_back(camera);
    }
    void OnPositionUpdated(std::int32_t, std::int32_t, std::int32_t phase, MatchedPosition*,
                           GpsFix fix) override {
        // The index comes from the controller's own displayed position at the time of the call,
        // not from the matched position passed in.
        journal.push_back("position " + std::to_string(m_DisplayedPosition.index) + " phase " +
                          std::to_string(phase));
        fixes.push_back(fix);
    }
    void OnGuidanceEnded(std::int32_t, std::int32_t, MatchedPosition*) override {
        journal.push_back("ended");
    }
};
