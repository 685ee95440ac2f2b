// A found route turned into a route record: the links on the chain of predecessors from the goal back to
// the start, one RouteNode each with the road data guidance needs, and the polyline of their shapes with
// cumulative distances (metres from the route start) and travel times (seconds).
//
// Distances keep one unit. Links store their length in metres, while their shapes are in map units, which
// are not metres; the distance of a shape point inside a link is therefore its share of the shape's map
// length times the link's stored length, so that the distances never fall from one link to the next and
// the last point carries the sum of the stored lengths.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/spare_links.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kMaxShapePoints = 1024;
constexpr std::int8_t kGuideKind2 = 2;
constexpr std::int8_t kGuideKind5 = 5;
constexpr std::int8_t kGuideKind9 = 9;
// A start nearer than this (metres) to the node its piece leads to stands in that crossing: which of the
// crossing's links it was matched to, and so the way the route seems to turn there, is chance, and the
// vehicle is already where it would be told to turn. The route then begins at the crossing, with no turn.
constexpr std::int32_t kStartInCrossing = 10;

// A route link's shape, read once.
struct LinkGeometry {
    bool hasShape = false;
    LinkShapeHeader header{};
    std::vector<LinkShapePoint> points;
    std::uint8_t sectionCount = 0;
    std::array<LinkSection, 255> sections{};
};

} // namespace

std::int32_t CRouteEngine::BuildRoute(SearchNetwork* network, RouteRecord* record) {
    const auto labels = network->predecessors.size();
    const std::int32_t goalRoot = network->goal.rootLink;
    // A route from a car on narrow streets begins where it reaches its first road.
    return BuildRouteTo(
        network,
        network->rerouteHitLink >= 0 ? network->rerouteHitLink
        : goalRoot >= 0 && static_cast<std::size_t>(goalRoot) < labels
            ? network->predecessors[static_cast<std::size_t>(goalRoot)]
            : -1,
        true, network->routeBeginsAfter >= 0 ? network->routeBeginsAfter : network->start.rootLink, record);
}

std::int32_t CRouteEngine::BuildRouteTo(SearchNetwork* network, std::int32_t lastLink, bool toGoal,
                                        std::int32_t after, RouteRecord* record) {
    record->usesHighway = 0;
    CRoadNetwork* road = network->roadNetwork;
    if (m_pCommon == nullptr || road == nullptr) {
        return ROUTE_ERR_NO_MEMORY;
    }
    const auto labels = network->predecessors.size();

    // The chain, from the goal back to the start; a chain never has more links than the labels.
    std::vector<std::int32_t> chain;
    std::vector<std::int32_t> routeLinks;
    std::vector<std::int32_t> routeDirections;
    std::int32_t points = 0;
    try {
        std::int32_t link = lastLink;
        while (link >= 0 && link != after && static_cast<std::size_t>(link) < labels &&
               chain.size() < labels) {
            chain.push_back(link);
            link = network->predecessors[static_cast<std::size_t>(link)];
        }
        for (const std::int32_t l : chain) {
            const std::int32_t real = RealLinkOf(*network, l);
            std::int32_t directoryIndex = -1;
            std::int32_t border = 0;
            RoadLinkExt extra{};
            LinkShapeHeader header{};
            std::int32_t p = 0;
            if (FindLinkMesh(real, network, nullptr, &directoryIndex, &border) != 0 && border == 0 &&
                network->GetLinkExt(real, &extra) &&
                road->ReadLinkShape(directoryIndex, extra.shapeOffset, &header, nullptr, 0) != 0) {
                p = header.pointCount;
            }
            points += p > 0 ? p - 1 : 1;
        }
        const auto count = chain.size();
        routeLinks.assign(chain.rbegin(), chain.rend());
        routeDirections.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            routeDirections[k] = network->directions[static_cast<std::size_t>(routeLinks[k])];
            // A street's twin is the street driven the other way.
            routeLinks[k] = StreetOfTwin(*network, routeLinks[k], &routeDirections[k]);
        }
        record->nodes.clear();
        record->nodes.reserve(count + 1);
    } catch (CMemoryException& e) {
        e.Delete();
        record->nodes = {};
        return ROUTE_ERR_NO_MEMORY;
    }
    try {
        record->points.clear();
        record->points.reserve(static_cast<std::size_t>(points) + 1);
    } catch (CMemoryException& e) {
        e.Delete();
        record->points = {};
        return ROUTE_ERR_NO_MEMORY;
    }

    const auto linkCount = static_cast<std::int32_t>(routeLinks.size());
    const RouteEndpoint& start = network->start;
    const RouteEndpoint& goal = network->goal;
    std::int64_t lengthSum = 0;
    double timeSum = 0.0;
    std::int32_t nextToAnalyse = 0;
    bool startsInCrossing = false;
    if (linkCount > 1 && IsStartPiece(*network, routeLinks.front())) {
        RoadLink piece{};
        network->GetLink(routeLinks.front(), &piece);
        startsInCrossing = piece.length < kStartInCrossing;
    }
    LinkGeometry previous;
    LinkGeometry current;
    MapPoint chainEnd = start.footPoint; // where the last link ends

    for (std::int32_t i = 0; i < linkCount; ++i) {
        const std::int32_t link = routeLinks[static_cast<std::size_t>(i)];
        const std::int32_t d = routeDirections[static_cast<std::size_t>(i)];
        const bool startPiece = IsStartPiece(*network, link);
        const bool goalPiece = IsGoalPiece(*network, link);
        const std::int32_t real = RealLinkOf(*network, link);
        RoadLink record_{};
        network->GetLink(link, &record_);
        const std::int32_t n = d == 0 ? record_.fromNode : record_.toNode;

        // The start node: its mesh, position and index in the mesh; split nodes lie in no mesh.
        RouteNode node;
        RoadNode nodeRecord{};
        network->GetNode(n, &nodeRecord);
        node.nodeAttribute = nodeRecord.attribute;
        MapPoint nodePoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
        const bool splitNode = n >= network->nodeCount;
        std::int32_t listIndex = -1;
        std::int32_t directoryIndex = -1;
        if (splitNode) {
            nodePoint = n == network->nodeCount + 2 ? goal.footPoint : start.footPoint;
        } else if (FindNodeMesh(n, network, &listIndex, &directoryIndex) != 0) {
            const NetworkMesh& mesh = network->meshes[static_cast<std::size_t>(listIndex)];
            std::int32_t x = 0;
            std::int32_t y = 0;
            if (road->ReadNodeInfo(directoryIndex, nodeRecord.nodeInfoOffset, &x, &y, nullptr) != 0) {
                node.meshCode = mesh.meshCode;
                node.meshIndex = directoryIndex;
                node.nodeIndex = n - mesh.firstNode;
                node.nodeInfoOffset = nodeRecord.nodeInfoOffset;
                m_pCommon->MeshToPoint(mesh.meshCode, x, y, &nodePoint);
            }
        }
        if (startPiece) {
            node.meshCode = start.meshCode;
            node.nodeIndex = ROUTE_NODE_START_OR_END;
        } else if (goalPiece) {
            node.meshCode = goal.meshCode;
        }

        // The link: its mesh, shape and sections (pieces take their real link's).
        std::uint32_t linkMesh = 0;
        std::int32_t linkListIndex = -1;
        std::int32_t linkDirectory = -1;
        std::int32_t border = 0;
        RoadLinkExt extra{};
        current = LinkGeometry{};
        const bool found = FindLinkMesh(real, network, &linkListIndex, &linkDirectory, &border) != 0;
        if (startPiece || goalPiece) {
            const RouteEndpoint& endpoint = startPiece ? start : goal;
            linkMesh = endpoint.meshCode;
            node.linkIndex = endpoint.linkIndex;
        } else if (found) {
            const NetworkMesh& mesh = network->meshes[static_cast<std::size_t>(linkListIndex)];
            linkMesh = mesh.meshCode;
            node.linkIndex = border != 0 ? -1 : real - mesh.firstLink;
        }
        if (found && border == 0 && network->GetLinkExt(real, &extra)) {
            const NetworkMesh& mesh = network->meshes[static_cast<std::size_t>(linkListIndex)];
            node.regulationOffset =
                extra.regulationOffset >= 0 ? extra.regulationOffset - mesh.regulationOffset : -1;
            node.shapeOffset = extra.shapeOffset;
            current.points.resize(kMaxShapePoints);
            if (road->ReadLinkShape(linkDirectory, extra.shapeOffset, &current.header, current.points.data(),
                                    kMaxShapePoints) != 0) {
                current.hasShape = current.header.pointCount > 0;
                current.points.resize(current.header.pointCount);
                node.nameOffset = current.header.nameOffset;
            } else {
                current.points.clear();
            }
            if (road->ReadLinkSections(linkDirectory, extra.sectionOffset, &current.sectionCount,
                                       current.sections.data()) == 0) {
                current.sectionCount = 0;
            }
        }
        node.direction = d;
        node.attribute = record_.attribute;

        // The junction into this link; none into the first link, nor out of the crossing the route starts in.
        if (current.hasShape && i >= nextToAnalyse && !(i == 1 && startsInCrossing)) {
            nextToAnalyse = AnalyseTurn(i, routeLinks.data(), routeDirections.data(), linkCount, network,
                                        &current.header, previous.hasShape ? &previous.header : nullptr,
                                        &node.turnValue, &node.turnCode, &node.guideKind);
        }
        record->nodes.push_back(node);
        const auto nodeIndex = static_cast<std::int32_t>(record->nodes.size() - 1);

        // The points of the link: shape indexes s0 to s1, and where the link ends.
        const auto p = static_cast<std::int32_t>(current.points.size());
        std::int32_t s0 = 0;
        std::int32_t s1 = 0;
        bool endsAtGoal = goalPiece;
        const bool sameLink = start.meshCode == goal.meshCode && start.linkIndex == goal.linkIndex;
        if (border != 0 || p == 0) {
            s0 = s1 = 0;
        } else if (startPiece && sameLink &&
                   ((d == 0 && start.offset <= goal.offset) || (d == 1 && goal.offset <= start.offset))) {
            endsAtGoal = true;
            if (start.segmentIndex == goal.segmentIndex) {
                s0 = s1 = 0;
            } else {
                s0 = start.segmentIndex + d;
                s1 = goal.segmentIndex + d;
            }
        } else if (startPiece) {
            s0 = start.segmentIndex + d;
            s1 = d == 0 ? p - 2 : 1;
        } else if (goalPiece) {
            s0 = d == 0 ? 0 : p - 1;
            s1 = goal.segmentIndex + d;
        } else {
            s0 = d == 0 ? 0 : p - 1;
            s1 = d == 0 ? p - 2 : 1;
        }
        const auto shapePoint = [&](std::int32_t s) {
            MapPoint point{};
            const LinkShapePoint local = current.points[static_cast<std::size_t>(std::clamp(s, 0, p - 1))];
            m_pCommon->MeshToPoint(linkMesh, local.x, local.y, &point);
            return point;
        };
        std::vector<MapPoint> polyline;
        std::vector<std::int32_t> shapeIndexes;
        // Travel from -> to runs up the shape, to -> from down; a shape too short for the range gives its
        // first point alone.
        const std::int32_t step = d == 0 ? 1 : -1;
        if ((s1 - s0) * step < 0) {
            s1 = s0;
        }
        for (std::int32_t s = s0;; s += step) {
            MapPoint point{};
            if (s == s0) {
                point = startPiece ? start.footPoint : nodePoint;
                if (point.x == MAP_POINT_MISSING_X) {
                    // A node whose position cannot be read: the shape's own point there, else the last point.
                    point = p > 0 ? shapePoint(s0)
                                  : (record->points.empty() ? start.footPoint : record->points.back().point);
                }
            } else {
                point = shapePoint(s);
            }
            polyline.push_back(point);
            shapeIndexes.push_back(s);
            if (s == s1) {
                break;
            }
        }
        // Where the link ends: the goal's foot point, else its far shape point (for a link without shape
        // its own single point).
        MapPoint end = polyline.back();
        if (endsAtGoal) {
            end = goal.footPoint;
        } else if (p > 0 && border == 0) {
            end = shapePoint(d == 0 ? p - 1 : 0);
        }
        chainEnd = end;
        std::vector<double> along(polyline.size(), 0.0);
        for (std::size_t k = 1; k < polyline.size(); ++k) {
            along[k] = along[k - 1] + m_pCommon->GetDistance(&polyline[k - 1], &polyline[k]);
        }
        const double mapLength = along.back() + m_pCommon->GetDistance(&polyline.back(), &end);
        const double scale = mapLength > 0.0 ? record_.length / mapLength : 0.0;
        for (std::size_t k = 0; k < polyline.size(); ++k) {
            RoutePoint point;
            point.point = polyline[k];
            point.distance = TruncateToInt32(static_cast<double>(lengthSum) +
                                             std::min<double>(along[k] * scale, record_.length));
            point.time = TruncateToInt32(timeSum);
            point.node = k == 0 ? nodeIndex : -1;
            for (std::uint8_t s = 0; s < current.sectionCount; ++s) {
                const LinkSection& section = current.sections[s];
                const std::int32_t index = shapeIndexes[k];
                const bool inside = d == 0 ? section.firstPoint <= index && index < section.lastPoint
                                           : section.firstPoint < index && index <= section.lastPoint;
                if (inside && section.kind >= 1 && section.kind <= 8) {
                    point.flags = static_cast<std::uint8_t>(point.flags | (1U << (section.kind - 1)));
                }
            }
            record->points.push_back(point);
        }

        lengthSum += record_.length;
        timeSum += GetLinkTime(record_.attribute, record_.length, node.turnValue, node.nodeAttribute);
        if (RoadClassOf(record_.attribute) == 0) {
            record->usesHighway = 1;
        }
        previous = std::move(current);
    }

    // The final node and point: the goal, or where a chain that stops short of it ends.
    RouteNode last;
    last.meshCode = goal.meshCode;
    last.meshIndex = road->FindMesh(goal.meshCode);
    last.nodeIndex = ROUTE_NODE_START_OR_END;
    last.nodeInfoOffset = -1;
    last.linkIndex = -1;
    last.attribute = 0;
    last.guideKind = ROUTE_GUIDE_KIND_GOAL;
    record->nodes.push_back(last);
    RoutePoint end;
    end.point = toGoal ? goal.footPoint : chainEnd;
    end.distance = TruncateToInt32(static_cast<double>(lengthSum));
    end.time = TruncateToInt32(timeSum);
    end.node = static_cast<std::int32_t>(record->nodes.size() - 1);
    record->points.push_back(end);

    // A kind-5 point followed, before any other guide point, by an ordinary road becomes kind 2.
    for (std::size_t k = 0; k < record->nodes.size(); ++k) {
        if (record->nodes[k].guideKind != kGuideKind5) {
            continue;
        }
        for (std::size_t f = k + 1; f < record->nodes.size(); ++f) {
            const RouteNode& following = record->nodes[f];
            if (RoadClassOf(following.attribute) != 0) {
                record->nodes[k].guideKind = kGuideKind2;
                break;
            }
            if (following.guideKind != 0 && following.guideKind != kGuideKind9) {
                break;
            }
        }
    }
    return 0;
}
