#include "tools/writers/sample_world_points.h"

#include "common/navi_common.h"
#include "engine/poi_record.h"
#include "tools/writers/address_file_writer.h"
#include "tools/writers/address_name_writer.h"
#include "tools/writers/poi_index_writer.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_directory.h"
#include "tools/writers/sample_world_travel.h"
#include "tools/writers/telephone_file_writer.h"

#include <string>

namespace {

using Kind = SampleWorldPlaceKind;

// The English names of the prefecture and of SAMPLE_WORLD_TOWNS, the second texts of their addresses.
constexpr const char16_t* kPrefectureEnglish = u"Toto";
constexpr const char16_t* kTownEnglish[] = {u"Aoba City", u"Matsubara Town", u"Kawabe Town", u"Sakurai Town",
                                            u"Higashihama Town"};
static_assert(std::size(kTownEnglish) == std::size(SAMPLE_WORLD_TOWNS));

constexpr std::int8_t kPrefecture = SAMPLE_WORLD_PREFECTURE;

// The display kind of the points that the style sheet draws no symbol for: the campsites, roadside stations,
// interchanges and the airport are found by the searches but leave the map's pictures as they are.
constexpr int kUndrawnKind = SAMPLE_POI_KINDS;
constexpr int kPoiKinds = SAMPLE_POI_KINDS + 1;

// Class codes that file the undrawn points into their own reading indexes.
constexpr std::uint16_t kCampsiteClass = 8101;
constexpr std::uint16_t kRoadsideStationClass = 8102;
constexpr std::uint16_t kInterchangeClass = 8201;
constexpr std::uint16_t kAirportClass = 8301;
// The first level of the detailed genre that holds the campsites and roadside stations; the other points
// are filed under 2 + their display kind.
constexpr std::uint32_t kOutdoorGenre = 1;

// The places drawn on the map: their display kind and genre.
struct DrawnKind {
    Kind kind;
    int poiKind;
    std::uint8_t genre;
};
constexpr DrawnKind kDrawnKinds[] = {{Kind::Station, SAMPLE_POI_STATION, POI_GENRE_TRANSPORT},
                                     {Kind::Shop, SAMPLE_POI_SHOP, POI_GENRE_SHOPPING},
                                     {Kind::Restaurant, SAMPLE_POI_RESTAURANT, POI_GENRE_RESTAURANT},
                                     {Kind::Hospital, SAMPLE_POI_HOSPITAL, POI_GENRE_HOSPITAL}};

const DrawnKind* DrawnKindOf(Kind kind) {
    for (const DrawnKind& drawn : kDrawnKinds) {
        if (drawn.kind == kind) {
            return &drawn;
        }
    }
    return nullptr;
}

CPoiDataWriter PoiData(const CNaviCommon& common) {
    CPoiDataWriter data(kPoiKinds);
    for (const SampleWorldPlace& place : SampleWorldPlaces()) {
        PoiPoint point;
        std::int32_t x = 0;
        std::int32_t y = 0;
        common.GetMeshCodeOfPoint(&place.position, 2, &point.mesh, &x, &y);
        point.position = place.position;
        point.name = place.name;
        point.reading = place.reading;
        point.shortText = point.name.substr(0, 13);
        point.area = kPrefecture | (SampleWorldCityCode(place.town) << 16);
        if (const DrawnKind* drawn = DrawnKindOf(place.kind)) {
            const int kind = drawn->poiKind;
            point.kind = kind;
            point.genre = drawn->genre;
            point.classCode = static_cast<std::uint16_t>(8000 + kind);
            point.label = kind == SAMPLE_POI_STATION ? point.name : u"";
            point.detailedGenre = static_cast<std::uint32_t>(2 + kind) |
                                  (static_cast<std::uint32_t>(1 + place.variant % 4) << 8);
            data.Add(point);
            continue;
        }
        // A point found only by the searches: no genre of the nearby search, no symbol on the map. The
        // campsites and roadside stations are filed under their town, the second level telling them apart;
        // the interchanges and the airport under the prefecture.
        point.kind = kUndrawnKind;
        point.genre = POI_GENRE_NONE;
        switch (place.kind) {
        case Kind::Campsite:
        case Kind::RoadsideStation: {
            const bool campsite = place.kind == Kind::Campsite;
            point.classCode = campsite ? kCampsiteClass : kRoadsideStationClass;
            point.detailedGenre = kOutdoorGenre | (static_cast<std::uint32_t>(campsite ? 1 : 2) << 8);
            break;
        }
        case Kind::Interchange:
        case Kind::Airport:
            point.classCode = place.kind == Kind::Interchange ? kInterchangeClass : kAirportClass;
            point.area = kPrefecture;
            point.detailedGenre = 0;
            break;
        default:
            continue; // not a point of interest
        }
        data.Add(point);
    }
    return data;
}

// Every place with a telephone number, with its address: the attribute word tells the hall (1), the
// station (2), the hospital (3), the guide's items (4) and the others (5) apart.
std::vector<TelSubscriberDesc> TelSubscribers() {
    std::vector<TelSubscriberDesc> subscribers;
    for (const SampleWorldPlace& place : SampleWorldPlaces()) {
        if (place.phone.empty()) {
            continue;
        }
        std::uint16_t role = 5;
        switch (place.kind) {
        case Kind::Hall:
        case Kind::TouristOffice:
            role = 1;
            break;
        case Kind::Station:
            role = 2;
            break;
        case Kind::Hospital:
            role = 3;
            break;
        case Kind::Sight:
        case Kind::Lodging:
        case Kind::HotSpring:
            role = 4;
            break;
        default:
            break;
        }
        subscribers.push_back(
            {SampleWorldPhoneDigits(place.phone), place.position, place.name, place.address, 1, role});
    }
    return subscribers;
}

// The address data: every town's districts, each with its chome east of its middle, the plain houses of
// each chome and the houses of the places on it at the places themselves; and the address names of the
// districts' middles.
void WriteAddresses(const CDeviceFiles& device) {
    AddressPrefectureDesc prefecture{kPrefecture,
                                     SAMPLE_WORLD_PREFECTURE_NAME,
                                     SAMPLE_WORLD_PREFECTURE_READING,
                                     {SAMPLE_WORLD_TOWNS[0].x, SAMPLE_WORLD_TOWNS[0].y},
                                     {}};
    prefecture.english = kPrefectureEnglish;
    AddressNameDesc names;
    for (std::size_t t = 0; t < std::size(SAMPLE_WORLD_TOWNS); ++t) {
        const SampleWorldTown& town = SAMPLE_WORLD_TOWNS[t];
        AddressCityDesc city{SampleWorldCityCode(t), town.name, town.reading, {town.x, town.y}, {}};
        city.english = kTownEnglish[t];
        const std::vector<SampleWorldDistrict> districts = SampleWorldTownDistricts(t);
        std::uint32_t code = static_cast<std::uint32_t>(SampleWorldCityCode(t)) * 100;
        for (std::size_t d = 0; d < districts.size(); ++d) {
            const SampleWorldDistrict& district = districts[d];
            AddressTownDesc place{++code, district.name, district.reading, {district.x, district.y}, {}};
            place.english = district.english;
            for (std::uint32_t chome = 1; chome <= SAMPLE_WORLD_CHOMES; ++chome) {
                AddressChomeDesc block{chome, SampleWorldChomePoint(district, chome), {}};
                for (std::uint32_t house = 1; house <= SAMPLE_WORLD_PLAIN_HOUSES; ++house) {
                    block.houses.push_back({house, SampleWorldPlainHousePoint(district, chome, house)});
                }
                for (const SampleWorldPlace& at : SampleWorldPlaces()) {
                    const SampleWorldHouse& house = at.house;
                    if (at.addressed && at.kind != Kind::TouristOffice && at.town == t &&
                        house.district == d && house.chome == chome) {
                        block.houses.push_back({house.house, at.position});
                    }
                }
                place.chomes.push_back(std::move(block));
            }
            city.towns.push_back(std::move(place));
            AddressNamePointDesc point;
            point.position = {district.x, district.y};
            point.texts = {SAMPLE_WORLD_PREFECTURE_NAME,
                           SAMPLE_WORLD_PREFECTURE_READING,
                           town.name,
                           town.reading,
                           district.name,
                           u""};
            names.points.push_back(point);
        }
        prefecture.cities.push_back(std::move(city));
    }
    WriteAddressFile(device, SampleWorldPath(ProgramDataReceiver::Address), {prefecture});
    WriteAddressNameFiles(device, u"\\Storage Card\\adr_data\\address.nam",
                          u"\\Storage Card\\adr_data\\addressnam.idx", names);
}

} // namespace

void WriteSampleWorldPoints(const CDeviceFiles& device, const CNaviCommon& common) {
    const auto write = [&device](std::u16string_view path, const ByteVector& bytes) {
        device.WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    const CPoiDataWriter poi = PoiData(common);
    const std::u16string poiFolder = SampleWorldFolder(ProgramDataReceiver::Poi);
    write(SampleWorldPath(ProgramDataReceiver::Poi), poi.Bytes());
    write(poiFolder + u"QXPOI.IDX", PoiReadingIndexBytes(PoiReadingListsOf(poi)));
    write(poiFolder + u"POICATE.IDX", PoiGenreIndexBytes(PoiGenreListsOf(poi)));
    write(poiFolder + u"POIADDR.IDX", PoiAreaIndexBytes(PoiAreaListsOf(poi)));
    write(poiFolder + u"POIGENRE.IDX", PoiDetailedGenreIndexBytes(PoiDetailedGenreListsOf(poi)));
    // The reading indexes of the station search: railway stations, interchanges and airports.
    const auto readingIndexOf = [&poi](const auto& take) {
        return PoiReadingIndexBytes(PoiReadingListsOf(poi, take));
    };
    write(poiFolder + u"POISTA.IDX",
          readingIndexOf([](const PoiPoint& point) { return point.kind == SAMPLE_POI_STATION; }));
    write(poiFolder + u"POIIC.IDX",
          readingIndexOf([](const PoiPoint& point) { return point.classCode == kInterchangeClass; }));
    write(poiFolder + u"POIAIR.IDX",
          readingIndexOf([](const PoiPoint& point) { return point.classCode == kAirportClass; }));

    WriteSampleWorldTravelGuide(device, common);

    WriteTelFile(device, SampleWorldPath(ProgramDataReceiver::Telephone), TelFileDesc{TelSubscribers()});
    WriteAddresses(device);
}
