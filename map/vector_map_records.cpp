#include "map/vector_map_records.h"

#include <cstdlib>

namespace {

constexpr std::size_t BOX_AND_COUNT_SIZE = 10;

ShortBox ReadBox(const std::uint8_t* p) {
    return ShortBox{ReadInt16Le(p), ReadInt16Le(p + 2), ReadInt16Le(p + 4), ReadInt16Le(p + 6)};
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

const std::uint8_t* CShortRecordReader::Take(std::size_t size) {
    if (!Remaining(size)) {
        Stop();
        return nullptr;
    }
    const std::uint8_t* record = m_p;
    m_p += size;
    --m_left;
    return record;
}

bool CShortRecordReader::NextArea(ShortArea& out) {
    if (m_left <= 0 || !Remaining(BOX_AND_COUNT_SIZE)) {
        Stop();
        return false;
    }
    const int c = ReadInt16Le(m_p + 8);
    const auto n = static_cast<std::size_t>(std::abs(c));
    // With flags: n vertices and n - 1 flags; a record of no vertex has no flag either.
    const std::size_t flags = c < 0 ? n - 1 : 0;
    const std::uint8_t* record = Take(BOX_AND_COUNT_SIZE + 4 * n + flags);
    if (record == nullptr) {
        return false;
    }
    out.box = ReadBox(record);
    out.vertexCount = static_cast<int>(n);
    out.vertices = record + BOX_AND_COUNT_SIZE;
    out.edgeFlags = c < 0 ? out.vertices + 4 * n : nullptr;
    return true;
}

bool CShortRecordReader::NextLine(ShortLine& out) {
    if (m_left <= 0 || !Remaining(BOX_AND_COUNT_SIZE)) {
        Stop();
        return false;
    }
    const int n = ReadInt16Le(m_p + 8);
    if (n < 0) {
        Stop();
        return false;
    }
    const std::uint8_t* record = Take(BOX_AND_COUNT_SIZE + 4 * static_cast<std::size_t>(n));
    if (record == nullptr) {
        return false;
    }
    out.box = ReadBox(record);
    out.pointCount = n;
    out.points = record + BOX_AND_COUNT_SIZE;
    return true;
}

bool CShortRecordReader::NextMark(ShortMark& out) {
    const std::uint8_t* record = m_left > 0 ? Take(6) : nullptr;
    if (record == nullptr) {
        return false;
    }
    out = ShortMark{ReadInt16Le(record), ReadInt16Le(record + 2), ReadInt16Le(record + 4)};
    return true;
}

bool CShortRecordReader::NextText(ShortText& out) {
    if (m_left <= 0 || !Remaining(5)) {
        Stop();
        return false;
    }
    const std::size_t length = m_p[4];
    const std::uint8_t* record = Take(5 + length);
    if (record == nullptr) {
        return false;
    }
    out = ShortText{ReadInt16Le(record), ReadInt16Le(record + 2), static_cast<int>(length), record + 5};
    return true;
}
