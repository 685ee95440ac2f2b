/*
 * Converts between the packed little-endian bytes of the road tables and the structures the
 * program works with. Fixed records are found by index times record size, variable ones by byte
 * offset, and both go through the table's At, whose null result makes a getter return false and
 * leave its output untouched. For variable records the head is checked first, because it holds the
 * counts that tell how much more must lie in the table. Their structures keep pointers into the
 * table instead of copies, so they may be used only while the table's bytes stay in place. The Put
 * functions write the same layouts back.
 */
#include "road/road_records.h"

#include "platform/base/little_endian.h"

namespace {

// The record of a table of fixed records at an index; null outside the table.
const std::uint8_t* FixedRecord(const CRoadTable& table, std::int32_t index, int size) {
    // The index is widened before the multiplication, so a large one gives an offset beyond the
    // table instead of an overflowed one that might land inside it.
    return index < 0 ? nullptr
                     : table.At(static_cast<std::int64_t>(index) * size, static_cast<std::size_t>(size));
}

} // namespace

// ---- Fixed records

bool GetRoadNode(const CRoadTable& nodes, std::int32_t index, RoadNode* out) {
    // The fields are packed without padding: the single byte at 8 puts the last number at the odd
    // offset 9. That is why records are decoded byte by byte and never cast to a structure.
    const std::uint8_t* p = FixedRecord(nodes, index, ROAD_NODE_SIZE);
    if (p == nullptr) {
        return false;
    }
    *out = RoadNode{ReadInt32Le(p), ReadInt32Le(p + 4), p[8], ReadInt32Le(p + 9)};
    return true;
}

// The 16-bit field at 12 shifts the two numbers behind it to 14 and 18, so neither is aligned to 4
// bytes.
bool GetRoadLink(const CRoadTable& links, std::int32_t index, RoadLink* out) {
    const std::uint8_t* p = FixedRecord(links, index, ROAD_LINK_SIZE);
    if (p == nullptr) {
        return false;
    }
    *out = RoadLink{ReadInt32Le(p),       ReadInt32Le(p + 4),  ReadUInt32Le(p + 8),
                    ReadUInt16Le(p + 12), ReadInt32Le(p + 14), ReadInt32Le(p + 18)};
    return true;
}

// Decodes only the four bytes at offset 8, the same ones PutRoadLink fills from the attribute, for
// callers that don't need the rest of the link.
bool GetRoadLinkAttribute(const CRoadTable& links, std::int32_t index, std::uint32_t* out) {
    const std::uint8_t* p = FixedRecord(links, index, ROAD_LINK_SIZE);
    if (p == nullptr) {
        return false;
    }
    *out = ReadUInt32Le(p + 8);
    return true;
}

bool GetRoadLinkExt(const CRoadTable& linkExtras, std::int32_t index, RoadLinkExt* out) {
    const std::uint8_t* p = FixedRecord(linkExtras, index, ROAD_LINK_EXT_SIZE);
    if (p == nullptr) {
        return false;
    }
    *out = RoadLinkExt{ReadInt32Le(p), ReadInt32Le(p + 4), ReadInt32Le(p + 8), ReadInt32Le(p + 12)};
    return true;
}

bool GetBorderNodeLink(const CRoadTable& borderJoins, std::int32_t index, BorderNodeLink* out) {
    const std::uint8_t* p = FixedRecord(borderJoins, index, ROAD_BORDER_SIZE);
    if (p == nullptr) {
        return false;
    }
    *out = BorderNodeLink{ReadInt32Le(p), ReadUInt32Le(p + 4), ReadInt32Le(p + 8)};
    return true;
}

// The Put functions check nothing: p must have room for a whole record. Signed values are written
// through their unsigned bit pattern, so -1 is stored as four FF bytes and read back as -1.
// Offsets here must stay in step with GetRoadNode.
void PutRoadNode(std::uint8_t* p, const RoadNode& node) {
    WriteUInt32Le(p, static_cast<std::uint32_t>(node.firstOut));
    WriteUInt32Le(p + 4, static_cast<std::uint32_t>(node.firstIn));
    p[8] = node.attribute;
    WriteUInt32Le(p + 9, static_cast<std::uint32_t>(node.nodeInfoOffset));
}

// Must mirror GetRoadLink, including the length, which takes only two bytes at 12.
void PutRoadLink(std::uint8_t* p, const RoadLink& link) {
    WriteUInt32Le(p, static_cast<std::uint32_t>(link.fromNode));
    WriteUInt32Le(p + 4, static_cast<std::uint32_t>(link.toNode));
    WriteUInt32Le(p + 8, link.attribute);
    WriteUInt16Le(p + 12, link.length);
    WriteUInt32Le(p + 14, static_cast<std::uint32_t>(link.nextOut));
    WriteUInt32Le(p + 18, static_cast<std::uint32_t>(link.nextIn));
}

void PutRoadLinkExt(std::uint8_t* p, const RoadLinkExt& extra) {
    WriteUInt32Le(p, static_cast<std::uint32_t>(extra.regulationOffset));
    WriteUInt32Le(p + 4, static_cast<std::uint32_t>(extra.turnAnglesOffset));
    WriteUInt32Le(p + 8, static_cast<std::uint32_t>(extra.shapeOffset));
    WriteUInt32Le(p + 12, static_cast<std::uint32_t>(extra.sectionOffset));
}

void PutBorderNodeLink(std::uint8_t* p, const BorderNodeLink& border) {
    WriteUInt32Le(p, static_cast<std::uint32_t>(border.node));
    WriteUInt32Le(p + 4, border.neighbourMesh);
    WriteUInt32Le(p + 8, static_cast<std::uint32_t>(border.neighbourNode));
}

// ---- Variable records

RegulationRef LinkRegulation::Ref(int k) const {
    // Each reference takes 8 bytes. k is not checked; it must lie from 0 to refCount - 1, the
    // range GetLinkRegulation has proved to be inside the table.
    const std::uint8_t* p = refs + 8 * k;
    return RegulationRef{ReadInt32Le(p), ReadUInt32Le(p + 4)};
}

bool LinkRegulation::IsPermanent() const {
    const bool allYear = (dateFrom == -1 && dateTo == -1) || (dateFrom == 65 && dateTo == 1231);
    // An open time needs both ends at -1 or the full span from 0 to 2400. A lone -1, such as -1 to
    // 2400, does not count as open.
    const bool allDay = (timeFrom == -1 && timeTo == -1) || (timeFrom == 0 && timeTo == 2400);
    return allYear && allDay && (dayCode == -1 || dayCode == 15);
}

// Kinds 1 and 2 each match one direction, 1 and 0 respectively. Kinds 3 and 4 match whatever is
// passed, and an unknown kind matches nothing.
bool LinkRegulation::ConcernsDirection(std::int32_t direction) const {
    switch (kind) {
    case 1:
        return direction == 1;
    case 2:
        return direction == 0;
    case 3:
    case 4:
        return true;
    default:
        return false;
    }
}

// Succeeds only if the head and all its references lie in the table, so the refs pointer can be
// followed without further checks up to refCount.
bool GetLinkRegulation(const CRoadTable& regulations, std::int64_t offset, LinkRegulation* out) {
    const std::uint8_t* p = regulations.At(offset, ROAD_REGULATION_HEAD_SIZE);
    if (p == nullptr) {
        return false;
    }
    // The count is a signed byte, so stored values from 128 up become negative and are refused
    // together with 0. Without that test, a negative count would turn into an enormous size in the
    // cast. A count of 3 asks for 24 bytes behind the head.
    const auto refCount = static_cast<std::int8_t>(p[10]);
    if (refCount < 1 || regulations.At(offset + ROAD_REGULATION_HEAD_SIZE,
                                       static_cast<std::size_t>(8 * refCount)) == nullptr) {
        return false;
    }
    *out = LinkRegulation{p[0],
                          ReadInt16Le(p + 1),
                          ReadInt16Le(p + 3),
                          ReadInt16Le(p + 5),
                          ReadInt16Le(p + 7),
                          static_cast<std::int8_t>(p[9]),
                          refCount,
                          p + ROAD_REGULATION_HEAD_SIZE};
    return true;
}

// The four lists lie one behind the other, so a list starts at the sum of the counts before it.
// With counts 2, 3, 0 and 1, list 2 starts at 5, and so does list 3, because list 2 is empty.
int LinkTurnAngles::ListStart(RoadTurnList list) const {
    int start = 0;
    for (int i = 0; i < list; ++i) {
        start += counts[i];
    }
    return start;
}

bool GetLinkTurnAngles(const CRoadTable& turnAngles, std::int64_t offset, LinkTurnAngles* out) {
    const std::uint8_t* p = turnAngles.At(offset, 2);
    if (p == nullptr) {
        return false;
    }
    // Four counts of 4 bits share this word, lowest bits first: 0x1032 gives 2, 3, 0 and 1. No
    // count can exceed 15.
    const std::uint16_t packed = ReadUInt16Le(p);
    LinkTurnAngles record{
        {static_cast<std::uint8_t>(packed & 0x0F), static_cast<std::uint8_t>((packed >> 4) & 0x0F),
         static_cast<std::uint8_t>((packed >> 8) & 0x0F), static_cast<std::uint8_t>(packed >> 12)},
        p + 2};
    // The record is built locally because its Total is needed for this check; out is assigned only
    // once the entries are known to be in the table.
    if (turnAngles.At(offset + 2, static_cast<std::size_t>(record.Total())) == nullptr) {
        return false;
    }
    *out = record;
    return true;
}

CString NodeInfo::Name() const {
    return RoadText(name, nameLength);
}

// The name length in byte 4 may be read only after the head is known to be there, which the order
// of the two tests ensures.
bool GetNodeInfo(const CRoadTable& nodeInfo, std::int64_t offset, NodeInfo* out) {
    const std::uint8_t* p = nodeInfo.At(offset, ROAD_NODE_INFO_HEAD_SIZE);
    if (p == nullptr || nodeInfo.At(offset + ROAD_NODE_INFO_HEAD_SIZE, p[4]) == nullptr) {
        return false;
    }
    *out = NodeInfo{ReadUInt16Le(p), ReadUInt16Le(p + 2), p[4], p + ROAD_NODE_INFO_HEAD_SIZE};
    return true;
}

// Needs 18 readable bytes at p and checks nothing itself. Both the table getters and the direct
// file readers use it, so a change of layout here reaches both. Values are matched to the members
// by position, so their order must follow the structure's declaration.
LinkShapeHeader DecodeLinkShapeHeader(const std::uint8_t* p) {
    return LinkShapeHeader{ReadInt32Le(p),
                           p[4],
                           p[5],
                           ReadUInt16Le(p + 6),
                           ReadUInt16Le(p + 8),
                           ReadUInt16Le(p + 10),
                           ReadUInt16Le(p + 12),
                           ReadUInt16Le(p + 14),
                           p[16],
                           p[17]};
}

// A point is two unsigned 16-bit numbers. The index is not checked and counts from the points
// pointer, which may be a whole shape or just a batch in ReadLinkShape.
LinkShapePoint LinkShape::Point(int index) const {
    const std::uint8_t* p = points + 4 * index;
    return LinkShapePoint{ReadUInt16Le(p), ReadUInt16Le(p + 2)};
}

CString LinkShape::Name0() const {
    return RoadText(name0, header.name0Length);
}

CString LinkShape::Name1() const {
    return RoadText(name1, header.name1Length);
}

// Vouches for the head alone: the points and names it announces may still reach beyond the table.
// GetLinkShape is the one that checks those.
bool GetLinkShapeHeader(const CRoadTable& shapes, std::int64_t offset, LinkShapeHeader* out) {
    const std::uint8_t* p = shapes.At(offset, ROAD_SHAPE_HEAD_SIZE);
    if (p == nullptr) {
        return false;
    }
    *out = DecodeLinkShapeHeader(p);
    return true;
}

// Points, name 0 and name 1 follow the head without gaps, and one check covers all three. With 3
// points and names of 10 and 6 bytes it asks for 28 bytes; name 0 then starts at 12 and name 1 at
// 22.
bool GetLinkShape(const CRoadTable& shapes, std::int64_t offset, LinkShape* out) {
    const std::uint8_t* p = shapes.At(offset, ROAD_SHAPE_HEAD_SIZE);
    if (p == nullptr) {
        return false;
    }
    const LinkShapeHeader header = DecodeLinkShapeHeader(p);
    const std::size_t pointBytes = 4 * static_cast<std::size_t>(header.pointCount);
    if (shapes.At(offset + ROAD_SHAPE_HEAD_SIZE, pointBytes + header.name0Length + header.name1Length) ==
        nullptr) {
        return false;
    }
    const std::uint8_t* points = p + ROAD_SHAPE_HEAD_SIZE;
    *out = LinkShape{header, points, points + pointBytes, points + pointBytes + header.name0Length};
    return true;
}

// The three bytes are signed, so a stored FF reads as -1.
LinkSection DecodeLinkSection(const std::uint8_t* p) {
    return LinkSection{static_cast<std::int8_t>(p[0]), static_cast<std::int8_t>(p[1]),
                       static_cast<std::int8_t>(p[2])};
}

LinkSection LinkSectionList::At(int index) const {
    return DecodeLinkSection(sections + 3 * index);
}

// The first byte is the count and each section takes 3 bytes, so a count of 4 needs 12 bytes
// behind it. At relies on this check and does none of its own.
bool GetLinkSections(const CRoadTable& sections, std::int64_t offset, LinkSectionList* out) {
    const std::uint8_t* p = sections.At(offset, 1);
    if (p == nullptr || sections.At(offset + 1, 3 * static_cast<std::size_t>(p[0])) == nullptr) {
        return false;
    }
    *out = LinkSectionList{p[0], p + 1};
    return true;
}

// The length is in bytes, not characters: 6 bytes hold three UTF-16 units. With a length of 0 or
// less the bytes are not touched and the text is empty.
CString RoadText(const std::uint8_t* bytes, int length) {
    return length > 0 ? CString::FromUtf16Le(bytes, static_cast<std::size_t>(length)) : CString();
}
