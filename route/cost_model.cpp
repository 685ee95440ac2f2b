// The cost model of the route search: the parameters a search runs with, set from its move type and wanted
// route kind; the cost of one step from a link onto the next (integers: metres in length mode, tenths of a
// second at the cost speed otherwise, penalties in the same unit); and the travel time of a link in
// seconds, from the move type's cost table, which the search and the route construction both use.
#include "route/route_engine.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Cost modes of a SearchCondition.
constexpr std::int32_t kLengthCosts = 1;
constexpr std::int32_t kTimeCosts = 2;

// One move type's parameters for one choice of turn set, road preference and speed set.
struct CostParameters {
    std::int32_t leftTurn;
    std::int32_t rightTurn;
    std::int32_t nodeBit0;
    std::int32_t nodeBit5;
    std::int32_t highway[4];
    std::int32_t road[3];
};

// The parameters of time costs, by move type, turn set (1 or other), road preference (2, 1 or other) and
// ordinary-road speed set (1 or other). usualVariant is false for an engine whose cost variant flag is not
// 1: the car then runs with its alternative parameters.
CostParameters TimeCostParameters(std::int32_t moveType, const SearchCondition& condition,
                                  bool usualVariant) {
    const bool turnSet1 = condition.turnSet == 1;
    const bool speedSet1 = condition.roadSpeedSet == 1;
    CostParameters p{};
    switch (moveType) {
    case ROUTE_MOVE_CAR: {
        p.leftTurn = turnSet1 ? 150 : 80;
        p.rightTurn = turnSet1 ? 400 : 200;
        p.nodeBit0 = 50;
        p.nodeBit5 = usualVariant ? 1300 : 1500;
        static constexpr std::int32_t kUsualHighway[3][4] = {
            {140, 139, 100, 99}, {60, 40, 40, 20}, {6, 6, 6, 6}};
        static constexpr std::int32_t kOtherHighway[3][4] = {
            {140, 139, 110, 109}, {70, 60, 35, 30}, {6, 6, 6, 6}};
        const int preference = condition.roadPreference == 2 ? 0 : condition.roadPreference == 1 ? 1 : 2;
        std::copy_n(usualVariant ? kUsualHighway[preference] : kOtherHighway[preference], 4, p.highway);
        static constexpr std::int32_t kUsualRoad[2][3] = {{45, 25, 10}, {35, 30, 25}};
        static constexpr std::int32_t kOtherRoad[2][3] = {{45, 30, 15}, {40, 40, 15}};
        std::copy_n(usualVariant ? kUsualRoad[speedSet1 ? 0 : 1] : kOtherRoad[speedSet1 ? 0 : 1], 3, p.road);
        break;
    }
    case ROUTE_MOVE_TYPE_2:
        p = CostParameters{turnSet1 ? 300 : 100, turnSet1 ? 900 : 300, 50, 0, {1, 1, 1, 1}, {30, 20, 10}};
        if (speedSet1) {
            p.road[0] = 45;
        }
        break;
    default: // on foot
        p = CostParameters{turnSet1 ? 100 : 50, turnSet1 ? 100 : 50, 50, 0, {1, 1, 1, 1}, {5, 5, 5}};
        break;
    }
    return p;
}

std::int32_t SurchargeOf(std::int32_t moveType, bool usualVariant) {
    switch (moveType) {
    case ROUTE_MOVE_CAR:
        return 1000;
    case ROUTE_MOVE_TYPE_2:
        return usualVariant ? 100 : 300;
    default:
        return 100;
    }
}

bool IsOneOrTwo(int field) {
    return field == 1 || field == 2;
}

// The cost-table entry of a link's speed in GetLinkTime (5 to 13).
int TimeSpeedEntry(std::uint32_t attribute) {
    const int roadClass = RoadClassOf(attribute);
    const int k = RoadFacilityOf(attribute);
    const int a = RoadFieldAOf(attribute);
    const int b = RoadFieldBOf(attribute);
    if (roadClass == 0) {
        return k == 1 || k == 2 ? 5 : (k == 3 && IsOneOrTwo(a) ? 6 : 7);
    }
    if (roadClass == 2 || roadClass == 3) {
        return 8;
    }
    if ((k == 2 && b >= 2) || (k != 2 && b >= 3)) {
        return 9;
    }
    if ((k == 2 && IsOneOrTwo(a)) || (k != 2 && a == 1)) {
        return 10;
    }
    if (k == 2 || IsOneOrTwo(a)) {
        return roadClass == 6 ? 12 : 13;
    }
    return 11;
}

} // namespace

std::int32_t CRouteEngine::SetupCosts(std::int32_t moveType, SearchCondition condition) {
    if (moveType < ROUTE_MOVE_CAR || moveType > ROUTE_MOVE_WALK) {
        return 0;
    }
    const bool usualVariant = m_CostVariant == 1;
    if (condition.costMode == kTimeCosts) {
        const CostParameters p = TimeCostParameters(moveType, condition, usualVariant);
        m_LeftTurnCost = p.leftTurn;
        m_RightTurnCost = p.rightTurn;
        m_StraightCost = 0;
        m_NodeBit0Cost = p.nodeBit0;
        m_NodeBit5Cost = p.nodeBit5;
        std::copy_n(p.highway, 4, m_HighwaySpeed);
        std::copy_n(p.road, 3, m_RoadSpeed);
    } else {
        m_NodeBit5Cost = 0;
    }
    m_Bit15Surcharge = SurchargeOf(moveType, usualVariant);
    m_ActiveCostTable = m_CostTables[static_cast<std::size_t>(moveType - 1)];
    return 0;
}

std::int32_t CRouteEngine::CostSpeed(std::uint32_t attribute, std::int32_t moveType) const {
    const int k = RoadFacilityOf(attribute);
    const int a = RoadFieldAOf(attribute);
    const int b = RoadFieldBOf(attribute);
    std::int32_t speed = 0;
    if (RoadClassOf(attribute) == 0) {
        if (k == 1 || k == 2) {
            speed = (k == 1 && b >= 2) || (k == 2 && b >= 1) ? m_HighwaySpeed[0] : m_HighwaySpeed[1];
        } else {
            speed = k == 3 && IsOneOrTwo(a) ? m_HighwaySpeed[2] : m_HighwaySpeed[3];
        }
    } else if (moveType == ROUTE_MOVE_CAR) {
        const int oneWay = RoadOneWayOf(attribute);
        const bool f =
            k == 2 || (k == 5 && (oneWay == ROAD_ONE_WAY_FORWARD || oneWay == ROAD_ONE_WAY_BACKWARD));
        if ((f && b >= 2) || (!f && b >= 3) || (f && IsOneOrTwo(a)) || (!f && a == 1)) {
            speed = m_RoadSpeed[0];
        } else if ((!f && b == 0) || (!f && (a == 0 || a == 3)) || k == 0) {
            speed = m_RoadSpeed[2];
        } else {
            speed = m_RoadSpeed[1];
        }
    } else {
        if ((k == 2 && b >= 2) || (k != 2 && b >= 3) || (k == 2 && IsOneOrTwo(a)) || (k != 2 && a == 1)) {
            speed = m_RoadSpeed[0];
        } else if (k == 1 && b == 0) {
            speed = m_RoadSpeed[2];
        } else if ((k == 2 || IsOneOrTwo(a)) && k != 0) {
            speed = m_RoadSpeed[1];
        } else {
            speed = m_RoadSpeed[2];
        }
    }
    // Speeds no set-up has written yet are 0; the division wants at least 1 km/h.
    return std::max(speed, 1);
}

StepCost CRouteEngine::GetStepCost(const SearchStep& step, const SearchNetwork* network) const {
    const std::int32_t moveType = network->moveType;
    const SearchCondition* condition = network->CurrentCondition();
    const std::int32_t costMode = condition != nullptr ? condition->costMode : kTimeCosts;
    const bool car = moveType == ROUTE_MOVE_CAR;
    const std::uint32_t m = step.toAttribute;
    const int mClass = RoadClassOf(m);
    const int theta = step.turnAngle;
    const bool nodeBit0 = (step.nodeAttribute & ROAD_NODE_PENALTY) != 0;
    const bool nodeBit5 = (step.nodeAttribute & ROAD_NODE_CAR_PENALTY) != 0;

    StepCost cost;
    cost.elapsed = step.fromTime + GetLinkTime(m, step.toLength, theta, step.nodeAttribute);
    if (costMode == kLengthCosts) {
        cost.linkCost = step.toLength;
        if (car) {
            cost.penalty = RoadClassOf(step.fromAttribute) != 0 && mClass == 0 ? 100 : 0;
            if (IsWeightedRoad(m)) {
                cost.linkCost = static_cast<std::int32_t>(cost.linkCost * m_RoadWeight);
            }
        }
        return cost;
    }

    cost.linkCost = std::int32_t{step.toLength} * 36 / CostSpeed(m, moveType);
    if (HasRoadSurcharge(m)) {
        cost.linkCost += m_Bit15Surcharge * (moveType == ROUTE_MOVE_WALK ? 2 : 1);
    }
    if (car) {
        if (mClass != 0) {
            if (theta <= -120 && mClass == 6) {
                cost.penalty = 3 * m_LeftTurnCost;
            } else if (theta <= -45) {
                cost.penalty = m_LeftTurnCost;
            } else if (theta >= 120 && mClass == 6) {
                cost.penalty = 3 * m_RightTurnCost;
            } else if (theta >= 45) {
                cost.penalty = m_RightTurnCost;
            } else {
                cost.penalty = m_StraightCost;
            }
            if (nodeBit0) {
                cost.penalty += m_NodeBit0Cost;
            }
        }
        if (nodeBit5) {
            const auto onMotorway = [](std::uint32_t attribute) {
                const int k = RoadFacilityOf(attribute);
                return k == 1 || k == 2;
            };
            cost.penalty += onMotorway(m) || onMotorway(step.fromAttribute) ? 1 : m_NodeBit5Cost;
        }
        // A re-route that turns sharply in its first minute or so is discouraged: the driver is likely still
        // on the old road.
        if (network->rerouteJoin == 1 && cost.elapsed < 80.0 && std::abs(theta) >= 45) {
            cost.penalty += static_cast<std::int32_t>((160.0 - cost.elapsed) * (mClass < 5 ? 11.0 : 111.0));
        }
    } else {
        if (theta <= -55) {
            cost.penalty = m_LeftTurnCost;
        } else if (theta >= 55) {
            cost.penalty = m_RightTurnCost;
        } else {
            cost.penalty = m_StraightCost;
        }
        if (nodeBit0) {
            cost.penalty += m_NodeBit0Cost;
        }
    }
    if (IsWeightedRoad(m)) {
        cost.linkCost = static_cast<std::int32_t>(cost.linkCost * m_RoadWeight);
    }
    return cost;
}

double CRouteEngine::GetLinkTime(std::uint32_t attribute, std::uint16_t length, std::int32_t turnAngle,
                                 std::uint8_t nodeAttribute) const {
    const CostTable& table = m_ActiveCostTable;
    // An entry no table has set is 0; the time wants a speed of at least 1 km/h.
    const int speed = std::max(table.entries[TimeSpeedEntry(attribute)], 1);
    double time = length * 3.6 / speed;
    if (IsWeightedRoad(attribute)) {
        time = static_cast<double>(static_cast<std::int32_t>(time * table.weight));
    }
    if (RoadClassOf(attribute) != 0) {
        time += turnAngle <= -80 ? table.entries[0] : (turnAngle >= 80 ? table.entries[1] : table.entries[2]);
        if ((nodeAttribute & ROAD_NODE_PENALTY) != 0) {
            time += table.entries[3];
        }
    }
    if ((nodeAttribute & ROAD_NODE_CAR_PENALTY) != 0) {
        time += table.entries[4];
    }
    return time;
}
