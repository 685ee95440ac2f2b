#include "tools/writers/sample_world_directory.h"

#include "tools/writers/sample_world_geography.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {

using Kind = SampleWorldPlaceKind;

// What a town has, named with its stem, and where from its middle.
struct TownPlace {
    Kind kind;
    const char16_t* suffix;
    const char16_t* suffixReading;
    std::int32_t dx;
    std::int32_t dy;
};

constexpr TownPlace kTownPlaces[] = {
    {Kind::Shop, u"商店", u"ショウテン", -800, 300},
    {Kind::Shop, u"デパート", u"デパート", 600, -700},
    {Kind::Shop, u"書店", u"ショテン", 1200, 900},
    {Kind::Restaurant, u"食堂", u"ショクドウ", -400, -900},
    {Kind::Restaurant, u"そば", u"ソバ", 900, 200},
    {Kind::Restaurant, u"珈琲店", u"コーヒーテン", -1300, -200},
    {Kind::Hospital, u"病院", u"ビョウイン", 300, 1800},
};

// A place of its own name in a town (an index of SAMPLE_WORLD_TOWNS), and for a guide item its photo.
struct NamedPlace {
    Kind kind;
    const char16_t* name;
    const char16_t* reading;
    std::size_t town;
    MapPoint position;
    const char* photo = nullptr;
    int photoWidth = 0;
    int photoHeight = 0;
};

// Campsites and roadside stations, each beside a road its visitors drive in on: the lake's campsite on
// its southern shore by the prefectural road.
const NamedPlace kOutdoorPlaces[] = {
    {Kind::Campsite, u"青葉キャンプ場", u"アオバキャンプジョウ", 0, {2000, 8500}},
    {Kind::RoadsideStation, u"道の駅まつばら", u"ミチノエキマツバラ", 1, {35500, 5000}},
    {Kind::Campsite, u"川辺オートキャンプ場", u"カワベオートキャンプジョウ", 2, {64000, 7000}},
    {Kind::RoadsideStation, u"道の駅かわべ", u"ミチノエキカワベ", 2, {66000, 3000}},
    {Kind::Campsite, u"桜井湖キャンプ場", u"サクライコキャンプジョウ", 3, {93000, 12600}},
    {Kind::RoadsideStation, u"道の駅ひがしはま", u"ミチノエキヒガシハマ", 4, {114000, 4500}},
};

// The readings of the interchanges of SAMPLE_WORLD_INTERCHANGES, column by column.
constexpr const char16_t* kInterchangeReadings[] = {
    u"アオバインター",         u"アオバヒガシインター", u"ワカバダイインター",     u"マツバラインター",
    u"マツバラヒガシインター", u"ミドリカワインター",   u"カワベインター",         u"ホンゴウインター",
    u"オオモリインター",       u"サクライインター",     u"サクライヒガシインター", u"ヒガシハマインター"};
static_assert(std::size(kInterchangeReadings) == std::size(SAMPLE_WORLD_INTERCHANGES));

// The travel guide's items in the order the guide lists them, each filed under the town it lies in, with
// its photo's size (0: the archive lacks it). A sight of water stands where a road brings its visitors to
// see it: the bay from the west end of the national road south of the city (no road runs on to its shore),
// the beach by the end of the prefectural road, the lake from the national road north of it, the falls
// on the street beside the river. A name says only what stands there: 東浜町 lies inland among fields, so its
// sight is a field of flowers and its hot spring a bath in the town, and 桜井町's inn lies in the town, far
// from the lake.
const NamedPlace kGuidePlaces[] = {
    {Kind::Sight, u"青葉湾", u"アオバワン", 0, {100, -5000}, "aoba_bay.bmp", 640, 300},
    {Kind::Sight, u"青葉海浜公園", u"アオバカイヒンコウエン", 0, {-100, 2500}, "aoba_beach.jpg", 480, 320},
    {Kind::Sight, u"青葉公園", u"アオバコウエン", 0, {3250, 6750}, "aoba_park.jpg", 1024, 768},
    {Kind::Sight, u"緑川の滝", u"ミドリカワノタキ", 3, {103000, 19200}, "midori_falls.jpg", 360, 480},
    {Kind::Sight, u"桜井湖", u"サクライコ", 3, {92500, 14700}, "sakurai_lake.jpg", 480, 320},
    {Kind::Sight, u"北山展望台", u"キタヤマテンボウダイ", 2, {58000, 18500}, "kitayama_view.jpg", 480, 320},
    {Kind::Lodging, u"青葉ホテル", u"アオバホテル", 0, {5750, 4250}, "aoba_hotel.jpg", 480, 320},
    {Kind::Lodging, u"川辺温泉旅館", u"カワベオンセンリョカン", 2, {65500, 8000}, "kawabe_inn.jpg", 480, 320},
    // Its photo is named but not in the archive.
    {Kind::Lodging, u"東浜旅館", u"ヒガシハマリョカン", 4, {115500, 3500}, "higashihama_inn.jpg", 0, 0},
    {Kind::HotSpring, u"北山温泉", u"キタヤマオンセン", 2, {60000, 17500}, "kitayama_spa.jpg", 480, 320},
    {Kind::HotSpring, u"桜井の湯", u"サクライノユ", 3, {93500, 12000}, "sakurai_spa.jpg", 480, 320},
    // Every town of the region has something of every category: no city of the guide's lists leads to an
    // empty list.
    {Kind::Sight, u"松原城跡", u"マツバラジョウアト", 1, {36500, 6500}, "matsubara_castle.jpg", 480, 320},
    {Kind::Sight,
     u"東浜菜の花畑",
     u"ヒガシハマナノハナバタケ",
     4,
     {117000, 1500},
     "higashihama_fields.jpg",
     480,
     320},
    {Kind::Lodging,
     u"松原ビジネスホテル",
     u"マツバラビジネスホテル",
     1,
     {34500, 3000},
     "matsubara_hotel.jpg",
     480,
     320},
    {Kind::Lodging,
     u"桜井の宿はなみずき",
     u"サクライノヤドハナミズキ",
     3,
     {95500, 5500},
     "hanamizuki_inn.jpg",
     480,
     320},
    {Kind::HotSpring, u"みなと温泉", u"ミナトオンセン", 0, {1500, 3000}, "minato_spa.jpg", 480, 320},
    {Kind::HotSpring, u"松原の湯", u"マツバラノユ", 1, {37000, 5000}, "matsubara_spa.jpg", 480, 320},
    {Kind::HotSpring, u"東浜の湯", u"ヒガシハマノユ", 4, {116000, 2500}, "higashihama_spa.jpg", 480, 320},
};

// The subscriber numbers (the last four digits) of a town's places: its hall, its station and the tourist
// information office in it, its hospital, the guide's items (by their number in the guide) and then every
// other place in the directory's order.
constexpr int kHallSubscriber = 1111;
constexpr int kStationSubscriber = 2222;
constexpr int kTouristOfficeSubscriber = 2233;
constexpr int kHospitalSubscriber = 3333;
constexpr int kFirstGuideSubscriber = 4000;
constexpr int kGuideSubscriberStep = 37;
constexpr int kFirstOtherSubscriber = 5001;

std::u16string FullWidth(std::uint32_t value) {
    std::u16string out;
    for (const char c : std::to_string(value)) {
        out += static_cast<char16_t>(u'０' + (c - '0'));
    }
    return out;
}

std::u16string Phone(std::size_t town, int subscriber) {
    const std::string digits = std::to_string(subscriber);
    return std::u16string(SAMPLE_WORLD_TOWNS[town].phonePrefix) + u"-" +
           std::u16string(digits.begin(), digits.end());
}

double Distance(MapPoint a, MapPoint b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// Gives every addressed place a house of its own: in the district of its town whose middle is nearest, on
// the chome nearest it, numbered on from the chome's plain houses, the halls first and then the other
// places in the directory's order. A tourist information office shares its station's house.
void AssignHouses(std::vector<SampleWorldPlace>& places) {
    std::vector<SampleWorldPlace*> order;
    for (SampleWorldPlace& place : places) {
        if (place.kind == Kind::Hall) {
            order.push_back(&place);
        }
    }
    for (SampleWorldPlace& place : places) {
        if (place.kind != Kind::Hall && place.addressed) {
            order.push_back(&place);
        }
    }
    std::map<std::tuple<std::size_t, std::size_t, std::uint32_t>, std::uint32_t> lastHouse;
    std::vector<const SampleWorldPlace*> stations(std::size(SAMPLE_WORLD_TOWNS));
    for (SampleWorldPlace* next : order) {
        SampleWorldPlace& place = *next;
        if (place.kind == Kind::TouristOffice) {
            place.house = stations[place.town]->house;
            place.address = stations[place.town]->address;
            continue;
        }
        const std::vector<SampleWorldDistrict> districts = SampleWorldTownDistricts(place.town);
        std::size_t nearest = 0;
        for (std::size_t d = 1; d < districts.size(); ++d) {
            const SampleWorldDistrict& a = districts[d];
            const SampleWorldDistrict& b = districts[nearest];
            if (Distance(place.position, {a.x, a.y}) < Distance(place.position, {b.x, b.y})) {
                nearest = d;
            }
        }
        const SampleWorldDistrict& district = districts[nearest];
        std::uint32_t chome = 1;
        for (std::uint32_t c = 2; c <= SAMPLE_WORLD_CHOMES; ++c) {
            if (Distance(place.position, SampleWorldChomePoint(district, c)) <
                Distance(place.position, SampleWorldChomePoint(district, chome))) {
                chome = c;
            }
        }
        std::uint32_t& last = lastHouse[{place.town, nearest, chome}];
        last = std::max(last, SAMPLE_WORLD_PLAIN_HOUSES) + 1;
        place.house = SampleWorldHouse{nearest, chome, last};
        place.address = std::u16string(SAMPLE_WORLD_PREFECTURE_NAME) + SAMPLE_WORLD_TOWNS[place.town].name +
                        district.name + FullWidth(chome) + u"－" + FullWidth(last);
        if (place.kind == Kind::Station) {
            stations[place.town] = &place;
        }
    }
}

bool IsOutlying(std::size_t town, const SampleWorldDistrict& district) {
    for (const SampleWorldOutlyingDistrict& outlying : SAMPLE_WORLD_OUTLYING_DISTRICTS) {
        if (static_cast<std::size_t>(outlying.town) == town &&
            std::u16string_view(outlying.district.name) == district.name) {
            return true;
        }
    }
    return false;
}

SampleWorldSetting SettingOf(const SampleWorldPlace& place) {
    const SampleWorldGround ground = SampleWorldGroundAt(place.position.x, place.position.y);
    if (ground.sea <= 1000) {
        return SampleWorldSetting::Seaside;
    }
    if (ground.lake <= 1500) {
        return SampleWorldSetting::Lakeside;
    }
    if (ground.river <= 500) {
        return SampleWorldSetting::Riverside;
    }
    for (const SampleWorldDistrict& district : SampleWorldTownDistricts(place.town)) {
        if (!IsOutlying(place.town, district) && Distance(place.position, {district.x, district.y}) <= 2000) {
            return SampleWorldSetting::Town;
        }
    }
    return ground.metres >= 300 ? SampleWorldSetting::Hills : SampleWorldSetting::Countryside;
}

// The telephone numbers, as the subscribers of each town are numbered.
void AssignPhones(std::vector<SampleWorldPlace>& places) {
    std::vector<int> nextOther(std::size(SAMPLE_WORLD_TOWNS), kFirstOtherSubscriber);
    int guideItem = 0;
    for (SampleWorldPlace& place : places) {
        int subscriber = 0;
        switch (place.kind) {
        case Kind::Interchange:
            continue;
        case Kind::Hall:
            subscriber = kHallSubscriber;
            break;
        case Kind::TouristOffice:
            subscriber = kTouristOfficeSubscriber;
            break;
        case Kind::Station:
            subscriber = kStationSubscriber;
            break;
        case Kind::Hospital:
            subscriber = kHospitalSubscriber;
            break;
        case Kind::Sight:
        case Kind::Lodging:
        case Kind::HotSpring:
            subscriber = kFirstGuideSubscriber + kGuideSubscriberStep * guideItem++;
            break;
        default:
            subscriber = nextOther[place.town]++;
            break;
        }
        place.phone = Phone(place.town, subscriber);
    }
}

std::vector<SampleWorldPlace> BuildPlaces() {
    std::vector<SampleWorldPlace> places;
    const auto add = [&places](Kind kind, std::u16string name, std::u16string reading, MapPoint at,
                               std::size_t town, int variant) -> SampleWorldPlace& {
        SampleWorldPlace& place = places.emplace_back();
        place.kind = kind;
        place.name = std::move(name);
        place.reading = std::move(reading);
        place.position = at;
        place.town = town;
        place.variant = variant;
        return place;
    };
    for (std::size_t t = 0; t < std::size(SAMPLE_WORLD_TOWNS); ++t) {
        const SampleWorldTown& town = SAMPLE_WORLD_TOWNS[t];
        add(Kind::Station, std::u16string(town.stem) + u"駅", std::u16string(town.stemReading) + u"エキ",
            SampleWorldStationOf(t), t, 0);
        int variant = 0;
        for (const TownPlace& place : kTownPlaces) {
            add(place.kind, std::u16string(town.stem) + place.suffix,
                std::u16string(town.stemReading) + place.suffixReading,
                MapPoint{town.x + place.dx, town.y + place.dy}, t, variant++);
        }
    }
    // The city's districts each have a shop and a restaurant of their own a little north-west and south-east
    // of their middle.
    int variant = 0;
    for (const SampleWorldDistrict& district : SAMPLE_WORLD_DISTRICTS) {
        add(Kind::Shop, std::u16string(district.name) + u"マート",
            std::u16string(district.katakana) + u"マート", MapPoint{district.x + 150, district.y - 150}, 0,
            variant++);
        add(Kind::Restaurant, std::u16string(district.name) + u"食堂",
            std::u16string(district.katakana) + u"ショクドウ", MapPoint{district.x - 150, district.y + 150},
            0, variant++);
    }
    for (const NamedPlace& place : kOutdoorPlaces) {
        add(place.kind, place.name, place.reading, place.position, place.town, 0);
    }
    for (std::size_t column = 0; column < std::size(SAMPLE_WORLD_INTERCHANGES); ++column) {
        add(Kind::Interchange, SAMPLE_WORLD_INTERCHANGES[column], kInterchangeReadings[column],
            MapPoint{static_cast<std::int32_t>(column) * 10000 +
                         SampleWorldInterchangeX(static_cast<int>(column)),
                     SAMPLE_WORLD_INTERCHANGE_Y},
            0, 0)
            .addressed = false;
    }
    add(Kind::Airport, u"青葉空港", u"アオバクウコウ",
        MapPoint{SAMPLE_WORLD_AIRPORT_X, SAMPLE_WORLD_AIRPORT_Y}, 0, 0);
    for (std::size_t t = 0; t < std::size(SAMPLE_WORLD_TOWNS); ++t) {
        const SampleWorldTown& town = SAMPLE_WORLD_TOWNS[t];
        add(Kind::Hall, std::u16string(town.stem) + (t == 0 ? u"市役所" : u"町役場"),
            std::u16string(town.stemReading) + (t == 0 ? u"シヤクショ" : u"チョウヤクバ"), {town.x, town.y},
            t, 0);
        add(Kind::TouristOffice, std::u16string(town.name) + u"観光案内所",
            std::u16string(town.stemReading) + (t == 0 ? u"シ" : u"マチ") + u"カンコウアンナイジョ",
            SampleWorldStationOf(t), t, 0);
    }
    for (const NamedPlace& place : kGuidePlaces) {
        SampleWorldPlace& item = add(place.kind, place.name, place.reading, place.position, place.town, 0);
        item.photo = place.photo;
        item.photoWidth = place.photoWidth;
        item.photoHeight = place.photoHeight;
    }
    AssignHouses(places);
    AssignPhones(places);
    for (SampleWorldPlace& place : places) {
        place.setting = SettingOf(place);
    }
    return places;
}

} // namespace

const std::vector<SampleWorldPlace>& SampleWorldPlaces() {
    static const std::vector<SampleWorldPlace> places = BuildPlaces();
    return places;
}

const SampleWorldPlace& SampleWorldPlaceNamed(std::u16string_view name) {
    for (const SampleWorldPlace& place : SampleWorldPlaces()) {
        if (place.name == name) {
            return place;
        }
    }
    throw std::out_of_range("no place of that name in the sample world");
}

std::vector<SampleWorldDistrict> SampleWorldTownDistricts(std::size_t town) {
    if (town == 0) {
        return {std::begin(SAMPLE_WORLD_DISTRICTS), std::end(SAMPLE_WORLD_DISTRICTS)};
    }
    const SampleWorldTown& t = SAMPLE_WORLD_TOWNS[town];
    const MapPoint station = SampleWorldStationOf(town);
    std::vector<SampleWorldDistrict> districts = {
        {u"本町", u"ほんまち", u"ホンマチ", t.x, t.y, u"Honmachi"},
        {u"駅前", u"えきまえ", u"エキマエ", station.x, station.y, u"Ekimae"}};
    for (const SampleWorldOutlyingDistrict& outlying : SAMPLE_WORLD_OUTLYING_DISTRICTS) {
        if (static_cast<std::size_t>(outlying.town) == town) {
            districts.push_back(outlying.district);
        }
    }
    return districts;
}

MapPoint SampleWorldChomePoint(const SampleWorldDistrict& district, std::uint32_t chome) {
    return MapPoint{district.x + static_cast<std::int32_t>(chome) * 300, district.y};
}

MapPoint SampleWorldPlainHousePoint(const SampleWorldDistrict& district, std::uint32_t chome,
                                    std::uint32_t house) {
    const MapPoint at = SampleWorldChomePoint(district, chome);
    return MapPoint{at.x + static_cast<std::int32_t>(house) * 20, at.y + 40};
}

MapPoint SampleWorldStationOf(std::size_t town) {
    static const std::vector<LongXY> rail = SampleRailLine();
    const SampleWorldTown& t = SAMPLE_WORLD_TOWNS[town];
    LongXY best = rail.front();
    for (const LongXY& p : rail) {
        if (std::abs(p.x - t.x) < std::abs(best.x - t.x)) {
            best = p;
        }
    }
    return MapPoint{best.x, best.y};
}

std::uint64_t SampleWorldPhoneDigits(std::u16string_view written) {
    std::uint64_t number = 0;
    for (const char16_t c : written) {
        if (c >= u'0' && c <= u'9') {
            number = number * 10 + static_cast<std::uint64_t>(c - u'0');
        }
    }
    return number;
}
