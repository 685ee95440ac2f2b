// Writes the index files of the POI data: reading indexes ("QXPOI.IDX" and the station, interchange and
// airport indexes), the genre index "POICATE.IDX", the area index "POIADDR.IDX" and the detailed-genre
// index "POIGENRE.IDX", plus the genre catalogue and the entry list files. Each file is an 80-byte header,
// its table descriptors, the tables of {key, u32 count, u32 list offset} sorted as the readers search them,
// and the lists of u32 record offsets.
//
// The lists can be built from the points of a CPoiDataWriter, so that a test or the sample data describes
// its points once and gets every index over them. Free of any test framework.
#pragma once

#include "tools/writers/poi_data_writer.h"
#include "tools/writers/point_index_writer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using PoiOffsets = IndexOffsets;
using PoiListOrder = IndexListOrder;

// ---- Reading index: keys of 1 to 3 characters.
using PoiReadingLists = ReadingKeyLists;
ByteVector PoiReadingIndexBytes(const PoiReadingLists& lists, PoiListOrder order = PoiListOrder::Ascending);
// Every key of 1 to 3 characters found in the readings of the points that the filter takes (all without
// one), each listing the records whose reading contains it.
PoiReadingLists PoiReadingListsOf(const CPoiDataWriter& data,
                                  const std::function<bool(const PoiPoint&)>& filter = nullptr);

// ---- Genre index: signed one-byte genre codes.
using PoiGenreLists = std::map<std::int8_t, PoiOffsets>;
ByteVector PoiGenreIndexBytes(const PoiGenreLists& lists, PoiListOrder order = PoiListOrder::Ascending);
// The records of each genre (genre 0, none, is not listed).
PoiGenreLists PoiGenreListsOf(const CPoiDataWriter& data);

// ---- Area index: prefectures, and cities keyed by (prefecture, city).
struct PoiAreaLists {
    std::map<std::int8_t, PoiOffsets> prefectures;
    std::map<std::pair<std::int8_t, std::int16_t>, PoiOffsets> cities;
};
ByteVector PoiAreaIndexBytes(const PoiAreaLists& lists, PoiListOrder order = PoiListOrder::Ascending);
// Each point with an area is listed under its prefecture and, when the area has a city, under its city.
PoiAreaLists PoiAreaListsOf(const CPoiDataWriter& data);

// ---- Detailed-genre index: keys of 1, 2 or 3 bytes (the levels from the first down).
using PoiDetailedGenreLists = std::map<std::vector<std::uint8_t>, PoiOffsets>;
ByteVector PoiDetailedGenreIndexBytes(const PoiDetailedGenreLists& lists,
                                      PoiListOrder order = PoiListOrder::Ascending);
// Each point with a detailed genre is listed under its first level, its first two levels when the second
// is set and all three when the third is.
PoiDetailedGenreLists PoiDetailedGenreListsOf(const CPoiDataWriter& data);

// ---- Genre catalogue: a tree of named detailed genres, three levels deep, each keyed by its code bytes from
// the first level down, one per level.
using PoiCatalogueNode = CatalogueNode;
ByteVector PoiGenreCatalogueBytes(const std::vector<PoiCatalogueNode>& firstLevel);

// ---- Entry list file: lists of {u32, u32, u16} entries, each a u8 count and its entries; the offset of
// each list is written to offsets.
struct PoiListFileEntry {
    std::uint32_t first;
    std::uint32_t second;
    std::uint16_t third;
};
ByteVector PoiEntryListBytes(const std::vector<std::vector<PoiListFileEntry>>& lists,
                             std::vector<std::uint32_t>* offsets);
