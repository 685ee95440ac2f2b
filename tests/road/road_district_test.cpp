// The streets round a car read back as a small graph: which stretches lead a car out by one way out, as it
// drives on at every node, turns round where a street ends and backs out of a one-way street that ends.
#include "road/road_district.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A district drawn node by node along a line (100 units apart), with its streets and the roads that leave.
class CDistrictDrawing {
public:
    // A node at x; expanded: its links are known.
    std::int32_t Node(std::int32_t x, bool expanded = true) {
        DistrictNode node;
        node.point = {x, 0};
        node.expanded = expanded;
        m_district.nodes.push_back(node);
        return static_cast<std::int32_t>(m_district.nodes.size()) - 1;
    }
    // A street from one node to another, either way or one-way from -> to.
    void Street(std::int32_t from, std::int32_t to, bool oneWay = false) {
        const RoadLinkKey key{533946, m_nextLink++};
        const std::int32_t length = std::abs(Point(to).x - Point(from).x);
        m_district.shapes.push_back({Point(from), Point(to)});
        const auto shape = static_cast<std::int32_t>(m_district.shapes.size()) - 1;
        At(from).links.push_back({key, to, length, true, !oneWay, false, true, false, true, shape});
        At(to).links.push_back({key, from, length, !oneWay, true, true, true, false, true, shape});
    }
    // A road that leads out of a node: the node is a way out, the rank given by the order of the calls.
    void WayOut(std::int32_t node) {
        const std::int32_t beyond = Node(Point(node).x, false);
        At(node).links.push_back(
            {{533946, m_nextLink++}, beyond, 500, true, true, false, false, true, true, -1});
        At(node).wayOut = true;
        m_district.waysOut.push_back({node, 0});
    }
    // The stretches that lead out by a way out, each as "x0-x1" in travel order and "*" when either way.
    std::vector<std::string> LeadingOutBy(std::int32_t node) {
        m_district.turnRoundCost = 2000;
        std::vector<std::string> stretches;
        for (const DistrictWay& way : m_district.WaysLeadingOutBy(node)) {
            stretches.push_back(std::to_string(way.points.front().x) + "-" +
                                std::to_string(way.points.back().x) + (way.eitherWay ? "*" : ""));
        }
        return stretches;
    }

private:
    DistrictNode& At(std::int32_t node) { return m_district.nodes[static_cast<std::size_t>(node)]; }
    MapPoint Point(std::int32_t node) { return At(node).point; }

    RoadDistrict m_district;
    std::int32_t m_nextLink = 0;
};

// W (a way out) - B - D, where the street ends, and B - V, the other way out, far beyond: the streets to D
// lead out by W either way (a car turns round at D), the long street only towards W.
TEST(RoadDistrictTest, AStreetThatEndsLeadsOutEitherWayAndAStreetOnlyTheWayTowardsItsWayOut) {
    CDistrictDrawing drawing;
    const std::int32_t w = drawing.Node(0);
    const std::int32_t b = drawing.Node(100);
    const std::int32_t d = drawing.Node(200);
    const std::int32_t v = drawing.Node(-3000);
    drawing.Street(w, b);
    drawing.Street(b, d);
    drawing.Street(b, v);
    drawing.WayOut(w);
    drawing.WayOut(v);
    EXPECT_EQ(drawing.LeadingOutBy(w), (std::vector<std::string>{"0-100*", "100-200*", "-3000-100"}));
    EXPECT_EQ(drawing.LeadingOutBy(v), (std::vector<std::string>{"100--3000"}));
}

// W (a way out) - B, and the one-way street B -> D that ends at D: a car driving down it backs out of it, so
// that it leads out by W either way.
TEST(RoadDistrictTest, AOneWayStreetThatEndsIsBackedOutOf) {
    CDistrictDrawing drawing;
    const std::int32_t w = drawing.Node(0);
    const std::int32_t b = drawing.Node(100);
    const std::int32_t d = drawing.Node(200);
    drawing.Street(w, b);
    drawing.Street(b, d, true);
    drawing.WayOut(w);
    EXPECT_EQ(drawing.LeadingOutBy(w), (std::vector<std::string>{"0-100*", "100-200*"}));
}

// A street to a node never looked at may lead anywhere: driving towards it leads out by no way out of the
// district, and so does the street before it, driven that way.
TEST(RoadDistrictTest, AStreetToANodeNeverLookedAtLeadsOutByNone) {
    CDistrictDrawing drawing;
    const std::int32_t w = drawing.Node(0);
    const std::int32_t b = drawing.Node(100);
    const std::int32_t far = drawing.Node(300, false);
    drawing.Street(w, b);
    drawing.Street(b, far);
    drawing.WayOut(w);
    EXPECT_EQ(drawing.LeadingOutBy(w), (std::vector<std::string>{"100-0", "300-100"}));
}

} // namespace
