// Route drawing: a route slot's display shape stroked into a map frame as a cased line. The drawing starts
// at a vertex in or near the view (found from the caller's hint) and walks from there towards both ends,
// each walk giving up 100 points after it left the screen, so a frame costs what is visible, not the whole
// route. The walks are cut into runs where the shape kind changes; each run is stroked with the pen of its
// kind, outer pens under inner pens.
#include "common/navi_common.h"
#include "map/kept_draw_objects.h"
#include "map/map_viewport.h"
#include "platform/base/exceptions.h"
#include "platform/draw/cdc.h"
#include "route/route_engine.h"

#include <cstdlib>
#include <limits>

namespace {

// A walk gives up after so many consecutive points off the screen.
constexpr int kOffScreenBudget = 100;
// Dots are drawn only at points within this many pixels of the screen, more than any route pen's half
// width: points far off the screen may be pinned at the ends of the coordinate range.
constexpr int kDotReach = 64;

// A stretch of one walk stroked with one pen: from its first point up to the first point of the next run
// (or the walk's last point), which its polyline reaches as well.
struct StrokeRun {
    std::size_t firstPoint;
    std::size_t firstDot;
    std::int8_t kind;
};

// The screen points of one walk from the start vertex towards one end of the route.
struct RouteWalk {
    std::vector<POINT> points; // the collected points, then the last of them once more
    std::vector<POINT> dots;   // the points of vertices with a sharp turn, run by run
    std::vector<StrokeRun> runs;
    std::size_t collected = 0;
    bool reachedEnd = false;
    bool endDot = false; // reached the end and the end lies near the screen

    void Reserve(std::size_t count) {
        points.reserve(count);
        dots.reserve(count);
        runs.reserve(count);
    }
};

class CRouteWalker {
public:
    CRouteWalker(const CNaviCommon& common, const CMapViewport& view, const std::vector<RouteShapeVertex>& v)
        : m_common(common), m_view(view), m_vertices(v), m_last(static_cast<std::int32_t>(v.size()) - 1) {}

    POINT Flat(std::int32_t v) const { return m_view.MapToFlatScreen(&Vertex(v).position); }
    bool PointInView(POINT p) const { return PtInRect(&m_view.m_ScreenRect, p) != FALSE; }
    bool DotInView(POINT p) const {
        const RECT& r = m_view.m_ScreenRect;
        return std::int64_t{p.x} >= std::int64_t{r.left} - kDotReach &&
               std::int64_t{p.x} < std::int64_t{r.right} + kDotReach &&
               std::int64_t{p.y} >= std::int64_t{r.top} - kDotReach &&
               std::int64_t{p.y} < std::int64_t{r.bottom} + kDotReach;
    }
    bool VertexInView(std::int32_t v) const { return PointInView(Flat(v)); }

    // Whether the segment between two vertices crosses the screen rectangle's edges.
    bool SegmentInView(std::int32_t a, std::int32_t b) const {
        const POINT p = Flat(a);
        const POINT q = Flat(b);
        const RECT& r = m_view.m_ScreenRect;
        if (r.left > std::max(p.x, q.x) || std::min(p.x, q.x) > r.right || r.top > std::max(p.y, q.y) ||
            std::min(p.y, q.y) > r.bottom) {
            return false;
        }
        POINT crossings[2];
        return m_common.IntersectSegmentRect(&p, &q, &r, crossings) >= 1;
    }

    // The vertex to start drawing from, looking forward from s and then back; the vertex nearest to the map
    // centre when no part is in view but that one lies within the screen's width plus height. -1 when the
    // route keeps away from the view.
    std::int32_t FindStart(std::int32_t s) const {
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        std::int32_t nearestVertex = -1;
        for (std::int32_t v = s; v <= m_last; ++v) {
            const MapPoint& at = Vertex(v).position;
            const std::int64_t distance = std::llabs(std::int64_t{at.x} - m_view.m_Center.x) +
                                          std::llabs(std::int64_t{at.y} - m_view.m_Center.y);
            if (distance < nearest) {
                nearest = distance;
                nearestVertex = v;
            }
            if (VertexInView(v) || (v < m_last && SegmentInView(v, v + 1))) {
                return v;
            }
        }
        for (std::int32_t v = s; v >= 0; --v) {
            if (VertexInView(v) || (v > 0 && SegmentInView(v, v - 1))) {
                return v;
            }
        }
        const RECT& r = m_view.m_ScreenRect;
        const std::int64_t reach = std::int64_t{r.right} - r.left + (std::int64_t{r.bottom} - r.top);
        return nearestVertex >= 0 && nearest < reach ? nearestVertex : -1;
    }

    // Collects the screen points from vertex s towards the first vertex (step -1) or the last (step +1).
    void Walk(std::int32_t s, int step, RouteWalk& walk) const {
        const bool birdsEye = m_view.GetMode() == MAP_VIEW_BIRDS_EYE;
        // Backward, the stroke from a vertex towards the one before it has the earlier vertex's kind.
        const std::int8_t firstKind = step < 0 && s > 0 ? Vertex(s - 1).kind : Vertex(s).kind;
        walk.runs.push_back(StrokeRun{0, 0, firstKind});
        int budget = kOffScreenBudget;
        for (std::int32_t v = s; v >= 0 && v <= m_last; v += step) {
            POINT point = Flat(v);
            if (birdsEye) {
                int x = point.x;
                int y = point.y;
                m_view.ApplyBirdsEye(x, y, BIRDS_EYE_CLIP_TO_HORIZON);
                point = POINT{x, y};
            }
            walk.points.push_back(point);
            if (Vertex(v).turnAngle > ROUTE_SHAPE_DOT_TURN && DotInView(point)) {
                walk.dots.push_back(point); // a dot where a new run begins belongs to the run before
            }
            if (v > 0 && Vertex(v).kind != Vertex(v - 1).kind) {
                walk.runs.push_back(StrokeRun{walk.points.size() - 1, walk.dots.size(),
                                              step < 0 ? Vertex(v - 1).kind : Vertex(v).kind});
            }
            walk.reachedEnd = v == (step < 0 ? 0 : m_last);
            if (PointInView(point)) {
                budget = kOffScreenBudget;
            } else if (--budget == 0) {
                break;
            }
        }
        walk.endDot = walk.reachedEnd && DotInView(walk.points.back());
        walk.collected = walk.points.size();
        walk.points.push_back(walk.points.back());
    }

private:
    const RouteShapeVertex& Vertex(std::int32_t v) const { return m_vertices[static_cast<std::size_t>(v)]; }

    const CNaviCommon& m_common;
    const CMapViewport& m_view;
    const std::vector<RouteShapeVertex>& m_vertices;
    const std::int32_t m_last;
};

CPen* PenOfKind(const RoutePenTable& pens, std::int8_t kind) {
    return kind >= 0 && kind < ROUTE_SHAPE_KINDS ? pens[static_cast<std::size_t>(kind)] : nullptr;
}

void Dot(CDC& dc, POINT p) {
    dc.Ellipse(p.x, p.y, p.x, p.y);
}

// Strokes the runs of one walk with the pens of their kinds, each run's polyline reaching the first point
// of the next, with the dots of the run under it, and a dot at the route's end when the walk reached it
// near the screen.
void StrokeWalk(CDC& dc, const RouteWalk& walk, const RoutePenTable& pens) {
    if (walk.collected < 2) {
        return;
    }
    for (std::size_t r = 0; r < walk.runs.size(); ++r) {
        const StrokeRun& run = walk.runs[r];
        const bool last = r + 1 == walk.runs.size();
        const std::size_t nextPoint = last ? walk.collected : walk.runs[r + 1].firstPoint;
        const std::size_t nextDot = last ? walk.dots.size() : walk.runs[r + 1].firstDot;
        CPen* pen = PenOfKind(pens, run.kind);
        if (pen == nullptr) {
            continue;
        }
        dc.SelectObject(pen);
        for (std::size_t d = run.firstDot; d < nextDot; ++d) {
            Dot(dc, walk.dots[d]);
        }
        dc.Polyline(&walk.points[run.firstPoint], static_cast<int>(nextPoint - run.firstPoint + 1));
    }
    if (walk.endDot) {
        Dot(dc, walk.points[walk.collected - 1]); // with the pen selected last
    }
}

bool AllNull(const RoutePenTable& pens) {
    for (CPen* pen : pens) {
        if (pen != nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace

std::int32_t CRouteEngine::DrawRoute(CDC* dc, CMapViewport* view, const RoutePenTable& innerPens,
                                     const RoutePenTable& outerPens, std::int32_t slot,
                                     const RouteShape* shape, std::int32_t* hint) {
    if (slot < 0 || slot >= GetRouteCount()) {
        return 1;
    }
    const RouteRecord& route = m_Routes[static_cast<std::size_t>(slot)];
    const std::int32_t pointCount = route.PointCount();
    if (pointCount == 0) {
        return 2;
    }
    const CNaviCommon* common = m_pCommon != nullptr ? m_pCommon : view->m_pCommon;
    if (shape == nullptr || shape->vertices.empty() || common == nullptr) {
        return 3;
    }
    const std::vector<RouteShapeVertex>& vertices = shape->vertices;
    const std::int32_t n = shape->VertexCount();

    // Where to start looking: the vertex of the hint's route point, or the first one after it.
    std::int32_t ownHint = 0;
    std::int32_t& start = hint != nullptr ? *hint : ownHint;
    start = std::clamp(start, 0, pointCount - 1);
    std::int32_t s = 0;
    if (start == 0) {
        s = 0;
    } else if (start == pointCount - 1) {
        s = n - 1;
    } else if (pointCount == n) {
        s = start;
    } else {
        std::int32_t lo = 0;
        std::int32_t hi = n;
        while (lo < hi) {
            const std::int32_t mid = (lo + hi) / 2;
            if (start > vertices[static_cast<std::size_t>(mid)].pointIndex) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        s = lo;
    }
    // A shape made for another route may hold fewer vertices than the hint expects.
    s = std::min(s, n - 1);

    const CRouteWalker walker(*common, *view, vertices);
    s = walker.FindStart(s);
    if (s < 0) {
        return 3;
    }
    start = vertices[static_cast<std::size_t>(s)].pointIndex;

    RouteWalk backward;
    RouteWalk forward;
    try {
        backward.Reserve(static_cast<std::size_t>(s) + 2);
        forward.Reserve(static_cast<std::size_t>(n - s) + 1);
        walker.Walk(s, -1, backward);
        walker.Walk(s, +1, forward);
    } catch (CMemoryException&) {
        return 2;
    }

    const CKeptDrawObjects kept(dc, dc->SelectStockObject(NULL_PEN), dc->SelectStockObject(NULL_BRUSH),
                                nullptr);
    for (const RoutePenTable* pens : {&outerPens, &innerPens}) {
        if (AllNull(*pens)) {
            continue;
        }
        StrokeWalk(*dc, backward, *pens);
        StrokeWalk(*dc, forward, *pens);
    }
    return 0;
}
