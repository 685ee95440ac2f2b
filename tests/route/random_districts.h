// Small random districts of roads and narrow streets, and a plain legal-way oracle over their drawn links:
// the oracle of the tests of where a route begins.
//
// A district is a grid of up to 7 x 5 nodes, 90 to 150 units apart across and 60 or 90 down, each pair of
// neighbours joined or not by a narrow street (class 8 or 9, which car searches do not take) or a road
// (class 4 or 6), either way or one-way; short roads that end and small one-way rings of roads hang beside
// its nodes; a few roads are of facility kind 10 (left out unless the route condition allows them), and a
// few paths of one to three links, streets and roads alike, are banned (no entry into a path's last link
// after the links before it), at all times or in hours that cover the request's time by hours either side or
// lie far from it, so that the time driven does not matter; and some paths of three roads whose middle road
// may be reached another way as well are banned at all times. A district's request has no time (only the bans
// at all times hold), or is made at noon or at night. Some districts lie across a mesh edge, some across
// the corner of four meshes; in some a mesh edge runs through a column of nodes, in some a mesh corner lies
// on a node (the copies of a node on a mesh edge count as one node).
//
// The oracle drives as a car may legally: along a link the way its one-way allows, on at a node by any other
// link that leaves it, back along the link it came by only where no other link may be taken legally (at the
// end of a two-way narrow street), along narrow streets only before its first road, into no link of facility
// kind 10 unless the condition allows it, and never along a path banned at the request's time. A car on a
// link may set out either way along it, whatever its heading (a car's heading costs it no route); a car
// standing on a node leaves it by every link. Where a node on a mesh edge joins just two links, one on either
// side, the road data makes them one road cut at the edge: a car on it came along it, and a ban out of the
// road behind it holds.
#pragma once

#include "common/navi_common.h"
#include "tools/writers/road_sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace districts {

// One drawn link: from node a to node b, its road class, its one-way (0 either way, 1 a -> b, 2 b -> a) and
// its facility kind.
struct DrawnLink {
    char a = 0;
    char b = 0;
    int roadClass = 8;
    int oneWay = 0;
    int facility = 0;
    bool IsStreet() const { return roadClass > 6; }
};

// A link driven one way: 0 from a to b, 1 from b to a.
struct Drive {
    int link = -1;
    int way = 0;
    auto operator<=>(const Drive&) const = default;
};

// A banned path: no entry into the link of its last two nodes, travelled that way, after the links before.
struct DrawnBan {
    std::string nodes;
    std::vector<Drive> drives; // along the path
    std::string hours;         // HHMM-HHMM, empty at all times
    bool inForce = true;       // at the request's time
};

// 2024-06-05 12:00 and 22:00 in Japan Standard Time, seconds since 1970 (UTC).
inline constexpr std::int64_t kNoon = 1717556400;
inline constexpr std::int64_t kNight = 1717592400;

struct RandomDistrict {
    std::uint32_t seed = 0;
    std::int64_t time = 0; // of the request, seconds since 1970 (UTC); 0 none
    std::string drawing;
    std::string table;
    RoadSketchGrid grid;
    std::vector<char> nodes;
    std::vector<DrawnLink> links;
    std::vector<DrawnBan> bans;
    std::string placement;    // where the district lies on the meshes, in words
    bool edgeOnNodes = false; // a mesh edge runs through nodes of the grid
};

inline constexpr std::int32_t kUnit = 30; // map units a drawing character stands for

// The drives that may leave a node and those that may enter it, by their one-ways, but along the link given.
inline std::vector<Drive> DrivesAt(const RandomDistrict& district, char node, int butLink, bool leaving) {
    std::vector<Drive> found;
    for (int k = 0; k < static_cast<int>(district.links.size()); ++k) {
        const DrawnLink& l = district.links[static_cast<std::size_t>(k)];
        for (const int way : {0, 1}) {
            const char from = way == 0 ? l.a : l.b;
            const char to = way == 0 ? l.b : l.a;
            const bool legal = l.oneWay == 0 || l.oneWay == way + 1;
            if (k != butLink && legal && (leaving ? from : to) == node) {
                found.push_back({k, way});
            }
        }
    }
    return found;
}

// Bans over three roads whose middle road may be reached another way as well: no entry into the third road
// after the first two, where a car that comes to the second by another link may go on into the third. A
// search that keeps one arrival per link hides the one that may go on behind the banned one. They come from
// a random stream of their own, so that the rest of a district is drawn as before.
inline void AddBansOverAnotherArrival(std::uint32_t seed, RandomDistrict* district) {
    std::mt19937 random(seed ^ 0x5bd1e995U);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto isRoad = [&](const Drive& drive) {
        return !district->links[static_cast<std::size_t>(drive.link)].IsStreet();
    };
    const auto from = [&](const Drive& d) {
        const DrawnLink& l = district->links[static_cast<std::size_t>(d.link)];
        return d.way == 0 ? l.a : l.b;
    };
    const auto to = [&](const Drive& d) {
        const DrawnLink& l = district->links[static_cast<std::size_t>(d.link)];
        return d.way == 0 ? l.b : l.a;
    };
    // Middle roads with two ways in, one of them a road, and a road on.
    struct Candidate {
        Drive before;
        Drive middle;
        Drive after;
    };
    std::vector<Candidate> candidates;
    for (int k = 0; k < static_cast<int>(district->links.size()); ++k) {
        for (const int way : {0, 1}) {
            const Drive middle{k, way};
            const DrawnLink& l = district->links[static_cast<std::size_t>(k)];
            if (!isRoad(middle) || !(l.oneWay == 0 || l.oneWay == way + 1)) {
                continue;
            }
            const std::vector<Drive> in = DrivesAt(*district, from(middle), k, false);
            const std::vector<Drive> on = DrivesAt(*district, to(middle), k, true);
            if (in.size() < 2) {
                continue;
            }
            for (const Drive& before : in) {
                for (const Drive& after : on) {
                    if (isRoad(before) && isRoad(after)) {
                        candidates.push_back({before, middle, after});
                    }
                }
            }
        }
    }
    const int bans = candidates.empty() ? 0 : pick(0, 2);
    for (int b = 0; b < bans; ++b) {
        const Candidate& c =
            candidates[static_cast<std::size_t>(pick(0, static_cast<int>(candidates.size()) - 1))];
        DrawnBan ban;
        ban.drives = {c.before, c.middle, c.after};
        ban.nodes = std::string{from(c.before), from(c.middle), to(c.middle), to(c.after)};
        district->bans.push_back(ban);
    }
}

inline RandomDistrict MakeRandomDistrict(std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto chance = [&](double p) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
    };
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    RandomDistrict district;
    district.seed = seed;
    // Every letter and digit names a node: the grid's, then those beside it.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int columns = pick(3, 7);
    int rows = pick(2, 5);
    while (columns * rows > 28) {
        (chance(0.5) ? columns : rows) -= 1;
    }
    const int across = pick(3, 5); // characters between neighbours
    const int down = pick(2, 3);
    std::vector<std::string> lines(static_cast<std::size_t>((rows - 1) * down + 2),
                                   std::string(static_cast<std::size_t>((columns - 1) * across + 3), ' '));
    // The drawing's rows run from the top: the bottom line is row 0.
    const auto place = [&](char letter, int x, int y) {
        lines[lines.size() - 1 - static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = letter;
        district.nodes.push_back(letter);
    };
    const auto gridLetter = [&](int column, int row) {
        return letters[static_cast<std::size_t>(row * columns + column)];
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            place(gridLetter(column, row), column * across, row * down);
        }
    }
    const auto roadClass = [&] { return chance(0.5) ? 4 : 6; };
    const auto add = [&](char a, char b, int cls, int oneWay) {
        if (chance(0.5) && oneWay == 0) {
            std::swap(a, b);
        }
        district.links.push_back({a, b, cls, oneWay, 0});
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (column + dc >= columns || row + dr >= rows || !chance(0.75)) {
                    continue;
                }
                // One draw after another: the order in which a call's arguments are worked out is the
                // compiler's.
                const bool street = chance(0.5);
                const int linkClass = street ? (chance(0.5) ? 8 : 9) : roadClass();
                const int oneWay = chance(0.35) ? pick(1, 2) : 0;
                add(gridLetter(column, row), gridLetter(column + dc, row + dr), linkClass, oneWay);
            }
        }
    }
    // Beside some nodes, up and to the right of them: a road that ends, or a one-way ring of two roads.
    std::size_t next = static_cast<std::size_t>(columns * rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (next >= letters.size() || !chance(0.3)) {
                continue;
            }
            const char at = gridLetter(column, row);
            const char spur = letters[next++];
            const int x = column * across + 1;
            const int y = row * down + 1;
            place(spur, x, y);
            if (next < letters.size() && chance(0.3)) {
                const char ring = letters[next++];
                place(ring, x + 1, y);
                district.links.push_back({at, spur, roadClass(), 1, 0});
                district.links.push_back({spur, ring, roadClass(), 1, 0});
                district.links.push_back({ring, at, roadClass(), 1, 0});
            } else {
                const int spurClass = roadClass();
                add(at, spur, spurClass, chance(0.3) ? pick(1, 2) : 0);
            }
        }
    }
    for (DrawnLink& link : district.links) {
        if (!link.IsStreet() && chance(0.06)) {
            link.facility = 10;
        }
    }
    // The request's time, and the paths banned at all times or in some hours: of one to three links that
    // meet, streets and roads alike.
    const int when = pick(0, 2);
    district.time = when == 0 ? 0 : when == 1 ? kNoon : kNight;
    const auto drivesFrom = [&](char node, int butLink) {
        std::vector<Drive> out;
        for (int k = 0; k < static_cast<int>(district.links.size()); ++k) {
            const DrawnLink& l = district.links[static_cast<std::size_t>(k)];
            if (k != butLink) {
                if (l.a == node) {
                    out.push_back({k, 0});
                }
                if (l.b == node) {
                    out.push_back({k, 1});
                }
            }
        }
        return out;
    };
    const int bans = chance(0.7) ? pick(1, 4) : 0;
    for (int b = 0; b < bans; ++b) {
        std::vector<Drive> path = drivesFrom(
            district.nodes[static_cast<std::size_t>(pick(0, static_cast<int>(district.nodes.size()) - 1))],
            -1);
        if (path.empty()) {
            continue;
        }
        path = {path[static_cast<std::size_t>(pick(0, static_cast<int>(path.size()) - 1))]};
        const int length = pick(1, 3);
        while (static_cast<int>(path.size()) < length) {
            const Drive& last = path.back();
            const DrawnLink& l = district.links[static_cast<std::size_t>(last.link)];
            const std::vector<Drive> on = drivesFrom(last.way == 0 ? l.b : l.a, last.link);
            if (on.empty()) {
                break;
            }
            path.push_back(on[static_cast<std::size_t>(pick(0, static_cast<int>(on.size()) - 1))]);
        }
        DrawnBan ban;
        ban.drives = path;
        for (const Drive& drive : path) {
            const DrawnLink& l = district.links[static_cast<std::size_t>(drive.link)];
            if (ban.nodes.empty()) {
                ban.nodes += drive.way == 0 ? l.a : l.b;
            }
            ban.nodes += drive.way == 0 ? l.b : l.a;
        }
        // Hours round noon, round the night, or in the small hours.
        if (chance(0.4)) {
            const int hours = pick(0, 2);
            ban.hours = hours == 0 ? "0700-1900" : hours == 1 ? "1900-0300" : "0200-0500";
            ban.inForce = (hours == 0 && district.time == kNoon) || (hours == 1 && district.time == kNight);
        }
        district.bans.push_back(ban);
    }
    AddBansOverAnotherArrival(seed, &district);
    for (const DrawnLink& link : district.links) {
        district.table += std::string{link.a, link.b} + " class=" + std::to_string(link.roadClass) +
                          (link.oneWay == 1   ? " oneway"
                           : link.oneWay == 2 ? " oneway=back"
                                              : "") +
                          (link.facility != 0 ? " facility=" + std::to_string(link.facility) : "") + "\n";
    }
    for (const DrawnBan& ban : district.bans) {
        district.table += "ban";
        for (const char node : ban.nodes) {
            district.table += std::string(" ") + node;
        }
        district.table += (ban.hours.empty() ? "" : " time=" + ban.hours) + "\n";
    }
    for (const std::string& line : lines) {
        district.drawing += line + "\n";
    }
    // A third of them across the edge to the mesh east, between two columns; of the others, a quarter across
    // the corner of four meshes, between two columns and two rows, and of those left a quarter with the east
    // edge through a column of the grid's nodes and a quarter with the corner on a node of the grid (not in
    // its first column or row, so that links meet the node from both sides), each drawn from a stream of its
    // own so that the rest of a district is as before.
    const std::int32_t spacing = across * kUnit;
    const std::int32_t rowSpacing = down * kUnit;
    const bool eastEdge = chance(1.0 / 3.0);
    std::int32_t x = eastEdge ? MAP_UNITS_PER_MESH2 - spacing * pick(0, columns - 2) - spacing / 2 : 500;
    std::int32_t y = 500;
    district.placement = eastEdge ? "across the east mesh edge" : "in one mesh";
    std::mt19937 corner(seed ^ 0x2545f491U);
    const auto pickCorner = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(corner);
    };
    std::mt19937 onNodes(seed ^ 0x68e31da4U);
    const auto pickOnNodes = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(onNodes);
    };
    if (!eastEdge && pickCorner(0, 3) == 0) {
        x = MAP_UNITS_PER_MESH2 - spacing * pickCorner(0, columns - 2) - spacing / 2;
        y = MAP_UNITS_PER_MESH2 - rowSpacing * pickCorner(0, rows - 2) - rowSpacing / 2;
        district.placement = "across a mesh corner";
    } else if (!eastEdge) {
        const int variant = pickOnNodes(0, 3);
        if (variant == 0) {
            const int column = pickOnNodes(1, columns - 1);
            x = MAP_UNITS_PER_MESH2 - spacing * column;
            district.placement =
                "with the east mesh edge through the column of " + std::string(1, gridLetter(column, 0));
            district.edgeOnNodes = true;
        } else if (variant == 1) {
            const int column = pickOnNodes(1, columns - 1);
            const int row = pickOnNodes(1, rows - 1);
            x = MAP_UNITS_PER_MESH2 - spacing * column;
            y = MAP_UNITS_PER_MESH2 - rowSpacing * row;
            district.placement = "with a mesh corner on " + std::string(1, gridLetter(column, row));
            district.edgeOnNodes = true;
        }
    }
    district.grid = RoadSketchGrid{533946, {x, y}, kUnit};
    return district;
}

// Where a car starts: on a link at a fraction of its length from a (a few units off it, to the left of a -> b
// when positive), or standing on a node.
struct CarPlace {
    int link = -1;
    double along = 0.0;
    char node = 0;
    int off = 0;
};

// What a route condition lets a car drive.
struct Rules {
    bool facilityAllowed = false; // into links of facility kind 10
};

class CDistrictOracle {
public:
    CDistrictOracle(const RandomDistrict& district, const CRoadSketch& sketch) : m_district(district) {
        for (const char node : district.nodes) {
            m_points.emplace_back(node, sketch.Point(std::string{node}));
        }
    }

    const std::vector<DrawnLink>& Links() const { return m_district.links; }
    const DrawnLink& Link(int link) const { return Links()[static_cast<std::size_t>(link)]; }
    MapPoint PointOf(char node) const {
        for (const auto& [letter, point] : m_points) {
            if (letter == node) {
                return point;
            }
        }
        return {};
    }
    MapPoint PointAlong(int link, double along) const {
        const MapPoint a = PointOf(Link(link).a);
        const MapPoint b = PointOf(Link(link).b);
        return {static_cast<std::int32_t>(std::lround(a.x + (b.x - a.x) * along)),
                static_cast<std::int32_t>(std::lround(a.y + (b.y - a.y) * along))};
    }
    MapPoint CarPoint(const CarPlace& car) const {
        if (car.link < 0) {
            return PointOf(car.node);
        }
        const MapPoint on = PointAlong(car.link, car.along);
        const MapPoint a = PointOf(Link(car.link).a);
        const MapPoint b = PointOf(Link(car.link).b);
        const double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
        return {on.x - static_cast<std::int32_t>(std::lround(car.off * (b.y - a.y) / length)),
                on.y + static_cast<std::int32_t>(std::lround(car.off * (b.x - a.x) / length))};
    }
    // Whether the road data makes one road of the car's link and another link across a mesh edge: at a node
    // of it on the edge (the one it stands on) just two links meet, one on each side. A car on such a road
    // came along it, as the road data has it, where the district drawn in one mesh has a node there.
    bool RoadGoesOnAcrossTheEdge(const CarPlace& car) const {
        CNaviCommon common;
        MapPoint corner{};
        common.MeshToPoint(m_district.grid.southWestMesh, MAP_UNITS_PER_MESH2, MAP_UNITS_PER_MESH2, &corner);
        const auto cut = [&](char node) {
            const MapPoint p = PointOf(node);
            std::vector<int> meeting;
            for (int k = 0; k < static_cast<int>(Links().size()); ++k) {
                if (Link(k).a == node || Link(k).b == node) {
                    meeting.push_back(k);
                }
            }
            return (p.x == corner.x || p.y == corner.y) && meeting.size() == 2;
        };
        return car.link < 0 ? cut(car.node) : cut(Link(car.link).a) || cut(Link(car.link).b);
    }
    // The drives behind a car's first drive (its own link's, or the one it leaves the node it stands on by),
    // farthest first, as the road data joins links across a mesh edge into one road: where the node behind
    // lies on the edge and one other link meets it, in another mesh, the car came along that link, as its
    // one-way allows (any way, where the car backs along its own link against the one-way).
    std::vector<Drive> Behind(const Drive& first) const {
        CNaviCommon common;
        MapPoint corner{};
        common.MeshToPoint(m_district.grid.southWestMesh, MAP_UNITS_PER_MESH2, MAP_UNITS_PER_MESH2, &corner);
        // The mesh of a link's piece at one of its nodes, as its column and row beside the corner (a point on
        // an edge lies in the mesh east or north of it).
        const auto cell = [&](char node, int link) {
            const MapPoint a = PointOf(node);
            const MapPoint b = PointOf(Link(link).a == node ? Link(link).b : Link(link).a);
            const double x = a.x + (b.x - a.x) * 0.001;
            const double y = a.y + (b.y - a.y) * 0.001;
            return std::pair<bool, bool>{x >= corner.x, y >= corner.y};
        };
        std::vector<Drive> behind;
        char node = From(first);
        int link = first.link;
        for (std::size_t hops = 0; hops < Links().size(); ++hops) {
            const MapPoint at = PointOf(node);
            int other = -1;
            int others = 0;
            for (int k = 0; k < static_cast<int>(Links().size()); ++k) {
                if (k != link && (Link(k).a == node || Link(k).b == node)) {
                    other = k;
                    ++others;
                }
            }
            if ((at.x != corner.x && at.y != corner.y) || others != 1 ||
                cell(node, other) == cell(node, link)) {
                break;
            }
            const Drive came{other, Link(other).b == node ? 0 : 1};
            if (!Legal(came) && Legal(first)) {
                break;
            }
            behind.insert(behind.begin(), came);
            link = other;
            node = From(came);
        }
        return behind;
    }
    // Where the road data cuts a link at the edges of the district's first mesh, each as a fraction of the
    // link from a.
    std::vector<double> MeshEdgeCuts(int link) const {
        CNaviCommon common;
        MapPoint corner{};
        common.MeshToPoint(m_district.grid.southWestMesh, MAP_UNITS_PER_MESH2, MAP_UNITS_PER_MESH2, &corner);
        const MapPoint a = PointOf(Link(link).a);
        const MapPoint b = PointOf(Link(link).b);
        std::vector<double> cuts;
        for (const auto& [from, to, edge] :
             {std::tuple{a.x, b.x, corner.x}, std::tuple{a.y, b.y, corner.y}}) {
            if ((from < edge && edge < to) || (to < edge && edge < from)) {
                cuts.push_back(static_cast<double>(edge - from) / (to - from));
            }
        }
        return cuts;
    }
    double Length(int link) const {
        const MapPoint a = PointOf(Link(link).a);
        const MapPoint b = PointOf(Link(link).b);
        return std::hypot(double(b.x - a.x), double(b.y - a.y));
    }

    // Whether a link's one-way allows a drive.
    bool Legal(const Drive& drive) const {
        const int oneWay = Link(drive.link).oneWay;
        return oneWay == 0 || (oneWay == 1 && drive.way == 0) || (oneWay == 2 && drive.way == 1);
    }
    char From(const Drive& drive) const { return drive.way == 0 ? Link(drive.link).a : Link(drive.link).b; }
    char To(const Drive& drive) const { return drive.way == 0 ? Link(drive.link).b : Link(drive.link).a; }
    // Whether a drive enters a banned path's last link after the drives before it (last the latest).
    bool Banned(const Drive& drive, const std::vector<Drive>& before) const {
        return BanOn(drive, before) != nullptr;
    }
    // The ban in force on a drive after the drives before it; null when none.
    const DrawnBan* BanOn(const Drive& drive, const std::vector<Drive>& before) const {
        for (const DrawnBan& ban : m_district.bans) {
            const std::size_t n = ban.drives.size();
            if (!ban.inForce || ban.drives.back() != drive || before.size() + 1 < n) {
                continue;
            }
            bool matches = true;
            for (std::size_t k = 1; k < n && matches; ++k) {
                matches = before[before.size() - k].link == ban.drives[n - 1 - k].link;
            }
            if (matches) {
                return &ban;
            }
        }
        return nullptr;
    }
    // Whether a car may enter the link of a drive by the rules, one-way aside.
    bool Admitted(const Drive& drive, const Rules& rules) const {
        return Link(drive.link).facility != 10 || rules.facilityAllowed;
    }
    // The drives that leave a node by its one-ways, but along the link given.
    std::vector<Drive> Leaving(char node, int butLink = -1) const {
        std::vector<Drive> out;
        for (int k = 0; k < static_cast<int>(Links().size()); ++k) {
            for (const int way : {0, 1}) {
                const Drive drive{k, way};
                if (k != butLink && From(drive) == node && Legal(drive)) {
                    out.push_back(drive);
                }
            }
        }
        return out;
    }

    // The goal's foot point on its link, as a fraction of the link from a (its middle unless set).
    void SetGoalAlong(double along) { m_goalAlong = along; }
    // The fraction of a link from a at the foot of a point on it.
    double AlongOf(const MapPoint& p, int link) const {
        const MapPoint a = PointOf(Link(link).a);
        const MapPoint b = PointOf(Link(link).b);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        return std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    }

    // Whether the car may drive legally onto the goal's link and along it to the goal's foot point; with
    // kAnyRoad for the goal's link, onto a road. A car on a link sets out either way along it, or only the
    // way given (0 a -> b, 1 b -> a): a car on a road that sets out along its heading never drives its road
    // again, which its search holds to its heading (a way back along it, past where the car stands, is for
    // the car turned round).
    static constexpr int kAnyRoad = -2;
    bool Reaches(const CarPlace& car, int goalLink, const Rules& rules, int onlyWay = -1) const {
        const bool alongItsHeading = onlyWay >= 0 && car.link >= 0 && !Link(car.link).IsStreet();
        // A state: the drive just made, the link driven before it (-1 none), and whether a road was driven.
        using State = std::tuple<Drive, int, bool>;
        std::set<State> seen;
        std::vector<State> queue;
        const auto enter = [&](const Drive& drive, const Drive* from, int before, bool onRoad) {
            const bool road = onRoad || !Link(drive.link).IsStreet();
            if ((onRoad && Link(drive.link).IsStreet()) || !Legal(drive) ||
                (from != nullptr && !Admitted(drive, rules)) ||
                (alongItsHeading && from != nullptr && drive.link == car.link)) {
                return false;
            }
            if (from != nullptr) {
                std::vector<Drive> history;
                if (before >= 0) {
                    history.push_back({before, 0});
                }
                history.push_back(*from);
                if (Banned(drive, history)) {
                    return false;
                }
            }
            if (drive.link == goalLink || (goalLink == kAnyRoad && !Link(drive.link).IsStreet())) {
                return true;
            }
            const State state{drive, from != nullptr ? from->link : before, road};
            if (seen.insert(state).second) {
                queue.push_back(state);
            }
            return false;
        };
        if (car.link >= 0) {
            for (const int way : {0, 1}) {
                const Drive drive{car.link, way};
                if (onlyWay >= 0 && way != onlyWay) {
                    continue;
                }
                const bool ahead = way == 0 ? car.along <= m_goalAlong : car.along >= m_goalAlong;
                if (Legal(drive) && drive.link == goalLink && ahead) {
                    return true;
                }
                // On the goal's link facing away from the goal, the car drives on and may come round to it.
                const std::vector<Drive> behind = Behind(drive);
                const int before = behind.empty() ? -1 : behind.back().link;
                if (drive.link == goalLink && Legal(drive) && !alongItsHeading) {
                    const State state{drive, before, !Link(drive.link).IsStreet()};
                    if (seen.insert(state).second) {
                        queue.push_back(state);
                    }
                } else if (drive.link != goalLink && enter(drive, nullptr, before, false)) {
                    return true;
                }
            }
        } else {
            // Standing on the node, it enters the link it leaves by.
            for (const Drive& drive : Leaving(car.node)) {
                const std::vector<Drive> behind = Behind(drive);
                if (Admitted(drive, rules) && !Banned(drive, behind) &&
                    enter(drive, nullptr, behind.empty() ? -1 : behind.back().link, false)) {
                    return true;
                }
            }
        }
        while (!queue.empty()) {
            const auto [drive, before, onRoad] = queue.back();
            queue.pop_back();
            std::vector<Drive> on = Leaving(To(drive), drive.link);
            // Turned round only where nothing else may be taken legally, and not on a road.
            std::vector<Drive> history;
            if (before >= 0) {
                history.push_back({before, 0});
            }
            history.push_back(drive);
            if (Link(drive.link).IsStreet() && LegalWaysOn(To(drive), drive.link, history, rules).empty()) {
                on = {Drive{drive.link, 1 - drive.way}};
            }
            for (const Drive& next : on) {
                if (enter(next, &drive, before, onRoad)) {
                    return true;
                }
            }
        }
        return false;
    }

    // The drawn link two points lie on, and the way from the first to the second; empty when no link holds
    // both or they are one point.
    std::optional<Drive> DriveBetween(const MapPoint& p, const MapPoint& q) const {
        if (p.x == q.x && p.y == q.y) {
            return std::nullopt;
        }
        for (int k = 0; k < static_cast<int>(Links().size()); ++k) {
            const MapPoint a = PointOf(Link(k).a);
            const MapPoint b = PointOf(Link(k).b);
            if (OnSegment(p, a, b) && OnSegment(q, a, b)) {
                const double dot = double(q.x - p.x) * (b.x - a.x) + double(q.y - p.y) * (b.y - a.y);
                return Drive{k, dot > 0 ? 0 : 1};
            }
        }
        return std::nullopt;
    }

    // The drives of a way in travel order (map points), each once however many points lie along it; empty
    // with *fault set when a stretch lies on no drawn link.
    std::vector<Drive> DrivesOf(const std::vector<MapPoint>& way, std::string* fault) const {
        std::vector<Drive> drives;
        for (std::size_t k = 0; k + 1 < way.size(); ++k) {
            const std::optional<Drive> drive = DriveBetween(way[k], way[k + 1]);
            if (!drive) {
                if (way[k].x != way[k + 1].x || way[k].y != way[k + 1].y) {
                    *fault = "a stretch on no link at point " + std::to_string(k);
                    return {};
                }
                continue;
            }
            if (drives.empty() || drives.back() != *drive) {
                drives.push_back(*drive);
            }
        }
        return drives;
    }

    // The drives that leave a node by its one-ways, but along the link given, that the rules admit and no ban
    // forbids after the drives before (the last the latest).
    std::vector<Drive> LegalWaysOn(char node, int butLink, const std::vector<Drive>& before,
                                   const Rules& rules) const {
        std::vector<Drive> ways;
        for (const Drive& drive : Leaving(node, butLink)) {
            if (Admitted(drive, rules) && !Banned(drive, before)) {
                ways.push_back(drive);
            }
        }
        return ways;
    }

    // Whether the car is trapped where it is: it has no choice anywhere it may drive legally (narrow streets
    // after roads too), and that way ends where nothing leaves, or goes round in a ring. Only such a car
    // backs out, and from where it is it may.
    bool ForcedIntoTrap(const CarPlace& car, const Rules& rules) const {
        std::vector<Drive> first;
        if (car.link >= 0) {
            for (const int way : {0, 1}) {
                if (Legal({car.link, way})) {
                    first.push_back({car.link, way});
                }
            }
        } else {
            first = LegalWaysOn(car.node, -1, {}, rules);
            std::erase_if(first, [&](const Drive& d) { return Banned(d, Behind(d)); });
        }
        if (first.size() != 1) {
            return first.empty();
        }
        std::vector<Drive> driven = Behind(first.front());
        driven.push_back(first.front());
        std::set<Drive> seen{first.front()};
        for (;;) {
            const Drive& last = driven.back();
            const std::vector<Drive> on = LegalWaysOn(To(last), last.link, driven, rules);
            if (on.size() != 1) {
                return on.empty();
            }
            if (!seen.insert(on.front()).second) {
                return true; // round a ring
            }
            driven.push_back(on.front());
        }
    }

    // Whether the narrow streets the car is on meet a road anywhere, whatever their one-ways and bans.
    bool StreetsJoinARoad(const CarPlace& car) const {
        std::set<char> seen;
        std::vector<char> open;
        const auto reach = [&](char node) {
            if (seen.insert(node).second) {
                open.push_back(node);
            }
        };
        if (car.link >= 0) {
            reach(Link(car.link).a);
            reach(Link(car.link).b);
        } else {
            reach(car.node);
        }
        while (!open.empty()) {
            const char node = open.back();
            open.pop_back();
            for (const DrawnLink& link : Links()) {
                if (link.a != node && link.b != node) {
                    continue;
                }
                if (!link.IsStreet()) {
                    return true;
                }
                reach(link.a == node ? link.b : link.a);
            }
        }
        return false;
    }

    // Whether the car may drive legally onto a road from where it is.
    bool ReachesARoad(const CarPlace& car, const Rules& rules) const { return Reaches(car, kAnyRoad, rules); }

    // Whether a car that has no legal way to the goal may back out (against one-ways, anywhere it comes, by
    // the least backing): where it may drive legally onto no road, or has no choice anywhere it may drive
    // legally.
    bool MayBackOut(const CarPlace& car, const Rules& rules) const {
        return ForcedIntoTrap(car, rules) || !ReachesARoad(car, rules);
    }

    // What is wrong with the drives of a way in travel order, or empty: a drive against a one-way (but by a
    // car that may back out: MayBackOut, with no legal way to the goal), into a link the rules do not admit,
    // along a banned path, or back along the link it came by: on a road, or on a street at a node where
    // another way may be taken legally (but by a car that may back out). The first drive is the car's own, or
    // one from the node it stands on.
    std::string CheckDrives(const std::vector<Drive>& drives, const Rules& rules, bool backingAllowed,
                            bool standing, bool* backedOut) const {
        const std::vector<Drive> behind = drives.empty() ? std::vector<Drive>{} : Behind(drives.front());
        for (std::size_t k = 0; k < drives.size(); ++k) {
            const Drive& drive = drives[k];
            std::vector<Drive> before = behind;
            before.insert(before.end(), drives.begin(), drives.begin() + static_cast<long>(k));
            if (k > 0 && drive.link == before.back().link && !backingAllowed) {
                const std::string at(1, To(before.back()));
                if (!Link(drive.link).IsStreet()) {
                    return "turned round on the road " + Name(drive.link) + " at " + at;
                }
                if (!LegalWaysOn(To(before.back()), drive.link, before, rules).empty()) {
                    return "turned round at " + at + " where it may go on";
                }
            }
            if (!Legal(drive)) {
                if (!backingAllowed) {
                    return "against the one-way " + Name(drive.link);
                }
                *backedOut = true;
            }
            // The car's own link it drives on; standing on a node, it enters the link it leaves by.
            const bool entered = k > 0 || standing;
            if (entered && !Admitted(drive, rules)) {
                return "into " + Name(drive.link) + " of facility kind 10";
            }
            if (const DrawnBan* ban = entered ? BanOn(drive, before) : nullptr; ban != nullptr) {
                return ban->hours.empty()
                           ? "along a banned path into " + Name(drive.link)
                           : "into " + Name(drive.link) + " in its no-entry hours " + ban->hours;
            }
        }
        return {};
    }

    std::string Name(int link) const { return std::string{Link(link).a, Link(link).b}; }

    // How far a point lies from a link's segment, in map units.
    double DistanceTo(const MapPoint& p, int link) const {
        const MapPoint a = PointOf(Link(link).a);
        const MapPoint b = PointOf(Link(link).b);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double t = AlongOf(p, link);
        return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
    }

private:
    static bool OnSegment(const MapPoint& p, const MapPoint& a, const MapPoint& b) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
        if (t < -0.01 || t > 1.01) {
            return false;
        }
        const double ex = a.x + t * dx - p.x;
        const double ey = a.y + t * dy - p.y;
        return ex * ex + ey * ey <= 4.0;
    }

    const RandomDistrict& m_district;
    std::vector<std::pair<char, MapPoint>> m_points;
    double m_goalAlong = 0.5;
};

} // namespace districts
