// The sample world's travel guide: sights of the coast, the river, the lake and the hills, lodgings and hot
// springs (the directory's places of those kinds, tools/writers/sample_world_directory.h, with their
// addresses and telephone numbers), each filed under the town it lies in (the prefecture and city codes of
// the sample addresses), with a description of its category that says where it stands and how one comes to
// it from its town's station (and a sight from the nearest interchange) as far as they lie apart, and a photo
// in the archive of its category of the water and the hills around it (SampleWorldGroundAt). One
// sight's description runs longer than a screen; one lodging names a photo that its archive lacks. Every town
// has at least one item of every category.
#pragma once

#include "common/map_point.h"
#include "tools/writers/device_files.h"
#include "tools/writers/travel_data_writer.h"

#include <cstdint>
#include <string>
#include <vector>

class CNaviCommon;

// The prefecture of the sample addresses and the city code of each of SAMPLE_WORLD_TOWNS.
constexpr std::int8_t SAMPLE_WORLD_PREFECTURE = 13;
std::int16_t SampleWorldCityCode(std::size_t town);

CTravelDataWriter SampleWorldTravelGuide(const CNaviCommon& common);
// The photo of an item of the sample guide: a landscape of its category at the item's own size, as a JPEG
// (or a BMP for a name ending in ".bmp"); empty for the item whose photo is missing.
std::string SampleWorldTravelPhoto(const TravelItem& item);
// The guide's data file, its indexes and its photo archives, in the folder of the data file.
void WriteSampleWorldTravelGuide(const CDeviceFiles& device, const CNaviCommon& common);
