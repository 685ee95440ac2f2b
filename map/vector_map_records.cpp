#include "map/vector_map_records.h"

#include <cstdlib>

namespace {

// Box and count: four i16 and an i16 in the 16-bit forms, four i32 and an i16 in the 32-bit forms.
constexpr std::size_t SHORT_HEAD_SIZE = 10;
constexpr std::size_t LONG_HEAD_SIZE = 18;
constexpr std::size_t SHORT_POINT_SIZE = 4;
constexpr std::size_t LONG_POINT_SIZE = 8;
// The anchor point before a text's byte length.
constexpr std::size_t SHORT_ANCHOR_SIZE = 4;
constexpr std::size_t LONG_ANCHOR_SIZE = 8;

LongBox ReadLongBox(const std::uint8_t* p) {
    return LongBox{ReadInt32Le(p), ReadInt32Le(p + 4), ReadInt32Le(p + 8), ReadInt32Le(p + 12)};
}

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
    const std::uint32_t offset = ReadUInt32Le(info + meshInfoSize - 4);
    if (letter == GEOMETRY_ABSENT || count <= 0) {
        return false;
    }
    // The offset counts from the start of the block, so the mesh-info records lie before the data.
    const std::uint64_t infoBytes = static_cast<std::uint64_t>(kindCount) * meshInfoSize;
    if (offset < infoBytes || offset - infoBytes >= dataSize) {
        return false;
    }
    const auto* data = static_cast<const std::uint8_t*>(entry->pData);
    *out = MeshKind{letter, count, data + (offset - infoBytes), data + dataSize};
    return true;
}

// ---- The walk

const std::uint8_t* CRecordWalk::Take(std::size_t size) {
    const std::uint8_t* record = Peek(size);
    if (record == nullptr) {
        return nullptr;
    }
    m_p += size;
    --m_left;
    return record;
}

const std::uint8_t* CRecordWalk::Peek(std::size_t size) {
    if (m_left <= 0 || !Remaining(size)) {
        Stop();
        return nullptr;
    }
    return m_p;
}

const std::uint8_t* CRecordWalk::TakeCounted(std::size_t headSize, std::size_t itemSize, CountRule rule,
                                             int& count) {
    const std::uint8_t* head = Peek(headSize);
    if (head == nullptr) {
        return nullptr;
    }
    const std::int16_t stored = ReadInt16Le(head + headSize - 2);
    count = rule == CountRule::Unsigned ? static_cast<std::uint16_t>(stored) : stored;
    if (count < 0 && rule == CountRule::EndOnNegative) {
        Stop();
        return nullptr;
    }
    const auto n = static_cast<std::size_t>(std::abs(count));
    // With flags: n items and n - 1 flags; a record of no item has no flag either.
    const std::size_t flags = count < 0 ? n - 1 : 0;
    return Take(headSize + itemSize * n + flags);
}

const std::uint8_t* CRecordWalk::TakeText(std::size_t headSize, int& byteLength) {
    const std::uint8_t* head = Peek(headSize + 1);
    if (head == nullptr) {
        return nullptr;
    }
    byteLength = head[headSize];
    return Take(headSize + 1 + static_cast<std::size_t>(byteLength));
}

// ---- 16-bit records

bool CShortRecordReader::NextArea(ShortArea& out) {
    int c = 0;
    const std::uint8_t* record = TakeCounted(SHORT_HEAD_SIZE, SHORT_POINT_SIZE, CountRule::AreaFlags, c);
    if (record == nullptr) {
        return false;
    }
    const auto n = static_cast<std::size_t>(std::abs(c));
    out.box = ReadShortBox(record);
    out.vertexCount = static_cast<int>(n);
    out.vertices = record + SHORT_HEAD_SIZE;
    out.edgeFlags = c < 0 ? out.vertices + SHORT_POINT_SIZE * n : nullptr;
    return true;
}

bool CShortRecordReader::NextLine(ShortLine& out) {
    int n = 0;
    const std::uint8_t* record = TakeCounted(SHORT_HEAD_SIZE, SHORT_POINT_SIZE, CountRule::EndOnNegative, n);
    if (record == nullptr) {
        return false;
    }
    out.box = ReadShortBox(record);
    out.pointCount = n;
    out.points = record + SHORT_HEAD_SIZE;
    return true;
}

bool CShortRecordReader::NextMark(ShortMark& out) {
    const std::uint8_t* record = Take(6);
    if (record == nullptr) {
        return false;
    }
    out = ShortMark{ReadInt16Le(record), ReadInt16Le(record + 2), ReadInt16Le(record + 4)};
    return true;
}

bool CShortRecordReader::NextText(ShortText& out) {
    int length = 0;
    const std::uint8_t* record = TakeText(SHORT_ANCHOR_SIZE, length);
    if (record == nullptr) {
        return false;
    }
    out = ShortText{ReadInt16Le(record), ReadInt16Le(record + 2), length, record + SHORT_ANCHOR_SIZE + 1};
    return true;
}

// ---- 32-bit records

bool CLongRecordReader::NextArea(LongArea& out) {
    int c = 0;
    const std::uint8_t* record = TakeCounted(LONG_HEAD_SIZE, LONG_POINT_SIZE, CountRule::AreaFlags, c);
    if (record == nullptr) {
        return false;
    }
    const auto n = static_cast<std::size_t>(std::abs(c));
    out.box = ReadLongBox(record);
    out.vertexCount = static_cast<int>(n);
    out.vertices = record + LONG_HEAD_SIZE;
    out.edgeFlags = c < 0 ? out.vertices + LONG_POINT_SIZE * n : nullptr;
    return true;
}

bool CLongRecordReader::NextLine(LongLine& out) {
    int n = 0;
    const std::uint8_t* record = TakeCounted(LONG_HEAD_SIZE, LONG_POINT_SIZE, CountRule::EndOnNegative, n);
    if (record == nullptr) {
        return false;
    }
    out.box = ReadLongBox(record);
    out.pointCount = n;
    out.points = record + LONG_HEAD_SIZE;
    return true;
}

bool CLongRecordReader::NextText(LongText& out) {
    int length = 0;
    const std::uint8_t* record = TakeText(LONG_ANCHOR_SIZE, length);
    if (record == nullptr) {
        return false;
    }
    out = LongText{ReadInt32Le(record), ReadInt32Le(record + 4), length, record + LONG_ANCHOR_SIZE + 1};
    return true;
}
