// The world of the elevation grid tests: the elevation file, the four grids by their form, and the frame of
// the engine facade over one grid.
#pragma once

#include "platform/base/exceptions.h"
#include "terrain/sea_level.h"
#include "tests/map/vector_layer_scene.h"
#include "tools/writers/elevation_writer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string_view>

// The colour of missing data in the scene's style sheet: the brush of item 0 of every elevation layer.
constexpr COLORREF kNoDataColour = RGB(0xff, 0x00, 0xff);

// Every elevation layer listed, each with its item 0.
constexpr std::string_view kTerrainSheet = R"(
sheet 1 1
brush nodata #ff00ff
record 0 0
layer 24
item 0 P brush=nodata
layer 22
item 0 P brush=nodata
layer 21
item 0 P brush=nodata
layer 20
item 0 P brush=nodata
)";

// Shade of level ground lit from an altitude of 60 degrees: sin 60 / sqrt(1 + sin^2 60).
inline double LevelShade() {
    const double s = std::sin(60.0 * std::numbers::pi / 180.0);
    return s / std::sqrt(1.0 + s * s);
}

// The shade of ground rising a metres a sample east and b metres a sample north at spacing s, lit from the
// north-west at an altitude of 60 degrees: the cosine of the angle between the surface normal and the light,
// from their dot product.
inline double ExpectedShade(double a, double b, double s) {
    const double phi = (90.0 - 315.0) * std::numbers::pi / 180.0;
    const double psi = 60.0 * std::numbers::pi / 180.0;
    const double n[3] = {-a * s, -b * s, s * s};
    const double l[3] = {s * std::cos(phi), s * std::sin(phi), s * std::sin(psi)};
    const double dot = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    return dot /
           std::sqrt((n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * (l[0] * l[0] + l[1] * l[1] + l[2] * l[2]));
}

// The four grids by their form, for tables of cases over all of them.
inline std::unique_ptr<CElevationGridLayer> OpenGrid(CNaviCommon* common, const CString& path,
                                                     const ElevationGridForm& form) {
    switch (form.layerId) {
    case LAYER_SEA_LEVEL_5:
        return std::make_unique<CSeaLevel5>(common, path);
    case LAYER_SEA_LEVEL_50:
        return std::make_unique<CSeaLevel50>(common, path);
    case LAYER_SEA_LEVEL_500:
        return std::make_unique<CSeaLevel500>(common, path);
    default:
        return std::make_unique<CSeaLevel2000>(common, path);
    }
}

inline const char* GridName(const ElevationGridForm& form) {
    switch (form.layerId) {
    case LAYER_SEA_LEVEL_5:
        return "CSeaLevel5";
    case LAYER_SEA_LEVEL_50:
        return "CSeaLevel50";
    case LAYER_SEA_LEVEL_500:
        return "CSeaLevel500";
    default:
        return "CSeaLevel2000";
    }
}

constexpr ElevationGridForm kAllGrids[] = {SEA_LEVEL_5_FORM, SEA_LEVEL_50_FORM, SEA_LEVEL_500_FORM,
                                           SEA_LEVEL_2000_FORM};

// The world of VectorLayerScene (device, common services, view over a canvas, style sheet) for one grid.
class TerrainScene : public VectorLayerScene {
protected:
    static constexpr const char16_t* kGridPath = u"\\Storage Card\\map_data\\sealevel.dat";

    explicit TerrainScene(int width = 80, int height = 60) : VectorLayerScene(width, height) {}

    std::unique_ptr<CElevationGridLayer> Open(const CElevationFileWriter& writer,
                                              const ElevationGridForm& form) {
        writer.Write(m_Device, kGridPath);
        return OpenGrid(&m_Common, CString(kGridPath), form);
    }

    // The code of the mesh of the form's level that holds a map point, and its south-west corner.
    std::uint32_t MeshAt(const ElevationGridForm& form, std::int32_t x, std::int32_t y) const {
        std::uint32_t code = 0;
        m_Common.GetMeshCode(x, y, form.meshLevel, &code, nullptr, nullptr);
        return code;
    }
    MapPoint SouthWestOf(const ElevationGridForm& form, std::int32_t x, std::int32_t y) const {
        std::uint32_t code = 0;
        std::int32_t offsetX = 0;
        std::int32_t offsetY = 0;
        m_Common.GetMeshCode(x, y, form.meshLevel, &code, &offsetX, &offsetY);
        return MapPoint{x - offsetX, y - offsetY};
    }

    using VectorLayerScene::LoadSheet;
    void LoadSheet() { LoadSheet(kTerrainSheet); }

    // One frame of the engine facade over the grid: BeginDraw, Draw in pass P, EndDraw. Answers BeginDraw.
    int DrawFrame(CElevationGridLayer& layer) {
        const int prepared = layer.BeginDraw(&m_View, m_Sheet.get());
        layer.Draw(&m_Dc, &m_View, m_Sheet.get(), m_View.GetMode());
        layer.EndDraw();
        return prepared;
    }
};

// A relief colour darkened by a shade as the relief darkens it.
inline COLORREF Shaded(const ReliefColour& colour, double shade) {
    const auto darken = [shade](int channel) { return static_cast<int>(channel * shade); };
    return RGB(darken(colour.red), darken(colour.green), darken(colour.blue));
}

// Whether two colours differ by at most one in every channel (single and double precision may truncate
// a product on either side of a whole number).
inline bool NearColour(COLORREF a, COLORREF b) {
    const auto near = [](int x, int y) { return x - y <= 1 && y - x <= 1; };
    return near(GetRValue(a), GetRValue(b)) && near(GetGValue(a), GetGValue(b)) &&
           near(GetBValue(a), GetBValue(b));
}
