#include "tools/writers/sample_world.h"

#include "common/navi_common.h"
#include "terrain/elevation_grid.h"
#include "terrain/yama_tile_format.h"
#include "tools/writers/build_map_writer.h"
#include "tools/writers/datum_table_writer.h"
#include "tools/writers/delivery_map_writer.h"
#include "tools/writers/elevation_writer.h"
#include "tools/writers/map_code_zone_writer.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/sample_world_factory.h"
#include "tools/writers/sample_world_geography.h"
#include "tools/writers/sample_world_map.h"
#include "tools/writers/sample_world_points.h"
#include "tools/writers/sample_world_roads.h"
#include "tools/writers/step_map_writer.h"
#include "tools/writers/vector_map_sample.h"
#include "tools/writers/yama_tile_writer.h"

#include <array>
#include <string_view>

namespace {

// One palette per row of the style sheet. Names are drawn outlined: dark on a light halo by day, light on a
// dark halo by night, so that they read over the railway, the roads and the blocks alike.
struct Palette {
    std::string_view ground, water, park, block, shade, road, roadCase, cityGround, roof, land, sea, forest,
        street, rail;
    std::string_view name, halo, districtName, station, shop, food, sky;
};
constexpr Palette kDay{"#f2efe6", "#aad3f0", "#b8e0a0", "#e0d6c8", "#b0a8a0", "#f8d070", "#806040",
                       "#ece8e0", "#d08040", "#f2efe6", "#aad3f0", "#b8e0a0", "#ffffff", "#404040",
                       "#202020", "#ffffff", "#404040", "#103070", "#604000", "#802020", "#74a8e0"};
// By night every name keeps a contrast of 4.5 : 1 with each ground it can lie on, or its halo does: the
// roofs stay dark enough for the light names, the district names light enough for the roofs. By night the
// railway is light where by day it is dark: its 1-pixel ticks keep 3 : 1 with every ground they can cross,
// and it stays lighter than the streets.
constexpr Palette kNight{"#2a2d38", "#1c3050", "#24402c", "#3c3e48", "#202028", "#b09040", "#504030",
                         "#30323c", "#5a4030", "#2a2d38", "#1c3050", "#24402c", "#5a5c66", "#b0b0bc",
                         "#f0f0f0", "#101018", "#e0e0e8", "#a0c0ff", "#f0d080", "#ffa0a0", "#070a18"};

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
    out += "brush sky" + s + " " + std::string(p.sky) + "\n";
    out += "brush halo" + s + " " + std::string(p.halo) + "\n";
    out += "pen road" + s + " " + std::string(p.road) + " width=3\n";
    out += "pen roadcase" + s + " " + std::string(p.roadCase) + " width=5\n";
    out += "pen thinroad" + s + " " + std::string(p.road) + " width=1\n";
    out += "pen street" + s + " " + std::string(p.street) + " width=2\n";
    out += "pen widestreet" + s + " " + std::string(p.street) + " width=6\n";
    out += "pen wideroad" + s + " " + std::string(p.road) + " width=8\n";
    out += "pen wideroadcase" + s + " " + std::string(p.roadCase) + " width=10\n";
    out += "pen rail" + s + " " + std::string(p.rail) + " style=ticks pattern=0x35\n";
}

// The first item of a record's first layer: a kind that no map file holds, so that it draws nothing, but
// its brush colours the sky above the horizon of the bird's-eye view when no sky picture is given.
std::string SkyItem(std::string_view suffix) {
    return "item 99 P brush=sky" + std::string(suffix) + "\n";
}

// A name item: outlined text in the palette's colours, centred on its point flat and in bird's-eye view.
// The base map's names and the points of interest share label grid 0, so that they thin one another out in
// the order they are drawn (the base map's names first); the names of the wide maps, far apart and alone
// there, take the finer grid 2.
std::string NameItem(int code, char pass, std::string_view font, std::string_view text, const Palette& p,
                     int grid = 0) {
    return "item " + std::to_string(code) + " " + pass + " font=" + std::string(font) +
           " text=" + std::string(text) + " outline=" + std::string(p.halo) +
           " grid=" + std::to_string(grid) + " place=33 place2=33\n";
}

// The names of the city's districts and of the blocks of its delivery maps: after the base map's names and
// before the points of interest, on a grid of their own. They take no cell from a point: the district 駅前
// lies beside its station, and a district's name shares its cell with the shops it is named with. A point
// is left out where its name or symbol would cover one of them, as anywhere.
std::string DistrictNameItem(int code, const Palette& p) {
    return NameItem(code, 'C', "small", p.districtName, p, 1);
}

// The points of interest: a symbol with its name above it, flat and in bird's-eye view; hospitals show
// their symbol only, always, and first, so that the names of the others keep clear of them. A station comes
// before the shops and restaurants: where they share a cell of the grid, the station is drawn.
void AppendPoints(std::string& out, const Palette& p) {
    out += "layer 51\n";
    out += "item 3 C symbol=hospital grid=105\n";
    const std::string_view colours[] = {p.station, p.shop, p.food};
    const char* const symbols[] = {"station", "shop", "food"};
    for (int kind = 0; kind < 3; ++kind) {
        out += "item " + std::to_string(kind) + " C symbol=" + symbols[kind] +
               " font=poi text=" + std::string(colours[kind]) + " outline=" + std::string(p.halo) +
               " grid=0 place=53 place2=53\n";
    }
}

// The lakes and the sea, the lines and the names of the middle and top maps.
void AppendWideWaterAndLines(std::string& out, std::string_view suffix, const Palette& p) {
    const std::string s(suffix);
    out += "item 2 P brush=water" + s + "\n";
    out += "item 3 L pen=riverpen\n";
    out += "item 6 L pen=rail" + s + "\n";
    out += "item 5 L pen=thinroad" + s + "\n";
    out += "item 4 L pen=express pen2=expresscase\n";
    out += NameItem(7, 'C', "town", p.name, p, 2);
}

// The base map's lines over its areas: the river, the coast, the streets and roads (wide at the street
// scales, thin in the town view), the expressway and the railway.
void AppendBaseLines(std::string& out, Detail detail, std::string_view suffix) {
    const std::string s(suffix);
    out += "item 4 L pen=riverpen\n";
    out += "item 11 L pen=coast\n";
    if (detail == Detail::Street) {
        out += "item 10 L pen=widestreet" + s + "\n";
        out += "item 5 L pen=wideroad" + s + " pen2=wideroadcase" + s + "\n";
    } else if (detail == Detail::Near) {
        out += "item 10 L pen=street" + s + "\n";
        out += "item 5 L pen=road" + s + " pen2=roadcase" + s + "\n";
    } else {
        out += "item 5 L pen=thinroad" + s + "\n";
    }
    out += "item 9 L pen=express pen2=expresscase\n";
    out += "item 6 L pen=rail" + s + "\n";
}

// The city map's water, blocks, alleys, streets, roads, expressway, railway and district names; its ground,
// the airfield's open ground and the park only where the record asks for them (the relief row shows the
// heights there).
void AppendCityMap(std::string& out, Detail detail, std::string_view suffix, const Palette& p, bool grounds) {
    const std::string s(suffix);
    const bool street = detail == Detail::Street;
    out += "layer 1\n";
    if (grounds) {
        out += "item 0 P brush=cityground" + s + "\n";
        out += "item 10 P brush=ground" + s + "\n";
    }
    out += "item 7 P brush=water" + s + "\n";
    if (grounds) {
        out += "item 8 P brush=park" + s + "\n";
    }
    out += "item 1 P pen=edge brush=block" + s + " brush2=shade" + s + "\n";
    out += "item 2 l pen=alley\n";
    out += std::string(street ? "item 5 L pen=widestreet" : "item 5 L pen=street") + s + "\n";
    out += std::string(street ? "item 4 L pen=wideroad" : "item 4 L pen=road") + s +
           (street ? " pen2=wideroadcase" : " pen2=roadcase") + s + "\n";
    out += "item 6 L pen=express pen2=expresscase\n";
    out += "item 9 L pen=rail" + s + "\n";
    out += DistrictNameItem(3, p);
}

// The houses of the city at the street scales.
void AppendHouses(std::string& out, std::string_view suffix) {
    const std::string s(suffix);
    out += "layer 5\n";
    out += "item 0 P pen=edge brush=roof" + s + "\n";
    out += "item 2 P pen=edge brush=roof" + s + " brush2=shade" + s + "\n";
}

// Label cells by scale: wider where the map is denser with names; the district and block names (grid 1)
// thin one another out as the other names do.
std::string Cells(Detail detail) {
    switch (detail) {
    case Detail::Street:
        return "cells=0:72,1:72";
    case Detail::Near:
        return "cells=0:96,1:96";
    case Detail::Town:
        return "cells=0:80,1:80";
    default:
        return "cells=0:80,2:48";
    }
}

void AppendRecord(std::string& out, int row, int column, Detail detail, const Palette& p,
                  std::string_view suffix) {
    const std::string s(suffix);
    const std::string at = std::to_string(row) + " " + std::to_string(column);
    out += "record " + at + " " + Cells(detail) + "\n";
    switch (detail) {
    case Detail::Street:
    case Detail::Near:
        out += "layer 2\n";
        out += SkyItem(suffix);
        out += "item 0 P brush=ground" + s + "\n";
        out += "item 1 P brush=water" + s + "\n";
        out += "item 2 P brush=park" + s + "\n";
        out += "item 3 P pen=edge brush=block" + s + " brush2=shade" + s + "\n";
        AppendBaseLines(out, detail, suffix);
        if (detail == Detail::Street) {
            out += "item 7 l pen=lane\n";
            out += "item 260 M pen=arrowpen brush=arrow grid=-1\n";
        }
        out += NameItem(8, 'C', "town", p.name, p);
        AppendCityMap(out, detail, suffix, p, true);
        if (detail == Detail::Street) {
            // The delivery maps outline their names in the colour of the layer's first brush: a kind that
            // no delivery map holds, in the halo's colour, comes first.
            out += "layer 101\n";
            out += "item 99 P brush=halo" + s + "\n";
            out += "item 0 P brush=park" + s + " grid=-1\n";
            out += "item 1 l pen=alley grid=-1\n";
            out += DistrictNameItem(2, p);
            AppendHouses(out, suffix);
        }
        AppendPoints(out, p);
        break;
    case Detail::Town:
        // The country around the region from the middle map, under the base map.
        out += "layer 3\n";
        out += SkyItem(suffix);
        out += "item 0 P pen=coast brush=land" + s + " brush2=sea" + s + "\n";
        out += "item 1 P pen=forestedge brush=forest" + s + "\n";
        out += "item 2 P brush=water" + s + "\n";
        out += "layer 2\n";
        out += "item 0 P brush=ground" + s + "\n";
        out += "item 1 P brush=water" + s + "\n";
        out += "item 2 P brush=park" + s + "\n";
        out += "item 3 P brush=block" + s + "\n";
        AppendBaseLines(out, detail, suffix);
        out += NameItem(8, 'C', "small", p.name, p);
        break;
    case Detail::Middle:
    case Detail::Top:
        out += detail == Detail::Middle ? "layer 3\n" : "layer 4\n";
        out += SkyItem(suffix);
        out += "item 0 P pen=coast brush=land" + s + " brush2=sea" + s + "\n";
        out += "item 1 P pen=forestedge brush=forest" + s + "\n";
        AppendWideWaterAndLines(out, suffix, p);
        break;
    }
}

// The relief row: the heights coloured from the elevation grid of the scale, and over them what the day
// map draws but its grounds: the water (the sea and the lakes of the middle map where the base map has no
// data), the blocks and houses, the lines, the names and the points of interest. The 50-unit grid covers
// the region around the city's views; the wider views take the 500-unit grid of the country, the widest
// the 2000-unit one.
void AppendReliefRecord(std::string& out, int column, double scale, Detail detail) {
    const Palette& p = kDay;
    out += "record 2 " + std::to_string(column) + " " + Cells(detail) + "\n";
    const bool region = detail == Detail::Street || detail == Detail::Near;
    out += region ? "layer 22\n" : scale >= 0.005 ? "layer 21\n" : "layer 20\n";
    out += SkyItem("");
    out += "item 0 P brush=nodata\n";
    if (detail == Detail::Middle || detail == Detail::Top) {
        out += detail == Detail::Middle ? "layer 3\n" : "layer 4\n";
        AppendWideWaterAndLines(out, "", p);
        return;
    }
    if (detail == Detail::Town) {
        out += "layer 3\n";
        out += "item 2 P brush=water\n";
    }
    out += "layer 2\n";
    out += "item 1 P brush=water\n";
    out += region ? "item 3 P pen=edge brush=block brush2=shade\n" : "item 3 P brush=block\n";
    AppendBaseLines(out, detail, "");
    out += NameItem(8, 'C', detail == Detail::Town ? "small" : "town", p.name, p);
    if (region) {
        AppendCityMap(out, detail, "", p, false);
        if (detail == Detail::Street) {
            AppendHouses(out, "");
        }
        AppendPoints(out, p);
    }
}

// The POI symbols' font and pictures from the sample points' style, without its records.
std::string PoiTables() {
    const std::string style = SamplePoiStyle();
    return style.substr(0, style.find("record"));
}

void WriteMaps(const CDeviceFiles& device, const CNaviCommon& common) {
    using R = ProgramDataReceiver;
    WriteStyleSheet(device, SampleWorldPath(R::LayerInfo), SampleWorldStyleSheet(), SamplePoiSymbols());
    SampleWorldBaseMap(common).Write(device, SampleWorldPath(R::BaseMap));
    SampleWorldCityMap(common).Write(device, u"\\Storage Card\\map_data\\city.map");
    SampleWorldMiddleMap(common).Write(device, SampleWorldPath(R::MiddleMap));
    SampleWorldTopMap().Write(device, SampleWorldPath(R::TopMap));
    SampleWorldBuildings().Write(device, SampleWorldPath(R::BuildMap) + u"\\");

    // Delivery maps of the four level-3 meshes in the middle of the city: pocket parks, a footpath and the
    // names of the blocks with their readings, in half units, south of the footpath and clear of the
    // district 中央's name and points of interest (tools/writers/sample_world_places.h).
    constexpr struct {
        const char16_t* name;
        const char16_t* reading;
    } kBlocks[] = {{u"一番町", u"イチバンチョウ"},
                   {u"二番町", u"ニバンチョウ"},
                   {u"三番町", u"サンバンチョウ"},
                   {u"四番町", u"ヨンバンチョウ"}};
    CDeliveryMapWriter delivery;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t mesh =
            SAMPLE_WORLD_CITY_MESH * 100 + static_cast<std::uint32_t>((4 + i / 2) * 10 + 4 + i % 2);
        delivery.Area(mesh, 0, HalfRect(120, 120, 420, 360));
        delivery.Area(mesh, 0, HalfRect(1500, 1400, 1760, 1700));
        delivery.Line(mesh, 1, FitSteps({{0, 1000}, {2000, 1000}}));
        delivery.Text(mesh, 2, 1000, 700, kBlocks[i].name, kBlocks[i].reading);
    }
    delivery.Write(device, u"\\Storage Card\\map_data\\deliverymap\\");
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
    WriteDatumTable(device, SampleWorldPath(ProgramDataReceiver::DatumTable), shifts);
}

void WriteTerrain(const CDeviceFiles& device, const CNaviCommon& common) {
    // The region and its shore, the first-level meshes of the middle map, and the city's middle.
    const MapRect region{-10000, 19999, 119999, -10000};
    const MapRect country{-140000, 119999, 179999, -120000};
    // The coarsest grid reaches as far as the widest relief view from the city.
    const MapRect wide{-440000, 319999, 439999, -320000};
    const struct {
        const ElevationGridForm& form;
        MapRect area;
        const char16_t* path;
    } grids[] = {{SEA_LEVEL_2000_FORM, wide, SAMPLE_WORLD_SEA_LEVEL_2000_PATH},
                 {SEA_LEVEL_500_FORM, country, SAMPLE_WORLD_SEA_LEVEL_500_PATH},
                 {SEA_LEVEL_50_FORM, region, SAMPLE_WORLD_SEA_LEVEL_50_PATH},
                 {SEA_LEVEL_5_FORM, MapRect{4000, 6999, 6999, 4000}, SAMPLE_WORLD_SEA_LEVEL_5_PATH}};
    for (const auto& grid : grids) {
        CElevationFileWriter(grid.form)
            .Terrain(common, grid.area, SampleWorldTerrainAt)
            .Write(device, grid.path);
    }
    // The mountain map: the region's tiles of 5000 units, and those of 500 units over the city's mesh.
    for (const std::int32_t x : {-10000, 30000, 110000}) {
        CYamaTileFileWriter(YAMA_MODE_GM3, MapPoint{x, 0}, 50, 50)
            .Terrain(region, SampleWorldTerrainAt)
            .Write(device, SAMPLE_WORLD_MOUNTAIN_MAP_FOLDER);
    }
    CYamaTileFileWriter(YAMA_MODE_GM1, MapPoint{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y}, 50, 50)
        .Terrain(MapRect{0, 9999, 9999, 0}, SampleWorldTerrainAt)
        .Write(device, SAMPLE_WORLD_MOUNTAIN_MAP_FOLDER);
}

} // namespace

std::string SampleWorldStyleSheet() {
    std::string out = "sheet 3 " + std::to_string(SAMPLE_WORLD_SCALE_COUNT) + "\n";
    // The fonts in the order of the main map's font size classes, which set them from the smallest up: the
    // points' names (in the points' tables), the small names of districts and blocks, the town names.
    out += PoiTables();
    out += R"(pen edge #7a6a5a
pen riverpen #4a90d9 width=4
pen lane #a09080 style=dashes pattern=0x04
pen arrowpen #205080
pen alley #b0a090
pen coast #6a8aa8
pen forestedge #4f7f3f
pen express #d05a30 width=3
pen expresscase #7a3018 width=5
brush arrow #4070b0
brush nodata #c8c8c8
font small 12 outlined face=ＭＳ ゴシック
font town 14 bold outlined face=ＭＳ ゴシック
)";
    AppendTables(out, "", kDay);
    AppendTables(out, "_n", kNight);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT; ++column) {
            AppendRecord(out, row, column, DetailOf(SAMPLE_WORLD_SCALES[column]), row == 0 ? kDay : kNight,
                         row == 0 ? "" : "_n");
        }
    }
    for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT; ++column) {
        AppendReliefRecord(out, column, SAMPLE_WORLD_SCALES[column], DetailOf(SAMPLE_WORLD_SCALES[column]));
    }
    return out;
}

const ProgramDataPaths& SampleWorldProgramPaths() {
    static const ProgramDataPaths paths = [] {
        CNaviCommon common;
        return GetProgramDataPaths(common, common.GetAppPath());
    }();
    return paths;
}

std::u16string SampleWorldPath(ProgramDataReceiver receiver) {
    for (const ProgramDataFile& file : SampleWorldProgramPaths().dataFiles) {
        if (file.receiver == receiver)
            return file.path.Str();
    }
    return {};
}

std::u16string SampleWorldFolder(ProgramDataReceiver receiver) {
    const std::u16string path = SampleWorldPath(receiver);
    return path.substr(0, path.rfind(u'\\') + 1);
}

void WriteSampleWorld(const CDeviceFiles& device) {
    const CNaviCommon common;
    WriteMaps(device, common);
    WriteSampleWorldRoads(device, common);
    WriteSampleWorldPoints(device, common);
    WriteConversionTables(device, common);
    WriteTerrain(device, common);
    WriteSampleWorldFactoryFiles(device, common);
}
