/*
 * Turns travel items into the bytes of one file in two passes. The first, MakeLayout, serialises
 * each record and detail just to measure it and so learns the offsets; the second, Bytes, writes
 * them again with those offsets filled in. Both passes must walk the meshes and items in the same
 * order, or the offsets point at the wrong bytes. Overrides replace stored values only, never the
 * amount of data written, so the rest of a damaged file stays where the layout puts it.
 */
#include "tools/writers/travel_data_writer.h"

#include <stdexcept>

namespace {

constexpr std::size_t HEADER_SIZE = 80;
// The index follows the header and the 4-byte mesh count: 80 + 4 = 84.
constexpr std::size_t INDEX_AT = 84;
constexpr std::size_t INDEX_ENTRY_SIZE = 16;
constexpr std::size_t CODE_CHARS = 8;

// Lengths are stored in 16 bits: 32767 characters give 65534 bytes, while 32768 would give 65536
// and wrap to 0.
std::uint16_t ByteLength(const std::u16string& text) {
    if (text.size() * 2 > 0xFFFF) {
        throw std::invalid_argument("a travel text of more than 32767 characters");
    }
    return static_cast<std::uint16_t>(text.size() * 2);
}

void AppendText(ByteVector& bytes, const std::u16string& text) {
    for (const char16_t c : text) {
        AppendInt16(bytes, c);
    }
}

void AppendLengths(ByteVector& bytes, const std::u16string* texts, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        AppendInt16(bytes, ByteLength(texts[i]));
    }
}

// The texts after the head, then the trailing values.
void AppendTextsAndValues(ByteVector& bytes, const std::u16string* texts, std::size_t count,
                          const std::vector<std::uint32_t>& values) {
    for (std::size_t i = 0; i < count; ++i) {
        AppendText(bytes, texts[i]);
    }
    for (const std::uint32_t value : values) {
        AppendUInt32(bytes, value);
    }
}

// The parking byte sits between the 11th and 12th lengths, so the lengths go out in two runs. The
// head takes 14 * 2 + 1 = 29 bytes, and the texts follow without separators.
ByteVector SightBytes(const TravelSightDesc& desc) {
    ByteVector bytes;
    AppendLengths(bytes, desc.texts.data(), 11);
    bytes.push_back(desc.parking);
    AppendLengths(bytes, desc.texts.data() + 11, 3);
    AppendTextsAndValues(bytes, desc.texts.data(), desc.texts.size(), {});
    return bytes;
}

// The 19 lengths are split 4 + 6 + 1 + 8 around the fixed fields. The runs must cover each text
// once and in order, because the texts are then written in one go and only the lengths tell where
// each ends.
ByteVector LodgingBytes(const TravelLodgingDesc& desc) {
    // The number of values goes into one byte; 256 would be stored as 0.
    if (desc.values.size() > 255) {
        throw std::invalid_argument("a lodging of more than 255 trailing values");
    }
    ByteVector bytes;
    AppendLengths(bytes, desc.texts.data(), 4);
    bytes.push_back(desc.parking);
    AppendInt16(bytes, desc.parkingCapacity);
    AppendLengths(bytes, desc.texts.data() + 4, 6);
    bytes.push_back(desc.floors);
    for (const std::uint16_t rooms : desc.rooms) {
        AppendInt16(bytes, rooms);
    }
    AppendLengths(bytes, desc.texts.data() + 10, 1);
    AppendInt16(bytes, desc.cottages);
    AppendLengths(bytes, desc.texts.data() + 11, 8);
    bytes.push_back(desc.silverStar);
    bytes.push_back(static_cast<std::uint8_t>(desc.values.size()));
    AppendTextsAndValues(bytes, desc.texts.data(), desc.texts.size(), desc.values);
    return bytes;
}

ByteVector HotSpringBytes(const TravelHotSpringDesc& desc) {
    if (desc.values.size() > 0xFFFF) {
        throw std::invalid_argument("a hot spring of more than 65535 trailing values");
    }
    ByteVector bytes;
    AppendLengths(bytes, desc.texts.data(), desc.texts.size());
    AppendInt16(bytes, static_cast<std::int32_t>(desc.values.size()));
    AppendTextsAndValues(bytes, desc.texts.data(), desc.texts.size(), desc.values);
    return bytes;
}

} // namespace

ByteVector TravelDetailBytes(const TravelDetailDesc& detail) {
    if (const auto* sight = std::get_if<TravelSightDesc>(&detail)) {
        return SightBytes(*sight);
    }
    if (const auto* lodging = std::get_if<TravelLodgingDesc>(&detail)) {
        return LodgingBytes(*lodging);
    }
    if (const auto* hotSpring = std::get_if<TravelHotSpringDesc>(&detail)) {
        return HotSpringBytes(*hotSpring);
    }
    // An item without a detail gives no bytes, so Bytes can append the result for each item
    // without a check.
    return {};
}

// The record's size depends only on its three texts, not on detailOffset or the item's overrides.
// MakeLayout relies on this when it measures with an offset of 0.
ByteVector TravelRecordBytes(const TravelItem& item, std::int32_t detailOffset) {
    if (item.code.size() > CODE_CHARS) {
        throw std::invalid_argument("an item code of more than 8 characters");
    }
    ByteVector bytes;
    bytes.push_back(item.category);
    AppendUInt32(bytes, static_cast<std::uint32_t>(item.position.x));
    AppendUInt32(bytes, static_cast<std::uint32_t>(item.position.y));
    bytes.push_back(item.attrByte);
    AppendInt16(bytes, item.attrWord);
    AppendUInt32(bytes, item.value1);
    AppendUInt32(bytes, item.value2);
    AppendUInt32(bytes, static_cast<std::uint32_t>(item.detailOffset.value_or(detailOffset)));
    // The override changes the stored length alone; the whole name is still written below. An
    // overlong name throws even with an override, as the argument of value_or is evaluated first.
    AppendInt16(bytes, item.nameBytes.value_or(ByteLength(item.name)));
    AppendInt16(bytes, ByteLength(item.reading));
    AppendInt16(bytes, ByteLength(item.photo));
    std::string code = item.code;
    code.resize(CODE_CHARS, '\0');
    bytes.insert(bytes.end(), code.begin(), code.end());
    AppendText(bytes, item.name);
    AppendText(bytes, item.reading);
    AppendText(bytes, item.photo);
    return bytes;
}

// The mesh lists hold positions in m_items, which stay valid because items are only ever appended.
std::size_t CTravelDataWriter::Add(const TravelItem& item) {
    m_items.push_back(item);
    m_meshes[item.mesh].push_back(m_items.size() - 1);
    return m_items.size() - 1;
}

void CTravelDataWriter::EmptyMesh(std::uint32_t mesh) {
    // The lookup itself creates the empty list; a mesh that already has items keeps them.
    m_meshes[mesh];
}

CTravelDataWriter::Layout CTravelDataWriter::MakeLayout() const {
    Layout layout;
    layout.records.assign(m_items.size(), 0);
    layout.details.assign(m_items.size(), 0);
    // Blocks start behind the index. With two meshes of one textless item each, the first block
    // lies at 84 + 2 * 16 = 116 and the second at 116 + 38 = 154.
    std::size_t offset = INDEX_AT + m_meshes.size() * INDEX_ENTRY_SIZE;
    for (const auto& [mesh, items] : m_meshes) {
        const std::size_t blockAt = offset;
        for (const std::size_t index : items) {
            layout.records[index] = static_cast<std::uint32_t>(offset);
            offset += TravelRecordBytes(m_items[index], 0).size();
        }
        layout.blocks[mesh] =
            MeshBlockPlace{static_cast<std::uint32_t>(blockAt), static_cast<std::uint32_t>(offset - blockAt)};
    }
    // Details follow the order of adding, not the mesh order of the records. An item without one
    // keeps the offset 0 set above.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!std::holds_alternative<std::monostate>(m_items[i].detail)) {
            layout.details[i] = static_cast<std::uint32_t>(offset);
            offset += TravelDetailBytes(m_items[i].detail).size();
        }
    }
    return layout;
}

ByteVector CTravelDataWriter::Bytes() const {
    const Layout layout = MakeLayout();
    ByteVector bytes(HEADER_SIZE, 0);
    AppendUInt32(bytes, declaredMeshCount.value_or(static_cast<std::uint32_t>(m_meshes.size())));
    AppendMeshIndex(bytes, layout.blocks, blockOverrides);
    for (const auto& [mesh, items] : m_meshes) {
        for (const std::size_t index : items) {
            const ByteVector record =
                TravelRecordBytes(m_items[index], static_cast<std::int32_t>(layout.details[index]));
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
    }
    for (const TravelItem& item : m_items) {
        const ByteVector detail = TravelDetailBytes(item.detail);
        bytes.insert(bytes.end(), detail.begin(), detail.end());
    }
    return bytes;
}

bool CTravelDataWriter::WriteTo(const std::filesystem::path& path) const {
    return WriteBytesToFile(path, Bytes());
}
