#include "tools/writers/road_network_generator.h"

#include "common/map_point.h"
#include "platform/base/utf8.h"
#include "platform/files/device_paths.h"
#include "tools/writers/plane_distance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string>

namespace {

constexpr std::int32_t kMeshSide = MAP_UNITS_PER_MESH2;
constexpr std::int32_t kHighwayY = 5060;       // clear of every street line of the grids
constexpr std::int32_t kHighwayX = 5060;       // the same for the north-south highways
constexpr std::int32_t kRampY = 5600;          // east-west highways: the interchange, east of the crossing
constexpr std::int32_t kNorthSouthRamp = 4400; // north-south highways: the interchange, south of the crossing
// The highways' links: the main line both ways, and the one-way ramps of the interchanges.
constexpr RoadLinkAttribute kMainLine{.roadClass = 0, .facility = ROAD_FACILITY_MAIN_LINE};
constexpr RoadLinkAttribute kRamp{
    .roadClass = 0, .oneWay = ROAD_ONE_WAY_FORWARD, .facility = ROAD_FACILITY_RAMP};
// A carriageway of the divided highway, stored in its direction of travel.
constexpr RoadLinkAttribute kCarriageway{
    .roadClass = 0, .oneWay = ROAD_ONE_WAY_FORWARD, .facility = ROAD_FACILITY_DIVIDED_MAIN_LINE};
// The node kind of the nodes that guidance passes by.
constexpr int kPassedNodeKind = 3;

// ---- Numbers drawn from the seed by position

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// What a drawn number decides.
enum Purpose : std::uint64_t { kDensity = 1, kOneWayLine, kKink, kTurnBan, kTimeRegulation };

std::uint64_t Draw(const RoadNetworkDesc& desc, int column, int row, Purpose purpose, std::uint64_t item) {
    std::uint64_t h = Mix(desc.seed);
    for (const std::uint64_t part : {static_cast<std::uint64_t>(column), static_cast<std::uint64_t>(row),
                                     static_cast<std::uint64_t>(purpose), item}) {
        h = Mix(h ^ part);
    }
    return h;
}

bool Chance(const RoadNetworkDesc& desc, int column, int row, Purpose purpose, std::uint64_t item,
            double share) {
    return static_cast<double>(Draw(desc, column, row, purpose, item) >> 11) * 0x1.0p-53 < share;
}

// ---- Clear grounds

// A ring of a clear ground moved into a mesh's own units, and its box. A ring such as the river's long
// band is asked about at every few units of every street, so the edges that can matter for a point of the
// mesh are kept apart (InMeshEdges): those that come near the mesh, and those beyond its east side whose
// only part in the answer is the crossing of a ray cast east.
struct LocalRing {
    std::vector<LongXY> points;
    double left = 0, right = 0, bottom = 0, top = 0;
    std::vector<std::pair<LongXY, LongXY>> nearEdges;
    std::vector<std::pair<LongXY, LongXY>> eastEdges;
    // The mesh in square cells: kCellClear where every point of the cell is clear of the ring and its gap,
    // kCellCovered where every point is in the ring, kCellEdge where an edge comes within the gap.
    std::vector<std::int8_t> cells;
};

constexpr int kCellsPerSide = 40;
constexpr double kCellSide = static_cast<double>(kMeshSide) / kCellsPerSide;
enum : std::int8_t { kCellClear, kCellCovered, kCellEdge };

// How far outside the mesh a point may lie and still be answered from the mesh's edges alone.
constexpr double kMeshReach = 200.0;

bool InMesh(double x, double y) {
    return x >= -kMeshReach && x <= kMeshSide + kMeshReach && y >= -kMeshReach && y <= kMeshSide + kMeshReach;
}

// Whether the ray east from a point crosses an edge.
bool CrossesEastRay(double x, double y, const LongXY& a, const LongXY& b) {
    return (a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// Whether a point lies within the gap of an edge; the box of the edge rules most out without a distance.
bool NearEdge(double x, double y, const LongXY& a, const LongXY& b) {
    if (x < std::min(a.x, b.x) - kClearGroundGap || x > std::max(a.x, b.x) + kClearGroundGap ||
        y < std::min(a.y, b.y) - kClearGroundGap || y > std::max(a.y, b.y) + kClearGroundGap) {
        return false;
    }
    return SegmentDistance(x, y, a, b) < kClearGroundGap;
}

// Whether a point lies inside a ring or within the gap of its edge.
bool InOrNear(const LocalRing& ring, double x, double y) {
    if (x < ring.left - kClearGroundGap || x > ring.right + kClearGroundGap ||
        y < ring.bottom - kClearGroundGap || y > ring.top + kClearGroundGap) {
        return false;
    }
    if (!ring.cells.empty() && x >= 0.0 && x < kMeshSide && y >= 0.0 && y < kMeshSide) {
        const auto cell = ring.cells[static_cast<std::size_t>(
            static_cast<int>(y / kCellSide) * kCellsPerSide + static_cast<int>(x / kCellSide))];
        if (cell != kCellEdge) {
            return cell == kCellCovered;
        }
    }
    bool inside = false;
    const auto edge = [&](const LongXY& a, const LongXY& b) {
        if (NearEdge(x, y, a, b)) {
            return true;
        }
        inside = inside != CrossesEastRay(x, y, a, b);
        return false;
    };
    if (InMesh(x, y)) {
        for (const auto& [a, b] : ring.nearEdges) {
            if (edge(a, b)) {
                return true;
            }
        }
        // Far east of the point: crossed or not, never near.
        for (const auto& [a, b] : ring.eastEdges) {
            inside = inside != ((a.y > y) != (b.y > y));
        }
        return inside;
    }
    for (std::size_t i = 0; i < ring.points.size(); ++i) {
        if (edge(ring.points[i], ring.points[(i + 1) % ring.points.size()])) {
            return true;
        }
    }
    return inside;
}

LocalRing LocalRingOf(const std::vector<MapPoint>& ground, MapPoint corner) {
    constexpr double kFar = 1e12;
    LocalRing ring{{}, kFar, -kFar, kFar, -kFar, {}, {}, {}};
    for (const MapPoint& p : ground) {
        const LongXY local{p.x - corner.x, p.y - corner.y};
        ring.points.push_back(local);
        ring.left = std::min(ring.left, static_cast<double>(local.x));
        ring.right = std::max(ring.right, static_cast<double>(local.x));
        ring.bottom = std::min(ring.bottom, static_cast<double>(local.y));
        ring.top = std::max(ring.top, static_cast<double>(local.y));
    }
    // An edge wholly beyond the mesh's reach (and the gap) to the west, north or south neither comes near a
    // point of the mesh nor crosses its ray east; one wholly beyond it to the east may only be crossed.
    constexpr double kOuter = kMeshReach + kClearGroundGap;
    for (std::size_t i = 0; i < ring.points.size(); ++i) {
        const LongXY& a = ring.points[i];
        const LongXY& b = ring.points[(i + 1) % ring.points.size()];
        if (std::max(a.x, b.x) < -kOuter || std::min(a.y, b.y) > kMeshSide + kOuter ||
            std::max(a.y, b.y) < -kOuter) {
            continue;
        }
        if (std::min(a.x, b.x) > kMeshSide + kOuter) {
            ring.eastEdges.emplace_back(a, b);
        } else {
            ring.nearEdges.emplace_back(a, b);
        }
    }
    // A cell that no edge comes within the gap of lies wholly on one side of the ring: its middle tells.
    std::vector<std::int8_t> cells(static_cast<std::size_t>(kCellsPerSide * kCellsPerSide), kCellEdge);
    for (int row = 0; row < kCellsPerSide; ++row) {
        for (int column = 0; column < kCellsPerSide; ++column) {
            const double left = column * kCellSide - kClearGroundGap;
            const double right = (column + 1) * kCellSide + kClearGroundGap;
            const double bottom = row * kCellSide - kClearGroundGap;
            const double top = (row + 1) * kCellSide + kClearGroundGap;
            const bool edge = std::any_of(ring.nearEdges.begin(), ring.nearEdges.end(), [&](const auto& e) {
                return std::max(e.first.x, e.second.x) >= left && std::min(e.first.x, e.second.x) <= right &&
                       std::max(e.first.y, e.second.y) >= bottom && std::min(e.first.y, e.second.y) <= top;
            });
            if (!edge) {
                cells[static_cast<std::size_t>(row * kCellsPerSide + column)] =
                    InOrNear(ring, (column + 0.5) * kCellSide, (row + 0.5) * kCellSide) ? kCellCovered
                                                                                        : kCellClear;
            }
        }
    }
    ring.cells = std::move(cells);
    return ring;
}

// Whether a ring reaches into a mesh or within the gap of it.
bool ReachesMesh(const LocalRing& ring) {
    return ring.points.size() >= 3 && ring.right > -kClearGroundGap &&
           ring.left < kMeshSide + kClearGroundGap && ring.top > -kClearGroundGap &&
           ring.bottom < kMeshSide + kClearGroundGap;
}

// A river in a mesh's own units: its water and its course.
struct LocalRiver {
    LocalRing water;
    std::vector<LongXY> course;
};

// The angle between two lines, 0 to 90 degrees.
double LineAngle(double ax, double ay, double bx, double by) {
    return std::atan2(std::abs(ax * by - ay * bx), std::abs(ax * bx + ay * by)) * 180.0 / std::numbers::pi;
}

// The direction of a river's course nearest a point.
std::pair<double, double> CourseDirection(const LocalRiver& river, double x, double y) {
    std::pair<double, double> direction{1.0, 0.0};
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < river.course.size(); ++i) {
        const double distance = SegmentDistance(x, y, river.course[i], river.course[i + 1]);
        if (distance < nearest) {
            nearest = distance;
            direction = {static_cast<double>(river.course[i + 1].x - river.course[i].x),
                         static_cast<double>(river.course[i + 1].y - river.course[i].y)};
        }
    }
    return direction;
}

// ---- One mesh

// Sorts records by level, keeping their order within a level (a counting sort), and answers the new
// index of every old one.
template <typename Record>
std::vector<std::int32_t> SortRecordsByLevel(std::vector<Record>& records) {
    std::array<std::int32_t, ROAD_LEVEL_COUNT + 1> start{};
    for (const Record& record : records) {
        ++start[static_cast<std::size_t>(record.level)];
    }
    for (std::size_t level = 1, sum = 0; level < start.size(); ++level) {
        const std::int32_t count = start[level];
        start[level] = static_cast<std::int32_t>(sum);
        sum += static_cast<std::size_t>(count);
    }
    std::vector<std::int32_t> newIndex(records.size());
    std::vector<Record> sorted(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        newIndex[i] = start[static_cast<std::size_t>(records[i].level)]++;
        sorted[static_cast<std::size_t>(newIndex[i])] = std::move(records[i]);
    }
    records = std::move(sorted);
    return newIndex;
}

enum Edge { kWest = 0, kEast, kSouth, kNorth };

// The nodes of a mesh on its edges, by their place along the edge.
struct EdgeNodes {
    std::array<std::vector<std::pair<std::int32_t, std::int32_t>>, 4> edges; // (place, node index)

    std::int32_t Find(Edge edge, std::int32_t place) const {
        for (const auto& [at, node] : edges[edge]) {
            if (at == place) {
                return node;
            }
        }
        return -1;
    }
};

class CMeshBuilder {
public:
    CMeshBuilder(const RoadNetworkDesc& desc, int column, int row, CRoadNameTable* names)
        : m_desc(desc), m_column(column), m_row(row), m_names(names) {}

    // Builds the mesh into `mesh` (cleared first) and its edge nodes into `edges`.
    void Build(RoadMeshModel& mesh, EdgeNodes& edges);

private:
    int Density() const {
        const int span = std::max(m_desc.maxDensity - m_desc.minDensity + 1, 1);
        return m_desc.minDensity +
               static_cast<int>(Draw(m_desc, m_column, m_row, kDensity, 0) % static_cast<unsigned>(span));
    }
    std::int32_t Place(int i) const {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(kMeshSide) * i + m_k / 2) / m_k);
    }
    bool IsMainLine(int i) const { return i % m_m == 0; }
    int LineClass(int i) const {
        if (i == 2 * m_m) {
            return 2;
        }
        if (IsMainLine(i)) {
            return 4;
        }
        return i % 2 == 0 ? 6 : 8;
    }
    std::int32_t NodeAt(int i, int j) const {
        return m_gridNodes[static_cast<std::size_t>(i * (m_k + 1) + j)];
    }
    std::int32_t AddNode(RoadLocalPoint position, std::uint8_t attribute = 0, std::u16string name = {});
    std::int32_t AddLink(std::int32_t from, std::int32_t to, RoadLinkAttribute attribute,
                         std::int32_t nameOffset, std::vector<RoadLocalPoint> via = {});
    // A street link as AddLink adds it, but cut back to dead ends short of the clear grounds it meets:
    // -1 when it is cut.
    std::int32_t AddStreetLink(std::int32_t from, std::int32_t to, RoadLinkAttribute attribute,
                               std::int32_t nameOffset, std::vector<RoadLocalPoint> via);
    bool InClearGround(double x, double y) const {
        return std::any_of(m_clearRings.begin(), m_clearRings.end(),
                           [x, y](const LocalRing& ring) { return InOrNear(ring, x, y); });
    }
    // Marks the samples of a link's shape where it runs into a river's water other than on a bridge.
    template <typename Sample>
    void MarkRiverWater(const std::vector<Sample>& samples, std::vector<bool>& wet) const;
    // Joins dead ends that the cuts left close to each other, where the crossing they would have met at lies
    // at the shore: the road bends round the shore there rather than ending twice.
    void JoinDeadEnds();
    // Whether the straight way between two points keeps clear of the clear grounds and the rivers.
    bool DryBetween(RoadLocalPoint a, RoadLocalPoint b) const;
    // Leaves out the nodes that no link reaches (where the clear grounds took their links).
    void RemoveLooseNodes(EdgeNodes& edges);
    std::int32_t NameOffset(std::uint16_t code, const std::u16string& name) {
        return m_names != nullptr ? m_names->Add(code, name) : -1;
    }
    std::u16string MainRoadName(bool vertical, int i) const;
    // The class of a street link between two points of the mesh: the line's class, but a narrow street whose
    // middle lies in a car-street area is a car street.
    int StreetClass(int lineClass, RoadLocalPoint a, RoadLocalPoint b) const;
    void AddStreets(bool vertical);
    // The highways of the mesh with their ends on its edges; where an east-west and a north-south highway
    // cross they share a junction node.
    void AddHighways(EdgeNodes& edges);
    // One highway along the mesh, from its west (south) end through the interchange to its east (north)
    // end, joined by ramps to the national-road crossing; through the junction node when not -1.
    void AddHighway(bool northSouth, std::int32_t junction, EdgeNodes& edges);
    // The east-west highway as two carriageways with a diamond interchange (DividedHighwayLayout).
    void AddDividedHighway(EdgeNodes& edges);
    // The north terminal of the divided highway's interchange on the national road north of its crossing,
    // splitting the road's link there; -1 where that link is missing.
    std::int32_t AddNorthTerminal();
    std::u16string HighwayName(bool northSouth) const;
    void SortByLevel(EdgeNodes& edges);
    void AddRegulations();

    const RoadNetworkDesc& m_desc;
    int m_column;
    int m_row;
    CRoadNameTable* m_names;
    int m_m = 1;
    int m_k = 4;
    RoadMeshModel* m_mesh = nullptr;
    std::vector<std::int32_t> m_gridNodes;               // (i, j) -> node, -1 none; i, j from 0 to k
    std::vector<std::int32_t> m_eastLinks, m_northLinks; // the link leaving grid node (i, j) east / north
    std::vector<LocalRing> m_clearRings;                 // the clear grounds that reach the mesh
    std::vector<LocalRiver> m_rivers;                    // the rivers that reach the mesh
    // The dead ends made where a street was cut back, with the attribute and name of its street.
    struct DeadEnd {
        std::int32_t node;
        RoadLinkAttribute attribute;
        std::int32_t nameOffset;
    };
    std::vector<DeadEnd> m_deadEnds;
};

std::int32_t CMeshBuilder::AddNode(RoadLocalPoint position, std::uint8_t attribute, std::u16string name) {
    m_mesh->nodes.push_back(RoadModelNode{position, attribute, 5, std::move(name)});
    return static_cast<std::int32_t>(m_mesh->nodes.size() - 1);
}

std::int32_t CMeshBuilder::AddLink(std::int32_t from, std::int32_t to, RoadLinkAttribute attribute,
                                   std::int32_t nameOffset, std::vector<RoadLocalPoint> via) {
    const int roadClass = attribute.roadClass;
    RoadModelLink link;
    link.from = from;
    link.to = to;
    link.attribute = attribute.Word();
    link.level = RoadLevelOfClass(roadClass);
    link.via = std::move(via);
    link.nameOffset = nameOffset;
    m_mesh->links.push_back(std::move(link));
    for (const std::int32_t node : {from, to}) {
        RoadModelNode& end = m_mesh->nodes[static_cast<std::size_t>(node)];
        end.level = std::min(end.level, RoadLevelOfClass(roadClass));
    }
    return static_cast<std::int32_t>(m_mesh->links.size() - 1);
}

std::int32_t CMeshBuilder::AddStreetLink(std::int32_t from, std::int32_t to, RoadLinkAttribute attribute,
                                         std::int32_t nameOffset, std::vector<RoadLocalPoint> via) {
    if (m_clearRings.empty() && m_rivers.empty()) {
        return AddLink(from, to, attribute, nameOffset, std::move(via));
    }
    // The shape sampled every few units: the segment each sample lies on, whether it is the segment's first
    // point, and the length along the shape to it.
    std::vector<RoadLocalPoint> shape{m_mesh->nodes[static_cast<std::size_t>(from)].position};
    shape.insert(shape.end(), via.begin(), via.end());
    shape.push_back(m_mesh->nodes[static_cast<std::size_t>(to)].position);
    // Most streets keep clear of every ground and river: they are taken as they are, without the samples.
    const auto touches = [this](double x, double y) {
        return InClearGround(x, y) ||
               std::any_of(m_rivers.begin(), m_rivers.end(),
                           [x, y](const LocalRiver& r) { return InOrNear(r.water, x, y); });
    };
    bool touched = false;
    for (std::size_t k = 0; k + 1 < shape.size() && !touched; ++k) {
        const double dx = shape[k + 1].x - shape[k].x;
        const double dy = shape[k + 1].y - shape[k].y;
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 10.0)));
        for (int s = 0; s <= steps && !touched; ++s) {
            const double t = static_cast<double>(s) / steps;
            touched = touches(shape[k].x + t * dx, shape[k].y + t * dy);
        }
    }
    if (!touched) {
        return AddLink(from, to, attribute, nameOffset, std::move(via));
    }
    struct Sample {
        double x, y, along;
        std::size_t segment;
        bool first;
    };
    std::vector<Sample> samples;
    double along = 0.0;
    for (std::size_t k = 0; k + 1 < shape.size(); ++k) {
        const double dx = shape[k + 1].x - shape[k].x;
        const double dy = shape[k + 1].y - shape[k].y;
        const double length = std::hypot(dx, dy);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 10.0)));
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            samples.push_back({shape[k].x + t * dx, shape[k].y + t * dy, along + t * length, k, s == 0});
        }
        along += length;
    }
    samples.push_back({static_cast<double>(shape.back().x), static_cast<double>(shape.back().y), along,
                       shape.size() - 2, false});
    std::vector<bool> wet(samples.size(), false);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        wet[i] = InClearGround(samples[i].x, samples[i].y);
    }
    MarkRiverWater(samples, wet);
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (wet[i]) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == samples.size()) {
        return AddLink(from, to, attribute, nameOffset, std::move(via));
    }
    // A dead end is open both ways; a piece shorter than a short block would only poke at the shore, and is
    // left out.
    constexpr double kShortest = 200.0;
    attribute.oneWay = ROAD_ONE_WAY_NONE;
    const auto point = [](const Sample& sample) {
        return RoadLocalPoint{static_cast<std::int32_t>(std::lround(sample.x)),
                              static_cast<std::int32_t>(std::lround(sample.y))};
    };
    if (first > 0 && samples[first - 1].along >= kShortest) {
        const Sample& end = samples[first - 1];
        const std::size_t through = end.first ? end.segment : end.segment + 1;
        const std::int32_t deadEnd = AddNode(point(end));
        AddLink(from, deadEnd, attribute, nameOffset,
                std::vector<RoadLocalPoint>(shape.begin() + 1,
                                            shape.begin() + static_cast<std::ptrdiff_t>(through)));
        m_deadEnds.push_back(DeadEnd{deadEnd, attribute, nameOffset});
    }
    if (last + 1 < samples.size() && along - samples[last + 1].along >= kShortest) {
        const Sample& start = samples[last + 1];
        const std::int32_t deadEnd = AddNode(point(start));
        AddLink(deadEnd, to, attribute, nameOffset,
                std::vector<RoadLocalPoint>(shape.begin() + static_cast<std::ptrdiff_t>(start.segment) + 1,
                                            shape.end() - 1));
        m_deadEnds.push_back(DeadEnd{deadEnd, attribute, nameOffset});
    }
    return -1;
}

template <typename Sample>
void CMeshBuilder::MarkRiverWater(const std::vector<Sample>& samples, std::vector<bool>& wet) const {
    for (const LocalRiver& river : m_rivers) {
        for (std::size_t i = 0; i < samples.size();) {
            if (!InOrNear(river.water, samples[i].x, samples[i].y)) {
                ++i;
                continue;
            }
            // One stretch in the water: a bridge when the link runs across it steeply to the river's course.
            std::size_t j = i;
            while (j + 1 < samples.size() && InOrNear(river.water, samples[j + 1].x, samples[j + 1].y)) {
                ++j;
            }
            const Sample& a = samples[i == j && i > 0 ? i - 1 : i];
            const Sample& b = samples[i == j && j + 1 < samples.size() ? j + 1 : j];
            const Sample& middle = samples[(i + j) / 2];
            const auto [cx, cy] = CourseDirection(river, middle.x, middle.y);
            if (LineAngle(b.x - a.x, b.y - a.y, cx, cy) < kBridgeAngle) {
                std::fill(wet.begin() + static_cast<std::ptrdiff_t>(i),
                          wet.begin() + static_cast<std::ptrdiff_t>(j) + 1, true);
            }
            i = j + 1;
        }
    }
}

bool CMeshBuilder::DryBetween(RoadLocalPoint a, RoadLocalPoint b) const {
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 10.0)));
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const double x = a.x + t * (b.x - a.x);
        const double y = a.y + t * (b.y - a.y);
        const bool river = std::any_of(m_rivers.begin(), m_rivers.end(),
                                       [x, y](const LocalRiver& r) { return InOrNear(r.water, x, y); });
        if (river || InClearGround(x, y)) {
            return false;
        }
    }
    return true;
}

void CMeshBuilder::JoinDeadEnds() {
    constexpr double kReach = 120.0;
    std::vector<bool> joined(m_deadEnds.size(), false);
    for (std::size_t i = 0; i < m_deadEnds.size(); ++i) {
        for (std::size_t j = i + 1; j < m_deadEnds.size() && !joined[i]; ++j) {
            if (joined[j]) {
                continue;
            }
            const RoadLocalPoint a = m_mesh->nodes[static_cast<std::size_t>(m_deadEnds[i].node)].position;
            const RoadLocalPoint b = m_mesh->nodes[static_cast<std::size_t>(m_deadEnds[j].node)].position;
            if (std::hypot(b.x - a.x, b.y - a.y) > kReach) {
                continue;
            }
            // Only over dry ground: the two ends of a street cut at a river or a lake lie on its two shores.
            if (!DryBetween(a, b)) {
                continue;
            }
            // The join takes the greater of the two roads.
            const DeadEnd& greater = m_deadEnds[i].attribute.roadClass <= m_deadEnds[j].attribute.roadClass
                                         ? m_deadEnds[i]
                                         : m_deadEnds[j];
            AddLink(m_deadEnds[i].node, m_deadEnds[j].node, greater.attribute, greater.nameOffset);
            joined[i] = true;
            joined[j] = true;
        }
    }
}

void CMeshBuilder::RemoveLooseNodes(EdgeNodes& edges) {
    RoadMeshModel& mesh = *m_mesh;
    std::vector<bool> used(mesh.nodes.size(), false);
    for (const RoadModelLink& link : mesh.links) {
        used[static_cast<std::size_t>(link.from)] = true;
        used[static_cast<std::size_t>(link.to)] = true;
    }
    if (std::all_of(used.begin(), used.end(), [](bool u) { return u; })) {
        return;
    }
    std::vector<std::int32_t> newIndex(mesh.nodes.size(), -1);
    std::size_t kept = 0;
    for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
        if (used[n]) {
            newIndex[n] = static_cast<std::int32_t>(kept);
            mesh.nodes[kept++] = std::move(mesh.nodes[n]);
        }
    }
    mesh.nodes.resize(kept);
    for (RoadModelLink& link : mesh.links) {
        link.from = newIndex[static_cast<std::size_t>(link.from)];
        link.to = newIndex[static_cast<std::size_t>(link.to)];
    }
    for (std::int32_t& node : m_gridNodes) {
        node = node >= 0 ? newIndex[static_cast<std::size_t>(node)] : -1;
    }
    for (auto& edge : edges.edges) {
        std::erase_if(edge, [&newIndex](const auto& entry) {
            return newIndex[static_cast<std::size_t>(entry.second)] < 0;
        });
        for (auto& entry : edge) {
            entry.second = newIndex[static_cast<std::size_t>(entry.second)];
        }
    }
}

std::u16string CMeshBuilder::MainRoadName(bool vertical, int i) const {
    // Named by the line across the whole grid, so that a road keeps its name from mesh to mesh.
    const int across = vertical ? m_column : m_row;
    const int number = i == 2 * m_m ? (vertical ? 100 : 200) + across
                                    : (vertical ? 300 : 600) + 2 * across + (i > 2 * m_m ? 1 : 0);
    const std::string text = (i == 2 * m_m ? "国道" : "県道") + std::to_string(number) + "号";
    return std::u16string(FromUtf8(text).View());
}

int CMeshBuilder::StreetClass(int lineClass, RoadLocalPoint a, RoadLocalPoint b) const {
    if (lineClass != 8) {
        return lineClass;
    }
    const MapPoint corner = RoadMeshCorner(m_mesh->meshCode);
    const std::int32_t x = corner.x + (a.x + b.x) / 2;
    const std::int32_t y = corner.y + (a.y + b.y) / 2;
    for (const RoadNetworkDesc::CarStreetArea& area : m_desc.carStreetAreas) {
        if (std::abs(x - area.middle.x) <= area.halfSide && std::abs(y - area.middle.y) <= area.halfSide) {
            return 6;
        }
    }
    return lineClass;
}

void CMeshBuilder::AddStreets(bool vertical) {
    for (int i = 1; i < m_k; ++i) {
        const int roadClass = LineClass(i);
        const bool main = IsMainLine(i);
        int oneWay = ROAD_ONE_WAY_NONE;
        if (roadClass == 8 && Chance(m_desc, m_column, m_row, kOneWayLine,
                                     static_cast<std::uint64_t>(i * 2 + vertical), m_desc.oneWayShare)) {
            oneWay = i % 4 == 1 ? ROAD_ONE_WAY_FORWARD : ROAD_ONE_WAY_BACKWARD;
        }
        std::int32_t nameOffset = -1;
        if (main) {
            nameOffset =
                NameOffset(static_cast<std::uint16_t>(roadClass == 2 ? 2 : 4), MainRoadName(vertical, i));
        }
        const int first = main ? 0 : 1;
        const int last = main ? m_k : m_k - 1;
        for (int j = first; j < last; ++j) {
            const std::int32_t from = vertical ? NodeAt(i, j) : NodeAt(j, i);
            const std::int32_t to = vertical ? NodeAt(i, j + 1) : NodeAt(j + 1, i);
            const RoadLocalPoint a = m_mesh->nodes[static_cast<std::size_t>(from)].position;
            const RoadLocalPoint b = m_mesh->nodes[static_cast<std::size_t>(to)].position;
            std::vector<RoadLocalPoint> via;
            if (!main) {
                // A kink beside the middle of the street.
                const std::int32_t room = std::max<std::int32_t>((Place(1) - Place(0)) / 8, 1);
                const auto kink = static_cast<std::int32_t>(
                                      Draw(m_desc, m_column, m_row, kKink,
                                           static_cast<std::uint64_t>((i * (m_k + 1) + j) * 2 + vertical)) %
                                      static_cast<std::uint64_t>(2 * room + 1)) -
                                  room;
                via.push_back(vertical ? RoadLocalPoint{a.x + kink, (a.y + b.y) / 2}
                                       : RoadLocalPoint{(a.x + b.x) / 2, a.y + kink});
            }
            const std::int32_t link =
                AddStreetLink(from, to, {.roadClass = StreetClass(roadClass, a, b), .oneWay = oneWay},
                              nameOffset, std::move(via));
            const std::size_t at = static_cast<std::size_t>(vertical ? i * (m_k + 1) + j : j * (m_k + 1) + i);
            (vertical ? m_northLinks : m_eastLinks)[at] = link;
        }
    }
}

std::u16string CMeshBuilder::HighwayName(bool northSouth) const {
    // The middle row's east-west highway has the description's name; the others are numbered by the row or
    // the column they run along.
    if (!northSouth && m_row == m_desc.meshRows / 2) {
        return m_desc.highwayName;
    }
    const std::string number = std::to_string(northSouth ? m_column : m_row);
    return m_desc.highwayName + std::u16string(FromUtf8((northSouth ? " N" : " E") + number).View());
}

void CMeshBuilder::AddHighways(EdgeNodes& edges) {
    if (!m_desc.highway) {
        return;
    }
    const int spacing = m_desc.highwaySpacing;
    const auto onLine = [spacing](int at, int middle) {
        return spacing <= 0 ? at == middle : ((at - middle) % spacing + spacing) % spacing == 0;
    };
    const bool eastWest = onLine(m_row, m_desc.meshRows / 2);
    const bool northSouth = spacing > 0 && onLine(m_column, m_desc.meshColumns / 2);
    if (eastWest && m_desc.dividedHighway && spacing <= 0) {
        AddDividedHighway(edges);
        return;
    }
    const std::int32_t junction =
        eastWest && northSouth ? AddNode({kHighwayX, kHighwayY}, static_cast<std::uint8_t>(3 << 2)) : -1;
    if (eastWest) {
        AddHighway(false, junction, edges);
    }
    if (northSouth) {
        AddHighway(true, junction, edges);
    }
}

void CMeshBuilder::AddHighway(bool northSouth, std::int32_t junction, EdgeNodes& edges) {
    // Points along the highway, by the place along it (x, or y for a north-south one).
    const auto at = [northSouth](std::int32_t along, std::int32_t aside = 0) {
        return northSouth ? RoadLocalPoint{kHighwayX + aside, along}
                          : RoadLocalPoint{along, kHighwayY + aside};
    };
    const std::int32_t rampAt = northSouth ? kNorthSouthRamp : kRampY;
    const std::int32_t first = AddNode(at(0));
    const auto column = static_cast<std::size_t>(m_column);
    const RoadNetworkDesc::FacilityNode facility = !northSouth && column < m_desc.interchangeNodes.size()
                                                       ? m_desc.interchangeNodes[column]
                                                       : RoadNetworkDesc::FacilityNode{};
    const std::int32_t ramp =
        AddNode(at(rampAt), static_cast<std::uint8_t>((facility.kind & 7) << 2), facility.name);
    const std::int32_t last = AddNode(at(kMeshSide));
    const std::int32_t highwayName = NameOffset(1, HighwayName(northSouth));
    // A gentle wave through shape points every 1400 units.
    const auto wave = [&at](std::int32_t from, std::int32_t to) {
        std::vector<RoadLocalPoint> via;
        for (std::int32_t x = (from / 1400 + 1) * 1400; x < to - 700; x += 1400) {
            via.push_back(at(x, (x / 1400) % 2 == 0 ? 40 : -40));
        }
        return via;
    };
    // The nodes along the highway in order, the junction where it lies.
    std::vector<std::pair<std::int32_t, std::int32_t>> stops{{first, 0}, {ramp, rampAt}, {last, kMeshSide}};
    if (junction >= 0) {
        const std::int32_t place = northSouth ? kHighwayY : kHighwayX;
        stops.insert(place < rampAt ? stops.begin() + 1 : stops.begin() + 2, {junction, place});
    }
    std::vector<std::int32_t> links;
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
        links.push_back(AddLink(stops[k].first, stops[k + 1].first, kMainLine, highwayName,
                                wave(stops[k].second, stops[k + 1].second)));
    }
    // The links into and out of the interchange.
    std::int32_t intoRamp = -1;
    std::int32_t outOfRamp = -1;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const RoadModelLink& link = m_mesh->links[static_cast<std::size_t>(links[k])];
        intoRamp = link.to == ramp ? links[k] : intoRamp;
        outOfRamp = link.from == ramp ? links[k] : outOfRamp;
    }
    const auto index = static_cast<std::size_t>(northSouth ? m_row : m_column);
    const bool named = !northSouth && index < m_desc.interchangeNames.size();
    const std::u16string interchange =
        named ? m_desc.interchangeNames[index]
              : u"IC " + std::u16string(1, static_cast<char16_t>((northSouth ? u'a' : u'A') + index % 26));
    m_mesh->links[static_cast<std::size_t>(intoRamp)].junctionAhead = interchange;
    if (!northSouth) {
        m_mesh->links[static_cast<std::size_t>(intoRamp)].sections.push_back(
            LinkSection{1, 1, 2}); // a tunnel
    }
    m_mesh->links[static_cast<std::size_t>(outOfRamp)].junctionBack = interchange;
    // Exit and entrance between the highway and the national-road crossing.
    const std::int32_t crossing = NodeAt(2 * m_m, 2 * m_m);
    const auto beside = [northSouth](std::int32_t along, std::int32_t aside) {
        return northSouth ? RoadLocalPoint{aside, along} : RoadLocalPoint{along, aside};
    };
    const std::int32_t exitVia = northSouth ? 4600 : 5400;
    const std::int32_t entranceVia = northSouth ? 4700 : 5300;
    const std::int32_t exit = AddLink(ramp, crossing, kRamp, -1, {beside(exitVia, 5040)});
    AddLink(crossing, ramp, kRamp, -1, {beside(entranceVia, 5020)});
    m_mesh->links[static_cast<std::size_t>(exit)].junctionAhead =
        named ? interchange + u"出口" : u"Exit " + interchange;
    edges.edges[northSouth ? kSouth : kWest].emplace_back(northSouth ? kHighwayX : kHighwayY, first);
    edges.edges[northSouth ? kNorth : kEast].emplace_back(northSouth ? kHighwayX : kHighwayY, last);
}

std::int32_t CMeshBuilder::AddNorthTerminal() {
    using L = DividedHighwayLayout;
    const std::int32_t crossing = NodeAt(2 * m_m, 2 * m_m);
    const std::int32_t north = m_northLinks[static_cast<std::size_t>(2 * m_m * (m_k + 1) + 2 * m_m)];
    if (crossing < 0 || north < 0) {
        return -1;
    }
    // The national road's link north from the crossing runs on from the terminal; a link of its own joins
    // the crossing to the terminal.
    const std::int32_t terminal = AddNode(L::northTerminal);
    RoadModelLink piece = m_mesh->links[static_cast<std::size_t>(north)];
    m_mesh->links[static_cast<std::size_t>(north)].from = terminal;
    piece.to = terminal;
    piece.via.clear();
    m_mesh->links.push_back(std::move(piece));
    m_mesh->nodes[static_cast<std::size_t>(terminal)].level = m_mesh->links.back().level;
    return terminal;
}

void CMeshBuilder::AddDividedHighway(EdgeNodes& edges) {
    using L = DividedHighwayLayout;
    const std::int32_t crossing = NodeAt(2 * m_m, 2 * m_m);
    const std::int32_t terminal = AddNorthTerminal();
    if (crossing < 0 || terminal < 0) {
        return;
    }
    // The expressway runs on west and east of the interchange but for the first and the last column, where
    // it begins and ends.
    const bool west = m_column > 0;
    const bool east = m_column + 1 < m_desc.meshColumns;
    const auto column = static_cast<std::size_t>(m_column);
    const RoadNetworkDesc::FacilityNode facility = column < m_desc.interchangeNodes.size()
                                                       ? m_desc.interchangeNodes[column]
                                                       : RoadNetworkDesc::FacilityNode{};
    const bool named = column < m_desc.interchangeNames.size();
    const std::u16string interchange =
        named ? m_desc.interchangeNames[column]
              : u"IC " + std::u16string(1, static_cast<char16_t>(u'A' + column % 26));
    const std::int32_t highwayName = NameOffset(1, HighwayName(false));
    const auto exitNode = [&](RoadLocalPoint at) {
        return AddNode(at, static_cast<std::uint8_t>((facility.kind & 7) << 2), facility.name);
    };
    // The node where an entrance joins names the interchange alone, without the tags of the facilities it
    // shares its place with: guidance passes it by, and names the entrance after it.
    const auto entranceNode = [&](RoadLocalPoint at) {
        return AddNode(at, static_cast<std::uint8_t>(kPassedNodeKind << 2),
                       named ? interchange : facility.name);
    };
    // A gentle wave through shape points every 1400 units, alike on both carriageways, in the order of
    // travel.
    const auto wave = [](std::int32_t from, std::int32_t to, std::int32_t y) {
        std::vector<RoadLocalPoint> via;
        for (std::int32_t x = (std::min(from, to) / 1400 + 1) * 1400; x < std::max(from, to) - 700;
             x += 1400) {
            via.push_back({x, y + ((x / 1400) % 2 == 0 ? 20 : -20)});
        }
        if (from > to) {
            std::reverse(via.begin(), via.end());
        }
        return via;
    };
    const auto ramp = [&](std::int32_t from, std::int32_t to, std::span<const RoadLocalPoint> via) {
        return AddLink(from, to, kRamp, -1, {via.begin(), via.end()});
    };
    // A carriageway's link into the interchange's exit: the junction's name ahead, and a tunnel.
    const auto intoExit = [&](std::int32_t link) {
        RoadModelLink& into = m_mesh->links[static_cast<std::size_t>(link)];
        into.junctionAhead = interchange;
        into.sections.push_back(LinkSection{1, 1, 2});
    };
    const std::u16string exitName = named ? interchange + u"出口" : u"Exit " + interchange;

    // Eastbound, on the north side.
    std::int32_t eastbound = -1; // the node the carriageway has reached
    if (west) {
        const std::int32_t start = AddNode({0, L::eastboundY});
        const std::int32_t exit = exitNode({L::westRampX, L::eastboundY});
        intoExit(AddLink(start, exit, kCarriageway, highwayName, wave(0, L::westRampX, L::eastboundY)));
        m_mesh->links[static_cast<std::size_t>(ramp(exit, terminal, L::eastboundExitVia))].junctionAhead =
            exitName;
        edges.edges[kWest].emplace_back(L::eastboundY, start);
        eastbound = exit;
    }
    if (east) {
        const std::int32_t entrance = entranceNode({L::eastRampX, L::eastboundY});
        ramp(terminal, entrance, L::eastboundEntranceVia);
        if (eastbound >= 0) {
            AddLink(eastbound, entrance, kCarriageway, highwayName,
                    wave(L::westRampX, L::eastRampX, L::eastboundY));
        }
        const std::int32_t end = AddNode({kMeshSide, L::eastboundY});
        AddLink(entrance, end, kCarriageway, highwayName, wave(L::eastRampX, kMeshSide, L::eastboundY));
        edges.edges[kEast].emplace_back(L::eastboundY, end);
    }
    // Westbound, on the south side.
    std::int32_t westbound = -1;
    if (east) {
        const std::int32_t start = AddNode({kMeshSide, L::westboundY});
        const std::int32_t exit = exitNode({L::eastRampX, L::westboundY});
        intoExit(
            AddLink(start, exit, kCarriageway, highwayName, wave(kMeshSide, L::eastRampX, L::westboundY)));
        m_mesh->links[static_cast<std::size_t>(ramp(exit, crossing, L::westboundExitVia))].junctionAhead =
            exitName;
        edges.edges[kEast].emplace_back(L::westboundY, start);
        westbound = exit;
    }
    if (west) {
        const std::int32_t entrance = entranceNode({L::westRampX, L::westboundY});
        ramp(crossing, entrance, L::westboundEntranceVia);
        if (westbound >= 0) {
            AddLink(westbound, entrance, kCarriageway, highwayName,
                    wave(L::eastRampX, L::westRampX, L::westboundY));
        }
        const std::int32_t end = AddNode({0, L::westboundY});
        AddLink(entrance, end, kCarriageway, highwayName, wave(L::westRampX, 0, L::westboundY));
        edges.edges[kWest].emplace_back(L::westboundY, end);
    }
}

void CMeshBuilder::SortByLevel(EdgeNodes& edges) {
    RoadMeshModel& mesh = *m_mesh;
    const std::vector<std::int32_t> newNode = SortRecordsByLevel(mesh.nodes);
    const std::vector<std::int32_t> newLink = SortRecordsByLevel(mesh.links);
    for (RoadModelLink& link : mesh.links) {
        link.from = newNode[static_cast<std::size_t>(link.from)];
        link.to = newNode[static_cast<std::size_t>(link.to)];
    }
    for (std::int32_t& node : m_gridNodes) {
        node = node >= 0 ? newNode[static_cast<std::size_t>(node)] : -1;
    }
    for (std::vector<std::int32_t>* table : {&m_eastLinks, &m_northLinks}) {
        for (std::int32_t& link : *table) {
            link = link >= 0 ? newLink[static_cast<std::size_t>(link)] : -1;
        }
    }
    for (auto& edge : edges.edges) {
        for (auto& [place, node] : edge) {
            node = newNode[static_cast<std::size_t>(node)];
        }
    }
}

void CMeshBuilder::AddRegulations() {
    const std::uint32_t code = m_mesh->meshCode;
    // No left turn from the main road coming up from the south into the main road leading west.
    for (int i = m_m; i < m_k; i += m_m) {
        for (int j = m_m; j < m_k; j += m_m) {
            if (!Chance(m_desc, m_column, m_row, kTurnBan, static_cast<std::uint64_t>(i * (m_k + 1) + j),
                        m_desc.turnBanShare)) {
                continue;
            }
            const std::int32_t fromSouth = m_northLinks[static_cast<std::size_t>(i * (m_k + 1) + j - 1)];
            const std::int32_t toWest = m_eastLinks[static_cast<std::size_t>((i - 1) * (m_k + 1) + j)];
            if (fromSouth < 0 || toWest < 0) {
                continue; // a clear ground cut one of them short of the crossing
            }
            RoadModelRegulation ban;
            ban.kind = 1; // the west link is stored eastwards and entered against it
            ban.refs = {RegulationRef{toWest, code}, RegulationRef{fromSouth, code}};
            m_mesh->regulations.push_back(std::move(ban));
        }
    }
    // Class-8 links closed on school mornings.
    for (std::int32_t l = 0; l < static_cast<std::int32_t>(m_mesh->links.size()); ++l) {
        if (RoadClassOf(m_mesh->links[static_cast<std::size_t>(l)].attribute) == 8 &&
            Chance(m_desc, m_column, m_row, kTimeRegulation, static_cast<std::uint64_t>(l),
                   m_desc.timeRegulationShare)) {
            RoadModelRegulation closing;
            closing.kind = 3;
            closing.timeFrom = 700;
            closing.timeTo = 900;
            closing.dayCode = 5;
            closing.refs = {RegulationRef{l, code}};
            m_mesh->regulations.push_back(std::move(closing));
        }
    }
}

void CMeshBuilder::Build(RoadMeshModel& mesh, EdgeNodes& edges) {
    const RoadMeshCell origin = RoadMeshCellOf(m_desc.southWestMesh);
    mesh.meshCode = RoadMeshCodeAt(RoadMeshCell{origin.column + m_column, origin.row + m_row});
    mesh.nodes.clear();
    mesh.links.clear();
    mesh.regulations.clear();
    mesh.borders.clear();
    for (auto& edge : edges.edges) {
        edge.clear();
    }
    m_mesh = &mesh;
    m_m = Density();
    m_k = 4 * m_m;
    const auto cells = static_cast<std::size_t>((m_k + 1) * (m_k + 1));
    m_gridNodes.assign(cells, -1);
    m_eastLinks.assign(cells, -1);
    m_northLinks.assign(cells, -1);
    m_clearRings.clear();
    m_rivers.clear();
    m_deadEnds.clear();
    const MapPoint corner = RoadMeshCorner(mesh.meshCode);
    for (const std::vector<MapPoint>& ground : m_desc.clearGrounds) {
        if (LocalRing ring = LocalRingOf(ground, corner); ReachesMesh(ring)) {
            m_clearRings.push_back(std::move(ring));
        }
    }
    for (const RoadNetworkDesc::River& river : m_desc.rivers) {
        LocalRiver local{LocalRingOf(river.water, corner), {}};
        if (!ReachesMesh(local.water)) {
            continue;
        }
        for (const MapPoint& p : river.course) {
            local.course.push_back({p.x - corner.x, p.y - corner.y});
        }
        m_rivers.push_back(std::move(local));
    }

    // Grid nodes: every crossing inside, and the main roads' ends on the edges.
    for (int i = 0; i <= m_k; ++i) {
        for (int j = 0; j <= m_k; ++j) {
            const bool inside = i > 0 && i < m_k && j > 0 && j < m_k;
            const bool mainEnd = (i == 0 || i == m_k) != (j == 0 || j == m_k) &&
                                 ((i == 0 || i == m_k) ? IsMainLine(j) : IsMainLine(i));
            if (!inside && !mainEnd) {
                continue;
            }
            std::uint8_t attribute = 0;
            std::u16string name;
            if (inside && IsMainLine(i) && IsMainLine(j)) {
                attribute = ROAD_NODE_PENALTY;
                name = u"交差点" + std::u16string(1, static_cast<char16_t>(u'0' + i / m_m)) +
                       std::u16string(1, static_cast<char16_t>(u'0' + j / m_m));
            }
            m_gridNodes[static_cast<std::size_t>(i * (m_k + 1) + j)] =
                AddNode({Place(i), Place(j)}, attribute, name);
        }
    }
    for (int i = m_m; i < m_k; i += m_m) {
        edges.edges[kWest].emplace_back(Place(i), NodeAt(0, i));
        edges.edges[kEast].emplace_back(Place(i), NodeAt(m_k, i));
        edges.edges[kSouth].emplace_back(Place(i), NodeAt(i, 0));
        edges.edges[kNorth].emplace_back(Place(i), NodeAt(i, m_k));
    }
    AddStreets(true);
    AddStreets(false);
    JoinDeadEnds();
    AddHighways(edges);
    RemoveLooseNodes(edges);
    SortByLevel(edges);
    AddRegulations();
}

// The meshes of the grid in ascending mesh code, as (code, column, row).
struct GridMesh {
    std::uint32_t code;
    int column;
    int row;
};

std::vector<GridMesh> GridMeshes(const RoadNetworkDesc& desc) {
    const RoadMeshCell origin = RoadMeshCellOf(desc.southWestMesh);
    std::vector<GridMesh> meshes;
    meshes.reserve(static_cast<std::size_t>(desc.meshColumns) * static_cast<std::size_t>(desc.meshRows));
    for (int row = 0; row < desc.meshRows; ++row) {
        for (int column = 0; column < desc.meshColumns; ++column) {
            meshes.push_back(GridMesh{RoadMeshCodeAt(RoadMeshCell{origin.column + column, origin.row + row}),
                                      column, row});
        }
    }
    std::sort(meshes.begin(), meshes.end(),
              [](const GridMesh& a, const GridMesh& b) { return a.code < b.code; });
    return meshes;
}

// The border joins of a mesh to the same nodes on the facing edges of its neighbours in the grid.
void AddBorders(const RoadNetworkDesc& desc, int column, int row, const EdgeNodes& own,
                const std::vector<EdgeNodes>& all, RoadMeshModel& mesh) {
    const RoadMeshCell origin = RoadMeshCellOf(desc.southWestMesh);
    const struct {
        Edge edge;
        Edge facing;
        int columns;
        int rows;
    } sides[] = {
        {kWest, kEast, -1, 0}, {kEast, kWest, 1, 0}, {kSouth, kNorth, 0, -1}, {kNorth, kSouth, 0, 1}};
    for (const auto& side : sides) {
        const int c = column + side.columns;
        const int r = row + side.rows;
        if (c < 0 || r < 0 || c >= desc.meshColumns || r >= desc.meshRows) {
            continue;
        }
        const EdgeNodes& neighbour = all[static_cast<std::size_t>(r * desc.meshColumns + c)];
        const std::uint32_t code = RoadMeshCodeAt(RoadMeshCell{origin.column + c, origin.row + r});
        for (const auto& [place, node] : own.edges[side.edge]) {
            const std::int32_t other = neighbour.Find(side.facing, place);
            if (other >= 0) {
                mesh.borders.push_back(BorderNodeLink{node, code, other});
            }
        }
    }
}

// The edge nodes of every mesh of the grid, by row and column.
std::vector<EdgeNodes> AllEdgeNodes(const RoadNetworkDesc& desc) {
    std::vector<EdgeNodes> all(static_cast<std::size_t>(desc.meshColumns) *
                               static_cast<std::size_t>(desc.meshRows));
    RoadMeshModel scratch;
    for (int row = 0; row < desc.meshRows; ++row) {
        for (int column = 0; column < desc.meshColumns; ++column) {
            CMeshBuilder(desc, column, row, nullptr)
                .Build(scratch, all[static_cast<std::size_t>(row * desc.meshColumns + column)]);
        }
    }
    return all;
}

RoadNetworkStats Generate(const RoadNetworkDesc& desc, CByteSink& data, CByteSink& names,
                          std::vector<RoadMeshEntry>* directory = nullptr) {
    const std::vector<EdgeNodes> edges = AllEdgeNodes(desc);
    const std::vector<GridMesh> meshes = GridMeshes(desc);
    CRoadNameTable nameTable(names, desc.version);
    CRoadDataWriter writer(data, meshes.size(), desc.version);
    RoadNetworkStats stats;
    RoadMeshModel mesh;
    EdgeNodes own;
    for (const GridMesh& grid : meshes) {
        CMeshBuilder(desc, grid.column, grid.row, &nameTable).Build(mesh, own);
        AddBorders(desc, grid.column, grid.row, own, edges, mesh);
        writer.AddMesh(mesh);
        ++stats.meshes;
        stats.nodes += static_cast<std::int64_t>(mesh.nodes.size());
        stats.links += static_cast<std::int64_t>(mesh.links.size());
        stats.regulations += static_cast<std::int64_t>(mesh.regulations.size());
        stats.borderJoins += static_cast<std::int64_t>(mesh.borders.size());
    }
    writer.Finish();
    if (directory != nullptr) {
        *directory = writer.Directory();
    }
    stats.dataBytes = data.Size();
    stats.nameBytes = names.Size();
    return stats;
}

} // namespace

RoadNetworkDesc RoadNetworkDescForLinks(std::int64_t links, std::uint64_t seed) {
    RoadNetworkDesc desc;
    desc.seed = seed;
    desc.highwaySpacing = kHighwaySpacing;
    // The mean of 2 (4m - 1)(4m - 2) over the densities drawn, plus the edge links of the main roads.
    double perMesh = 0.0;
    for (int m = desc.minDensity; m <= desc.maxDensity; ++m) {
        perMesh += 2.0 * (4 * m - 1) * (4 * m - 2) + 12;
    }
    perMesh /= desc.maxDensity - desc.minDensity + 1;
    const double meshes = std::max(1.0, static_cast<double>(links) / perMesh);
    desc.meshColumns = std::max(1, static_cast<int>(std::lround(std::sqrt(meshes))));
    desc.meshRows = std::max(1, static_cast<int>(std::lround(meshes / desc.meshColumns)));
    return desc;
}

RoadNetworkStats GenerateRoadNetwork(const RoadNetworkDesc& desc, const std::filesystem::path& dataFile,
                                     const std::filesystem::path& nameFile) {
    CByteSink data(dataFile);
    CByteSink names(nameFile);
    const RoadNetworkStats stats = Generate(desc, data, names);
    data.Close();
    names.Close();
    return stats;
}

RoadNetworkStats GenerateRoadNetwork(const RoadNetworkDesc& desc, const CDeviceFiles& device) {
    (void)device; // the device's folders are the ones HostPathOf resolves while it lives
    return GenerateRoadNetwork(desc, HostPathOf(kRoadDataPath), HostPathOf(kRoadNamePath));
}

RoadDataFiles GenerateRoadData(const RoadNetworkDesc& desc, RoadNetworkStats* stats) {
    RoadDataFiles files;
    CByteSink data(files.data);
    CByteSink names(files.names);
    const RoadNetworkStats made = Generate(desc, data, names, &files.directory);
    if (stats != nullptr) {
        *stats = made;
    }
    return files;
}

namespace {

RoadMeshModel MeshWithBorders(const RoadNetworkDesc& desc, int column, int row,
                              const std::vector<EdgeNodes>& edges) {
    RoadMeshModel mesh;
    EdgeNodes own;
    CMeshBuilder(desc, column, row, nullptr).Build(mesh, own);
    AddBorders(desc, column, row, own, edges, mesh);
    return mesh;
}

} // namespace

RoadMeshModel GeneratedRoadMesh(const RoadNetworkDesc& desc, int column, int row) {
    return MeshWithBorders(desc, column, row, AllEdgeNodes(desc));
}

std::vector<RoadMeshModel> GeneratedRoadMeshes(const RoadNetworkDesc& desc) {
    const std::vector<EdgeNodes> edges = AllEdgeNodes(desc);
    std::vector<RoadMeshModel> meshes;
    for (int row = 0; row < desc.meshRows; ++row) {
        for (int column = 0; column < desc.meshColumns; ++column) {
            meshes.push_back(MeshWithBorders(desc, column, row, edges));
        }
    }
    return meshes;
}
