// The records of a road mesh's tables (road/road_format.h), read from the table bytes through one
// bounds-checked view. A table is kept in memory exactly as stored; each Get function decodes one record
// field by field and answers false, leaving nothing half-read to rely on, when the record (with its
// variable part) does not lie inside the table. The fixed records can also be stored back (Put), for code
// that rewrites tables in place.
#pragma once

#include "platform/base/cstring.h"
#include "road/road_format.h"

#include <cstddef>
#include <cstdint>

// The bytes of one table. Offsets and indexes from the file are checked against its size before use.
class CRoadTable {
public:
    CRoadTable() = default;
    CRoadTable(const std::uint8_t* bytes, std::size_t size)
        : m_bytes(size > 0 ? bytes : nullptr), m_size(size) {
        if (m_bytes == nullptr) {
            m_size = 0;
        }
    }

    const std::uint8_t* Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    // The length bytes at the offset, or null when they do not all lie in the table.
    const std::uint8_t* At(std::int64_t offset, std::size_t length) const {
        if (offset < 0 || static_cast<std::uint64_t>(offset) > m_size ||
            length > m_size - static_cast<std::size_t>(offset)) {
            return nullptr;
        }
        return m_bytes + offset;
    }
    // The number of whole records of the size in the table.
    std::int32_t Count(int recordSize) const { return static_cast<std::int32_t>(m_size / recordSize); }

private:
    const std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
};

// ---- Fixed records, addressed by index

// A node. Its out chain lists the links that leave it (it is their from node), its in chain those that
// reach it; both start here and go on through the links' next fields, -1 ending them.
struct RoadNode {
    std::int32_t firstOut;
    std::int32_t firstIn;
    std::uint8_t attribute;      // ROAD_NODE_* bits and the node kind in bits 2-4
    std::int32_t nodeInfoOffset; // byte offset of the node's NodeInfo record
};

struct RoadLink {
    std::int32_t fromNode;
    std::int32_t toNode;
    std::uint32_t attribute; // see the attribute word helpers below
    std::uint16_t length;    // metres
    std::int32_t nextOut;    // next link of the from node's out chain, -1 none
    std::int32_t nextIn;     // next link of the to node's in chain, -1 none
};

// The node at a link's other end from the one given; -1 where the link does not end there.
constexpr std::int32_t OtherEnd(const RoadLink& link, std::int32_t node) {
    return link.fromNode == node ? link.toNode : link.toNode == node ? link.fromNode : -1;
}

// The byte offsets of a link's variable records, one RoadLinkExt per link.
struct RoadLinkExt {
    std::int32_t regulationOffset; // first LinkRegulation record of the link, -1 none
    std::int32_t turnAnglesOffset; // LinkTurnAngles record, negative none
    std::int32_t shapeOffset;      // LinkShape record
    std::int32_t sectionOffset;    // LinkSection list
};

// A node on the mesh edge that goes on in a neighbouring mesh.
struct BorderNodeLink {
    std::int32_t node;
    std::uint32_t neighbourMesh;
    std::int32_t neighbourNode;
};

bool GetRoadNode(const CRoadTable& nodes, std::int32_t index, RoadNode* out);
bool GetRoadLink(const CRoadTable& links, std::int32_t index, RoadLink* out);
// Only the attribute word of a link, for scans that pass most links by their class.
bool GetRoadLinkAttribute(const CRoadTable& links, std::int32_t index, std::uint32_t* out);
bool GetRoadLinkExt(const CRoadTable& linkExtras, std::int32_t index, RoadLinkExt* out);
bool GetBorderNodeLink(const CRoadTable& borderJoins, std::int32_t index, BorderNodeLink* out);

// Store a record at p (room for its size), byte by byte.
void PutRoadNode(std::uint8_t* p, const RoadNode& node);
void PutRoadLink(std::uint8_t* p, const RoadLink& link);
void PutRoadLinkExt(std::uint8_t* p, const RoadLinkExt& extra);
void PutBorderNodeLink(std::uint8_t* p, const BorderNodeLink& border);

// ---- Node attribute bits
constexpr std::uint8_t ROAD_NODE_PENALTY = 0x01;     // a cost and time penalty of the route search
constexpr std::uint8_t ROAD_NODE_MESH_EDGE = 0x02;   // the node lies on the mesh edge
constexpr std::uint8_t ROAD_NODE_CAR_PENALTY = 0x20; // a car penalty of the route search
inline int RoadNodeKind(std::uint8_t attribute) {
    return (attribute >> 2) & 0x07;
}

// ---- The link attribute word
// Passage of a link (one-way bits 8-9).
constexpr int ROAD_ONE_WAY_NONE = 0;     // both ways
constexpr int ROAD_ONE_WAY_FORWARD = 1;  // only from -> to
constexpr int ROAD_ONE_WAY_BACKWARD = 2; // only to -> from
constexpr int ROAD_ONE_WAY_CLOSED = 3;   // closed both ways

constexpr int RoadClassOf(std::uint32_t attribute) {
    return static_cast<int>(attribute & 0x0F);
}
constexpr int RoadFieldAOf(std::uint32_t attribute) {
    return static_cast<int>((attribute >> 4) & 0x03);
}
constexpr int RoadFieldBOf(std::uint32_t attribute) {
    return static_cast<int>((attribute >> 6) & 0x03);
}
constexpr int RoadOneWayOf(std::uint32_t attribute) {
    return static_cast<int>((attribute >> 8) & 0x03);
}
// Whether a link's passage lets it be driven in a direction (0 from -> to, 1 to -> from).
constexpr bool RoadOneWayAllows(int oneWay, std::int32_t direction) {
    return oneWay == ROAD_ONE_WAY_NONE || (oneWay == ROAD_ONE_WAY_FORWARD && direction == 0) ||
           (oneWay == ROAD_ONE_WAY_BACKWARD && direction == 1);
}
constexpr int RoadFacilityOf(std::uint32_t attribute) {
    return static_cast<int>((attribute >> 10) & 0x0F);
}
// Facility kinds of a highway link (road class 0): its main line (0 when the data gives no kind, 1 with both
// directions on its links, 2 with each direction on links of its own), junction connectors (3), ramps (5),
// side roads (6) and service and parking areas (7).
constexpr int ROAD_FACILITY_REST_AREA = 7;
// The facility kind of links that a car's route request leaves out unless its option admits them.
constexpr int ROAD_FACILITY_OPTIONAL = 10;
constexpr bool IsHighwayMainLine(std::uint32_t attribute) {
    return RoadClassOf(attribute) == 0 && RoadFacilityOf(attribute) <= 2;
}
constexpr bool IsHighwayRestArea(std::uint32_t attribute) {
    return RoadClassOf(attribute) == 0 && RoadFacilityOf(attribute) == ROAD_FACILITY_REST_AREA;
}
constexpr bool HasRoadSurcharge(std::uint32_t attribute) {
    return (attribute & 0x8000) != 0;
}
constexpr bool IsWeightedRoad(std::uint32_t attribute) {
    return (attribute & 0x10000) != 0;
}
constexpr std::uint32_t WithRoadOneWay(std::uint32_t attribute, int oneWay) {
    return (attribute & ~0x300U) | (static_cast<std::uint32_t>(oneWay & 0x03) << 8);
}

// The fields of an attribute word, for writing one.
struct RoadLinkAttribute {
    int roadClass = 0;
    int fieldA = 0;
    int fieldB = 0;
    int oneWay = ROAD_ONE_WAY_NONE;
    int facility = 0;
    bool surcharge = false;
    bool weighted = false;

    constexpr std::uint32_t Word() const {
        return static_cast<std::uint32_t>(roadClass & 0x0F) | static_cast<std::uint32_t>(fieldA & 0x03) << 4 |
               static_cast<std::uint32_t>(fieldB & 0x03) << 6 |
               static_cast<std::uint32_t>(oneWay & 0x03) << 8 |
               static_cast<std::uint32_t>(facility & 0x0F) << 10 | (surcharge ? 0x8000U : 0U) |
               (weighted ? 0x10000U : 0U);
    }
};

// The level at which every road class of a road-class mask is present: bit 0x100 gives 5, else 0x40 gives
// 4, else any of 0x30 gives 3, else any of 0x0C gives 2, else 1.
constexpr int RoadLevelOfClassMask(int mask) {
    if (mask & 0x100) {
        return 5;
    }
    if (mask & 0x40) {
        return 4;
    }
    if (mask & 0x30) {
        return 3;
    }
    if (mask & 0x0C) {
        return 2;
    }
    return 1;
}

// ---- Chains
// Walks a node's out chain (outChain true, through nextOut) or in chain (through nextIn) from its first
// link. The walk ends at the first index that is negative or not below the links present (a mesh read at a
// lower level ends a chain there), when visit(index, link) answers false, and after as many steps as the
// table has links, so that a damaged chain that runs in a circle still ends.
template <typename Visit>
void WalkLinkChain(const CRoadTable& links, std::int32_t first, bool outChain, Visit visit) {
    const std::int32_t count = links.Count(ROAD_LINK_SIZE);
    std::int32_t index = first;
    for (std::int32_t steps = 0; steps < count && index >= 0 && index < count; ++steps) {
        RoadLink link{};
        GetRoadLink(links, index, &link);
        if (!visit(index, link)) {
            return;
        }
        index = outChain ? link.nextOut : link.nextIn;
    }
}

// ---- Variable records, addressed by byte offset. Pointers in them point into the table they came from.

struct RegulationRef {
    std::int32_t link;      // link index in its mesh
    std::uint32_t meshCode; // the mesh of that link
};

// A time- or turn-dependent regulation of a link. Reference 0 is the regulated link; the following ones are
// the links driven before it, the most recent first.
struct LinkRegulation {
    std::uint8_t kind;     // 1 applies travelled to -> from, 2 from -> to, 3 and 4 either way
    std::int16_t dateFrom; // month x 100 + day; days of the month when both dates are below 100
    std::int16_t dateTo;
    std::int16_t timeFrom; // hours x 100 + minutes
    std::int16_t timeTo;
    std::int8_t dayCode;  // -1 and 15: every day
    std::int8_t refCount; // at least 1
    const std::uint8_t* refs;

    RegulationRef Ref(int k) const;
    // Bytes of the record: 11 + 8 x references.
    std::int32_t Size() const { return 11 + 8 * refCount; }
    // In force at all times: dates -1/-1 or 65/1231, times -1/-1 or 0/2400, day code -1 or 15.
    bool IsPermanent() const;
    // Whether the record concerns travel on the link in a direction (0 from -> to, 1 to -> from): kind 1
    // travel to -> from, kind 2 from -> to, kinds 3 and 4 either.
    bool ConcernsDirection(std::int32_t direction) const;
};
constexpr int ROAD_REGULATION_HEAD_SIZE = 11;

// Turn angles from a link into the other links at its two ends, in units of 2 degrees (0 = straight on,
// positive to the right). Four lists follow each other: the out chain and the in chain of the link's from
// node, then the out chain and the in chain of its to node, each in chain order without the link itself.
enum RoadTurnList {
    TURN_FROM_NODE_OUT = 0,
    TURN_FROM_NODE_IN = 1,
    TURN_TO_NODE_OUT = 2,
    TURN_TO_NODE_IN = 3,
};
struct LinkTurnAngles {
    std::uint8_t counts[4]; // a, b, c, d
    const std::uint8_t* angles;

    int Total() const { return counts[0] + counts[1] + counts[2] + counts[3]; }
    // The index of a list's first angle among all the angles.
    int ListStart(RoadTurnList list) const;
    // The stored angle at an index below Total(), in units of 2 degrees.
    int Angle(int index) const { return static_cast<std::int8_t>(angles[index]); }
};

// A node's position in its mesh and its intersection name.
struct NodeInfo {
    std::uint16_t x;
    std::uint16_t y;
    std::uint8_t nameLength; // bytes
    const std::uint8_t* name;

    CString Name() const;
    std::int32_t Size() const { return 5 + nameLength; }
};
constexpr int ROAD_NODE_INFO_HEAD_SIZE = 5;

// The fixed head of a link's shape record.
struct LinkShapeHeader {
    std::int32_t nameOffset;    // RoadName record in the road name file, -1 none
    std::uint8_t fromDirection; // direction leaving the from node, units of 2 degrees
    std::uint8_t toDirection;   // direction leaving the to node, units of 2 degrees
    std::uint16_t minX;
    std::uint16_t maxX;
    std::uint16_t minY;
    std::uint16_t maxY;
    std::uint16_t pointCount;
    std::uint8_t name0Length; // junction reached travelling from -> to, bytes
    std::uint8_t name1Length; // junction reached travelling to -> from, bytes
};
constexpr int ROAD_SHAPE_HEAD_SIZE = 18;

struct LinkShapePoint {
    std::uint16_t x;
    std::uint16_t y;
};

struct LinkShape {
    LinkShapeHeader header;
    const std::uint8_t* points;
    const std::uint8_t* name0;
    const std::uint8_t* name1;

    LinkShapePoint Point(int index) const;
    CString Name0() const;
    CString Name1() const;
};

// A marked stretch of a link's shape, between two shape points.
struct LinkSection {
    std::int8_t kind; // 1 to 8
    std::int8_t firstPoint;
    std::int8_t lastPoint;
};

struct LinkSectionList {
    std::uint8_t count;
    const std::uint8_t* sections;

    LinkSection At(int index) const;
};

bool GetLinkRegulation(const CRoadTable& regulations, std::int64_t offset, LinkRegulation* out);
bool GetLinkTurnAngles(const CRoadTable& turnAngles, std::int64_t offset, LinkTurnAngles* out);
bool GetNodeInfo(const CRoadTable& nodeInfo, std::int64_t offset, NodeInfo* out);
bool GetLinkShape(const CRoadTable& shapes, std::int64_t offset, LinkShape* out);
// Only the head of a shape (its box among it), for scans that pass most links by where they lie.
bool GetLinkShapeHeader(const CRoadTable& shapes, std::int64_t offset, LinkShapeHeader* out);
bool GetLinkSections(const CRoadTable& sections, std::int64_t offset, LinkSectionList* out);

// The fields of an 18-byte shape head, and of a 3-byte section.
LinkShapeHeader DecodeLinkShapeHeader(const std::uint8_t* bytes);
LinkSection DecodeLinkSection(const std::uint8_t* bytes);

// A stored text: length bytes of UTF-16LE, an odd last byte dropped.
CString RoadText(const std::uint8_t* bytes, int length);
