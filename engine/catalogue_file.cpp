/*
 * Reads a catalogue tree one level at a time: the first level comes from a fixed place in the
 * file, and any entry obtained can be passed back to fetch its children. Both functions read a
 * pair of count and offset and leave the list itself to ReadLevel. Nothing is kept between calls,
 * and a failed read shows only as a shorter or empty list.
 */
#include "engine/catalogue_file.h"

#include "platform/base/little_endian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t FIRST_LEVEL_AT = 80;
// Equals the size of CatalogueEntry::key, which bounds the copy into it.
constexpr std::size_t MAX_KEY_SIZE = 4;

// The entries of a level's list; it ends early at an entry that does not lie in the file.
std::vector<CatalogueEntry> ReadLevel(CIndexFile& file, std::uint64_t offset, std::uint32_t count, int level,
                                      std::size_t keySize) {
    std::vector<CatalogueEntry> entries;
    keySize = std::min(keySize, MAX_KEY_SIZE);
    const bool hasChild = level < CATALOGUE_DEEPEST_LEVEL;
    // Key, child offset and length byte: a 4-byte key takes 9 bytes on level 1 but 5 on level 3.
    const std::size_t fixed = keySize + (hasChild ? 4 : 0) + 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t head[MAX_KEY_SIZE + 5];
        if (!file.ReadAt(static_cast<std::int64_t>(offset), head, fixed)) {
            break;
        }
        CatalogueEntry entry;
        std::memcpy(entry.key, head, keySize);
        if (hasChild) {
            entry.child = ReadInt32Le(head + keySize);
        }
        const std::uint8_t nameBytes = head[fixed - 1];
        std::uint8_t name[255];
        if (!file.ReadAt(static_cast<std::int64_t>(offset + fixed), name, nameBytes)) {
            break;
        }
        entry.name = CString::FromUtf16Le(name, nameBytes);
        entries.push_back(std::move(entry));
        // Names vary in length, so an entry is reachable only through those before it.
        offset += fixed + nameBytes;
    }
    return entries;
}

} // namespace

std::vector<CatalogueEntry> ReadCatalogueFirstLevel(CIndexFile& file, std::size_t keySize) {
    std::uint8_t descriptor[8];
    if (!file.ReadAt(FIRST_LEVEL_AT, descriptor, sizeof descriptor)) {
        return {};
    }
    return ReadLevel(file, ReadUInt32Le(descriptor), ReadUInt32Le(descriptor + 4), 1, keySize);
}

std::vector<CatalogueEntry> ReadCatalogueChildren(CIndexFile& file, const CatalogueEntry& parent,
                                                  int childLevel, std::size_t keySize) {
    std::uint8_t block[8];
    if (parent.child < 0 || !file.ReadAt(parent.child, block, sizeof block)) {
        return {};
    }
    // A child block stores the count first, the reverse of the first-level descriptor.
    return ReadLevel(file, ReadUInt32Le(block + 4), ReadUInt32Le(block), childLevel, keySize);
}
