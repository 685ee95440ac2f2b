/*
 * Files the items of a CTravelDataWriter under their reading, category, region and guide code, and
 * hands the lists to the shared index and catalogue writers. The lists refer to items by record
 * offset in the data file, so an index fits only the data it was made from: adding an item
 * afterwards can move the records. TravelGuideFiles puts data, three of the indexes and the photo
 * archives together from the same writer.
 */
#include "tools/writers/travel_index_writer.h"

#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/poi_index_writer.h"

#include <algorithm>

namespace {

constexpr std::size_t HEADER_SIZE = 80;
constexpr std::int32_t FIRST_LEVEL_UNIT = 1000000;
constexpr std::int32_t SECOND_LEVEL_UNIT = 1000;

// The cast keeps the bits of the code, so a negative one is stored in two's complement.
ByteVector CodeKey(std::int32_t code) {
    ByteVector key;
    AppendUInt32(key, static_cast<std::uint32_t>(code));
    return key;
}

CatalogueNode CatalogueNodeOf(const TravelCodeNode& node) {
    CatalogueNode out{CodeKey(node.code), node.name, {}};
    for (const TravelCodeNode& child : node.children) {
        out.children.push_back(CatalogueNodeOf(child));
    }
    return out;
}

// The folder of a category's photo archive.
std::u16string PhotoFolder(std::uint8_t category) {
    return category == 0 ? u"S" : (category == 1 ? u"H" : u"O");
}

} // namespace

ByteVector TravelReadingIndexBytes(const CTravelDataWriter& data) {
    std::vector<std::pair<std::u16string, std::uint32_t>> readingsAt;
    // Fetched once before the loop, because each call of Offsets lays out the whole file again.
    const std::vector<std::uint32_t> offsets = data.Offsets();
    for (std::size_t i = 0; i < data.Items().size(); ++i) {
        readingsAt.emplace_back(data.Items()[i].reading, offsets[i]);
    }
    return TravelReadingIndexBytes(ReadingKeyListsOf(readingsAt));
}

ByteVector TravelReadingIndexBytes(const ReadingKeyLists& lists) {
    return PoiReadingIndexBytes(lists);
}

ByteVector TravelCategoryIndexBytes(const CTravelDataWriter& data) {
    PoiGenreLists lists;
    const std::vector<std::uint32_t> offsets = data.Offsets();
    for (std::size_t i = 0; i < data.Items().size(); ++i) {
        AddOffsetOnce(lists[static_cast<std::int8_t>(data.Items()[i].category)], offsets[i]);
    }
    return PoiGenreIndexBytes(lists);
}

ByteVector TravelRegionIndexBytes(const CTravelDataWriter& data) {
    PoiAreaLists lists;
    const std::vector<std::uint32_t> offsets = data.Offsets();
    for (std::size_t i = 0; i < data.Items().size(); ++i) {
        const TravelItem& item = data.Items()[i];
        // Prefecture 0 leaves the item out of the index altogether, even when it has a city.
        if (item.prefecture == 0) {
            continue;
        }
        AddOffsetOnce(lists.prefectures[item.prefecture], offsets[i]);
        if (item.city) {
            // The key pairs the city with its prefecture, so city 101 of prefecture 1 and city 101
            // of prefecture 2 get separate lists.
            AddOffsetOnce(lists.cities[{item.prefecture, *item.city}], offsets[i]);
        }
    }
    return PoiAreaIndexBytes(lists);
}

TravelGuideCodeLists TravelGuideCodeListsOf(const CTravelDataWriter& data) {
    TravelGuideCodeLists lists;
    const std::vector<std::uint32_t> offsets = data.Offsets();
    for (std::size_t i = 0; i < data.Items().size(); ++i) {
        const std::int32_t code = data.Items()[i].guideCode;
        if (code == 0) {
            continue;
        }
        // Integer division drops the lower digits: 1002001 is filed under 1000000, 1002000 and
        // 1002001. For a higher-level code some of the three coincide, as 1002000 is its own
        // second-level code, hence AddOffsetOnce.
        AddOffsetOnce(lists[code / FIRST_LEVEL_UNIT * FIRST_LEVEL_UNIT], offsets[i]);
        AddOffsetOnce(lists[code / SECOND_LEVEL_UNIT * SECOND_LEVEL_UNIT], offsets[i]);
        AddOffsetOnce(lists[code], offsets[i]);
    }
    return lists;
}

ByteVector TravelGuideCodeIndexBytes(const TravelGuideCodeLists& lists) {
    std::vector<IndexTableDesc> tables(3);
    for (std::size_t level = 0; level < 3; ++level) {
        // The three 8-byte descriptors take 88 to 111, which is why the size passed at the end is
        // 80 + 32 = 112.
        tables[level].descriptorAt = HEADER_SIZE + 8 + 8 * level;
    }
    // The map holds the codes ascending as signed numbers, the order of every table.
    for (const auto& [code, offsets] : lists) {
        std::size_t level = 2;
        // The first-level test must come first, since a multiple of 1000000 is also a multiple of
        // 1000.
        if (code % FIRST_LEVEL_UNIT == 0) {
            level = 0;
        } else if (code % SECOND_LEVEL_UNIT == 0) {
            level = 1;
        }
        // The entry points into the caller's map instead of copying the list, so the loop must
        // bind by reference and the map must outlive the call of IndexFileBytes.
        tables[level].entries.push_back(IndexKeyedList{CodeKey(code), &offsets});
    }
    return IndexFileBytes(HEADER_SIZE + 32, tables, IndexListOrder::Ascending);
}

ByteVector TravelCodeCatalogueBytes(const std::vector<TravelCodeNode>& firstLevel) {
    std::vector<CatalogueNode> nodes;
    for (const TravelCodeNode& node : firstLevel) {
        nodes.push_back(CatalogueNodeOf(node));
    }
    // The answer 4 is the size of the keys that CodeKey makes, the same whatever the argument.
    return CatalogueFileBytes(nodes, [](std::size_t) { return std::size_t{4}; });
}

std::map<std::u16string, ByteVector>
TravelGuideFiles(const CTravelDataWriter& data, const std::function<std::string(const TravelItem&)>& photo) {
    std::map<std::u16string, ByteVector> files;
    files[u"GUIDEBOOK.DAT"] = data.Bytes();
    files[u"GUIDEBOOK.IDX"] = TravelReadingIndexBytes(data);
    files[u"CATEGORY.IDX"] = TravelCategoryIndexBytes(data);
    files[u"REGION.IDX"] = TravelRegionIndexBytes(data);
    std::map<std::u16string, PackArchiveDesc> archives;
    for (const TravelItem& item : data.Items()) {
        if (item.photo.empty()) {
            continue;
        }
        // This creates the archive before a picture is made, so a category whose pictures all come
        // back empty still gets its file, while one whose items name no photo gets none.
        std::vector<PackMember>& members = archives[PhotoFolder(item.category)].members;
        // Items of a category may share a photo name: the first picture stored under it is kept,
        // and photo is not called again for it.
        const bool named = std::any_of(members.begin(), members.end(), [&item](const PackMember& member) {
            return member.name == item.photo;
        });
        const std::string jpeg = named ? std::string() : photo(item);
        if (!jpeg.empty()) {
            members.push_back(
                PackMember{item.photo, std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()), {}, {}});
        }
    }
    for (const auto& [folder, archive] : archives) {
        files[folder + u"\\QXIMG.DAT"] = WritePackArchive(archive);
    }
    return files;
}
