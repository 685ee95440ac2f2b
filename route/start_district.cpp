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
#include <unordered_map>
#include <unordered_set>

namespace {

// What turning round adds to a drive's length where the stretches are told apart: a car turns round only
// where no road lies ahead within it.
constexpr std::int32_t kTurnRoundCost = 2000;
constexpr int kMaxShapePoints = 1024;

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
    CRoadNetwork* road = network->roadNetwork;
    std::vector<LinkShapePoint> points(kMaxShapePoints);
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        std::int32_t direction = network->directions[static_cast<std::size_t>(*link)];
        const bool startPiece = IsStartPiece(*network, *link);
        const std::int32_t real = startPiece ? network->startLink : StreetOfTwin(*network, *link, &direction);
        std::int32_t listIndex = -1;
        std::int32_t directoryIndex = -1;
        std::int32_t border = 0;
        RoadLinkExt extra{};
        LinkShapeHeader header{};
        // A border link joins a node's copies at one place.
        if (road == nullptr || FindLinkMesh(real, network, &listIndex, &directoryIndex, &border) == 0 ||
            border != 0 || !network->GetLinkExt(real, &extra) ||
            road->ReadLinkShape(directoryIndex, extra.shapeOffset, &header, points.data(), kMaxShapePoints) ==
                0) {
            continue;
        }
        MapPoint origin{};
        m_pCommon->MeshToPoint(network->meshes[static_cast<std::size_t>(listIndex)].meshCode, 0, 0, &origin);
        const int last = std::min<int>(header.pointCount, kMaxShapePoints) - 1;
        // From the car's foot point on its own link, then the shape beyond the segment it lies on.
        int first = direction == 0 ? 0 : last;
        if (startPiece) {
            append(network->start.footPoint);
            first = direction == 0 ? network->start.segmentIndex + 1 : network->start.segmentIndex;
        }
        const int step = direction == 0 ? 1 : -1;
        for (int i = std::clamp(first, 0, std::max(last, 0)); i >= 0 && i <= last; i += step) {
            append({origin.x + points[static_cast<std::size_t>(i)].x,
                    origin.y + points[static_cast<std::size_t>(i)].y});
        }
    }
    return way;
}

std::vector<DistrictWay> CRouteEngine::StartDistrictWays(SearchNetwork* network) {
    CRoadNetwork* road = network->roadNetwork;
    if (road == nullptr || m_pCommon == nullptr || network->routeBeginsAfter < 0 ||
        network->onWayOut.empty()) {
        return {};
    }
    // The real links of the way out, the car's own among them (its pieces stand for it).
    std::unordered_set<std::int32_t> walked{network->startLink};
    for (std::size_t link = 0; link < network->onWayOut.size(); ++link) {
        const auto index = static_cast<std::int32_t>(link);
        if (network->costs[link] >= 0 && network->onWayOut[link] != 0 && !IsBorderLink(index, network)) {
            walked.insert(RealLinkOf(*network, index));
        }
    }

    RoadDistrict district;
    district.turnRoundCost = kTurnRoundCost;
    // District nodes by network node: the two copies of a node on a mesh edge are one.
    std::unordered_map<std::int32_t, std::int32_t> nodeOf;
    const auto linksAt = [&](std::int32_t node, auto visit) {
        RoadNode record{};
        if (!network->GetNode(node, &record)) {
            return;
        }
        for (const bool outChain : {true, false}) {
            WalkLinkChain(network->LinkTable(), outChain ? record.firstOut : record.firstIn, outChain,
                          [&](std::int32_t link, const RoadLink& linkRecord) {
                              // The spare links of the start and the goal are no links of the road data, nor
                              // are the twins of the streets.
                              if (link < network->linkCount && !IsTwin(*network, link)) {
                                  visit(link, linkRecord);
                              }
                              return true;
                          });
        }
    };
    const auto copiesOf = [&](std::int32_t node) {
        std::array<std::int32_t, 2> copies{node, -1};
        linksAt(node, [&](std::int32_t link, const RoadLink& record) {
            if (IsBorderLink(link, network)) {
                copies[1] = record.fromNode == node ? record.toNode : record.fromNode;
            }
        });
        return copies;
    };
    const auto districtNode = [&](std::int32_t node) {
        if (const auto known = nodeOf.find(node); known != nodeOf.end()) {
            return known->second;
        }
        const auto index = static_cast<std::int32_t>(district.nodes.size());
        DistrictNode added;
        NetworkNodePoint(node, network, &added.point);
        for (const std::int32_t copy : copiesOf(node)) {
            if (copy >= 0) {
                nodeOf.emplace(copy, index);
            }
        }
        district.nodes.push_back(added);
        return index;
    };
    const auto keyOf = [&](std::int32_t link) {
        std::uint32_t meshCode = 0;
        std::int32_t index = -1;
        GetLinkOrigin(link, network, &meshCode, nullptr, &index);
        return RoadLinkKey{meshCode, index};
    };
    const auto shapeOf = [&](std::int32_t link) {
        std::int32_t listIndex = -1;
        std::int32_t directoryIndex = -1;
        RoadLinkExt extra{};
        LinkShapeHeader header{};
        std::vector<LinkShapePoint> points(kMaxShapePoints);
        if (FindLinkMesh(link, network, &listIndex, &directoryIndex, nullptr) == 0 ||
            !network->GetLinkExt(link, &extra) ||
            road->ReadLinkShape(directoryIndex, extra.shapeOffset, &header, points.data(), kMaxShapePoints) ==
                0) {
            return -1;
        }
        MapPoint origin{};
        m_pCommon->MeshToPoint(network->meshes[static_cast<std::size_t>(listIndex)].meshCode, 0, 0, &origin);
        std::vector<MapPoint> shape;
        for (int i = 0; i < header.pointCount && i < kMaxShapePoints; ++i) {
            shape.push_back({origin.x + points[static_cast<std::size_t>(i)].x,
                             origin.y + points[static_cast<std::size_t>(i)].y});
        }
        district.shapes.push_back(std::move(shape));
        return static_cast<std::int32_t>(district.shapes.size() - 1);
    };

    // Every node of a walked link is looked at: all its links, with what they are to a car driving round.
    std::unordered_map<std::int32_t, std::int32_t> shapes;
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
        for (const std::int32_t copy : copiesOf(end)) {
            linksAt(copy, [&](std::int32_t link, const RoadLink& record) {
                if (IsBorderLink(link, network)) {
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
                read.walked = walked.contains(link);
                read.turnable = RoadClassOf(record.attribute) != 0;
                read.exit = !read.walked && read.out && read.turnable && !IsNarrowStreet(record.attribute) &&
                            !(LeavesOutOptionalFacility(*network) &&
                              RoadFacilityOf(record.attribute) == ROAD_FACILITY_OPTIONAL);
                if (read.walked) {
                    const auto [shape, added] = shapes.emplace(link, -1);
                    if (added) {
                        shape->second = shapeOf(link);
                    }
                    read.shape = shape->second;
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
    for (std::size_t link = 0; link < network->costs.size(); ++link) {
        RoadLink record{};
        const auto index = static_cast<std::int32_t>(link);
        if (network->costs[link] < 0 || !network->GetLink(index, &record)) {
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
    RoadLink last{};
    network->GetLink(network->routeBeginsAfter, &last);
    const std::int32_t begins = network->directions[static_cast<std::size_t>(network->routeBeginsAfter)] == 0
                                    ? last.toNode
                                    : last.fromNode;
    const auto where = nodeOf.find(begins);
    return where != nodeOf.end() ? district.WaysLeadingOutBy(where->second) : std::vector<DistrictWay>{};
}
