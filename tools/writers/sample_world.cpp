#include "tools/writers/sample_world.h"

#include "common/navi_common.h"
#include "terrain/elevation_grid.h"
#include "tools/writers/address_file_writer.h"
#include "tools/writers/address_name_writer.h"
#include "tools/writers/build_map_writer.h"
#include "tools/writers/datum_table_writer.h"
#include "tools/writers/delivery_map_writer.h"
#include "tools/writers/elevation_writer.h"
#include "tools/writers/map_code_zone_writer.h"
#include "tools/writers/poi_index_writer.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/sample_world_roads.h"
#include "tools/writers/step_map_writer.h"
#include "tools/writers/telephone_file_writer.h"
#include "tools/writers/travel_index_writer.h"
#include "tools/writers/travel_sample.h"
#include "tools/writers/vector_map_sample.h"

#include <array>
#include <string_view>

namespace {

// The level-4 meshes of the city: columns and rows 1 to 6 of the eight of its second-level mesh.
constexpr int kCityFirst = 1;
constexpr int kCityLast = 6;

// One palette per row of the style sheet.
struct Palette {
    std::string_view ground, water, park, block, shade, road, roadCase, cityGround, roof, land, sea, forest;
};
constexpr Palette kDay{"#f2efe6", "#aad3f0", "#b8e0a0", "#e0d6c8", "#b0a8a0", "#f8d070",
                       "#806040", "#ece8e0", "#d08040", "#f2efe6", "#aad3f0", "#b8e0a0"};
constexpr Palette kNight{"#2a2d38", "#1c3050", "#24402c", "#3c3e48", "#202028", "#b09040",
                         "#504030", "#30323c", "#705038", "#2a2d38", "#1c3050", "#24402c"};

// What a column shows, by its scale.
enum class Detail { Street, Near, Town, Middle, Top };

Detail DetailOf(double scale) {
    if (scale >= 0.2) {
        return Detail::Street;
    }
    if (scale >= 0.05) {
        return Detail::Near;
    }
    if (scale >= 0.01) {
        return Detail::Town;
    }
    if (scale >= 0.002) {
        return Detail::Middle;
    }
    return Detail::Top;
}

void AppendTables(std::string& out, std::string_view suffix, const Palette& p) {
    const std::string s(suffix);
    out += "brush ground" + s + " " + std::string(p.ground) + "\n";
    out += "brush water" + s + " " + std::string(p.water) + "\n";
    out += "brush park" + s + " " + std::string(p.park) + "\n";
    out += "brush block" + s + " " + std::string(p.block) + "\n";
    out += "brush shade" + s + " " + std::string(p.shade) + "\n";
    out += "brush cityground" + s + " " + std::string(p.cityGround) + "\n";
    out += "brush roof" + s + " " + std::string(p.roof) + "\n";
    out += "brush land" + s + " " + std::string(p.land) + "\n";
    out += "brush sea" + s + " " + std::string(p.sea) + "\n";
    out += "brush forest" + s + " " + std::string(p.forest) + "\n";
    out += "pen road" + s + " " + std::string(p.road) + " width=3\n";
    out += "pen roadcase" + s + " " + std::string(p.roadCase) + " width=5\n";
    out += "pen thinroad" + s + " " + std::string(p.road) + " width=1\n";
}

void AppendRecord(std::string& out, int row, int column, Detail detail, std::string_view suffix) {
    const std::string s(suffix);
    const std::string at = std::to_string(row) + " " + std::to_string(column);
    switch (detail) {
    case Detail::Street:
    case Detail::Near:
        out += "record " + at + " cells=0:64,1:48,5:56\n";
        out += "layer 2\n";
        out += "item 0 P brush=ground" + s + "\n";
        out += "item 1 P brush=water" + s + "\n";
        out += "item 2 P brush=park" + s + "\n";
        out += "item 3 P pen=edge brush=block" + s + " brush2=shade" + s + "\n";
        out += "item 4 L pen=riverpen\n";
        out += "item 5 L pen=road" + s + " pen2=roadcase" + s + "\n";
        out += "item 6 L pen=rail\n";
        if (detail == Detail::Street) {
            out += "item 7 l pen=lane\n";
            out += "item 260 M pen=arrowpen brush=arrow grid=-1\n";
        }
        out += "item 8 C font=town text=#202020 outline=#ffffff grid=0 place=33\n";
        out += "layer 1\n";
        out += "item 0 P brush=cityground" + s + "\n";
        out += "item 1 P pen=edge brush=block" + s + " brush2=shade" + s + "\n";
        out += "item 2 l pen=alley\n";
        out += "item 3 c font=small text=#303030 outline=#ffffff grid=1 place=33\n";
        if (detail == Detail::Street) {
            out += "layer 101\n";
            out += "item 0 P brush=park" + s + " grid=-1\n";
            out += "item 1 l pen=alley grid=-1\n";
            out += "item 2 C font=small text=#403020 grid=0\n";
            out += "layer 5\n";
            out += "item 0 P pen=edge brush=roof" + s + "\n";
            out += "item 2 P pen=edge brush=roof" + s + " brush2=shade" + s + "\n";
        }
        out += "layer 51\n";
        out += "item 0 C symbol=station font=poi text=#103070 outline=#ffffff grid=5 place=53\n";
        out += "item 1 C symbol=shop font=poi text=#604000 outline=#ffffff grid=5 place=53\n";
        out += "item 2 C symbol=food font=poi text=#802020 outline=#ffffff grid=5 place=53\n";
        out += "item 3 C symbol=hospital grid=105\n";
        break;
    case Detail::Town:
        out += "record " + at + " cells=0:80\n";
        out += "layer 2\n";
        out += "item 0 P brush=ground" + s + "\n";
        out += "item 1 P brush=water" + s + "\n";
        out += "item 4 L pen=riverpen\n";
        out += "item 5 L pen=thinroad" + s + "\n";
        out += "item 8 C font=small text=#202020 outline=#ffffff grid=0 place=33\n";
        break;
    case Detail::Middle:
    case Detail::Top:
        out += "record " + at + " cells=0:80\n";
        out += detail == Detail::Middle ? "layer 3\n" : "layer 4\n";
        out += "item 0 P pen=coast brush=land" + s + " brush2=sea" + s + "\n";
        out += "item 1 P pen=forestedge brush=forest" + s + "\n";
        out += "item 2 P brush=water" + s + "\n";
        out += "item 3 L pen=riverpen\n";
        out += "item 6 L pen=rail\n";
        out += "item 5 L pen=thinroad" + s + "\n";
        out += "item 4 L pen=express pen2=expresscase\n";
        out += "item 7 C font=town text=#202020 outline=#ffffff grid=0 place=33 place2=33\n";
        break;
    }
}

// The POI symbols' font and pictures from the sample points' style, without its records.
std::string PoiTables() {
    const std::string style = SamplePoiStyle();
    return style.substr(0, style.find("record"));
}

void WriteMaps(const CDeviceFiles& device) {
    WriteStyleSheet(device, u"\\Storage Card\\layer\\layer.dat", SampleWorldStyleSheet(), SamplePoiSymbols());
    SampleBaseMap(SAMPLE_WORLD_SOUTH_WEST, SAMPLE_WORLD_COLUMNS, SAMPLE_WORLD_ROWS)
        .Write(device, u"\\Storage Card\\map_data\\japanall.map");
    SampleCityMap(SAMPLE_WORLD_CITY_MESH, kCityFirst, kCityLast, kCityFirst, kCityLast)
        .Write(device, u"\\Storage Card\\map_data\\city.map");
    // The first-level meshes 5238 to 5541 around the region, the middle one of the south row left out: the
    // sea fills it.
    SampleMiddleMap(5238, 4, 3, {5239}).Write(device, u"\\Storage Card\\map_data\\japanall.mw1");
    SampleTopMap().Write(device, u"\\Storage Card\\map_data\\japanall.mw2");

    // Nine houses on every block of the city: its level-4 meshes (1250 map units) hold 3 x 3 blocks of 275
    // units, 400 apart from 112.5 units in; the building map files them by level-3 mesh (1000 units) in half
    // units. A house that would cross a level-3 mesh edge is left out.
    CBuildMapWriter buildings(SAMPLE_WORLD_CITY_MESH / 100);
    for (int cityRow = kCityFirst; cityRow <= kCityLast; ++cityRow) {
        for (int cityColumn = kCityFirst; cityColumn <= kCityLast; ++cityColumn) {
            for (int block = 0; block < 9; ++block) {
                const int blockX2 = cityColumn * 2500 + 225 + (block % 3) * 800; // half units
                const int blockY2 = cityRow * 2500 + 225 + (block / 3) * 800;
                for (int house = 0; house < 9; ++house) {
                    const int x = blockX2 + 40 + (house % 3) * 170;
                    const int y = blockY2 + 40 + (house / 3) * 170;
                    // The records step in signed bytes: a side stays below 128 half units.
                    const int side = 100 + (block * 7 + house * 13) % 21;
                    if (x / 2000 != (x + side) / 2000 || y / 2000 != (y + side) / 2000) {
                        continue;
                    }
                    const auto mesh =
                        SAMPLE_WORLD_CITY_MESH * 100 + static_cast<std::uint32_t>((y / 2000) * 10 + x / 2000);
                    const auto left = static_cast<std::int16_t>(x % 2000);
                    const auto bottom = static_cast<std::int16_t>(y % 2000);
                    buildings.Area(mesh, (block + house) % 3 == 0 ? 2 : 0,
                                   ShortRect(left, bottom, static_cast<std::int16_t>(left + side),
                                             static_cast<std::int16_t>(bottom + side)));
                }
            }
        }
    }
    buildings.Write(device, u"\\Storage Card\\map_data\\buildmap\\");

    // Delivery maps of the four level-3 meshes in the middle of the city: pocket parks, a footpath and the
    // names of the districts with their readings, in half units.
    constexpr struct {
        const char16_t* name;
        const char16_t* reading;
    } kDistricts[] = {{u"一番町", u"イチバンチョウ"},
                      {u"二番町", u"ニバンチョウ"},
                      {u"錦町", u"ニシキチョウ"},
                      {u"若葉町", u"ワカバチョウ"}};
    CDeliveryMapWriter delivery;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t mesh =
            SAMPLE_WORLD_CITY_MESH * 100 + static_cast<std::uint32_t>((4 + i / 2) * 10 + 4 + i % 2);
        delivery.Area(mesh, 0, HalfRect(120, 120, 420, 360));
        delivery.Area(mesh, 0, HalfRect(1500, 1400, 1760, 1700));
        delivery.Line(mesh, 1, FitSteps({{0, 1000}, {2000, 1000}}));
        delivery.Text(mesh, 2, 1000, 1100, kDistricts[i].name, kDistricts[i].reading);
    }
    delivery.Write(device, u"\\Storage Card\\map_data\\deliverymap\\");
}

void WritePoints(const CDeviceFiles& device, const CNaviCommon& common) {
    const CPoiDataWriter poi =
        SamplePoiData(SAMPLE_WORLD_SOUTH_WEST, SAMPLE_WORLD_COLUMNS, SAMPLE_WORLD_ROWS, 12);
    const auto write = [&device](std::u16string_view path, const ByteVector& bytes) {
        device.WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    write(u"\\Storage Card\\poi_data\\poi.dat", poi.Bytes());
    write(u"\\Storage Card\\poi_data\\QXPOI.IDX", PoiReadingIndexBytes(PoiReadingListsOf(poi)));
    write(u"\\Storage Card\\poi_data\\POICATE.IDX", PoiGenreIndexBytes(PoiGenreListsOf(poi)));
    write(u"\\Storage Card\\poi_data\\POIADDR.IDX", PoiAreaIndexBytes(PoiAreaListsOf(poi)));
    write(u"\\Storage Card\\poi_data\\POIGENRE.IDX",
          PoiDetailedGenreIndexBytes(PoiDetailedGenreListsOf(poi)));

    const CTravelDataWriter travel =
        SampleTravelGuide(common, SAMPLE_WORLD_SOUTH_WEST, SAMPLE_WORLD_COLUMNS, SAMPLE_WORLD_ROWS, 4);
    for (const auto& [name, bytes] : TravelGuideFiles(travel, SampleTravelPhoto)) {
        write(u"\\Storage Card\\travel_data\\" + name, bytes);
    }
    write(u"\\Storage Card\\travel_data\\travel.dat", travel.Bytes());

    WriteTelFile(device, u"\\Storage Card\\tel_data\\tel.dat", TelFileDesc{SampleTelSubscribers()});
}

MapPoint CityPoint(std::int32_t dx, std::int32_t dy) {
    // Mesh 533946's south-west corner is the map origin.
    return MapPoint{SAMPLE_WORLD_CITY_X + dx, SAMPLE_WORLD_CITY_Y + dy};
}

void WriteAddresses(const CDeviceFiles& device) {
    AddressTownDesc centre{101, u"中央", u"ちゅうおう", CityPoint(0, 0), {}};
    for (std::uint32_t chome = 1; chome <= 3; ++chome) {
        AddressChomeDesc block{chome, CityPoint(static_cast<std::int32_t>(chome) * 300, 0), {}};
        for (std::uint32_t house = 1; house <= 5; ++house) {
            block.houses.push_back(
                AddressHouseDesc{house, CityPoint(static_cast<std::int32_t>(chome * 300 + house * 20), 40)});
        }
        centre.chomes.push_back(block);
    }
    const AddressTownDesc harbour{102, u"港町", u"みなとまち", CityPoint(-2500, -3000), {}};
    const AddressTownDesc hills{103, u"桜ヶ丘", u"さくらがおか", CityPoint(2000, 3500), {}};
    AddressCityDesc city{1, u"青葉市", u"あおばし", CityPoint(0, 0), {centre, harbour, hills}};
    AddressCityDesc town{2, u"川辺町", u"かわべまち", MapPoint{60000, 12000}, {}};
    town.towns.push_back(AddressTownDesc{201, u"本町", u"ほんまち", MapPoint{60000, 12000}, {}});
    const AddressPrefectureDesc prefecture{13, u"東都", u"とうと", CityPoint(0, 0), {city, town}};
    WriteAddressFile(device, u"\\Storage Card\\adr_data\\address.dat", {prefecture});

    AddressNameDesc names;
    const std::array<std::pair<MapPoint, std::u16string>, 4> places = {{
        {CityPoint(0, 0), u"中央"},
        {CityPoint(-2500, -3000), u"港町"},
        {CityPoint(2000, 3500), u"桜ヶ丘"},
        {MapPoint{60000, 12000}, u"本町"},
    }};
    for (const auto& [position, name] : places) {
        AddressNamePointDesc point;
        point.position = position;
        point.texts = {u"東都", u"とうと", u"青葉市", u"あおばし", name, u""};
        names.points.push_back(point);
    }
    WriteAddressNameFiles(device, u"\\Storage Card\\adr_data\\address.nam",
                          u"\\Storage Card\\adr_data\\addressnam.idx", names);
}

void WriteConversionTables(const CDeviceFiles& device, const CNaviCommon& common) {
    // Map-code zones over the region's latitudes and longitudes (35 N 139 E and on).
    WriteMapCodeZoneTable(device, u"\\Storage Card\\mapcode\\MC_Zone.tbl",
                          MapCodeZoneGrid(35.0, 139.0, 4, 6));
    // The Tokyo/JGD2000 shifts of the region's meshes, about what they are around Tokyo.
    std::vector<DatumShift> shifts;
    for (int row = 0; row < SAMPLE_WORLD_ROWS; ++row) {
        for (int column = 0; column < SAMPLE_WORLD_COLUMNS; ++column) {
            const std::uint32_t mesh = common.MoveMeshCode(SAMPLE_WORLD_SOUTH_WEST, column, row, 2);
            shifts.push_back(
                DatumShift{static_cast<std::int32_t>(mesh), 11.6 + 0.01 * row, -11.9 + 0.02 * column});
        }
    }
    WriteDatumTable(device, u"\\Storage Card\\map_data\\TKY2JGD.TBL", shifts);
    // Heights of the synthetic terrain on the 50-unit grid over the region.
    CElevationFileWriter elevation(SEA_LEVEL_50_FORM);
    elevation.SyntheticTerrain(common, MapRect{0, 20000, 120000, -10000});
    elevation.Write(device, u"\\Storage Card\\map_data\\elevation50.dat");
}

} // namespace

std::string SampleWorldStyleSheet() {
    std::string out = "sheet 2 " + std::to_string(SAMPLE_WORLD_SCALE_COUNT) + "\n";
    out += R"(pen edge #7a6a5a
pen riverpen #4a90d9 width=4
pen rail #404040 style=ticks pattern=0x35
pen lane #a09080 style=dashes pattern=0x04
pen arrowpen #205080
pen alley #b0a090
pen coast #6a8aa8
pen forestedge #4f7f3f
pen express #d05a30 width=3
pen expresscase #7a3018 width=5
brush arrow #4070b0
font town 14 bold face=ＭＳ ゴシック
font small 12 outlined face=ＭＳ ゴシック
)";
    AppendTables(out, "", kDay);
    AppendTables(out, "_n", kNight);
    out += PoiTables();
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT; ++column) {
            AppendRecord(out, row, column, DetailOf(SAMPLE_WORLD_SCALES[column]), row == 0 ? "" : "_n");
        }
    }
    return out;
}

void WriteSampleWorld(const CDeviceFiles& device) {
    const CNaviCommon common;
    WriteMaps(device);
    WriteSampleWorldRoads(device, common);
    WritePoints(device, common);
    WriteAddresses(device);
    WriteConversionTables(device, common);
}
