/*
 * Builds index files and catalogue files as byte vectors. Both kinds are laid out front to back: a
 * zero or -1 goes out where an offset belongs, and PutUInt32 fills it in once the bytes it points
 * to have a place. Places are kept as indices, not pointers, because the vector moves as it grows.
 * IndexFileBytes sorts the offsets but not the entries, so TextKeyBytes, ReadingKeyListsOf and
 * SortByKeyBytes serve to prepare its keys, lists and order beforehand.
 */
#include "tools/writers/point_index_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::size_t HEADER_SIZE = 80;

void PutUInt32(ByteVector& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, so 258 goes out as 02 01 00 00; at() throws if the place lies beyond
        // the bytes written so far.
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t Here(const ByteVector& bytes) {
    return static_cast<std::uint32_t>(bytes.size());
}

// Writes a level's list and, after it, the child blocks and lists of its entries; answers its offset.
std::uint32_t WriteCatalogueList(ByteVector& bytes, const std::vector<CatalogueNode>& nodes,
                                 std::size_t level, std::size_t (*keySize)(std::size_t level)) {
    const std::uint32_t listAt = Here(bytes);
    std::vector<std::size_t> childPlaces;
    for (const CatalogueNode& node : nodes) {
        if (node.key.size() != keySize(level)) {
            throw std::invalid_argument("a catalogue key of the wrong size for its level");
        }
        bytes.insert(bytes.end(), node.key.begin(), node.key.end());
        if (level < 3) {
            childPlaces.push_back(bytes.size());
            AppendUInt32(bytes, 0xFFFFFFFF); // no children
        }
        bytes.push_back(static_cast<std::uint8_t>(node.name.size() * 2));
        const ByteVector name = TextKeyBytes(node.name);
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    // Child blocks wait until the whole list is out, so that the entries of one list stay next to
    // each other.
    for (std::size_t i = 0; i < nodes.size() && level < 3; ++i) {
        const CatalogueNode& node = nodes[i];
        if (node.children.empty() && !node.childBlock) {
            continue;
        }
        const std::uint32_t blockAt = Here(bytes);
        PutUInt32(bytes, childPlaces[i], blockAt);
        AppendUInt32(bytes, static_cast<std::uint32_t>(node.children.size()));
        AppendUInt32(bytes, 0);
        // The recursion grows bytes before the patch is made, as arguments are evaluated first.
        // With no children it appends nothing and the offset is blockAt + 8.
        PutUInt32(bytes, blockAt + 4, WriteCatalogueList(bytes, node.children, level + 1, keySize));
    }
    return listAt;
}

} // namespace

ByteVector IndexFileBytes(std::size_t headEnd, const std::vector<IndexTableDesc>& tables,
                          IndexListOrder order) {
    ByteVector bytes(headEnd, 0);
    std::vector<std::pair<std::size_t, const IndexOffsets*>> listPlaces;
    for (const IndexTableDesc& table : tables) {
        if (table.descriptorAt) {
            PutUInt32(bytes, *table.descriptorAt, Here(bytes));
            PutUInt32(bytes, *table.descriptorAt + 4, static_cast<std::uint32_t>(table.entries.size()));
        }
        for (const IndexKeyedList& entry : table.entries) {
            bytes.insert(bytes.end(), entry.key.begin(), entry.key.end());
            AppendUInt32(bytes, static_cast<std::uint32_t>(entry.offsets->size()));
            // With headEnd 88 and a first key of two bytes, the count stands at 90 and this place
            // is 94.
            listPlaces.emplace_back(bytes.size(), entry.offsets);
            AppendUInt32(bytes, 0);
        }
    }
    for (const auto& [at, offsets] : listPlaces) {
        PutUInt32(bytes, at, Here(bytes));
        IndexOffsets list = *offsets;
        if (order == IndexListOrder::Ascending) {
            std::sort(list.begin(), list.end());
        } else {
            // Sorting through reverse iterators gives descending order: 5, 9, 7 becomes 9, 7, 5.
            std::sort(list.rbegin(), list.rend());
        }
        for (const std::uint32_t offset : list) {
            AppendUInt32(bytes, offset);
        }
    }
    return bytes;
}

void AddOffsetOnce(IndexOffsets& list, std::uint32_t offset) {
    if (std::find(list.begin(), list.end(), offset) == list.end()) {
        list.push_back(offset);
    }
}

void SortByKeyBytes(std::vector<IndexKeyedList>& entries) {
    // Bytes are compared from the front, so in a UTF-16LE key the low byte counts first: U+0100
    // (00 01) sorts before U+0041 (41 00).
    std::sort(entries.begin(), entries.end(),
              [](const IndexKeyedList& a, const IndexKeyedList& b) { return a.key < b.key; });
}

ByteVector TextKeyBytes(const std::u16string& text) {
    ByteVector key;
    for (const char16_t c : text) {
        AppendInt16(key, c);
    }
    return key;
}

ReadingKeyLists ReadingKeyListsOf(const std::vector<std::pair<std::u16string, std::uint32_t>>& readingsAt) {
    ReadingKeyLists lists;
    for (const auto& [reading, offset] : readingsAt) {
        for (std::size_t length = 1; length <= 3; ++length) {
            // "ABCD" gives nine keys: A, B, C, D, AB, BC, CD, ABC and BCD. Adding length to at,
            // not subtracting it from the size, keeps short readings from wrapping below zero.
            for (std::size_t at = 0; at + length <= reading.size(); ++at) {
                AddOffsetOnce(lists[reading.substr(at, length)], offset);
            }
        }
    }
    return lists;
}

ByteVector CatalogueFileBytes(const std::vector<CatalogueNode>& firstLevel,
                              std::size_t (*keySize)(std::size_t level)) {
    ByteVector bytes(HEADER_SIZE + 8, 0);
    PutUInt32(bytes, HEADER_SIZE + 4, static_cast<std::uint32_t>(firstLevel.size()));
    // The first list starts right behind this descriptor, at 88.
    PutUInt32(bytes, HEADER_SIZE, WriteCatalogueList(bytes, firstLevel, 1, keySize));
    return bytes;
}
