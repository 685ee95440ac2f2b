// CMapViewport: the map view (screen rectangle, map centre, scale, rotation, flat or bird's-eye mode) and the
// transforms between map units and screen pixels.
//
// Map units grow east (x) and north (y); screen pixels grow right and down. The scale is pixels per map unit
// in x; y units are scaled by the mesh aspect of mesh 533946 in addition, so the map is true to shape. A
// rotation of r degrees turns the map counter-clockwise on the screen by r, so with r equal to a heading
// (degrees clockwise from north) that heading points up. Every setter but SetMode recomputes every derived
// value at once, so readers only ever see a consistent view; the per-point transforms use only the
// precomputed single-precision matrix.
//
// Bird's-eye mode warps the flat screen picture in perspective: flat rows are squeezed towards a horizon
// line horizon-rows below the top and widened by the spread factor towards the bottom; points behind the
// viewer (below the vanishing row) are thrown far off the screen.
#pragma once

#include "common/map_point.h"
#include "common/truncate.h"
#include "platform/base/geometry_types.h"

#include <algorithm>
#include <cstdint>
#include <limits>

class CNaviCommon;

// TruncateToInt32 with the in-range case tested first: the per-point transforms run it for every point.
template <class Real>
inline std::int32_t TruncateInRange(Real value) {
    if (value > static_cast<Real>(-2147483649.0) && value < static_cast<Real>(2147483648.0)) [[likely]] {
        return static_cast<std::int32_t>(value);
    }
    return TruncateToInt32(static_cast<double>(value));
}

inline std::int32_t SaturateToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A rectangle in map units: top is the largest y (north), bottom the smallest.
struct MapRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

constexpr int MAP_VIEW_FLAT = 0;
constexpr int MAP_VIEW_BIRDS_EYE = 1;

// Clip modes of the bird's-eye warp of a single point whose warped row falls above the horizon.
constexpr int BIRDS_EYE_CLIP_TO_HORIZON = 0; // drawn 10 rows above the horizon row
constexpr int BIRDS_EYE_CLIP_OFF_SCREEN = 1; // moved to row -100, off the screen
constexpr int BIRDS_EYE_CLIP_NONE = 2;       // left where it falls

class CMapViewport {
public:
    explicit CMapViewport(CNaviCommon* common);
    virtual ~CMapViewport() = default;
    CMapViewport(const CMapViewport&) = delete;
    CMapViewport& operator=(const CMapViewport&) = delete;

    void SetViewport(const CRect* screenRect, const CPoint* centerScreen, const MapPoint* center,
                     double scale, double rotation);
    void SetScreenRect(const CRect* screenRect, const CPoint* centerScreen);
    void SetCenter(const MapPoint* center);
    int SetRotation(double degrees);
    int SetScale(double pixelsPerUnit);
    int SetBirdsEyeParams(int horizonRows, double spread, double vanishingFactor);
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    bool IsBirdsEye() const { return m_nMode == MAP_VIEW_BIRDS_EYE; }

    // Map units to screen pixels, warped in bird's-eye mode with the clip mode. Result 1.
    int MapToScreen(const MapPoint* point, POINT* out, int clipMode) const;
    // Map units to screen pixels of the flat view, whatever the mode: the first step of MapToScreen.
    POINT MapToFlatScreen(const MapPoint* point) const;
    // Screen pixels to map units. Result 1; 0 for a point above the horizon in bird's-eye mode, nothing
    // written.
    int ScreenToMap(const POINT* point, MapPoint* out) const;

    // The bird's-eye warp of one flat screen point, in place.
    void ApplyBirdsEye(int& x, int& y, int clipMode) const;
    void ApplyBirdsEyeF(float x, float y, POINT* out, int clipMode) const;
    // Clips a flat polyline (open != 0) or polygon (open == 0) at the near line 10 rows below the bottom and
    // warps every point. Writes up to 2 x count points into the same array, which must have room for them
    // (a layer's point buffer has); count becomes the number written.
    void ApplyBirdsEyePolyline(POINT* points, int& count, int open) const;
    // The inverse warp of one point. Result 1; 0 above the horizon, nothing changed.
    int RemoveBirdsEye(int& x, int& y) const;

    // Derives everything from the screen rectangle, centres, scale, rotation and bird's-eye parameters.
    void Recompute();

    // Read directly by the layers, the engine facade and the route drawing.
    CRect m_ScreenRect;
    CPoint m_CenterScreen;   // where the map centre is drawn
    MapPoint m_Center{0, 0}; // map position shown at m_CenterScreen
    double m_dScale = 0.0;   // pixels per map unit in x
    double m_dRotation = 0.0;
    double m_dSin = 0.0; // sin(-rotation)
    double m_dCos = 1.0; // cos(-rotation)
    double m_dAspect = 0.0;
    double m_dXScale = 0.0;
    double m_dYScale = 0.0;
    // The map-to-screen matrix: a = x scale x cos, b = y scale x cos, c = x scale x sin, d = y scale x sin.
    float m_fA = 0.0f;
    float m_fB = 0.0f;
    float m_fC = 0.0f;
    float m_fD = 0.0f;
    MapRect m_MapRect{0, 0, 0, 0};      // bounding box of the four screen corners, without the warp
    MapRect m_GrownMapRect{0, 0, 0, 0}; // the map rectangle grown by the caller's margins, kept by layers
    CPoint m_ScreenCenter;              // middle of the screen rectangle
    int m_nHorizonRows = 60;
    int m_nRowsBelowHorizon = 0;
    CNaviCommon* m_pCommon;
    int m_nMode = MAP_VIEW_FLAT;
    double m_dSpread = 4.0;
    double m_dRowFactor = 0.0; // rows below the horizon / height
    double m_dVanishingFactor = 1.3;
    int m_nVanishingRow = 0;

private:
    // Step 2 of the warp for a flat point whose perspective ratio is known.
    POINT Warp(double x, double y, double ratio) const;
    void ClipToHorizon(LONG& y, int clipMode) const;
    // Perspective ratio of a flat row in front of the vanishing row.
    double RowRatio(double y) const;
};

// Inline: it runs for every drawn point of every layer.
inline POINT CMapViewport::MapToFlatScreen(const MapPoint* point) const {
    const MapPoint p = ReadMapPoint(point);
    const auto dx = static_cast<float>(static_cast<std::int64_t>(p.x) - m_Center.x);
    const auto dy = static_cast<float>(static_cast<std::int64_t>(p.y) - m_Center.y);
    return POINT{
        SaturateToInt32(static_cast<std::int64_t>(m_CenterScreen.x) + TruncateInRange(dx * m_fA + dy * m_fD)),
        SaturateToInt32(static_cast<std::int64_t>(m_CenterScreen.y) -
                        TruncateInRange(dy * m_fB - dx * m_fC))};
}

inline int CMapViewport::MapToScreen(const MapPoint* point, POINT* out, int clipMode) const {
    const POINT flat = MapToFlatScreen(point);
    int x = flat.x;
    int y = flat.y;
    if (IsBirdsEye()) {
        ApplyBirdsEye(x, y, clipMode);
    }
    *out = POINT{x, y};
    return 1;
}
