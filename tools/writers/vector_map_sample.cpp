/*
 * Builds made-up maps by feeding seeded shapes into a CVectorMapWriter, which the caller then
 * serialises, and supplies the style sheets whose item numbers match the kinds used. Every call
 * makes one generator from its seed and passes it through all its meshes, so adding, dropping or
 * reordering a draw moves whatever is placed after it. The base map draws its random features up
 * front in PlaceFeatures, which SampleBaseMapLakes runs again with the same arguments to find the
 * same lakes. Coordinates written to a map count from the mesh's south-west corner, except in the
 * top map, where they are absolute.
 */
#include "tools/writers/vector_map_sample.h"

#include "common/navi_common.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

namespace {

using Random = std::mt19937;

// Both ends are included and low must not exceed high. The distribution is rebuilt for each draw,
// so the generator is the only state carried from one call to the next.
int Between(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Narrows without a check, so callers have to keep values within 16 bits. The shapes here stay
// within 0..10000: a lake centred at 8000 with radius 1200 reaches at most 8000 + 1320.
std::int16_t S(int value) {
    return static_cast<std::int16_t>(value);
}

// A rough ring of points around a centre: a lake.
std::vector<ShortXY> Blob(Random& random, int cx, int cy, int radius, int points) {
    // The ring is left open: the last point is one step short of the first, and the closing edge
    // is implied.
    std::vector<ShortXY> ring;
    for (int i = 0; i < points; ++i) {
        const double angle = 6.283185307179586 * i / points;
        // Integer percentage, multiplied before dividing: radius 600 at 75 gives 450, radius 1200
        // at 110 gives 1320. Each point gets its own draw, which makes the outline uneven.
        const int r = radius * Between(random, 75, 110) / 100;
        ring.push_back(
            {S(cx + static_cast<int>(r * std::cos(angle))), S(cy + static_cast<int>(r * std::sin(angle)))});
    }
    return ring;
}

// A grid of blocks whose two street sides (south and north) are outlined.
void Blocks(CVectorMapWriter& map, std::uint32_t mesh, int kind, int left, int bottom, int size, int gap,
            int count) {
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < count; ++column) {
            // The pitch is size + gap. With left 2700, size 400 and gap 200 the blocks start at
            // 2700, 3300, 3900 and 4500, and the last one ends at 4900.
            const int x = left + column * (size + gap);
            const int y = bottom + row * (size + gap);
            // The flags follow the vertex order of ShortRect: south edge on, east edge off, north
            // edge on. The west edge closes the ring and has no flag, hence three flags for four
            // vertices.
            map.Area(mesh, kind, ShortRect(S(x), S(y), S(x + size), S(y + size)), {1, 0, 1});
        }
    }
}

const char16_t* const kNames[] = {u"Minato", u"Kawabe", u"Sakura", u"緑町", u"Hikari", u"本町", u"Ekimae"};

} // namespace

namespace {

// What the seed places in one base mesh: its lake, its two parks and the places of its three names, drawn
// from the random stream in this order mesh after mesh.
struct PlacedFeatures {
    std::uint32_t mesh = 0;
    std::vector<ShortXY> lake;
    std::vector<std::vector<ShortXY>> parks;
    std::vector<ShortXY> names;
};

ShortXY Place(std::int16_t x, std::int16_t y) {
    return ShortXY{x, y};
}

// The result is in row-major order, so the mesh at (column, row) has index row * columns + column.
// Changing columns changes which draws a mesh in a later row receives, while changing rows only
// adds or removes meshes at the end.
std::vector<PlacedFeatures> PlaceFeatures(std::uint32_t southWest, int columns, int rows,
                                          std::uint32_t seed) {
    const CNaviCommon common;
    Random random(seed);
    std::vector<PlacedFeatures> placed;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            PlacedFeatures mesh;
            mesh.mesh = common.MoveMeshCode(southWest, column, row, 2);
            mesh.lake = Blob(random, Between(random, 2000, 8000), Between(random, 2000, 8000),
                             Between(random, 600, 1200), 16);
            for (int i = 0; i < 2; ++i) {
                const int x = Between(random, 500, 8000);
                const int y = Between(random, 500, 8000);
                mesh.parks.push_back(ShortRect(S(x), S(y), S(x + Between(random, 500, 1500)),
                                               S(y + Between(random, 400, 1200))));
            }
            for (int i = 0; i < 3; ++i) {
                mesh.names.push_back(Place(S(Between(random, 1000, 9000)), S(Between(random, 1000, 9000))));
            }
            placed.push_back(std::move(mesh));
        }
    }
    return placed;
}

} // namespace

CVectorMapWriter SampleBaseMap(std::uint32_t southWest, int columns, int rows, std::uint32_t seed) {
    CVectorMapWriter map(MeshInfoForm::Base, SAMPLE_BASE_KINDS);
    const std::vector<PlacedFeatures> placed = PlaceFeatures(southWest, columns, rows, seed);
    int name = 0;
    int at = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The running index relies on this loop nesting matching the one in PlaceFeatures, row
            // outside and column inside.
            const PlacedFeatures& features = placed[static_cast<std::size_t>(at++)];
            const std::uint32_t mesh = features.mesh;
            map.Area(mesh, SAMPLE_WATER, features.lake);
            for (const std::vector<ShortXY>& park : features.parks) {
                map.Area(mesh, SAMPLE_PARK, park);
            }
            Blocks(map, mesh, SAMPLE_BLOCK, 2700, 2700, 400, 200, 4);
            // The river crosses from the west edge to the east edge, so that it runs on across meshes.
            std::vector<ShortXY> river;
            // Thirteen points make one full sine period, as the angle grows by a twelfth of a turn
            // per step. Both ends therefore have the same height and neighbours in a row join up:
            // row 0 enters and leaves at 5200, row 1 at 5957. The row shifts the phase, so each
            // row has its own curve.
            for (int i = 0; i <= 12; ++i) {
                river.push_back({S(i * 10000 / 12),
                                 S(5200 + static_cast<int>(900 * std::sin(i * 0.5235987755982988 + row)))});
            }
            map.Line(mesh, SAMPLE_RIVER, river);
            // Both pairs of roads span the whole mesh from 0 to 10000 at the same offsets
            // everywhere, so they continue in the next mesh.
            for (const int line : {2500, 7500}) {
                map.Line(mesh, SAMPLE_ROAD, {{0, S(line)}, {10000, S(line)}});
                map.Line(mesh, SAMPLE_ROAD, {{S(line), 0}, {S(line), 10000}});
            }
            map.Line(mesh, SAMPLE_RAIL, {{0, 0}, {4000, 3600}, {10000, 9000}});
            for (int i = 0; i < 6; ++i) {
                // Gives 2600, 3200 and so on up to 5600. The lanes from 3200 to 4400 run down the
                // middle of the gaps between blocks, such as 3100..3300, while 2600 and 5000 pass
                // 100 outside the grid. These numbers depend on the arguments given to Blocks
                // above.
                const int y = 2700 + i * 600 - 100;
                map.Line(mesh, SAMPLE_LANE, {{2600, S(y)}, {5100, S(y)}});
            }
            // Ten marks, from x = 500 to 9500, sitting on the road drawn at y = 2500.
            for (int x = 500; x < 10000; x += 1000) {
                map.Mark(mesh, SAMPLE_ONE_WAY, S(x), 2500, 90);
            }
            for (const ShortXY& place : features.names) {
                // The counter runs on across meshes: the first mesh takes names 0 to 2, the second
                // 3 to 5, and the third 6, 0 and 1.
                map.Text(mesh, SAMPLE_NAME, place.x, place.y, kNames[name++ % std::size(kNames)]);
            }
        }
    }
    return map;
}

std::vector<std::vector<LongXY>> SampleBaseMapLakes(std::uint32_t southWest, int columns, int rows,
                                                    std::uint32_t seed) {
    const CNaviCommon common;
    std::vector<std::vector<LongXY>> lakes;
    // The parks and names go unused here but still have to be drawn, since they advance the
    // generator before the next mesh's lake. The lakes match a map only if all four arguments
    // equal those given to SampleBaseMap.
    for (const PlacedFeatures& features : PlaceFeatures(southWest, columns, rows, seed)) {
        MapPoint corner{};
        common.MeshToPoint(features.mesh, 0, 0, &corner);
        std::vector<LongXY>& lake = lakes.emplace_back();
        for (const ShortXY& p : features.lake) {
            // A plain sum is enough because base map coordinates are whole map units. City
            // coordinates, in eighths, would need scaling first.
            lake.push_back({corner.x + p.x, corner.y + p.y});
        }
    }
    return lakes;
}

CVectorMapWriter SampleCityMap(std::uint32_t mesh2, int firstColumn, int lastColumn, int firstRow,
                               int lastRow, std::uint32_t seed) {
    const CNaviCommon common;
    MapPoint corner{};
    common.MeshToPoint(mesh2, 0, 0, &corner);
    std::uint32_t southWest = 0;
    // Converts the second-level mesh to the level-4 mesh at its south-west corner, the origin from
    // which the columns and rows below are counted.
    common.GetMeshCode(corner.x, corner.y, 4, &southWest, nullptr, nullptr);
    CVectorMapWriter map(MeshInfoForm::Common, SAMPLE_CITY_KINDS);
    Random random(seed);
    int name = 0;
    // Both ends of the ranges are included, unlike the counts taken by the other builders; a first
    // value above its last gives a map without meshes.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const std::uint32_t mesh = common.MoveMeshCode(southWest, column, row, 4);
            // Eighths of a map unit: a 3 x 3 grid of blocks with lanes between them.
            Blocks(map, mesh, SAMPLE_CITY_BLOCK, 900, 900, 2200, 1000, 3);
            // The centres of the gaps: blocks span 900..3100, 4100..6300 and 7300..9500, so the
            // alleys fall midway at 3600 and 6800. Change them together with the arguments of
            // Blocks.
            for (const int at : {3600, 6800}) {
                map.Line(mesh, SAMPLE_CITY_ALLEY, {{0, S(at)}, {10000, S(at)}});
                map.Line(mesh, SAMPLE_CITY_ALLEY, {{S(at), 0}, {S(at), 10000}});
            }
            map.Text(mesh, SAMPLE_CITY_NAME, S(Between(random, 2000, 8000)), S(Between(random, 2000, 8000)),
                     kNames[name++ % std::size(kNames)]);
        }
    }
    return map;
}

std::string_view SampleStyleSheet() {
    // The item numbers repeat the SAMPLE_ constants as plain text, layer 2 using the base kinds
    // and layer 1 the city kinds. Nothing checks this at compile time, so renumbering a kind means
    // editing every record here too. The later records list fewer kinds; blocks, lanes and arrows
    // appear only in the first.
    return R"(
sheet 1 3
pen edge #7a6a5a
pen riverpen #4a90d9 width=4
pen roadcase #806040 width=5
pen road #f8d070 width=3
pen rail #404040 style=ticks pattern=0x35
pen lane #a09080 style=dashes pattern=0x04
pen arrowpen #205080
pen alley #b0a090
brush ground #f2efe6
brush water #aad3f0
brush park #b8e0a0
brush block #e0d6c8
brush shade #b0a8a0
brush arrow #4070b0
brush cityground #ece8e0
font town 14 bold outlined face=ＭＳ ゴシック
font small 12 outlined face=ＭＳ ゴシック
record 0 0 cells=0:64,1:48
layer 2
item 0 P brush=ground
item 1 P brush=water
item 2 P brush=park
item 3 P pen=edge brush=block brush2=shade
item 4 L pen=riverpen
item 5 L pen=road pen2=roadcase
item 6 L pen=rail
item 7 l pen=lane
item 260 M pen=arrowpen brush=arrow grid=-1
item 8 C font=town text=#202020 outline=#ffffff grid=0 place=33 place2=33
layer 1
item 0 P brush=cityground
item 1 P pen=edge brush=block brush2=shade
item 2 l pen=alley
item 3 c font=small text=#303030 outline=#ffffff grid=1 place=33 place2=33
record 0 1 cells=0:64
layer 2
item 0 P brush=ground
item 1 P brush=water
item 2 P brush=park
item 4 L pen=riverpen
item 5 L pen=road pen2=roadcase
item 6 L pen=rail
item 8 C font=town text=#202020 outline=#ffffff grid=0 place=33 place2=33
record 0 2 cells=0:80
layer 2
item 0 P brush=ground
item 1 P brush=water
item 4 L pen=riverpen
item 5 L pen=road
item 8 C font=small text=#202020 outline=#ffffff grid=0 place=33 place2=33
)";
}

namespace {

// A rough ring of 32-bit points around a centre.
std::vector<LongXY> LongBlob(Random& random, int cx, int cy, int radius, int points) {
    std::vector<LongXY> ring;
    for (int i = 0; i < points; ++i) {
        const double angle = 6.283185307179586 * i / points;
        // The product has to fit in an int before the division; the largest radius used, 520000,
        // gives 57200000 at most.
        const int r = radius * Between(random, 80, 110) / 100;
        ring.push_back(
            {cx + static_cast<int>(r * std::cos(angle)), cy + static_cast<int>(r * std::sin(angle))});
    }
    return ring;
}

// Flags that outline every stored edge of a ring but the ones given.
ByteVector OutlineBut(std::size_t points, std::initializer_list<std::size_t> open) {
    // One flag per stored edge, the closing edge having none, so points must be at least 1. For 10
    // points with edges 2 and 3 open the flags are 1 1 0 0 1 1 1 1 1. An edge number past the end
    // makes at() throw.
    ByteVector flags(points - 1, 1);
    for (const std::size_t edge : open) {
        flags.at(edge) = 0;
    }
    return flags;
}

// A line that wanders from one point to another in steps.
std::vector<LongXY> Wander(Random& random, LongXY from, LongXY to, int steps, int sway) {
    std::vector<LongXY> line;
    for (int i = 0; i <= steps; ++i) {
        // The two end points stay exact and use no draw, so lines can be joined at them. steps
        // must be at least 1, as it is also the divisor.
        const int jitter = i == 0 || i == steps ? 0 : Between(random, -sway, sway);
        // One jitter moves x and y in opposite directions, shifting the point along a diagonal.
        // From (40000, 44000) to (72000, 62000) in 10 steps, point 5 is (56000, 53000), and a
        // jitter of 1000 makes it (57000, 52000).
        line.push_back(
            {from.x + (to.x - from.x) * i / steps + jitter, from.y + (to.y - from.y) * i / steps - jitter});
    }
    return line;
}

const char16_t* const kCities[] = {u"Minato-shi", u"北浜", u"Kawaguchi", u"山里",
                                   u"Ohara",      u"東港", u"Midori"};

} // namespace

CVectorMapWriter SampleMiddleMap(std::uint32_t southWest, int columns, int rows,
                                 std::initializer_list<std::uint32_t> missing, std::uint32_t seed) {
    const CNaviCommon common;
    CVectorMapWriter map(MeshInfoForm::Common, SAMPLE_MIDDLE_KINDS);
    Random random(seed);
    int name = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::uint32_t mesh = common.MoveMeshCode(southWest, column, row, 1);
            // A missing mesh gets no directory entry at all, and it uses neither draws nor names.
            // Listing one therefore changes the features of the meshes after it.
            if (std::find(missing.begin(), missing.end(), mesh) != missing.end()) {
                continue;
            }
            // Map units from the mesh's south-west corner, 0..80000: well beyond 16 bits.
            map.Area32(mesh, SAMPLE_WIDE_LAND, LongBlob(random, 40000, 40000, 36000, 28));
            for (int i = 0; i < 2; ++i) {
                const std::vector<LongXY> forest =
                    LongBlob(random, Between(random, 22000, 58000), Between(random, 22000, 58000), 7000, 10);
                // The flag count must match the ring, so the size is taken from the forest itself.
                map.Area32(mesh, SAMPLE_WIDE_FOREST, forest, OutlineBut(forest.size(), {2, 3}));
            }
            map.Area32(mesh, SAMPLE_WIDE_LAKE,
                       LongBlob(random, Between(random, 30000, 50000), 30000, 4000, 12));
            map.Line32(mesh, SAMPLE_WIDE_RIVER, Wander(random, {40000, 44000}, {72000, 62000}, 10, 2500));
            map.Line32(mesh, SAMPLE_WIDE_EXPRESSWAY, Wander(random, {10000, 38000}, {70000, 42000}, 6, 1500));
            map.Line32(mesh, SAMPLE_WIDE_ROAD, Wander(random, {40000, 8000}, {38000, 72000}, 8, 2000));
            map.Line32(mesh, SAMPLE_WIDE_ROAD, Wander(random, {16000, 60000}, {64000, 18000}, 8, 2000));
            map.Line32(mesh, SAMPLE_WIDE_RAIL, Wander(random, {12000, 20000}, {68000, 56000}, 5, 1000));
            for (int i = 0; i < 2; ++i) {
                map.Text32(mesh, SAMPLE_WIDE_NAME, Between(random, 15000, 65000),
                           Between(random, 15000, 65000), kCities[name++ % std::size(kCities)]);
            }
        }
    }
    return map;
}

CVectorMapWriter SampleTopMap(std::uint32_t seed) {
    CVectorMapWriter map(MeshInfoForm::Common, SAMPLE_TOP_KINDS);
    Random random(seed);
    const struct {
        LongXY centre;
        int radius;
    } islands[] = {{{-150000, -100000}, 520000}, {{560000, 420000}, 230000}};
    for (const auto& island : islands) {
        map.Area32(0, SAMPLE_WIDE_LAND,
                   LongBlob(random, island.centre.x, island.centre.y, island.radius, 48));
        for (int i = 0; i < 3; ++i) {
            // Forest centres stray up to half the island's radius on each axis, 260000 for the
            // main island.
            const int spread = island.radius / 2;
            const std::vector<LongXY> forest =
                LongBlob(random, island.centre.x + Between(random, -spread, spread),
                         island.centre.y + Between(random, -spread, spread), island.radius / 6, 12);
            map.Area32(0, SAMPLE_WIDE_FOREST, forest, OutlineBut(forest.size(), {4, 5}), 'T');
        }
    }
    map.Area32(0, SAMPLE_WIDE_LAKE, LongBlob(random, -60000, 40000, 45000, 14));
    // Starts at the centre of the lake above; moving one means moving the other.
    map.Line32(0, SAMPLE_WIDE_RIVER, Wander(random, {-60000, 40000}, {-380000, 330000}, 12, 20000));
    // Cities along the main island, joined by the expressway and the railway.
    const LongXY cities[] = {{-520000, -260000}, {-300000, -120000}, {-90000, -150000}, {120000, 20000},
                             {260000, 180000},   {520000, 380000},   {640000, 520000}};
    std::vector<LongXY> expressway;
    for (std::size_t i = 0; i + 1 < std::size(cities); ++i) {
        const std::vector<LongXY> leg = Wander(random, cities[i], cities[i + 1], 4, 15000);
        // Each leg begins exactly where the previous one ended, so its first point is dropped from
        // the second leg on. Six legs of five points give 25 points with no repeats at the cities.
        expressway.insert(expressway.end(), leg.begin() + (i == 0 ? 0 : 1), leg.end());
    }
    map.Line32(0, SAMPLE_WIDE_EXPRESSWAY, expressway, 'l');
    map.Line32(0, SAMPLE_WIDE_RAIL, Wander(random, {-480000, -320000}, {160000, -30000}, 10, 25000));
    map.Line32(0, SAMPLE_WIDE_ROAD, Wander(random, {-300000, -120000}, {-250000, 250000}, 8, 20000));
    // There are as many names as cities, so each name is used once, and each text is anchored on a
    // vertex of the expressway.
    for (std::size_t i = 0; i < std::size(cities); ++i) {
        map.Text32(0, SAMPLE_WIDE_NAME, cities[i].x, cities[i].y, kCities[i % std::size(kCities)]);
    }
    return map;
}

std::string_view SampleWideStyleSheet() {
    // Both records use the same item numbers because the middle and top maps share the
    // SAMPLE_WIDE_ kinds; only the layer, the cells and the name font differ. The numbers are
    // plain text and must follow the constants by hand. The item lines are not in numeric order:
    // rail, road and expressway come as 6, 5, 4.
    return R"(
sheet 1 2
pen coast #6a8aa8
pen forestedge #4f7f3f
pen riverpen #4a90d9 width=2
pen express #d05a30 width=3
pen expresscase #7a3018 width=5
pen road #e0a040 width=2
pen rail #404040 style=ticks pattern=0x35
brush land #f2efe6
brush sea #aad3f0
brush forest #b8e0a0
brush lake #aad3f0
font city 14 bold face=ＭＳ ゴシック
font town 12 outlined face=ＭＳ ゴシック
record 0 0 cells=0:64
layer 3
item 0 P pen=coast brush=land brush2=sea
item 1 P pen=forestedge brush=forest
item 2 P brush=lake
item 3 L pen=riverpen
item 6 L pen=rail
item 5 L pen=road
item 4 L pen=express pen2=expresscase
item 7 C font=town text=#202020 outline=#ffffff grid=0 place=33 place2=33
record 0 1 cells=0:80
layer 4
item 0 P pen=coast brush=land brush2=sea
item 1 P pen=forestedge brush=forest
item 2 P brush=lake
item 3 L pen=riverpen
item 6 L pen=rail
item 5 L pen=road
item 4 L pen=express pen2=expresscase
item 7 C font=city text=#202020 grid=0 place=33 place2=33
)";
}
