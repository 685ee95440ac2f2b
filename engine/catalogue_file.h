// Catalogue files of the point data: trees of named codes, three levels deep (the POI genre catalogue, the
// travel guide's code catalogue).
//
// At 80 {u32 offset, u32 number of entries} of the first-level list. An entry is its key, for the first two
// levels an i32 file offset of its child block (-1: none), a u8 byte length of the name and the name
// (UTF-16LE). A child block is {u32 number of entries, u32 file offset of the list}. Lists are read entry
// by entry and end early at an entry that does not lie in the file.
#pragma once

#include "engine/index_file.h"
#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::int32_t CATALOGUE_NO_CHILDREN = -1;
constexpr int CATALOGUE_DEEPEST_LEVEL = 3;

struct CatalogueEntry {
    std::uint8_t key[4] = {}; // the key's bytes as stored
    std::int32_t child = CATALOGUE_NO_CHILDREN;
    CString name;
};

// The entries of the first level, whose keys have keySize bytes (at most 4).
std::vector<CatalogueEntry> ReadCatalogueFirstLevel(CIndexFile& file, std::size_t keySize);
// The entries of the list below an entry of level 1 or 2 (its children are of childLevel), whose keys have
// keySize bytes; none without a child block.
std::vector<CatalogueEntry> ReadCatalogueChildren(CIndexFile& file, const CatalogueEntry& parent,
                                                  int childLevel, std::size_t keySize);
