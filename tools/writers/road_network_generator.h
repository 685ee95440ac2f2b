// Synthetic road networks for the route search and its benchmark, from a few dozen links to several million,
// written mesh by mesh so that memory stays small whatever the size.
//
// A grid of second-level meshes; each mesh is a street grid of its own density (4m - 1 streets each way,
// m drawn per mesh between the description's bounds), in which the streets at 2500, 5000 and 7500 map units
// are main roads that run on into the neighbouring meshes:
// - the middle ones are national roads (class 2, level 2), the others prefectural roads (class 4, level 3),
//   named, with signal penalties where two of them cross;
// - the other streets are class 6 (level 4) and class 8 (level 5), each with a kink, a share of the class-8
//   streets one-way; in the description's car-street areas the class-8 streets are of class 6;
// - no street or main road crosses the description's clear grounds (a lake, an airfield): a street that
//   meets one ends a little short of it on either side, as a dead end open both ways;
// - highways (class 0, level 1) run east-west through the middle row of meshes and, with a highway spacing,
//   through every spacing-th row and column from the middle ones on, so that they make a grid; each has an
//   interchange with an exit and an entrance ramp to the national-road crossing of every mesh, and where
//   two cross they meet at a junction node; their main lines are of facility kind ROAD_FACILITY_MAIN_LINE,
//   their ramps of ROAD_FACILITY_RAMP; or, where the description asks for it, the one east-west highway as
//   two one-way carriageways with diamond interchanges (RoadNetworkDesc::dividedHighway);
//   no street or main road runs along inside the description's rivers: one crosses a river only on a bridge
//   steep to its course, and one that would meet it at a shallower angle ends short of either bank;
// - turn bans (a left turn forbidden) at a share of the main-road crossings and weekday school-hours closings
//   on a share of the class-8 links.
// Everything is drawn from the seed by position, so a mesh is the same whatever the size of the grid.
#pragma once

#include "tools/writers/road_data_writer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RoadNetworkDesc {
    std::uint64_t seed = 1;
    std::uint32_t southWestMesh = 533946;
    int meshColumns = 2;
    int meshRows = 2;
    int minDensity = 2; // m of the densest and of the sparsest mesh: about 2 (4m - 1)(4m - 2) links a mesh
    int maxDensity = 6;
    bool highway = true;
    // Meshes between parallel highways of the grid; 0: the one east-west highway of the middle row.
    int highwaySpacing = 0;
    double oneWayShare = 0.25;         // of the class-8 streets
    double turnBanShare = 0.1;         // of the main-road crossings
    double timeRegulationShare = 0.05; // of the class-8 links
    std::u16string highwayName = u"Maplark Expressway";
    // The interchange of each grid column ("IC A", "IC B" ... when there is none), its exit named after it.
    std::vector<std::u16string> interchangeNames;
    // The node where the ramps of each grid column's interchange leave the east-west highways, as guidance
    // meets it: its kind (node attribute bits 2 to 4) and its name. A column without an entry keeps kind 3,
    // a node that guidance passes by, without a name.
    struct FacilityNode {
        int kind = 3;
        std::u16string name;
    };
    std::vector<FacilityNode> interchangeNodes;
    // Squares of the map (their middles and half sides in map units) whose narrow streets are car streets:
    // a street link that would be of class 8 (level 5, which the car searches do not read) is of class 6
    // (level 4) when its middle lies in one, so that a place there lies by a street that car routes reach.
    struct CarStreetArea {
        MapPoint middle;
        std::int32_t halfSide = 0;
    };
    std::vector<CarStreetArea> carStreetAreas;
    // Grounds that no street or main road crosses, as rings in map units (a lake, an airfield): a link whose
    // shape comes within kClearGroundGap of one is cut back on either side to a dead end that far from it,
    // and left out where nothing of it stays. The highways and their ramps keep clear of them by their
    // place.
    std::vector<std::vector<MapPoint>> clearGrounds;
    // Rivers, each its course (from its source to its mouth) and its water as a ring, in map units. A street
    // or main road that meets a river's water (within kClearGroundGap of it) crosses it on a bridge when it
    // runs at kBridgeAngle degrees or more to the river's course there; one that would run into the water at
    // a shallower angle is cut back to dead ends short of either bank, as at a clear ground.
    struct River {
        std::vector<MapPoint> course;
        std::vector<MapPoint> water;
    };
    std::vector<River> rivers;
    // The east-west highway (with no highway grid, highwaySpacing 0) as two one-way carriageways of facility
    // kind ROAD_FACILITY_DIVIDED_MAIN_LINE, joined only by the interchanges; see DividedHighwayLayout. It
    // begins at the first column's interchange and ends at the last one's, where its carriageways turn into
    // the ramps. Otherwise the highways are main lines whose two directions share their links.
    bool dividedHighway = false;
    RoadDataVersion version;
};

// A street or main road crosses a river on a bridge at this angle to the river's course or steeper.
constexpr double kBridgeAngle = 45.0;

// Where the divided highway lies in every mesh of its row, in map units from the mesh's south-west corner.
// Traffic keeps left: the eastbound carriageway runs on the north side, the westbound one on the south.
// Each interchange is a diamond about the national-road crossing (5000, 5000), south of the expressway:
// - the westbound exit leaves its carriageway on the left (south) east of the crossing and ends at the
//   crossing; the westbound entrance starts there and joins its carriageway from the left west of it;
// - the eastbound ramps do the same on the north side, to the north terminal, a node of the national road
//   north of the expressway: the exit leaves west of the crossing, the entrance joins east of it.
// The nodes where the exits leave carry the interchange's facility kind and name; those where the entrances
// join carry the interchange's own name (without the tags of the facilities it shares its place with) as
// nodes that guidance passes by (kind 3).
struct DividedHighwayLayout {
    static constexpr std::int32_t eastboundY = 5230;
    static constexpr std::int32_t westboundY = 5170;
    // The eastbound exit and westbound entrance meet the carriageways here, west of the crossing ...
    static constexpr std::int32_t westRampX = 3600;
    // ... the eastbound entrance and the westbound exit east of it.
    static constexpr std::int32_t eastRampX = 6400;
    static constexpr RoadLocalPoint crossing{5000, 5000};
    static constexpr RoadLocalPoint northTerminal{5000, 5400};
    // The shape points of the ramps in order of travel (the eastbound exit, eastbound entrance, westbound
    // exit and westbound entrance).
    static constexpr RoadLocalPoint eastboundExitVia[] = {{4300, 5260}, {4750, 5340}};
    static constexpr RoadLocalPoint eastboundEntranceVia[] = {{5250, 5340}, {5700, 5260}};
    static constexpr RoadLocalPoint westboundExitVia[] = {{5700, 5140}, {5250, 5060}};
    static constexpr RoadLocalPoint westboundEntranceVia[] = {{4750, 5060}, {4300, 5140}};
};

// How far the streets cut back at a clear ground end short of it, in map units.
constexpr std::int32_t kClearGroundGap = 40;

// The spacing of the highway grid of RoadNetworkDescForLinks, in meshes: no place is more than 20 km from
// a highway.
constexpr int kHighwaySpacing = 4;

// A grid of about `links` links at the default densities, as square as the count allows, with a highway
// grid of kHighwaySpacing meshes.
RoadNetworkDesc RoadNetworkDescForLinks(std::int64_t links, std::uint64_t seed = 1);

struct RoadNetworkStats {
    std::int64_t meshes = 0;
    std::int64_t nodes = 0;
    std::int64_t links = 0;
    std::int64_t regulations = 0;
    std::int64_t borderJoins = 0;
    std::uint64_t dataBytes = 0;
    std::uint64_t nameBytes = 0;
};

// Writes the two files to host paths (their folders are made).
RoadNetworkStats GenerateRoadNetwork(const RoadNetworkDesc& desc, const std::filesystem::path& dataFile,
                                     const std::filesystem::path& nameFile);
// Writes them where the program looks for them on the device.
RoadNetworkStats GenerateRoadNetwork(const RoadNetworkDesc& desc, const CDeviceFiles& device);
// Both files in memory, for small networks.
RoadDataFiles GenerateRoadData(const RoadNetworkDesc& desc, RoadNetworkStats* stats = nullptr);

// The mesh at a column and row of the grid as the generator writes it, border joins included but without
// road names (their offsets stay -1).
RoadMeshModel GeneratedRoadMesh(const RoadNetworkDesc& desc, int column, int row);
// Every mesh of the grid so, row by row from the south, west to east.
std::vector<RoadMeshModel> GeneratedRoadMeshes(const RoadNetworkDesc& desc);
