// The route search over seeded generated networks, against the exact reference search: every route it
// finds runs along connected links, obeys every one-way street and turn ban of the data, and costs no less
// than the exact search's route; the gap is printed.
#include "common/navi_common.h"
#include "route/spare_links.h"
#include "tests/fixtures/exact_route_search.h"
#include "tests/fixtures/temp_device.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/road_network_generator.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace {

// The route the labels hold, from the start root link to the goal root link.
std::vector<ExactRouteLink> LabelledRoute(const SearchNetwork& network) {
    std::vector<ExactRouteLink> route;
    // Follows the predecessors back from the goal until a negative one ends the chain. The size
    // limit stops the walk should the labels form a circle; the route then holds more entries than
    // there are labels, so some link repeats and RestrictionViolations reports it.
    for (std::int32_t link = network.goal.rootLink; link >= 0 && route.size() <= network.costs.size();
         link = network.predecessors[static_cast<std::size_t>(link)]) {
        route.push_back(ExactRouteLink{link, network.directions[static_cast<std::size_t>(link)]});
    }
    // The links were collected from the goal backwards, while the checks need them in driving
    // order.
    std::reverse(route.begin(), route.end());
    return route;
}

// What a route does wrong, read straight from the link records and the regulation records: links that do
// not join, one-way streets driven against their passage, and turns that a regulation bans after the links
// driven before. Empty when nothing.
std::string RestrictionViolations(CRouteEngine& engine, SearchNetwork& network,
                                  const std::vector<ExactRouteLink>& route) {
    std::string found;
    // Regulations name links by mesh code and link index, which the pieces of a split link do not
    // have. A piece is therefore turned back into the link it was cut from before any comparison;
    // other links pass through unchanged. The flag chooses whether start or goal pieces are
    // translated.
    const auto real = [&](std::int32_t link, bool startSide) {
        const RouteEndpoint& end = startSide ? network.start : network.goal;
        const bool piece = startSide ? IsStartPiece(network, link) : IsGoalPiece(network, link);
        return piece ? engine.GetNetworkLink(end.meshCode, end.linkIndex, &network) : link;
    };
    std::set<std::int32_t> seen;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const ExactRouteLink m = route[i];
        RoadLink record{};
        network.GetLink(m.link, &record);
        if (!seen.insert(m.link).second) {
            found += " link " + std::to_string(m.link) + " twice;";
        }
        const int oneWay = RoadOneWayOf(record.attribute);
        // Direction 0 drives a link from its fromNode to its toNode, direction 1 the other way, so
        // each one-way value rules out one direction. A closed link, such as a split one whose
        // pieces replace it, is wrong in both.
        if (oneWay == ROAD_ONE_WAY_CLOSED || (oneWay == ROAD_ONE_WAY_FORWARD && m.direction == 1) ||
            (oneWay == ROAD_ONE_WAY_BACKWARD && m.direction == 0)) {
            found += " link " + std::to_string(m.link) + " against its passage;";
        }
        if (i == 0) {
            continue;
        }
        RoadLink before{};
        network.GetLink(route[i - 1].link, &before);
        // The node where the previous link was left must be the one where this link is entered.
        // After a link 5 to 8 driven in direction 1 that is node 5, so the next link needs
        // fromNode 5 in direction 0 or toNode 5 in direction 1.
        const std::int32_t reached = route[i - 1].direction == 0 ? before.toNode : before.fromNode;
        if (reached != (m.direction == 0 ? record.fromNode : record.toNode)) {
            found += " link " + std::to_string(m.link) + " does not join the one before;";
        }
        const std::int32_t regulated = real(m.link, false);
        RoadLinkExt extra{};
        if (!network.GetLinkExt(regulated, &extra) || extra.regulationOffset < 0) {
            continue;
        }
        LinkRegulation regulation{};
        // The regulations of one link lie one behind the other, each as long as its Size(). The
        // run ends when no record can be read or when the head reference names another link.
        for (std::int64_t offset = extra.regulationOffset;
             GetLinkRegulation(network.RegulationTable(), offset, &regulation); offset += regulation.Size()) {
            const RegulationRef head = regulation.Ref(0);
            if (engine.GetNetworkLink(head.meshCode, head.link, &network) != regulated) {
                break;
            }
            // Kinds 3 and 4 hold whichever way the link is entered, kind 1 only in direction 1 and
            // kind 2 only in direction 0.
            const bool applies = regulation.kind == 3 || regulation.kind == 4 ||
                                 (regulation.kind == 1 && m.direction == 1) ||
                                 (regulation.kind == 2 && m.direction == 0);
            bool matches = applies;
            // Reference k is compared with the link driven k steps earlier, and all compared
            // references must agree. References reaching back beyond the start of the route are
            // not compared: with i = 1 and three references only the first step back decides.
            for (int k = 1; matches && k < regulation.refCount && static_cast<std::size_t>(k) <= i; ++k) {
                const RegulationRef ref = regulation.Ref(k);
                matches = real(route[i - static_cast<std::size_t>(k)].link, true) ==
                          engine.GetNetworkLink(ref.meshCode, ref.link, &network);
            }
            if (matches) {
                found += " link " + std::to_string(m.link) + " entered against a regulation;";
            }
        }
    }
    return found;
}

TEST(GeneratedSearchTest, RoutesObeyEveryRestrictionAndCostNoLessThanTheExactSearch) {
    CNaviCommon common;
    int searched = 0;
    int equal = 0;
    int bothFailed = 0;
    double gapSum = 0.0;
    double gapMax = 0.0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        CTempDevice device;
        RoadNetworkDesc desc;
        desc.seed = seed;
        desc.meshColumns = 3;
        desc.meshRows = 2;
        desc.minDensity = 2;
        desc.maxDensity = 3;
        desc.turnBanShare = 0.5;
        GenerateRoadNetwork(desc, device);
        CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
        MeshCodeList meshes;
        for (std::int32_t d = 0; d < road.GetMeshCount(); ++d) {
            meshes.push_back(road.GetMeshCode(d));
        }
        // The seed feeds both the generated roads and these draws, so the seed and pair in a
        // failure message lead back to the case. The pairs share one sequence, so a pair cannot be
        // repeated without running those before it.
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        const auto anywhere = [&] {
            MapPoint point{};
            const std::uint32_t mesh = meshes[random() % meshes.size()];
            common.MeshToPoint(mesh, static_cast<int>(500 + random() % 9000),
                               static_cast<int>(500 + random() % 9000), &point);
            return point;
        };
        for (int pair = 0; pair < 8; ++pair) {
            CTestRouteEngine engine(&common);
            // RestrictionViolations takes every regulation as in force without looking at times,
            // so the engine must not leave any out because of the hour.
            engine.m_RegulationTimeMode = REGULATION_TIME_ALL;
            SearchNetwork network;
            network.roadNetwork = &road;
            network.moveType = ROUTE_MOVE_CAR;
            const SearchCondition condition{2, 2, 1, 1, 0, 0};
            network.conditions = {condition};
            const MapPoint start = anywhere();
            const MapPoint goal = anywhere();
            if (engine.MatchEndpoints(&start, 0x7F, &goal, 0x7F, -1.0, engine.m_MatchRadius,
                                      engine.m_MatchMaxAngle, &network) != 0) {
                continue; // no street near enough
            }
            MeshCodeList area = meshes;
            ASSERT_EQ(engine.BuildNetwork(area, NETWORK_BUILD_FULL, &network), 0);
            // One street in eight made one-way.
            for (std::int32_t link = 0; link < network.linkCount; ++link) {
                // This has to happen between building and inserting the endpoints. The split
                // pieces take over the attribute of their link, and a change made afterwards could
                // reopen the link that the split has closed.
                RoadLink record{};
                if (network.GetLink(link, &record) && random() % 8 == 0) {
                    record.attribute = WithRoadOneWay(record.attribute, 1 + static_cast<int>(random() % 2));
                    network.PutLink(link, record);
                }
            }
            ASSERT_EQ(engine.InsertEndpoints(&network), 0);
            engine.SetupCosts(ROUTE_MOVE_CAR, condition);
            ASSERT_EQ(engine.InitSearchLabels(&network), 0);
            const std::int32_t result = engine.RunDijkstra(&network);
            // Route and cost are read out now because the labels are set up afresh for the exact
            // search below.
            const std::vector<ExactRouteLink> route = LabelledRoute(network);
            const std::int32_t cost =
                result == 0 ? network.costs[static_cast<std::size_t>(network.goal.rootLink)] : -1;

            ASSERT_EQ(engine.InitSearchLabels(&network), 0);
            const ExactRoute exact = ExactRouteSearch(engine, &network);
            if (result != 0) {
                // Not reaching the goal is the one failure allowed. The exact search may still
                // have found a route then; such a pair is passed over, and only those where both
                // failed are counted.
                EXPECT_EQ(result, ROUTE_ERR_NOT_REACHED) << "seed " << seed << ", pair " << pair;
                bothFailed += exact.found ? 0 : 1;
                continue;
            }
            ++searched;
            // A predecessor chain that broke off early would begin at some other link.
            EXPECT_EQ(route.front().link, network.start.rootLink);
            EXPECT_EQ(RestrictionViolations(engine, network, route), "")
                << "seed " << seed << ", pair " << pair;
            // The reference route goes through the same checks, since a forbidden shortcut in it
            // would make its cost worthless as a lower bound.
            EXPECT_EQ(RestrictionViolations(engine, network, exact.links), "")
                << "seed " << seed << ", pair " << pair;
            ASSERT_TRUE(exact.found) << "seed " << seed << ", pair " << pair;
            // A dearer route is no failure, only a cheaper one is: it would mean that the two
            // searches count costs or restrictions differently.
            EXPECT_GE(cost, exact.cost) << "seed " << seed << ", pair " << pair;
            // The gap is relative to the exact cost: 1100 against 1000 gives 0.1, printed as
            // 10.00%. An exact cost of zero counts as no gap instead of dividing by it.
            const double gap = exact.cost > 0 ? static_cast<double>(cost - exact.cost) / exact.cost : 0.0;
            equal += cost == exact.cost ? 1 : 0;
            gapSum += gap;
            gapMax = std::max(gapMax, gap);
        }
    }
    // Pairs without a street nearby or without a route are skipped, so at least 10 of the 32 must
    // have been compared for the test to mean anything. This also keeps the average below from
    // dividing by zero.
    ASSERT_GE(searched, 10);
    std::printf(
        "route search against the exact search: %d routes, %d of the same cost, %d unreachable for both; "
        "cost gap %.2f%% on average, %.2f%% at most\n",
        searched, equal, bothFailed, 100.0 * gapSum / searched, 100.0 * gapMax);
}

} // namespace
