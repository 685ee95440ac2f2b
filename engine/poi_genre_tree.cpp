// The genre catalogue and the entry list files of the POI layer.
//
// Genre catalogue: a catalogue file (engine/catalogue_file.h) whose level-n entries (n = 1, 2, 3) are keyed
// by their n code bytes from the first level down.
//
// Entry list: at the offset a u8 count, then count entries of 10 bytes {u32, u32, u16}.
#include "engine/catalogue_file.h"
#include "engine/poi_layer.h"
#include "platform/base/little_endian.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t LIST_ENTRY_SIZE = 10;

// The entry whose first n code bytes are those given; null when none.
const CatalogueEntry* FindEntry(const std::vector<CatalogueEntry>& list, const std::uint8_t* code,
                                std::size_t n) {
    const auto found = std::find_if(list.begin(), list.end(), [code, n](const CatalogueEntry& entry) {
        return std::memcmp(entry.key, code, n) == 0;
    });
    return found != list.end() ? &*found : nullptr;
}

} // namespace

int CPoi::GetGenreTree(std::int32_t detailedGenre, CString cataloguePath, CArray<PoiGenreEntry>& out) {
    out.RemoveAll();
    CIndexFile file;
    if (!file.Open(cataloguePath)) {
        return POI_SEARCH_INDEX_FAILED;
    }
    const auto bits = static_cast<std::uint32_t>(detailedGenre);
    const std::uint8_t code[3] = {static_cast<std::uint8_t>(bits & 0xFF),
                                  static_cast<std::uint8_t>((bits >> 8) & 0xFF),
                                  static_cast<std::uint8_t>((bits >> 16) & 0xFF)};
    // The key of a level-n entry is its n code bytes.
    std::vector<CatalogueEntry> list = ReadCatalogueFirstLevel(file, 1);
    int level = 1;
    if (code[0] != 0 || code[1] != 0 || code[2] != 0) {
        const CatalogueEntry* first = FindEntry(list, code, 1);
        if (first == nullptr) {
            return 0;
        }
        list = ReadCatalogueChildren(file, *first, 2, 2);
        level = 2;
        if (code[1] != 0 || code[2] != 0) {
            const CatalogueEntry* second = FindEntry(list, code, 2);
            if (second == nullptr) {
                return 0;
            }
            list = ReadCatalogueChildren(file, *second, 3, 3);
            level = 3;
        }
    }
    for (const CatalogueEntry& entry : list) {
        PoiGenreEntry item;
        std::memcpy(item.code, entry.key, static_cast<std::size_t>(level));
        item.hasChildren = level < CATALOGUE_DEEPEST_LEVEL && entry.child != CATALOGUE_NO_CHILDREN ? 1 : 0;
        item.name = entry.name;
        out.Add(item);
    }
    return static_cast<int>(out.GetSize());
}

int CPoi::ReadEntryList(std::int32_t offset, CString path, CArray<PoiListEntry>& out) {
    out.RemoveAll();
    CIndexFile file;
    if (!file.Open(path)) {
        return POI_SEARCH_INDEX_FAILED;
    }
    std::uint8_t count = 0;
    if (offset < 0 || !file.ReadAt(static_cast<std::uint64_t>(offset), &count, 1) || count == 0) {
        return 0;
    }
    std::vector<std::uint8_t> entries(count * LIST_ENTRY_SIZE);
    if (!file.ReadAt(static_cast<std::uint64_t>(offset) + 1, entries.data(), entries.size())) {
        return 0; // a list that reaches beyond the file
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = entries.data() + i * LIST_ENTRY_SIZE;
        out.Add(PoiListEntry{ReadUInt32Le(at), ReadUInt32Le(at + 4), ReadUInt16Le(at + 8)});
    }
    return static_cast<int>(out.GetSize());
}
