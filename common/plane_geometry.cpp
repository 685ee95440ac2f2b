// Plane geometry on map units and screen points: distances, nearest points of segments, bearings and
// their differences, and crossings with rectangles and lines.
#include "common/navi_common.h"
#include "common/truncate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// 180 / pi as the single-precision value the bearings have always been computed with.
constexpr double DEGREES_PER_RADIAN = 57.295780181884766;
constexpr double RADIANS_PER_DEGREE = 0.01745329251994329;
constexpr double EARTH_RADIUS_M = 6378137.0;

double SquaredDistance(double x1, double y1, double x2, double y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

template <typename Point>
double Distance(const Point& a, const Point& b) {
    return std::sqrt(SquaredDistance(a.x, a.y, b.x, b.y));
}

// Bearing from 450 - the mathematical angle, brought into [0, 360).
double NormaliseBearing(double angle) {
    if (angle < 0.0) {
        return angle + 360.0;
    }
    if (angle >= 360.0) {
        return angle - 360.0;
    }
    return angle;
}

// Foot of the perpendicular from p on the line a-b, kept when it lies in the segment's box (result 1),
// otherwise the nearer end point (result 2, b on a tie).
template <typename Point>
int NearestOnSegment(const Point& p, const Point& a, const Point& b, Point* foot, double* distance) {
    Point f = p;
    if (a.y == b.y) {
        f = Point{p.x, a.y};
    } else if (a.x == b.x) {
        f = Point{a.x, p.y};
    } else {
        const double m = (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
        const double c1 = a.y - m * a.x;
        const double m2 = -1.0 / m;
        const double c2 = p.y - m2 * p.x;
        f = Point{TruncateToInt32((c2 - c1) / (m - m2)), TruncateToInt32((m * c2 - m2 * c1) / (m - m2))};
    }
    if (f.x >= std::min(a.x, b.x) && f.x <= std::max(a.x, b.x) && f.y >= std::min(a.y, b.y) &&
        f.y <= std::max(a.y, b.y)) {
        *foot = f;
        *distance = Distance(p, f);
        return 1;
    }
    const double toA = Distance(p, a);
    const double toB = Distance(p, b);
    *foot = toA < toB ? a : b;
    *distance = toA < toB ? toA : toB;
    return 2;
}

// Angle from bearing s to the undirected line of bearing t, in (-90, 90].
double LineAngle(double s, double t) {
    if (t < s) {
        t += 360.0;
    }
    double d = t - s;
    if (d > 180.0) {
        d -= 180.0;
    }
    if (d > 90.0) {
        d -= 180.0;
    }
    return d;
}

// Whether the edge coordinate lies between two coordinates of the segment: strictly beyond one end, up to
// and including the other.
bool Crosses(LONG from, LONG to, LONG edge) {
    return (from < edge && edge <= to) || (to < edge && edge <= from);
}

// One crossing coordinate in single precision, the product before the division, truncated toward zero:
// base + baseSpan * (along - alongStart) / alongSpan.
LONG CrossingAt(std::int64_t base, std::int64_t baseSpan, std::int64_t along, std::int64_t alongStart,
                std::int64_t alongSpan) {
    const float product = static_cast<float>(baseSpan) * static_cast<float>(along - alongStart);
    return TruncateToInt32(static_cast<float>(base) + product / static_cast<float>(alongSpan));
}

} // namespace

double CNaviCommon::GetDistance(const MapPoint* a, const MapPoint* b) const {
    return Distance(ReadMapPoint(a), ReadMapPoint(b));
}

double CNaviCommon::GetPointDistance(const POINT* a, const POINT* b) const {
    return Distance(*a, *b);
}

double CNaviCommon::GetGreatCircleDistance(double lat1, double lon1, double lat2, double lon2) const {
    // The haversine form of the central angle: the cosine form loses its short distances to rounding near
    // a cosine of 1 (a point to itself came out as some centimetres) where this one keeps them, and equal
    // points give exactly 0. Rounding can push the haversine past 1 near the antipode.
    const double phi1 = lat1 * RADIANS_PER_DEGREE;
    const double phi2 = lat2 * RADIANS_PER_DEGREE;
    const double sinHalfPhi = std::sin((phi2 - phi1) / 2);
    const double sinHalfLambda = std::sin((lon2 - lon1) * RADIANS_PER_DEGREE / 2);
    const double h = std::clamp(
        sinHalfPhi * sinHalfPhi + std::cos(phi1) * std::cos(phi2) * sinHalfLambda * sinHalfLambda, 0.0, 1.0);
    return EARTH_RADIUS_M * 2 * std::asin(std::sqrt(h));
}

int CNaviCommon::GetNearestPointOnSegment(const MapPoint* p, const MapPoint* a, const MapPoint* b,
                                          MapPoint* foot, double* distance) const {
    MapPoint f{};
    const int result = NearestOnSegment(ReadMapPoint(p), ReadMapPoint(a), ReadMapPoint(b), &f, distance);
    WriteMapPoint(foot, f);
    return result;
}

int CNaviCommon::GetNearestPointOnPointSegment(const POINT* p, const POINT* a, const POINT* b, POINT* foot,
                                               double* distance) const {
    return NearestOnSegment(*p, *a, *b, foot, distance);
}

double CNaviCommon::GetBearing(const MapPoint* from, const MapPoint* to) const {
    const MapPoint f = ReadMapPoint(from);
    const MapPoint t = ReadMapPoint(to);
    if (f.x == t.x) {
        return t.y < f.y ? 180.0 : 0.0;
    }
    if (f.y == t.y) {
        return t.x < f.x ? 270.0 : 90.0;
    }
    // North-south units are shorter on the ground than east-west ones.
    const double aspect = GetMeshAspect(static_cast<int>(MAP_ORIGIN_MESH2));
    const double dy = (static_cast<double>(t.y) - f.y) * aspect;
    const double dx = static_cast<double>(t.x) - f.x;
    return NormaliseBearing(450.0 - std::atan2(dy, dx) * DEGREES_PER_RADIAN);
}

double CNaviCommon::GetScreenBearing(const POINT* from, const POINT* to) const {
    if (from->x == to->x) {
        return from->y < to->y ? 180.0 : 0.0;
    }
    if (from->y == to->y) {
        return to->x < from->x ? 270.0 : 90.0;
    }
    const double dy = static_cast<double>(from->y) - to->y;
    const double dx = static_cast<double>(to->x) - from->x;
    return NormaliseBearing(450.0 - std::atan2(dy, dx) * DEGREES_PER_RADIAN);
}

double CNaviCommon::GetAngleDiff(double bearing1, double bearing2) const {
    double d = bearing2 - bearing1;
    if (d > 180.0) {
        d -= 360.0;
    } else if (d < -180.0) {
        d += 360.0;
    }
    return d;
}

double CNaviCommon::GetTurnAngle(const MapPoint* a1, const MapPoint* a2, const MapPoint* b1,
                                 const MapPoint* b2) const {
    return GetAngleDiff(GetBearing(a1, a2), GetBearing(b1, b2));
}

double CNaviCommon::GetBearingGap(const MapPoint* a1, const MapPoint* a2, const MapPoint* b1,
                                  const MapPoint* b2) const {
    const double gap = std::fabs(GetBearing(a1, a2) - GetBearing(b1, b2));
    return gap > 180.0 ? 360.0 - gap : gap;
}

double CNaviCommon::GetSegmentLineAngle(const MapPoint* a1, const MapPoint* a2, const MapPoint* b1,
                                        const MapPoint* b2) const {
    return LineAngle(GetBearing(a1, a2), GetBearing(b1, b2));
}

double CNaviCommon::GetLineAngleDiff(double bearing, const MapPoint* b1, const MapPoint* b2) const {
    return LineAngle(bearing, GetBearing(b1, b2));
}

int CNaviCommon::IntersectSegmentRect(const POINT* p1, const POINT* p2, const RECT* rect,
                                      POINT out[2]) const {
    int count = 0;
    // A side crossing found when two are stored replaces the stored one nearer to it (the second on a tie).
    const auto storeSide = [&](POINT pt) {
        if (count < 2) {
            out[count++] = pt;
            return;
        }
        const double toFirst = SquaredDistance(out[0].x, out[0].y, pt.x, pt.y);
        const double toSecond = SquaredDistance(out[1].x, out[1].y, pt.x, pt.y);
        out[toFirst < toSecond ? 0 : 1] = pt;
    };
    const std::int64_t spanX = static_cast<std::int64_t>(p2->x) - p1->x;
    const std::int64_t spanY = static_cast<std::int64_t>(p2->y) - p1->y;

    // The top crossing is taken on the row above the edge and the right one on the column left of it,
    // the edges that lie just outside the half-open rectangle; the points stored carry the edge itself.
    if (Crosses(p1->y, p2->y, rect->top)) {
        const LONG x = CrossingAt(p1->x, spanX, static_cast<std::int64_t>(rect->top) - 1, p1->y, spanY);
        if (rect->left <= x && x < rect->right) {
            out[count++] = POINT{x, rect->top};
        }
    }
    if (Crosses(p1->y, p2->y, rect->bottom)) {
        const LONG x = CrossingAt(p1->x, spanX, rect->bottom, p1->y, spanY);
        if (rect->left <= x && x < rect->right) {
            out[count++] = POINT{x, rect->bottom};
        }
    }
    if (Crosses(p1->x, p2->x, rect->left)) {
        const LONG y = CrossingAt(p1->y, spanY, rect->left, p1->x, spanX);
        if (rect->top <= y && y < rect->bottom) {
            storeSide(POINT{rect->left, y});
        }
    }
    if (Crosses(p1->x, p2->x, rect->right)) {
        const LONG y = CrossingAt(p1->y, spanY, static_cast<std::int64_t>(rect->right) - 1, p1->x, spanX);
        if (rect->top <= y && y < rect->bottom) {
            storeSide(POINT{rect->right, y});
        }
    }
    if (count == 2 && SquaredDistance(out[1].x, out[1].y, p1->x, p1->y) <
                          SquaredDistance(out[0].x, out[0].y, p1->x, p1->y)) {
        std::swap(out[0], out[1]);
    }
    return count;
}

int CNaviCommon::IntersectLines(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                POINT* out) const {
    const double d = (static_cast<double>(y2) - y1) * (static_cast<double>(x3) - x4) -
                     (static_cast<double>(y4) - y3) * (static_cast<double>(x1) - x2);
    if (d == 0.0) {
        return 0;
    }
    const double cross12 = static_cast<double>(x1) * y2 - static_cast<double>(x2) * y1;
    const double cross34 = static_cast<double>(x3) * y4 - static_cast<double>(x4) * y3;
    const double nx = cross12 * (static_cast<double>(x3) - x4) - cross34 * (static_cast<double>(x1) - x2);
    const double ny = cross34 * (static_cast<double>(y2) - y1) - cross12 * (static_cast<double>(y4) - y3);
    *out = POINT{TruncateToInt32(nx / d), TruncateToInt32(ny / d)};
    return 1;
}
