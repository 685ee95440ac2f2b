#include "tools/writers/sample_world_roads.h"

#include "common/map_point.h"
#include "common/navi_common.h"
#include "platform/base/utf8.h"
#include "road/junction_ways.h"
#include "road/road_records.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/corridor_file_writer.h"
#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/revision_file_writer.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_geography.h"
#include "tools/writers/sample_world_places.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <span>
#include <string>
#include <tuple>

namespace {

// The interchange of every mesh of the expressway's row: the national-road crossing and the north terminal
// its ramps lead to, the nodes where they leave and join each carriageway, and the carriageways' ends on the
// mesh's west and east edges.
using Layout = DividedHighwayLayout;
constexpr RoadLocalPoint kCrossing = Layout::crossing;
constexpr RoadLocalPoint kNorthTerminal = Layout::northTerminal;
constexpr RoadLocalPoint kEastboundExit{Layout::westRampX, Layout::eastboundY};
constexpr RoadLocalPoint kEastboundEntrance{Layout::eastRampX, Layout::eastboundY};
constexpr RoadLocalPoint kWestboundExit{Layout::eastRampX, Layout::westboundY};
constexpr RoadLocalPoint kWestboundEntrance{Layout::westRampX, Layout::westboundY};
constexpr RoadLocalPoint kEastboundWestEnd{0, Layout::eastboundY};
constexpr RoadLocalPoint kWestboundWestEnd{0, Layout::westboundY};
constexpr int kHighwayRow = SAMPLE_WORLD_ROWS / 2;
// Node kinds of the expressway's facilities: a junction, and an interchange (its exit guided as such).
constexpr int kJunctionNode = 0;
constexpr int kInterchangeNode = 2;
// The side of a second-level mesh, and the half side of the square around a town's middle whose streets
// are all car streets: it holds every street beside the town's blocks, which stand up to 2.6 km from its
// middle with half a street spacing of the sparsest grid (625 units) around them.
constexpr std::int32_t kMeshSide = MAP_UNITS_PER_MESH2;
constexpr std::int32_t kTownStreetsHalfSide = 3300;

// A way from a node along one of its links, and whether it may be driven out of the node and into it.
struct Way {
    std::int32_t link;
    std::int32_t node;
    bool out;
    bool in;
};

// One generated mesh with the ways of every node.
class CMeshJunctions {
public:
    CMeshJunctions(RoadMeshModel mesh, int column)
        : m_mesh(std::move(mesh)), m_column(column), m_ways(m_mesh.nodes.size()) {
        for (std::int32_t l = 0; l < static_cast<std::int32_t>(m_mesh.links.size()); ++l) {
            const RoadModelLink& link = m_mesh.links[static_cast<std::size_t>(l)];
            const int oneWay = RoadOneWayOf(link.attribute);
            const bool forward = oneWay == ROAD_ONE_WAY_NONE || oneWay == ROAD_ONE_WAY_FORWARD;
            const bool backward = oneWay == ROAD_ONE_WAY_NONE || oneWay == ROAD_ONE_WAY_BACKWARD;
            m_ways[static_cast<std::size_t>(link.from)].push_back(Way{l, link.to, forward, backward});
            m_ways[static_cast<std::size_t>(link.to)].push_back(Way{l, link.from, backward, forward});
        }
    }

    std::uint32_t Code() const { return m_mesh.meshCode; }
    // The mesh's column in the expressway's row.
    int Column() const { return m_column; }
    const std::vector<Way>& Ways(std::int32_t node) const { return m_ways[static_cast<std::size_t>(node)]; }
    const RoadModelNode& Node(std::int32_t node) const {
        return m_mesh.nodes[static_cast<std::size_t>(node)];
    }
    const RoadModelLink& Link(std::int32_t link) const {
        return m_mesh.links[static_cast<std::size_t>(link)];
    }
    std::int32_t NodeCount() const { return static_cast<std::int32_t>(m_mesh.nodes.size()); }
    NodeRef Ref(std::int32_t node) const { return NodeRef{node, static_cast<std::int32_t>(m_mesh.meshCode)}; }

    std::int32_t NodeAt(RoadLocalPoint point) const {
        for (std::int32_t n = 0; n < NodeCount(); ++n) {
            if (Node(n).position == point) {
                return n;
            }
        }
        return -1;
    }
    // The way from one node to another, if a link joins them.
    const Way* WayTo(std::int32_t from, std::int32_t to) const {
        for (const Way& way : Ways(from)) {
            if (way.node == to) {
                return &way;
            }
        }
        return nullptr;
    }
    // The shape point next to a node along one of its links.
    RoadLocalPoint NextShapePoint(std::int32_t link, std::int32_t node) const {
        const RoadModelLink& l = Link(link);
        if (l.via.empty()) {
            return Node(l.from == node ? l.to : l.from).position;
        }
        return l.from == node ? l.via.front() : l.via.back();
    }

private:
    RoadMeshModel m_mesh;
    int m_column;
    std::vector<std::vector<Way>> m_ways;
};

// The turn from one heading into another, counter-clockwise (to the left) positive, in degrees.
double TurnDegrees(RoadLocalPoint from, RoadLocalPoint at, RoadLocalPoint to) {
    const double ax = at.x - from.x;
    const double ay = at.y - from.y;
    const double bx = to.x - at.x;
    const double by = to.y - at.y;
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180.0 / std::numbers::pi;
}

// Whether a link is a ramp of the expressway, or one of its main lines.
bool IsRamp(std::uint32_t attribute) {
    return RoadFacilityOf(attribute) == ROAD_FACILITY_RAMP;
}
bool IsMainLine(std::uint32_t attribute) {
    const int facility = RoadFacilityOf(attribute);
    return facility == ROAD_FACILITY_MAIN_LINE || facility == ROAD_FACILITY_DIVIDED_MAIN_LINE;
}

// The lane arrow and the turn code of a turn.
struct Turn {
    std::int8_t arrow;
    std::int8_t turnCode;
};

Turn TurnOf(double degrees) {
    const double size = std::abs(degrees);
    if (size <= 30.0) {
        return {1, 1};
    }
    if (degrees > 0.0) {
        return size <= 60.0 ? Turn{8, 12} : size <= 135.0 ? Turn{7, 11} : Turn{6, 9};
    }
    return size <= 60.0 ? Turn{2, 3} : size <= 135.0 ? Turn{3, 5} : Turn{4, 6};
}

// What the signs name past the towns, as it lies that way within reach: north of the city the river 緑川
// and from the next column east the hills 北山; south of the city the bay's shore 南浜 (south of the other
// columns the fields reach out of the region, and a sign there names nothing); west of the city its harbour
// on the coast. East of the last town the roads run out of the region through fields, and a sign names
// nothing that way either.
constexpr std::int32_t kCityColumnEastX = 10000;
constexpr const char16_t* kRiverNorth = u"緑川";
constexpr const char16_t* kHillsNorth = u"北山";
constexpr const char16_t* kShoreSouth = u"南浜";
constexpr const char16_t* kHarbourWest = u"青葉港";

// Where a way out of a junction leads, named as the signs name it: the next town in its direction along
// the expressway's east-west line; north and south, the town that lies that way within reach, else what lies
// that way past the towns (empty where nothing does).
std::u16string SignToward(MapPoint global, RoadLocalPoint at, RoadLocalPoint next) {
    const std::int32_t dx = next.x - at.x;
    const std::int32_t dy = next.y - at.y;
    if (std::abs(dy) > std::abs(dx)) {
        for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
            const std::int32_t ahead = dy > 0 ? town.y - global.y : global.y - town.y;
            if (std::abs(town.x - global.x) <= 1000 && ahead > 0 && ahead <= 4000) {
                return town.name;
            }
        }
        if (dy > 0) {
            return global.x < kCityColumnEastX ? kRiverNorth : kHillsNorth;
        }
        return global.x < kCityColumnEastX ? kShoreSouth : u"";
    }
    if (dx > 0) {
        for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
            if (town.x > global.x + 2000) {
                return town.name;
            }
        }
        return u"";
    }
    const SampleWorldTown* west = nullptr;
    for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
        if (town.x < global.x - 2000) {
            west = &town;
        }
    }
    return west != nullptr ? west->name : kHarbourWest;
}

// The place an interchange's exit leads to: the town of the interchange's column, or else the place the
// interchange is named after. The exit ramp bends away from the expressway to the national road, so its
// heading tells nothing of where it leads.
std::u16string ExitPlace(int column) {
    for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
        if (town.column == column) {
            return town.name;
        }
    }
    std::u16string name = SAMPLE_WORLD_INTERCHANGES[column];
    return name.ends_with(u"IC") ? name.substr(0, name.size() - 2) : name;
}

// The places the expressway leads to from the interchange of a column, one way along it (step 1 east, -1
// west): the next interchange's place and the nearest town from there on. It ends at the first and the last
// interchange: nothing lies along it past them.
std::vector<std::u16string> PlacesAlong(int column, int step) {
    const int next = column + step;
    if (next < 0 || next >= static_cast<int>(std::size(SAMPLE_WORLD_INTERCHANGES))) {
        return {};
    }
    std::vector<std::u16string> places{ExitPlace(next)};
    const SampleWorldTown* town = nullptr;
    for (const SampleWorldTown& candidate : SAMPLE_WORLD_TOWNS) {
        const int ahead = (candidate.column - next) * step;
        if (ahead >= 0 && (town == nullptr || ahead < (town->column - next) * step)) {
            town = &candidate;
        }
    }
    if (town != nullptr && places.front() != town->name) {
        places.emplace_back(town->name);
    }
    return places;
}

// The drawn schematic of a crossing's signs: its pattern and the branch of each way out in it, by the
// turns of the ways out: 3 a crossroads (straight on 0, right 1, left 2), 4 straight on and left
// (0, 1), 5 straight on and right (0, 1), 7 a T (right 0, left 1); any other shape has no schematic (0).
struct SchematicShape {
    std::uint16_t pattern = 0;
    std::vector<std::uint16_t> slots;
};

SchematicShape SchematicShapeOf(const std::vector<double>& degrees) {
    int straight = 0;
    int left = 0;
    int right = 0;
    for (const double d : degrees) {
        (std::abs(d) <= 30.0 ? straight : d > 0.0 ? left : right) += 1;
    }
    SchematicShape shape;
    if (straight > 1 || left > 1 || right > 1) {
        shape.slots.assign(degrees.size(), 0);
        return shape;
    }
    if (straight == 1 && left == 1 && right == 1) {
        shape.pattern = 3;
    } else if (straight == 1 && left == 1) {
        shape.pattern = 4;
    } else if (straight == 1 && right == 1) {
        shape.pattern = 5;
    } else if (straight == 0 && left == 1 && right == 1) {
        shape.pattern = 7;
    }
    for (const double d : degrees) {
        const bool isStraight = std::abs(d) <= 30.0;
        std::uint16_t slot = 0;
        if (shape.pattern == 3) {
            slot = isStraight ? 0 : d < 0.0 ? 1 : 2;
        } else if (shape.pattern == 4 || shape.pattern == 5) {
            slot = isStraight ? 0 : 1;
        } else if (shape.pattern == 7) {
            slot = d < 0.0 ? 0 : 1;
        }
        shape.slots.push_back(slot);
    }
    return shape;
}

// The road-number sign of a main road as the generator names it by the line the link lies on: the
// national roads through the middle of the mesh "国道" (sign kind 3), the other main roads "県道" (kind 4).
// Kind 0 for every other road.
std::pair<std::int16_t, std::u16string> RoadNumberSign(int roadClass, RoadLocalPoint a, RoadLocalPoint b,
                                                       int column) {
    if (roadClass != 2 && roadClass != 4) {
        return {0, {}};
    }
    const bool vertical = a.x == b.x;
    const int across = vertical ? column : kHighwayRow;
    const bool beyondMiddle = vertical ? a.x > kCrossing.x : a.y > kCrossing.y;
    const int number = roadClass == 2 ? (vertical ? 100 : 200) + across
                                      : (vertical ? 300 : 600) + 2 * across + (beyondMiddle ? 1 : 0);
    const std::string text = (roadClass == 2 ? "国道" : "県道") + std::to_string(number) + "号";
    return {static_cast<std::int16_t>(roadClass == 2 ? 3 : 4), std::u16string(FromUtf8(text).View())};
}

class CAttributeBuilder {
public:
    CAttributeBuilder(const CNaviCommon& common, SampleWorldRoadAttributes& out)
        : m_common(common), m_out(out) {}

    // Lanes, turn codes and direction signs of every approach to a junction.
    void AddJunction(const CMeshJunctions& mesh, std::int32_t junction);
    void AddInterchange(const CMeshJunctions& mesh, int column);
    void AddCameras(const CMeshJunctions& mesh, std::int32_t from, std::int32_t to, std::int32_t limit);

private:
    MapPoint Global(const CMeshJunctions& mesh, RoadLocalPoint point) const {
        MapPoint global{};
        m_common.MeshToPoint(mesh.Code(), point.x, point.y, &global);
        return global;
    }
    // The ways out of a junction entered along a way from it.
    void AddApproach(const CMeshJunctions& mesh, const Way& in, std::int32_t junction);

    const CNaviCommon& m_common;
    SampleWorldRoadAttributes& m_out;
};

void CAttributeBuilder::AddJunction(const CMeshJunctions& mesh, std::int32_t junction) {
    for (const Way& way : mesh.Ways(junction)) {
        if (way.in) {
            AddApproach(mesh, way, junction);
        }
    }
}

void CAttributeBuilder::AddApproach(const CMeshJunctions& mesh, const Way& in, std::int32_t junction) {
    const std::int32_t approach = in.node;
    const RoadLocalPoint at = mesh.Node(junction).position;
    const RoadLocalPoint before = mesh.NextShapePoint(in.link, junction);
    struct WayOut {
        const Way* way;
        double degrees;
    };
    // Where a ramp leaves the expressway, it bends off at a slight angle that reads as straight on: its lane
    // is the one of a slight turn to its side.
    const bool diverge = IsMainLine(mesh.Link(in.link).attribute);
    std::vector<WayOut> ways;
    for (const Way& way : mesh.Ways(junction)) {
        if (way.out && way.node != approach) {
            double degrees = TurnDegrees(before, at, mesh.NextShapePoint(way.link, junction));
            if (diverge && IsRamp(mesh.Link(way.link).attribute)) {
                degrees = degrees >= 0.0 ? std::max(degrees, 45.0) : std::min(degrees, -45.0);
            }
            ways.push_back(WayOut{&way, degrees});
        }
    }
    if (ways.empty()) {
        return;
    }
    // Leftmost way first: the lanes count from the left kerb.
    std::sort(ways.begin(), ways.end(),
              [](const WayOut& a, const WayOut& b) { return a.degrees > b.degrees; });
    const int roadClass = RoadClassOf(mesh.Link(in.link).attribute);
    const int count = static_cast<int>(ways.size());
    const int lanes = std::min(std::max(roadClass == 2 ? 3 : 2, count), JUNCTION_MAX_LANES);
    const MapPoint global = Global(mesh, at);

    std::vector<double> degrees;
    for (const WayOut& way : ways) {
        degrees.push_back(way.degrees);
    }
    const SchematicShape shape = SchematicShapeOf(degrees);

    LaneJunction lane{mesh.Code(), approach, junction, {}, {}};
    TurnCodeJunction turn{mesh.Code(), approach, junction, {}, {}};
    DirectionJunction direction{mesh.Code(), approach, junction, {}, {}};
    for (int w = 0; w < count; ++w) {
        const Way& way = *ways[static_cast<std::size_t>(w)].way;
        const Turn kind = TurnOf(ways[static_cast<std::size_t>(w)].degrees);
        // Each lane serves the way at its share of the width, left to right.
        std::string flags(static_cast<std::size_t>(lanes), '0');
        for (int l = 0; l < lanes; ++l) {
            const int served = count == 1 ? 0 : (l * (count - 1) * 2 + lanes - 1) / (2 * (lanes - 1));
            if (served == w) {
                flags[static_cast<std::size_t>(l)] = '1';
            }
        }
        const NodeRef exit = mesh.Ref(way.node);
        lane.records.push_back(
            LaneWayOut{exit, kind.arrow, static_cast<std::int8_t>(lanes), 0, 0, flags, {}, {}});
        turn.records.push_back(TurnCodeWayOut{exit, kind.turnCode, {}, {}});
        const RoadModelLink& out = mesh.Link(way.link);
        // The ramps: the exit leads to the interchange's own place, the entrance onto the expressway the way
        // its carriageway runs; the expressway on to the next interchange and town its way.
        const bool ramp = IsRamp(out.attribute);
        const bool exitRamp = ramp && diverge;
        const bool expressway = IsMainLine(out.attribute);
        const int eastward = mesh.NextShapePoint(way.link, junction).x > at.x ? 1 : -1;
        std::vector<std::u16string> places;
        if (exitRamp) {
            places.push_back(ExitPlace(mesh.Column()));
        } else if (ramp) {
            places = PlacesAlong(mesh.Column(), mesh.Node(way.node).position.x > at.x ? 1 : -1);
        } else if (expressway) {
            places = PlacesAlong(mesh.Column(), eastward);
        } else if (std::u16string place = SignToward(global, at, mesh.NextShapePoint(way.link, junction));
                   !place.empty()) {
            places.push_back(std::move(place));
        }
        const std::u16string second = !ramp ? u"" : exitRamp ? u"出口" : u"入口";
        // The place names, the number of a main road and, on a national road towards the interchange's
        // crossing, the interchange's name boxed; every record with the crossing's pattern and the branch.
        const std::uint16_t pattern = shape.pattern;
        const std::uint16_t slot = shape.slots[static_cast<std::size_t>(w)];
        for (std::u16string& place : places) {
            direction.records.push_back(
                DirectionSign{exit, pattern, slot, 1, {}, std::move(place), second, {}});
        }
        const RoadLocalPoint next = mesh.Node(way.node).position;
        const int outClass = RoadClassOf(out.attribute);
        if (auto [kind, number] = RoadNumberSign(outClass, at, next, mesh.Column()); kind != 0) {
            direction.records.push_back(
                DirectionSign{exit, pattern, slot, kind, {}, std::move(number), {}, {}});
        }
        const auto farFromCrossing = [](RoadLocalPoint p) {
            return std::abs(p.x - kCrossing.x) + std::abs(p.y - kCrossing.y);
        };
        if (outClass == 2 && at != kCrossing && farFromCrossing(next) < farFromCrossing(at)) {
            direction.records.push_back(
                DirectionSign{exit, pattern, slot, 2, {}, SAMPLE_WORLD_INTERCHANGES[mesh.Column()], {}, {}});
        }
    }
    const MapPoint a = Global(mesh, mesh.Node(approach).position);
    const MapPoint j = Global(mesh, at);
    std::string line = "mesh " + std::to_string(mesh.Code()) + " approach node " + std::to_string(approach) +
                       " (" + std::to_string(a.x) + ", " + std::to_string(a.y) + ") junction node " +
                       std::to_string(junction) + " (" + std::to_string(j.x) + ", " + std::to_string(j.y) +
                       ") ways out:";
    for (const LaneWayOut& record : lane.records) {
        const MapPoint e = Global(mesh, mesh.Node(record.exit.node).position);
        line += " node " + std::to_string(record.exit.node) + " (" + std::to_string(e.x) + ", " +
                std::to_string(e.y) + ") arrow " + std::to_string(record.arrow) + " lanes " + record.lanes +
                ";";
    }
    m_out.listing.push_back(std::move(line));
    m_out.lanes.push_back(std::move(lane));
    m_out.turnCodes.push_back(std::move(turn));
    m_out.directions.push_back(std::move(direction));
}

std::u16string PictureName(char16_t kind, int column, const char16_t* way) {
    std::u16string name(1, kind);
    name += static_cast<char16_t>(u'0' + column / 10);
    name += static_cast<char16_t>(u'0' + column % 10);
    return name + way;
}

void CAttributeBuilder::AddInterchange(const CMeshJunctions& mesh, int column) {
    const std::int32_t crossing = mesh.NodeAt(kCrossing);
    const std::int32_t terminal = mesh.NodeAt(kNorthTerminal);
    // The expressway begins at the first column's interchange and ends at the last one's: there a
    // carriageway has no exit or no entrance.
    const std::int32_t eastboundExit = mesh.NodeAt(kEastboundExit);
    const std::int32_t eastboundEntrance = mesh.NodeAt(kEastboundEntrance);
    const std::int32_t westboundExit = mesh.NodeAt(kWestboundExit);
    const std::int32_t westboundEntrance = mesh.NodeAt(kWestboundEntrance);
    for (const std::int32_t junction : {eastboundExit, westboundExit, crossing, terminal}) {
        if (junction >= 0) {
            AddJunction(mesh, junction);
        }
    }

    // The entrance from every road into a terminal, up its ramp onto the carriageway that the ramp joins:
    // westbound from the crossing, eastbound from the north terminal. Its picture forks to the side the ramp
    // lies on from the road the route comes along.
    const auto entrance = [&](std::int32_t at, std::int32_t joins, const char16_t* side) {
        const Way* ramp = at >= 0 && joins >= 0 ? mesh.WayTo(at, joins) : nullptr;
        if (ramp == nullptr) {
            return;
        }
        std::int32_t beyond = -1;
        for (const Way& way : mesh.Ways(joins)) {
            if (way.out && IsMainLine(mesh.Link(way.link).attribute)) {
                beyond = way.node;
            }
        }
        const RoadLocalPoint position = mesh.Node(at).position;
        EnterImageJunction enter{mesh.Code(), at, 0, {}, {}};
        for (const Way& way : mesh.Ways(at)) {
            if (way.in && !IsRamp(mesh.Link(way.link).attribute)) {
                const double turn = TurnDegrees(mesh.NextShapePoint(way.link, at), position,
                                                mesh.NextShapePoint(ramp->link, at));
                enter.records.push_back(
                    EnterImageRecord{way.node,
                                     mesh.Ref(beyond),
                                     {mesh.Ref(at), mesh.Ref(joins)},
                                     PictureName(u'e', column, side) + (turn > 0.0 ? u"l" : u"r"),
                                     {},
                                     {}});
            }
        }
        m_out.entrances.push_back(std::move(enter));
    };
    entrance(crossing, westboundEntrance, u"w");
    entrance(terminal, eastboundEntrance, u"e");

    // The national road runs on under the expressway between the crossing and the north terminal: north
    // from the crossing, south from the terminal.
    const auto underpass = [&](std::int32_t at, std::int32_t other, const char16_t* side) {
        GradeImageJunction grade{mesh.Code(), at, 0, {}, {}};
        const RoadLocalPoint position = mesh.Node(at).position;
        for (const Way& way : mesh.Ways(at)) {
            const RoadLocalPoint from = mesh.Node(way.node).position;
            if (way.in && way.node != other && from.x == position.x && mesh.WayTo(at, other) != nullptr) {
                grade.records.push_back(GradeImageRecord{
                    mesh.Ref(way.node), {mesh.Ref(other)}, PictureName(u'g', column, side), {}});
            }
        }
        m_out.grades.push_back(std::move(grade));
    };
    underpass(crossing, terminal, u"n");
    underpass(terminal, crossing, u"s");

    // Where an exit leaves its carriageway, which runs on east or west.
    const auto branch = [&](std::int32_t at, std::int32_t exitTo, std::int32_t onTo, const char16_t* side) {
        if (at < 0 || onTo < 0) {
            return;
        }
        m_out.branches.push_back(
            BranchImageJunction{mesh.Code(),
                                at,
                                0,
                                {{{mesh.Ref(exitTo)}, PictureName(u'b', column, u"x"), {}},
                                 {{mesh.Ref(onTo)}, PictureName(u'b', column, side), {}}},
                                {}});
    };
    branch(eastboundExit, terminal, eastboundEntrance, u"e");
    branch(westboundExit, crossing, westboundEntrance, u"w");
}

void CAttributeBuilder::AddCameras(const CMeshJunctions& mesh, std::int32_t from, std::int32_t to,
                                   std::int32_t limit) {
    const Way* way = mesh.WayTo(from, to);
    const RoadModelLink& link = mesh.Link(way->link);
    // On the middle shape point of the link, or half-way along a straight one.
    const RoadLocalPoint a = mesh.Node(from).position;
    const RoadLocalPoint b = mesh.Node(to).position;
    const RoadLocalPoint at =
        link.via.empty() ? RoadLocalPoint{(a.x + b.x) / 2, (a.y + b.y) / 2} : link.via[link.via.size() / 2];
    const MapPoint camera = Global(mesh, at);
    // Each way the link may be driven.
    for (const auto& [enter, leave, open] : {std::tuple{from, to, way->out}, std::tuple{to, from, way->in}}) {
        if (!open) {
            continue;
        }
        m_out.cameras.push_back(SpeedCameraLink{mesh.Code(), enter, leave, {{camera, limit, 1, 0, 0}}});
        m_out.listing.push_back(
            "camera mesh " + std::to_string(mesh.Code()) + " link " + std::to_string(way->link) +
            " entered at node " + std::to_string(enter) + " left at node " + std::to_string(leave) + " at (" +
            std::to_string(camera.x) + ", " + std::to_string(camera.y) + ") limit " + std::to_string(limit));
    }
}

// A junction picture as the panel shows it: the road ahead in grey under the sky, forking to the left and
// the right (a highway entrance or branch) or running straight on under a bridge (a grade crossing, "g"),
// the way to take in the sign's green. Traffic keeps left: an exit leaves its carriageway on the left, so a
// branch picture's exit "x" takes the left way and the expressway on ("e" east, "w" west) the right. An
// entrance picture takes the way its name ends with, "l" the left, "r" the right.
// The junction panel shows a branch picture at (403, 189) between the direction boards above it and the
// information bar at y 427: 238 rows reach the bar's top edge without lying on it.
constexpr int kPictureWidth = 390;
constexpr int kPictureHeight = 238;

std::string JunctionPicture(const std::u16string& name) {
    const bool grade = !name.empty() && name.front() == u'g';
    const bool branch = !name.empty() && name.front() == u'b';
    const char16_t way = name.empty() ? u' ' : name.back();
    const bool left = branch ? way == u'x' : way == u'l';
    enum : std::uint32_t { kSky, kGround, kRoad, kRoute, kMark, kBridge };
    const std::vector<RGBQUAD> colours = {Quad(RGB(150, 190, 230)), Quad(RGB(120, 170, 90)),
                                          Quad(RGB(110, 110, 110)), Quad(RGB(40, 150, 80)),
                                          Quad(RGB(240, 240, 240)), Quad(RGB(70, 60, 60))};
    constexpr int horizon = 70;
    constexpr double middle = kPictureWidth / 2.0;
    return WriteBmp(
        kPictureWidth, kPictureHeight, 4,
        [=](int x, int y) -> std::uint32_t {
            if (y < horizon) {
                return kSky;
            }
            // Depth from 0 at the horizon to 1 at the bottom; the roads widen towards the viewer.
            const double depth = static_cast<double>(y - horizon) / (kPictureHeight - horizon);
            const double half = 6.0 + 90.0 * depth;
            if (grade && y >= horizon + 40 && y < horizon + 58) {
                return kBridge;
            }
            // The centre line of each way: one straight on, or the two of a fork.
            const double spread = grade ? 0.0 : 130.0 * (1.0 - depth);
            const double ways[2] = {middle - spread, middle + spread};
            for (int way = 0; way < 2; ++way) {
                const double off = std::abs(x - ways[way]);
                if (off >= half) {
                    continue;
                }
                const bool taken = grade || (way == 0) == left;
                if (taken && off < half / 3.0) {
                    return kRoute;
                }
                return off < half / 30.0 + 0.5 && (y / 8) % 2 == 0 ? kMark : kRoad;
            }
            return kGround;
        },
        colours);
}

template <class Junction>
void WritePictures(const CDeviceFiles& device, std::u16string_view folder,
                   const std::vector<Junction>& junctions) {
    std::map<std::u16string, PackMember> members;
    for (const Junction& junction : junctions) {
        for (const auto& record : junction.records) {
            if (!members.contains(record.name)) {
                const std::string bmp = JunctionPicture(record.name);
                // The records name a picture without its extension, which the display adds.
                members[record.name] = PackMember{record.name + u".bmp", {bmp.begin(), bmp.end()}, {}, {}};
            }
        }
    }
    PackArchiveDesc archive;
    for (auto& [name, member] : members) {
        archive.members.push_back(std::move(member));
    }
    const std::vector<std::uint8_t> bytes = WritePackArchive(archive);
    device.WriteFile(std::u16string(u"\\Storage Card\\ROAD\\") + std::u16string(folder) + u"\\QXIMG.DAT",
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteBytes(const CDeviceFiles& device, std::u16string_view path, const ByteVector& bytes) {
    device.WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The corridor file: a trip from one first-level mesh of the region to another may use every mesh of the
// network (trips inside one first-level mesh find no entry and search around the start-goal line); and a
// road revision file without revisions. Both carry the road data's version.
void WriteRouteFiles(const CDeviceFiles& device, const CNaviCommon& common, const RoadNetworkDesc& desc) {
    std::set<std::uint32_t> firstLevel;
    for (int row = 0; row < desc.meshRows; ++row) {
        for (int column = 0; column < desc.meshColumns; ++column) {
            firstLevel.insert(common.MoveMeshCode(desc.southWestMesh, column, row, 2) / 100);
        }
    }
    std::vector<std::int16_t> everyMesh(static_cast<std::size_t>(desc.meshColumns * desc.meshRows));
    for (std::size_t i = 0; i < everyMesh.size(); ++i) {
        everyMesh[i] = static_cast<std::int16_t>(i);
    }
    CorridorFileDesc corridors;
    corridors.version = desc.version;
    for (const std::uint32_t start : firstLevel) {
        for (const std::uint32_t goal : firstLevel) {
            if (start != goal) {
                CorridorEntryDesc entry;
                entry.startKey = start;
                entry.goalKey = goal;
                entry.directoryIndexes = everyMesh;
                corridors.entries.push_back(std::move(entry));
            }
        }
    }
    WriteCorridorFile(device, corridors, SampleWorldPath(ProgramDataReceiver::RouteTable));
    RevisionFileDesc revisions;
    revisions.version = desc.version;
    WriteRevisionFile(device, revisions, SampleWorldPath(ProgramDataReceiver::RoadRevision));
}

} // namespace

RoadNetworkDesc SampleWorldRoadDesc() {
    RoadNetworkDesc desc;
    desc.seed = 39;
    desc.southWestMesh = SAMPLE_WORLD_SOUTH_WEST;
    desc.meshColumns = SAMPLE_WORLD_COLUMNS;
    desc.meshRows = SAMPLE_WORLD_ROWS;
    desc.minDensity = 2;
    desc.maxDensity = 5;
    desc.highwayName = SAMPLE_WORLD_HIGHWAY_NAME;
    desc.dividedHighway = true;
    desc.interchangeNames.assign(std::begin(SAMPLE_WORLD_INTERCHANGES), std::end(SAMPLE_WORLD_INTERCHANGES));
    // The expressway's facilities as guidance lists them: an interchange in every column, two of them with a
    // rest area and one with a junction, whose nodes carry the tags of the facilities they combine.
    for (const char16_t* name : SAMPLE_WORLD_INTERCHANGES) {
        desc.interchangeNodes.push_back({kInterchangeNode, name});
    }
    for (const SampleWorldFacility& facility : SAMPLE_WORLD_COMBINED_FACILITIES) {
        desc.interchangeNodes[static_cast<std::size_t>(facility.column)] = {
            facility.junction ? kJunctionNode : kInterchangeNode, facility.tags};
    }
    // The streets of the built-up places are car streets: the whole of the city's mesh, and around each
    // town's middle every street beside its blocks, where its shops, restaurants, stations and addresses are.
    desc.carStreetAreas.push_back({{kMeshSide / 2, kMeshSide / 2}, kMeshSide / 2});
    for (const SampleWorldTown& town : std::span(SAMPLE_WORLD_TOWNS).subspan(1)) {
        desc.carStreetAreas.push_back({{town.x, town.y}, kTownStreetsHalfSide});
    }
    // No street crosses the lake, the sea or the airfield.
    const auto ring = [](const std::vector<LongXY>& points) {
        std::vector<MapPoint> out;
        for (const LongXY& p : points) {
            out.push_back({p.x, p.y});
        }
        return out;
    };
    desc.clearGrounds.push_back(ring(SampleLakeRing()));
    desc.clearGrounds.push_back(ring(ClipRing(
        SampleSeaRing(250), MapBox{-2 * kMeshSide, -2 * kMeshSide, (SAMPLE_WORLD_COLUMNS + 1) * kMeshSide,
                                   (SAMPLE_WORLD_ROWS + 1) * kMeshSide})));
    const auto [left, bottom, right, top] = SAMPLE_WORLD_AIRFIELD;
    desc.clearGrounds.push_back({{left, bottom}, {right, bottom}, {right, top}, {left, top}});
    // The river is crossed on bridges only, steeply to its course.
    desc.rivers.push_back({ring(SampleRiverLine()), ring(SampleRiverBand(SAMPLE_WORLD_RIVER_HALF_WIDTH))});
    return desc;
}

SampleWorldRoadAttributes SampleWorldRoadAttributesOf(const CNaviCommon& common) {
    std::vector<RoadMeshModel> meshes = GeneratedRoadMeshes(SampleWorldRoadDesc());
    const auto highwayMesh = [&meshes](int column) {
        return CMeshJunctions(
            std::move(meshes[static_cast<std::size_t>(kHighwayRow * SAMPLE_WORLD_COLUMNS + column)]), column);
    };
    SampleWorldRoadAttributes out;
    CAttributeBuilder builder(common, out);
    // The city's main-road crossings, the national roads' first links east and north of its middle
    // crossing.
    const CMeshJunctions city = highwayMesh(0);
    for (std::int32_t n = 0; n < city.NodeCount(); ++n) {
        if ((city.Node(n).attribute & ROAD_NODE_PENALTY) != 0 && city.Node(n).position != kCrossing) {
            builder.AddJunction(city, n);
        }
    }
    const std::int32_t middle = city.NodeAt(kCrossing);
    for (const Way& way : city.Ways(middle)) {
        const RoadLocalPoint to = city.Node(way.node).position;
        if (RoadClassOf(city.Link(way.link).attribute) == 2 && (to.x > kCrossing.x || to.y > kCrossing.y)) {
            builder.AddCameras(city, middle, way.node, 60);
        }
    }
    // Every interchange; cameras on the expressway every third mesh, on each carriageway west of the
    // interchange.
    for (int column = 0; column < SAMPLE_WORLD_COLUMNS; ++column) {
        const auto interchange = [&](const CMeshJunctions& mesh) {
            builder.AddInterchange(mesh, column);
            if (column % 3 == 1) {
                builder.AddCameras(mesh, mesh.NodeAt(kEastboundWestEnd), mesh.NodeAt(kEastboundExit), 100);
                builder.AddCameras(mesh, mesh.NodeAt(kWestboundEntrance), mesh.NodeAt(kWestboundWestEnd),
                                   100);
            }
        };
        if (column == 0) {
            interchange(city);
        } else {
            interchange(highwayMesh(column));
        }
    }
    return out;
}

void WriteSampleWorldRoads(const CDeviceFiles& device, const CNaviCommon& common) {
    const RoadNetworkDesc desc = SampleWorldRoadDesc();
    GenerateRoadNetwork(desc, device.HostPath(SAMPLE_WORLD_ROAD_DATA_PATH),
                        device.HostPath(SAMPLE_WORLD_ROAD_NAME_PATH));
    const SampleWorldRoadAttributes attributes = SampleWorldRoadAttributesOf(common);
    using R = ProgramDataReceiver;
    WriteBytes(device, SampleWorldPath(R::Lane), LaneFileBytes(attributes.lanes));
    WriteBytes(device, kTurnCodeFilePath, TurnCodeFileBytes(attributes.turnCodes));
    WriteBytes(device, SampleWorldPath(R::Direction), DirectionFileBytes(attributes.directions));
    WriteBytes(device, SampleWorldPath(R::HighwayEntrance), EnterImageFileBytes(attributes.entrances));
    WriteBytes(device, SampleWorldPath(R::Branch), BranchImageFileBytes(attributes.branches));
    WriteBytes(device, SampleWorldPath(R::Grade), GradeImageFileBytes(attributes.grades));
    WriteBytes(device, kSpeedCameraFilePath, SpeedCameraFileBytes(attributes.cameras));
    WritePictures(device, u"E", attributes.entrances);
    WritePictures(device, u"B", attributes.branches);
    WritePictures(device, u"G", attributes.grades);
    std::string listing;
    for (const std::string& line : attributes.listing) {
        listing += line + "\n";
    }
    device.WriteFile(u"\\Storage Card\\ROAD\\attributes.txt", listing);
    WriteRouteFiles(device, common, desc);
}
