// The sample world's roads opened as the road layer, and the car starts on its narrow streets (road classes 7
// and up, which car searches do not take): at the middle of every street link with the heading along it,
// against it and none, and standing on every node of a street that no road touches; with each start whether
// a drive that keeps the one-ways leads from it onto a road. The goals are the city hall of 青葉市 and the
// town hall of 東浜町, on ordinary roads far apart. The street starts test checks the routes found from
// these starts, the street starts benchmark times them.
#pragma once

#include "common/navi_common.h"
#include "road/link_geometry.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_directory.h"
#include "tools/writers/sample_world_roads.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sampleworld {

// The route condition the starts are searched with: time costs.
inline constexpr SearchCondition kTimeCosts{2, 2, 1, 1, 0, 0};
// The classes car searches take.
inline constexpr unsigned kRoadClasses = 0x7F;

inline bool IsStreetClass(int roadClass) {
    return (kRoadClasses >> roadClass & 1U) == 0;
}

inline std::string Xy(MapPoint p) {
    std::ostringstream text;
    text << "(" << p.x << ", " << p.y << ")";
    return text.str();
}

// A node, by its position: links that meet there share it, across mesh edges too.
using Place = std::pair<std::int32_t, std::int32_t>;

inline Place PlaceOf(MapPoint p) {
    return {p.x, p.y};
}

struct Start {
    std::string legend;
    MapPoint point;
    double heading = -1.0;
    std::size_t group = 0; // the street or node it is on, numbered in the order found
    bool trapped = false;  // no drive that keeps the one-ways (turn bans aside) leads from it onto a road
};

struct GoalPlace {
    const char* legend;
    std::u16string_view name; // of the place in the sample world's directory
};

inline constexpr GoalPlace kGoalPlaces[] = {{"青葉市役所", u"青葉市役所"}, {"東浜町役場", u"東浜町役場"}};

// The sample world's roads written to a device of their own and opened, every link's attribute, the nodes
// where a road may be driven away, and the starts on the streets, the streets' middles first in the order
// the meshes list their links, then the nodes.
class CSampleWorldStreets {
public:
    CSampleWorldStreets() {
        WriteSampleWorldRoads(m_device, m_common);
        m_road = std::make_unique<CRoadNetwork>(&m_common, CString(SAMPLE_WORLD_ROAD_DATA_PATH),
                                                CString(SAMPLE_WORLD_ROAD_NAME_PATH));
        struct Street {
            std::string name;
            Place ends[2];
            int oneWay;
            MapPoint middle;
            double along;
        };
        std::vector<Street> streets;
        std::set<Place> roadNodes;                // the nodes a road touches
        std::map<Place, std::vector<Place>> from; // the nodes a link may be driven from into each node
        ForEachLink([&](std::uint32_t code, std::int32_t l, const RoadLink& link, const RoadMeshData& data) {
            m_attributes[{code, l}] = link.attribute;
            RoadLinkExt extra{};
            LinkShape shape{};
            if (!GetRoadLinkExt(data.LinkExtras(), l, &extra) ||
                !GetLinkShape(data.Shapes(), extra.shapeOffset, &shape) || shape.header.pointCount < 2) {
                return;
            }
            MapPoint origin{};
            m_common.MeshToPoint(code, 0, 0, &origin);
            const int roadClass = RoadClassOf(link.attribute);
            const int oneWay = RoadOneWayOf(link.attribute);
            const Place a = PlaceOf(LinkShapeMapPoint(shape, 0, origin));
            const Place b = PlaceOf(LinkShapeMapPoint(shape, shape.header.pointCount - 1, origin));
            if (RoadOneWayAllows(oneWay, 0)) {
                from[b].push_back(a);
            }
            if (RoadOneWayAllows(oneWay, 1)) {
                from[a].push_back(b);
            }
            if (!IsStreetClass(roadClass)) {
                roadNodes.insert(a);
                roadNodes.insert(b);
                if (RoadOneWayAllows(oneWay, 0)) {
                    m_roadEntries.insert(a);
                }
                if (RoadOneWayAllows(oneWay, 1)) {
                    m_roadEntries.insert(b);
                }
                return;
            }
            std::ostringstream name;
            name << "street " << code << ":" << l << " class " << roadClass << " one-way " << oneWay;
            const int mid = (shape.header.pointCount - 1) / 2;
            const MapPoint p = LinkShapeMapPoint(shape, mid, origin);
            const MapPoint q = LinkShapeMapPoint(shape, mid + 1, origin);
            streets.push_back({name.str(),
                               {a, b},
                               oneWay,
                               {(p.x + q.x) / 2, (p.y + q.y) / 2},
                               m_common.GetBearing(&p, &q)});
        });
        // The nodes from which a drive that keeps the one-ways reaches a road it may take: back from the
        // nodes where a road may be entered.
        std::set<Place> leadOut(m_roadEntries);
        std::vector<Place> open(m_roadEntries.begin(), m_roadEntries.end());
        while (!open.empty()) {
            const Place node = open.back();
            open.pop_back();
            for (const Place& before : from[node]) {
                if (leadOut.insert(before).second) {
                    open.push_back(before);
                }
            }
        }
        std::size_t group = 0;
        for (const Street& street : streets) {
            const bool trapped = !(RoadOneWayAllows(street.oneWay, 0) && leadOut.count(street.ends[1]) > 0) &&
                                 !(RoadOneWayAllows(street.oneWay, 1) && leadOut.count(street.ends[0]) > 0);
            const std::string at = street.name + " middle " + Xy(street.middle);
            m_starts.push_back({at + " along", street.middle, street.along, group, trapped});
            m_starts.push_back(
                {at + " against", street.middle, std::fmod(street.along + 180.0, 360.0), group, trapped});
            m_starts.push_back({at + " no heading", street.middle, -1.0, group, trapped});
            ++group;
        }
        // The nodes of streets that no road touches, once each.
        std::set<Place> seen(roadNodes);
        for (const Street& street : streets) {
            for (const Place& end : street.ends) {
                if (seen.insert(end).second) {
                    const MapPoint point{end.first, end.second};
                    m_starts.push_back({"node " + Xy(point) + " of " + street.name + " standing", point, -1.0,
                                        group++, leadOut.count(end) == 0});
                }
            }
        }
    }

    // The foot point on the nearest ordinary road of a named place; the result of the link query, 1 when
    // found.
    std::int32_t FootOnOrdinaryRoad(std::u16string_view place, MapPoint* foot) {
        const MapPoint p = SampleWorldPlaceNamed(place).position;
        return m_road->FindNearestLink(p.x, p.y, -1.0, 0.0, 1000, 180.0, ROUTE_CLASS_MASK_ORDINARY, nullptr,
                                       nullptr, foot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    CNaviCommon& Common() { return m_common; }
    const std::vector<Start>& Starts() const { return m_starts; }
    const std::vector<std::uint32_t>& UnloadedMeshes() const { return m_unloadedMeshes; }

    // A car's request from a start to a goal, as the program makes it.
    std::int32_t Search(CRouteEngine& engine, const Start& start, const MapPoint& goal) {
        return engine.SearchRoutes(m_road.get(), &start.point, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, nullptr,
                                   nullptr, 0, start.heading, ROUTE_MOVE_CAR, {kTimeCosts}, 0);
    }

protected:
    CTempDevice m_device;
    CNaviCommon m_common;
    std::unique_ptr<CRoadNetwork> m_road;
    std::map<std::pair<std::uint32_t, std::int32_t>, std::uint32_t> m_attributes; // every link's, by mesh
    std::set<Place> m_roadEntries; // the nodes where a road may be driven away from them
    std::vector<Start> m_starts;
    std::vector<std::uint32_t> m_unloadedMeshes; // meshes whose tables could not all be read

private:
    // Holds the layer lock for the life of the object.
    class CLayerHold {
    public:
        explicit CLayerHold(CRoadNetwork& road) : m_layer(road), m_token(road.Lock()) {}
        ~CLayerHold() { m_layer.Unlock(m_token); }
        CLayerHold(const CLayerHold&) = delete;
        CLayerHold& operator=(const CLayerHold&) = delete;
        std::uint32_t Token() const { return m_token; }

    private:
        CRoadNetwork& m_layer;
        std::uint32_t m_token;
    };

    // Visits every link of every mesh, its tables read at the level of the narrow streets: visit(mesh code,
    // link index, link, the mesh's data) while the mesh is held. A mesh whose tables do not all load is
    // noted and its links visited as far as they were read.
    template <typename Visit>
    void ForEachLink(Visit visit) {
        for (std::int32_t d = 0; d < m_road->GetMeshCount(); ++d) {
            const std::uint32_t code = m_road->GetMeshCode(d);
            const CLayerHold hold(*m_road);
            MeshCacheEntry* entry = m_road->GetMeshData(code, hold.Token());
            if (m_road->LoadTables(entry, ROAD_TABLE_ALL, 5, hold.Token()) != MESH_LOADED) {
                m_unloadedMeshes.push_back(code);
            }
            const RoadMeshData& data = *RoadMeshDataOf(entry);
            RoadLink link{};
            for (std::int32_t l = 0; GetRoadLink(data.Links(), l, &link); ++l) {
                visit(code, l, link, data);
            }
        }
    }
};

} // namespace sampleworld
