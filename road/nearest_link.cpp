// The nearest link: the link, and the point on its shape, that best fit a position and a heading. The
// vehicle's position is snapped to the road with it, the route search attaches its start and goal to the
// network with it, and map matching falls back to it when it has nothing to continue from.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "map/mesh_area.h"
#include "road/link_geometry.h"
#include "road/road_network.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kNoHeading = -1.0;
// The angle of a closed link that the class mask admitted: no heading can match it.
constexpr double kClosedLinkAngle = 999.9;
// A one-way link loses against a two-way link at the same distance and angle.
constexpr double kOneWayPenalty = 0.1;
// Tables the search reads of each mesh.
constexpr int kNearestLinkTables = ROAD_TABLE_LINK | ROAD_TABLE_LINK_EXT | ROAD_TABLE_SHAPE;

// Whether a bearing lies within 90 degrees either side of the heading, the window taken half-open.
bool IsAlongHeading(double bearing, double heading) {
    const double low = heading - 90.0;
    const double high = heading + 90.0;
    if (low < 0.0) {
        return (bearing >= 0.0 && bearing < high) || (bearing >= 360.0 + low && bearing < 360.0);
    }
    if (high >= 360.0) {
        return (bearing >= low && bearing < 360.0) || (bearing >= 0.0 && bearing < high - 360.0);
    }
    return bearing >= low && bearing < high;
}

// One search: the query, the best candidate so far and the radius it narrowed the search to.
class CNearestLinkSearch {
public:
    CNearestLinkSearch(const CNaviCommon& common, MapPoint position, double heading, double headingWeight,
                       std::int32_t radius, double maxAngle, unsigned classMask)
        : m_common(common), m_position(position), m_heading(heading), m_weight(headingWeight),
          m_radius(radius), m_maxAngle(maxAngle), m_classMask(classMask) {}

    bool Found() const { return m_bestScore >= 0.0; }
    const MatchCandidate& Best() const { return m_best; }

    // Every admitted link of a mesh's tables whose shape box meets the search square. Most links of a mesh
    // are passed by their class or their box: only those are read first.
    // Scans the mesh's first links (those of the level asked for: the links are stored by level).
    void ScanMesh(std::uint32_t meshCode, const RoadMeshData& data, std::int32_t linkCount) {
        MapPoint origin{};
        m_common.MeshToPoint(meshCode, 0, 0, &origin);
        const CRoadTable links = data.Links();
        std::uint32_t attribute = 0;
        for (std::int32_t index = 0; index < linkCount && GetRoadLinkAttribute(links, index, &attribute);
             ++index) {
            const int roadClass = RoadClassOf(attribute);
            const int passage = RoadOneWayOf(attribute);
            if ((m_classMask >> roadClass & 1U) == 0 ||
                (passage == ROAD_ONE_WAY_CLOSED && (m_classMask & 0x8000U) == 0)) {
                continue;
            }
            RoadLinkExt extra{};
            LinkShapeHeader box{};
            if (!GetRoadLinkExt(data.LinkExtras(), index, &extra) ||
                !GetLinkShapeHeader(data.Shapes(), extra.shapeOffset, &box) ||
                !LinkBoxMeetsSquare(box, origin, m_position, m_radius)) {
                continue;
            }
            RoadLink link{};
            LinkShape shape{};
            if (GetRoadLink(links, index, &link) && GetLinkShape(data.Shapes(), extra.shapeOffset, &shape)) {
                ScanShape(static_cast<std::int32_t>(meshCode), index, link, shape, origin);
            }
        }
    }

private:
    // The turn from the heading to the direction of travel that the link's passage allows on a segment.
    double AngleTo(int passage, const MapPoint& a, const MapPoint& b) const {
        switch (passage) {
        case ROAD_ONE_WAY_NONE:
            return m_common.GetLineAngleDiff(m_heading, &a, &b);
        case ROAD_ONE_WAY_FORWARD:
            return m_common.GetAngleDiff(m_heading, m_common.GetBearing(&a, &b));
        case ROAD_ONE_WAY_BACKWARD:
            return m_common.GetAngleDiff(m_heading, m_common.GetBearing(&b, &a));
        default:
            return kClosedLinkAngle;
        }
    }

    void ScanShape(std::int32_t meshCode, std::int32_t index, const RoadLink& link, const LinkShape& shape,
                   MapPoint origin) {
        if (shape.header.pointCount < 2) {
            return; // no segment to be near to
        }
        const int passage = RoadOneWayOf(link.attribute);
        ForEachShapeSegment(
            m_common, shape, origin,
            [&](int segment, const MapPoint& a, const MapPoint& b, double lengthBefore) {
                MapPoint foot{};
                double distance = 0.0;
                m_common.GetNearestPointOnSegment(&m_position, &a, &b, &foot, &distance);
                if (distance <= m_radius) {
                    const double angle = m_heading == kNoHeading ? 0.0 : AngleTo(passage, a, b);
                    if (m_heading == kNoHeading || std::fabs(angle) <= m_maxAngle) {
                        double score = distance + std::fabs(angle) * m_weight;
                        if (passage == ROAD_ONE_WAY_FORWARD || passage == ROAD_ONE_WAY_BACKWARD) {
                            score += kOneWayPenalty;
                        }
                        if (!Found() || m_bestScore > score) {
                            Take(meshCode, index, link, segment, a, b, foot, distance, angle,
                                 lengthBefore + m_common.GetDistance(&a, &foot));
                            m_bestScore = score;
                            m_radius = TruncateToInt32(score + 1.0);
                        }
                    }
                }
                return true;
            });
    }

    void Take(std::int32_t meshCode, std::int32_t index, const RoadLink& link, int segment, const MapPoint& a,
              const MapPoint& b, const MapPoint& foot, double distance, double angle, double lengthToFoot) {
        MatchCandidate& best = m_best;
        best.meshCode = meshCode;
        best.linkIndex = index;
        best.point = foot;
        best.distance = distance;
        best.roadClass = RoadClassOf(link.attribute);
        best.segmentBearing = m_common.GetBearing(&a, &b);
        best.segmentIndex = segment;
        best.offset = TruncateToInt32(lengthToFoot);
        if (m_heading == kNoHeading) {
            best.direction = -1.0;
            best.entryNode = -1;
            best.exitNode = -1;
            best.entryOffset = -1;
            return;
        }
        best.direction = m_heading + angle + 360.0;
        if (best.direction >= 360.0) {
            best.direction = std::fmod(best.direction, 360.0);
        }
        if (IsAlongHeading(best.segmentBearing, m_heading)) {
            best.entryNode = link.fromNode;
            best.exitNode = link.toNode;
            best.entryOffset = best.offset;
        } else {
            best.entryNode = link.toNode;
            best.exitNode = link.fromNode;
            best.entryOffset = link.length - best.offset;
        }
    }

    const CNaviCommon& m_common;
    const MapPoint m_position;
    const double m_heading;
    const double m_weight;
    std::int32_t m_radius;
    const double m_maxAngle;
    const unsigned m_classMask;
    MatchCandidate m_best;
    double m_bestScore = -1.0;
};

template <typename T>
void Store(T* out, const T& value) {
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace

bool CRoadNetwork::SearchNearestLink(MapPoint position, double heading, double headingWeight,
                                     std::int32_t radius, double maxAngle, std::int16_t classMask,
                                     MatchCandidate* best) {
    if (m_pCommon == nullptr) {
        return false;
    }
    const unsigned mask = static_cast<std::uint16_t>(classMask);
    const int level = RoadLevelOfClassMask(static_cast<int>(mask));
    // The meshes are those of the square of the radius first asked for: a match may narrow the radius or,
    // with a large angle term, widen it, but it never adds meshes.
    std::vector<std::uint32_t> meshes;
    ForEachMeshAround(*m_pCommon, position, radius, [&](std::uint32_t code) { meshes.push_back(code); });

    CNearestLinkSearch search(*m_pCommon, position, heading, headingWeight, radius, maxAngle, mask);
    const std::uint32_t token = Lock();
    for (const std::uint32_t code : meshes) {
        MeshCacheEntry* entry = GetMeshData(code, token);
        // A mesh cached at a higher level serves as it is: the scan stops at the last link of the level
        // asked for.
        const RoadMeshEntry* directory = entry != nullptr ? GetMeshEntry(entry->directoryIndex) : nullptr;
        if (directory != nullptr &&
            LoadTablesAtLeast(entry, kNearestLinkTables, level, token) == MESH_LOADED) {
            search.ScanMesh(code, *RoadMeshDataOf(entry), SumLevelCounts(directory->links.perLevel, level));
        }
    }
    Unlock(token);
    if (search.Found()) {
        *best = search.Best();
    }
    return search.Found();
}

int CRoadNetwork::FindNearestLinkEx(std::int32_t x, std::int32_t y, double heading, double headingWeight,
                                    std::int32_t radius, double maxAngle, std::int16_t classMask,
                                    std::int32_t* meshCode, std::int32_t* linkIndex, MapPoint* point,
                                    double* direction, double* distance, double* segmentBearing,
                                    std::int32_t* segmentIndex, std::int32_t* offset, std::int32_t* roadClass,
                                    std::int32_t* entryNode, std::int32_t* exitNode,
                                    std::int32_t* entryOffset) {
    MatchCandidate found;
    if (!SearchNearestLink(MapPoint{x, y}, heading, headingWeight, radius, maxAngle, classMask, &found)) {
        return 0;
    }
    Store(meshCode, found.meshCode);
    Store(linkIndex, found.linkIndex);
    if (point != nullptr) {
        WriteMapPoint(point, found.point);
    }
    Store(direction, found.direction);
    Store(distance, found.distance);
    Store(segmentBearing, found.segmentBearing);
    Store(segmentIndex, found.segmentIndex);
    Store(offset, found.offset);
    Store(roadClass, found.roadClass);
    Store(entryNode, found.entryNode);
    Store(exitNode, found.exitNode);
    Store(entryOffset, found.entryOffset);
    return 1;
}

int CRoadNetwork::FindNearestLink(std::int32_t x, std::int32_t y, double heading, double headingWeight,
                                  std::int32_t radius, double maxAngle, std::int16_t classMask,
                                  std::int32_t* meshCode, std::int32_t* linkIndex, MapPoint* point,
                                  double* direction, double* distance, double* segmentBearing,
                                  std::int32_t* segmentIndex, std::int32_t* offset, std::int32_t* roadClass) {
    return FindNearestLinkEx(x, y, heading, headingWeight, radius, maxAngle, classMask, meshCode, linkIndex,
                             point, direction, distance, segmentBearing, segmentIndex, offset, roadClass,
                             nullptr, nullptr, nullptr);
}

void CRoadNetwork::ResetMatchCandidate(MatchCandidate& candidate) {
    candidate = MatchCandidate{};
}
