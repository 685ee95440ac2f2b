#include "tools/writers/sample_world_map.h"

#include "common/map_point.h"
#include "common/navi_common.h"
#include "road/road_records.h"
#include "tools/writers/plane_distance.h"
#include "tools/writers/road_network_generator.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_geography.h"
#include "tools/writers/sample_world_places.h"
#include "tools/writers/sample_world_roads.h"
#include "tools/writers/vector_map_sample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::int32_t kMeshSide = MAP_UNITS_PER_MESH2;
constexpr std::int32_t kStreetHalfWidth = 70; // clear of the streets' kinks

std::int16_t S(std::int32_t value) {
    return static_cast<std::int16_t>(value);
}

MapPoint Corner(const CNaviCommon& common, std::uint32_t mesh2) {
    MapPoint corner{};
    common.MeshToPoint(mesh2, 0, 0, &corner);
    return corner;
}

std::vector<ShortXY> Local(const std::vector<LongXY>& points, const MapPoint& corner, int scale = 1) {
    std::vector<ShortXY> out;
    for (const LongXY& p : points) {
        out.push_back({S((p.x - corner.x) * scale), S((p.y - corner.y) * scale)});
    }
    return out;
}

std::vector<LongXY> Relative(const std::vector<LongXY>& points, const MapPoint& corner) {
    std::vector<LongXY> out;
    for (const LongXY& p : points) {
        out.push_back({p.x - corner.x, p.y - corner.y});
    }
    return out;
}

bool Near(const std::vector<LongXY>& line, double x, double y, double distance) {
    return LineDistance(x, y, line) < distance;
}

// The street lines of a generated mesh: the places of its grid lines from 0 to the mesh side.
std::vector<std::int32_t> StreetLines(const RoadMeshModel& mesh) {
    std::int32_t first = kMeshSide;
    for (const RoadModelNode& node : mesh.nodes) {
        if (node.position.x > 0) {
            first = std::min(first, node.position.x);
        }
    }
    const int k = static_cast<int>(std::lround(static_cast<double>(kMeshSide) / first));
    std::vector<std::int32_t> lines;
    for (int i = 0; i <= k; ++i) {
        lines.push_back((kMeshSide * i + k / 2) / k);
    }
    return lines;
}

// A block of the street grid in map units from the mesh's corner.
struct Block {
    std::int32_t left, bottom, right, top;
};

// Whether a highway link of the mesh (its main lines and ramps) runs through a block or beside it.
bool CrossedByHighway(const RoadMeshModel& mesh, const Block& b) {
    constexpr std::int32_t kMargin = 40;
    for (const RoadModelLink& link : mesh.links) {
        if (RoadClassOf(link.attribute) > 1) {
            continue;
        }
        std::vector<RoadLocalPoint> shape{mesh.nodes[static_cast<std::size_t>(link.from)].position};
        shape.insert(shape.end(), link.via.begin(), link.via.end());
        shape.push_back(mesh.nodes[static_cast<std::size_t>(link.to)].position);
        for (std::size_t i = 0; i + 1 < shape.size(); ++i) {
            const double length = std::hypot(shape[i + 1].x - shape[i].x, shape[i + 1].y - shape[i].y);
            const int steps = std::max(1, static_cast<int>(length / 20.0));
            for (int k = 0; k <= steps; ++k) {
                const double x = shape[i].x + (shape[i + 1].x - shape[i].x) * k / static_cast<double>(steps);
                const double y = shape[i].y + (shape[i + 1].y - shape[i].y) * k / static_cast<double>(steps);
                if (x > b.left - kMargin && x < b.right + kMargin && y > b.bottom - kMargin &&
                    y < b.top + kMargin) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The blocks between the streets of a mesh that are built up: the whole city, the middle of a town; none
// where the expressway or its ramps, the railway or the river run through, nor on the city's airfield.
std::vector<Block> BuiltBlocks(const RoadMeshModel& mesh, const MapPoint& corner) {
    const SampleWorldTown* town = nullptr;
    for (const SampleWorldTown& t : SAMPLE_WORLD_TOWNS) {
        if (t.x >= corner.x && t.x < corner.x + kMeshSide && t.y >= corner.y && t.y < corner.y + kMeshSide) {
            town = &t;
        }
    }
    if (town == nullptr) {
        return {};
    }
    const bool city = town == &SAMPLE_WORLD_TOWNS[0];
    static const std::vector<LongXY> river = SampleRiverLine();
    static const std::vector<LongXY> rail = SampleRailLine();
    const std::vector<std::int32_t> lines = StreetLines(mesh);
    std::vector<Block> blocks;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        for (std::size_t j = 0; j + 1 < lines.size(); ++j) {
            const Block b{lines[i] + kStreetHalfWidth, lines[j] + kStreetHalfWidth,
                          lines[i + 1] - kStreetHalfWidth, lines[j + 1] - kStreetHalfWidth};
            const double cx = corner.x + (b.left + b.right) / 2.0;
            const double cy = corner.y + (b.bottom + b.top) / 2.0;
            const double half = (b.right - b.left) / 2.0 + kStreetHalfWidth;
            if (!city && std::hypot(cx - town->x, cy - town->y) > 2600) {
                continue;
            }
            const auto [fieldLeft, fieldBottom, fieldRight, fieldTop] = SAMPLE_WORLD_AIRFIELD;
            const bool onAirfield = corner.x + b.left < fieldRight && corner.x + b.right > fieldLeft &&
                                    corner.y + b.bottom < fieldTop && corner.y + b.top > fieldBottom;
            if (onAirfield || Near(river, cx, cy, half + 250) || Near(rail, cx, cy, half) ||
                CrossedByHighway(mesh, b)) {
                continue;
            }
            blocks.push_back(b);
        }
    }
    return blocks;
}

// A link's shape from node to node through its shape points.
std::vector<LongXY> LinkShapeOf(const RoadMeshModel& mesh, const RoadModelLink& link) {
    std::vector<LongXY> shape;
    const RoadLocalPoint from = mesh.nodes[static_cast<std::size_t>(link.from)].position;
    const RoadLocalPoint to = mesh.nodes[static_cast<std::size_t>(link.to)].position;
    shape.push_back({from.x, from.y});
    for (const RoadLocalPoint& via : link.via) {
        shape.push_back({via.x, via.y});
    }
    shape.push_back({to.x, to.y});
    return shape;
}

// The kind a road of the network is drawn with.
int RoadKind(std::uint32_t attribute) {
    const int roadClass = RoadClassOf(attribute);
    return roadClass <= 1 ? SAMPLE_WORLD_EXPRESSWAY : roadClass <= 5 ? SAMPLE_ROAD : SAMPLE_WORLD_STREET;
}

void AddRoads(CVectorMapWriter& map, std::uint32_t code, const RoadMeshModel& mesh) {
    for (const RoadModelLink& link : mesh.links) {
        map.Line(code, RoadKind(link.attribute), Local(LinkShapeOf(mesh, link), MapPoint{0, 0}));
        const RoadLocalPoint from = mesh.nodes[static_cast<std::size_t>(link.from)].position;
        const RoadLocalPoint to = mesh.nodes[static_cast<std::size_t>(link.to)].position;
        // One-way streets carry an arrow at their middle, pointing the way they are driven.
        const int oneWay = RoadOneWayOf(link.attribute);
        if (RoadClassOf(link.attribute) > 1 &&
            (oneWay == ROAD_ONE_WAY_FORWARD || oneWay == ROAD_ONE_WAY_BACKWARD)) {
            const int sign = oneWay == ROAD_ONE_WAY_FORWARD ? 1 : -1;
            const double heading =
                std::atan2(sign * (to.x - from.x), sign * (to.y - from.y)) * 180.0 / std::numbers::pi;
            map.Mark(code, SAMPLE_ONE_WAY, S((from.x + to.x) / 2), S((from.y + to.y) / 2),
                     S(static_cast<std::int32_t>(std::lround(heading + 360.0)) % 360));
        }
    }
}

void AddClippedRing(CVectorMapWriter& map, std::uint32_t code, int kind, const std::vector<LongXY>& ring,
                    const MapPoint& corner, bool outlined = false) {
    const MapBox box{corner.x, corner.y, corner.x + kMeshSide, corner.y + kMeshSide};
    const std::vector<LongXY> clipped = ClipRing(ring, box);
    if (!clipped.empty()) {
        map.Area(code, kind, Local(clipped, corner), outlined ? RingEdgeFlags(clipped, box) : ByteVector{});
    }
}

void AddClippedLine(CVectorMapWriter& map, std::uint32_t code, int kind, const std::vector<LongXY>& line,
                    const MapPoint& corner) {
    for (const std::vector<LongXY>& piece :
         ClipLine(line, MapBox{corner.x, corner.y, corner.x + kMeshSide, corner.y + kMeshSide})) {
        map.Line(code, kind, Local(piece, corner));
    }
}

// The names of the base map and where they stand.
struct PlaceName {
    const char16_t* text;
    std::int32_t x;
    std::int32_t y;
};

std::vector<PlaceName> BaseNames() {
    std::vector<PlaceName> names;
    for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
        names.push_back({town.name, town.x, town.y + 600});
    }
    for (int column = 0; column < SAMPLE_WORLD_COLUMNS; ++column) {
        names.push_back({SAMPLE_WORLD_INTERCHANGES[column],
                         column * kMeshSide + SAMPLE_WORLD_INTERCHANGE_NAME_X,
                         SAMPLE_WORLD_INTERCHANGE_NAME_Y});
    }
    names.push_back({u"青葉湾", -5000, -5500});
    names.push_back({u"緑川", 8000, 8900});
    names.push_back({u"緑川", 44000, 11800});
    names.push_back({u"緑川", 78000, 12600});
    names.push_back({u"桜井湖", 92000, 13500});
    names.push_back({u"北山", 58000, 18500});
    names.push_back({u"青葉公園", 3250, 6750});
    return names;
}

} // namespace

CVectorMapWriter SampleWorldBaseMap(const CNaviCommon& common) {
    CVectorMapWriter map(MeshInfoForm::Base, SAMPLE_BASE_KINDS);
    const std::vector<RoadMeshModel> roads = GeneratedRoadMeshes(SampleWorldRoadDesc());
    const std::vector<LongXY> sea = SampleSeaRing(250);
    const std::vector<LongXY> coast = SampleCoastLine(-12000, 22000, 250);
    const std::vector<LongXY> river = SampleRiverBand(SAMPLE_WORLD_RIVER_HALF_WIDTH);
    const std::vector<LongXY> riverLine = SampleRiverLine();
    const std::vector<LongXY> rail = SampleRailLine();
    const std::vector<LongXY> lake = SampleLakeRing();
    const std::vector<std::vector<LongXY>> forests = SampleForestRings();
    const std::vector<PlaceName> names = BaseNames();
    // The column west of the road network holds the shore and the sea.
    for (int row = 0; row < SAMPLE_WORLD_ROWS; ++row) {
        for (int column = -1; column < SAMPLE_WORLD_COLUMNS; ++column) {
            const std::uint32_t code = common.MoveMeshCode(SAMPLE_WORLD_SOUTH_WEST, column, row, 2);
            const MapPoint corner = Corner(common, code);
            map.Area(code, SAMPLE_GROUND, ShortRect(0, 0, S(kMeshSide), S(kMeshSide)));
            AddClippedRing(map, code, SAMPLE_WATER, sea, corner);
            AddClippedRing(map, code, SAMPLE_WATER, river, corner);
            AddClippedRing(map, code, SAMPLE_WATER, lake, corner);
            for (const std::vector<LongXY>& forest : forests) {
                AddClippedRing(map, code, SAMPLE_PARK, forest, corner);
            }
            AddClippedLine(map, code, SAMPLE_WORLD_COAST, coast, corner);
            AddClippedLine(map, code, SAMPLE_RIVER, riverLine, corner);
            if (column >= 0) {
                const RoadMeshModel& mesh =
                    roads[static_cast<std::size_t>(row * SAMPLE_WORLD_COLUMNS + column)];
                for (const Block& b : BuiltBlocks(mesh, corner)) {
                    map.Area(code, SAMPLE_BLOCK, ShortRect(S(b.left), S(b.bottom), S(b.right), S(b.top)),
                             {1, 0, 1});
                }
                AddRoads(map, code, mesh);
            }
            AddClippedLine(map, code, SAMPLE_RAIL, rail, corner);
            for (const PlaceName& name : names) {
                if (name.x >= corner.x && name.x < corner.x + kMeshSide && name.y >= corner.y &&
                    name.y < corner.y + kMeshSide) {
                    map.Text(code, SAMPLE_NAME, S(name.x - corner.x), S(name.y - corner.y), name.text);
                }
            }
        }
    }
    // The city's park: one block of green by the middle crossing.
    map.Area(SAMPLE_WORLD_CITY_MESH, SAMPLE_PARK, ShortRect(2545, 6045, 3955, 7455));
    return map;
}

namespace {

// The city's blocks in map units from the city mesh's corner, each split by an alley.
std::vector<Block> CityBlocks(const CNaviCommon& common) {
    const RoadMeshModel mesh = GeneratedRoadMesh(SampleWorldRoadDesc(), 0, SAMPLE_WORLD_ROWS / 2);
    std::vector<Block> blocks;
    for (const Block& b : BuiltBlocks(mesh, Corner(common, SAMPLE_WORLD_CITY_MESH))) {
        // Not on the park.
        if (b.left >= 2500 && b.right <= 4000 && b.bottom >= 6000 && b.top <= 7500) {
            continue;
        }
        const std::int32_t middle = (b.left + b.right) / 2;
        blocks.push_back({b.left, b.bottom, middle - 10, b.top});
        blocks.push_back({middle + 10, b.bottom, b.right, b.top});
    }
    return blocks;
}

// Where the city map writes a district's name: below the district's shop and restaurant (150 units off its
// middle), so that the three stand apart from the closer scales on; a district on the shore west of the
// city map's meshes has its name on their western edge.
MapPoint DistrictNamePoint(const SampleWorldDistrict& district) {
    constexpr std::int32_t kCityMapWest = SAMPLE_WORLD_CITY_FIRST * (kMeshSide / 8);
    return MapPoint{std::max(district.x, kCityMapWest + 200), district.y - 450};
}

} // namespace

CVectorMapWriter SampleWorldCityMap(const CNaviCommon& common) {
    const MapPoint corner = Corner(common, SAMPLE_WORLD_CITY_MESH);
    std::uint32_t southWest = 0;
    common.GetMeshCode(corner.x, corner.y, 4, &southWest, nullptr, nullptr);
    const std::vector<Block> blocks = CityBlocks(common);
    const RoadMeshModel roads = GeneratedRoadMesh(SampleWorldRoadDesc(), 0, SAMPLE_WORLD_ROWS / 2);
    const std::vector<LongXY> river = SampleRiverBand(SAMPLE_WORLD_RIVER_HALF_WIDTH);
    const std::vector<LongXY> rail = SampleRailLine();
    CVectorMapWriter map(MeshInfoForm::Common, SAMPLE_WORLD_CITY_KINDS);
    constexpr std::int32_t kSide = kMeshSide / 8; // a level-4 mesh, drawn in eighths of a unit
    for (int row = SAMPLE_WORLD_CITY_FIRST; row <= SAMPLE_WORLD_CITY_LAST; ++row) {
        for (int column = SAMPLE_WORLD_CITY_FIRST; column <= SAMPLE_WORLD_CITY_LAST; ++column) {
            const std::uint32_t code = common.MoveMeshCode(southWest, column, row, 4);
            const MapPoint origin{column * kSide, row * kSide};
            const MapBox box{origin.x, origin.y, origin.x + kSide, origin.y + kSide};
            const auto area = [&](int kind, const std::vector<LongXY>& ring) {
                if (const std::vector<LongXY> clipped = ClipRing(ring, box); !clipped.empty()) {
                    map.Area(code, kind, Local(clipped, origin, 8), RingEdgeFlags(clipped, box));
                }
            };
            // The airfield reaches into the city map's southern meshes: open ground as the base map draws it,
            // not the city's.
            const auto [fieldLeft, fieldBottom, fieldRight, fieldTop] = SAMPLE_WORLD_AIRFIELD;
            area(SAMPLE_WORLD_CITY_FIELD, {{fieldLeft, fieldBottom},
                                           {fieldRight, fieldBottom},
                                           {fieldRight, fieldTop},
                                           {fieldLeft, fieldTop}});
            area(SAMPLE_WORLD_CITY_WATER, river);
            area(SAMPLE_WORLD_CITY_PARK, {{2545, 6045}, {3955, 6045}, {3955, 7455}, {2545, 7455}});
            for (const RoadModelLink& link : roads.links) {
                const int kind = RoadKind(link.attribute);
                const int cityKind = kind == SAMPLE_WORLD_EXPRESSWAY ? SAMPLE_WORLD_CITY_EXPRESSWAY
                                     : kind == SAMPLE_ROAD           ? SAMPLE_WORLD_CITY_ROAD
                                                                     : SAMPLE_WORLD_CITY_STREET;
                for (const auto& piece : ClipLine(LinkShapeOf(roads, link), box)) {
                    map.Line(code, cityKind, Local(piece, origin, 8));
                }
            }
            // The railway from its end at the city's station, through the strip the blocks leave it.
            for (const auto& piece : ClipLine(rail, box)) {
                map.Line(code, SAMPLE_WORLD_CITY_RAIL, Local(piece, origin, 8));
            }
            for (const Block& b : blocks) {
                area(SAMPLE_CITY_BLOCK,
                     {{b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}});
                // An alley across the block's middle.
                const std::int32_t y = (b.bottom + b.top) / 2;
                for (const auto& piece : ClipLine({{b.left, y}, {b.right, y}}, box)) {
                    map.Line(code, SAMPLE_CITY_ALLEY, Local(piece, origin, 8));
                }
            }
            // The names of the districts in this mesh.
            for (const SampleWorldDistrict& district : SAMPLE_WORLD_DISTRICTS) {
                const MapPoint at = DistrictNamePoint(district);
                if (at.x >= box.left && at.x < box.right && at.y >= box.bottom && at.y < box.top) {
                    map.Text(code, SAMPLE_CITY_NAME, S((at.x - origin.x) * 8), S((at.y - origin.y) * 8),
                             district.name);
                }
            }
        }
    }
    return map;
}

namespace {

// Houses of 40 to 60 units on a part of a block, in half units from their level-3 mesh (1000 units); the
// records step in signed bytes, so a side stays below 128 half units.
void AddHouses(CBuildMapWriter& buildings, const Block& b, int& count) {
    for (std::int32_t y = b.bottom + 8; y + 40 <= b.top - 8; y += 70) {
        for (std::int32_t x = b.left + 8; x + 40 <= b.right - 8; x += 70) {
            const std::int32_t side = std::min({40 + (count * 7) % 21, b.right - 8 - x, b.top - 8 - y});
            ++count;
            if (x / 1000 != (x + side) / 1000 || y / 1000 != (y + side) / 1000) {
                continue;
            }
            const auto mesh =
                SAMPLE_WORLD_CITY_MESH * 100 + static_cast<std::uint32_t>((y / 1000) * 10 + x / 1000);
            const auto left = S((x % 1000) * 2);
            const auto bottom = S((y % 1000) * 2);
            buildings.Area(mesh, count % 3 == 0 ? 2 : 0,
                           ShortRect(left, bottom, S(left + side * 2), S(bottom + side * 2)));
        }
    }
}

} // namespace

CBuildMapWriter SampleWorldBuildings() {
    const CNaviCommon common;
    CBuildMapWriter buildings(SAMPLE_WORLD_CITY_MESH / 100);
    int count = 0;
    for (const Block& b : CityBlocks(common)) {
        // Both sides of the alley across the block's middle.
        const std::int32_t alley = (b.bottom + b.top) / 2;
        for (const auto& [south, north] : {std::pair{b.bottom, alley}, std::pair{alley, b.top}}) {
            AddHouses(buildings, Block{b.left, south, b.right, north}, count);
        }
    }
    return buildings;
}

namespace {

// What the wide maps draw, in map units.
struct WideFeatures {
    std::vector<LongXY> land;
    std::vector<LongXY> sea;
    std::vector<std::vector<LongXY>> forests;
    std::vector<LongXY> lake;
    std::vector<LongXY> river;
    std::vector<LongXY> expressway;
    std::vector<std::vector<LongXY>> roads;
    std::vector<LongXY> rail;
    std::vector<PlaceName> names;
};

WideFeatures Wide(std::int32_t coastStep) {
    WideFeatures wide;
    wide.land = SampleLandRing(coastStep);
    wide.sea = SampleSeaRing(coastStep);
    wide.forests = SampleForestRings();
    // The mountains of the country east of the region.
    for (int i = 0; i < 6; ++i) {
        const std::int32_t cx = 150000 + i * 60000;
        const std::int32_t cy = 60000 - (i % 2) * 90000;
        std::vector<LongXY> ring;
        for (int p = 0; p < 16; ++p) {
            const double angle = 2.0 * std::numbers::pi * p / 16;
            const double r = 25000 * (0.8 + 0.2 * std::sin(3 * angle + i));
            ring.push_back({cx + static_cast<std::int32_t>(r * std::cos(angle)),
                            cy + static_cast<std::int32_t>(r * std::sin(angle))});
        }
        wide.forests.push_back(ring);
    }
    wide.lake = SampleLakeRing();
    wide.river = SampleRiverLine();
    // The roads as far as the road network reaches, where the detailed maps end: the expressway from the
    // city's interchange to the far town's, the national road along the middle row across the region, and
    // the national roads north and south through the city and the towns from its south edge to its north
    // edge. No route leads further.
    constexpr std::int32_t kEast = SAMPLE_WORLD_COLUMNS * kMeshSide;
    constexpr std::int32_t kSouth = -kMeshSide;
    constexpr std::int32_t kNorth = (SAMPLE_WORLD_ROWS - 1) * kMeshSide;
    constexpr std::int32_t kExpresswayY =
        (DividedHighwayLayout::eastboundY + DividedHighwayLayout::westboundY) / 2;
    wide.expressway = {{DividedHighwayLayout::crossing.x, kExpresswayY},
                       {kEast - kMeshSide + DividedHighwayLayout::crossing.x, kExpresswayY}};
    for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
        const std::int32_t x = town.column * kMeshSide + kMeshSide / 2;
        wide.roads.push_back({{x, kSouth}, {x, kNorth}});
    }
    wide.roads.push_back({{0, 5000}, {kEast, 5000}});
    wide.rail = SampleRailLine();
    for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
        wide.names.push_back({town.name, town.x, town.y});
    }
    // Out in the bay, far enough south-west of the city that the two names stand apart at the widest scale.
    wide.names.push_back({u"青葉湾", -30000, -25000});
    wide.names.push_back({u"北山", 60000, 20000});
    // On the first of the country's mountains, north of where the expressway runs into them.
    wide.names.push_back({SAMPLE_WORLD_EAST_MOUNTAINS, 155000, 45000});
    return wide;
}

} // namespace

CVectorMapWriter SampleWorldMiddleMap(const CNaviCommon& common) {
    const WideFeatures wide = Wide(1000);
    CVectorMapWriter map(MeshInfoForm::Common, SAMPLE_MIDDLE_KINDS);
    // The first-level meshes 5137 to 5542 around the region, as far as the widest view of the middle map
    // reaches from the city.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            const std::uint32_t code = common.MoveMeshCode(5137, column, row, 1);
            const MapPoint corner = Corner(common, code * 100);
            const MapBox box{corner.x, corner.y, corner.x + 8 * kMeshSide, corner.y + 8 * kMeshSide};
            if (const std::vector<LongXY> land = ClipRing(wide.land, box); !land.empty()) {
                map.Area32(code, SAMPLE_WIDE_LAND, Relative(land, corner), RingEdgeFlags(land, box));
            }
            for (const std::vector<LongXY>& forest : wide.forests) {
                const std::vector<LongXY> part = ClipRing(forest, box);
                if (!part.empty()) {
                    map.Area32(code, SAMPLE_WIDE_FOREST, Relative(part, corner), RingEdgeFlags(part, box));
                }
            }
            // The sea west of the coast is water as the lake is, so that it covers the heights of the relief.
            for (const std::vector<LongXY>* water : {&wide.sea, &wide.lake}) {
                if (const std::vector<LongXY> part = ClipRing(*water, box); !part.empty()) {
                    map.Area32(code, SAMPLE_WIDE_LAKE, Relative(part, corner));
                }
            }
            const auto lines = [&](int kind, const std::vector<LongXY>& line) {
                for (const std::vector<LongXY>& piece : ClipLine(line, box)) {
                    map.Line32(code, kind, Relative(piece, corner));
                }
            };
            lines(SAMPLE_WIDE_RIVER, wide.river);
            lines(SAMPLE_WIDE_EXPRESSWAY, wide.expressway);
            for (const std::vector<LongXY>& road : wide.roads) {
                lines(SAMPLE_WIDE_ROAD, road);
            }
            lines(SAMPLE_WIDE_RAIL, wide.rail);
            for (const PlaceName& name : wide.names) {
                if (name.x >= box.left && name.x < box.right && name.y >= box.bottom && name.y < box.top) {
                    map.Text32(code, SAMPLE_WIDE_NAME, name.x - corner.x, name.y - corner.y, name.text);
                }
            }
        }
    }
    return map;
}

CVectorMapWriter SampleWorldTopMap() {
    const WideFeatures wide = Wide(5000);
    CVectorMapWriter map(MeshInfoForm::Common, SAMPLE_TOP_KINDS);
    map.Area32(0, SAMPLE_WIDE_LAND, wide.land);
    for (const std::vector<LongXY>& forest : wide.forests) {
        map.Area32(0, SAMPLE_WIDE_FOREST, forest, {}, 'T');
    }
    map.Area32(0, SAMPLE_WIDE_LAKE, wide.sea);
    map.Area32(0, SAMPLE_WIDE_LAKE, wide.lake);
    map.Line32(0, SAMPLE_WIDE_RIVER, wide.river);
    map.Line32(0, SAMPLE_WIDE_EXPRESSWAY, wide.expressway, 'l');
    for (const std::vector<LongXY>& road : wide.roads) {
        map.Line32(0, SAMPLE_WIDE_ROAD, road);
    }
    map.Line32(0, SAMPLE_WIDE_RAIL, wide.rail);
    for (const PlaceName& name : wide.names) {
        map.Text32(0, SAMPLE_WIDE_NAME, name.x, name.y, name.text);
    }
    return map;
}
