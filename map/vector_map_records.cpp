/*
 * Locates the records of one item kind in a loaded mesh and hands them out one by one. GetMeshKind
 * supplies the start, count and end from which a reader is built; each Next call then works out
 * the record's size from its own count or length, checks it against the end and steps past it. The
 * results point into the mesh data instead of copying vertices or text, so they hold only while
 * that data stays loaded. A record that does not fit ends the walk, because the next one could not
 * be found without its size.
 */
#include "map/vector_map_records.h"

#include <cstdlib>

namespace {

// The head of an area or line: its box and i16 count.
template <typename Coord>
constexpr std::size_t HEAD_SIZE = 4 * sizeof(Coord) + 2;
// A point, also the anchor of a text before its u8 byte length.
template <typename Coord>
constexpr std::size_t POINT_SIZE = 2 * sizeof(Coord);

} // namespace

bool GetMeshKind(const MeshCacheEntry* entry, std::size_t meshInfoSize, std::int32_t kindCount,
                 std::size_t dataSize, int itemCode, MeshKind* out) {
    if (entry == nullptr || entry->pMeshInfo == nullptr || entry->pData == nullptr || itemCode < 0 ||
        itemCode >= kindCount) {
        return false;
    }
    const auto* info = static_cast<const std::uint8_t*>(entry->pMeshInfo) +
                       static_cast<std::size_t>(itemCode) * meshInfoSize;
    const char letter = static_cast<char>(info[0]);
    const std::int32_t count =
        meshInfoSize == BASE_MESH_INFO_SIZE ? ReadInt32Le(info + 1) : ReadInt16Le(info + 1);
    // The offset fills the last four bytes in both forms: it starts at byte 3 of a 7-byte record
    // and at byte 5 of a 9-byte one.
    const std::uint32_t offset = ReadUInt32Le(info + meshInfoSize - 4);
    if (letter == GEOMETRY_ABSENT || count <= 0) {
        return false;
    }
    // The offset counts from the start of the block, so the mesh-info records lie before the data.
    const std::uint64_t infoBytes = static_cast<std::uint64_t>(kindCount) * meshInfoSize;
    // The first test keeps the unsigned subtraction from wrapping. With 10 kinds of 7 bytes the
    // records take 70 bytes, so offset 100 means data + 30, and offset 69 is refused.
    if (offset < infoBytes || offset - infoBytes >= dataSize) {
        return false;
    }
    const auto* data = static_cast<const std::uint8_t*>(entry->pData);
    *out = MeshKind{letter, count, data + (offset - infoBytes), data + dataSize};
    return true;
}

// ---- The walk

const std::uint8_t* CRecordWalk::Take(std::size_t size) {
    // Only this method moves the walk on, and position and count change together; a failed Peek
    // has already ended the walk.
    const std::uint8_t* record = Peek(size);
    if (record == nullptr) {
        return nullptr;
    }
    m_p += size;
    --m_left;
    return record;
}

const std::uint8_t* CRecordWalk::Peek(std::size_t size) {
    // Stopping zeroes the count, so later calls fail too, even for a smaller record that would
    // fit.
    if (m_left <= 0 || !Remaining(size)) {
        Stop();
        return nullptr;
    }
    return m_p;
}

const std::uint8_t* CRecordWalk::TakeCounted(std::size_t headSize, std::size_t itemSize, CountRule rule,
                                             int& count) {
    // Peek leaves the position alone, so the Take below starts at the head again and its size must
    // include the head.
    const std::uint8_t* head = Peek(headSize);
    if (head == nullptr) {
        return nullptr;
    }
    const std::int16_t stored = ReadInt16Le(head + headSize - 2);
    // A stored -1 reads as 65535 under the unsigned rule, which therefore never reaches the flag
    // case.
    count = rule == CountRule::Unsigned ? static_cast<std::uint16_t>(stored) : stored;
    if (count < 0 && rule == CountRule::EndOnNegative) {
        Stop();
        return nullptr;
    }
    // Only the area rule gets here with a negative count. For a 16-bit area with count -4 the size
    // is 10 + 4 * 4 + 3 = 29 bytes.
    const auto n = static_cast<std::size_t>(std::abs(count));
    // With flags: n items and n - 1 flags; a record of no item has no flag either.
    const std::size_t flags = count < 0 ? n - 1 : 0;
    return Take(headSize + itemSize * n + flags);
}

const std::uint8_t* CRecordWalk::TakeText(std::size_t headSize, int& byteLength) {
    // The extra byte is the length itself, which must be inside the data before it is read. A
    // length of 0 still makes a valid record.
    const std::uint8_t* head = Peek(headSize + 1);
    if (head == nullptr) {
        return nullptr;
    }
    byteLength = head[headSize];
    return Take(headSize + 1 + static_cast<std::size_t>(byteLength));
}

// ---- Feature records

template <typename Coord>
bool CBasicRecordReader<Coord>::NextArea(BasicArea<Coord>& out) {
    int c = 0;
    const std::uint8_t* record = TakeCounted(HEAD_SIZE<Coord>, POINT_SIZE<Coord>, CountRule::AreaFlags, c);
    if (record == nullptr) {
        return false;
    }
    const auto n = static_cast<std::size_t>(std::abs(c));
    out.box = ReadBox<Coord>(record);
    out.vertexCount = static_cast<int>(n);
    out.vertices = record + HEAD_SIZE<Coord>;
    // The flags follow the last vertex directly: with count -4 in the 16-bit form the vertices
    // start at byte 10 and the flags at byte 26.
    out.edgeFlags = c < 0 ? out.vertices + POINT_SIZE<Coord> * n : nullptr;
    return true;
}

template <typename Coord>
bool CBasicRecordReader<Coord>::NextLine(BasicLine<Coord>& out) {
    int n = 0;
    const std::uint8_t* record =
        TakeCounted(HEAD_SIZE<Coord>, POINT_SIZE<Coord>, CountRule::EndOnNegative, n);
    if (record == nullptr) {
        return false;
    }
    out.box = ReadBox<Coord>(record);
    out.pointCount = n;
    out.points = record + HEAD_SIZE<Coord>;
    return true;
}

template <typename Coord>
bool CBasicRecordReader<Coord>::NextText(BasicText<Coord>& out) {
    int length = 0;
    const std::uint8_t* record = TakeText(POINT_SIZE<Coord>, length);
    if (record == nullptr) {
        return false;
    }
    const BasicPoint<Coord> anchor = PointAt<Coord>(record, 0);
    // The text begins after the anchor and its length byte, at byte 5 in the 16-bit form and byte
    // 9 in the 32-bit one.
    out = BasicText<Coord>{anchor.x, anchor.y, length, record + POINT_SIZE<Coord> + 1};
    return true;
}

// The member bodies exist only in this source, so each coordinate type declared extern in the
// header needs its instantiation here.
template class CBasicRecordReader<std::int16_t>;
template class CBasicRecordReader<std::int32_t>;

bool CShortRecordReader::NextMark(ShortMark& out) {
    // A mark has a fixed size of three 16-bit fields, so it is taken without peeking at a head
    // first.
    const std::uint8_t* record = Take(6);
    if (record == nullptr) {
        return false;
    }
    out = ShortMark{ReadInt16Le(record), ReadInt16Le(record + 2), ReadInt16Le(record + 4)};
    return true;
}
