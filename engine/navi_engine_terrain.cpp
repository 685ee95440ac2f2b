// Heights from the elevation grids and the raster mountain map of the engine.
#include "engine/lazy_object.h"
#include "engine/navi_engine.h"
#include "map/map_viewport.h"
#include "platform/base/exceptions.h"
#include "terrain/sea_level.h"
#include "terrain/yama_map.h"

#include <memory>

namespace {

constexpr double kNoHeight = -9999.0;

// The height of a point from one grid, built from its path on first use (a grid file that cannot be read
// throws to the caller; memory that runs out leaves the grid absent). No height without path or grid.
template <class Grid>
double GridHeight(std::unique_ptr<Grid>& grid, CNaviCommon* common, const CString& path,
                  const MapPoint& point) {
    if (!grid) {
        if (path.IsEmpty()) {
            return kNoHeight;
        }
        if (BuildOnFirstUse(grid, [&] { return std::make_unique<Grid>(common, path); }) == nullptr) {
            return kNoHeight;
        }
    }
    return grid->GetHeight(point);
}

// The raster map modes that are drawn, and the last of them, which is not shaded by heights.
constexpr int kFirstMountainMode = 102;
constexpr int kUnshadedMountainMode = 105;

} // namespace

double CNaviEngine::GetElevation(const MapPoint* point) {
    double height = GridHeight(m_pSeaLevel5, m_pCommon, m_strSeaLevel5Path, *point);
    if (height == kNoHeight) {
        height = GridHeight(m_pSeaLevel50, m_pCommon, m_strSeaLevel50Path, *point);
    }
    return height;
}

CYamaMap* CNaviEngine::MountainMap() {
    return BuildOnFirstUse(m_pMountainMap,
                           [this] { return std::make_unique<CYamaMap>(m_pCommon, m_strMountainMapFolder); });
}

void CNaviEngine::SetMountainShading(bool on) {
    if (CYamaMap* map = MountainMap()) {
        map->SetShading(on ? 1 : 0);
    }
}

void CNaviEngine::SetMountainFlag2(bool on) {
    if (CYamaMap* map = MountainMap()) {
        map->SetFlag2(on ? 1 : 0);
    }
}

void CNaviEngine::SetMountainLightAzimuth(std::int16_t degrees) {
    if (CYamaMap* map = MountainMap()) {
        map->SetLightAzimuth(degrees);
    }
}

void CNaviEngine::SetMountainLightAltitude(std::int16_t degrees) {
    if (CYamaMap* map = MountainMap()) {
        map->SetLightAltitude(degrees);
    }
}

int CNaviEngine::MountainTileExistsAtLatLon(double latitude, double longitude, int mode) {
    CYamaMap* map = MountainMap();
    return map != nullptr && map->TileExistsAtLatLon(latitude, longitude, mode) ? 1 : 0;
}

int CNaviEngine::MountainTileExists(std::int32_t x, std::int32_t y, int mode) {
    CYamaMap* map = MountainMap();
    return map != nullptr && map->TileExists(x, y, mode) ? 1 : 0;
}

int CNaviEngine::DrawMountainMap(CDC* dc, int flags, int mode, int factor) {
    if (mode < kFirstMountainMode || mode > kUnshadedMountainMode) {
        return 0;
    }
    try {
        // The 50-unit heights shade the relief of the shaded modes.
        LoadLayer(LAYER_SEA_LEVEL_50, mode == kUnshadedMountainMode ? LAYER_CLOSE : LAYER_OPEN);
        CYamaMap* map = MountainMap();
        if (map == nullptr) {
            return 0;
        }
        const CMapViewport& view = *m_pViewport;
        map->Draw(dc, view.m_Center, view.m_ScreenRect, view.m_dScale, mode, factor, m_pSeaLevel50.get());
        return DrawMap(dc, flags);
    } catch (CException& e) {
        e.Delete();
        return 0;
    }
}

void CNaviEngine::ResetMountainCache() {
    if (m_pMountainMap) {
        m_pMountainMap->ResetCache();
    }
}
