#include "tools/writers/sample_world_points.h"

#include "common/navi_common.h"
#include "engine/poi_record.h"
#include "tools/writers/address_file_writer.h"
#include "tools/writers/address_name_writer.h"
#include "tools/writers/poi_index_writer.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_geography.h"
#include "tools/writers/sample_world_places.h"
#include "tools/writers/sample_world_travel.h"
#include "tools/writers/telephone_file_writer.h"

#include <cmath>
#include <string>

namespace {

// What a town has, named with its stem, and where from its middle.
struct PlaceKind {
    int kind;
    std::uint8_t genre;
    const char16_t* suffix;
    const char16_t* suffixReading;
    std::int32_t dx;
    std::int32_t dy;
};

constexpr PlaceKind kTownPlaces[] = {
    {SAMPLE_POI_SHOP, POI_GENRE_SHOPPING, u"商店", u"ショウテン", -800, 300},
    {SAMPLE_POI_SHOP, POI_GENRE_SHOPPING, u"デパート", u"デパート", 600, -700},
    {SAMPLE_POI_SHOP, POI_GENRE_SHOPPING, u"書店", u"ショテン", 1200, 900},
    {SAMPLE_POI_RESTAURANT, POI_GENRE_RESTAURANT, u"食堂", u"ショクドウ", -400, -900},
    {SAMPLE_POI_RESTAURANT, POI_GENRE_RESTAURANT, u"そば", u"ソバ", 900, 200},
    {SAMPLE_POI_RESTAURANT, POI_GENRE_RESTAURANT, u"珈琲店", u"コーヒーテン", -1300, -200},
    {SAMPLE_POI_HOSPITAL, POI_GENRE_HOSPITAL, u"病院", u"ビョウイン", 300, 1300},
};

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

// A campsite or roadside station of a town (its index in SAMPLE_WORLD_TOWNS).
struct OutdoorPlace {
    std::uint16_t classCode;
    const char16_t* name;
    const char16_t* reading;
    std::size_t town;
    std::int32_t x;
    std::int32_t y;
};

constexpr OutdoorPlace kOutdoorPlaces[] = {
    {kCampsiteClass, u"青葉キャンプ場", u"アオバキャンプジョウ", 0, 2000, 8500},
    {kRoadsideStationClass, u"道の駅まつばら", u"ミチノエキマツバラ", 1, 35500, 5000},
    {kCampsiteClass, u"川辺オートキャンプ場", u"カワベオートキャンプジョウ", 2, 64000, 7000},
    {kRoadsideStationClass, u"道の駅かわべ", u"ミチノエキカワベ", 2, 66000, 3000},
    {kCampsiteClass, u"桜井湖キャンプ場", u"サクライコキャンプジョウ", 3, 92500, 13000},
    {kRoadsideStationClass, u"道の駅ひがしはま", u"ミチノエキヒガシハマ", 4, 114000, 4500},
};

// The readings of the interchanges of SAMPLE_WORLD_INTERCHANGES, column by column.
constexpr const char16_t* kInterchangeReadings[] = {
    u"アオバインター",         u"アオバヒガシインター", u"ワカバダイインター",     u"マツバラインター",
    u"マツバラヒガシインター", u"ミドリカワインター",   u"カワベインター",         u"ホンゴウインター",
    u"オオモリインター",       u"サクライインター",     u"サクライヒガシインター", u"ヒガシハマインター"};

std::int16_t CityCode(std::size_t town) {
    return SampleWorldCityCode(town);
}

// The station of a town: the point of the railway nearest its middle.
MapPoint StationOf(const SampleWorldTown& town) {
    static const std::vector<LongXY> rail = SampleRailLine();
    LongXY best = rail.front();
    for (const LongXY& p : rail) {
        if (std::abs(p.x - town.x) < std::abs(best.x - town.x)) {
            best = p;
        }
    }
    return MapPoint{best.x, best.y};
}

CPoiDataWriter PoiData(const CNaviCommon& common) {
    CPoiDataWriter data(kPoiKinds);
    const auto add = [&](int kind, std::uint8_t genre, std::u16string name, std::u16string reading,
                         MapPoint at, std::size_t town, int variant) {
        PoiPoint point;
        std::int32_t x = 0;
        std::int32_t y = 0;
        common.GetMeshCodeOfPoint(&at, 2, &point.mesh, &x, &y);
        point.kind = kind;
        point.genre = genre;
        point.classCode = static_cast<std::uint16_t>(8000 + kind);
        point.position = at;
        point.name = std::move(name);
        point.reading = std::move(reading);
        point.label = kind == SAMPLE_POI_STATION ? point.name : u"";
        point.shortText = point.name.substr(0, 13);
        point.area = kPrefecture | (CityCode(town) << 16);
        point.detailedGenre =
            static_cast<std::uint32_t>(2 + kind) | (static_cast<std::uint32_t>(1 + variant % 4) << 8);
        data.Add(point);
    };
    // A point found only by the searches: no genre of the nearby search, no symbol on the map.
    const auto addUndrawn = [&](std::uint16_t classCode, std::u16string name, std::u16string reading,
                                MapPoint at, std::int32_t area, std::uint32_t detailedGenre) {
        PoiPoint point;
        std::int32_t x = 0;
        std::int32_t y = 0;
        common.GetMeshCodeOfPoint(&at, 2, &point.mesh, &x, &y);
        point.kind = kUndrawnKind;
        point.genre = POI_GENRE_NONE;
        point.classCode = classCode;
        point.position = at;
        point.name = std::move(name);
        point.reading = std::move(reading);
        point.shortText = point.name.substr(0, 13);
        point.area = area;
        point.detailedGenre = detailedGenre;
        data.Add(point);
    };
    for (std::size_t t = 0; t < std::size(SAMPLE_WORLD_TOWNS); ++t) {
        const SampleWorldTown& town = SAMPLE_WORLD_TOWNS[t];
        add(SAMPLE_POI_STATION, POI_GENRE_TRANSPORT, std::u16string(town.stem) + u"駅",
            std::u16string(town.stemReading) + u"エキ", StationOf(town), t, 0);
        int variant = 0;
        for (const PlaceKind& place : kTownPlaces) {
            add(place.kind, place.genre, std::u16string(town.stem) + place.suffix,
                std::u16string(town.stemReading) + place.suffixReading,
                MapPoint{town.x + place.dx, town.y + place.dy}, t, variant++);
        }
    }
    // The city's districts each have a shop and a restaurant of their own.
    int variant = 0;
    for (const SampleWorldDistrict& district : SAMPLE_WORLD_DISTRICTS) {
        add(SAMPLE_POI_SHOP, POI_GENRE_SHOPPING, std::u16string(district.name) + u"マート",
            std::u16string(district.katakana) + u"マート", MapPoint{district.x + 150, district.y - 150}, 0,
            variant++);
        add(SAMPLE_POI_RESTAURANT, POI_GENRE_RESTAURANT, std::u16string(district.name) + u"食堂",
            std::u16string(district.katakana) + u"ショクドウ", MapPoint{district.x - 150, district.y + 150},
            0, variant++);
    }
    // Campsites and roadside stations, filed under their town; the second level tells the two apart.
    for (const OutdoorPlace& place : kOutdoorPlaces) {
        const std::uint32_t second = place.classCode == kCampsiteClass ? 1 : 2;
        addUndrawn(place.classCode, place.name, place.reading, MapPoint{place.x, place.y},
                   kPrefecture | (CityCode(place.town) << 16), kOutdoorGenre | (second << 8));
    }
    for (std::size_t column = 0; column < std::size(SAMPLE_WORLD_INTERCHANGES); ++column) {
        addUndrawn(kInterchangeClass, SAMPLE_WORLD_INTERCHANGES[column], kInterchangeReadings[column],
                   MapPoint{static_cast<std::int32_t>(column) * 10000 + 5900, 5450}, kPrefecture, 0);
    }
    addUndrawn(kAirportClass, u"青葉空港", u"アオバクウコウ", MapPoint{2200, 800}, kPrefecture, 0);
    return data;
}

std::u16string Digits(int value) {
    std::u16string out;
    for (const char c : std::to_string(value)) {
        out += static_cast<char16_t>(u'０' + (c - '0'));
    }
    return out;
}

// The digits of a written number read as one integer, as the telephone file keeps it ("046-111-4037" is
// 461114037).
std::uint64_t TelNumberOf(std::u16string_view written) {
    std::uint64_t number = 0;
    for (const char16_t c : written) {
        if (c >= u'0' && c <= u'9') {
            number = number * 10 + static_cast<std::uint64_t>(c - u'0');
        }
    }
    return number;
}

// The town of a point of interest: its city code, or the city when it has none.
std::size_t TownOfArea(std::int32_t area) {
    const auto city = static_cast<std::int16_t>(area >> 16);
    for (std::size_t t = 0; t < std::size(SAMPLE_WORLD_TOWNS); ++t) {
        if (CityCode(t) == city) {
            return t;
        }
    }
    return 0;
}

// Every town's hall, station and hospital; the numbers that the travel guide gives for its items; and a
// number for every other point of interest but the interchanges (046-190-0001 on in the city, 047-190-0001
// on in 松原町 ...), so that what the searches show can be found by its number too.
std::vector<TelSubscriberDesc> TelSubscribers(const CPoiDataWriter& poi) {
    std::vector<TelSubscriberDesc> subscribers;
    for (std::size_t t = 0; t < std::size(SAMPLE_WORLD_TOWNS); ++t) {
        const SampleWorldTown& town = SAMPLE_WORLD_TOWNS[t];
        const std::uint64_t area = 461000000ULL + t * 10000000ULL; // 046-1xx-xxxx, 047-1xx-xxxx ...
        const std::u16string address = std::u16string(u"東都") + town.name;
        subscribers.push_back({area + 1111,
                               {town.x, town.y},
                               std::u16string(town.stem) + (t == 0 ? u"市役所" : u"町役場"),
                               address + u"本町１－１",
                               1,
                               1});
        const MapPoint station = StationOf(town);
        subscribers.push_back(
            {area + 2222, station, std::u16string(town.stem) + u"駅", address + u"駅前" + Digits(2), 1, 2});
        subscribers.push_back({area + 3333,
                               {town.x + 300, town.y + 1300},
                               std::u16string(town.stem) + u"病院",
                               address + u"本町" + Digits(3) + u"－" + Digits(5),
                               1,
                               3});
    }
    for (const SampleWorldGuidePhone& phone : SampleWorldTravelPhones()) {
        subscribers.push_back({TelNumberOf(phone.number), phone.position, phone.name, phone.address, 1, 4});
    }
    std::vector<std::uint64_t> nextOfTown(std::size(SAMPLE_WORLD_TOWNS));
    for (std::size_t t = 0; t < nextOfTown.size(); ++t) {
        nextOfTown[t] = 461900001ULL + t * 10000000ULL;
    }
    for (const PoiPoint& point : poi.Points()) {
        // The stations and hospitals of the towns have their numbers above; interchanges have none.
        const bool numbered = point.kind == SAMPLE_POI_STATION || point.kind == SAMPLE_POI_HOSPITAL ||
                              point.classCode == kInterchangeClass;
        if (numbered) {
            continue;
        }
        const std::size_t t = TownOfArea(point.area);
        subscribers.push_back({nextOfTown[t]++, point.position, point.name,
                               std::u16string(u"東都") + SAMPLE_WORLD_TOWNS[t].name, 1, 5});
    }
    return subscribers;
}

void WriteAddresses(const CDeviceFiles& device) {
    AddressPrefectureDesc prefecture{
        kPrefecture, u"東都", u"とうと", {SAMPLE_WORLD_TOWNS[0].x, SAMPLE_WORLD_TOWNS[0].y}, {}};
    prefecture.english = kPrefectureEnglish;
    AddressNameDesc names;
    for (std::size_t t = 0; t < std::size(SAMPLE_WORLD_TOWNS); ++t) {
        const SampleWorldTown& town = SAMPLE_WORLD_TOWNS[t];
        const MapPoint middle{town.x, town.y};
        AddressCityDesc city{CityCode(t), town.name, town.reading, middle, {}};
        city.english = kTownEnglish[t];
        std::vector<SampleWorldDistrict> districts;
        if (t == 0) {
            districts.assign(std::begin(SAMPLE_WORLD_DISTRICTS), std::end(SAMPLE_WORLD_DISTRICTS));
        } else {
            districts = {{u"本町", u"ほんまち", u"", town.x, town.y, u"Honmachi"},
                         {u"駅前", u"えきまえ", u"", StationOf(town).x, StationOf(town).y, u"Ekimae"}};
        }
        std::uint32_t code = static_cast<std::uint32_t>(CityCode(t)) * 100;
        for (const SampleWorldDistrict& district : districts) {
            AddressTownDesc place{++code, district.name, district.reading, {district.x, district.y}, {}};
            place.english = district.english;
            // Three chome east of the district's middle, five houses on each.
            for (std::uint32_t chome = 1; chome <= 3; ++chome) {
                const std::int32_t x = district.x + static_cast<std::int32_t>(chome) * 300;
                AddressChomeDesc block{chome, {x, district.y}, {}};
                for (std::uint32_t house = 1; house <= 5; ++house) {
                    block.houses.push_back(
                        {house, {x + static_cast<std::int32_t>(house) * 20, district.y + 40}});
                }
                place.chomes.push_back(std::move(block));
            }
            city.towns.push_back(std::move(place));
            AddressNamePointDesc point;
            point.position = {district.x, district.y};
            point.texts = {u"東都", u"とうと", town.name, town.reading, district.name, u""};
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

    WriteTelFile(device, SampleWorldPath(ProgramDataReceiver::Telephone), TelFileDesc{TelSubscribers(poi)});
    WriteAddresses(device);
}
