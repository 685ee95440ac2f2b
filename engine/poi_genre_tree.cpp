// The genre catalogue and the entry list files of the POI layer.
//
// Genre catalogue: at 80 {u32 offset, u32 number of entries} of the first-level list. A level-n entry
// (n = 1, 2, 3) is the key (the n code bytes from the first level down), for levels 1 and 2 an i32 file
// offset of its child block (-1: none), a u8 byte length of the name and the name (UTF-16LE). A child block
// is {u32 number of entries, u32 file offset of the list}.
//
// Entry list: at the offset a u8 count, then count entries of 10 bytes {u32, u32, u16}.
#include "engine/index_file.h"
#include "engine/poi_layer.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint64_t CATALOGUE_FIRST_LEVEL_AT = 80;
constexpr std::int32_t NO_CHILDREN = -1;
constexpr int DEEPEST_LEVEL = 3;
constexpr std::size_t LIST_ENTRY_SIZE = 10;

struct CatalogueEntry {
    std::uint8_t code[3] = {};
    std::int32_t child = NO_CHILDREN;
    CString name;
};

// The entries of a level's list; it ends early at an entry that does not lie in the file.
std::vector<CatalogueEntry> ReadLevel(CIndexFile& file, std::uint64_t offset, std::uint32_t count,
                                      int level) {
    std::vector<CatalogueEntry> entries;
    const std::size_t fixed = static_cast<std::size_t>(level) + (level < DEEPEST_LEVEL ? 4 : 0) + 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t head[8];
        if (!file.ReadAt(offset, head, fixed)) {
            break;
        }
        CatalogueEntry entry;
        std::memcpy(entry.code, head, static_cast<std::size_t>(level));
        if (level < DEEPEST_LEVEL) {
            entry.child = ReadInt32Le(head + level);
        }
        const std::uint8_t nameBytes = head[fixed - 1];
        std::uint8_t name[255];
        if (!file.ReadAt(offset + fixed, name, nameBytes)) {
            break;
        }
        entry.name = CString::FromUtf16Le(name, nameBytes);
        entries.push_back(std::move(entry));
        offset += fixed + nameBytes;
    }
    return entries;
}

// The child list of an entry of level 1 or 2; empty without a child block.
std::vector<CatalogueEntry> ReadChildren(CIndexFile& file, const CatalogueEntry& parent, int childLevel) {
    std::uint8_t block[8];
    if (parent.child == NO_CHILDREN || parent.child < 0 ||
        !file.ReadAt(static_cast<std::uint64_t>(parent.child), block, sizeof block)) {
        return {};
    }
    return ReadLevel(file, ReadUInt32Le(block + 4), ReadUInt32Le(block), childLevel);
}

// The entry whose first n code bytes are those given; null when none.
const CatalogueEntry* FindEntry(const std::vector<CatalogueEntry>& list, const std::uint8_t* code,
                                std::size_t n) {
    const auto found = std::find_if(list.begin(), list.end(), [code, n](const CatalogueEntry& entry) {
        return std::memcmp(entry.code, code, n) == 0;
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
    std::uint8_t descriptor[8];
    std::vector<CatalogueEntry> list;
    if (file.ReadAt(CATALOGUE_FIRST_LEVEL_AT, descriptor, sizeof descriptor)) {
        list = ReadLevel(file, ReadUInt32Le(descriptor), ReadUInt32Le(descriptor + 4), 1);
    }
    int level = 1;
    if (code[0] != 0 || code[1] != 0 || code[2] != 0) {
        const CatalogueEntry* first = FindEntry(list, code, 1);
        if (first == nullptr) {
            return 0;
        }
        list = ReadChildren(file, *first, 2);
        level = 2;
        if (code[1] != 0 || code[2] != 0) {
            const CatalogueEntry* second = FindEntry(list, code, 2);
            if (second == nullptr) {
                return 0;
            }
            list = ReadChildren(file, *second, 3);
            level = 3;
        }
    }
    for (const CatalogueEntry& entry : list) {
        PoiGenreEntry item;
        std::memcpy(item.code, entry.code, static_cast<std::size_t>(level));
        item.hasChildren = level < DEEPEST_LEVEL && entry.child != NO_CHILDREN ? 1 : 0;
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
