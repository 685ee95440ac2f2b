// A car on narrow streets is led out of them by the route search's own rules, in the same search that finds
// its route: a ban over the streets and the first road, a street's no-entry hours at the request's time, a
// ban whose path crosses a mesh edge at the way out, and the heading the car drives along; a car already on a
// street that may not be entered drives on along it; a ban out of a link cut at a mesh edge holds for a car
// on the piece beside the junction, on a road as on a street (unit 30).
#include "tests/route/drawn_routes.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace drawn;

namespace {

// 2024-06-05 12:00 and 22:00 in Japan Standard Time, seconds since 1970 (UTC).
constexpr std::int64_t kNoon = 1717556400;
constexpr std::int64_t kNight = 1717592400;

// The narrow streets A-C-N and C-D-E-N, and the roads N-R-G on; what the case bans.
CRoadSketch StreetsBeforeARoad(const std::string& ban) {
    return CRoadSketch(
        R"(
        A   C   N   R   G

            D   E
    )",
        "AC class=8\nCN class=8\nCD class=8\nDE class=8\nEN class=8\nNR class=4\nRG class=4\n" + ban,
        RoadSketchGrid{533946, {500, 500}, 30});
}

// A-C-N (of the class given), and at N the roads N-R-G on and N-W, which ends, with no entry into N-R after
// C-N; the mesh's east edge runs through the drawing's column given (A's is 0): 8 puts N on it, so that C-N
// and N-W lie in one mesh and N-R in the next; 6 cuts C-N there.
CRoadSketch BanAtAMeshEdge(int classOfACN, std::int32_t edgeColumn) {
    const std::string street = " class=" + std::to_string(classOfACN) + "\n";
    return CRoadSketch(R"(
        A   C   N   R   G

            W
    )",
                       "AC" + street + "CN" + street + "NR class=4\nRG class=4\nNW class=4\nban C N R\n",
                       RoadSketchGrid{533946, {MAP_UNITS_PER_MESH2 - edgeColumn * 30, 500}, 30});
}
const CRoadSketch& StreetsToAMeshEdge() {
    static const CRoadSketch sketch = BanAtAMeshEdge(8, 8);
    return sketch;
}
const CRoadSketch& RoadCutAtAMeshEdge() {
    static const CRoadSketch sketch = BanAtAMeshEdge(4, 6);
    return sketch;
}

// A block of roads W-X-E-F-V and a narrow street X-S north from X.
CRoadSketch StreetBesideARoad() {
    return CRoadSketch(R"(
                 S



        W        X        E



        V                 F
    )",
                       "WX class=4\nXE class=4\nEF class=4\nFV class=4\nVW class=4\nXS class=8\n",
                       RoadSketchGrid{533946, {500, 500}, 30});
}

TEST(StartStreetRulesTest, TheWayOutOfTheStreetsKeepsTheSearchsRules) {
    const struct {
        const char* legend;
        CRoadSketch sketch;
        MapPoint car; // from the node named
        const char* from;
        double heading;
        std::int64_t time;
        const char* goalBeside;
        MapPoint goalOff;
        const char* links; // empty: no route
        const char* way;
    } cases[] = {
        {"1: a ban from the streets onto the road, heading east",
         StreetsBeforeARoad("ban C N R\n"),
         {60, 0},
         "A",
         kEast,
         0,
         "R",
         {60, 10},
         "NR> RG>",
         "CDEN"},
        {"1: the same without heading",
         StreetsBeforeARoad("ban C N R\n"),
         {60, 0},
         "A",
         -1.0,
         0,
         "R",
         {60, 10},
         "NR> RG>",
         "CDEN"},
        {"2: no entry into C-N in its hours, heading east",
         StreetsBeforeARoad("ban C N time=0700-1900\n"),
         {60, 0},
         "A",
         kEast,
         kNoon,
         "R",
         {60, 10},
         "NR> RG>",
         "CDEN"},
        {"2: the same without heading",
         StreetsBeforeARoad("ban C N time=0700-1900\n"),
         {60, 0},
         "A",
         -1.0,
         kNoon,
         "R",
         {60, 10},
         "NR> RG>",
         "CDEN"},
        {"2: outside its hours, heading east",
         StreetsBeforeARoad("ban C N time=0700-1900\n"),
         {60, 0},
         "A",
         kEast,
         kNight,
         "R",
         {60, 10},
         "NR> RG>",
         "CN"},
        {"2: outside its hours, without heading",
         StreetsBeforeARoad("ban C N time=0700-1900\n"),
         {60, 0},
         "A",
         -1.0,
         kNight,
         "R",
         {60, 10},
         "NR> RG>",
         "CN"},
        {"a car on a street it may not enter from C drives on along it",
         StreetsBeforeARoad("ban C N\n"),
         {60, 0},
         "C",
         kEast,
         0,
         "R",
         {60, 10},
         "NR> RG>",
         "N"},
        {"3: a ban onto the road at a mesh edge",
         StreetsToAMeshEdge(),
         {60, 0},
         "A",
         kEast,
         0,
         "R",
         {60, 10},
         "",
         ""},
        {"3: the same without heading", StreetsToAMeshEdge(), {60, 0}, "A", -1.0, 0, "R", {60, 10}, "", ""},
        {"a ban out of a road cut at a mesh edge, from its piece beside the junction",
         RoadCutAtAMeshEdge(),
         {-30, 0},
         "N",
         kEast,
         0,
         "R",
         {60, 10},
         "",
         ""},
        {"the same without heading", RoadCutAtAMeshEdge(), {-30, 0}, "N", -1.0, 0, "R", {60, 10}, "", ""},
        {"4: driving east past the mouth of a street",
         StreetBesideARoad(),
         {4, 6},
         "X",
         kEast,
         0,
         "W",
         {-10, -45},
         "XE> EF> FV> VW>",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(c.sketch);
        const MapPoint car = r.Beside(c.from, c.car.x, c.car.y);
        const std::int32_t result = r.Search(car, c.heading, r.Beside(c.goalBeside, c.goalOff.x, c.goalOff.y),
                                             {kTimeCosts}, ROUTE_ROAD_ANY, ROUTE_MOVE_CAR, c.time);
        ExpectRouteFromTheCar(r, result, car, c.links, c.way);
    }
}

} // namespace
