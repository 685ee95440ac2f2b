// Small random grids of roads with bans over two to six links, and an exact legal-way oracle over their drawn
// links: the oracle of the property test of route searches under bans.
//
// A grid is up to 7 x 6 nodes (36 at most, a letter or digit each), 90 to 150 units apart across and 60 or 90
// down; each pair of neighbours is joined or not (some grids sparse) by a road of class 2 to 6, either way or
// one-way. Up to three turns through nodes on a mesh edge are banned (two links), and one to five paths of
// two to six links that meet are banned (no entry into a path's last link after all the links before it):
// random walks, some through links of another ban, some whose first links are the last of another's first
// links or the other way round, so that the search's match of the links driven must fall back to a shorter
// path's first links; most at all times, a few in hours that cover the request's time or lie far from it.
// Some grids lie across a mesh edge between two columns, some with a column or a row of nodes on a mesh edge,
// some across the corner of four meshes (between columns and rows, or with a column on the east edge and the
// north edge between rows). No node lies on the corner point of four meshes unless kNodesOnMeshCorners is
// set: the sketch writer does not yet join the copies of such a node in the meshes that only touch it at the
// corner.
//
// The oracle drives as a car may legally: along a link the way its one-way allows, on at a node by any other
// link (never back onto the link it came by, as the search never turns round), never along a banned path in
// force (its links in order, the last entered after all the others). Its state is the drive just made and the
// longest run of links driven last that begins some ban, which is all a ban further on may look at. A car on
// a link drives it from where it is as its heading and its one-way allow, and that link counts as driven for
// a ban that begins with it; a car standing on a node leaves it by any link.
#pragma once

#include "common/navi_common.h"
#include "tools/writers/road_sketch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace bangrids {

// Whether a grid may put a node on the corner point of four meshes (a column on the east edge and a row on
// the north edge). Off while the sketch writer cannot join such a node's copies across the corner.
inline constexpr bool kNodesOnMeshCorners = false;

// One drawn link: from node a to node b, its road class and its one-way (0 either way, 1 a -> b, 2 b -> a).
struct GridLink {
    char a = 0;
    char b = 0;
    int roadClass = 6;
    int oneWay = 0;
};

// A link driven one way: 0 from a to b, 1 from b to a.
struct Drive {
    int link = -1;
    int way = 0;
    auto operator<=>(const Drive&) const = default;
};

struct GridBan {
    std::string nodes;         // the path's nodes, as written in the table
    std::vector<Drive> drives; // along the path
    std::string hours;         // HHMM-HHMM, empty at all times
    bool inForce = true;       // at the request's time
};

// Where the mesh edges run through a grid.
enum class MeshLayout {
    kOneMesh,
    kEdgeBetweenColumns,
    kColumnOnEdge,
    kRowOnEdge,
    kCornerBetweenColumnsAndRows,
    kColumnOnEdgeRowsAcrossCorner,
    kNodeOnCorner,
};

inline const char* LayoutName(MeshLayout layout) {
    switch (layout) {
    case MeshLayout::kOneMesh:
        return "in one mesh";
    case MeshLayout::kEdgeBetweenColumns:
        return "an east edge between two columns";
    case MeshLayout::kColumnOnEdge:
        return "a column on the east edge";
    case MeshLayout::kRowOnEdge:
        return "a row on the north edge";
    case MeshLayout::kCornerBetweenColumnsAndRows:
        return "the corner of four meshes between columns and rows";
    case MeshLayout::kColumnOnEdgeRowsAcrossCorner:
        return "a column on the east edge, the north edge between rows";
    case MeshLayout::kNodeOnCorner:
        return "a node on the corner of four meshes";
    }
    return "";
}

// 2024-06-05 12:00 and 22:00 in Japan Standard Time, seconds since 1970 (UTC).
inline constexpr std::int64_t kNoon = 1717556400;
inline constexpr std::int64_t kNight = 1717592400;

inline constexpr std::int32_t kUnit = 30; // map units a drawing character stands for

struct RandomBanGrid {
    std::uint32_t seed = 0;
    std::int64_t time = 0; // of the request, seconds since 1970 (UTC); 0 none
    MeshLayout layout = MeshLayout::kOneMesh;
    std::string drawing;
    std::string table;
    RoadSketchGrid grid;
    std::vector<char> nodes;
    std::vector<GridLink> links;
    std::vector<GridBan> bans;
};

inline bool OneWayAllows(const GridLink& link, int way) {
    return link.oneWay == 0 || link.oneWay == way + 1;
}

inline RandomBanGrid MakeRandomBanGrid(std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto chance = [&](double p) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
    };
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    RandomBanGrid grid;
    grid.seed = seed;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int columns = pick(3, 7);
    int rows = pick(2, 6);
    while (columns * rows > static_cast<int>(letters.size())) {
        (chance(0.5) ? columns : rows) -= 1;
    }
    const int across = pick(3, 5); // characters between neighbours
    const int down = pick(2, 3);
    std::vector<std::string> lines(static_cast<std::size_t>((rows - 1) * down + 1),
                                   std::string(static_cast<std::size_t>((columns - 1) * across + 1), ' '));
    const auto letterAt = [&](int column, int row) {
        return letters[static_cast<std::size_t>(row * columns + column)];
    };
    // The drawing's rows run from the top: the bottom line is row 0.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            lines[lines.size() - 1 - static_cast<std::size_t>(row * down)]
                 [static_cast<std::size_t>(column * across)] = letterAt(column, row);
            grid.nodes.push_back(letterAt(column, row));
        }
    }
    // Where the mesh edges run, drawn from a stream of their own so that the roads of a grid stay as they
    // are whatever the layout becomes but for the bans through nodes on an edge.
    std::mt19937 edges(seed ^ 0x2545f491U);
    const auto pickEdge = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(edges);
    };
    const std::int32_t spacingX = across * kUnit;
    const std::int32_t spacingY = down * kUnit;
    const auto between = [&](int count, std::int32_t spacing) {
        return MAP_UNITS_PER_MESH2 - spacing * pickEdge(0, count - 2) - spacing / 2;
    };
    // A column (or row) on the edge, not the first: the mesh west of it (or south) holds links too.
    int edgeColumn = -1;
    int edgeRow = -1;
    const auto on = [&](int count, std::int32_t spacing, int* at) {
        *at = pickEdge(1, count - 1);
        return MAP_UNITS_PER_MESH2 - spacing * *at;
    };
    const int layout = pickEdge(0, kNodesOnMeshCorners ? 10 : 9);
    std::int32_t x = 500;
    std::int32_t y = 500;
    if (layout <= 2) {
        grid.layout = MeshLayout::kOneMesh;
    } else if (layout <= 4) {
        grid.layout = MeshLayout::kEdgeBetweenColumns;
        x = between(columns, spacingX);
    } else if (layout == 5) {
        grid.layout = MeshLayout::kColumnOnEdge;
        x = on(columns, spacingX, &edgeColumn);
    } else if (layout == 6) {
        grid.layout = MeshLayout::kRowOnEdge;
        y = on(rows, spacingY, &edgeRow);
    } else if (layout <= 8) {
        grid.layout = MeshLayout::kCornerBetweenColumnsAndRows;
        x = between(columns, spacingX);
        y = between(rows, spacingY);
    } else if (layout == 9) {
        grid.layout = MeshLayout::kColumnOnEdgeRowsAcrossCorner;
        x = on(columns, spacingX, &edgeColumn);
        y = between(rows, spacingY);
    } else {
        grid.layout = MeshLayout::kNodeOnCorner;
        x = on(columns, spacingX, &edgeColumn);
        y = on(rows, spacingY, &edgeRow);
    }
    // Some grids sparse, where a way hidden behind a banned arrival may be the only one.
    const double linked = 0.55 + 0.15 * pick(0, 2);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (column + dc >= columns || row + dr >= rows || !chance(linked)) {
                    continue;
                }
                // One draw after another: the order in which a call's arguments are worked out is the
                // compiler's.
                GridLink link{letterAt(column, row), letterAt(column + dc, row + dr)};
                link.roadClass = pick(2, 6);
                link.oneWay = chance(0.3) ? pick(1, 2) : 0;
                if (chance(0.5)) {
                    std::swap(link.a, link.b);
                }
                grid.links.push_back(link);
            }
        }
    }
    const auto from = [&](const Drive& d) {
        const GridLink& l = grid.links[static_cast<std::size_t>(d.link)];
        return d.way == 0 ? l.a : l.b;
    };
    const auto to = [&](const Drive& d) {
        const GridLink& l = grid.links[static_cast<std::size_t>(d.link)];
        return d.way == 0 ? l.b : l.a;
    };
    // The drives that leave a node but along the link given; mostly only those the one-ways allow.
    const auto leaving = [&](char node, int butLink) {
        std::vector<Drive> legal;
        std::vector<Drive> any;
        for (int k = 0; k < static_cast<int>(grid.links.size()); ++k) {
            for (const int way : {0, 1}) {
                const Drive drive{k, way};
                if (k != butLink && from(drive) == node) {
                    any.push_back(drive);
                    if (OneWayAllows(grid.links[static_cast<std::size_t>(k)], way)) {
                        legal.push_back(drive);
                    }
                }
            }
        }
        return legal.empty() || chance(0.1) ? any : legal;
    };
    const auto oneOf = [&](const std::vector<Drive>& drives) {
        return drives[static_cast<std::size_t>(pick(0, static_cast<int>(drives.size()) - 1))];
    };
    // A walk on from the drives given up to the length given, or shorter where it meets a dead end.
    const auto walkOn = [&](std::vector<Drive> path, int length) {
        while (static_cast<int>(path.size()) < length) {
            const std::vector<Drive> on = leaving(to(path.back()), path.back().link);
            if (on.empty()) {
                break;
            }
            path.push_back(oneOf(on));
        }
        return path;
    };
    // Turns through nodes on a mesh edge, where the road data joins the node's copies by a border link.
    std::vector<char> onEdge;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column == edgeColumn || row == edgeRow) {
                onEdge.push_back(letterAt(column, row));
            }
        }
    }
    for (int turns = onEdge.empty() ? 0 : pick(0, 3); turns > 0; --turns) {
        const char node = onEdge[static_cast<std::size_t>(pick(0, static_cast<int>(onEdge.size()) - 1))];
        std::vector<Drive> in = leaving(node, -1);
        if (in.size() < 2) {
            continue;
        }
        const Drive out = oneOf(in);
        std::erase_if(in, [&](const Drive& d) { return d.link == out.link; });
        const Drive before = oneOf(in);
        const std::vector<Drive> path{{before.link, 1 - before.way}, out};
        if (std::none_of(grid.bans.begin(), grid.bans.end(),
                         [&](const GridBan& ban) { return ban.drives == path; })) {
            grid.bans.push_back({std::string{from(path[0]), node, to(out)}, path, "", true});
        }
    }
    const int bans = grid.links.empty() ? 0 : pick(1, 5);
    for (int b = 0; b < bans; ++b) {
        const int length = pick(2, 6);
        std::vector<Drive> path;
        const int kind = grid.bans.empty() ? 0 : pick(0, 4);
        const std::vector<Drive>* other =
            grid.bans.empty()
                ? nullptr
                : &grid.bans[static_cast<std::size_t>(pick(0, static_cast<int>(grid.bans.size()) - 1))]
                       .drives;
        if (kind == 1 && other != nullptr) {
            // Through some links of another ban, then on at random.
            const int first = pick(0, static_cast<int>(other->size()) - 1);
            const int last = pick(first, static_cast<int>(other->size()) - 1);
            path.assign(other->begin() + first, other->begin() + last + 1);
        } else if (kind == 2 && other != nullptr && other->size() >= 3) {
            // Begun with the last of another ban's first links, then off its path: a search that drove the
            // other's first links must find these.
            const int last = pick(1, static_cast<int>(other->size()) - 2);
            const int first = pick(1, last);
            path.assign(other->begin() + first, other->begin() + last + 1);
            std::vector<Drive> on = leaving(to(path.back()), path.back().link);
            std::erase(on, (*other)[static_cast<std::size_t>(last) + 1]);
            if (on.empty()) {
                continue;
            }
            path.push_back(oneOf(on));
        } else if (kind == 3 && other != nullptr) {
            // A link before another ban's first links, some of them, then off its path: the other's first
            // links are the last of these.
            std::vector<Drive> before;
            for (const Drive& d : leaving(from(other->front()), other->front().link)) {
                before.push_back({d.link, 1 - d.way});
            }
            if (before.empty()) {
                continue;
            }
            const int last = pick(0, static_cast<int>(other->size()) - 2);
            path = {oneOf(before)};
            path.insert(path.end(), other->begin(), other->begin() + last + 1);
            std::vector<Drive> on = leaving(to(path.back()), path.back().link);
            std::erase(on, (*other)[static_cast<std::size_t>(last) + 1]);
            if (on.empty()) {
                continue;
            }
            path.push_back(oneOf(on));
        } else {
            // Mostly the way the one-way allows: a ban against it holds nothing back.
            const int link = pick(0, static_cast<int>(grid.links.size()) - 1);
            const int oneWay = grid.links[static_cast<std::size_t>(link)].oneWay;
            path = {Drive{link, oneWay != 0 && chance(0.9) ? oneWay - 1 : pick(0, 1)}};
        }
        path = walkOn(path, std::max(length, 2));
        if (path.size() < 2 || path.size() > 6 ||
            std::any_of(grid.bans.begin(), grid.bans.end(),
                        [&](const GridBan& ban) { return ban.drives == path; })) {
            continue;
        }
        GridBan ban;
        ban.drives = path;
        ban.nodes = std::string{from(path.front())};
        for (const Drive& drive : path) {
            ban.nodes += to(drive);
        }
        grid.bans.push_back(ban);
    }
    // The request's time, and a few bans in hours that cover it or lie far from it.
    const int when = pick(0, 2);
    grid.time = when == 0 ? 0 : when == 1 ? kNoon : kNight;
    for (GridBan& ban : grid.bans) {
        if (chance(0.15)) {
            const int hours = pick(0, 2);
            ban.hours = hours == 0 ? "0700-1900" : hours == 1 ? "1900-0300" : "0200-0500";
            ban.inForce = (hours == 0 && grid.time == kNoon) || (hours == 1 && grid.time == kNight);
        }
    }
    for (const GridLink& link : grid.links) {
        grid.table += std::string{link.a, link.b} + " class=" + std::to_string(link.roadClass) +
                      (link.oneWay == 1   ? " oneway"
                       : link.oneWay == 2 ? " oneway=back"
                                          : "") +
                      "\n";
    }
    for (const GridBan& ban : grid.bans) {
        grid.table += "ban";
        for (const char node : ban.nodes) {
            grid.table += std::string(" ") + node;
        }
        grid.table += (ban.hours.empty() ? "" : " time=" + ban.hours) + "\n";
    }
    for (const std::string& line : lines) {
        grid.drawing += line + "\n";
    }
    grid.grid = RoadSketchGrid{533946, {x, y}, kUnit};
    return grid;
}

// Where a car starts: on a link at a fraction of its length from a, heading along it (0 towards b, 1
// towards a, -1 none), or standing on a node.
struct CarPlace {
    int link = -1;
    double along = 0.0;
    int heading = -1;
    char node = 0;
};

// Where the goal's foot point lies: a fraction of a link's length from a.
struct GoalPlace {
    int link = -1;
    double along = 0.5;
};

class CBanGridOracle {
public:
    CBanGridOracle(const RandomBanGrid& grid, const CRoadSketch& sketch) : m_grid(grid) {
        for (const char node : grid.nodes) {
            m_points[node] = sketch.Point(std::string{node});
        }
        for (const GridBan& ban : grid.bans) {
            if (!ban.inForce) {
                continue;
            }
            m_bans.push_back(&ban);
            for (std::size_t n = 1; n < ban.drives.size(); ++n) {
                std::vector<int> first;
                for (std::size_t k = 0; k < n; ++k) {
                    first.push_back(ban.drives[k].link);
                }
                m_firstLinks.insert(first);
            }
        }
    }

    const std::vector<GridLink>& Links() const { return m_grid.links; }
    const GridLink& Link(int link) const { return Links()[static_cast<std::size_t>(link)]; }
    int LinkCount() const { return static_cast<int>(Links().size()); }
    std::string Name(int link) const { return std::string{Link(link).a, Link(link).b}; }
    std::string DriveName(const Drive& d) const { return std::string{From(d), To(d)}; }
    MapPoint PointOf(char node) const { return m_points.at(node); }
    MapPoint PointAlong(int link, double along) const {
        const MapPoint a = PointOf(Link(link).a);
        const MapPoint b = PointOf(Link(link).b);
        return {static_cast<std::int32_t>(std::lround(a.x + (b.x - a.x) * along)),
                static_cast<std::int32_t>(std::lround(a.y + (b.y - a.y) * along))};
    }
    MapPoint CarPoint(const CarPlace& car) const {
        return car.link < 0 ? PointOf(car.node) : PointAlong(car.link, car.along);
    }
    // Where the mesh edges cut a link, each as a fraction of the link from a; not where a node lies on one.
    std::vector<double> MeshEdgeCuts(int link) const {
        CNaviCommon common;
        MapPoint corner{};
        common.MeshToPoint(m_grid.grid.southWestMesh, MAP_UNITS_PER_MESH2, MAP_UNITS_PER_MESH2, &corner);
        const MapPoint a = PointOf(Link(link).a);
        const MapPoint b = PointOf(Link(link).b);
        std::vector<double> cuts;
        for (const auto& [p, q, edge] : {std::tuple{a.x, b.x, corner.x}, std::tuple{a.y, b.y, corner.y}}) {
            if ((p < edge && edge < q) || (q < edge && edge < p)) {
                cuts.push_back(static_cast<double>(edge - p) / (q - p));
            }
        }
        return cuts;
    }

    bool Legal(const Drive& drive) const { return OneWayAllows(Link(drive.link), drive.way); }
    char From(const Drive& drive) const { return drive.way == 0 ? Link(drive.link).a : Link(drive.link).b; }
    char To(const Drive& drive) const { return drive.way == 0 ? Link(drive.link).b : Link(drive.link).a; }

    // The ban in force that a drive breaks after the links driven before it (the last the latest); null
    // when none.
    const GridBan* BanOn(const Drive& drive, const std::vector<int>& before) const {
        for (const GridBan* ban : m_bans) {
            const std::size_t n = ban->drives.size();
            if (ban->drives.back() != drive || before.size() + 1 < n) {
                continue;
            }
            bool matches = true;
            for (std::size_t k = 1; k < n && matches; ++k) {
                matches = before[before.size() - k] == ban->drives[n - 1 - k].link;
            }
            if (matches) {
                return ban;
            }
        }
        return nullptr;
    }

    // The drives that leave a node by its one-ways, but along the link given.
    std::vector<Drive> Leaving(char node, int butLink) const {
        std::vector<Drive> out;
        for (int k = 0; k < LinkCount(); ++k) {
            for (const int way : {0, 1}) {
                const Drive drive{k, way};
                if (k != butLink && From(drive) == node && Legal(drive)) {
                    out.push_back(drive);
                }
            }
        }
        return out;
    }

    // The links behind a car's first drive, farthest first, as the road data joins them to the car's own
    // link: where the node the drive leaves lies on a mesh edge and one other link meets it, in another mesh,
    // the road goes on across the edge there as one road, and the car came along it.
    std::vector<int> Behind(const Drive& first) const {
        std::vector<int> behind;
        char node = From(first);
        int link = first.link;
        for (int hops = 0; hops < LinkCount(); ++hops) {
            int other = -1;
            int others = 0;
            for (int k = 0; k < LinkCount(); ++k) {
                if (k != link && (Link(k).a == node || Link(k).b == node)) {
                    other = k;
                    ++others;
                }
            }
            if (others != 1 || CellAt(node, other) == CellAt(node, link)) {
                break;
            }
            // The car came along it as its one-way allows, or as it backs along its own link.
            const Drive came{other, Link(other).b == node ? 0 : 1};
            if (!Legal(came) && Legal(first)) {
                break;
            }
            behind.insert(behind.begin(), other);
            link = other;
            node = Link(link).a == node ? Link(link).b : Link(link).a;
        }
        return behind;
    }

    // The drives a car makes first: along its own link as its heading and one-way allow, or out of the node
    // it stands on.
    std::vector<Drive> FirstDrives(const CarPlace& car) const {
        if (car.link < 0) {
            return Leaving(car.node, -1);
        }
        std::vector<Drive> first;
        for (const int way : {0, 1}) {
            if (Legal({car.link, way}) && (car.heading < 0 || car.heading == way)) {
                first.push_back({car.link, way});
            }
        }
        return first;
    }

    // Whether the car may drive legally to the goal's foot point; the way with the fewest drives to *way
    // where one is given.
    bool Reaches(const CarPlace& car, const GoalPlace& goal, std::vector<Drive>* way = nullptr) const {
        return Search(
            car,
            [&](const Drive& drive, const std::vector<int>&, bool own) {
                return drive.link == goal.link && (!own || Ahead(car, drive, goal.along));
            },
            way);
    }

    // A way as the drawing's links, each with ">" when driven as drawn and "<" against it ("AB> CB<").
    std::string WayText(const std::vector<Drive>& way) const {
        std::string text;
        for (const Drive& d : way) {
            text += (text.empty() ? "" : " ") + Name(d.link) + (d.way == 0 ? ">" : "<");
        }
        return text;
    }

    // Whether the car may drive legally onto the drives of an old route from the one given on and along
    // them to their end: the legal ways a re-route joined to that route may take.
    bool ReachesAlong(const CarPlace& car, const std::vector<Drive>& old, std::size_t firstJoined) const {
        return Search(car, JoinsAlong(old, firstJoined));
    }

    // Whether the car may drive legally to the goal's foot point without driving any link both ways (its own
    // link too, driven back past where it stands): the ways a search that labels each link once, with a copy
    // apart for each ban's first links driven, may find. False where the search runs past `budget` steps,
    // with *undecided set.
    // With ownLinkBack, the car's own link may be driven back past where it stands.
    bool ReachesDrivingEachLinkOneWay(const CarPlace& car, const GoalPlace& goal, bool ownLinkBack,
                                      std::size_t budget, bool* undecided) const {
        return DrivingEachLinkOneWay(
            car,
            [&](const Drive& d, const std::vector<int>&, bool own) {
                return d.link == goal.link && (!own || Ahead(car, d, goal.along));
            },
            ownLinkBack, budget, undecided);
    }
    // The same onto the drives of an old route from the one given on, as ReachesAlong.
    bool ReachesAlongDrivingEachLinkOneWay(const CarPlace& car, const std::vector<Drive>& old,
                                           std::size_t firstJoined, bool ownLinkBack, std::size_t budget,
                                           bool* undecided) const {
        return DrivingEachLinkOneWay(car, JoinsAlong(old, firstJoined), ownLinkBack, budget, undecided);
    }

    // Whether the car is trapped where it is: heading or none, it has no choice anywhere it may drive
    // legally, and that way ends where nothing leaves or goes round in a ring. Only such a car backs out,
    // against the one-ways, from where it is.
    bool ForcedIntoTrap(const CarPlace& car) const {
        CarPlace turned = car;
        turned.heading = -1;
        std::vector<Drive> first = FirstDrives(turned);
        if (car.link < 0) {
            std::erase_if(first, [&](const Drive& d) { return BanOn(d, Behind(d)) != nullptr; });
        }
        if (first.size() != 1) {
            return first.empty();
        }
        Drive last = first.front();
        std::vector<int> key = After(Key(Behind(last)), last.link);
        std::set<std::pair<Drive, std::vector<int>>> seen{{last, key}};
        for (;;) {
            std::vector<Drive> on = Leaving(To(last), last.link);
            std::erase_if(on, [&](const Drive& d) { return BanOn(d, key) != nullptr; });
            if (on.size() != 1) {
                return on.empty();
            }
            last = on.front();
            key = After(key, last.link);
            if (!seen.insert({last, key}).second) {
                return true; // round a ring
            }
        }
    }

    // The drives along a way of map points in travel order, each once however many points lie along it;
    // empty with *fault set where a stretch lies on no drawn link.
    std::vector<Drive> DrivesOf(const std::vector<MapPoint>& way, std::string* fault) const {
        std::vector<Drive> drives;
        for (std::size_t k = 0; k + 1 < way.size(); ++k) {
            const MapPoint& p = way[k];
            const MapPoint& q = way[k + 1];
            if (p.x == q.x && p.y == q.y) {
                continue;
            }
            int found = -1;
            for (int l = 0; l < LinkCount() && found < 0; ++l) {
                if (OnLink(p, l) && OnLink(q, l)) {
                    found = l;
                }
            }
            if (found < 0) {
                *fault = "a stretch on no link at point " + std::to_string(k);
                return {};
            }
            const MapPoint a = PointOf(Link(found).a);
            const MapPoint b = PointOf(Link(found).b);
            const double dot = double(q.x - p.x) * (b.x - a.x) + double(q.y - p.y) * (b.y - a.y);
            const Drive drive{found, dot > 0 ? 0 : 1};
            if (drives.empty() || drives.back() != drive) {
                drives.push_back(drive);
            }
        }
        return drives;
    }

    // What is wrong with the drives of a route from a car, or empty: it does not start where the car is, as
    // its heading allows, or breaks off, turns round on a link, drives against a one-way or along a banned
    // path in force.
    std::string CheckDrives(const std::vector<Drive>& drives, const CarPlace& car) const {
        if (drives.empty()) {
            return "a route of no links";
        }
        if (car.link >= 0 && drives.front().link != car.link) {
            return "begins on " + Name(drives.front().link) + ", not on the car's link";
        }
        if (car.link >= 0 && car.heading >= 0 && drives.front().way != car.heading) {
            return "begins against the car's heading";
        }
        if (car.link < 0 && From(drives.front()) != car.node) {
            return "begins away from the node the car stands on";
        }
        std::vector<int> before = Behind(drives.front());
        for (std::size_t k = 0; k < drives.size(); ++k) {
            const Drive& drive = drives[k];
            if (k > 0 && From(drive) != To(drives[k - 1])) {
                return "breaks off after " + DriveName(drives[k - 1]);
            }
            if (k > 0 && drive.link == drives[k - 1].link) {
                return "turns round on " + Name(drive.link);
            }
            if (!Legal(drive)) {
                return "against the one-way " + DriveName(drive);
            }
            // The car's own link it drives on; standing on a node, it enters the link it leaves by.
            if (const GridBan* ban = k > 0 || car.link < 0 ? BanOn(drive, before) : nullptr; ban != nullptr) {
                return "along the banned path " + ban->nodes;
            }
            before.push_back(drive.link);
        }
        return {};
    }

private:
    // Whether a point lies on a link's straight line between its nodes, give or take a unit.
    bool OnLink(const MapPoint& p, int link) const {
        const MapPoint a = PointOf(Link(link).a);
        const MapPoint b = PointOf(Link(link).b);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        const double ex = a.x + t * dx - p.x;
        const double ey = a.y + t * dy - p.y;
        return t >= -0.01 && t <= 1.01 && ex * ex + ey * ey <= 2.0;
    }

    // The mesh a link's piece at one of its nodes lies in, as its column and row beside the corner of the
    // grid's first mesh (a point on an edge lies in the mesh east or north of it).
    std::pair<bool, bool> CellAt(char node, int link) const {
        CNaviCommon common;
        MapPoint corner{};
        common.MeshToPoint(m_grid.grid.southWestMesh, MAP_UNITS_PER_MESH2, MAP_UNITS_PER_MESH2, &corner);
        const MapPoint a = PointOf(node);
        const MapPoint b = PointOf(Link(link).a == node ? Link(link).b : Link(link).a);
        const double x = a.x + (b.x - a.x) * 0.001;
        const double y = a.y + (b.y - a.y) * 0.001;
        return {x >= corner.x, y >= corner.y};
    }

    // Whether a drive along the car's own link passes the goal's foot point on it.
    static bool Ahead(const CarPlace& car, const Drive& drive, double goalAlong) {
        return drive.way == 0 ? car.along <= goalAlong : car.along >= goalAlong;
    }

    // The longest run of links that a run driven (the last the latest) ends with and some ban in force
    // begins with; all a ban further on may look at.
    std::vector<int> Key(std::vector<int> driven) const {
        while (!driven.empty() && m_firstLinks.count(driven) == 0) {
            driven.erase(driven.begin());
        }
        return driven;
    }
    std::vector<int> After(const std::vector<int>& key, int link) const {
        std::vector<int> driven = key;
        driven.push_back(link);
        return Key(driven);
    }

    // Whether an old route's drives from the one given on break no ban after the run driven to it.
    bool RestLegal(const std::vector<int>& keyBefore, const std::vector<Drive>& old, std::size_t from) const {
        std::vector<int> key = keyBefore;
        for (std::size_t k = from; k < old.size(); ++k) {
            if ((k > from && old[k].link == old[k - 1].link) || !Legal(old[k]) ||
                BanOn(old[k], key) != nullptr) {
                return false;
            }
            key = After(key, old[k].link);
        }
        return true;
    }

    // Whether a drive entered (with the key before it, and whether it is the car's own first drive) joins an
    // old route's drives from the one given on, the rest of them legal after it.
    std::function<bool(const Drive&, const std::vector<int>&, bool)>
    JoinsAlong(const std::vector<Drive>& old, std::size_t firstJoined) const {
        return [this, &old, firstJoined](const Drive& drive, const std::vector<int>& key, bool own) {
            for (std::size_t k = firstJoined; k < old.size() && !own; ++k) {
                if (old[k] == drive && RestLegal(key, old, k)) {
                    return true;
                }
            }
            return false;
        };
    }

    // A depth-first search over the ways that drive no link both ways (but the car's own link back past
    // where it stands, with ownLinkBack) from the car's first drives; `done` as for Search. False where it
    // runs past `budget` steps, with *undecided set.
    template <typename Done>
    bool DrivingEachLinkOneWay(const CarPlace& car, Done done, bool ownLinkBack, std::size_t budget,
                               bool* undecided) const {
        *undecided = false;
        // How often the way so far drives each link each way, and the states it passes.
        std::vector<std::array<int, 2>> ways(static_cast<std::size_t>(LinkCount()), {0, 0});
        std::set<std::pair<Drive, std::vector<int>>> onWay;
        std::size_t steps = 0;
        const auto drive = [&](auto&& self, const Drive& d, const std::vector<int>& key, bool own) -> bool {
            if (++steps > budget) {
                *undecided = true;
                return false;
            }
            std::array<int, 2>& count = ways[static_cast<std::size_t>(d.link)];
            if (count[static_cast<std::size_t>(1 - d.way)] > 0 && !(ownLinkBack && d.link == car.link)) {
                return false;
            }
            if (done(d, key, own)) {
                return true;
            }
            const std::pair<Drive, std::vector<int>> state{d, After(key, d.link)};
            if (!onWay.insert(state).second) {
                return false;
            }
            ++count[static_cast<std::size_t>(d.way)];
            bool found = false;
            for (const Drive& next : Leaving(To(d), d.link)) {
                if (BanOn(next, state.second) == nullptr && self(self, next, state.second, false)) {
                    found = true;
                    break;
                }
            }
            --count[static_cast<std::size_t>(d.way)];
            onWay.erase(state);
            return found;
        };
        for (const Drive& first : FirstDrives(car)) {
            const std::vector<int> behind = Behind(first);
            if ((car.link >= 0 || BanOn(first, behind) == nullptr) &&
                drive(drive, first, Key(behind), car.link >= 0)) {
                return true;
            }
        }
        return false;
    }

    // A breadth-first search over the states (drive, key) from the car's first drives; `done` says of a
    // drive entered (with the key before it, and whether it is the car's own first drive) whether it ends
    // the way. The way found, fewest drives first, goes to *way where one is given.
    template <typename Done>
    bool Search(const CarPlace& car, Done done, std::vector<Drive>* way = nullptr) const {
        using State = std::pair<Drive, std::vector<int>>;
        std::set<State> seen;
        std::vector<std::pair<State, std::size_t>> states; // each with the index of the one before, or npos
        const auto found = [&](const Drive& last, std::size_t before) {
            if (way != nullptr) {
                way->assign({last});
                for (std::size_t k = before; k != std::string::npos; k = states[k].second) {
                    way->insert(way->begin(), states[k].first.first);
                }
            }
            return true;
        };
        for (const Drive& first : FirstDrives(car)) {
            const bool own = car.link >= 0;
            const std::vector<int> behind = Behind(first);
            if (!own && BanOn(first, behind) != nullptr) {
                continue;
            }
            if (done(first, Key(behind), own)) {
                return found(first, std::string::npos);
            }
            State state{first, After(Key(behind), first.link)};
            if (seen.insert(state).second) {
                states.emplace_back(std::move(state), std::string::npos);
            }
        }
        for (std::size_t k = 0; k < states.size(); ++k) {
            const Drive drive = states[k].first.first;
            const std::vector<int> key = states[k].first.second;
            for (const Drive& next : Leaving(To(drive), drive.link)) {
                if (BanOn(next, key) != nullptr) {
                    continue;
                }
                if (done(next, key, false)) {
                    return found(next, k);
                }
                State after{next, After(key, next.link)};
                if (seen.insert(after).second) {
                    states.emplace_back(std::move(after), k);
                }
            }
        }
        return false;
    }

    const RandomBanGrid& m_grid;
    std::map<char, MapPoint> m_points;
    std::vector<const GridBan*> m_bans;
    std::set<std::vector<int>> m_firstLinks;
};

} // namespace bangrids
