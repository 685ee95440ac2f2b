#include "common/static_objects.h"
#include "map/heap_block.h"
#include "map/mesh_layer.h"

#include <cmath>
#include <cstring>

namespace {

// The program-wide table, touched only under g_VehicleMarkLock: 360 polygon pointers (the block keeps its
// address from building to freeing) and the point count shared by every polygon.
POINT** g_VehicleMarks = nullptr;
int g_VehicleMarkPoints = 0;

constexpr double kRadiansPerDegree = 0.01745329251994329;

// v + 0.5 truncated toward zero.
LONG RoundMarkCoordinate(double v) {
    return static_cast<LONG>(v + 0.5);
}

// 360 polygons of the given number of points, or null when memory is short (nothing is left allocated).
POINT** AllocatePolygons(int pointCount) {
    auto** polygons = static_cast<POINT**>(AllocateBlock(VEHICLE_MARK_HEADINGS * sizeof(POINT*)));
    if (polygons == nullptr) {
        return nullptr;
    }
    for (int d = 0; d < VEHICLE_MARK_HEADINGS; ++d) {
        polygons[d] =
            static_cast<POINT*>(AllocateBlock(static_cast<std::size_t>(pointCount) * sizeof(POINT)));
        if (polygons[d] == nullptr) {
            for (int k = 0; k < d; ++k) {
                FreeBlock(polygons[k]);
            }
            FreeBlock(polygons);
            return nullptr;
        }
    }
    return polygons;
}

void FreePolygons(POINT** polygons) {
    for (int d = 0; d < VEHICLE_MARK_HEADINGS; ++d) {
        FreeBlock(polygons[d]);
    }
}

// The default arrow for the headings of the first quarter: a head of half-width 5 whose tip lies about 10
// pixels ahead, and a shaft of half-width 1 reaching as far behind.
void DrawFirstQuarter(POINT** polygons) {
    for (int d = 0; d < 90; ++d) {
        const double a = (d - 90) * kRadiansPerDegree; // the heading's direction on the screen
        const double b = a + 90 * kRadiansPerDegree;   // a quarter turn clockwise
        const POINT tip{RoundMarkCoordinate(10 * std::cos(a)), RoundMarkCoordinate(10 * std::sin(a))};
        const POINT centre{RoundMarkCoordinate(0 * std::cos(a)), RoundMarkCoordinate(0 * std::sin(a))};
        const POINT p1{RoundMarkCoordinate(std::cos(b)), RoundMarkCoordinate(std::sin(b))};
        const POINT p5{RoundMarkCoordinate(5 * std::cos(b)), RoundMarkCoordinate(5 * std::sin(b))};
        POINT* mark = polygons[d];
        mark[0] = tip;
        mark[1] = POINT{centre.x + p5.x, centre.y + p5.y};
        mark[2] = POINT{centre.x + p1.x, centre.y + p1.y};
        mark[3] = POINT{p1.x - tip.x, p1.y - tip.y};
        mark[4] = POINT{-tip.x - p1.x, -tip.y - p1.y};
        mark[5] = POINT{centre.x - p1.x, centre.y - p1.y};
        mark[6] = POINT{centre.x - p5.x, centre.y - p5.y};
    }
}

// The other three quarters as exact quarter turns of the first.
void TurnQuarters(POINT** polygons, int pointCount) {
    for (int d = 0; d < 90; ++d) {
        for (int i = 0; i < pointCount; ++i) {
            const POINT p = polygons[d][i];
            polygons[d + 90][i] = POINT{-p.y, p.x};
            polygons[d + 180][i] = POINT{-p.x, -p.y};
            polygons[d + 270][i] = POINT{p.y, -p.x};
        }
    }
}

} // namespace

void CMeshLayer::BuildVehicleMarks() {
    CSingleLock lock(&g_VehicleMarkLock, TRUE);
    if (g_VehicleMarks != nullptr) {
        return;
    }
    POINT** polygons = AllocatePolygons(VEHICLE_MARK_DEFAULT_POINTS);
    if (polygons == nullptr) {
        return;
    }
    DrawFirstQuarter(polygons);
    TurnQuarters(polygons, VEHICLE_MARK_DEFAULT_POINTS);
    g_VehicleMarks = polygons;
    g_VehicleMarkPoints = VEHICLE_MARK_DEFAULT_POINTS;
}

BOOL CMeshLayer::SetVehicleMarkShape(POINT** polygons, int pointCount) {
    CSingleLock lock(&g_VehicleMarkLock, TRUE);
    if (g_VehicleMarks == nullptr || polygons == nullptr || pointCount <= 0) {
        return FALSE;
    }
    for (int d = 0; d < VEHICLE_MARK_HEADINGS; ++d) {
        if (polygons[d] == nullptr) {
            return FALSE;
        }
    }
    // Every new polygon is had before any old one goes, so the table always matches its count.
    POINT** fresh = AllocatePolygons(pointCount);
    if (fresh == nullptr) {
        return FALSE;
    }
    const std::size_t bytes = static_cast<std::size_t>(pointCount) * sizeof(POINT);
    for (int d = 0; d < VEHICLE_MARK_HEADINGS; ++d) {
        std::memcpy(fresh[d], polygons[d], bytes);
        FreeBlock(g_VehicleMarks[d]);
        g_VehicleMarks[d] = fresh[d];
    }
    FreeBlock(fresh);
    g_VehicleMarkPoints = pointCount;
    return TRUE;
}

void CMeshLayer::FreeVehicleMarks() {
    CSingleLock lock(&g_VehicleMarkLock, TRUE);
    if (g_VehicleMarks != nullptr) {
        FreePolygons(g_VehicleMarks);
        FreeBlock(g_VehicleMarks);
    }
    g_VehicleMarks = nullptr;
    g_VehicleMarkPoints = 0;
}

void CMeshLayer::GetVehicleMarks(POINT*** polygons, int* pointCount) {
    CSingleLock lock(&g_VehicleMarkLock, TRUE);
    *polygons = g_VehicleMarks;
    *pointCount = g_VehicleMarkPoints;
}

int CMeshLayer::PlaceVehicleMark(int heading, POINT position, POINT* out, int capacity) {
    CSingleLock lock(&g_VehicleMarkLock, TRUE);
    const int count = g_VehicleMarkPoints;
    if (g_VehicleMarks == nullptr || count > capacity) {
        return 0;
    }
    const POINT* mark = g_VehicleMarks[VehicleMarkIndex(heading)];
    for (int i = 0; i < count; ++i) {
        out[i] = POINT{position.x + mark[i].x, position.y + mark[i].y};
    }
    return count;
}
