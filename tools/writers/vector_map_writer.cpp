/*
 * Encodes map features as little-endian records, collects them by mesh and kind, and lays them out
 * as one file. A call such as Area or Text32 encodes its record first, then Add appends it to the
 * kind in m_meshes, which Bytes later turns into header, counts, directory and blocks. The 16-bit
 * and 32-bit forms share templates that pick the field width from the coordinate type. Declared
 * overrides replace only the field written; the layout itself keeps following the true sizes.
 */
#include "tools/writers/vector_map_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t HEADER_SIZE = 80;
// Mesh code, block offset and block size at four bytes each, then 12 zero bytes. Bytes and BlockOf
// both compute offsets from this, so it must match what Bytes appends per mesh.
constexpr std::size_t DIRECTORY_ENTRY_SIZE = 24;

void AppendInt32(ByteVector& bytes, std::int32_t value) {
    AppendUInt32(bytes, static_cast<std::uint32_t>(value));
}

// This overload pair sets the record width: the templates below call it with the point's own
// member type, giving two bytes for ShortXY and four for LongXY.
void AppendCoordinate(ByteVector& bytes, std::int16_t value) {
    AppendInt16(bytes, value);
}

void AppendCoordinate(ByteVector& bytes, std::int32_t value) {
    AppendInt32(bytes, value);
}

// The bounding box of the points (zero for none), in the points' own width.
template <class XY>
void AppendBoxOf(ByteVector& bytes, const std::vector<XY>& points) {
    XY low{}, high{};
    if (!points.empty()) {
        // Starting from the first point keeps the origin out of the box: (5, 5) and (9, 9) must
        // give a minimum of 5, not 0.
        low = high = points.front();
    }
    for (const XY& p : points) {
        low = XY{std::min(low.x, p.x), std::min(low.y, p.y)};
        high = XY{std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    AppendCoordinate(bytes, low.x);
    AppendCoordinate(bytes, low.y);
    AppendCoordinate(bytes, high.x);
    AppendCoordinate(bytes, high.y);
}

template <class XY>
void AppendPoints(ByteVector& bytes, const std::vector<XY>& points) {
    for (const XY& p : points) {
        AppendCoordinate(bytes, p.x);
        AppendCoordinate(bytes, p.y);
    }
}

template <class XY>
ByteVector AreaRecord(const std::vector<XY>& vertices, const ByteVector& edgeFlags) {
    // Four vertices need three flags, as the closing edge has none. An empty list means an area
    // without flags and passes for any vertex count.
    if (!edgeFlags.empty() && edgeFlags.size() + 1 != vertices.size()) {
        throw std::invalid_argument("an area has one edge flag fewer than vertices");
    }
    ByteVector bytes;
    AppendBoxOf(bytes, vertices);
    const auto n = static_cast<std::int32_t>(vertices.size());
    // The sign tells a reader whether flags follow the points. The field has 16 bits, so the count
    // must not exceed 32767. A 16-bit rectangle with flags takes 8 bytes of box, 2 of count (-4),
    // 16 of points and 3 of flags, 29 in all.
    AppendInt16(bytes, edgeFlags.empty() ? n : -n);
    AppendPoints(bytes, vertices);
    bytes.insert(bytes.end(), edgeFlags.begin(), edgeFlags.end());
    return bytes;
}

template <class XY>
ByteVector LineRecord(const std::vector<XY>& points) {
    ByteVector bytes;
    AppendBoxOf(bytes, points);
    AppendInt16(bytes, static_cast<std::int32_t>(points.size()));
    AppendPoints(bytes, points);
    return bytes;
}

// The anchor, then u8 b and b bytes of the text in UTF-16LE.
template <class Coordinate>
ByteVector AnchoredText(Coordinate x, Coordinate y, std::u16string_view text,
                        std::optional<std::uint8_t> byteLength) {
    ByteVector bytes;
    AppendCoordinate(bytes, x);
    AppendCoordinate(bytes, y);
    // The length counts bytes, not characters, and is stored in one byte, so a text can have at
    // most 127 UTF-16 units unless the length is overridden.
    const auto length = byteLength.value_or(static_cast<std::uint8_t>(text.size() * 2));
    bytes.push_back(length);
    // Runs over the declared length rather than the text: a longer one is filled with zero bytes,
    // a shorter one cuts the text. Two characters give 4 bytes, and an override of 3 stops after
    // the low byte of the second.
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t ch = i / 2 < text.size() ? text[i / 2] : u'\0';
        bytes.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? ch : ch >> 8));
    }
    return bytes;
}

} // namespace

// Keeps the low 16 bits only: -4 is written as FC FF, and 70000 would come out as 4464.
void AppendInt16(ByteVector& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    bytes.push_back(static_cast<std::uint8_t>(bits));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
}

void AppendUInt32(ByteVector& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void AppendBox(ByteVector& bytes, const std::vector<ShortXY>& points) {
    AppendBoxOf(bytes, points);
}

ByteVector ShortAreaRecord(const std::vector<ShortXY>& vertices, const ByteVector& edgeFlags) {
    return AreaRecord(vertices, edgeFlags);
}

ByteVector ShortLineRecord(const std::vector<ShortXY>& points) {
    return LineRecord(points);
}

ByteVector LongAreaRecord(const std::vector<LongXY>& vertices, const ByteVector& edgeFlags) {
    return AreaRecord(vertices, edgeFlags);
}

ByteVector LongLineRecord(const std::vector<LongXY>& points) {
    return LineRecord(points);
}

// Only the anchor widens to 32 bits; the length byte and the text are the same as in TextRecord.
ByteVector LongTextRecord(std::int32_t x, std::int32_t y, std::u16string_view text,
                          std::optional<std::uint8_t> byteLength) {
    return AnchoredText(x, y, text, byteLength);
}

std::vector<LongXY> LongRect(std::int32_t left, std::int32_t bottom, std::int32_t right, std::int32_t top) {
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

// A fixed six bytes, with neither bounding box nor count.
ByteVector MarkRecord(std::int16_t x, std::int16_t y, std::int16_t heading) {
    ByteVector bytes;
    AppendInt16(bytes, x);
    AppendInt16(bytes, y);
    AppendInt16(bytes, heading);
    return bytes;
}

ByteVector TextRecord(std::int16_t x, std::int16_t y, std::u16string_view text,
                      std::optional<std::uint8_t> byteLength) {
    return AnchoredText(x, y, text, byteLength);
}

// The order fixes what edge flags mean for a rectangle: flag 0 is the south edge, 1 the east, 2
// the north. The west edge closes the ring and cannot be flagged.
std::vector<ShortXY> ShortRect(std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t top) {
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

CVectorMapWriter::CVectorMapWriter(MeshInfoForm form, int kindCount) : m_form(form), m_kindCount(kindCount) {}

VectorMesh& CVectorMapWriter::Mesh(std::uint32_t meshCode) {
    // Creates the mesh on first use. The resize gives a new mesh its K kinds and changes nothing
    // on later calls. The reference stays valid while other meshes are added, as std::map does not
    // move its elements, so a caller can use it to set overrides.
    VectorMesh& mesh = m_meshes[meshCode];
    mesh.kinds.resize(static_cast<std::size_t>(m_kindCount));
    return mesh;
}

CVectorMapWriter& CVectorMapWriter::Add(std::uint32_t meshCode, int kind, char letter,
                                        const ByteVector& record) {
    // A kind outside 0..K-1 throws std::out_of_range, but by then Mesh has already created the
    // entry.
    AddMeshRecord(Mesh(meshCode), kind, letter, record);
    return *this;
}

CVectorMapWriter& CVectorMapWriter::Area(std::uint32_t meshCode, int kind,
                                         const std::vector<ShortXY>& vertices, const ByteVector& edgeFlags) {
    return Add(meshCode, kind, 'P', ShortAreaRecord(vertices, edgeFlags));
}

CVectorMapWriter& CVectorMapWriter::Line(std::uint32_t meshCode, int kind,
                                         const std::vector<ShortXY>& points) {
    return Add(meshCode, kind, 'L', ShortLineRecord(points));
}

CVectorMapWriter& CVectorMapWriter::Mark(std::uint32_t meshCode, int kind, std::int16_t x, std::int16_t y,
                                         std::int16_t heading) {
    return Add(meshCode, kind, 'M', MarkRecord(x, y, heading));
}

CVectorMapWriter& CVectorMapWriter::Text(std::uint32_t meshCode, int kind, std::int16_t x, std::int16_t y,
                                         std::u16string_view text) {
    return Add(meshCode, kind, 'C', TextRecord(x, y, text));
}

CVectorMapWriter& CVectorMapWriter::Area32(std::uint32_t meshCode, int kind,
                                           const std::vector<LongXY>& vertices, const ByteVector& edgeFlags,
                                           char letter) {
    return Add(meshCode, kind, letter, LongAreaRecord(vertices, edgeFlags));
}

CVectorMapWriter& CVectorMapWriter::Line32(std::uint32_t meshCode, int kind,
                                           const std::vector<LongXY>& points, char letter) {
    return Add(meshCode, kind, letter, LongLineRecord(points));
}

CVectorMapWriter& CVectorMapWriter::Text32(std::uint32_t meshCode, int kind, std::int32_t x, std::int32_t y,
                                           std::u16string_view text) {
    return Add(meshCode, kind, 'C', LongTextRecord(x, y, text));
}

CVectorMapWriter& CVectorMapWriter::EmptyMesh(std::uint32_t meshCode) {
    // The call is made for its side effect: the mesh now exists with K unused kinds and so gets a
    // directory entry and a block.
    Mesh(meshCode);
    return *this;
}

ByteVector MeshBlockBytes(const VectorMesh& mesh, MeshInfoForm form) {
    const std::size_t infoSize = form == MeshInfoForm::Base ? 9 : 7;
    ByteVector bytes;
    // Offsets count from the start of the block, so the first records come right after the info
    // table: 4 kinds in the 7-byte form start at 28. A kind without records gets the same offset
    // as the kind after it.
    std::size_t offset = infoSize * mesh.kinds.size();
    for (const VectorKind& kind : mesh.kinds) {
        bytes.push_back(static_cast<std::uint8_t>(kind.letter));
        const std::int32_t count = kind.declaredCount.value_or(kind.count);
        if (form == MeshInfoForm::Base) {
            AppendUInt32(bytes, static_cast<std::uint32_t>(count));
        } else {
            AppendInt16(bytes, count);
        }
        AppendUInt32(bytes, kind.declaredOffset.value_or(static_cast<std::uint32_t>(offset)));
        // Advances by the true size even when the offset was overridden, so the following kinds
        // still point at their own records.
        offset += kind.records.size();
    }
    for (const VectorKind& kind : mesh.kinds) {
        bytes.insert(bytes.end(), kind.records.begin(), kind.records.end());
    }
    return bytes;
}

void AddMeshRecord(VectorMesh& mesh, int kind, char letter, const ByteVector& record) {
    VectorKind& target = mesh.kinds.at(static_cast<std::size_t>(kind));
    // The letter belongs to the kind, not the record: a later record with another letter relabels
    // the earlier ones as well.
    target.letter = letter;
    ++target.count;
    target.records.insert(target.records.end(), record.begin(), record.end());
}

ByteVector CVectorMapWriter::Bytes() const {
    ByteVector bytes(HEADER_SIZE, 0);
    const std::string title = "maplark test vector map";
    std::copy(title.begin(), title.end(), bytes.begin());
    AppendUInt32(bytes, declaredKindCount.value_or(static_cast<std::uint32_t>(m_kindCount)));
    AppendUInt32(bytes, declaredDirectoryCount.value_or(static_cast<std::uint32_t>(m_meshes.size())));

    // The blocks are built while the directory is written, because each entry needs its block's
    // size, and kept until all entries are out.
    std::vector<ByteVector> blocks;
    blocks.reserve(m_meshes.size());
    // At this point bytes holds the header and two counts, 88 bytes; with two meshes the first
    // block starts at 88 + 48 = 136. The real number of meshes is used, even if another count was
    // declared.
    std::size_t offset = bytes.size() + DIRECTORY_ENTRY_SIZE * m_meshes.size();
    // The map iterates in ascending mesh code, which sorts the directory and puts the blocks in
    // the same order.
    for (const auto& [code, mesh] : m_meshes) {
        blocks.push_back(MeshBlockBytes(mesh, m_form));
        AppendUInt32(bytes, code);
        AppendUInt32(bytes, static_cast<std::uint32_t>(offset));
        AppendUInt32(bytes,
                     mesh.declaredBlockSize.value_or(static_cast<std::uint32_t>(blocks.back().size())));
        bytes.insert(bytes.end(), 12, 0);
        offset += blocks.back().size();
    }
    for (const ByteVector& block : blocks) {
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return bytes;
}

CVectorMapWriter::BlockPlace CVectorMapWriter::BlockOf(std::uint32_t meshCode) const {
    // The 8 stands for the two count fields after the header, so this start must agree with the
    // one in Bytes. Blocks are encoded again on each call, and the answer gives the true size even
    // where the directory declares another.
    return FindBlockPlace(m_meshes, meshCode, HEADER_SIZE + 8 + DIRECTORY_ENTRY_SIZE * m_meshes.size(),
                          [this](const VectorMesh& mesh) { return MeshBlockBytes(mesh, m_form); });
}

void CVectorMapWriter::Write(const CDeviceFiles& device, std::u16string_view devicePath) const {
    const ByteVector bytes = Bytes();
    // The string serves only as a byte container; being built from a range, it keeps the zero
    // bytes.
    device.WriteFile(devicePath, std::string(bytes.begin(), bytes.end()));
}
