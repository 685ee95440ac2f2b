// Routes from every one-way link of the sample world keep every one-way they drive, their first piece
// included: from the expressway's carriageways and ramps, on their nodes, with the link's heading and without
// (a standing car), and from a band across the carriageways; and from every one-way street a car may take,
// driving along it, against it or standing there. Each search finds a route: the goal lies on either side, and
// a route that begins ahead of the car keeps the way there.
#include "road/link_geometry.h"
#include "route/route_engine.h"
#include "tests/road/road_test_support.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_directory.h"
#include "tools/writers/sample_world_roads.h"

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace {

constexpr SearchCondition kHighwayFirst{.costMode = 2, .roadPreference = 2, .roadSpeedSet = 1, .turnSet = 1};

// A place on or by a one-way link, with the bearing of travel that its one-way allows there.
struct OneWayPlace {
    MapPoint point;
    double travel = 0.0;
};

std::ostream& operator<<(std::ostream& out, const OneWayPlace& place) {
    return out << "(" << place.point.x << ", " << place.point.y << ") travelling " << place.travel;
}

// A one-way link: its road class, the node its travel leaves from (where it meets the link before) and the
// middle of its shape.
struct OneWayLink {
    int roadClass = 0;
    OneWayPlace node;
    OneWayPlace middle;
};

class SampleWorldOneWaysTest : public testing::Test {
protected:
    SampleWorldOneWaysTest() {
        WriteSampleWorldRoads(m_device, m_common);
        m_road = std::make_unique<CRoadNetwork>(&m_common, CString(SAMPLE_WORLD_ROAD_DATA_PATH),
                                                CString(SAMPLE_WORLD_ROAD_NAME_PATH));
        ForEachRoadLink(
            *m_road, [&](std::uint32_t code, std::int32_t l, const RoadLink& link, const RoadMeshData& data) {
                m_attributes[{code, l}] = link.attribute;
                const int way = RoadOneWayOf(link.attribute);
                RoadLinkExt extra{};
                LinkShape shape{};
                if ((way != ROAD_ONE_WAY_FORWARD && way != ROAD_ONE_WAY_BACKWARD) ||
                    !GetRoadLinkExt(data.LinkExtras(), l, &extra) ||
                    !GetLinkShape(data.Shapes(), extra.shapeOffset, &shape)) {
                    return;
                }
                MapPoint origin{};
                m_common.MeshToPoint(code, 0, 0, &origin);
                // The bearing of travel over the segment from shape point i to i + 1.
                const bool forward = way == ROAD_ONE_WAY_FORWARD;
                const auto travel = [&](int i) {
                    const MapPoint a = LinkShapeMapPoint(shape, forward ? i : i + 1, origin);
                    const MapPoint b = LinkShapeMapPoint(shape, forward ? i + 1 : i, origin);
                    return m_common.GetBearing(&a, &b);
                };
                const int last = shape.header.pointCount - 1;
                const int mid = last / 2;
                const MapPoint a = LinkShapeMapPoint(shape, mid, origin);
                const MapPoint b = LinkShapeMapPoint(shape, mid + 1, origin);
                m_oneWays.push_back(
                    {RoadClassOf(link.attribute),
                     {LinkShapeMapPoint(shape, forward ? 0 : last, origin), travel(forward ? 0 : last - 1)},
                     {{(a.x + b.x) / 2, (a.y + b.y) / 2}, travel(mid)}});
            });
    }

    // The middles of the one-way links of the classes the mask holds, and their nodes when asked.
    std::vector<OneWayPlace> OneWayPlaces(unsigned classMask, bool withNodes) const {
        std::vector<OneWayPlace> places;
        for (const OneWayLink& link : m_oneWays) {
            if ((classMask >> link.roadClass & 1U) != 0) {
                places.push_back(link.middle);
                if (withNodes) {
                    places.push_back(link.node);
                }
            }
        }
        return places;
    }

    // Searches from every place with each heading to the city hall and to the roadside station
    // 道の駅まつばら, in the middle of the expressway: a route each time, none of whose links is driven
    // against its one-way.
    void ExpectRoutesKeepingOneWays(const std::vector<OneWayPlace>& places,
                                    const std::function<std::vector<double>(const OneWayPlace&)>& headings) {
        CTestRouteEngine engine(&m_common);
        const MapPoint goals[] = {SampleWorldPlaceNamed(u"青葉市役所").position,
                                  SampleWorldPlaceNamed(u"道の駅まつばら").position};
        for (const OneWayPlace& place : places) {
            for (const double heading : headings(place)) {
                for (const MapPoint& goal : goals) {
                    const auto trace = [&] {
                        return testing::Message() << "from " << place << " with heading " << heading
                                                  << " to (" << goal.x << ", " << goal.y << ")";
                    };
                    const std::int32_t result =
                        engine.SearchRoutes(m_road.get(), &place.point, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY,
                                            nullptr, nullptr, 0, heading, ROUTE_MOVE_CAR, {kHighwayFirst}, 0);
                    EXPECT_EQ(result, 0) << trace();
                    if (result == 0) {
                        ExpectNoOneWayDrivenAgainst(*engine.m_SelectedRoute, trace);
                        ExpectApproachLeadsToTheRoute(*engine.m_SelectedRoute, place.point, trace);
                    }
                }
            }
        }
    }

    template <typename Trace>
    void ExpectNoOneWayDrivenAgainst(const RouteRecord& route, const Trace& trace) const {
        for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
            const RouteNode& node = route.nodes[k];
            const auto link = m_attributes.find({node.meshCode, node.linkIndex});
            const int way = link == m_attributes.end() ? ROAD_ONE_WAY_NONE : RoadOneWayOf(link->second);
            if ((way == ROAD_ONE_WAY_FORWARD && node.direction == 1) ||
                (way == ROAD_ONE_WAY_BACKWARD && node.direction == 0)) {
                ADD_FAILURE() << "link " << k << " of the route driven against its one-way, " << trace();
                return;
            }
        }
    }

    // A route that begins ahead of the car keeps the way there, from by the car to the route's first point.
    template <typename Trace>
    void ExpectApproachLeadsToTheRoute(const RouteRecord& route, MapPoint car, const Trace& trace) const {
        if (route.approach.empty()) {
            return;
        }
        const MapPoint first = route.points.front().point;
        EXPECT_LE(m_common.GetDistance(&route.approach.back(), &first), kApproachSlack) << trace();
        EXPECT_LE(m_common.GetDistance(&route.approach.front(), &car), kStartReach) << trace();
    }
    // The foot points of a start are kept in whole map units; a start is matched within the search's radius.
    static constexpr double kApproachSlack = 5.0;
    static constexpr double kStartReach = 500.0;

    CTempDevice m_device;
    CNaviCommon m_common;
    std::unique_ptr<CRoadNetwork> m_road;
    std::map<std::pair<std::uint32_t, std::int32_t>, std::uint32_t> m_attributes; // every link's, by mesh
    std::vector<OneWayLink> m_oneWays;
};

// On the expressway's one-way links, carriageways and ramps, and on their nodes, a car driving along them or
// standing there (a standing car faces the link's way) is led on the way they go, to an exit and back where
// its goal lies behind it; and so is a receiver standing anywhere in a band across the carriageways, every
// 20 units from 120 below the westbound one to 120 above the eastbound one, every 5 km along them.
TEST_F(SampleWorldOneWaysTest, FromEveryOneWayLinkOfTheExpresswayARouteKeepsEveryOneWay) {
    const std::vector<OneWayPlace> places = OneWayPlaces(0x01, true);
    ASSERT_GT(places.size(), 100u);
    ExpectRoutesKeepingOneWays(places, [](const OneWayPlace& place) {
        return std::vector<double>{place.travel, -1.0};
    });
    std::vector<OneWayPlace> band;
    for (std::int32_t x = 5250; x < SAMPLE_WORLD_COLUMNS * 10000; x += 5000) {
        for (std::int32_t y = 5050; y <= 5350; y += 20) {
            band.push_back({{x, y}, -1.0});
        }
    }
    ExpectRoutesKeepingOneWays(band, [](const OneWayPlace&) { return std::vector<double>{-1.0}; });
}

// On the one-way streets a car may take, driving along them, facing against them (it turned where it stood,
// or drives the wrong way) or standing there.
TEST_F(SampleWorldOneWaysTest, FromEveryOneWayStreetARouteKeepsEveryOneWay) {
    const std::vector<OneWayPlace> places = OneWayPlaces(0x7E, false);
    ASSERT_GT(places.size(), 100u);
    ExpectRoutesKeepingOneWays(places, [](const OneWayPlace& place) {
        return std::vector<double>{place.travel, std::fmod(place.travel + 180.0, 360.0), -1.0};
    });
}

} // namespace
