// Small random districts of roads and narrow streets, and a plain reachability walk over their drawn links
// that tells where a car may drive legally: the oracle of the tests of where a route begins.
//
// A district is a grid of up to 4 x 3 nodes 150 units apart, each pair of neighbours joined or not, by a
// narrow street (class 8, which car searches do not take) or a road (class 4 or 6), either way or one-way;
// some districts lie across a mesh edge. The walk drives as a car may: along a link the way its one-way
// allows, on at a node by any other link that leaves it, and back along the link it came by only where no
// other link leaves (a street that ends), never against a one-way. Where a one-way street ends, a car may
// only back out of it: the walk counts that apart.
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
#include <utility>
#include <vector>

namespace districts {

// One drawn link: from node a to node b, its road class and its one-way (0 either way, 1 a -> b, 2 b -> a).
struct DrawnLink {
    char a = 0;
    char b = 0;
    int roadClass = 8;
    int oneWay = 0;
    bool IsStreet() const { return roadClass > 6; }
};

struct RandomDistrict {
    std::uint32_t seed = 0;
    std::string drawing;
    std::string table;
    RoadSketchGrid grid;
    std::vector<char> nodes;
    std::vector<DrawnLink> links;
};

// A link driven one way: 0 from a to b, 1 from b to a.
struct Drive {
    int link = -1;
    int way = 0;
    bool operator<(const Drive& other) const {
        return std::pair{link, way} < std::pair{other.link, other.way};
    }
    bool operator==(const Drive&) const = default;
};

inline constexpr std::int32_t kSpacing = 150; // map units between neighbouring nodes
inline constexpr int kCharsApart = 3;         // drawing characters between them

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
    const int columns = pick(3, 4);
    const int rows = pick(2, 3);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto letterAt = [&](int column, int row) {
        return letters[static_cast<std::size_t>(row * columns + column)];
    };
    std::vector<std::string> lines(
        static_cast<std::size_t>((rows - 1) * kCharsApart + 1),
        std::string(static_cast<std::size_t>((columns - 1) * kCharsApart + 1), ' '));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The drawing's rows run from the top: row 0 is the bottom one.
            lines[lines.size() - 1 - static_cast<std::size_t>(row * kCharsApart)]
                 [static_cast<std::size_t>(column * kCharsApart)] = letterAt(column, row);
            district.nodes.push_back(letterAt(column, row));
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (column + dc >= columns || row + dr >= rows || !chance(0.7)) {
                    continue;
                }
                DrawnLink link;
                link.a = letterAt(column, row);
                link.b = letterAt(column + dc, row + dr);
                if (chance(0.5)) {
                    std::swap(link.a, link.b);
                }
                link.roadClass = chance(0.5) ? 8 : chance(0.5) ? 4 : 6;
                link.oneWay = chance(0.35) ? 1 : 0;
                district.links.push_back(link);
            }
        }
    }
    for (const DrawnLink& link : district.links) {
        district.table += std::string{link.a, link.b} + " class=" + std::to_string(link.roadClass) +
                          (link.oneWay == 1 ? " oneway" : "") + "\n";
    }
    for (const std::string& line : lines) {
        district.drawing += line + "\n";
    }
    // A third of them across the edge to the mesh east, between two columns.
    const std::int32_t x =
        chance(1.0 / 3.0) ? MAP_UNITS_PER_MESH2 - kSpacing * pick(0, columns - 2) - kSpacing / 2 : 500;
    district.grid = RoadSketchGrid{533946, {x, 500}, kSpacing / kCharsApart};
    return district;
}

// Where a car starts: on a link at a fraction of its length from a, or standing on a node.
struct CarPlace {
    int link = -1;
    double along = 0.0;
    char node = 0;
};

class CDistrictOracle {
public:
    CDistrictOracle(const RandomDistrict& district, const CRoadSketch& sketch) : m_district(district) {
        for (const char node : district.nodes) {
            m_points.emplace_back(node, sketch.Point(std::string{node}));
        }
    }

    const std::vector<DrawnLink>& Links() const { return m_district.links; }
    MapPoint PointOf(char node) const {
        for (const auto& [letter, point] : m_points) {
            if (letter == node) {
                return point;
            }
        }
        return {};
    }
    MapPoint PointAlong(int link, double along) const {
        const DrawnLink& l = Links()[static_cast<std::size_t>(link)];
        const MapPoint a = PointOf(l.a);
        const MapPoint b = PointOf(l.b);
        return {static_cast<std::int32_t>(std::lround(a.x + (b.x - a.x) * along)),
                static_cast<std::int32_t>(std::lround(a.y + (b.y - a.y) * along))};
    }
    MapPoint CarPoint(const CarPlace& car) const {
        return car.link >= 0 ? PointAlong(car.link, car.along) : PointOf(car.node);
    }

    bool Legal(const Drive& drive) const {
        const int oneWay = Links()[static_cast<std::size_t>(drive.link)].oneWay;
        return oneWay == 0 || (oneWay == 1 && drive.way == 0) || (oneWay == 2 && drive.way == 1);
    }
    char From(const Drive& drive) const {
        const DrawnLink& l = Links()[static_cast<std::size_t>(drive.link)];
        return drive.way == 0 ? l.a : l.b;
    }
    char To(const Drive& drive) const {
        const DrawnLink& l = Links()[static_cast<std::size_t>(drive.link)];
        return drive.way == 0 ? l.b : l.a;
    }
    // The legal drives that leave a node, but along the link given.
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
    // Where a car may drive on after a drive: on by the other links that leave its end, or turned round
    // where none does, when its link may be driven back.
    std::vector<Drive> DrivesOn(const Drive& drive) const {
        std::vector<Drive> on = Leaving(To(drive), drive.link);
        const Drive back{drive.link, 1 - drive.way};
        if (on.empty() && Legal(back)) {
            on.push_back(back);
        }
        return on;
    }
    // The drives a car begins with: its link either way it may be driven, or every link that leaves the
    // node it stands on.
    std::vector<Drive> FirstDrives(const CarPlace& car) const {
        if (car.link < 0) {
            return Leaving(car.node);
        }
        std::vector<Drive> first;
        for (const int way : {0, 1}) {
            if (Legal({car.link, way})) {
                first.push_back({car.link, way});
            }
        }
        return first;
    }

    // Whether the car may drive legally onto the goal's link and along it to the goal's foot point at its
    // middle.
    bool Reaches(const CarPlace& car, int goalLink) const {
        std::set<Drive> seen;
        std::vector<Drive> queue;
        for (const Drive& drive : FirstDrives(car)) {
            const bool ahead = drive.way == 0 ? car.along <= 0.5 : car.along >= 0.5;
            if (drive.link == goalLink && (car.link != goalLink || ahead)) {
                return true;
            }
            if (seen.insert(drive).second) {
                queue.push_back(drive);
            }
        }
        while (!queue.empty()) {
            const Drive drive = queue.back();
            queue.pop_back();
            for (const Drive& on : DrivesOn(drive)) {
                if (on.link == goalLink) {
                    return true;
                }
                if (seen.insert(on).second) {
                    queue.push_back(on);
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
            const DrawnLink& l = Links()[static_cast<std::size_t>(k)];
            const MapPoint a = PointOf(l.a);
            const MapPoint b = PointOf(l.b);
            if (OnSegment(p, a, b) && OnSegment(q, a, b)) {
                const double dot = double(q.x - p.x) * (b.x - a.x) + double(q.y - p.y) * (b.y - a.y);
                return Drive{k, dot > 0 ? 0 : 1};
            }
        }
        return std::nullopt;
    }

    // What is wrong with a way in travel order (map points), or empty: a stretch on no drawn link, or one
    // against a one-way other than a car backing out of a one-way street that ends, where no other link
    // leaves and the link it came by may not be driven back.
    std::string CheckWay(const std::vector<MapPoint>& way, bool backingAllowed) const {
        std::optional<Drive> last;
        bool backing = false;
        for (std::size_t k = 0; k + 1 < way.size(); ++k) {
            const std::optional<Drive> drive = DriveBetween(way[k], way[k + 1]);
            if (!drive) {
                if (way[k].x != way[k + 1].x || way[k].y != way[k + 1].y) {
                    return "a stretch on no link at point " + std::to_string(k);
                }
                continue;
            }
            if (last && *last == *drive) {
                continue; // on along the same link
            }
            if (!Legal(*drive)) {
                const char at = From(*drive);
                const MapPoint node = PointOf(at);
                const bool fromNode = way[k].x == node.x && way[k].y == node.y;
                const bool cameBy = last && last->link != drive->link && To(*last) == at;
                const bool turnedHere = last && last->link == drive->link;
                const bool stuck = Leaving(at, cameBy ? last->link : -1).empty() &&
                                   (!cameBy || backing || !Legal({last->link, 1 - last->way}));
                if (!backingAllowed || !fromNode || !(stuck && (cameBy || turnedHere || !last))) {
                    return "against the one-way " + Name(drive->link) + " at point " + std::to_string(k);
                }
                backing = true;
            } else {
                backing = false;
            }
            last = drive;
        }
        return {};
    }

    std::string Name(int link) const {
        const DrawnLink& l = Links()[static_cast<std::size_t>(link)];
        return std::string{l.a, l.b};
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
};

} // namespace districts
