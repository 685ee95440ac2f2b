// The cost model: the parameters a search runs with, the cost of one search step and the time of a link,
// checked on hand-computed links and turns.
#include "common/navi_common.h"
#include "tests/route/route_test_support.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The argument order differs from that of RoadLinkAttribute: facility comes second here, but after
// the one-way field there. Attribute(0, 1, 0, 2) is therefore class 0, facility 1, field A 0 and
// field B 2.
std::uint32_t Attribute(int roadClass, int facility = 0, int fieldA = 0, int fieldB = 0, int oneWay = 0,
                        bool surcharge = false, bool weighted = false) {
    return RoadLinkAttribute{roadClass, fieldA, fieldB, oneWay, facility, surcharge, weighted}.Word();
}

// Four plain ints are easy to swap unnoticed, so keep the order in mind: Condition(2, 2, 1, 1)
// means cost mode 2, road preference 2, speed set 1, turn set 1. In these tests mode 2 gives time
// costs and mode 1 length costs.
SearchCondition Condition(int costMode, int preference, int speedSet, int turnSet) {
    SearchCondition c;
    c.costMode = costMode;
    c.roadPreference = preference;
    c.roadSpeedSet = speedSet;
    c.turnSet = turnSet;
    return c;
}

// Holds one engine and one network per test. SearchFor must run before Step, because the step cost
// depends on the engine's parameters as well as on the network. Changes a test makes to the engine
// stay in force for its later steps.
class CostModelTest : public testing::Test {
protected:
    // A network of the move type searching for one condition.
    void SearchFor(std::int32_t moveType, const SearchCondition& condition) {
        // The move type and condition go to both the network and the engine. Step passes neither
        // of them, so the two must agree before a step is costed.
        m_network.moveType = moveType;
        m_network.conditions = {condition};
        m_network.currentCondition = 0;
        m_engine.SetupCosts(moveType, condition);
    }

    // The length belongs to the link entered, `to`: 1400 m onto a 140 km/h motorway costs 360.
    // Turns are in degrees, negative to the left, and fromTime is the seconds already travelled
    // when the step begins.
    StepCost Step(std::uint32_t from, std::uint32_t to, std::uint16_t length, int turn, std::uint8_t node = 0,
                  std::int32_t fromTime = 0) {
        return m_engine.GetStepCost(SearchStep{from, to, length, turn, node, fromTime}, &m_network);
    }

    // Declared before the engine, which is constructed with its address.
    CNaviCommon m_common;
    CTestRouteEngine m_engine{&m_common};
    SearchNetwork m_network;
};

TEST_F(CostModelTest, ParametersFollowTheMoveTypeAndTheCondition) {
    struct Case {
        const char* name;
        std::int32_t moveType;
        SearchCondition condition;
        std::int32_t variant;
        std::int32_t left, right, nodeBit5;
        std::array<std::int32_t, 4> highway;
        std::array<std::int32_t, 3> road;
        std::int32_t surcharge;
    };
    // For a car in cost mode 2, the preference picks the highway speeds, the speed set picks the
    // road speeds and the turn set picks the turn costs. "car, any preference" mixes speed set 1
    // with turn set 0, giving 45/25/10 together with 80/200.
    const std::vector<Case> cases = {
        {"car, highways, fast roads, few turns",
         1,
         Condition(2, 2, 1, 1),
         1,
         150,
         400,
         1300,
         {140, 139, 100, 99},
         {45, 25, 10},
         1000},
        {"car, ordinary roads, other speeds, other turns",
         1,
         Condition(2, 1, 0, 0),
         1,
         80,
         200,
         1300,
         {60, 40, 40, 20},
         {35, 30, 25},
         1000},
        {"car, any preference", 1, Condition(2, 0, 1, 0), 1, 80, 200, 1300, {6, 6, 6, 6}, {45, 25, 10}, 1000},
        {"car, other variant",
         1,
         Condition(2, 2, 1, 1),
         0,
         150,
         400,
         1500,
         {140, 139, 110, 109},
         {45, 30, 15},
         1000},
        {"car, other variant, ordinary roads",
         1,
         Condition(2, 1, 0, 0),
         0,
         80,
         200,
         1500,
         {70, 60, 35, 30},
         {40, 40, 15},
         1000},
        {"third profile", 2, Condition(2, 2, 1, 1), 1, 300, 900, 0, {1, 1, 1, 1}, {45, 20, 10}, 100},
        {"third profile, other variant",
         2,
         Condition(2, 2, 0, 0),
         0,
         100,
         300,
         0,
         {1, 1, 1, 1},
         {30, 20, 10},
         300},
        {"on foot", 3, Condition(2, 0, 0, 0), 1, 50, 50, 0, {1, 1, 1, 1}, {5, 5, 5}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, so that no value left by the case before can pass for one
        // set here.
        CTestRouteEngine engine(&m_common);
        // Has to precede SetupCosts, which picks its values by the variant: the car's node cost
        // becomes 1300 with variant 1 and 1500 with variant 0.
        engine.m_CostVariant = c.variant;
        EXPECT_EQ(engine.SetupCosts(c.moveType, c.condition), 0);
        EXPECT_EQ(engine.m_LeftTurnCost, c.left);
        EXPECT_EQ(engine.m_RightTurnCost, c.right);
        EXPECT_EQ(engine.m_StraightCost, 0);
        EXPECT_EQ(engine.m_NodeBit0Cost, 50);
        EXPECT_EQ(engine.m_NodeBit5Cost, c.nodeBit5);
        EXPECT_EQ(std::to_array(engine.m_HighwaySpeed), c.highway);
        EXPECT_EQ(std::to_array(engine.m_RoadSpeed), c.road);
        EXPECT_EQ(engine.m_Bit15Surcharge, c.surcharge);
        EXPECT_EQ(engine.m_ActiveCostTable.entries[5], DefaultCostTable(c.moveType).entries[5]);
    }
}

TEST_F(CostModelTest, LengthCostsKeepTheTimeParametersButDropTheCarNodePenalty) {
    m_engine.SetupCosts(1, Condition(2, 2, 1, 1));
    // Tables are indexed by move type minus one, so this is the table of move type 3. It is
    // changed before the setup that makes it the active one.
    m_engine.m_CostTables[2].entries[11] = 4;
    m_engine.SetupCosts(3, Condition(1, 0, 0, 0));
    // Still the car's value from the first setup. Time costs on foot would have brought 50 here
    // and 1 as the highway speed below.
    EXPECT_EQ(m_engine.m_LeftTurnCost, 150);
    EXPECT_EQ(m_engine.m_HighwaySpeed[0], 140);
    EXPECT_EQ(m_engine.m_NodeBit5Cost, 0);
    EXPECT_EQ(m_engine.m_Bit15Surcharge, 100);
    EXPECT_EQ(m_engine.m_ActiveCostTable.entries[11], 4) << "the move type's own table, as changed";

    // A move type the search does not know changes nothing.
    m_engine.SetupCosts(4, Condition(2, 1, 0, 0));
    // Both values are left from the earlier setups, 150 from the car's and 100 from the one on
    // foot. Had the call been taken as a car's, this condition would have given 80 and 1000.
    EXPECT_EQ(m_engine.m_LeftTurnCost, 150);
    EXPECT_EQ(m_engine.m_Bit15Surcharge, 100);
}

TEST_F(CostModelTest, CostSpeedFollowsClassFacilityAndFields) {
    // The variant stays as constructed, and the expected speeds are those of variant 1. Within
    // each set the speeds all differ, so a result shows which entry was chosen.
    m_engine.SetupCosts(1, Condition(2, 2, 1, 1)); // H 140 139 100 99, R 45 25 10
    struct Case {
        const char* name;
        std::int32_t moveType;
        std::uint32_t attribute;
        std::int32_t speed;
    };
    const std::vector<Case> cases = {
        {"highway of facility 1 with field B 2", 1, Attribute(0, 1, 0, 2), 140},
        {"highway of facility 1 with field B 1", 1, Attribute(0, 1, 0, 1), 139},
        {"highway of facility 2 with field B 1", 1, Attribute(0, 2, 0, 1), 140},
        {"highway of facility 3 with field A 1", 1, Attribute(0, 3, 1), 100},
        {"other highway", 1, Attribute(0, 0, 1), 99},
        {"facility 2 with field B 2", 1, Attribute(6, 2, 0, 2), 45},
        {"field B 3", 1, Attribute(6, 0, 0, 3), 45},
        {"field A 1", 1, Attribute(6, 0, 1), 45},
        {"facility 2 with field A 2", 1, Attribute(6, 2, 2), 45},
        {"field B 0", 1, Attribute(6, 0, 0, 0), 10},
        {"facility 0 with field A 2", 1, Attribute(6, 0, 2, 1), 10},
        {"facility 1 with field A 2", 1, Attribute(6, 1, 2, 1), 25},
        {"one-way of facility 5", 1, Attribute(6, 5, 0, 1, 1), 25},
        {"two-way of facility 5", 1, Attribute(6, 5, 0, 1), 10},
        {"third profile: facility 1 with field B 0", 2, Attribute(6, 1, 0, 0), 10},
        {"third profile: facility 1 with field A 2", 2, Attribute(6, 1, 2, 1), 20},
        {"third profile: facility 0 with field A 2", 2, Attribute(6, 0, 2, 1), 10},
    };
    for (const Case& c : cases) {
        // The engine keeps these parameters afterwards, so cases of move type 1 have to stand
        // before those of move type 2 in the list.
        if (c.moveType == 2) {
            m_engine.SetupCosts(2, Condition(2, 2, 1, 1)); // R 45 20 10
        }
        EXPECT_EQ(m_engine.CostSpeed(c.attribute, c.moveType), c.speed) << c.name;
    }
}

// Time costs are in tenths of a second: length * 36 / speed, so 1000 m at 10 km/h gives 3600. Turn
// and node costs go into the penalty, while the surcharge is added to the link cost, 3600 + 1000 =
// 4600. A turn counts from 45 degrees, and the 120 degree turns into class 6 cost three times as
// much: 3 * 150 = 450 to the left, 3 * 400 = 1200 to the right.
TEST_F(CostModelTest, CarTimeCostsOfHandComputedSteps) {
    SearchFor(1, Condition(2, 2, 1, 1));
    const std::uint32_t street = Attribute(6);            // 10 km/h
    const std::uint32_t mainRoad = Attribute(4);          // 10 km/h, not class 6
    const std::uint32_t motorway = Attribute(0, 1, 0, 2); // 140 km/h
    struct Case {
        const char* name;
        std::uint32_t from, to;
        std::uint16_t length;
        int turn;
        std::uint8_t node;
        std::int32_t penalty, linkCost;
    };
    const std::vector<Case> cases = {
        {"straight on", street, street, 1000, 0, 0, 0, 3600},
        {"left at -45", street, street, 1000, -45, 0, 150, 3600},
        {"straight at -44", street, street, 1000, -44, 0, 0, 3600},
        {"right at 45", street, street, 1000, 45, 0, 400, 3600},
        {"sharp left into a street", street, street, 1000, -120, 0, 450, 3600},
        {"sharp right into a street", street, street, 1000, 120, 0, 1200, 3600},
        {"sharp left into a main road", street, mainRoad, 1000, -120, 0, 150, 3600},
        {"over a signal", street, street, 1000, 0, ROAD_NODE_PENALTY, 50, 3600},
        {"onto the motorway, turning, over a signal", street, motorway, 1400, -90, ROAD_NODE_PENALTY, 0, 360},
        {"over a car penalty node", street, street, 1000, 0, ROAD_NODE_CAR_PENALTY, 1300, 3600},
        {"over a car penalty node from a motorway", Attribute(0, 1), street, 1000, 0, ROAD_NODE_CAR_PENALTY,
         1, 3600},
        {"onto a surcharged link", street, Attribute(6, 0, 0, 0, 0, true), 1000, 0, 0, 0, 4600},
    };
    for (const Case& c : cases) {
        const StepCost cost = Step(c.from, c.to, c.length, c.turn, c.node);
        EXPECT_EQ(cost.penalty, c.penalty) << c.name;
        EXPECT_EQ(cost.linkCost, c.linkCost) << c.name;
    }

    m_engine.m_RoadWeight = 1.5;
    // The weight multiplies the link cost of a link flagged as weighted: 3600 * 1.5 = 5400.
    EXPECT_EQ(Step(street, Attribute(6, 0, 0, 0, 0, false, true), 1000, 0).linkCost, 5400);
}

TEST_F(CostModelTest, ARerouteDiscouragesSharpTurnsEarlyOn) {
    SearchFor(1, Condition(2, 2, 1, 1));
    // A nonzero rerouteJoin turns the extra turn penalty on; the last check sets it back to 0 and
    // gets the plain 400 again.
    m_network.rerouteJoin = 1;
    // 200 m at 15 km/h is 48 s, plus 10 s for the right turn: 58 s, within the first 80.
    const StepCost street = Step(Attribute(6), Attribute(6), 200, 90);
    EXPECT_DOUBLE_EQ(street.elapsed, 58.0);
    // The extra grows the earlier the turn comes: 160 - 58 = 102, times 111 for a class 6 link, is
    // 11322 on top of the usual 400. For the class 4 link below the factor is 11, which adds 1122.
    EXPECT_EQ(street.penalty, 400 + (160 - 58) * 111);
    // The link cost uses the cost speed of 10 km/h, 200 * 36 / 10 = 720, whereas the elapsed time
    // above rests on 15 km/h. The two speeds of one link are separate.
    EXPECT_EQ(street.linkCost, 720);
    EXPECT_EQ(Step(Attribute(6), Attribute(4), 200, 90).penalty, 400 + (160 - 58) * 11);
    EXPECT_EQ(Step(Attribute(6), Attribute(6), 200, 44).penalty, 0) << "no sharp turn";
    // 30 s already travelled plus the 58 s of this step make 88, past the limit of 80, so the
    // extra is dropped altogether.
    EXPECT_EQ(Step(Attribute(6), Attribute(6), 200, 90, 0, 30).penalty, 400) << "88 s after the start";
    m_network.rerouteJoin = 0;
    EXPECT_EQ(Step(Attribute(6), Attribute(6), 200, 90).penalty, 400);
}

TEST_F(CostModelTest, LengthCostsChargeOnlyTheWayOntoAMotorway) {
    SearchFor(1, Condition(1, 2, 1, 1));
    const StepCost onto =
        Step(Attribute(2), Attribute(0, 1), 700, -90, ROAD_NODE_PENALTY | ROAD_NODE_CAR_PENALTY);
    // A flat 100 for passing from another road to a motorway. The left turn and both node bits add
    // nothing in this mode, and the link cost is the bare length.
    EXPECT_EQ(onto.penalty, 100);
    EXPECT_EQ(onto.linkCost, 700);
    EXPECT_EQ(Step(Attribute(0, 1), Attribute(0, 1), 700, 0).penalty, 0);
    EXPECT_EQ(Step(Attribute(6), Attribute(6), 700, -120, ROAD_NODE_PENALTY).penalty, 0);
    m_engine.m_RoadWeight = 2.0;
    // The weight applies to length costs as well: 700 * 2.0 = 1400.
    EXPECT_EQ(Step(Attribute(6), Attribute(6, 0, 0, 0, 0, false, true), 700, 0).linkCost, 1400);

    SearchFor(3, Condition(1, 0, 0, 0));
    const StepCost walk =
        Step(Attribute(2), Attribute(6, 0, 0, 0, 0, true, true), 700, -90, ROAD_NODE_PENALTY);
    EXPECT_EQ(walk.penalty, 0);
    EXPECT_EQ(walk.linkCost, 700) << "no surcharge and no weight on foot";
}

// These move types need a turn of 55 degrees where a car needs 45, and entering a class 0 link
// does not waive the turn or node cost.
TEST_F(CostModelTest, OtherMoveTypesTurnAtFiftyFiveDegreesOnEveryClass) {
    SearchFor(2, Condition(2, 2, 1, 1)); // 300 left, 900 right, R0 45
    for (const int roadClass : {0, 6}) {
        SCOPED_TRACE(roadClass);
        const std::uint32_t to = Attribute(roadClass);
        EXPECT_EQ(Step(Attribute(6), to, 100, -55).penalty, 300);
        EXPECT_EQ(Step(Attribute(6), to, 100, -54).penalty, 0);
        EXPECT_EQ(Step(Attribute(6), to, 100, 54).penalty, 0);
        EXPECT_EQ(Step(Attribute(6), to, 100, 55).penalty, 900);
        // The 50 comes from the signal alone, since the setup for this move type puts the cost of
        // a car penalty node at 0.
        EXPECT_EQ(Step(Attribute(6), to, 100, 0, ROAD_NODE_PENALTY | ROAD_NODE_CAR_PENALTY).penalty, 50);
    }
    // The surcharge counts once for the third profile, twice on foot.
    const std::uint32_t surcharged = Attribute(6, 0, 1, 0, 0, true); // field A 1: R0
    // 1000 * 36 / 45 = 800, plus one surcharge of 100, makes 900. On foot, below, it is 7200 plus
    // twice 100.
    EXPECT_EQ(Step(Attribute(6), surcharged, 1000, 0).linkCost, 1000 * 36 / 45 + 100);
    SearchFor(3, Condition(2, 0, 0, 0));
    EXPECT_EQ(Step(Attribute(6), surcharged, 1000, 0).linkCost, 1000 * 36 / 5 + 200);
}

// Link times are in seconds and use the active cost table's speeds, not the cost speeds: a class 6
// street runs at 15 km/h here but at 10 in the step costs. Turns count from 80 degrees.
TEST_F(CostModelTest, LinkTimesFromTheCostTable) {
    m_engine.SetupCosts(1, Condition(2, 2, 1, 1));
    const std::uint32_t street = Attribute(6); // 15 km/h: 1000 m in 240 s
    // 240 s of driving plus 1 s for going straight on. A left turn takes 5 s in place of that
    // second and a right turn 10 s, hence 245 and 250 below.
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(street, 1000, 0, 0), 241.0);
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(street, 1000, -80, 0), 245.0);
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(street, 1000, -79, 0), 241.0);
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(street, 1000, 80, 0), 250.0);
    // The two node bits together add 25 s to the 241 s of going straight on.
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(street, 1000, 0, ROAD_NODE_PENALTY | ROAD_NODE_CAR_PENALTY), 266.0);
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(Attribute(2), 350, 0, 0), 37.0) << "class 2 at 35 km/h";
    // A motorway gets no turn or signal time, but the car penalty node's time.
    const std::uint32_t motorway = Attribute(0, 1);
    // 1000 m in 60 s is 60 km/h. Not even the second for going straight on is added, and the car
    // penalty node below brings 15 s more.
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(motorway, 1000, -120, ROAD_NODE_PENALTY), 60.0);
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(motorway, 1000, 0, ROAD_NODE_CAR_PENALTY), 75.0);
    // Weighted links: the time times the table's weight, truncated to whole seconds.
    m_engine.m_ActiveCostTable.weight = 1.3;
    // The weight is applied to the driving time before the second for going straight on is added:
    // 240 * 1.3 = 312, then 1.
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(Attribute(6, 0, 0, 0, 0, false, true), 1000, 0, 0), 312.0 + 1.0);

    m_engine.SetupCosts(3, Condition(2, 0, 0, 0));
    // On foot the speed is 5 km/h, which gives 720 s, and going straight on adds 2 s instead of
    // the car's 1.
    EXPECT_DOUBLE_EQ(m_engine.GetLinkTime(street, 1000, 0, 0), 1000 * 3.6 / 5 + 2);
}

} // namespace
