// The index searches of the travel guide and its guide-code catalogue: offset lists looked up in the index
// files and intersected as stored, then the surviving records read from the data file.
#include "engine/catalogue_file.h"
#include "engine/index_file.h"
#include "engine/reading_keyword.h"
#include "engine/travel_layer.h"
#include "platform/base/little_endian.h"

#include <algorithm>
#include <optional>

namespace {

// Guide codes have three levels: a multiple of 1,000,000 is a first-level code, another multiple of 1,000
// a second-level code, any other a third-level code.
constexpr std::int32_t FIRST_LEVEL_UNIT = 1000000;
constexpr std::int32_t SECOND_LEVEL_UNIT = 1000;
// Descriptors of the guide-code index's tables of first-, second- and third-level codes.
constexpr std::uint64_t GUIDE_CODE_TABLES_AT = 88;
// Catalogue entries are keyed by their i32 code.
constexpr std::size_t CATALOGUE_CODE_SIZE = 4;

int CategoryList(std::uint8_t category, const CString& path, OffsetList& out) {
    return ReadKeyList(
        path,
        [category](CIndexFile& file) { return FindSignedByteKey(file, static_cast<std::int8_t>(category)); },
        out);
}

// The list of a prefecture (city TRAVEL_NO_CITY) or of one of its cities.
int RegionList(std::uint8_t prefecture, std::int16_t city, const CString& path, OffsetList& out) {
    return ReadKeyList(
        path,
        [prefecture, city](CIndexFile& file) {
            return FindAreaKey(file, static_cast<std::int8_t>(prefecture),
                               city != TRAVEL_NO_CITY ? std::optional<std::int16_t>(city) : std::nullopt);
        },
        out);
}

int GuideCodeList(std::int32_t code, const CString& path, OffsetList& out) {
    int level = 2;
    if (code % FIRST_LEVEL_UNIT == 0) {
        level = 0;
    } else if (code % SECOND_LEVEL_UNIT == 0) {
        level = 1;
    }
    return ReadKeyList(
        path,
        [code, level](CIndexFile& file) {
            return FindInt32Key(file, GUIDE_CODE_TABLES_AT + 8 * level, code);
        },
        out);
}

std::int32_t CodeOf(const CatalogueEntry& entry) {
    return ReadInt32Le(entry.key);
}

// The entry of the code in a catalogue list (a linear scan); null when none.
const CatalogueEntry* FindCode(const std::vector<CatalogueEntry>& list, std::int32_t code) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [code](const CatalogueEntry& entry) { return CodeOf(entry) == code; });
    return found != list.end() ? &*found : nullptr;
}

} // namespace

int CTravel::Search(std::uint8_t category, CString categoryIndexPath, std::uint8_t prefecture,
                    std::int16_t city, CString regionIndexPath, std::int32_t guideCode,
                    CString guideCodeIndexPath, CString keyword, CString readingIndexPath, int maxCount,
                    CArray<TravelResult>& out) {
    out.RemoveAll();
    CWorkingList working;
    OffsetList list;
    if (category != TRAVEL_NO_CATEGORY && !categoryIndexPath.IsEmpty() &&
        !working.Take(CategoryList(category, categoryIndexPath, list), list)) {
        return 0;
    }
    if (working.IsOpen() && prefecture != TRAVEL_NO_PREFECTURE && !regionIndexPath.IsEmpty() &&
        !working.Take(RegionList(prefecture, city, regionIndexPath, list), list)) {
        return 0;
    }
    if (working.IsOpen() && guideCode != TRAVEL_NO_GUIDE_CODE && !guideCodeIndexPath.IsEmpty() &&
        !working.Take(GuideCodeList(guideCode, guideCodeIndexPath, list), list)) {
        return 0;
    }
    if (working.IsOpen() && !keyword.IsEmpty() && !readingIndexPath.IsEmpty() &&
        !working.Take(ReadKeywordList(readingIndexPath, keyword, KeywordListOrder::AsStored, list), list)) {
        return 0;
    }
    // A long keyword is sought in every reading, also when it was not looked up in an index.
    const bool filter = IsLongKeyword(keyword);
    for (const std::uint32_t offset : working.Offsets()) {
        TravelResult item;
        if (offset > static_cast<std::uint32_t>(INT32_MAX) ||
            ReadResult(static_cast<std::int32_t>(offset), item) == 0 ||
            (filter && !ReadingContains(item.reading, keyword))) {
            continue; // an offset outside the data file selects nothing
        }
        out.Add(item);
        if (maxCount > 0 && out.GetSize() >= maxCount) {
            break;
        }
    }
    return 1;
}

int CTravel::GetCodeTree(std::int32_t guideCode, CString cataloguePath, CArray<TravelCodeEntry>& out) {
    out.RemoveAll();
    CIndexFile file;
    if (!file.Open(cataloguePath)) {
        return 0;
    }
    std::vector<CatalogueEntry> list = ReadCatalogueFirstLevel(file, CATALOGUE_CODE_SIZE);
    int level = 1;
    if (guideCode != 0) {
        const std::int32_t firstCode = guideCode / FIRST_LEVEL_UNIT * FIRST_LEVEL_UNIT;
        const CatalogueEntry* first = FindCode(list, firstCode);
        if (first == nullptr) {
            return 1;
        }
        list = ReadCatalogueChildren(file, *first, 2, CATALOGUE_CODE_SIZE);
        level = 2;
        if (guideCode != firstCode) {
            const CatalogueEntry* second = FindCode(list, guideCode);
            if (second == nullptr) {
                return 1;
            }
            list = ReadCatalogueChildren(file, *second, 3, CATALOGUE_CODE_SIZE);
            level = 3;
        }
    }
    for (const CatalogueEntry& entry : list) {
        TravelCodeEntry item;
        item.code = CodeOf(entry);
        item.hasChildren = level < CATALOGUE_DEEPEST_LEVEL && entry.child != CATALOGUE_NO_CHILDREN ? 1 : 0;
        item.name = entry.name;
        out.Add(item);
    }
    return 1;
}
