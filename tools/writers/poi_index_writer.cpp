/*
 * Builds index files in two steps: one function groups the record offsets of a CPoiDataWriter
 * under keys, and its partner turns the keys into bytes, puts them in the order the file needs and
 * hands the tables to IndexFileBytes. The tables point to the caller's offset lists, which must
 * stay alive and unchanged until the bytes are made. The grouped offsets fit the writer's contents
 * at that moment, so all points have to be added first. The catalogue and entry list functions
 * stand apart and take their data directly.
 */
#include "tools/writers/poi_index_writer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::size_t HEADER_SIZE = 80;

} // namespace

ByteVector PoiReadingIndexBytes(const PoiReadingLists& lists, PoiListOrder order) {
    std::vector<IndexTableDesc> tables(3);
    for (std::size_t n = 0; n < 3; ++n) {
        tables[n].descriptorAt = HEADER_SIZE + 8 * n;
    }
    for (const auto& [key, offsets] : lists) {
        if (key.empty() || key.size() > 3) {
            throw std::invalid_argument("a reading key of 1 to 3 characters");
        }
        tables[key.size() - 1].entries.push_back(IndexKeyedList{TextKeyBytes(key), &offsets});
    }
    for (IndexTableDesc& table : tables) {
        // The map orders by character value, which differs from byte order: U+3042 precedes U+3101
        // in the map, but their bytes 42 30 and 01 31 sort the other way round.
        SortByKeyBytes(table.entries); // little-endian bytes: the low byte of each character first
    }
    return IndexFileBytes(HEADER_SIZE + 24, tables, order);
}

PoiReadingLists PoiReadingListsOf(const CPoiDataWriter& data,
                                  const std::function<bool(const PoiPoint&)>& filter) {
    std::vector<std::pair<std::u16string, std::uint32_t>> readingsAt;
    // Taken once before the loop, since each Offsets call lays out the whole file anew; it is
    // indexed by point number, as Points is.
    const std::vector<std::uint32_t> offsets = data.Offsets();
    for (std::size_t i = 0; i < data.Points().size(); ++i) {
        if (!filter || filter(data.Points()[i])) {
            readingsAt.emplace_back(data.Points()[i].reading, offsets[i]);
        }
    }
    return ReadingKeyListsOf(readingsAt);
}

ByteVector PoiGenreIndexBytes(const PoiGenreLists& lists, PoiListOrder order) {
    IndexTableDesc table; // sorted as signed bytes, as the map holds them
    for (const auto& [genre, offsets] : lists) {
        table.entries.push_back(IndexKeyedList{ByteVector{static_cast<std::uint8_t>(genre)}, &offsets});
    }
    // The count is stored in a single byte, and 127 is the largest that stays positive when read
    // as signed.
    if (table.entries.size() > 127) {
        throw std::invalid_argument("a genre index of more than 127 entries");
    }
    ByteVector bytes = IndexFileBytes(HEADER_SIZE + 1, {table}, order);
    bytes[HEADER_SIZE] = static_cast<std::uint8_t>(table.entries.size());
    return bytes;
}

PoiGenreLists PoiGenreListsOf(const CPoiDataWriter& data) {
    PoiGenreLists lists;
    const std::vector<std::uint32_t> offsets = data.Offsets();
    for (std::size_t i = 0; i < data.Points().size(); ++i) {
        if (data.Points()[i].genre != 0) {
            // The signed key decides the table order: genre 200 becomes -56 and comes before genre
            // 1, and its byte in the file is 200 again.
            AddOffsetOnce(lists[static_cast<std::int8_t>(data.Points()[i].genre)], offsets[i]);
        }
    }
    return lists;
}

ByteVector PoiAreaIndexBytes(const PoiAreaLists& lists, PoiListOrder order) {
    IndexTableDesc prefectures{HEADER_SIZE, {}};
    for (const auto& [prefecture, offsets] : lists.prefectures) {
        prefectures.entries.push_back(
            IndexKeyedList{ByteVector{static_cast<std::uint8_t>(prefecture)}, &offsets});
    }
    // The map's order of (prefecture, city) is that of prefecture x 65536 + city.
    IndexTableDesc cities{HEADER_SIZE + 8, {}};
    // No byte sort here: it would compare the low byte of the city first and put city 256 (00 01)
    // ahead of city 1 (01 00).
    for (const auto& [key, offsets] : lists.cities) {
        ByteVector bytes{static_cast<std::uint8_t>(key.first)};
        AppendInt16(bytes, key.second);
        cities.entries.push_back(IndexKeyedList{bytes, &offsets});
    }
    return IndexFileBytes(HEADER_SIZE + 16, {prefectures, cities}, order);
}

PoiAreaLists PoiAreaListsOf(const CPoiDataWriter& data) {
    PoiAreaLists lists;
    const std::vector<std::uint32_t> offsets = data.Offsets();
    for (std::size_t i = 0; i < data.Points().size(); ++i) {
        const std::int32_t area = data.Points()[i].area;
        const auto prefecture = static_cast<std::int8_t>(area & 0xFF);
        // An area of 13 + 101 x 65536 splits into prefecture 13 and city 101; bits 8 to 15 are
        // ignored. The unsigned cast makes the shift bring in zeros for a negative area.
        const auto city = static_cast<std::int16_t>((static_cast<std::uint32_t>(area) >> 16) & 0xFFFF);
        if (prefecture == 0) {
            continue;
        }
        AddOffsetOnce(lists.prefectures[prefecture], offsets[i]);
        if (city != 0) {
            AddOffsetOnce(lists.cities[{prefecture, city}], offsets[i]);
        }
    }
    return lists;
}

ByteVector PoiDetailedGenreIndexBytes(const PoiDetailedGenreLists& lists, PoiListOrder order) {
    std::vector<IndexTableDesc> tables(3);
    for (std::size_t n = 0; n < 3; ++n) {
        // These descriptors sit at 88, 96 and 104, eight bytes past the end of the header, and 80
        // + 32 = 112 is the first byte after them.
        tables[n].descriptorAt = HEADER_SIZE + 8 + 8 * n;
    }
    for (const auto& [key, offsets] : lists) {
        if (key.empty() || key.size() > 3) {
            throw std::invalid_argument("a detailed-genre key of 1 to 3 bytes");
        }
        tables[key.size() - 1].entries.push_back(IndexKeyedList{key, &offsets});
    }
    for (IndexTableDesc& table : tables) {
        SortByKeyBytes(table.entries);
    }
    return IndexFileBytes(HEADER_SIZE + 32, tables, order);
}

PoiDetailedGenreLists PoiDetailedGenreListsOf(const CPoiDataWriter& data) {
    PoiDetailedGenreLists lists;
    const std::vector<std::uint32_t> offsets = data.Offsets();
    for (std::size_t i = 0; i < data.Points().size(); ++i) {
        const std::uint32_t code = data.Points()[i].detailedGenre;
        const std::vector<std::uint8_t> levels{static_cast<std::uint8_t>(code & 0xFF),
                                               static_cast<std::uint8_t>((code >> 8) & 0xFF),
                                               static_cast<std::uint8_t>((code >> 16) & 0xFF)};
        if (levels[0] == 0) {
            continue;
        }
        AddOffsetOnce(lists[{levels[0]}], offsets[i]);
        if (levels[1] != 0) {
            AddOffsetOnce(lists[{levels[0], levels[1]}], offsets[i]);
        }
        // Tested apart from the second level: code 0x030201 is filed under {1}, {1, 2} and {1, 2,
        // 3}, but 0x030001 under {1} and {1, 0, 3}.
        if (levels[2] != 0) {
            AddOffsetOnce(lists[levels], offsets[i]);
        }
    }
    return lists;
}

ByteVector PoiGenreCatalogueBytes(const std::vector<PoiCatalogueNode>& firstLevel) {
    return CatalogueFileBytes(firstLevel, [](std::size_t level) { return level; });
}

ByteVector PoiEntryListBytes(const std::vector<std::vector<PoiListFileEntry>>& lists,
                             std::vector<std::uint32_t>* offsets) {
    ByteVector bytes(HEADER_SIZE, 0);
    for (const std::vector<PoiListFileEntry>& list : lists) {
        // Offsets are appended, so earlier contents of the vector stay. A first list of two
        // entries at 80 takes 1 + 2 x 10 bytes, which puts the second at 101.
        if (offsets != nullptr) {
            offsets->push_back(static_cast<std::uint32_t>(bytes.size()));
        }
        bytes.push_back(static_cast<std::uint8_t>(list.size()));
        for (const PoiListFileEntry& entry : list) {
            AppendUInt32(bytes, entry.first);
            AppendUInt32(bytes, entry.second);
            AppendInt16(bytes, entry.third);
        }
    }
    return bytes;
}
