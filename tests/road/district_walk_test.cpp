// The walk over the roads round a vehicle: along the links it may drive, across mesh edges, nearest first,
// to the nodes where a road of the exit classes leads out; turning round where a street ends and backing out
// of a one-way street that ends; driving freely along the links a search reached; within a limit. What it
// saw gives the way from the vehicle to a way out, and the stretches from which a walk leads out by it.
#include "tests/road/road_test_support.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int16_t kEveryClassButTheExpressway = 0x7FFE;
constexpr std::int16_t kRoads = 0x007E;

std::pair<std::int32_t, std::int32_t> Xy(MapPoint p) {
    return {p.x, p.y};
}

// A walk along the streets and the roads a search reached, every class but the expressway's, to the roads
// that lead out.
DistrictRules StreetRules(std::int16_t exits = kRoads, std::int32_t limit = 2000) {
    DistrictRules rules;
    rules.walkClasses = kEveryClassButTheExpressway;
    rules.exitClasses = exits;
    rules.limit = limit;
    return rules;
}

// A drawn network opened as the road layer, and the walk from a place on it.
struct DrawnRoads {
    explicit DrawnRoads(CRoadSketch drawn) : sketch(std::move(drawn)) {
        sketch.Write(device);
        network = OpenRoadNetwork(&common);
    }
    // The place on the link of the classes nearest to a point, along the heading (-1: either way, standing
    // there when it lies on the link).
    DistrictOrigin Place(MapPoint at, double heading, std::int16_t classes) const {
        DistrictOrigin origin;
        origin.eitherWay = heading == -1.0;
        MatchCandidate& on = origin.on;
        EXPECT_EQ(network->FindNearestLinkEx(at.x, at.y, heading, 1.0, 50, heading == -1.0 ? 360.0 : 30.0,
                                             classes, &on.meshCode, &on.linkIndex, &on.point, &on.direction,
                                             &on.distance, &on.segmentBearing, &on.segmentIndex, &on.offset,
                                             &on.roadClass, &on.entryNode, &on.exitNode, &on.entryOffset),
                  1);
        origin.standing = origin.eitherWay && on.distance < 1.0;
        return origin;
    }
    // The links of the road data that a drawn link is cut into.
    std::vector<RoadLinkKey> Keys(const std::string& ends) const {
        std::vector<RoadLinkKey> keys;
        for (const RoadLinkRef& piece : sketch.Pieces(ends)) {
            keys.push_back({piece.meshCode, piece.link});
        }
        return keys;
    }
    // The stretches from which a walk leads out by a way out, each named by the letters of its ends in the
    // order drawn, with whether it leads there either way.
    std::vector<std::pair<std::string, bool>> StretchesLeadingOutBy(const RoadDistrict& district,
                                                                    std::int32_t node) const {
        std::vector<std::pair<std::string, bool>> stretches;
        for (const DistrictWay& way : district.WaysLeadingOutBy(node)) {
            std::string name = sketch.LetterAt(way.points.front()) + sketch.LetterAt(way.points.back());
            std::sort(name.begin(), name.end());
            stretches.emplace_back(name, way.eitherWay);
        }
        std::sort(stretches.begin(), stretches.end());
        return stretches;
    }
    // The letter of a district node.
    std::string Letter(const RoadDistrict& district, std::int32_t node) const {
        return sketch.LetterAt(district.nodes[static_cast<std::size_t>(node)].point);
    }

    CRoadSketch sketch;
    CTempDevice device;
    CNaviCommon common;
    std::unique_ptr<CRoadNetwork> network;
};

// Narrow streets A-B-C-D east across the mesh edge (between B and C), a dead end B-E, and the roads A-R,
// C-S (as the case draws it) and D-Q (unit 100); A-B as the case gives it.
CRoadSketch Streets(const std::string& roadAtC, const std::string& streetAB) {
    return CRoadSketch(R"(
        R           S
        |           |
        A-----B-----C-----D
              |           |
              E           Q
    )",
                       streetAB + "\nBC class=8\nCD class=8\nBE class=8\nAR class=4\nDQ class=4\n" + roadAtC,
                       RoadSketchGrid{533946, {9300, 500}, 100});
}

TEST(DistrictWalkTest, AlongTheStreetsToTheNearestRoadThatLeadsOut) {
    const struct {
        const char* legend;
        const char* roadAtC;
        std::int16_t exits;
        const char* near; // the car drives 100 units from this node along the heading, or stands there
        double heading;   // -1: either way
        std::int32_t limit;
        const char* found; // the nearest way out; empty: none
        std::int32_t distance;
        const char* streetAB = "AB class=8";
    } cases[] = {
        {"to the road at C, across the mesh edge", "CS class=6", kRoads, "A", 90.0, 2000, "C", 1100},
        {"a road that only leads into C is passed by", "SC class=6 oneway", kRoads, "A", 90.0, 2000, "D",
         1700},
        {"only the exit classes asked for", "CS class=6", 0x0010, "A", 90.0, 2000, "D", 1700},
        {"not beyond the limit", "CS class=6", kRoads, "A", 90.0, 1000, "", 0, "AB class=8 oneway"},
        // A car turns round where it stands only when no way out lies ahead within the limit.
        {"none ahead within the limit: turned round where it stands", "CS class=6", kRoads, "A", 90.0, 1000,
         "A", 100},
        {"back west to the road at A", "CS class=6", kRoads, "B", 270.0, 2000, "A", 500},
        {"west over the mesh edge to A", "SC class=6 oneway", kRoads, "D", 270.0, 2000, "A", 1700},
        // Turned round where it stands rather than at E, back to B and on to the nearer road.
        {"south into a dead end, turned round", "SC class=6 oneway", kRoads, "B", 180.0, 2000, "A", 650},
        // 100 of the 600 map units of its shape lie behind the car: a sixth of the 300 metres it measures.
        {"along a street shorter in metres than its shape", "CS class=6", kRoads, "A", 90.0, 2000, "C", 850,
         "AB class=8 length=300"},
        {"standing: either way, the nearer first", "CS class=6", kRoads, "A", -1.0, 2000, "A", 100},
        {"standing: not back against a one-way street", "CS class=6", kRoads, "A", -1.0, 2000, "C", 1100,
         "AB class=8 oneway"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const DrawnRoads r(Streets(c.roadAtC, c.streetAB));
        const MapPoint node = r.sketch.Point(c.near);
        const MapPoint at = c.heading == 270.0   ? MapPoint{node.x - 100, node.y}
                            : c.heading == 180.0 ? MapPoint{node.x, node.y - 50}
                                                 : MapPoint{node.x + 100, node.y};
        const DistrictOrigin origin = r.Place(at, c.heading, 0x0100);
        const DistrictRules rules = StreetRules(c.exits, c.limit);
        RoadDistrict district;
        const bool found = r.network->WalkDistrict(origin, rules, &district);
        ASSERT_EQ(found, std::string(c.found) != "");
        if (!found) {
            EXPECT_FALSE(district.whole); // the limit cut the streets
            continue;
        }
        const DistrictWayOut& first = district.waysOut.front();
        EXPECT_EQ(r.Letter(district, first.node), c.found);
        EXPECT_EQ(first.distance, c.distance);
        // The way from the car's place on its street to the way out.
        const std::vector<MapPoint> way = district.WayTo(first);
        ASSERT_GE(way.size(), 2U);
        EXPECT_EQ(Xy(way.front()), Xy(origin.on.point));
        EXPECT_EQ(Xy(way.back()), Xy(r.sketch.Point(c.found)));
    }
}

// A vehicle without heading that stands on a node of its link may leave the node by every link: standing on
// B, its place on the one-way narrow street B-C east (the only class-8 link), it drives west to the road at A
// rather than round by C to the road at D (unit 100).
TEST(DistrictWalkTest, StandingOnANodeItMayLeaveByEveryLink) {
    const DrawnRoads r(CRoadSketch(R"(
        R
        |
        A-----B-----C-----D
                          |
                          Q
    )",
                                   "AB class=9\nBC class=8 oneway\nCD class=9\nAR class=4\nDQ class=4\n"));
    const DistrictOrigin origin = r.Place(r.sketch.Point("B"), -1.0, 0x0100);
    ASSERT_EQ(r.sketch.LinkName(static_cast<std::uint32_t>(origin.on.meshCode), origin.on.linkIndex), "BC");
    const DistrictRules rules = StreetRules();
    RoadDistrict district;
    ASSERT_TRUE(r.network->WalkDistrict(origin, rules, &district));
    std::vector<std::pair<std::string, std::int32_t>> waysOut;
    for (const DistrictWayOut& wayOut : district.waysOut) {
        waysOut.emplace_back(r.Letter(district, wayOut.node), wayOut.distance);
    }
    EXPECT_EQ(waysOut, (std::vector<std::pair<std::string, std::int32_t>>{{"A", 600}, {"D", 1200}}));
}

// A one-way road from N (class 6) through K to M, where only the one-way narrow street M-E leads on; the
// road E-G, where the goal lies, leaves at E. The roads N-K and K-M lead only into each other: a pocket,
// which the walk drives freely. What leaves K (as the case draws K-X) is walked as every street is: a narrow
// street that ends at X turns the car round, a road there that leads on is a way out of its own.
TEST(DistrictWalkTest, FromARoadThroughItsPocketOverTheStreetsBeyond) {
    static const char* const kDrawing = R"(
        N
        |
        K-------X
        |
        M-------E
                |
                G
    )";
    static const char* const kAcrossMeshEdge = R"(
        N-----------M-----E
                          |
                          G
    )";
    const std::string streets = "ME class=8 oneway\nEG class=4\n";
    const struct {
        const char* legend;
        CRoadSketch sketch;
        const char* targets; // the links the goal lies on
        std::vector<std::string> waysOut;
        std::size_t wayPoints; // from the car over every node passed to the first way out
    } cases[] = {
        {"a one-way street leads into K",
         CRoadSketch(kDrawing, "NKM class=6 oneway\nKX class=8 oneway=back\n" + streets),
         "EG",
         {"E"},
         4},
        {"a narrow street from K ends at X",
         CRoadSketch(kDrawing, "NKM class=6 oneway\nKX class=8\n" + streets),
         "EG",
         {"E"},
         4},
        {"a road leaves K",
         CRoadSketch(kDrawing, "NKM class=6 oneway\nKX class=4\n" + streets),
         "EG KX",
         {"K", "E"},
         2},
        {"across the mesh edge",
         CRoadSketch(kAcrossMeshEdge, "NM class=6 oneway\n" + streets,
                     RoadSketchGrid{533946, {9300, 500}, 100}),
         "EG",
         {"E"},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const DrawnRoads r(c.sketch);
        const MapPoint n = r.sketch.Point("N");
        const bool east = r.sketch.Point("M").y == n.y;
        const MapPoint at = east ? MapPoint{n.x + 100, n.y} : MapPoint{n.x, n.y - 100};
        const DistrictOrigin origin = r.Place(at, east ? 90.0 : 180.0, 0x0040);
        DistrictRules rules = StreetRules();
        rules.searchClasses = 0x007F;
        rules.pocketLimit = 64;
        const std::string targets = c.targets;
        for (std::size_t from = 0; from < targets.size(); from += 3) {
            for (const RoadLinkKey& key : r.Keys(targets.substr(from, 2))) {
                rules.targets.push_back(key);
            }
        }
        RoadDistrict district;
        ASSERT_TRUE(r.network->WalkDistrict(origin, rules, &district));
        std::vector<std::string> waysOut;
        for (const DistrictWayOut& wayOut : district.waysOut) {
            waysOut.push_back(r.Letter(district, wayOut.node));
        }
        EXPECT_EQ(waysOut, c.waysOut);
        const std::vector<MapPoint> way = district.WayTo(district.waysOut.front());
        ASSERT_EQ(way.size(), c.wayPoints);
        EXPECT_EQ(Xy(way.front()), Xy(at));
        EXPECT_EQ(Xy(way.back()), Xy(r.sketch.Point(c.waysOut.front())));
    }
}

// A one-way narrow street south from L that ends at P, in one link or in two through the plain node Q; the
// road L-H leaves L. A car driving down it turns round where it ends and backs out of it to L: the way runs
// from the car to P and back to L, and the length back over the street it came by does not count towards
// the limit, only the part behind the car.
TEST(DistrictWalkTest, BackOutOfAOneWayStreetThatEnds) {
    const struct {
        const char* legend;
        const char* street;
    } cases[] = {{"one link", "LP class=8 oneway"}, {"two links", "LQP class=8 oneway"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const DrawnRoads r(CRoadSketch(R"(
            H
            |
            L
            |
            |
            |
            |
            Q
            |
            |
            |
            |
            P
        )",
                                       std::string(c.street) + "\nHL class=4\n"));
        const MapPoint l = r.sketch.Point("L");
        const MapPoint car{l.x, l.y - 100};
        // The street is 1000 long: down and back up is 1900, but only 1000 of it is new.
        const DistrictRules rules = StreetRules(kRoads, 1200);
        RoadDistrict district;
        ASSERT_TRUE(r.network->WalkDistrict(r.Place(car, 180.0, 0x0100), rules, &district));
        ASSERT_EQ(district.waysOut.size(), 1U);
        EXPECT_EQ(r.Letter(district, district.waysOut.front().node), "L");
        EXPECT_EQ(district.waysOut.front().distance, 900 + 1000);
        const std::vector<MapPoint> way = district.WayTo(district.waysOut.front());
        EXPECT_EQ(Xy(way.front()), Xy(car));
        EXPECT_NE(std::find_if(way.begin(), way.end(),
                               [&](const MapPoint& p) { return Xy(p) == Xy(r.sketch.Point("P")); }),
                  way.end());
        EXPECT_EQ(Xy(way.back()), Xy(l));
    }
}

// A narrow street from the road R-A-S east past the node B to D, where it ends, and a narrow street B-C north
// to the road at C. Walked from a car on A-B: where the street ends, every stretch leads out by A either
// way; with B-C, only A-B driven west and B-C driven south do (at B a car goes on to A rather than turn at
// D).
TEST(DistrictWalkTest, TheStretchesThatLeadOutByAWayOut) {
    const struct {
        const char* legend;
        const char* streetBC; // empty: none
        std::vector<std::string> leadingToA;
        std::vector<std::string> eitherWayToA;
    } cases[] = {
        {"a street that ends", "", {"AB", "BD"}, {"AB", "BD"}},
        {"a street on to C", "BC class=8", {"AB", "BC"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const DrawnRoads r(
            CRoadSketch(R"(
                          Y
                          |
                          C
                          |
            R-----A-------B-------D
                  |
                  S
        )",
                        std::string("RA class=4\nAS class=4\nABD class=8\nCY class=4\n") + c.streetBC,
                        RoadSketchGrid{533946, {500, 500}, 50}));
        const MapPoint a = r.sketch.Point("A");
        const DistrictRules rules = StreetRules();
        RoadDistrict district;
        ASSERT_TRUE(r.network->WalkDistrict(r.Place({a.x + 100, a.y}, 90.0, 0x0100), rules, &district));
        std::int32_t wayOutA = -1;
        for (const DistrictWayOut& wayOut : district.waysOut) {
            if (r.Letter(district, wayOut.node) == "A") {
                wayOutA = wayOut.node;
            }
        }
        ASSERT_GE(wayOutA, 0);
        std::vector<std::string> leading;
        std::vector<std::string> eitherWay;
        for (const auto& [name, either] : r.StretchesLeadingOutBy(district, wayOutA)) {
            leading.push_back(name);
            if (either) {
                eitherWay.push_back(name);
            }
        }
        EXPECT_EQ(leading, c.leadingToA);
        EXPECT_EQ(eitherWay, c.eitherWayToA);
    }
}

// A narrow street A-B-C-D east; at B a road B-P that ends at P, at C roads C-Q-R-C that lead only into each
// other, at D a road D-S on to T, and U-S into S (unit 100). Each road that leads out is followed as a search
// would drive it before its node is taken for a way out: B and C lead only into pockets, passed by and driven
// freely, unless the goal lies in one, it grows beyond the limit, it reaches the expressway or a revision may
// change it.
TEST(DistrictWalkTest, RoadsThatLeadOnlyIntoAPocketAreNoWayOut) {
    const struct {
        const char* legend;
        const char* roadAtP; // empty: none
        const char* target;  // the link the goal lies on
        std::size_t limit;
        bool revised;
        const char* found;
    } cases[] = {
        {"the pockets passed by", "", "ST", 64, false, "D"},
        {"not looked at", "", "ST", 0, false, "B"},
        {"the goal in a pocket", "", "BP", 64, false, "B"},
        {"the goal on the road that leads out", "", "DS", 64, false, "D"},
        {"a pocket beyond the limit", "", "ST", 2, false, "C"},
        {"a road on to the expressway", "PX class=0 facility=1", "ST", 64, false, "B"},
        {"a revised mesh", "", "ST", 64, true, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const DrawnRoads r(CRoadSketch(R"(
                  P     Q---R
                  |     |  /
                  |     | /
            A-----B-----C-----D-----S-----T
                  |                 |
                  X                 U
        )",
                                       std::string("ABCD class=8\nBP class=4\nCQRC class=6\nDST class=4\n"
                                                   "US class=4\n") +
                                           c.roadAtP,
                                       RoadSketchGrid{533946, {500, 500}, 100}));
        const MapPoint a = r.sketch.Point("A");
        DistrictRules rules = StreetRules();
        rules.searchClasses = 0x007F;
        rules.pocketLimit = c.limit;
        const std::vector<RoadLinkKey> target = r.Keys(c.target);
        rules.targets = target;
        if (c.revised) {
            rules.revisedMeshes = {533946};
        }
        RoadDistrict district;
        ASSERT_TRUE(r.network->WalkDistrict(r.Place({a.x + 50, a.y}, 90.0, 0x0100), rules, &district));
        EXPECT_EQ(r.Letter(district, district.waysOut.front().node), c.found);
        if (std::string(c.found) == "D") {
            // The roads of the pockets are driven as the streets are: a car on them is led out by D.
            const auto leading = r.StretchesLeadingOutBy(district, district.waysOut.front().node);
            for (const std::string road : {"BP", "CQ", "QR", "CR"}) {
                EXPECT_TRUE(std::any_of(leading.begin(), leading.end(), [&](const auto& stretch) {
                    return stretch.first == road;
                })) << road;
            }
        }
    }
}

// A car standing on G, where the one-way road H-G and the one-way narrow street I-G both end, backs out
// along either; where a one-way street leaves G it drives on along that alone (unit 100).
TEST(DistrictWalkTest, StandingWhereOneWayStreetsEndItBacksOutOfAnyOfThem) {
    const struct {
        const char* legend;
        const char* atG;
        std::vector<std::string> waysOut;
    } cases[] = {
        {"nothing leaves G", "", {"H", "I"}},
        {"a street leaves G", "GJ class=8 oneway\nJK class=4\n", {"J"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const DrawnRoads r(CRoadSketch(
            R"(
            L---H
                |
                G---J---K
                |
            M---I
        )",
            std::string("HG class=4 oneway\nIG class=8 oneway\nLH class=4\nMI class=4\n") + c.atG));
        DistrictOrigin origin = r.Place(r.sketch.Point("G"), -1.0, 0x0100);
        ASSERT_TRUE(origin.standing);
        const DistrictRules rules = StreetRules();
        RoadDistrict district;
        ASSERT_TRUE(r.network->WalkDistrict(origin, rules, &district));
        std::vector<std::string> waysOut;
        for (const DistrictWayOut& wayOut : district.waysOut) {
            waysOut.push_back(r.Letter(district, wayOut.node));
        }
        std::sort(waysOut.begin(), waysOut.end());
        EXPECT_EQ(waysOut, c.waysOut);
    }
}

// A car standing on N, on the one-way narrow street N->F into F, where it ends, with only the one-way narrow
// street S->N into N: it drives to F, backs out to N and on back along the street to S, where the road S-R
// leaves. Standing on N, it came by no link: backing out to N along its own street is a drive of its own,
// after which it goes on as a car that arrives there does.
TEST(DistrictWalkTest, StandingOnANodeItMayBackOutThroughItLater) {
    const DrawnRoads r(CRoadSketch(R"(
        S-----N-----F
        |
        R
    )",
                                   "NF class=9 oneway\nSN class=8 oneway\nSR class=4\n"));
    const DistrictOrigin origin = r.Place(r.sketch.Point("N"), -1.0, 0x0300);
    ASSERT_TRUE(origin.standing);
    ASSERT_EQ(origin.on.linkIndex, r.Keys("NF").front().link);
    RoadDistrict district;
    ASSERT_TRUE(r.network->WalkDistrict(origin, StreetRules(), &district));
    ASSERT_EQ(district.waysOut.size(), 1U);
    EXPECT_EQ(r.Letter(district, district.waysOut.front().node), "S");
    std::string letters;
    for (const MapPoint& point : district.WayTo(district.waysOut.front())) {
        letters += r.sketch.LetterAt(point);
    }
    EXPECT_EQ(letters, "NFNS");
}

// A car driving east down the one-way narrow street D-E, where it and the one-way road F-E end: backing out
// of either is turning round, so it backs out the way that reaches a way out sooner, up its own street to the
// road at D rather than along the road to F, or the other way round when F is the nearer (unit 50).
TEST(DistrictWalkTest, StuckWhereOneWayStreetsEndItBacksOutTowardsTheNearerWayOut) {
    const struct {
        const char* legend;
        const char* drawing;
        const char* found;
    } cases[] = {
        {"D nearer", R"(
            X
            |
            D-----E-----------F
                              |
                              Y
        )",
         "D"},
        {"F nearer", R"(
            X
            |
            D-----------E-----F
                              |
                              Y
        )",
         "F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const DrawnRoads r(CRoadSketch(c.drawing,
                                       "DE class=8 oneway\nFE class=4 oneway\nDX class=4\nFY class=4\n",
                                       RoadSketchGrid{533946, {500, 500}, 50}));
        const MapPoint d = r.sketch.Point("D");
        RoadDistrict district;
        ASSERT_TRUE(
            r.network->WalkDistrict(r.Place({d.x + 50, d.y}, 90.0, 0x0100), StreetRules(), &district));
        EXPECT_EQ(r.Letter(district, district.waysOut.front().node), c.found);
    }
}

} // namespace
