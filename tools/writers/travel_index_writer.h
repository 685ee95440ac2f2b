// Writes the index files of the travel guide over the items of a CTravelDataWriter: the reading index
// "GUIDEBOOK.IDX", the category index "CATEGORY.IDX" and the region index "REGION.IDX" (the formats of the
// POI reading, genre and area indexes), the guide-code index and the guide-code catalogue; and the whole
// folder of a guide with its photo archives. Free of any test framework.
#pragma once

#include "tools/writers/point_index_writer.h"
#include "tools/writers/travel_data_writer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

ByteVector TravelReadingIndexBytes(const CTravelDataWriter& data);
// A reading index of lists given key by key (keys of 1 to 3 characters).
ByteVector TravelReadingIndexBytes(const ReadingKeyLists& lists);
ByteVector TravelCategoryIndexBytes(const CTravelDataWriter& data);
// Each item with a prefecture is listed under it and, when it has a city, under the city.
ByteVector TravelRegionIndexBytes(const CTravelDataWriter& data);

// ---- Guide codes: a multiple of 1,000,000 is a first-level code, another multiple of 1,000 a second-level
// code, any other a third-level code.
using TravelGuideCodeLists = std::map<std::int32_t, IndexOffsets>;
// Each item with a guide code is listed under the code and the codes of the levels above it.
TravelGuideCodeLists TravelGuideCodeListsOf(const CTravelDataWriter& data);
// Tables of {i32 code, count, list offset} at 88 (first level), 96 (second) and 104 (third).
ByteVector TravelGuideCodeIndexBytes(const TravelGuideCodeLists& lists);

// The guide-code catalogue: a catalogue file keyed by i32 codes.
struct TravelCodeNode {
    std::int32_t code;
    std::u16string name;
    std::vector<TravelCodeNode> children;
};
ByteVector TravelCodeCatalogueBytes(const std::vector<TravelCodeNode>& firstLevel);

// Every file of a guide's folder by its name there: "GUIDEBOOK.DAT", "GUIDEBOOK.IDX", "CATEGORY.IDX",
// "REGION.IDX", and the photo archives "S\QXIMG.DAT", "H\QXIMG.DAT" and "O\QXIMG.DAT" holding the photo of
// each item that names one, made by photo(item) (a JPEG file's bytes); an empty picture leaves the photo out
// of its archive, as a guide that names a photo it lacks.
std::map<std::u16string, ByteVector>
TravelGuideFiles(const CTravelDataWriter& data, const std::function<std::string(const TravelItem&)>& photo);
