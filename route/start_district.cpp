// The streets round a car whose route begins where it reaches its first road, read off the search network
// after the search: the way the car is led out of them (the found chain up to where the route begins), and
// the links of its way out that the search labelled (the streets, what it backed along, the roads of a pocket
// it was held in) with the car's own, as a small graph of what the car may drive round (RoadDistrict), and
// the stretches of it from which a car would be led out to the same road. Route following takes a fix on
// either for one on the way to the route.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/spare_links.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <unordered_map>

namespace {

// What turning round adds to a drive's length where the stretches are told apart: a car turns round only
// where no road lies ahead within it.
constexpr std::int32_t kTurnRoundCost = 2000;
// How far from the way the car is led to its route (map units) the streets of its district reach: a car
// that drives round farther off is told its way again.
constexpr std::int32_t kDistrictReach = 200;

// Whether points lie within a distance of a way (map units): its box first, then its segments.
class CNearTheWay {
public:
    CNearTheWay(const CNaviCommon& common, const std::vector<MapPoint>& way, std::int32_t reach)
        : m_common(common), m_way(way), m_reach(reach) {
        for (const MapPoint& point : way) {
            m_west = std::min(m_west, point.x - reach);
            m_east = std::max(m_east, point.x + reach);
            m_south = std::min(m_south, point.y - reach);
            m_north = std::max(m_north, point.y + reach);
        }
    }
    bool operator()(const MapPoint& p) const {
        if (p.x < m_west || p.x > m_east || p.y < m_south || p.y > m_north) {
            return false;
        }
        for (std::size_t k = 0; k < m_way.size(); ++k) {
            const MapPoint& a = m_way[k];
            const MapPoint& b = k + 1 < m_way.size() ? m_way[k + 1] : a;
            MapPoint foot{};
            double distance = 0.0;
            m_common.GetNearestPointOnSegment(&p, &a, &b, &foot, &distance);
            if (distance <= m_reach) {
                return true;
            }
        }
        return false;
    }

private:
    const CNaviCommon& m_common;
    const std::vector<MapPoint>& m_way;
    std::int32_t m_reach;
    std::int32_t m_west = INT_MAX;
    std::int32_t m_east = INT_MIN;
    std::int32_t m_south = INT_MAX;
    std::int32_t m_north = INT_MIN;
};

// The shapes of network links in map units, in stored order, read from the road layer's cached tables: the
// layer stays locked while the reader lives, and the tables of the mesh last read are kept.
class CLinkShapes {
public:
    // nodePoint(node, point) gives a network node's map position.
    CLinkShapes(CRouteEngine& engine, const CNaviCommon& common, SearchNetwork& network,
                std::function<bool(std::int32_t, MapPoint*)> nodePoint)
        : m_engine(engine), m_common(common), m_network(network), m_nodePoint(std::move(nodePoint)),
          m_token(network.roadNetwork->Lock()) {}
    ~CLinkShapes() { m_network.roadNetwork->Unlock(m_token); }
    CLinkShapes(const CLinkShapes&) = delete;
    CLinkShapes& operator=(const CLinkShapes&) = delete;

    // False when the link's mesh, its record or its shape cannot be had. A link the revision file adds runs
    // straight from its from node to its to node: the shape it keeps is its template's.
    bool Read(std::int32_t link, std::vector<MapPoint>* points) {
        std::int32_t listIndex = -1;
        RoadLinkExt extra{};
        if (m_engine.FindLinkMesh(link, &m_network, &listIndex, nullptr, nullptr) == 0 ||
            !m_network.GetLinkExt(link, &extra)) {
            return false;
        }
        const NetworkMesh& mesh = m_network.meshes[static_cast<std::size_t>(listIndex)];
        if (link >= mesh.FirstAddedLink()) {
            RoadLink record{};
            points->assign(2, MapPoint{});
            return m_network.GetLink(link, &record) && m_nodePoint(record.fromNode, &points->front()) &&
                   m_nodePoint(record.toNode, &points->back());
        }
        if (listIndex != m_tablesOf) {
            m_tablesOf = -1;
            if (!m_network.roadNetwork->GetMeshTables(mesh.meshCode, mesh.level, m_token, false, &m_tables)) {
                return false;
            }
            m_tablesOf = listIndex;
            m_common.MeshToPoint(mesh.meshCode, 0, 0, &m_origin);
        }
        LinkShape shape{};
        if (!GetLinkShape(m_tables.shapes, extra.shapeOffset, &shape)) {
            return false;
        }
        points->clear();
        points->reserve(shape.header.pointCount);
        for (int i = 0; i < shape.header.pointCount; ++i) {
            const LinkShapePoint point = shape.Point(i);
            points->push_back({m_origin.x + point.x, m_origin.y + point.y});
        }
        return true;
    }

private:
    CRouteEngine& m_engine;
    const CNaviCommon& m_common;
    SearchNetwork& m_network;
    std::function<bool(std::int32_t, MapPoint*)> m_nodePoint;
    std::uint32_t m_token;
    std::int32_t m_tablesOf = -1; // list index of the mesh whose tables are kept
    RoadMeshTables m_tables;
    MapPoint m_origin{};
};

} // namespace

std::vector<MapPoint> CRouteEngine::ChainWay(SearchNetwork* network, std::int32_t lastLink) {
    std::vector<std::int32_t> chain;
    for (std::int32_t link = lastLink; link >= 0 && link != network->start.rootLink &&
                                       static_cast<std::size_t>(link) < network->predecessors.size() &&
                                       chain.size() < network->predecessors.size();
         link = network->predecessors[static_cast<std::size_t>(link)]) {
        chain.push_back(link);
    }
    std::vector<MapPoint> way;
    const auto append = [&](const MapPoint& point) {
        if (way.empty() || way.back().x != point.x || way.back().y != point.y) {
            way.push_back(point);
        }
    };
    MapPoint at{};
    RoadLink root{};
    if (network->GetLink(network->start.rootLink, &root) && IsStartOnNode(*network) &&
        NetworkNodePoint(root.toNode, network, &at)) {
        append(at);
    }
    if (network->roadNetwork == nullptr || m_pCommon == nullptr) {
        return way;
    }
    CLinkShapes shapes(*this, *m_pCommon, *network, [&](std::int32_t node, MapPoint* point) {
        return NetworkNodePoint(node, network, point);
    });
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        std::int32_t direction = network->directions[static_cast<std::size_t>(*link)];
        const bool startPiece = IsStartPiece(*network, *link);
        const std::int32_t real = startPiece ? network->startLink : StreetOfTwin(*network, *link, &direction);
        // A border link joins a node's copies at one place.
        std::vector<MapPoint> shape;
        if (IsBorderLink(real, network) || !shapes.Read(real, &shape) || shape.empty()) {
            continue;
        }
        const int last = static_cast<int>(shape.size()) - 1;
        const int step = direction == 0 ? 1 : -1;
        // The car's own link: from its foot point the shape beyond the segment it lies on; driven back
        // towards where the car stood (a copy of the piece), the shape up to that segment and the foot point.
        const int segment = network->start.segmentIndex;
        const LinkCopy* copy = network->CopyAt(*link);
        const bool towardsTheCar = copy != nullptr && copy->towardsTheCar;
        int first = direction == 0 ? 0 : last;
        int end = direction == 0 ? last : 0;
        if (startPiece && !towardsTheCar) {
            append(network->start.footPoint);
            first = direction == 0 ? segment + 1 : segment;
        } else if (towardsTheCar) {
            end = direction == 0 ? segment : segment + 1;
        }
        for (int i = std::clamp(first, 0, last); i >= 0 && i <= last && (i - end) * step <= 0; i += step) {
            append(shape[static_cast<std::size_t>(i)]);
        }
        if (towardsTheCar) {
            append(network->start.footPoint);
        }
    }
    return way;
}

std::vector<DistrictWay> CRouteEngine::StartDistrictWays(SearchNetwork* network,
                                                         const std::vector<MapPoint>& approach) {
    CRoadNetwork* road = network->roadNetwork;
    if (road == nullptr || m_pCommon == nullptr || network->routeBeginsAfter < 0 || !HoldsStreets(*network)) {
        return {};
    }
    // The streets that lead out to a road are the same for every route condition that begins there: read
    // once for the network.
    RoadLink last{};
    network->GetLink(network->routeBeginsAfter, &last);
    const std::int32_t beginsAt =
        network->directions[static_cast<std::size_t>(network->routeBeginsAfter)] == 0 ? last.toNode
                                                                                      : last.fromNode;
    if (network->districtRead && network->districtRead->first == beginsAt) {
        return network->districtRead->second;
    }
    // The real links of the way out that the search reached before it reached where the route begins and
    // that come within kDistrictReach of the way the car is led there (the streets it may drive on its way),
    // the car's own among them (its pieces stand for it), and the roads the car drives on its way there, each
    // with its shape in the district once read.
    const std::int32_t begins = network->costs[static_cast<std::size_t>(network->routeBeginsAfter)];
    const CNearTheWay nearTheWay(*m_pCommon, approach, kDistrictReach);
    std::vector<std::int32_t> walked{network->startLink};
    for (const std::int32_t label : network->labelled) {
        RoadLink record{};
        MapPoint from{};
        MapPoint to{};
        if (IsOnWayOut(*network, label) && network->costs[static_cast<std::size_t>(label)] <= begins &&
            network->GetLink(label, &record) && record.length != 0 &&
            ((NetworkNodePoint(record.fromNode, network, &from) && nearTheWay(from)) ||
             (NetworkNodePoint(record.toNode, network, &to) && nearTheWay(to)))) {
            walked.push_back(RealLinkOf(*network, label));
        }
    }
    for (std::int32_t link = network->routeBeginsAfter;
         link >= 0 && link != network->start.rootLink && walked.size() <= network->labelled.size() + 1;
         link = network->predecessors[static_cast<std::size_t>(link)]) {
        if (!IsOnWayOut(*network, link) && !IsBorderLink(link, network)) {
            walked.push_back(RealLinkOf(*network, link));
        }
    }
    std::sort(walked.begin(), walked.end());
    walked.erase(std::unique(walked.begin(), walked.end()), walked.end());
    std::vector<std::int32_t> walkedShape(walked.size(), -1);
    const auto walkedIndex = [&](std::int32_t link) -> std::int32_t {
        const auto found = std::lower_bound(walked.begin(), walked.end(), link);
        return found != walked.end() && *found == link ? static_cast<std::int32_t>(found - walked.begin())
                                                       : -1;
    };
    CLinkShapes linkShapes(*this, *m_pCommon, *network, [&](std::int32_t node, MapPoint* point) {
        return NetworkNodePoint(node, network, point);
    });

    RoadDistrict district;
    district.turnRoundCost = kTurnRoundCost;
    // District nodes by network node: the two copies of a node on a mesh edge are one.
    std::unordered_map<std::int32_t, std::int32_t> nodeOf;
    const auto linksAt = [&](std::int32_t node, auto visit) {
        ForEachDataLinkAt(*network, node, [&](std::int32_t link, const RoadLink& record) {
            visit(link, record);
            return true;
        });
    };
    // The copies of each district node, as network nodes (-1 for none).
    std::vector<std::array<std::int32_t, 2>> copiesOfNode;
    const auto districtNode = [&](std::int32_t node) {
        if (const auto known = nodeOf.find(node); known != nodeOf.end()) {
            return known->second;
        }
        const auto index = static_cast<std::int32_t>(district.nodes.size());
        std::array<std::int32_t, 2> copies{node, -1};
        linksAt(node, [&](std::int32_t link, const RoadLink& record) {
            if (IsBorderLink(link, record, network)) {
                copies[1] = OtherEnd(record, node);
            }
        });
        for (const std::int32_t copy : copies) {
            if (copy >= 0) {
                nodeOf.emplace(copy, index);
            }
        }
        DistrictNode added;
        NetworkNodePoint(node, network, &added.point);
        district.nodes.push_back(added);
        copiesOfNode.push_back(copies);
        return index;
    };
    const auto keyOf = [&](std::int32_t link) {
        std::uint32_t meshCode = 0;
        std::int32_t index = -1;
        GetLinkOrigin(link, network, &meshCode, nullptr, &index);
        return RoadLinkKey{meshCode, index};
    };
    const auto shapeOf = [&](std::int32_t link, std::int32_t walkedAt) {
        std::int32_t& shape = walkedShape[static_cast<std::size_t>(walkedAt)];
        if (shape < 0) {
            std::vector<MapPoint> points;
            if (!linkShapes.Read(link, &points)) {
                return -1;
            }
            shape = static_cast<std::int32_t>(district.shapes.size());
            district.shapes.push_back(std::move(points));
        }
        return shape;
    };

    // Every node of a walked link is looked at: all its links, with what they are to a car driving round.
    std::vector<std::int32_t> ends;
    for (const std::int32_t link : walked) {
        RoadLink record{};
        if (network->GetLink(link, &record)) {
            ends.push_back(record.fromNode);
            ends.push_back(record.toNode);
        }
    }
    for (const std::int32_t end : ends) {
        const std::int32_t at = districtNode(end);
        DistrictNode& expanded = district.nodes[static_cast<std::size_t>(at)];
        if (expanded.expanded) {
            continue;
        }
        expanded.expanded = true;
        std::vector<DistrictLink> links;
        for (const std::int32_t copy : copiesOfNode[static_cast<std::size_t>(at)]) {
            if (copy < 0) {
                continue;
            }
            linksAt(copy, [&](std::int32_t link, const RoadLink& record) {
                if (IsBorderLink(link, record, network)) {
                    return;
                }
                // The links of the start and the goal are closed in the network, split into their pieces:
                // their own one-ways hold.
                const int oneWay = link == network->startLink        ? network->startOneWay
                                   : link == network->goalLink       ? network->goalOneWay
                                   : OtherWayOf(*network, link) >= 0 ? ROAD_ONE_WAY_NONE
                                                                     : RoadOneWayOf(record.attribute);
                DistrictLink read;
                read.key = keyOf(link);
                read.length = record.length;
                read.endsHere = record.toNode == copy;
                read.out = RoadOneWayAllows(oneWay, read.endsHere ? 1 : 0) && oneWay != ROAD_ONE_WAY_CLOSED;
                read.into = RoadOneWayAllows(oneWay, read.endsHere ? 0 : 1) && oneWay != ROAD_ONE_WAY_CLOSED;
                const std::int32_t walkedAt = walkedIndex(link);
                read.walked = walkedAt >= 0;
                read.turnable = RoadClassOf(record.attribute) != 0;
                read.exit = !read.walked && read.out && read.turnable && !IsNarrowStreet(record.attribute) &&
                            !(LeavesOutOptionalFacility(*network) &&
                              RoadFacilityOf(record.attribute) == ROAD_FACILITY_OPTIONAL);
                if (read.walked) {
                    read.shape = shapeOf(link, walkedAt);
                }
                read.far = read.endsHere ? record.fromNode : record.toNode; // a network node until below
                links.push_back(read);
            });
        }
        for (DistrictLink& link : links) {
            link.far = districtNode(link.far);
        }
        DistrictNode& node = district.nodes[static_cast<std::size_t>(at)];
        node.wayOut = std::any_of(links.begin(), links.end(), [](const DistrictLink& l) { return l.exit; });
        node.links = std::move(links);
    }

    // The ways out, nearest to the car first as the search reached them.
    std::vector<std::pair<std::int32_t, std::int32_t>> reached(district.nodes.size(), {INT_MAX, -1});
    std::vector<std::int32_t> labels{network->start.rootLink};
    labels.insert(labels.end(), network->labelled.begin(), network->labelled.end());
    for (const std::int32_t label : labels) {
        RoadLink record{};
        const auto link = static_cast<std::size_t>(label);
        if (!network->GetLink(label, &record)) {
            continue;
        }
        const std::int32_t node = network->directions[link] == 0 ? record.toNode : record.fromNode;
        if (const auto known = nodeOf.find(node); known != nodeOf.end()) {
            auto& best = reached[static_cast<std::size_t>(known->second)];
            best = std::min(best, std::pair{network->costs[link], known->second});
        }
    }
    std::sort(reached.begin(), reached.end());
    for (const auto& [cost, node] : reached) {
        if (node >= 0 && district.nodes[static_cast<std::size_t>(node)].wayOut) {
            district.waysOut.push_back({node, cost});
        }
    }
    const auto where = nodeOf.find(beginsAt);
    network->districtRead.emplace(beginsAt, where != nodeOf.end() ? district.WaysLeadingOutBy(where->second)
                                                                  : std::vector<DistrictWay>{});
    return network->districtRead->second;
}
