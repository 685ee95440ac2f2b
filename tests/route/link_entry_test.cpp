// The link entry check of the route search: one-way passage, the turn and entry regulations with the links
// driven before and their hours at the arrival time, the facility kind a request may leave out, the roads
// closed on foot, and the surcharge for turning back onto a highway over its ramps.
#include "common/navi_common.h"
#include "route/japan_time.h"
#include "route/spare_links.h"
#include "tests/fixtures/temp_device.h"
#include "tests/route/drawn_routes.h"
#include "tests/route/one_mesh_network.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/road_sketch.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono;

// Seconds since 1970 (UTC) of a moment on 4 June 2024, a Tuesday, in Japan Standard Time.
std::int64_t TuesdayJst(int hour, int minute) {
    return UtcSecondsOfJapanTime(std::chrono::year{2024} / June / 4, hour, minute).value();
}

std::uint32_t Attribute(int roadClass, int oneWay, int facility) {
    RoadLinkAttribute attribute;
    attribute.roadClass = roadClass;
    attribute.oneWay = oneWay;
    attribute.facility = facility;
    return attribute.Word();
}

class LinkEntryTest : public testing::Test {
protected:
    // Streets of class 6 around two junctions: no turn from AB into BD when A was reached from K, and no
    // entry into BA from CB on weekday mornings.
    void SetUp() override {
        const CRoadSketch sketch(R"(
            J-----A-----B-----C
                  |     |
                  K     D
        )",
                                 R"(
            JA  class=6
            KA  class=6
            AB  class=6
            BC  class=6
            BD  class=6
            ban K A B D
            ban C B A time=0700-0900 days=5
        )");
        sketch.Write(m_device);
        m_road = std::make_unique<CRoadNetwork>(&m_common, CString(kRoadDataPath), CString(kRoadNamePath));
        ASSERT_TRUE(LoadOneMeshNetwork(*m_road, 4, &m_network));
        for (const char* name : {"JA", "KA", "AB", "BC", "BD"}) {
            const RoadLinkRef ref = sketch.Link(name);
            ASSERT_EQ(ref.direction, 0) << name;
            m_links[name] = ref.link;
        }
        m_network.conditions = {SearchCondition{2, 0, 0, 0, 0, 0}};
    }

    std::int32_t Link(const std::string& name) { return m_links.at(name); }
    void SetPredecessor(const std::string& link, std::int32_t predecessor) {
        m_network.predecessors[static_cast<std::size_t>(Link(link))] = predecessor;
    }
    void SetAttribute(std::int32_t link, std::uint32_t attribute) {
        RoadLink record{};
        ASSERT_TRUE(m_network.GetLink(link, &record));
        record.attribute = attribute;
        ASSERT_TRUE(m_network.PutLink(link, record));
    }
    std::int32_t Check(std::int32_t next, std::int32_t direction, std::int32_t current) {
        return m_engine.CheckLinkEntry(next, direction, current, 0, 0, &m_network);
    }

    CTempDevice m_device;
    CNaviCommon m_common;
    std::unique_ptr<CRoadNetwork> m_road;
    SearchNetwork m_network;
    CTestRouteEngine m_engine{&m_common};
    std::map<std::string, std::int32_t> m_links;
};

TEST_F(LinkEntryTest, OneWayBitsAndTheRoadsClosedOnFoot) {
    struct Case {
        int moveType;
        int roadClass;
        int oneWay;
        std::int32_t direction;
        std::int32_t expected;
    };
    const Case cases[] = {
        {ROUTE_MOVE_CAR, 6, ROAD_ONE_WAY_NONE, 1, LINK_ENTRY_OPEN},
        {ROUTE_MOVE_CAR, 6, ROAD_ONE_WAY_FORWARD, 0, LINK_ENTRY_OPEN},
        {ROUTE_MOVE_CAR, 6, ROAD_ONE_WAY_FORWARD, 1, LINK_ENTRY_REFUSED},
        {ROUTE_MOVE_CAR, 6, ROAD_ONE_WAY_BACKWARD, 0, LINK_ENTRY_REFUSED},
        {ROUTE_MOVE_CAR, 6, ROAD_ONE_WAY_BACKWARD, 1, LINK_ENTRY_OPEN},
        {ROUTE_MOVE_CAR, 6, ROAD_ONE_WAY_CLOSED, 0, LINK_ENTRY_REFUSED},
        {ROUTE_MOVE_CAR, 6, ROAD_ONE_WAY_CLOSED, 1, LINK_ENTRY_REFUSED},
        {ROUTE_MOVE_CAR, 0, ROAD_ONE_WAY_NONE, 0, LINK_ENTRY_OPEN},
        // On foot and with the third profile one-way bits do not count, but highways are closed.
        {ROUTE_MOVE_WALK, 6, ROAD_ONE_WAY_CLOSED, 1, LINK_ENTRY_OPEN},
        {ROUTE_MOVE_WALK, 0, ROAD_ONE_WAY_NONE, 0, LINK_ENTRY_REFUSED},
        {ROUTE_MOVE_TYPE_2, 6, ROAD_ONE_WAY_FORWARD, 1, LINK_ENTRY_OPEN},
        {ROUTE_MOVE_TYPE_2, 0, ROAD_ONE_WAY_NONE, 1, LINK_ENTRY_REFUSED},
        {4, 0, ROAD_ONE_WAY_CLOSED, 0, LINK_ENTRY_OPEN},
    };
    for (const Case& c : cases) {
        m_network.moveType = c.moveType;
        SetAttribute(Link("BC"), Attribute(c.roadClass, c.oneWay, 0));
        EXPECT_EQ(Check(Link("BC"), c.direction, Link("AB")), c.expected)
            << "move type " << c.moveType << ", class " << c.roadClass << ", one-way " << c.oneWay
            << ", direction " << c.direction;
    }
}

TEST_F(LinkEntryTest, TurnRegulationMatchesTheLinksDrivenBefore) {
    m_engine.m_RegulationTimeMode = REGULATION_TIME_PERMANENT_ONLY;
    // K -> A -> B -> D is banned: the record names BD, then AB, then KA.
    SetPredecessor("AB", Link("KA"));
    EXPECT_EQ(Check(Link("BD"), 0, Link("AB")), LINK_ENTRY_REFUSED);
    // From J the turn is allowed.
    SetPredecessor("AB", Link("JA"));
    EXPECT_EQ(Check(Link("BD"), 0, Link("AB")), LINK_ENTRY_OPEN);
    // A path that begins on AB is shorter than the record and matches it.
    SetPredecessor("AB", -1);
    EXPECT_EQ(Check(Link("BD"), 0, Link("AB")), LINK_ENTRY_REFUSED);
    // The record is of kind 2: entering BD against its direction, or from another link, is not banned.
    EXPECT_EQ(Check(Link("BD"), 1, Link("AB")), LINK_ENTRY_OPEN);
    EXPECT_EQ(Check(Link("BD"), 0, Link("BC")), LINK_ENTRY_OPEN);
}

TEST_F(LinkEntryTest, TimeRegulationByModeAndArrivalTime) {
    // No entry into BA from CB on weekdays from 07:00 to 09:00.
    struct Case {
        std::int32_t mode;
        std::int64_t start;
        std::int32_t elapsed; // seconds to the end of CB
        std::int32_t expected;
    };
    const Case cases[] = {
        {REGULATION_TIME_PERMANENT_ONLY, TuesdayJst(8, 0), 0, LINK_ENTRY_OPEN},
        {REGULATION_TIME_ALL, TuesdayJst(12, 0), 0, LINK_ENTRY_REFUSED},
        {REGULATION_TIME_AT_ARRIVAL, TuesdayJst(8, 0), 0, LINK_ENTRY_REFUSED},
        {REGULATION_TIME_AT_ARRIVAL, TuesdayJst(12, 0), 0, LINK_ENTRY_OPEN},
        // Started before seven, at the junction after it.
        {REGULATION_TIME_AT_ARRIVAL, TuesdayJst(6, 50), 0, LINK_ENTRY_OPEN},
        {REGULATION_TIME_AT_ARRIVAL, TuesdayJst(6, 50), 15 * 60, LINK_ENTRY_REFUSED},
        // Saturday morning.
        {REGULATION_TIME_AT_ARRIVAL, TuesdayJst(8, 0) + 4 * 86400, 0, LINK_ENTRY_OPEN},
    };
    for (const Case& c : cases) {
        m_engine.m_RegulationTimeMode = c.mode;
        m_network.startTime = c.start;
        m_network.elapsedTimes[static_cast<std::size_t>(Link("BC"))] = c.elapsed;
        EXPECT_EQ(Check(Link("AB"), 1, Link("BC")), c.expected)
            << "mode " << c.mode << ", elapsed " << c.elapsed;
        // Coming from another link, or entering the other way, is never limited.
        EXPECT_EQ(Check(Link("AB"), 1, Link("BD")), LINK_ENTRY_OPEN);
        EXPECT_EQ(Check(Link("AB"), 0, Link("BC")), LINK_ENTRY_OPEN);
    }
}

TEST_F(LinkEntryTest, SplitLinksAreCheckedAsTheLinksTheyWereCutFrom) {
    m_engine.m_RegulationTimeMode = REGULATION_TIME_ALL;
    const std::uint32_t mesh = m_network.meshes[0].meshCode;
    // A goal on AB: its piece keeps AB's records and is regulated as AB.
    m_network.goal.meshCode = mesh;
    m_network.goal.linkIndex = Link("AB");
    const std::int32_t goalPiece = SpareLink(m_network, SPARE_GOAL_PIECE_1);
    RoadLink ab{};
    RoadLinkExt abExtra{};
    ASSERT_TRUE(m_network.GetLink(Link("AB"), &ab));
    ASSERT_TRUE(m_network.GetLinkExt(Link("AB"), &abExtra));
    ASSERT_TRUE(m_network.PutLink(goalPiece, ab));
    ASSERT_TRUE(m_network.PutLinkExt(goalPiece, RoadLinkExt{abExtra.regulationOffset, -1, -1, -1}));
    EXPECT_EQ(Check(goalPiece, 1, Link("BC")), LINK_ENTRY_REFUSED);
    EXPECT_EQ(Check(goalPiece, 1, Link("BD")), LINK_ENTRY_OPEN);

    // A start on BC: its piece counts as BC among the links driven before.
    const std::int32_t startPiece = SpareLink(m_network, SPARE_START_PIECE_2);
    m_network.start.meshCode = mesh;
    m_network.start.linkIndex = Link("JA");
    EXPECT_EQ(Check(Link("AB"), 1, startPiece), LINK_ENTRY_OPEN);
    m_network.start.linkIndex = Link("BC");
    EXPECT_EQ(Check(Link("AB"), 1, startPiece), LINK_ENTRY_REFUSED);
}

TEST_F(LinkEntryTest, FacilityKindTenNeedsTheConditionsOption) {
    SetAttribute(Link("BC"), Attribute(6, ROAD_ONE_WAY_NONE, 10));
    EXPECT_EQ(Check(Link("BC"), 0, Link("AB")), LINK_ENTRY_REFUSED);
    m_network.conditions[0].option = 1;
    EXPECT_EQ(Check(Link("BC"), 0, Link("AB")), LINK_ENTRY_OPEN);
    m_network.conditions[0].option = 0;
    m_network.moveType = ROUTE_MOVE_WALK;
    EXPECT_EQ(Check(Link("BC"), 0, Link("AB")), LINK_ENTRY_OPEN);
}

// A ban whose path crosses a mesh edge: no entry into K-P after J-K, the link J-K cut at the edge into a
// piece in each mesh, with the border link between them in the search's chain of links driven. A route from
// A to the goal beside K-P goes round by Q and R and enters K-P from P (unit 30).
TEST(LinkEntryAcrossMeshesTest, ABanWhosePathCrossesAMeshEdgeHolds) {
    drawn::DrawnRoutes r(
        CRoadSketch(R"(
        A---J-----K---P
            |         |
            |         |
            Q---------R
    )",
                    "AJ class=6\nJK class=6\nKP class=6\nJQ class=6\nQR class=6\nRP class=6\n"
                    "ban J K P\n",
                    RoadSketchGrid{533946, {9800, 500}, 30}));
    ASSERT_EQ(r.sketch.Pieces("JK").size(), 2U);
    const MapPoint k = r.sketch.Point("K");
    const MapPoint p = r.sketch.Point("P");
    ASSERT_EQ(r.Search(r.sketch.Point("A"), drawn::kEast, MapPoint{(k.x + p.x) / 2, k.y + 10}), 0);
    EXPECT_EQ(r.Links(), "AJ> JQ> QR> RP> KP<");
}

// From a main line of an expressway onto a main line a turn of more than 135 degrees either way turns the
// route round on the expressway: refused, whatever links the data joins there. Ramps, and other roads, may
// be turned onto as sharply as their links allow.
TEST_F(LinkEntryTest, TurningRoundFromAMainLineOntoOneIsRefused) {
    const std::uint32_t mainLine = Attribute(0, ROAD_ONE_WAY_NONE, 1);
    const std::uint32_t ownWay = Attribute(0, ROAD_ONE_WAY_NONE, 2);
    const std::uint32_t ramp = Attribute(0, ROAD_ONE_WAY_NONE, 5);
    const std::uint32_t road = Attribute(2, ROAD_ONE_WAY_NONE, 0);
    const struct {
        const char* legend;
        std::uint32_t from;
        std::uint32_t onto;
        std::int32_t angle;
        std::int32_t entry;
    } cases[] = {
        {"main line, 136 right", mainLine, mainLine, 136, LINK_ENTRY_REFUSED},
        {"main line, 136 left", mainLine, mainLine, -136, LINK_ENTRY_REFUSED},
        {"each way on its own links, 180", ownWay, ownWay, 180, LINK_ENTRY_REFUSED},
        {"main line, 135", mainLine, mainLine, 135, LINK_ENTRY_OPEN},
        {"off onto a ramp", mainLine, ramp, 170, LINK_ENTRY_OPEN},
        {"up from a ramp", ramp, mainLine, -170, LINK_ENTRY_OPEN},
        {"an ordinary road", road, road, 180, LINK_ENTRY_OPEN},
    };
    for (const auto& c : cases) {
        SetAttribute(Link("AB"), c.from);
        SetAttribute(Link("BC"), c.onto);
        EXPECT_EQ(m_engine.CheckLinkEntry(Link("BC"), 0, Link("AB"), 0, c.angle, &m_network), c.entry)
            << c.legend;
    }
}

// A highway running east to B, a ramp down to D and back, and two highway links leaving B westwards at
// 170 and 168 degrees from the way the highway came in.
TEST(TurnBackTest, BackOntoTheHighwayOverItsRampsCostsTheSurcharge) {
    const std::uint32_t highway = Attribute(0, ROAD_ONE_WAY_NONE, 2);
    const std::uint32_t ramp = Attribute(0, ROAD_ONE_WAY_NONE, 4);
    const std::uint32_t street = Attribute(6, ROAD_ONE_WAY_NONE, 1);
    const auto node = [](std::int32_t x, std::int32_t y) {
        RoadModelNode made;
        made.position = {x, y};
        made.level = 4;
        return made;
    };
    const auto link = [](std::int32_t from, std::int32_t to, std::uint32_t attribute) {
        RoadModelLink made;
        made.from = from;
        made.to = to;
        made.attribute = attribute;
        made.level = 4;
        return made;
    };
    RoadMeshModel mesh;
    mesh.meshCode = 533946;
    mesh.nodes = {node(3000, 5000), node(5000, 5000), node(5000, 4000),
                  node(4000, 4780), node(4000, 4734), node(5000, 6000)};
    enum { kA, kB, kD, kE170, kE168, kF };
    mesh.links = {link(kA, kB, highway),    link(kB, kD, ramp),       link(kD, kB, ramp),
                  link(kB, kE170, highway), link(kB, kE168, highway), link(kF, kB, street)};
    mesh.links[2].via = {{5100, 4500}};
    enum { kIn, kDown, kUp, kOut170, kOut168, kStreet };
    CTempDevice device;
    WriteRoadData({mesh}, {}).Write(device);
    CNaviCommon common;
    CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    SearchNetwork network;
    ASSERT_TRUE(LoadOneMeshNetwork(road, 4, &network));
    network.conditions = {SearchCondition{}};
    CTestRouteEngine engine(&common);

    // In along the highway, down the ramp and up again.
    network.predecessors[kDown] = kIn;
    network.predecessors[kUp] = kDown;
    EXPECT_EQ(engine.CheckLinkEntry(kOut170, 0, kUp, 0, 0, &network), LINK_ENTRY_SURCHARGE);
    EXPECT_EQ(engine.CheckLinkEntry(kOut168, 0, kUp, 0, 0, &network), LINK_ENTRY_OPEN);
    // The highway link travelled the other way is measured from its other end.
    network.directions[kIn] = 1;
    EXPECT_EQ(engine.CheckLinkEntry(kOut170, 0, kUp, 0, 0, &network), LINK_ENTRY_OPEN);
    network.directions[kIn] = 0;
    // Reached over a street, or straight from the highway, it is no turn-back.
    network.predecessors[kDown] = kStreet;
    EXPECT_EQ(engine.CheckLinkEntry(kOut170, 0, kUp, 0, 0, &network), LINK_ENTRY_OPEN);
    network.predecessors[kDown] = kIn;
    EXPECT_EQ(engine.CheckLinkEntry(kOut170, 0, kIn, 0, 0, &network), LINK_ENTRY_OPEN);
    // Without link extras there are no shapes to compare.
    network.linkExtras.clear();
    EXPECT_EQ(engine.CheckLinkEntry(kOut170, 0, kUp, 0, 0, &network), LINK_ENTRY_OPEN);
}

} // namespace
