#include "map/map_viewport.h"

#include "common/navi_common.h"
#include "common/truncate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kRadiansPerDegree = 0.01745329251994329;
// Perspective ratios of flat rows behind the viewer: far off the bottom of the screen.
constexpr double kBehindViewerRatio = 998.4;
constexpr double kBehindNearLineRatio = 999.9;
// The near line of the polyline cut lies this far below the bottom edge.
constexpr int kNearLineMargin = 10;
constexpr int kClippedAboveHorizonRows = 10;
constexpr LONG kOffScreenRow = -100;

// base + truncate(offset), saturated to the 32-bit range (both are whole numbers in double, so the sum is
// exact wherever it fits).
std::int32_t OffsetByTruncated(std::int32_t base, double offset) {
    return TruncateToInt32(static_cast<double>(base) + std::trunc(offset));
}

} // namespace

CMapViewport::CMapViewport(CNaviCommon* common) : m_pCommon(common) {}

void CMapViewport::SetViewport(const CRect* screenRect, const CPoint* centerScreen, const MapPoint* center,
                               double scale, double rotation) {
    m_ScreenRect = *screenRect;
    m_CenterScreen = *centerScreen;
    m_Center = ReadMapPoint(center);
    m_dScale = scale;
    m_dRotation = rotation;
    Recompute();
}

void CMapViewport::SetScreenRect(const CRect* screenRect, const CPoint* centerScreen) {
    m_ScreenRect = *screenRect;
    m_CenterScreen = *centerScreen;
    Recompute();
}

void CMapViewport::SetCenter(const MapPoint* center) {
    m_Center = ReadMapPoint(center);
    Recompute();
}

int CMapViewport::SetRotation(double degrees) {
    m_dRotation = degrees;
    Recompute();
    return 1;
}

int CMapViewport::SetScale(double pixelsPerUnit) {
    m_dScale = pixelsPerUnit;
    Recompute();
    return 1;
}

int CMapViewport::SetBirdsEyeParams(int horizonRows, double spread, double vanishingFactor) {
    m_nHorizonRows = horizonRows;
    m_dSpread = spread;
    m_dVanishingFactor = vanishingFactor;
    Recompute();
    return 1;
}

void CMapViewport::Recompute() {
    m_dSin = std::sin(-m_dRotation * kRadiansPerDegree);
    m_dCos = std::cos(-m_dRotation * kRadiansPerDegree);
    m_dAspect = m_pCommon->GetMeshAspect(static_cast<int>(MAP_ORIGIN_MESH2));
    m_dXScale = m_dScale;
    m_dYScale = m_dScale * m_dAspect;
    m_fA = static_cast<float>(m_dXScale * m_dCos);
    m_fB = static_cast<float>(m_dYScale * m_dCos);
    m_fC = static_cast<float>(m_dXScale * m_dSin);
    m_fD = static_cast<float>(m_dYScale * m_dSin);

    // Bounding box of the screen corners in map units. The left and top edges enter as 0, so the box also
    // covers whatever lies left of and above the map area.
    const double sr = std::sin(m_dRotation * kRadiansPerDegree);
    const double cr = std::cos(m_dRotation * kRadiansPerDegree);
    const POINT corners[4] = {
        {0, 0}, {0, m_ScreenRect.bottom}, {m_ScreenRect.right, m_ScreenRect.bottom}, {m_ScreenRect.right, 0}};
    for (int i = 0; i < 4; ++i) {
        const double dx = static_cast<double>(corners[i].x) - m_CenterScreen.x;
        const double dy = static_cast<double>(m_CenterScreen.y) - corners[i].y;
        const std::int32_t x = OffsetByTruncated(m_Center.x, (dx * cr + dy * sr) / m_dXScale);
        const std::int32_t y = OffsetByTruncated(m_Center.y, (dy * cr - dx * sr) / m_dYScale);
        if (i == 0) {
            m_MapRect = MapRect{x, y, x, y};
        } else {
            m_MapRect.left = std::min(m_MapRect.left, x);
            m_MapRect.right = std::max(m_MapRect.right, x);
            m_MapRect.top = std::max(m_MapRect.top, y);
            m_MapRect.bottom = std::min(m_MapRect.bottom, y);
        }
    }

    m_ScreenCenter = m_ScreenRect.CenterPoint();
    const int height = m_ScreenRect.bottom - m_ScreenRect.top;
    m_nRowsBelowHorizon = height + 1 - m_nHorizonRows;
    m_nVanishingRow = TruncateToInt32(m_ScreenRect.top + height * m_dVanishingFactor);
    m_dRowFactor = static_cast<double>(m_nRowsBelowHorizon) / height;
}

int CMapViewport::ScreenToMap(const POINT* point, MapPoint* out) const {
    int x = point->x;
    int y = point->y;
    if (IsBirdsEye() && RemoveBirdsEye(x, y) == 0) {
        return 0;
    }
    const double u = static_cast<double>(x) - m_CenterScreen.x;
    const double v = static_cast<double>(y) - m_CenterScreen.y;
    const std::int32_t mapX = OffsetByTruncated(m_Center.x, u * m_dCos / m_dScale + v * m_dSin / m_dScale);
    const std::int32_t mapY =
        OffsetByTruncated(m_Center.y, -((v * m_dCos / m_dScale - u * m_dSin / m_dScale) / m_dAspect));
    WriteMapPoint(out, MapPoint{mapX, mapY});
    return 1;
}

// ---- Bird's-eye warp

double CMapViewport::RowRatio(double y) const {
    return static_cast<double>(m_nVanishingRow - m_ScreenRect.bottom) / (m_nVanishingRow - y + 1.0);
}

POINT CMapViewport::Warp(double x, double y, double ratio) const {
    const double cx = m_ScreenCenter.x;
    return POINT{TruncateInRange(cx + (x - cx) * ratio * m_dSpread),
                 TruncateInRange(static_cast<double>(m_ScreenRect.top) + m_nHorizonRows +
                                 (y - m_ScreenRect.top) * ratio * m_dRowFactor)};
}

void CMapViewport::ClipToHorizon(LONG& y, int clipMode) const {
    // Compared with the horizon-row count itself: the horizon line of a view whose top is 0.
    if (y >= m_nHorizonRows) {
        return;
    }
    if (clipMode == BIRDS_EYE_CLIP_TO_HORIZON) {
        y = m_nHorizonRows - kClippedAboveHorizonRows;
    } else if (clipMode == BIRDS_EYE_CLIP_OFF_SCREEN) {
        y = kOffScreenRow;
    }
}

void CMapViewport::ApplyBirdsEye(int& x, int& y, int clipMode) const {
    const double ratio = y > m_nVanishingRow ? kBehindViewerRatio : RowRatio(y);
    POINT warped = Warp(x, y, ratio);
    ClipToHorizon(warped.y, clipMode);
    x = warped.x;
    y = warped.y;
}

void CMapViewport::ApplyBirdsEyeF(float x, float y, POINT* out, int clipMode) const {
    const double ratio = y > static_cast<float>(m_nVanishingRow)
                             ? kBehindViewerRatio
                             : static_cast<double>(m_nVanishingRow - m_ScreenRect.bottom) /
                                   (static_cast<double>(static_cast<float>(m_nVanishingRow) - y) + 1.0);
    POINT warped = Warp(x, y, ratio);
    ClipToHorizon(warped.y, clipMode);
    *out = warped;
}

int CMapViewport::RemoveBirdsEye(int& x, int& y) const {
    if (y < m_nHorizonRows) {
        return 0;
    }
    const std::int64_t height = m_ScreenRect.bottom - m_ScreenRect.top;
    const std::int64_t vanishing = m_nVanishingRow;
    const std::int64_t horizon = static_cast<std::int64_t>(m_ScreenRect.top) + m_nHorizonRows;
    const std::int64_t denominator = height * (vanishing - m_ScreenRect.bottom + y) - horizon * vanishing;
    if (denominator == 0) {
        return 0; // a row that no flat row warps to
    }
    const std::int64_t flatY = m_ScreenRect.top + height * vanishing * (y - horizon) / denominator;
    const std::int32_t newY = SaturateToInt32(flatY);
    const double cx = m_ScreenCenter.x;
    const double widening =
        static_cast<double>(vanishing - height) * m_dSpread / (static_cast<double>(vanishing) - newY);
    x = TruncateToInt32(cx + (x - cx) / widening);
    y = newY;
    return 1;
}

void CMapViewport::ApplyBirdsEyePolyline(POINT* points, int& count, int open) const {
    const int n = count;
    if (n <= 0) {
        return;
    }
    const LONG nearLine = m_ScreenRect.bottom + kNearLineMargin;
    const LONG left = m_ScreenRect.left;
    const LONG right = m_ScreenRect.right;

    // The crossing of the segment from p towards s with the near line; p itself when they do not cross.
    const auto crossing = [&](const POINT& p, const POINT& s) {
        POINT out = p;
        m_pCommon->IntersectLines(p.x, p.y, s.x, s.y, left, nearLine, right, nearLine, &out);
        return out;
    };

    // Results are written from the end of the 2n slots downward, so no point is overwritten before it has
    // been read as a neighbour; the neighbours that wrap around a polygon are kept aside.
    const POINT last = points[n - 1];
    POINT successor = open ? points[n - 1] : points[0];
    int write = 2 * n;
    for (int i = n - 1; i >= 0; --i) {
        const POINT p = points[i];
        const POINT q = i > 0 ? points[i - 1] : (open ? p : last);
        const POINT r = successor;
        successor = p;

        POINT cut[2] = {p, p};
        int cuts = 1;
        const bool behind = p.y >= nearLine;
        if (behind && q.y < nearLine && r.y < nearLine) {
            cut[0] = crossing(p, r); // the point alone behind the line: cut on both sides
            cut[1] = crossing(p, q);
            cuts = 2;
        } else if (behind && q.y < nearLine) {
            cut[0] = crossing(p, q);
        } else if (behind && r.y < nearLine) {
            cut[0] = crossing(p, r);
        } else if (behind) {
            cut[0].y = nearLine;
        }

        const bool allLeft = p.x < left && q.x < left && r.x < left;
        const bool allRight = p.x > right && q.x > right && r.x > right;
        for (int k = 0; k < cuts; ++k) {
            POINT flat = cut[k];
            if (allLeft) {
                flat.x = left;
            } else if (allRight) {
                flat.x = right;
            }
            const double ratio = flat.y > nearLine ? kBehindNearLineRatio : RowRatio(flat.y);
            points[--write] = Warp(flat.x, flat.y, ratio);
        }
    }
    const int written = 2 * n - write;
    std::memmove(points, points + write, static_cast<std::size_t>(written) * sizeof(POINT));
    count = written;
}
