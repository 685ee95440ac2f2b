// A car's heading never costs it a route: where the search along its heading finds none, the car turns round
// where it stands, on a road as on a narrow street, and a heading against a one-way road is taken as the
// road's own way. A car on a two-way narrow street turns round where it stands at the price of turning round
// at a street's end, rather than drive to a dead end or round a loop that costs more (unit 30).
#include "tests/route/drawn_routes.h"

#include <gtest/gtest.h>
#include <string>

using namespace drawn;

namespace {

constexpr double kSouth = 180.0;

// The road M-L runs south from the road M-N into L, where the road L-H leads to G, from which only the
// one-way street G-E... goes on against its way, and the street F-L leads into streets and roads that miss
// the goal; the goal lies beside M-N. Without F-L the car meets no junction on its way south.
std::string HeadingIntoNowhereTable(bool withFL) {
    return std::string("AB class=9\nAC class=8 oneway\nDA class=8\nEC class=8 oneway\nFC class=4\n"
                       "GE class=9 oneway=back\nHG class=4\nDI class=4 oneway=back\nJI class=4\nDF class=8\n"
                       "DK class=8\nLH class=4\nML class=6\nKJ class=8\nMN class=6\nOM class=8\n") +
           (withFL ? "FL class=8\n" : "");
}

const char* const kHeadingIntoNowhere = R"(
        J   K   N   M   O

        I   D   F   L   H

        B   A   C   E   G
    )";

TEST(StartHeadingTest, AHeadingThatLeadsNowhereIsTurnedWhereTheCarStands) {
    const struct {
        const char* legend;
        bool withFL;
        std::string oneWayML; // added to M-L's line
        double heading;
        const char* links;
    } cases[] = {
        {"heading south, a junction at L", true, "", kSouth, "ML< MN>"},
        {"heading south, no junction", false, "", kSouth, "ML< MN>"},
        {"without heading", true, "", -1.0, "ML< MN>"},
        {"heading south against the one-way road M-L", true, " oneway=back", kSouth, "ML< MN>"},
        {"heading north along it", true, " oneway=back", kNorth, "ML< MN>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        std::string table = HeadingIntoNowhereTable(c.withFL);
        if (!c.oneWayML.empty()) {
            const std::size_t at = table.find("ML class=6") + std::string("ML class=6").size();
            table.insert(at, c.oneWayML);
        }
        DrawnRoutes r(CRoadSketch(kHeadingIntoNowhere, table, RoadSketchGrid{533946, {500, 500}, 30}));
        const MapPoint car = r.Beside("M", 0, -36);
        const std::int32_t result = r.Search(car, c.heading, r.Beside("N", 60, 15));
        ExpectRouteFromTheCar(r, result, car, c.links, "");
    }
}

} // namespace
