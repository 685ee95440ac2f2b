// The synthetic networks of the route tests and benchmarks, read back through the road network: meshes
// joined at their borders, regulations naming real links, classes at their levels.
#include "platform/files/device_paths.h"
#include "tests/road/road_test_support.h"
#include "tools/writers/road_network_generator.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>

namespace {

RoadNetworkDesc SmallGrid() {
    RoadNetworkDesc desc;
    desc.seed = 7;
    desc.meshColumns = 3;
    desc.meshRows = 3;
    desc.minDensity = 1;
    desc.maxDensity = 3;
    desc.oneWayShare = 0.5;
    desc.turnBanShare = 0.5;
    desc.timeRegulationShare = 0.2;
    desc.highwaySpacing = 2; // one east-west and one north-south highway, crossing in the middle mesh
    return desc;
}

// All tables of every mesh at level 5, kept for the checks.
struct LoadedMesh {
    std::int32_t directoryIndex;
    std::vector<RoadNode> nodes;
    std::vector<MapPoint> positions;
    std::vector<RoadLink> links;
    std::vector<BorderNodeLink> borders;
    std::vector<std::vector<RegulationRef>> regulations;
    std::vector<int> linkLevels;
};

std::map<std::uint32_t, LoadedMesh> LoadAll(CRoadNetwork& network, CNaviCommon& common) {
    std::map<std::uint32_t, LoadedMesh> meshes;
    for (std::int32_t d = 0; d < network.GetMeshCount(); ++d) {
        const std::uint32_t code = network.GetMeshCode(d);
        const RoadMeshEntry& entry = *network.GetMeshEntry(d);
        CLockedMesh locked(network, code);
        EXPECT_EQ(locked.Load(ROAD_TABLE_ALL, 5), MESH_LOADED);
        const RoadMeshData& data = locked.Data();
        LoadedMesh& mesh = meshes[code];
        mesh.directoryIndex = d;
        RoadNode node{};
        for (std::int32_t n = 0; GetRoadNode(data.Nodes(), n, &node); ++n) {
            NodeInfo info{};
            EXPECT_TRUE(GetNodeInfo(data.NodeInfos(), node.nodeInfoOffset, &info));
            MapPoint point{};
            common.MeshToPoint(code, info.x, info.y, &point);
            mesh.nodes.push_back(node);
            mesh.positions.push_back(point);
        }
        RoadLink link{};
        for (std::int32_t l = 0; GetRoadLink(data.Links(), l, &link); ++l) {
            mesh.links.push_back(link);
            int level = 1;
            while (l >= CRoadNetwork::SumLevelCounts(entry.links.perLevel, level)) {
                ++level;
            }
            mesh.linkLevels.push_back(level);
        }
        BorderNodeLink border{};
        for (std::int32_t b = 0; GetBorderNodeLink(data.BorderJoins(), b, &border); ++b) {
            mesh.borders.push_back(border);
        }
        LinkRegulation regulation{};
        for (std::int64_t at = 0; GetLinkRegulation(data.Regulations(), at, &regulation);
             at += regulation.Size()) {
            std::vector<RegulationRef> refs;
            for (int k = 0; k < regulation.refCount; ++k) {
                refs.push_back(regulation.Ref(k));
            }
            mesh.regulations.push_back(refs);
        }
    }
    return meshes;
}

class RoadNetworkGeneratorTest : public testing::Test {
protected:
    CTempDevice m_device;
    CNaviCommon m_common;
};

} // namespace

TEST_F(RoadNetworkGeneratorTest, MeshesJoinAtTheirBordersAndRegulationsNameRealLinks) {
    RoadNetworkStats stats;
    GenerateRoadData(SmallGrid(), &stats).Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);
    ASSERT_EQ(network->GetMeshCount(), 9);
    const std::map<std::uint32_t, LoadedMesh> meshes = LoadAll(*network, m_common);

    std::int64_t links = 0;
    std::int64_t borders = 0;
    std::int64_t regulations = 0;
    std::set<int> classes;
    for (const auto& [code, mesh] : meshes) {
        SCOPED_TRACE("mesh " + std::to_string(code));
        links += static_cast<std::int64_t>(mesh.links.size());
        borders += static_cast<std::int64_t>(mesh.borders.size());
        regulations += static_cast<std::int64_t>(mesh.regulations.size());
        for (std::size_t l = 0; l < mesh.links.size(); ++l) {
            const std::uint32_t attribute = mesh.links[l].attribute;
            const int roadClass = RoadClassOf(attribute);
            classes.insert(roadClass);
            EXPECT_EQ(mesh.linkLevels[l], RoadLevelOfClass(roadClass)) << "link " << l;
            // A highway's main line runs both ways; its ramps one way. No other road is a facility.
            const int facility = roadClass != 0                                 ? 0
                                 : RoadOneWayOf(attribute) == ROAD_ONE_WAY_NONE ? ROAD_FACILITY_MAIN_LINE
                                                                                : ROAD_FACILITY_RAMP;
            EXPECT_EQ(RoadFacilityOf(attribute), facility) << "link " << l;
        }
        // Every border join names the same place in an edge neighbour, which joins back.
        for (const BorderNodeLink& border : mesh.borders) {
            const auto neighbour = meshes.find(border.neighbourMesh);
            ASSERT_NE(neighbour, meshes.end());
            ASSERT_LT(static_cast<std::size_t>(border.neighbourNode), neighbour->second.positions.size());
            const MapPoint here = mesh.positions[static_cast<std::size_t>(border.node)];
            const MapPoint there =
                neighbour->second.positions[static_cast<std::size_t>(border.neighbourNode)];
            EXPECT_EQ(here.x, there.x);
            EXPECT_EQ(here.y, there.y);
            EXPECT_NE(mesh.nodes[static_cast<std::size_t>(border.node)].attribute & ROAD_NODE_MESH_EDGE, 0);
            const auto& back = neighbour->second.borders;
            EXPECT_TRUE(std::any_of(back.begin(), back.end(), [&, code = code](const BorderNodeLink& b) {
                return b.neighbourMesh == code && b.node == border.neighbourNode &&
                       b.neighbourNode == border.node;
            }));
        }
        // Regulations: reference 0 is a link of this mesh, and each link driven before leads into the next.
        for (const std::vector<RegulationRef>& refs : mesh.regulations) {
            ASSERT_EQ(refs[0].meshCode, code);
            for (std::size_t k = 0; k < refs.size(); ++k) {
                const LoadedMesh& owner = meshes.at(refs[k].meshCode);
                ASSERT_LT(static_cast<std::size_t>(refs[k].link), owner.links.size());
            }
            for (std::size_t k = 1; k < refs.size(); ++k) {
                const RoadLink& before =
                    meshes.at(refs[k].meshCode).links[static_cast<std::size_t>(refs[k].link)];
                const RoadLink& after =
                    meshes.at(refs[k - 1].meshCode).links[static_cast<std::size_t>(refs[k - 1].link)];
                EXPECT_TRUE(before.toNode == after.fromNode || before.toNode == after.toNode ||
                            before.fromNode == after.fromNode || before.fromNode == after.toNode);
            }
        }
    }
    EXPECT_EQ(links, stats.links);
    EXPECT_EQ(borders, stats.borderJoins);
    EXPECT_EQ(regulations, stats.regulations);
    EXPECT_GT(borders, 0);
    EXPECT_GT(regulations, 0);
    EXPECT_EQ(classes, (std::set<int>{0, 2, 4, 6, 8}));
}

// Far from both ends the route search reads the top road level only: the highways must make one network
// that reaches every row and column of highways.
TEST_F(RoadNetworkGeneratorTest, TheHighwayGridIsOneNetworkAtTheTopLevel) {
    RoadNetworkDesc desc = SmallGrid();
    desc.meshColumns = 5;
    desc.meshRows = 6; // highways along rows 1, 3 and 5 and columns 0, 2 and 4
    GenerateRoadData(desc).Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);
    const std::map<std::uint32_t, LoadedMesh> meshes = LoadAll(*network, m_common);

    // Components of the level-1 nodes, joined by level-1 links and by border joins.
    std::map<std::pair<std::uint32_t, std::int32_t>, std::pair<std::uint32_t, std::int32_t>> parent;
    const auto find = [&](std::pair<std::uint32_t, std::int32_t> node) {
        while (parent.at(node) != node) {
            node = parent.at(node);
        }
        return node;
    };
    const auto join = [&](std::pair<std::uint32_t, std::int32_t> a,
                          std::pair<std::uint32_t, std::int32_t> b) {
        parent.emplace(a, a);
        parent.emplace(b, b);
        parent[find(a)] = find(b);
    };
    std::set<std::uint32_t> highwayMeshes;
    for (const auto& [code, mesh] : meshes) {
        for (std::size_t l = 0; l < mesh.links.size(); ++l) {
            if (mesh.linkLevels[l] == 1) {
                join({code, mesh.links[l].fromNode}, {code, mesh.links[l].toNode});
                highwayMeshes.insert(code);
            }
        }
    }
    for (const auto& [code, mesh] : meshes) {
        for (const BorderNodeLink& border : mesh.borders) {
            const std::pair<std::uint32_t, std::int32_t> here{code, border.node};
            const std::pair<std::uint32_t, std::int32_t> there{border.neighbourMesh, border.neighbourNode};
            if (parent.contains(here) && parent.contains(there)) {
                join(here, there);
            }
        }
    }
    std::set<std::pair<std::uint32_t, std::int32_t>> components;
    for (const auto& [node, up] : parent) {
        components.insert(find(node));
    }
    EXPECT_EQ(components.size(), 1U);
    // Every mesh but those off both the highway rows and the highway columns (2 columns x 3 rows).
    EXPECT_EQ(highwayMeshes.size(), 30U - 6U);
}

// In a car-street area every street that would be of class 8 is of class 6, so that the car searches, which
// read up to level 4, find a street by every place there; outside it the class-8 streets stay.
TEST_F(RoadNetworkGeneratorTest, TheNarrowStreetsOfACarStreetAreaAreCarStreets) {
    RoadNetworkDesc desc = SmallGrid();
    const MapPoint corner = RoadMeshCorner(desc.southWestMesh);
    const RoadNetworkDesc::CarStreetArea area{{corner.x + 15000, corner.y + 15000}, 3000};
    desc.carStreetAreas.push_back(area);
    std::map<bool, std::set<int>> classesByInside;
    for (const RoadMeshModel& mesh : GeneratedRoadMeshes(desc)) {
        const MapPoint origin = RoadMeshCorner(mesh.meshCode);
        for (const RoadModelLink& link : mesh.links) {
            const RoadLocalPoint a = mesh.nodes[static_cast<std::size_t>(link.from)].position;
            const RoadLocalPoint b = mesh.nodes[static_cast<std::size_t>(link.to)].position;
            const bool inside = std::abs(origin.x + (a.x + b.x) / 2 - area.middle.x) <= area.halfSide &&
                                std::abs(origin.y + (a.y + b.y) / 2 - area.middle.y) <= area.halfSide;
            classesByInside[inside].insert(RoadClassOf(link.attribute));
            EXPECT_EQ(link.level, RoadLevelOfClass(RoadClassOf(link.attribute)));
        }
    }
    EXPECT_FALSE(classesByInside[true].contains(8));
    EXPECT_TRUE(classesByInside[true].contains(6));
    EXPECT_TRUE(classesByInside[false].contains(8));
}

TEST_F(RoadNetworkGeneratorTest, TheSeedDecidesTheNetwork) {
    const RoadNetworkDesc desc = SmallGrid();
    RoadNetworkDesc other = desc;
    other.seed = 8;
    EXPECT_EQ(GenerateRoadData(desc).data, GenerateRoadData(desc).data);
    EXPECT_NE(GenerateRoadData(desc).data, GenerateRoadData(other).data);
}

TEST_F(RoadNetworkGeneratorTest, WritesHostFilesOfAboutTheLinksAskedFor) {
    const RoadNetworkDesc desc = RoadNetworkDescForLinks(20000, 3);
    const RoadNetworkStats stats = GenerateRoadNetwork(desc, m_device);
    EXPECT_GT(stats.links, 15000);
    EXPECT_LT(stats.links, 25000);
    EXPECT_EQ(std::filesystem::file_size(HostPathOf(kRoadDataPath)), stats.dataBytes);
    EXPECT_EQ(std::filesystem::file_size(HostPathOf(kRoadNamePath)), stats.nameBytes);
    const auto network = OpenRoadNetwork(&m_common);
    EXPECT_EQ(network->GetMeshCount(), stats.meshes);
    std::int64_t links = 0;
    for (std::int32_t d = 0; d < network->GetMeshCount(); ++d) {
        links += CRoadNetwork::SumLevelCounts(network->GetMeshEntry(d)->links.perLevel, 5);
    }
    EXPECT_EQ(links, stats.links);
}

namespace {

// A link's shape in map units.
std::vector<MapPoint> ShapeOf(const RoadMeshModel& mesh, const RoadModelLink& link) {
    const MapPoint origin = RoadMeshCorner(mesh.meshCode);
    const auto global = [&origin](RoadLocalPoint p) { return MapPoint{origin.x + p.x, origin.y + p.y}; };
    std::vector<MapPoint> shape{global(mesh.nodes[static_cast<std::size_t>(link.from)].position)};
    for (const RoadLocalPoint& via : link.via) {
        shape.push_back(global(via));
    }
    shape.push_back(global(mesh.nodes[static_cast<std::size_t>(link.to)].position));
    return shape;
}

// The heading of a segment in degrees, and the turn from one heading to another, -180 to 180.
double Heading(MapPoint a, MapPoint b) {
    return std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x)) * 180.0 /
           std::numbers::pi;
}
double Turn(double from, double to) {
    return std::remainder(to - from, 360.0);
}

} // namespace

// The divided highway: two one-way carriageways, each driven one way, whose ramps leave them and join them
// in their direction of travel, so that no drive turns back where a ramp meets a carriageway; it begins at
// the first column's interchange and ends at the last one's, where the carriageways turn into the ramps.
TEST_F(RoadNetworkGeneratorTest, TheRampsOfADividedHighwayLeaveAndJoinItInItsDirectionOfTravel) {
    RoadNetworkDesc desc = SmallGrid();
    desc.highwaySpacing = 0;
    desc.dividedHighway = true;
    int meetings = 0;
    for (const RoadMeshModel& mesh : GeneratedRoadMeshes(desc)) {
        // At every node, each way in along a highway link against each way out along one: the turn.
        std::map<std::int32_t, std::vector<std::pair<const RoadModelLink*, bool>>> ins, outs;
        for (const RoadModelLink& link : mesh.links) {
            if (RoadClassOf(link.attribute) != 0) {
                continue;
            }
            const int facility = RoadFacilityOf(link.attribute);
            EXPECT_TRUE(facility == ROAD_FACILITY_DIVIDED_MAIN_LINE || facility == ROAD_FACILITY_RAMP);
            EXPECT_EQ(RoadOneWayOf(link.attribute), ROAD_ONE_WAY_FORWARD);
            ins[link.to].emplace_back(&link, facility == ROAD_FACILITY_RAMP);
            outs[link.from].emplace_back(&link, facility == ROAD_FACILITY_RAMP);
        }
        for (const auto& [node, arriving] : ins) {
            for (const auto& [in, inRamp] : arriving) {
                for (const auto& [out, outRamp] : outs[node]) {
                    if (inRamp == outRamp) {
                        continue;
                    }
                    ++meetings;
                    const std::vector<MapPoint> a = ShapeOf(mesh, *in);
                    const std::vector<MapPoint> b = ShapeOf(mesh, *out);
                    EXPECT_LT(std::abs(Turn(Heading(a[a.size() - 2], a.back()), Heading(b[0], b[1]))), 30.0)
                        << "at " << a.back().x << ", " << a.back().y;
                }
            }
        }
    }
    // An exit and an entrance on each carriageway of the middle column, one of each at either end.
    EXPECT_EQ(meetings, 4 + 2 + 2);
}

// A street or main road meets a river only to cross it, on a bridge steep to its course; one that would run
// along inside its water ends short of either bank.
TEST_F(RoadNetworkGeneratorTest, ARoadMeetsARiverOnlyOnABridgeSteepToItsCourse) {
    RoadNetworkDesc desc = SmallGrid();
    desc.meshColumns = 2;
    desc.meshRows = 1;
    desc.highway = false;
    // A river across both meshes at 15 degrees to the east-west streets, 160 units wide.
    const MapPoint corner = RoadMeshCorner(desc.southWestMesh);
    const double slope = std::tan(15.0 * std::numbers::pi / 180.0);
    const auto along = [&](double x, double offset) {
        return MapPoint{corner.x + static_cast<std::int32_t>(std::lround(x - offset * slope)),
                        corner.y + static_cast<std::int32_t>(std::lround(2000 + x * slope + offset))};
    };
    const RoadNetworkDesc::River river{
        {along(-1000, 0), along(21000, 0)},
        {along(-1000, -80), along(21000, -80), along(21000, 80), along(-1000, 80)}};
    desc.rivers.push_back(river);
    const auto inWater = [&](double x, double y) {
        // Across the river from its middle line, in units.
        const double across = ((y - corner.y - 2000) - (x - corner.x) * slope) / std::hypot(1.0, slope);
        return std::abs(across) < 80.0;
    };
    int bridges = 0;
    for (const RoadMeshModel& mesh : GeneratedRoadMeshes(desc)) {
        for (const RoadModelLink& link : mesh.links) {
            const std::vector<MapPoint> shape = ShapeOf(mesh, link);
            for (std::size_t i = 0; i + 1 < shape.size(); ++i) {
                const MapPoint a = shape[i];
                const MapPoint b = shape[i + 1];
                const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 10.0));
                bool wet = false;
                for (int s = 0; s <= steps && !wet; ++s) {
                    wet = inWater(a.x + (b.x - a.x) * s / static_cast<double>(steps),
                                  a.y + (b.y - a.y) * s / static_cast<double>(steps));
                }
                if (wet) {
                    const double angle = std::abs(Turn(Heading(a, b), 15.0));
                    EXPECT_GE(std::min(angle, 180.0 - angle), kBridgeAngle)
                        << "a link of class " << RoadClassOf(link.attribute) << " from " << a.x << ", " << a.y
                        << " to " << b.x << ", " << b.y;
                    ++bridges;
                }
            }
        }
    }
    // Every north-south street and main road crosses it; no east-west one runs into it.
    EXPECT_GT(bridges, 10);
}
