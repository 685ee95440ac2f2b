#include "tools/writers/sample_world_travel.h"

#include "common/navi_common.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/jpeg_writer.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_directory.h"
#include "tools/writers/sample_world_geography.h"
#include "tools/writers/travel_index_writer.h"
#include "tools/writers/travel_sample.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Kind = SampleWorldPlaceKind;

// The directory's places that the guide lists, in its order.
const std::vector<const SampleWorldPlace*>& Spots() {
    static const std::vector<const SampleWorldPlace*> spots = [] {
        std::vector<const SampleWorldPlace*> out;
        for (const SampleWorldPlace& place : SampleWorldPlaces()) {
            if (place.kind == Kind::Sight || place.kind == Kind::Lodging || place.kind == Kind::HotSpring) {
                out.push_back(&place);
            }
        }
        return out;
    }();
    return spots;
}

std::uint8_t CategoryOf(const SampleWorldPlace& spot) {
    return spot.kind == Kind::Sight ? 0 : spot.kind == Kind::Lodging ? 1 : 2;
}

double Distance(MapPoint a, MapPoint b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

std::u16string Town(std::size_t town) {
    return SAMPLE_WORLD_TOWNS[town].name;
}

const SampleWorldPlace& Station(std::size_t town) {
    return SampleWorldPlaceNamed(std::u16string(SAMPLE_WORLD_TOWNS[town].stem) + u"駅");
}

const SampleWorldPlace& NearestInterchange(MapPoint to) {
    const SampleWorldPlace* nearest = nullptr;
    for (const SampleWorldPlace& place : SampleWorldPlaces()) {
        if (place.kind == Kind::Interchange &&
            (nearest == nullptr || Distance(place.position, to) < Distance(nearest->position, to))) {
            nearest = &place;
        }
    }
    return *nearest;
}

// How a visitor comes to a place from a station or an interchange, as far as they lie apart: on foot up to
// 1.2 km, else by bus (from an interchange by car); the minutes reckoned on a way a quarter longer than the
// straight line, at 80 m a minute on foot, 400 by bus and 600 by car, and rounded up to five.
std::u16string Access(const SampleWorldPlace& from, MapPoint to) {
    const double distance = Distance(from.position, to);
    const bool car = from.kind == Kind::Interchange;
    const bool walk = !car && distance <= 1200;
    const double minutes = 1.25 * distance / (walk ? 80.0 : car ? 600.0 : 400.0);
    const std::string rounded = std::to_string(std::max(5, static_cast<int>(std::ceil(minutes / 5.0)) * 5));
    const char16_t* how = walk ? u"徒歩" : car ? u"車で" : u"バスで";
    return from.name + u"から" + how + std::u16string(rounded.begin(), rounded.end()) + u"分";
}

// The words for each setting of SampleWorldSetting, in its order: where a lodging stands and where a hot
// spring wells up.
struct SettingWords {
    const char16_t* lodging;
    const char16_t* spring;
};
constexpr SettingWords kSettingWords[] = {{u"海辺", u"海辺"},         {u"湖畔", u"湖のほとり"},
                                          {u"川沿い", u"川のほとり"}, {u"市街地", u"街なか"},
                                          {u"山あい", u"山あい"},     {u"郊外", u"田園"}};

static_assert(std::size(kSettingWords) == static_cast<std::size_t>(SampleWorldSetting::Count));

const SettingWords& WordsOf(SampleWorldSetting setting) {
    return kSettingWords[static_cast<std::size_t>(setting)];
}

TravelSightDesc Sight(const SampleWorldPlace& spot, int number) {
    TravelSightDesc sight;
    auto& t = sight.texts;
    t[0] = spot.name;
    t[1] = spot.reading;
    t[2] = spot.name + u"は" + Town(spot.town) + u"を代表する景勝地です。四季折々の風景が楽しめます。";
    t[3] = u"100-00" + std::u16string(1, static_cast<char16_t>(u'0' + number / 10)) +
           std::u16string(1, static_cast<char16_t>(u'0' + number % 10));
    t[4] = spot.address;
    t[5] = spot.phone;
    t[6] = Town(spot.town) + u"観光協会";
    t[7] = u"受付は9:00～17:00です";
    t[8] = Station(spot.town).name;
    t[9] = Access(Station(spot.town), spot.position);
    t[10] = Access(NearestInterchange(spot.position), spot.position);
    t[11] = u"無料";
    t[12] = u"終日開放";
    t[13] = u"なし（年末年始は一部施設が休業）";
    sight.parking = static_cast<std::uint8_t>(number % 2);
    if (std::u16string_view(spot.name) == u"青葉公園") {
        // The long description of the city's park: more than a screen.
        t[2] =
            u"青葉公園は青葉市の中心部に広がる都市公園で、市民の憩いの場として親しまれています。"
            u"園内には大きな池と芝生広場、桜並木、バラ園、日本庭園があり、春には約八百本の桜が咲き誇ります。"
            u"夏は池の周りで夕涼みを楽しむ人々で賑わい、秋には紅葉に彩られた遊歩道が美しく、"
            u"冬は雪吊りの施された松と冬牡丹が見どころです。"
            u"週末には野外音楽堂でコンサートが開かれ、子供向けの遊具広場やボート乗り場もあります。"
            u"園内の売店では名物の青葉団子を味わうことができます。";
        t[11] = u"入園無料（日本庭園は大人300円、小人100円。団体20名以上は2割引）";
        t[12] = u"9:00～17:00（7月～8月は19:00まで。入園は閉園の30分前まで）";
        t[13] = u"毎週月曜日（祝日の場合は翌日）、年末年始（12月29日～1月3日）";
        sight.parking = 1;
    }
    return sight;
}

TravelLodgingDesc Lodging(const SampleWorldPlace& spot, int number) {
    TravelLodgingDesc lodging;
    auto& t = lodging.texts;
    t[0] = spot.name + u"は" + Town(spot.town) + u"の" + WordsOf(spot.setting).lodging + u"にある宿です。";
    t[1] = spot.address;
    t[2] = spot.phone;
    t[3] = Access(Station(spot.town), spot.position) + u"（送迎あり）";
    t[4] = u"15:00";
    t[5] = u"10:00";
    t[6] = u"1泊2食付 12,000円～";
    t[7] = u"素泊まり 6,500円～";
    t[8] = u"VISA、JCB、マスター";
    t[9] = u"鉄筋コンクリート造";
    t[11] = u"団体・家族連れ歓迎";
    t[12] = u"1975年";
    t[13] = u"2005年";
    t[15] = u"大浴場、露天風呂、宴会場、売店";
    t[16] = u"天然温泉";
    t[17] = std::u16string(SAMPLE_WORLD_TOWNS[spot.town].stem) + u"温泉";
    t[18] = WordsOf(spot.setting).lodging;
    lodging.parking = 1;
    lodging.parkingCapacity = static_cast<std::uint16_t>(number % 2 == 0 ? 30 : 0xFFFF);
    lodging.floors = static_cast<std::uint8_t>(3 + number % 5);
    lodging.rooms = {12, 4, 0xFFFF, 0xFFFF, 6, 0xFFFF, 10, 22};
    lodging.silverStar = 1;
    return lodging;
}

TravelHotSpringDesc HotSpring(const SampleWorldPlace& spot, int number) {
    TravelHotSpringDesc spring;
    auto& t = spring.texts;
    t[0] = u"日帰り入浴もできる、地元で人気の湯です。";
    t[1] = spot.name + u"の露天風呂（" + Town(spot.town) + u"）";
    t[2] = spot.name + u"は" + WordsOf(spot.setting).spring + u"に湧く古くからの名湯です。";
    t[3] = spot.address;
    t[4] = spot.phone;
    t[5] = Town(spot.town) + u"温泉組合";
    // The second number is that of the town's tourist information office.
    const SampleWorldPlace& office = SampleWorldPlaceNamed(Town(spot.town) + u"観光案内所");
    t[6] = office.phone;
    t[7] = office.name;
    t[8] = Station(spot.town).name;
    t[9] = Access(Station(spot.town), spot.position);
    t[11] = u"単純温泉";
    t[12] = u"42.5℃";
    t[13] = u"神経痛、筋肉痛、疲労回復";
    t[14] = u"3";
    t[15] = u"毎分250リットル";
    t[16] = u"不可";
    t[17] = u"5";
    t[18] = u"2";
    spring.values = {1, 2};
    return spring;
}

// A landscape of the place: sky over the land, whose skyline rolls where the place stands in the hills
// (300 m up and more) and runs flat elsewhere, and water in front where the sea's shore lies within 3 km,
// the lake's within 1.5 km or the river within 500 m, else fields; a house on the land for a lodging, a
// steaming pool for a hot spring.
struct View {
    bool hills;
    bool water;
};

View ViewOf(const SampleWorldPlace& spot) {
    const SampleWorldGround ground = SampleWorldGroundAt(spot.position.x, spot.position.y);
    return {ground.metres >= 300, ground.sea <= 3000 || ground.lake <= 1500 || ground.river <= 500};
}

COLORREF Scene(std::uint8_t category, View view, int x, int y, int width, int height) {
    const double u = static_cast<double>(x) / width;
    const double v = static_cast<double>(y) / height;
    const double hill = view.hills ? 0.45 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0 + 1.0) : 0.45;
    const auto mix = [](int a, int b, double t) { return static_cast<int>(a + (b - a) * t); };
    if (category == 1 && u > 0.3 && u < 0.7 && v > 0.4 && v < 0.85) {
        const bool window = static_cast<int>(u * 40) % 3 == 1 && static_cast<int>(v * 30) % 3 == 1;
        return window ? RGB(250, 230, 140) : RGB(150, 95, 60);
    }
    if (category == 2 && std::pow((u - 0.5) / 0.35, 2) + std::pow((v - 0.8) / 0.12, 2) < 1.0)
        return (x / 3 + y / 5) % 7 == 0 ? RGB(235, 240, 245) : RGB(110, 170, 190);
    if (v < hill)
        return RGB(mix(110, 200, v / hill), mix(160, 225, v / hill), 245);
    if (v < 0.75)
        return RGB(mix(60, 30, v), mix(140, 100, v), 60);
    return view.water ? RGB(40, mix(110, 80, v), mix(190, 150, v)) : RGB(90, mix(150, 120, v), 70);
}

} // namespace

std::int16_t SampleWorldCityCode(std::size_t town) {
    return static_cast<std::int16_t>(101 + town);
}

CTravelDataWriter SampleWorldTravelGuide(const CNaviCommon& common) {
    // The sample guide's records of the places, then each filed under its town with its own description
    // and photo.
    std::vector<TravelSpot> places;
    for (const SampleWorldPlace* spot : Spots())
        places.push_back({CategoryOf(*spot), spot->position, spot->name, spot->reading});
    const CTravelDataWriter drawn = SampleTravelGuideOf(common, places);
    CTravelDataWriter guide;
    for (std::size_t number = 0; number < Spots().size(); ++number) {
        const SampleWorldPlace& spot = *Spots()[number];
        TravelItem item = drawn.Items()[number];
        item.photo = std::u16string(spot.photo, spot.photo + std::char_traits<char>::length(spot.photo));
        item.prefecture = SAMPLE_WORLD_PREFECTURE;
        item.city = SampleWorldCityCode(spot.town);
        const int n = static_cast<int>(number);
        if (spot.kind == Kind::Sight)
            item.detail = Sight(spot, n);
        else if (spot.kind == Kind::Lodging)
            item.detail = Lodging(spot, n);
        else
            item.detail = HotSpring(spot, n);
        guide.Add(item);
    }
    return guide;
}

std::string SampleWorldTravelPhoto(const TravelItem& item) {
    for (const SampleWorldPlace* spot : Spots()) {
        if (item.name != spot->name)
            continue;
        if (spot->photoWidth <= 0)
            return std::string();
        const int width = spot->photoWidth;
        const int height = spot->photoHeight;
        const View view = ViewOf(*spot);
        const auto pixel = [&](int x, int y) { return Scene(item.category, view, x, y, width, height); };
        if (item.photo.ends_with(u".bmp"))
            return WriteBmp(width, height, 24,
                            [&](int x, int y) { return static_cast<std::uint32_t>(pixel(x, y)); });
        return WriteJpeg(width, height, pixel, 85);
    }
    return std::string();
}

void WriteSampleWorldTravelGuide(const CDeviceFiles& device, const CNaviCommon& common) {
    const std::u16string travelPath = SampleWorldProgramPaths().travelPath.Str();
    const std::u16string travelFolder = travelPath.substr(0, travelPath.rfind(u'\\') + 1);
    for (const auto& [name, bytes] : TravelGuideFiles(SampleWorldTravelGuide(common), SampleWorldTravelPhoto))
        device.WriteFile(travelFolder + name,
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
