// The display shapes of the routes: each route's points thinned on a grid whose cells are one pixel at the
// drawing scale, so that a long route costs few vertices at small scales. Every kept vertex carries the
// kind of stroke that starts there and the turn at it, which decides whether it gets a dot.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "platform/base/exceptions.h"
#include "road/road_records.h"
#include "route/route_engine.h"

#include <cmath>

namespace {

// The mesh whose aspect scales north-south distances on the grid, as the map view does.
constexpr int kAspectMesh = 533946;
// Among link starts that fall into the cell of the last kept vertex, the first is kept and so many after it
// are not, before the next one is kept again.
constexpr std::int32_t kSkippedNodePoints = 10;

// Builds one shape: the grid, the last kept cell and the bearings of the last kept segments.
class CShapeBuilder {
public:
    CShapeBuilder(const CNaviCommon& common, double scale, std::vector<RouteShapeVertex>& vertices)
        : m_common(common), m_scale(scale), m_aspect(common.GetMeshAspect(kAspectMesh)),
          m_vertices(vertices) {}

    // The pixel cell of a map point (y grows northward, as in map units).
    POINT CellOf(const MapPoint& point) const {
        return POINT{TruncateToInt32(point.x * m_scale), TruncateToInt32(point.y * m_scale * m_aspect)};
    }

    void Start(std::int32_t index, const RoutePoint& point, std::int8_t kind) {
        m_vertices.push_back(RouteShapeVertex{index, point.point, kind, 0.0});
        m_lastCell = CellOf(point.point);
    }

    // Appends a vertex in the given cell and sets the turn at the vertex before it.
    void Append(std::int32_t index, const RoutePoint& point, std::int8_t kind, POINT cell) {
        const double bearing = m_common.GetScreenBearing(&m_lastCell, &cell);
        m_vertices.back().turnAngle = std::fabs(m_common.GetAngleDiff(bearing, m_previousBearing));
        m_vertices.push_back(RouteShapeVertex{index, point.point, kind, 0.0});
        m_lastCell = cell;
        m_previousBearing = bearing;
    }

    POINT LastCell() const { return m_lastCell; }

private:
    const CNaviCommon& m_common;
    const double m_scale;
    const double m_aspect;
    std::vector<RouteShapeVertex>& m_vertices;
    POINT m_lastCell{0, 0};
    double m_previousBearing = 0.0;
};

} // namespace

std::int32_t CRouteEngine::MakeRouteShapes(double scale, std::vector<RouteShape>& shapes) {
    shapes = {};
    try {
        shapes.resize(static_cast<std::size_t>(GetRouteCount()));
    } catch (CMemoryException&) {
        shapes = {};
        return 1;
    }
    for (std::size_t slot = 0; slot < shapes.size(); ++slot) {
        const std::int32_t result = MakeRouteShape(scale, m_Routes[slot], shapes[slot]);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

std::int32_t CRouteEngine::MakeRouteShape(double scale, const RouteRecord& route, RouteShape& shape) {
    shape.vertices = {};
    const std::int32_t n = route.PointCount();
    if (n == 0) {
        return 0;
    }
    if (m_pCommon == nullptr) {
        return 1;
    }
    try {
        std::vector<RouteShapeVertex> vertices;
        vertices.reserve(static_cast<std::size_t>(n) + 1); // a route of one point gives two vertices
        CShapeBuilder builder(*m_pCommon, scale, vertices);
        std::int32_t highway = 0;
        const auto point = [&](std::int32_t i) -> const RoutePoint& {
            return route.points[static_cast<std::size_t>(i)];
        };
        const auto kindOf = [&](std::int32_t i) {
            return GetShapeKind(route.NodeOf(i), point(i).flags, &highway);
        };

        builder.Start(0, point(0), kindOf(0));
        std::int32_t rationed = 0; // link starts since the last one kept in the same cell
        for (std::int32_t i = 1; i < n - 1; ++i) {
            const std::int8_t kind = kindOf(i); // the highway state follows every point, kept or not
            const POINT cell = builder.CellOf(point(i).point);
            const bool nodePoint = route.NodeOf(i) != nullptr;
            const POINT last = builder.LastCell();
            if (cell.x != last.x || cell.y != last.y || (nodePoint && rationed == 0)) {
                builder.Append(i, point(i), kind, cell);
            }
            if (nodePoint) {
                rationed = rationed < kSkippedNodePoints ? rationed + 1 : 0;
            } else if (rationed == kSkippedNodePoints) {
                rationed = 0;
            }
        }
        // The last point always ends the shape; a route of one point ends where it starts.
        const std::int8_t lastKind = kindOf(n - 1);
        builder.Append(n - 1, point(n - 1), lastKind, builder.CellOf(point(n - 1).point));
        shape.vertices.assign(vertices.begin(), vertices.end());
    } catch (CMemoryException&) {
        shape.vertices = {};
        return 1;
    }
    return 0;
}

std::int8_t CRouteEngine::GetShapeKind(const RouteNode* node, std::uint8_t flags,
                                       std::int32_t* highwayState) {
    if (node != nullptr) {
        *highwayState = RoadClassOf(node->attribute) == 0 ? 1 : 0;
    }
    return static_cast<std::int8_t>((*highwayState == 1 ? SHAPE_KIND_HIGHWAY : 0) +
                                    (flags == 2 ? SHAPE_KIND_SECTION_2 : 0));
}
