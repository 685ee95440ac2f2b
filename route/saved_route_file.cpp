// The saved route file: the selected route written so that guidance can resume after a restart, and read
// back into the only route slot. Saving goes through a temporary twin, so a full or pulled card never
// leaves a half-written file in place of the last good one; loading takes a file only when its length is
// exactly what its counts say and every point's link data lies inside its node array, and leaves the
// routes as they were otherwise.
#include "common/bounded_file.h"
#include "common/safe_file_save.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "route/route_engine.h"
#include "route/saved_route_format.h"

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutInt32(std::uint8_t* p, std::int32_t value) {
    WriteUInt32Le(p, static_cast<std::uint32_t>(value));
}

void PutPoint(std::uint8_t* p, const MapPoint& point) {
    PutInt32(p, point.x);
    PutInt32(p + 4, point.y);
}

MapPoint GetPoint(const std::uint8_t* p) {
    return MapPoint{ReadInt32Le(p), ReadInt32Le(p + 4)};
}

// ---- The records, field by field; the padding bytes of the zeroed buffer stay zero.

void EncodeEndpoint(std::uint8_t* p, const RouteEndpoint& e) {
    PutPoint(p, e.requestedPoint);
    WriteUInt32Le(p + 8, e.meshCode);
    PutInt32(p + 12, e.linkIndex);
    PutInt32(p + 16, e.segmentIndex);
    PutInt32(p + 20, e.offset);
    PutInt32(p + 24, e.roadClass);
    PutPoint(p + 28, e.footPoint);
    WriteDoubleLe(p + 40, e.distance);
    WriteDoubleLe(p + 48, e.segmentBearing);
    PutInt32(p + 56, e.headingMatch);
    WriteDoubleLe(p + 64, e.heading);
    PutInt32(p + 72, e.rootLink);
}

RouteEndpoint DecodeEndpoint(const std::uint8_t* p) {
    RouteEndpoint e;
    e.requestedPoint = GetPoint(p);
    e.meshCode = ReadUInt32Le(p + 8);
    e.linkIndex = ReadInt32Le(p + 12);
    e.segmentIndex = ReadInt32Le(p + 16);
    e.offset = ReadInt32Le(p + 20);
    e.roadClass = ReadInt32Le(p + 24);
    e.footPoint = GetPoint(p + 28);
    e.distance = ReadDoubleLe(p + 40);
    e.segmentBearing = ReadDoubleLe(p + 48);
    e.headingMatch = ReadInt32Le(p + 56);
    e.heading = ReadDoubleLe(p + 64);
    e.rootLink = ReadInt32Le(p + 72);
    return e;
}

void EncodeCondition(std::uint8_t* p, const SearchCondition& c) {
    const std::int32_t fields[] = {c.costMode, c.roadPreference, c.roadSpeedSet,
                                   c.turnSet,  c.option,         c.goalSide};
    for (const std::int32_t field : fields) {
        PutInt32(p, field);
        p += 4;
    }
}

SearchCondition DecodeCondition(const std::uint8_t* p) {
    return SearchCondition{ReadInt32Le(p),      ReadInt32Le(p + 4),  ReadInt32Le(p + 8),
                           ReadInt32Le(p + 12), ReadInt32Le(p + 16), ReadInt32Le(p + 20)};
}

void EncodeHeader(std::uint8_t* p, const RouteFileHeader& h) {
    EncodeEndpoint(p, h.start);
    EncodeEndpoint(p + 80, h.goal);
    PutInt32(p + 160, h.moveType);
    EncodeCondition(p + 164, h.condition);
    PutInt32(p + 188, h.pointCount);
    PutInt32(p + 192, h.nodeCount);
}

RouteFileHeader DecodeHeader(const std::uint8_t* p) {
    RouteFileHeader h;
    h.start = DecodeEndpoint(p);
    h.goal = DecodeEndpoint(p + 80);
    h.moveType = ReadInt32Le(p + 160);
    h.condition = DecodeCondition(p + 164);
    h.pointCount = ReadInt32Le(p + 188);
    h.nodeCount = ReadInt32Le(p + 192);
    return h;
}

void EncodeNode(std::uint8_t* p, const RouteNode& n) {
    WriteUInt32Le(p, n.meshCode);
    PutInt32(p + 4, n.meshIndex);
    PutInt32(p + 8, n.nodeIndex);
    PutInt32(p + 12, n.nodeInfoOffset);
    PutInt32(p + 16, n.linkIndex);
    PutInt32(p + 20, n.direction);
    WriteUInt32Le(p + 24, n.attribute);
    PutInt32(p + 28, n.turnValue);
    PutInt32(p + 32, n.regulationOffset);
    PutInt32(p + 36, n.shapeOffset);
    PutInt32(p + 40, n.nameOffset);
    p[44] = n.nodeAttribute;
    p[45] = static_cast<std::uint8_t>(n.turnCode);
    p[46] = static_cast<std::uint8_t>(n.guideKind);
}

RouteNode DecodeNode(const std::uint8_t* p) {
    RouteNode n;
    n.meshCode = ReadUInt32Le(p);
    n.meshIndex = ReadInt32Le(p + 4);
    n.nodeIndex = ReadInt32Le(p + 8);
    n.nodeInfoOffset = ReadInt32Le(p + 12);
    n.linkIndex = ReadInt32Le(p + 16);
    n.direction = ReadInt32Le(p + 20);
    n.attribute = ReadUInt32Le(p + 24);
    n.turnValue = ReadInt32Le(p + 28);
    n.regulationOffset = ReadInt32Le(p + 32);
    n.shapeOffset = ReadInt32Le(p + 36);
    n.nameOffset = ReadInt32Le(p + 40);
    n.nodeAttribute = p[44];
    n.turnCode = static_cast<std::int8_t>(p[45]);
    n.guideKind = static_cast<std::int8_t>(p[46]);
    return n;
}

void EncodePoint(std::uint8_t* p, const RoutePoint& point, std::int32_t nodeReference) {
    PutPoint(p, point.point);
    PutInt32(p + 8, point.distance);
    PutInt32(p + 12, point.time);
    PutInt32(p + 16, nodeReference);
    p[20] = point.flags;
    std::memcpy(p + 21, point.tag, sizeof point.tag);
}

// The point with its stored node reference in place of the node index.
RoutePoint DecodePoint(const std::uint8_t* p) {
    RoutePoint point;
    point.point = GetPoint(p);
    point.distance = ReadInt32Le(p + 8);
    point.time = ReadInt32Le(p + 12);
    point.node = ReadInt32Le(p + 16);
    point.flags = p[20];
    std::memcpy(point.tag, p + 21, sizeof point.tag);
    return point;
}

// The node index of a stored node reference: -1 for a plain shape point; false for a reference that is not
// the start of a record of the node array.
bool NodeIndexOf(std::int32_t reference, std::int32_t nodeCount, std::int32_t* index) {
    if (reference == ROUTE_FILE_NO_NODE) {
        *index = -1;
        return true;
    }
    constexpr auto kNodeSize = static_cast<std::int32_t>(ROUTE_FILE_NODE_SIZE);
    if (reference < 0 || reference % kNodeSize != 0 || reference / kNodeSize >= nodeCount) {
        return false;
    }
    *index = reference / kNodeSize;
    return true;
}

// The bytes of the whole file for a route.
Bytes EncodeRoute(const RouteRecord& route) {
    const std::int32_t pointCount = route.PointCount();
    const std::int32_t nodeCount = route.NodeCount();
    Bytes bytes(RouteFileSize(pointCount, nodeCount), 0);
    RouteFileHeader header;
    header.start = route.start;
    header.goal = route.goal;
    header.moveType = route.moveType;
    header.condition = route.condition;
    header.pointCount = pointCount;
    header.nodeCount = nodeCount;
    EncodeHeader(bytes.data(), header);
    std::uint8_t* p = bytes.data() + ROUTE_FILE_HEADER_SIZE;
    for (const RouteNode& node : route.nodes) {
        EncodeNode(p, node);
        p += ROUTE_FILE_NODE_SIZE;
    }
    for (std::int32_t i = 0; i < pointCount; ++i) {
        const RouteNode* node = route.NodeOf(i);
        const std::int32_t reference =
            node != nullptr ? static_cast<std::int32_t>((node - route.nodes.data()) * ROUTE_FILE_NODE_SIZE)
                            : ROUTE_FILE_NO_NODE;
        EncodePoint(p, route.points[static_cast<std::size_t>(i)], reference);
        p += ROUTE_FILE_POINT_SIZE;
    }
    return bytes;
}

// Reads a whole saved route; false when the file is not one.
bool ReadRoute(CBoundedFile& file, RouteRecord& route) {
    std::uint8_t head[ROUTE_FILE_HEADER_SIZE];
    if (!file.ReadAt(0, head, sizeof head)) {
        return false;
    }
    const RouteFileHeader header = DecodeHeader(head);
    if (header.pointCount < 0 || header.nodeCount < 0 ||
        file.GetLength() != RouteFileSize(header.pointCount, header.nodeCount)) {
        return false;
    }
    // The counts now match the file's length, so every block below is no larger than the file.
    Bytes nodeBytes(ROUTE_FILE_NODE_SIZE * static_cast<std::size_t>(header.nodeCount));
    Bytes pointBytes(ROUTE_FILE_POINT_SIZE * static_cast<std::size_t>(header.pointCount));
    if (!file.ReadAt(ROUTE_FILE_HEADER_SIZE, nodeBytes.data(), nodeBytes.size()) ||
        !file.ReadAt(static_cast<std::int64_t>(ROUTE_FILE_HEADER_SIZE + nodeBytes.size()), pointBytes.data(),
                     pointBytes.size())) {
        return false;
    }
    route.nodes.resize(static_cast<std::size_t>(header.nodeCount));
    for (std::size_t i = 0; i < route.nodes.size(); ++i) {
        route.nodes[i] = DecodeNode(nodeBytes.data() + i * ROUTE_FILE_NODE_SIZE);
    }
    route.points.resize(static_cast<std::size_t>(header.pointCount));
    for (std::size_t i = 0; i < route.points.size(); ++i) {
        RoutePoint& point = route.points[i];
        point = DecodePoint(pointBytes.data() + i * ROUTE_FILE_POINT_SIZE);
        if (!NodeIndexOf(point.node, header.nodeCount, &point.node)) {
            return false;
        }
    }
    route.start = header.start;
    route.goal = header.goal;
    route.moveType = header.moveType;
    route.condition = header.condition;
    return true;
}

// Reads the saved route of the path, or of its temporary twin when only that is left of an interrupted save
// (a save cut short after the old file was deleted leaves the complete new file as the twin).
bool ReadRouteFile(const CString& path, RouteRecord& route) {
    CBoundedFile file;
    if (!file.Open(path) && !file.Open(TemporaryPathOf(path))) {
        return false;
    }
    return ReadRoute(file, route);
}

} // namespace

std::int32_t CRouteEngine::SaveRoute(const CString& path) {
    if (m_SelectedRoute == nullptr || m_SelectedRoute->IsEmpty()) {
        return 0;
    }
    try {
        const Bytes bytes = EncodeRoute(*m_SelectedRoute);
        return SaveBytesThroughTemporaryFile(path, bytes.data(), bytes.size()) ? 1 : 0;
    } catch (CMemoryException&) {
        return 0;
    }
}

std::int32_t CRouteEngine::LoadRoute(const CString& path) {
    try {
        std::vector<RouteRecord> loaded(1);
        if (!ReadRouteFile(path, loaded.front())) {
            return 0;
        }
        ResetRoutes(0);
        m_Routes = std::move(loaded);
        SetSelection(0);
        return 1;
    } catch (CMemoryException&) {
        return 0;
    }
}

std::int32_t CRouteEngine::CanLoadRoute(const CString& path) const {
    try {
        RouteRecord route;
        return ReadRouteFile(path, route) ? 1 : 0;
    } catch (CMemoryException&) {
        return 0;
    }
}
