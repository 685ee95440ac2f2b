// The pieces every index and catalogue file of the point data (points of interest, travel guide) is written
// from: an 80-byte header, table descriptors {u32 table offset, u32 number of entries}, tables of entries
// {key bytes, u32 count, u32 list offset} in the order the readers search them, then the lists of u32 record
// offsets; and catalogue files, trees of named keys three levels deep. Free of any test framework.
#pragma once

#include "tools/writers/vector_map_writer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using IndexOffsets = std::vector<std::uint32_t>;

// How the lists are stored: ascending, or descending so that a reader must sort them.
enum class IndexListOrder { Ascending, Descending };

struct IndexKeyedList {
    ByteVector key;
    const IndexOffsets* offsets;
};

struct IndexTableDesc {
    std::optional<std::size_t>
        descriptorAt;                    // where {u32 offset, u32 count} go; none for a table found otherwise
    std::vector<IndexKeyedList> entries; // in the order the readers search them
};

// The header and descriptors up to headEnd (zero bytes where no descriptor goes), the tables, then every
// list.
ByteVector IndexFileBytes(std::size_t headEnd, const std::vector<IndexTableDesc>& tables,
                          IndexListOrder order);

// Adds an offset to a list once.
void AddOffsetOnce(IndexOffsets& list, std::uint32_t offset);
// Sorts a table's entries by their key bytes.
void SortByKeyBytes(std::vector<IndexKeyedList>& entries);
// A text as key bytes: UTF-16LE.
ByteVector TextKeyBytes(const std::u16string& text);

// Every key of 1 to 3 characters found in the readings, each listing the offsets whose reading contains it.
using ReadingKeyLists = std::map<std::u16string, IndexOffsets>;
ReadingKeyLists ReadingKeyListsOf(const std::vector<std::pair<std::u16string, std::uint32_t>>& readingsAt);

// ---- Catalogue files: at 80 {u32 offset, u32 number of entries} of the first-level list; an entry is its
// key, for levels 1 and 2 an i32 offset of its child block (-1: none), a u8 byte length of its name and the
// name; a child block is {u32 number of entries, u32 offset of the list}.
struct CatalogueNode {
    ByteVector key;
    std::u16string name;
    std::vector<CatalogueNode> children;
    bool childBlock = false; // write a child block even when there are no children
};
// keySize(level) is the key size the catalogue's entries of the level must have.
ByteVector CatalogueFileBytes(const std::vector<CatalogueNode>& firstLevel,
                              std::size_t (*keySize)(std::size_t level));
