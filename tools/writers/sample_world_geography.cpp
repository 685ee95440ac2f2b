#include "tools/writers/sample_world_geography.h"

#include "tools/writers/plane_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr std::int32_t kFarSouth = -400000;
constexpr std::int32_t kFarNorth = 600000;
constexpr std::int32_t kFarWest = -600000;
constexpr std::int32_t kFarEast = 900000;

std::int32_t Round(double value) {
    return static_cast<std::int32_t>(std::lround(value));
}

// A smooth line through the points (Catmull-Rom), in steps per span.
std::vector<LongXY> Smooth(const std::vector<LongXY>& points, int steps) {
    std::vector<LongXY> line;
    const auto at = [&points](std::ptrdiff_t i) {
        return points[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, std::ssize(points) - 1))];
    };
    for (std::ptrdiff_t i = 0; i + 1 < std::ssize(points); ++i) {
        const LongXY p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const auto blend = [t](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t * t +
                              (3 * b - a - 3 * c + d) * t * t * t);
            };
            line.push_back({Round(blend(p0.x, p1.x, p2.x, p3.x)), Round(blend(p0.y, p1.y, p2.y, p3.y))});
        }
    }
    line.push_back(points.back());
    return line;
}

// A line through the corners of a polygon with its corners rounded off by cutting each a quarter of the way
// along its sides (Chaikin), as often as asked; its ends stay where they are. The middle of each side keeps
// its direction.
std::vector<LongXY> RoundCorners(std::vector<LongXY> points, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        std::vector<LongXY> cut{points.front()};
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const LongXY a = points[i];
            const LongXY b = points[i + 1];
            if (i > 0) {
                cut.push_back({Round(0.75 * a.x + 0.25 * b.x), Round(0.75 * a.y + 0.25 * b.y)});
            }
            if (i + 2 < points.size()) {
                cut.push_back({Round(0.25 * a.x + 0.75 * b.x), Round(0.25 * a.y + 0.75 * b.y)});
            }
        }
        cut.push_back(points.back());
        points = std::move(cut);
    }
    return points;
}

// A rough ring around a centre, its radius swaying by a fixed pattern.
std::vector<LongXY> Blob(std::int32_t cx, std::int32_t cy, std::int32_t radius, int points, int seed) {
    std::vector<LongXY> ring;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / points;
        const double r = radius * (0.85 + 0.15 * std::sin(3.0 * angle + seed) + 0.05 * std::cos(7.0 * angle));
        ring.push_back({cx + Round(r * std::cos(angle)), cy + Round(r * std::sin(angle))});
    }
    return ring;
}

bool Inside(const LongXY& p, int side, const MapBox& box) {
    switch (side) {
    case 0:
        return p.x >= box.left;
    case 1:
        return p.x <= box.right;
    case 2:
        return p.y >= box.bottom;
    default:
        return p.y <= box.top;
    }
}

LongXY Cross(const LongXY& a, const LongXY& b, int side, const MapBox& box) {
    const bool vertical = side < 2;
    const std::int32_t edge = side == 0 ? box.left : side == 1 ? box.right : side == 2 ? box.bottom : box.top;
    const double t = vertical ? static_cast<double>(edge - a.x) / (b.x - a.x)
                              : static_cast<double>(edge - a.y) / (b.y - a.y);
    return vertical ? LongXY{edge, a.y + Round(t * (b.y - a.y))} : LongXY{a.x + Round(t * (b.x - a.x)), edge};
}

} // namespace

std::int32_t SampleCoastX(std::int32_t y) {
    // Small waves along the shore, a bay in the south-west and the country bending east far away.
    const double bay = (y + 6000) / 2500.0;
    const double far = y / 150000.0;
    return Round(-700 + 300 * std::sin(y / 2100.0) - 2200 * std::exp(-bay * bay) +
                 40000 * (1 - std::cos(far)));
}

std::vector<LongXY> SampleCoastLine(std::int32_t south, std::int32_t north, std::int32_t step) {
    std::vector<LongXY> line;
    for (std::int32_t y = south; y < north; y += step) {
        line.push_back({SampleCoastX(y), y});
    }
    line.push_back({SampleCoastX(north), north});
    return line;
}

std::vector<LongXY> SampleLandRing(std::int32_t step) {
    std::vector<LongXY> ring = SampleCoastLine(kFarSouth, kFarNorth, step);
    ring.push_back({kFarEast, kFarNorth});
    ring.push_back({kFarEast, kFarSouth});
    return ring;
}

std::vector<LongXY> SampleSeaRing(std::int32_t step) {
    std::vector<LongXY> ring = SampleCoastLine(kFarSouth, kFarNorth, step);
    ring.push_back({kFarWest, kFarNorth});
    ring.push_back({kFarWest, kFarSouth});
    return ring;
}

std::vector<LongXY> SampleRiverLine() {
    // From the hills north of the eastern towns, past 川辺町, north of the city to the shore. The roads
    // cross it on bridges steep to its course: it drops across each east-west main road in a steep reach
    // halfway between two north-south ones, and otherwise runs gently west between the east-west main roads
    // (tools/writers/road_network_generator.h), so that no main road would run along inside it.
    std::vector<LongXY> line = RoundCorners({{104000, 20000},
                                             {99400, 18300},
                                             {98600, 16700},
                                             {86800, 15700},
                                             {86000, 14300},
                                             {79100, 13200},
                                             {78400, 11800},
                                             {72000, 9500},
                                             {64000, 8200},
                                             {52000, 9800},
                                             {38000, 11800},
                                             {24000, 10500},
                                             {12000, 8200},
                                             {5000, 8800},
                                             {SampleCoastX(8600) + 400, 8600},
                                             {SampleCoastX(8600), 8600}},
                                            4);
    // The curve swings out a little before its end: it ends where it first meets the shore.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i].x <= SampleCoastX(line[i].y)) {
            line[i].x = SampleCoastX(line[i].y);
            line.resize(i + 1);
            break;
        }
    }
    return line;
}

std::vector<LongXY> SampleRiverBand(std::int32_t halfWidth) {
    // The water runs on a little into the sea, so that the wavy shore leaves no land across the mouth.
    std::vector<LongXY> line = SampleRiverLine();
    const std::int32_t mouth = line.back().y;
    line.push_back({SampleCoastX(mouth) - 600, mouth});
    std::vector<LongXY> left, right;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const LongXY a = line[i == 0 ? 0 : i - 1];
        const LongXY b = line[i + 1 < line.size() ? i + 1 : i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::max(std::hypot(dx, dy), 1.0);
        // Wider towards the mouth.
        const double width =
            halfWidth * (1.0 + 1.5 * static_cast<double>(i) / static_cast<double>(line.size()));
        const std::int32_t ox = Round(-dy / length * width);
        const std::int32_t oy = Round(dx / length * width);
        left.push_back({line[i].x + ox, line[i].y + oy});
        right.push_back({line[i].x - ox, line[i].y - oy});
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

std::vector<LongXY> SampleRailLine() {
    // It ends at the city's station, south of the city's middle: the line's point nearest the middle.
    return Smooth({{5699, 3147},
                   {20000, 2600},
                   {35000, 3000},
                   {50000, 2200},
                   {65000, 3000},
                   {80000, 2400},
                   {95000, 3000},
                   {115000, 3200}},
                  8);
}

std::vector<LongXY> SampleLakeRing() {
    return Blob(92000, 13500, 1400, 24, 1);
}

std::vector<std::vector<LongXY>> SampleForestRings() {
    std::vector<std::vector<LongXY>> rings;
    // The hills north and east of the river: from the region's north edge on into the country.
    const LongXY centres[] = {{28000, 17500}, {46000, 16500},  {58000, 18500},  {78000, 18000},
                              {88000, 6500},  {104000, 13000}, {110000, -6000}, {40000, -7000}};
    int seed = 0;
    for (const LongXY& centre : centres) {
        rings.push_back(Blob(centre.x, centre.y, 2600 + 400 * (seed % 3), 20, seed));
        ++seed;
    }
    return rings;
}

TerrainPoint SampleWorldTerrainAt(double x, double y) {
    const double coast = SampleCoastX(static_cast<std::int32_t>(std::lround(y)));
    if (x < coast) {
        return {TerrainSurface::Sea, -std::min(30.0, 2.0 + (coast - x) / 200.0)};
    }
    struct Hill {
        double x, y, metres, spread;
    };
    static constexpr Hill kHills[] = {{28000, 17500, 420, 4000},    {46000, 16500, 650, 4500},
                                      {58000, 18500, 980, 5000},    {78000, 18000, 760, 4500},
                                      {88000, 6500, 380, 3000},     {104000, 13000, 1150, 6000},
                                      {110000, -6000, 520, 4000},   {40000, -7000, 300, 3500},
                                      {180000, 60000, 2400, 30000}, {300000, -30000, 1900, 30000}};
    double metres = 1.0 + (x - coast) * 0.0012;
    for (const Hill& hill : kHills) {
        const double dx = x - hill.x;
        const double dy = y - hill.y;
        metres += hill.metres * std::exp(-(dx * dx + dy * dy) / (2.0 * hill.spread * hill.spread));
    }
    return {TerrainSurface::Land, metres};
}

SampleWorldGround SampleWorldGroundAt(std::int32_t x, std::int32_t y) {
    static const std::vector<LongXY> river = SampleRiverLine();
    static const std::vector<LongXY> lake = SampleLakeRing();
    // The shore within a few kilometres north and south; further away it is far enough for any text.
    constexpr std::int32_t kShoreReach = 5000;
    const double sea = x <= SampleCoastX(y)
                           ? 0.0
                           : LineDistance(x, y, SampleCoastLine(y - kShoreReach, y + kShoreReach, 50));
    return {sea, RingDistance(x, y, lake), LineDistance(x, y, river), SampleWorldTerrainAt(x, y).metres};
}

std::vector<LongXY> ClipRing(const std::vector<LongXY>& ring, const MapBox& box) {
    std::vector<LongXY> out = ring;
    for (int side = 0; side < 4 && !out.empty(); ++side) {
        const std::vector<LongXY> in = std::move(out);
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            const LongXY& a = in[i];
            const LongXY& b = in[(i + 1) % in.size()];
            const bool aIn = Inside(a, side, box);
            const bool bIn = Inside(b, side, box);
            if (aIn) {
                out.push_back(a);
            }
            if (aIn != bIn) {
                out.push_back(Cross(a, b, side, box));
            }
        }
    }
    return out.size() >= 3 ? out : std::vector<LongXY>{};
}

ByteVector RingEdgeFlags(const std::vector<LongXY>& clipped, const MapBox& box) {
    ByteVector flags;
    for (std::size_t i = 0; i + 1 < clipped.size(); ++i) {
        const LongXY& a = clipped[i];
        const LongXY& b = clipped[i + 1];
        const bool onSide = (a.x == b.x && (a.x == box.left || a.x == box.right)) ||
                            (a.y == b.y && (a.y == box.bottom || a.y == box.top));
        flags.push_back(onSide ? 0 : 1);
    }
    return flags;
}

std::vector<std::vector<LongXY>> ClipLine(const std::vector<LongXY>& line, const MapBox& box) {
    std::vector<std::vector<LongXY>> pieces;
    std::vector<LongXY> piece;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        // Liang-Barsky on one segment.
        const LongXY a = line[i];
        const LongXY b = line[i + 1];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        double t0 = 0.0;
        double t1 = 1.0;
        bool visible = true;
        const double p[] = {-dx, dx, -dy, dy};
        const double q[] = {static_cast<double>(a.x - box.left), static_cast<double>(box.right - a.x),
                            static_cast<double>(a.y - box.bottom), static_cast<double>(box.top - a.y)};
        for (int k = 0; k < 4 && visible; ++k) {
            if (p[k] == 0.0) {
                visible = q[k] >= 0.0;
            } else if (const double t = q[k] / p[k]; p[k] < 0.0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
        if (!visible || t0 > t1) {
            if (piece.size() >= 2) {
                pieces.push_back(std::move(piece));
            }
            piece.clear();
            continue;
        }
        const LongXY from{a.x + Round(t0 * dx), a.y + Round(t0 * dy)};
        const LongXY to{a.x + Round(t1 * dx), a.y + Round(t1 * dy)};
        if (piece.empty() || t0 > 0.0) {
            if (piece.size() >= 2) {
                pieces.push_back(std::move(piece));
            }
            piece = {from};
        }
        piece.push_back(to);
        if (t1 < 1.0) {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (piece.size() >= 2) {
        pieces.push_back(std::move(piece));
    }
    return pieces;
}
