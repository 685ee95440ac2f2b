// A sample travel guide: sightseeing spots, lodgings and hot springs scattered over second-level meshes from
// a fixed seed, each with a name, a katakana reading, a photo name, a region, a guide code and a detail
// record of its category, and the guide-code catalogue over their codes. Free of any test framework.
#pragma once

#include "tools/writers/travel_index_writer.h"

#include <cstdint>
#include <string>
#include <vector>

class CNaviCommon;

// itemsPerMesh items in each of columns x rows second-level meshes from the south-west one.
CTravelDataWriter SampleTravelGuide(const CNaviCommon& common, std::uint32_t southWest, int columns, int rows,
                                    int itemsPerMesh, std::uint32_t seed = 1);
// The catalogue of the guide codes the sample items use: two first-level codes with three second-level
// codes each, every one with its third-level codes.
std::vector<TravelCodeNode> SampleTravelCodeCatalogue();
// A place of the guide: the rest of its record is drawn as the sample's.
struct TravelSpot {
    std::uint8_t category = 0; // 0 sightseeing, 1 lodging, 2 hot spring
    MapPoint position{0, 0};
    std::u16string name;
    std::u16string reading;
};
// The guide of those places, in their order.
CTravelDataWriter SampleTravelGuideOf(const CNaviCommon& common, const std::vector<TravelSpot>& spots,
                                      std::uint32_t seed = 1);
// A small photo of an item: a JPEG of 16 x 12 pixels in a colour of its category.
std::string SampleTravelPhoto(const TravelItem& item);
