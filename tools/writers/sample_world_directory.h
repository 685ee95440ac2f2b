// The directory of the sample world's named places: every place that its points of interest, its travel
// guide, its telephone numbers and its factory points name, each with its one position, its one address and
// its one telephone number. The writers of those files take their places from here, and the address data
// lists every place's house number at the place itself, so that a place is found at the same point and
// under the same address and number whichever search finds it.
#pragma once

#include "common/map_point.h"
#include "tools/writers/sample_world_places.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The prefecture of every address of the sample world.
inline constexpr const char16_t* SAMPLE_WORLD_PREFECTURE_NAME = u"東都";
inline constexpr const char16_t* SAMPLE_WORLD_PREFECTURE_READING = u"とうと";

// What a place is, which says the files that list it.
enum class SampleWorldPlaceKind {
    // Points of interest with a symbol on the map.
    Station,
    Shop,
    Restaurant,
    Hospital,
    // Points of interest that only the searches find.
    Campsite,
    RoadsideStation,
    Interchange,
    Airport,
    // In the telephone data only: the town's hall, and its tourist information office in its station.
    Hall,
    TouristOffice,
    // The travel guide's sights, lodgings and hot springs.
    Sight,
    Lodging,
    HotSpring,
};

// What stands around a place, as the travel guide's texts describe it: the first that holds of the sea's
// shore within 1 km, the lake's within 1.5 km, the river within 500 m, the built-up middle of its town
// (within 2 km of the middle of one of its districts, the outlying ones aside), the hills (300 m up and
// more), else the fields around the towns.
enum class SampleWorldSetting {
    Seaside,
    Lakeside,
    Riverside,
    Town,
    Hills,
    Countryside,
    Count, // the number of settings
};

// The house number of a place in the address data: a district of its town (an index of
// SampleWorldTownDistricts), a chome of the district and a house of the chome.
struct SampleWorldHouse {
    std::size_t district = 0;
    std::uint32_t chome = 0;
    std::uint32_t house = 0;
};

struct SampleWorldPlace {
    SampleWorldPlaceKind kind = SampleWorldPlaceKind::Station;
    std::u16string name;
    std::u16string reading; // in katakana
    MapPoint position{0, 0};
    std::size_t town = 0; // an index of SAMPLE_WORLD_TOWNS
    int variant = 0;      // its number among the places of its kind in its town (the POI's detailed genre)
    // The interchanges have neither an address nor a telephone number.
    bool addressed = true;
    SampleWorldHouse house;
    std::u16string address; // "東都青葉市中央１－６"
    std::u16string phone;   // as written, "046-100-1111"
    SampleWorldSetting setting = SampleWorldSetting::Town;
    // The photo a guide item names and its size (0: the archive lacks it).
    const char* photo = nullptr;
    int photoWidth = 0;
    int photoHeight = 0;
};

// Every place, in the order the writers list them: the stations and the places of each town, the shops and
// restaurants of the city's districts, the campsites and roadside stations, the interchanges, the airport,
// the halls and tourist information offices, and the items of the travel guide.
const std::vector<SampleWorldPlace>& SampleWorldPlaces();
// The place of that name; the directory holds every name once.
const SampleWorldPlace& SampleWorldPlaceNamed(std::u16string_view name);

// The districts of a town of SAMPLE_WORLD_TOWNS: the city's are SAMPLE_WORLD_DISTRICTS; a town has 本町 at
// its middle, 駅前 at its station and the outlying districts of SAMPLE_WORLD_OUTLYING_DISTRICTS.
std::vector<SampleWorldDistrict> SampleWorldTownDistricts(std::size_t town);
// Where a chome of a district lies: chome n lies 300 n units east of the district's middle; house h of a
// chome up to SAMPLE_WORLD_PLAIN_HOUSES lies 20 h east of it and 40 north. The places' own houses come
// after those, each at its place.
MapPoint SampleWorldChomePoint(const SampleWorldDistrict& district, std::uint32_t chome);
MapPoint SampleWorldPlainHousePoint(const SampleWorldDistrict& district, std::uint32_t chome,
                                    std::uint32_t house);
inline constexpr std::uint32_t SAMPLE_WORLD_CHOMES = 3;
inline constexpr std::uint32_t SAMPLE_WORLD_PLAIN_HOUSES = 5;

// The station of a town: the point of the railway nearest its middle.
MapPoint SampleWorldStationOf(std::size_t town);
// The digits of a written telephone number read as one integer, as the telephone data keeps it
// ("046-100-1111" is 461001111).
std::uint64_t SampleWorldPhoneDigits(std::u16string_view written);
