/*
 * Serialises points into one binary file: a zeroed header, two counts, a mesh index and one block
 * per mesh. Add and EmptyMesh fill a point list and a map from mesh to point numbers, from which
 * the rest is derived. MakeLayout runs BlockBytes once per mesh to learn sizes and record offsets,
 * and Bytes runs it again to emit the blocks, so both passes must give identical bytes. Nothing is
 * cached: points may be added between calls, but offsets taken earlier can then go stale.
 */
#include "tools/writers/poi_data_writer.h"

#include <fstream>
#include <stdexcept>

namespace {

constexpr std::size_t HEADER_SIZE = 80;
// The index follows the header, the u16 kind count and the u32 mesh count: 80 + 2 + 4 = 86.
constexpr std::size_t INDEX_AT = 86;
constexpr std::size_t INDEX_ENTRY_SIZE = 16;
constexpr std::size_t KIND_ENTRY_SIZE = 6;
constexpr std::size_t SHORT_TEXT_BYTES = 28;

void AppendText(ByteVector& bytes, const std::u16string& text) {
    for (const char16_t c : text) {
        AppendInt16(bytes, c);
    }
}

// The length is counted in bytes, two per character, and must fit one byte: 127 characters give
// 254, while 128 would give 256 and wrap to 0.
std::uint8_t ByteLength(const std::u16string& text) {
    if (text.size() * 2 > 255) {
        throw std::invalid_argument("a POI text of more than 127 characters");
    }
    return static_cast<std::uint8_t>(text.size() * 2);
}

} // namespace

ByteVector PoiRecordBytes(const PoiPoint& point) {
    if (point.shortText.size() * 2 > SHORT_TEXT_BYTES || point.longText.size() * 2 > 0xFFFF) {
        throw std::invalid_argument("a POI short or long text that does not fit its field");
    }
    ByteVector bytes;
    AppendInt16(bytes, point.classCode);
    bytes.push_back(point.subClass);
    bytes.push_back(point.genre);
    bytes.insert(bytes.end(), 3, 0);
    AppendUInt32(bytes, static_cast<std::uint32_t>(point.position.x));
    AppendUInt32(bytes, static_cast<std::uint32_t>(point.position.y));
    AppendUInt32(bytes, point.value);
    // value_or evaluates its argument first, so a name over 127 characters throws even when
    // nameBytes replaces the length.
    bytes.push_back(point.nameBytes.value_or(ByteLength(point.name)));
    bytes.push_back(ByteLength(point.reading));
    bytes.push_back(ByteLength(point.label));
    bytes.push_back(point.attrByte);
    AppendInt16(bytes, point.attrWord);
    ByteVector shortText;
    AppendText(shortText, point.shortText);
    // Zero-fills up to 14 characters. The check at the top rules out cutting text off here, and
    // the fixed width keeps the head at 56 bytes.
    shortText.resize(SHORT_TEXT_BYTES, 0);
    bytes.insert(bytes.end(), shortText.begin(), shortText.end());
    bytes.push_back(ByteLength(point.extraText));
    AppendInt16(bytes, static_cast<std::int32_t>(point.longText.size() * 2));
    AppendText(bytes, point.name);
    AppendText(bytes, point.reading);
    AppendText(bytes, point.label);
    AppendText(bytes, point.extraText);
    AppendText(bytes, point.longText);
    return bytes;
}

CPoiDataWriter::CPoiDataWriter(int kindCount) : m_kindCount(kindCount) {}

std::size_t CPoiDataWriter::Add(const PoiPoint& point) {
    if (point.kind < 0 || point.kind >= m_kindCount) {
        throw std::invalid_argument("a POI of a kind the file does not have");
    }
    m_points.push_back(point);
    m_meshes[point.mesh].push_back(m_points.size() - 1);
    return m_points.size() - 1;
}

void CPoiDataWriter::EmptyMesh(std::uint32_t mesh) {
    // operator[] inserts an empty list for a new mesh and leaves the points of a known one alone.
    m_meshes[mesh];
}

// Offsets count from the block's own start. With 4 kinds the entries take 24 bytes, so a lone
// point of kind 1 gives the entry {1, 24} and the other kinds {0, 0}. A non-null offsets needs a
// slot for each point of the writer, as it is indexed by point number.
ByteVector CPoiDataWriter::BlockBytes(std::uint32_t mesh, std::vector<std::uint32_t>* offsets) const {
    const std::vector<std::size_t>& points = m_meshes.at(mesh);
    ByteVector kinds;
    ByteVector records;
    const std::size_t recordsAt = static_cast<std::size_t>(m_kindCount) * KIND_ENTRY_SIZE;
    for (int kind = 0; kind < m_kindCount; ++kind) {
        const std::size_t first = recordsAt + records.size();
        std::uint16_t count = 0;
        for (const std::size_t index : points) {
            if (m_points[index].kind != kind) {
                continue;
            }
            if (offsets != nullptr) {
                (*offsets)[index] = static_cast<std::uint32_t>(recordsAt + records.size());
            }
            const ByteVector record = PoiRecordBytes(m_points[index]);
            records.insert(records.end(), record.begin(), record.end());
            ++count;
        }
        std::pair<std::uint16_t, std::uint32_t> entry{count,
                                                      count != 0 ? static_cast<std::uint32_t>(first) : 0};
        // Only the kind entry is replaced; the records stay as they are, so a damaged file keeps
        // the layout of the intact one.
        if (const auto damage = blockOverrides.find(mesh); damage != blockOverrides.end()) {
            if (const auto kindDamage = damage->second.kinds.find(kind);
                kindDamage != damage->second.kinds.end()) {
                entry = kindDamage->second;
            }
        }
        AppendInt16(kinds, entry.first);
        AppendUInt32(kinds, entry.second);
    }
    kinds.insert(kinds.end(), records.begin(), records.end());
    return kinds;
}

CPoiDataWriter::Layout CPoiDataWriter::MakeLayout() const {
    Layout layout;
    layout.offsets.assign(m_points.size(), 0);
    // The first block starts after the whole index: with one mesh at 86 + 16 = 102, so a record 24
    // bytes into that block lies at 126.
    std::size_t offset = INDEX_AT + m_meshes.size() * INDEX_ENTRY_SIZE;
    for (const auto& [mesh, points] : m_meshes) {
        std::vector<std::uint32_t> inBlock(m_points.size(), 0);
        const std::size_t size = BlockBytes(mesh, &inBlock).size();
        for (const std::size_t index : points) {
            layout.offsets[index] = static_cast<std::uint32_t>(offset + inBlock[index]);
        }
        layout.blocks[mesh] =
            MeshBlockPlace{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)};
        offset += size;
    }
    return layout;
}

std::uint32_t CPoiDataWriter::OffsetOf(std::size_t point) const {
    return MakeLayout().offsets.at(point);
}

MeshBlockPlace CPoiDataWriter::BlockOf(std::uint32_t mesh) const {
    return MakeLayout().blocks.at(mesh);
}

ByteVector CPoiDataWriter::Bytes() const {
    const Layout layout = MakeLayout();
    ByteVector bytes(HEADER_SIZE, 0);
    // An overridden count changes only these two bytes: the blocks still carry m_kindCount entries
    // each.
    AppendInt16(bytes, declaredKindCount.value_or(static_cast<std::uint16_t>(m_kindCount)));
    AppendUInt32(bytes, declaredMeshCount.value_or(static_cast<std::uint32_t>(m_meshes.size())));
    AppendMeshIndex(bytes, layout.blocks, blockOverrides);
    for (const auto& [mesh, place] : layout.blocks) {
        const ByteVector block = BlockBytes(mesh, nullptr);
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return bytes;
}

bool CPoiDataWriter::WriteTo(const std::filesystem::path& path) const {
    return WriteBytesToFile(path, Bytes());
}

bool WriteBytesToFile(const std::filesystem::path& path, const ByteVector& bytes) {
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
