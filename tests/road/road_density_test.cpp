// Road density and link counts from the mesh directory, and the main-road node nearest to a point.
#include "tests/road/road_test_support.h"

namespace {

// A mesh of `links` separate links, `perLevel[l]` of them at level l + 1.
RoadMeshModel MeshOfLinks(std::uint32_t code, std::initializer_list<int> perLevel) {
    RoadMeshModel mesh{code, {}, {}, {}, {}};
    int level = 1;
    for (int count : perLevel) {
        for (int i = 0; i < count; ++i) {
            const auto y = static_cast<std::int32_t>(mesh.links.size() * 10);
            const auto from = static_cast<std::int32_t>(mesh.nodes.size());
            mesh.nodes.push_back(RoadModelNode{{100, y}, 0, level, {}});
            mesh.nodes.push_back(RoadModelNode{{200, y}, 0, level, {}});
            RoadModelLink link;
            link.from = from;
            link.to = from + 1;
            link.level = level;
            mesh.links.push_back(link);
        }
        ++level;
    }
    return mesh;
}

class RoadDensityTest : public testing::Test {
protected:
    void Write(std::vector<RoadMeshModel> meshes) { WriteRoadData(std::move(meshes), {}).Write(m_device); }

    CTempDevice m_device;
    CNaviCommon m_common;
};

} // namespace

TEST_F(RoadDensityTest, DensityWeighsTheNeighbours) {
    // 10 links in the middle, 3 in each edge neighbour, no corner neighbours: (10 + 4 x 1) / 3.0 = 4.
    Write({MeshOfLinks(533946, {4, 6}), MeshOfLinks(533947, {1, 2}), MeshOfLinks(533945, {3}),
           MeshOfLinks(533956, {0, 3}), MeshOfLinks(533936, {2, 1})});
    const auto network = OpenRoadNetwork(&m_common);
    EXPECT_EQ(network->GetRoadDensity(533946, 2), 4);
    // Level 1: (4 + int(1 x 0.5) + int(3 x 0.5) + 0 + int(2 x 0.5)) / 3.0 = 2.
    EXPECT_EQ(network->GetRoadDensity(533946, 1), 2);
    // A mesh that is not in the file, seen from its neighbours: the south-west one is a corner neighbour
    // (10 x 0.3), the west and south ones edge neighbours (3 x 0.5 each): (3 + 1 + 1) / 1.3 = 3.
    EXPECT_EQ(network->GetRoadDensity(533957, 2), 3);
    EXPECT_EQ(network->GetRoadDensity(523946, 2), 0) << "no mesh and no neighbour in the directory";
}

TEST_F(RoadDensityTest, LinksInASquareCountEveryMeshItTouches) {
    Write({MeshOfLinks(533946, {4, 6}), MeshOfLinks(533947, {1, 2}), MeshOfLinks(533956, {5}),
           MeshOfLinks(533957, {0, 0, 7})});
    const auto network = OpenRoadNetwork(&m_common);
    const struct {
        std::int32_t x;
        std::int32_t y;
        std::int32_t radius;
        int level;
        std::int32_t links;
    } cases[] = {
        {5000, 5000, 0, 5, 10},                // the one mesh of the point
        {5000, 5000, 4999, 5, 10},             // still inside it
        {5000, 5000, 5000, 5, 10 + 3 + 5 + 7}, // touches the east, north and north-east meshes
        {5000, 5000, 5000, 2, 10 + 3 + 5},
        {5000, 5000, 5000, 1, 4 + 1 + 5},
        {15000, 15000, 100, 3, 7},
        {-5000, 5000, 100, 5, 0}, // west of the data
    };
    for (const auto& c : cases) {
        EXPECT_EQ(network->CountLinksInArea(c.x, c.y, c.radius, c.level), c.links)
            << c.x << "," << c.y << " +-" << c.radius << " level " << c.level;
    }
}

TEST_F(RoadDensityTest, NearestMainRoadNode) {
    // One character is 100 map units; the drawing starts at (500, 500) of mesh 533946.
    const char* drawing = R"(
        A--B        C--D

        E--F        G--H
    )";
    const MeshLocalPoint nearB{800, 800};
    MapPoint corner{};
    m_common.MeshToPoint(533946, 0, 0, &corner);
    const auto at = [&](std::int32_t x, std::int32_t y) { return MapPoint{corner.x + x, corner.y + y}; };
    const MapPoint none{-1, -1};
    const struct {
        const char* legend;
        const char* table;
        int mode;
        MapPoint found;
    } cases[] = {
        {"two-way road nearest", "AB class=4\nCD class=6\nEF class=8\nGH class=0", 1, at(800, 700)},
        {"level 5 roads are not main roads", "AB class=8\nCD class=6\nGH class=0", 1, at(1700, 700)},
        {"one-way roads only count in the other modes", "AB class=4 oneway\nCD class=6 oneway=back", 1, none},
        {"one-way roads in mode 0", "AB class=4 oneway\nCD class=6 oneway=back", 0, at(800, 700)},
        {"closed roads never count", "AB class=4 closed\nCD class=6 oneway", 0, at(1700, 700)},
        {"highways are the last resort of mode 0", "AB class=4 closed\nGH class=0", 0, at(1700, 500)},
        {"mode 1 takes no highway", "AB class=4 closed\nGH class=0", 1, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        CRoadSketch(drawing, c.table).Write(m_device);
        const auto network = OpenRoadNetwork(&m_common);
        MapPoint out = none;
        const std::uint32_t token = network->Lock();
        network->FindNearestRoadNode(533946, nearB, &out, c.mode);
        network->Unlock(token);
        EXPECT_EQ(out.x, c.found.x);
        EXPECT_EQ(out.y, c.found.y);
    }
}

TEST_F(RoadDensityTest, NearestRoadNodeOfAMeshNotInTheFileWritesNothing) {
    Write({MeshOfLinks(533946, {0, 0, 2})});
    const auto network = OpenRoadNetwork(&m_common);
    MapPoint out{-1, -1};
    const std::uint32_t token = network->Lock();
    network->FindNearestRoadNode(533947, MeshLocalPoint{100, 0}, &out, 0);
    network->Unlock(token);
    EXPECT_EQ(out.x, -1);
    // Without the caller's hold of the lock nothing is read either.
    network->FindNearestRoadNode(533946, MeshLocalPoint{100, 0}, &out, 0);
    EXPECT_EQ(out.x, -1);
}
