// The records inside a vector map's mesh block: the mesh-info record of each item kind and the feature
// records, in the 16-bit forms that the city and base maps share (areas, lines, marks, texts) and the 32-bit
// forms of the middle and top maps (areas, lines, texts).
//
// Nothing inside a block is aligned, so every field is read byte by byte. The readers never look past the
// end of the mesh's data: a record that would reach beyond it ends the walk over its kind.
#pragma once

#include "map/mesh_layer.h"
#include "platform/base/little_endian.h"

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

// ---- Feature records. The 16-bit forms of the city and base maps (areas, lines, marks, texts) and the
// 32-bit forms of the middle and top maps (areas, lines, texts) are laid out alike, with Coord the type of
// their coordinates; the counts and lengths keep one size in both. The 16-bit forms count in the record's
// units relative to its mesh; the 32-bit ones in whole map units, relative to the south-west corner of the
// record's mesh in the middle map and absolute in the top map.

template <typename Coord>
Coord ReadCoordLe(const std::uint8_t* p) {
    static_assert(sizeof(Coord) == 2 || sizeof(Coord) == 4);
    if constexpr (sizeof(Coord) == 2) {
        return ReadInt16Le(p);
    } else {
        return ReadInt32Le(p);
    }
}

// Bounding box of an area or line.
template <typename Coord>
struct BasicBox {
    Coord minX;
    Coord minY;
    Coord maxX;
    Coord maxY;
};

template <typename Coord>
BasicBox<Coord> ReadBox(const std::uint8_t* p) {
    constexpr std::size_t n = sizeof(Coord);
    return BasicBox<Coord>{ReadCoordLe<Coord>(p), ReadCoordLe<Coord>(p + n), ReadCoordLe<Coord>(p + 2 * n),
                           ReadCoordLe<Coord>(p + 3 * n)};
}

template <typename Coord>
struct BasicPoint {
    Coord x;
    Coord y;
};

// Point i of a list of packed points.
template <typename Coord>
BasicPoint<Coord> PointAt(const std::uint8_t* points, int i) {
    const std::uint8_t* p = points + static_cast<std::size_t>(i) * 2 * sizeof(Coord);
    return BasicPoint<Coord>{ReadCoordLe<Coord>(p), ReadCoordLe<Coord>(p + sizeof(Coord))};
}

// Area: box, i16 c, abs(c) vertices, and when c < 0 one flag byte per edge from vertex i to i + 1 for
// i = 0 .. abs(c) - 2 (1 = outlined). 16-bit: 10 + 4c bytes, or 9 + 5 abs(c) with flags; 32-bit: 18 + 8c
// bytes, or 17 + 9 abs(c) with flags.
template <typename Coord>
struct BasicArea {
    BasicBox<Coord> box;
    int vertexCount;
    const std::uint8_t* vertices;
    const std::uint8_t* edgeFlags; // abs(c) - 1 flags, or null when the record has none
};

// Line: box, i16 n, n points. 16-bit: 10 + 4n bytes; 32-bit: 18 + 8n bytes.
template <typename Coord>
struct BasicLine {
    BasicBox<Coord> box;
    int pointCount;
    const std::uint8_t* points;
};

// Text: the anchor point, u8 b, b bytes of UTF-16LE text (b / 2 characters). 16-bit: 5 + b bytes; 32-bit:
// 9 + b bytes.
template <typename Coord>
struct BasicText {
    Coord x;
    Coord y;
    int byteLength;
    const std::uint8_t* text;
};

using ShortBox = BasicBox<std::int16_t>;
using ShortPoint = BasicPoint<std::int16_t>;
using ShortArea = BasicArea<std::int16_t>;
using ShortLine = BasicLine<std::int16_t>;
using ShortText = BasicText<std::int16_t>;
using LongBox = BasicBox<std::int32_t>;
using LongPoint = BasicPoint<std::int32_t>;
using LongArea = BasicArea<std::int32_t>;
using LongLine = BasicLine<std::int32_t>;
using LongText = BasicText<std::int32_t>;

inline ShortPoint ShortPointAt(const std::uint8_t* points, int i) {
    return PointAt<std::int16_t>(points, i);
}
inline LongPoint LongPointAt(const std::uint8_t* points, int i) {
    return PointAt<std::int32_t>(points, i);
}

// Mark (16-bit form only): a point and a heading in whole degrees. 6 bytes.
struct ShortMark {
    std::int16_t x;
    std::int16_t y;
    std::int16_t heading;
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

// Walks the records of one kind in order, in the form of Coord.
template <typename Coord>
class CBasicRecordReader : public CRecordWalk {
public:
    explicit CBasicRecordReader(const MeshKind& kind) : CRecordWalk(kind) {}

    bool NextArea(BasicArea<Coord>& out);
    // A line with a negative point count ends the walk.
    bool NextLine(BasicLine<Coord>& out);
    bool NextText(BasicText<Coord>& out);
};

extern template class CBasicRecordReader<std::int16_t>;
extern template class CBasicRecordReader<std::int32_t>;

// Walks the 16-bit records of one kind in order.
class CShortRecordReader : public CBasicRecordReader<std::int16_t> {
public:
    explicit CShortRecordReader(const MeshKind& kind) : CBasicRecordReader(kind) {}

    bool NextMark(ShortMark& out);
};

// Walks the 32-bit records of one kind in order.
using CLongRecordReader = CBasicRecordReader<std::int32_t>;
