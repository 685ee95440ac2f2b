// Writes the travel data file "GUIDEBOOK.DAT" from items described in a test or by sample data: the 80-byte
// header, N, the mesh index sorted by mesh code, one block of item records per mesh (records in the order
// of adding), then the detail records of the items. Counts, offsets, sizes and lengths can be overridden to
// write damaged files. Free of any test framework.
#pragma once

#include "common/map_point.h"
#include "tools/writers/poi_data_writer.h"
#include "tools/writers/vector_map_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// ---- Detail records, their texts in file order.
struct TravelSightDesc {
    std::array<std::u16string, 14> texts;
    std::uint8_t parking = 1;
};

struct TravelLodgingDesc {
    std::array<std::u16string, 19> texts;
    std::uint8_t parking = 1;
    std::uint16_t parkingCapacity = 0xFFFF;
    std::uint8_t floors = 0xFF;
    std::array<std::uint16_t, 8> rooms{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::int16_t cottages = -1;
    std::uint8_t silverStar = 0xFF;
    std::vector<std::uint32_t> values;
};

struct TravelHotSpringDesc {
    std::array<std::u16string, 20> texts;
    std::vector<std::uint32_t> values;
};

using TravelDetailDesc =
    std::variant<std::monostate, TravelSightDesc, TravelLodgingDesc, TravelHotSpringDesc>;

ByteVector TravelDetailBytes(const TravelDetailDesc& detail);

// One item of the guide. The region and guide code are not in the data file: the index writers
// (tools/writers/travel_index_writer.h) file the item under them.
struct TravelItem {
    std::uint32_t mesh = 0;    // second-level mesh code of the block that holds it
    std::uint8_t category = 0; // 0 sightseeing, 1 lodging, 2 hot spring
    MapPoint position{0, 0};
    std::uint8_t attrByte = 0;
    std::uint16_t attrWord = 0;
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::string code; // at most 8 single-byte characters; zero bytes fill the rest
    std::u16string name;
    std::u16string reading;
    std::u16string photo;
    TravelDetailDesc detail;                  // none: the record's detail offset is 0
    std::int8_t prefecture = 0;               // 0: in no region
    std::optional<std::int16_t> city;         // the city inside the prefecture
    std::int32_t guideCode = 0;               // a third-, second- or first-level code; 0: none
    std::optional<std::int32_t> detailOffset; // damage: written in place of the true one
    std::optional<std::uint16_t> nameBytes;   // damage: a name length written in place of the true one
};

// The 38-byte head and the three texts of one record, pointing at the detail offset given.
ByteVector TravelRecordBytes(const TravelItem& item, std::int32_t detailOffset);

using TravelBlockOverride = MeshBlockOverride;

class CTravelDataWriter {
public:
    // Adds the item and answers its number (in the order of adding).
    std::size_t Add(const TravelItem& item);
    // A mesh whose block is empty.
    void EmptyMesh(std::uint32_t mesh);

    const std::vector<TravelItem>& Items() const { return m_items; }
    // The offsets of the items' records and of their detail records (0 for an item without one) in the file
    // that Bytes writes.
    std::vector<std::uint32_t> Offsets() const { return MakeLayout().records; }
    std::uint32_t OffsetOf(std::size_t item) const { return MakeLayout().records.at(item); }
    std::uint32_t DetailOffsetOf(std::size_t item) const { return MakeLayout().details.at(item); }
    // Offset and size of a mesh's block; throws std::out_of_range for a mesh without one.
    MeshBlockPlace BlockOf(std::uint32_t mesh) const { return MakeLayout().blocks.at(mesh); }

    // Damage: values written in place of the true ones.
    std::optional<std::uint32_t> declaredMeshCount;
    std::map<std::uint32_t, TravelBlockOverride> blockOverrides;

    ByteVector Bytes() const;
    bool WriteTo(const std::filesystem::path& path) const;

private:
    struct Layout {
        std::map<std::uint32_t, MeshBlockPlace> blocks;
        std::vector<std::uint32_t> records; // by item
        std::vector<std::uint32_t> details; // by item
    };
    Layout MakeLayout() const;

    std::vector<TravelItem> m_items;
    std::map<std::uint32_t, std::vector<std::size_t>> m_meshes; // items of each mesh, ascending mesh code
};
