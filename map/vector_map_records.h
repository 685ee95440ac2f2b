// The records inside a vector map's mesh block: the mesh-info record of each item kind and the feature
// records, in the 16-bit forms that the city and base maps share (areas, lines, marks, texts) and the 32-bit
// forms of the middle and top maps (areas, lines, texts).
//
// Nothing inside a block is aligned, so every field is read byte by byte. The readers never look past the
// end of the mesh's data: a record that would reach beyond it ends the walk over its kind.
#pragma once

#include "map/mesh_layer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Mesh-info record: letter, count, offset of the first record from the start of the block. The common form
// has a 16-bit count; the base map's a 32-bit one.
constexpr std::size_t MESH_INFO_SIZE = 7;
constexpr std::size_t BASE_MESH_INFO_SIZE = 9;

// Geometry letters of the item kinds.
constexpr char GEOMETRY_AREA = 'P';
constexpr char GEOMETRY_AREA_2 = 'T';
constexpr char GEOMETRY_LINE = 'L';
constexpr char GEOMETRY_LINE_2 = 'l';
constexpr char GEOMETRY_MARK = 'M';
constexpr char GEOMETRY_TEXT = 'C';
constexpr char GEOMETRY_ABSENT = '*';

inline std::int16_t ReadInt16Le(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
inline std::uint32_t ReadUInt32Le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t ReadInt32Le(const std::uint8_t* p) {
    return static_cast<std::int32_t>(ReadUInt32Le(p));
}

// The records of one item kind in a loaded mesh.
struct MeshKind {
    char letter;
    std::int32_t count;        // records still to read, above 0
    const std::uint8_t* first; // first record, inside the data
    const std::uint8_t* end;   // end of the mesh's data
};

// The kind of an item code in a loaded entry whose data holds dataSize bytes. False when the kind draws
// nothing: a code outside 0 .. kindCount - 1, letter "*", a count of 0 or less, or a first record that does
// not lie inside the data.
bool GetMeshKind(const MeshCacheEntry* entry, std::size_t meshInfoSize, std::int32_t kindCount,
                 std::size_t dataSize, int itemCode, MeshKind* out);

// Bounding box of an area or line, in the record's units relative to its mesh.
struct ShortBox {
    std::int16_t minX;
    std::int16_t minY;
    std::int16_t maxX;
    std::int16_t maxY;
};

inline ShortBox ReadShortBox(const std::uint8_t* p) {
    return ShortBox{ReadInt16Le(p), ReadInt16Le(p + 2), ReadInt16Le(p + 4), ReadInt16Le(p + 6)};
}

struct ShortPoint {
    std::int16_t x;
    std::int16_t y;
};

// Point i of a list of packed 16-bit points.
inline ShortPoint ShortPointAt(const std::uint8_t* points, int i) {
    const std::uint8_t* p = points + static_cast<std::size_t>(i) * 4;
    return ShortPoint{ReadInt16Le(p), ReadInt16Le(p + 2)};
}

// Area: box, i16 c, abs(c) vertices, and when c < 0 one flag byte per edge from vertex i to i + 1 for
// i = 0 .. abs(c) - 2 (1 = outlined). 10 + 4c bytes, or 9 + 5 abs(c) with flags.
struct ShortArea {
    ShortBox box;
    int vertexCount;
    const std::uint8_t* vertices;
    const std::uint8_t* edgeFlags; // abs(c) - 1 flags, or null when the record has none
};

// Line: box, i16 n, n points. 10 + 4n bytes.
struct ShortLine {
    ShortBox box;
    int pointCount;
    const std::uint8_t* points;
};

// Mark: a point and a heading in whole degrees. 6 bytes.
struct ShortMark {
    std::int16_t x;
    std::int16_t y;
    std::int16_t heading;
};

// Text: the anchor point, u8 b, b bytes of UTF-16LE text (b / 2 characters). 5 + b bytes.
struct ShortText {
    std::int16_t x;
    std::int16_t y;
    int byteLength;
    const std::uint8_t* text;
};

// The walk over the records of one kind that the record forms of every map share. Each Next of a reader
// answers false, and keeps answering false, once the kind's count is used up or a record would reach beyond
// the data.
class CRecordWalk {
protected:
    explicit CRecordWalk(const MeshKind& kind) : m_p(kind.first), m_end(kind.end), m_left(kind.count) {}

    // How a record's i16 count is read.
    enum class CountRule {
        AreaFlags,     // abs(count) items, and when the count is negative one flag byte per edge after them
        EndOnNegative, // a negative count ends the walk
        Unsigned,      // the count is a u16
    };
    // The next record made of a head of headSize bytes that ends in an i16 count, then abs(count) items of
    // itemSize bytes (and the flags of the rule); null when there is none. The count read goes to count.
    const std::uint8_t* TakeCounted(std::size_t headSize, std::size_t itemSize, CountRule rule, int& count);
    // The next record made of a head of headSize bytes that ends in a u8 byte length, then that many bytes.
    const std::uint8_t* TakeText(std::size_t headSize, int& byteLength);
    // The next size bytes as one record, or null (and the walk ended) when they do not fit.
    const std::uint8_t* Take(std::size_t size);
    // The first size bytes of the next record, left in place; null (and the walk ended) when no record is
    // left or they do not fit.
    const std::uint8_t* Peek(std::size_t size);

private:
    bool Remaining(std::size_t size) const { return static_cast<std::size_t>(m_end - m_p) >= size; }
    void Stop() { m_left = 0; }

    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    std::int32_t m_left;
};

// Walks the 16-bit records of one kind in order.
class CShortRecordReader : public CRecordWalk {
public:
    explicit CShortRecordReader(const MeshKind& kind) : CRecordWalk(kind) {}

    bool NextArea(ShortArea& out);
    // A line with a negative point count ends the walk.
    bool NextLine(ShortLine& out);
    bool NextMark(ShortMark& out);
    bool NextText(ShortText& out);
};

// ---- The 32-bit forms of the middle and top maps: whole map units, relative to the south-west corner of
// the record's mesh in the middle map and absolute in the top map.

struct LongBox {
    std::int32_t minX;
    std::int32_t minY;
    std::int32_t maxX;
    std::int32_t maxY;
};

struct LongPoint {
    std::int32_t x;
    std::int32_t y;
};

// Point i of a list of packed 32-bit points.
inline LongPoint LongPointAt(const std::uint8_t* points, int i) {
    const std::uint8_t* p = points + static_cast<std::size_t>(i) * 8;
    return LongPoint{ReadInt32Le(p), ReadInt32Le(p + 4)};
}

// Area: box, i16 c, abs(c) points, and when c < 0 one flag byte per edge from point i to i + 1 for
// i = 0 .. abs(c) - 2 (1 = outlined). 18 + 8c bytes, or 17 + 9 abs(c) with flags.
struct LongArea {
    LongBox box;
    int vertexCount;
    const std::uint8_t* vertices;
    const std::uint8_t* edgeFlags; // abs(c) - 1 flags, or null when the record has none
};

// Line: box, i16 n, n points. 18 + 8n bytes.
struct LongLine {
    LongBox box;
    int pointCount;
    const std::uint8_t* points;
};

// Text: the anchor point, u8 b, b bytes of UTF-16LE text (b / 2 characters). 9 + b bytes.
struct LongText {
    std::int32_t x;
    std::int32_t y;
    int byteLength;
    const std::uint8_t* text;
};

// Walks the 32-bit records of one kind in order.
class CLongRecordReader : public CRecordWalk {
public:
    explicit CLongRecordReader(const MeshKind& kind) : CRecordWalk(kind) {}

    bool NextArea(LongArea& out);
    // A line with a negative point count ends the walk.
    bool NextLine(LongLine& out);
    bool NextText(LongText& out);
};
