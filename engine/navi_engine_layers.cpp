// The layer table: opening and closing layers by id, the memory release before a route search, the
// layer-set selection and the forwarders to the style sheet.
#include "common/navi_common.h"
#include "engine/navi_engine.h"
#include "engine/poi_layer.h"
#include "engine/travel_layer.h"
#include "map/base_map.h"
#include "map/build_map.h"
#include "map/city_map.h"
#include "map/delivery_map.h"
#include "map/layer_info.h"
#include "map/middle_map.h"
#include "map/top_map.h"
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "terrain/sea_level.h"

#include <memory>

namespace {

// Builds the object into the owner unless it exists.
template <class Layer, class... Args>
void Open(std::unique_ptr<Layer>& owner, Args&&... args) {
    // An existing object is kept and the arguments are ignored, so a changed path takes effect
    // only after the layer has been closed. The owner is assigned after the constructor has
    // finished: when that throws, the owner stays empty and a later call can try again.
    if (!owner) {
        owner = std::make_unique<Layer>(std::forward<Args>(args)...);
    }
}

} // namespace

// Every mode but LAYER_OPEN closes the layer. The layer ids are spelled out in three switches,
// here, in CloseLayer and in IsLayerOpen; a new layer needs a case in each, and the lists in
// ReleaseAll and SelectLayerSet have to be looked at too.
int CNaviEngine::LoadLayer(int layerId, int mode) {
    if (mode != LAYER_OPEN) {
        CloseLayer(layerId);
        return 1;
    }
    // A file that cannot be read, or memory that runs out, leaves the layer absent: the callers test the
    // pointer, never the result.
    try {
        switch (layerId) {
        case LAYER_CITY_MAP:
            Open(m_pCityMap, m_pCommon, m_strCityMapPath);
            break;
        case LAYER_BASE_MAP:
            Open(m_pBaseMap, m_pCommon, m_strBaseMapPath);
            break;
        case LAYER_MIDDLE_MAP:
            Open(m_pMiddleMap, m_pCommon, m_strMiddleMapPath);
            break;
        case LAYER_TOP_MAP:
            Open(m_pTopMap, m_pCommon, m_strTopMapPath);
            break;
        case LAYER_BUILD_MAP:
            // This layer and the delivery map are built from a folder and a pattern instead of a
            // single path.
            Open(m_pBuildMap, m_pCommon, m_strBuildMapFolder, m_strBuildMapPattern);
            break;
        case LAYER_SEA_LEVEL_2000:
            Open(m_pSeaLevel2000, m_pCommon, m_strSeaLevel2000Path);
            break;
        case LAYER_SEA_LEVEL_500:
            Open(m_pSeaLevel500, m_pCommon, m_strSeaLevel500Path);
            break;
        case LAYER_SEA_LEVEL_50:
            Open(m_pSeaLevel50, m_pCommon, m_strSeaLevel50Path);
            break;
        case LAYER_SEA_LEVEL_5:
            Open(m_pSeaLevel5, m_pCommon, m_strSeaLevel5Path);
            break;
        case LAYER_BASE_MAP_2:
            Open(m_pBaseMap2, m_pCommon, m_strBaseMap2Path);
            break;
        case LAYER_POI:
            // With the flag at any value but 1 nothing is tried and no exception arises; Poi()
            // then answers null, and the POI queries give their failure values.
            if (m_bPoiFileExists == 1) {
                Open(m_pPoi, m_pCommon, m_strPoiPath);
            }
            break;
        case LAYER_ROAD:
            // With no road data path the network stays null, which RoadNetwork() passes on to the
            // position queries. The name path is not tested here.
            if (!m_strRoadDataPath.IsEmpty()) {
                Open(m_pRoadNetwork, m_pCommon, m_strRoadDataPath, m_strRoadNamePath);
            }
            break;
        case LAYER_TRAVEL:
            if (m_bTravelFileExists == 1) {
                Open(m_pTravel, m_pCommon, m_strTravelPath);
            }
            break;
        case LAYER_DELIVERY_MAP:
            Open(m_pDeliveryMap, m_pCommon, m_strDeliveryMapFolder, m_strDeliveryMapPattern);
            break;
        default:
            break;
        }
    } catch (CException& e) {
        // Only CException and the classes derived from it end here; an exception of another type
        // still reaches the caller.
        e.Delete();
    }
    return 1;
}

// Destroys the layer object, so a raw pointer taken earlier from Poi(), Travel() or RoadNetwork()
// is dangling afterwards. Closing a layer that is not open, or an unknown id, does nothing.
void CNaviEngine::CloseLayer(int layerId) {
    switch (layerId) {
    case LAYER_CITY_MAP:
        m_pCityMap.reset();
        break;
    case LAYER_BASE_MAP:
        m_pBaseMap.reset();
        break;
    case LAYER_MIDDLE_MAP:
        m_pMiddleMap.reset();
        break;
    case LAYER_TOP_MAP:
        m_pTopMap.reset();
        break;
    case LAYER_BUILD_MAP:
        m_pBuildMap.reset();
        break;
    case LAYER_SEA_LEVEL_2000:
        m_pSeaLevel2000.reset();
        break;
    case LAYER_SEA_LEVEL_500:
        m_pSeaLevel500.reset();
        break;
    case LAYER_SEA_LEVEL_50:
        m_pSeaLevel50.reset();
        break;
    case LAYER_SEA_LEVEL_5:
        m_pSeaLevel5.reset();
        break;
    case LAYER_BASE_MAP_2:
        m_pBaseMap2.reset();
        break;
    case LAYER_POI:
        m_pPoi.reset();
        break;
    case LAYER_ROAD:
        m_pRoadNetwork.reset();
        break;
    case LAYER_TRAVEL:
        m_pTravel.reset();
        break;
    case LAYER_DELIVERY_MAP:
        m_pDeliveryMap.reset();
        break;
    default:
        break;
    }
}

// Looks only at the owners and never opens a layer, unlike Poi(), Travel() and RoadNetwork(). An
// unknown id counts as closed.
bool CNaviEngine::IsLayerOpen(int layerId) const {
    switch (layerId) {
    case LAYER_CITY_MAP:
        return m_pCityMap != nullptr;
    case LAYER_BASE_MAP:
        return m_pBaseMap != nullptr;
    case LAYER_MIDDLE_MAP:
        return m_pMiddleMap != nullptr;
    case LAYER_TOP_MAP:
        return m_pTopMap != nullptr;
    case LAYER_BUILD_MAP:
        return m_pBuildMap != nullptr;
    case LAYER_SEA_LEVEL_2000:
        return m_pSeaLevel2000 != nullptr;
    case LAYER_SEA_LEVEL_500:
        return m_pSeaLevel500 != nullptr;
    case LAYER_SEA_LEVEL_50:
        return m_pSeaLevel50 != nullptr;
    case LAYER_SEA_LEVEL_5:
        return m_pSeaLevel5 != nullptr;
    case LAYER_BASE_MAP_2:
        return m_pBaseMap2 != nullptr;
    case LAYER_POI:
        return m_pPoi != nullptr;
    case LAYER_ROAD:
        return m_pRoadNetwork != nullptr;
    case LAYER_TRAVEL:
        return m_pTravel != nullptr;
    case LAYER_DELIVERY_MAP:
        return m_pDeliveryMap != nullptr;
    default:
        return false;
    }
}

// Gives up what can be built again later. POI and the attribute layers come back with their next
// query, the style sheet with the next style call, the map layers only through SelectLayerSet or
// LoadLayer. The travel layer is not in the list and stays open, as do the readers for map codes,
// addresses and telephone numbers.
void CNaviEngine::ReleaseAll() {
    if (m_pLayerInfo) {
        // The state has to be saved before the reset, since it lives in the object being
        // destroyed. EnsureLayerInfo puts it back into the next sheet.
        m_pLayerInfo->SaveState(m_LayerInfoState);
        m_pLayerInfo.reset();
    }
    for (const int id : {LAYER_BASE_MAP, LAYER_BASE_MAP_2, LAYER_MIDDLE_MAP, LAYER_TOP_MAP, LAYER_BUILD_MAP,
                         LAYER_DELIVERY_MAP, LAYER_CITY_MAP, LAYER_SEA_LEVEL_2000, LAYER_SEA_LEVEL_500,
                         LAYER_SEA_LEVEL_50, LAYER_SEA_LEVEL_5, LAYER_POI}) {
        LoadLayer(id, LAYER_CLOSE);
    }
    // The road network stays open for the search; only its cached meshes go, under the lock a search on
    // the route engine's worker takes too.
    if (m_pRoadNetwork) {
        // The token that Lock hands out goes to ClearCache and then back to Unlock, so the three
        // calls have to stay together and in this order.
        const std::uint32_t token = m_pRoadNetwork->Lock();
        m_pRoadNetwork->ClearCache(token);
        m_pRoadNetwork->Unlock(token);
    }
    // Dropping these costs only a reopening: the Find calls and SpeedCameras() build each of them
    // again when its owner is empty.
    m_pLane.reset();
    m_pTurnCode.reset();
    m_pDirection.reset();
    m_pHighwayEnter.reset();
    m_pBranch.reset();
    m_pGrade.reset();
    m_pOrbis.reset();
    // These caches belong to the common object, which the engine goes on using, so closing the
    // layers does not empty them.
    m_pCommon->m_ImageCache.FreeMemory();
    m_pCommon->m_FontCache.Compact();
}

// Answers false only when memory runs out. Any other exception from building the sheet passes
// through to the caller of the style function.
bool CNaviEngine::EnsureLayerInfo() {
    if (m_pLayerInfo) {
        return true;
    }
    try {
        m_pLayerInfo = std::make_unique<CLayerInfo>(m_pCommon, m_strLayerInfoPath);
    } catch (CMemoryException& e) {
        e.Delete();
        return false;
    }
    // Without this step a sheet rebuilt after ReleaseAll would come up without the state saved
    // there.
    m_pLayerInfo->RestoreState(m_LayerInfoState);
    return true;
}

// Answers 0 on success, 1 when the style sheet cannot be built and 2 when the sheet refuses the
// set or scale. The two members at the end change only on success, so they keep naming the last
// accepted selection. A layer that fails to open does not change the result.
int CNaviEngine::SelectLayerSet(int layerSet, int scaleIndex) {
    if (!EnsureLayerInfo()) {
        return 1;
    }
    if (m_pLayerInfo->SelectLayerSet(layerSet, scaleIndex) != 0) {
        return 2;
    }
    // Opens each listed layer that has a position in the chosen set; a negative position means
    // that the set does not use it. Layers of the previous set are not closed: going from a set
    // with the city map to one without leaves m_pCityMap open until CloseLayer or ReleaseAll.
    // Layers already open are kept as they are.
    for (const int id : {LAYER_BASE_MAP, LAYER_BASE_MAP_2, LAYER_MIDDLE_MAP, LAYER_TOP_MAP, LAYER_ROAD,
                         LAYER_BUILD_MAP, LAYER_DELIVERY_MAP, LAYER_CITY_MAP, LAYER_SEA_LEVEL_2000,
                         LAYER_SEA_LEVEL_500, LAYER_SEA_LEVEL_50, LAYER_SEA_LEVEL_5, LAYER_POI}) {
        if (m_pLayerInfo->GetLayerPosition(id) >= 0) {
            LoadLayer(id, LAYER_OPEN);
        }
    }
    m_nLayerSet = layerSet;
    m_nScaleIndex = scaleIndex;
    return 0;
}

// This and the style calls below build the sheet on demand, so they also work right after
// ReleaseAll. The 1 is the failure code that SelectLayerSet uses for a missing sheet too.
int CNaviEngine::GetStyleRowCount() {
    return EnsureLayerInfo() ? m_pLayerInfo->GetRowCount() : 1;
}

int CNaviEngine::GetStyleColumnCount() {
    return EnsureLayerInfo() ? m_pLayerInfo->GetColumnCount() : 1;
}

int CNaviEngine::GetStyleLayerCount(int row, int column) {
    return EnsureLayerInfo() ? m_pLayerInfo->GetLayerCountAt(row, column) : 1;
}

int CNaviEngine::GetStyleItemCount(int row, int column, int layerPosition) {
    return EnsureLayerInfo() ? m_pLayerInfo->GetItemCountAt(row, column, layerPosition) : 1;
}

int CNaviEngine::SetFontSize(int fontIndex, int size) {
    return EnsureLayerInfo() ? m_pLayerInfo->SetFontSize(fontIndex, size) : 1;
}

int CNaviEngine::SetLabelCellSize(int row, int column, int grid, int size) {
    return EnsureLayerInfo() ? m_pLayerInfo->SetLabelCellSize(row, column, grid, size) : 1;
}

int CNaviEngine::IsStyleItemVisible(int row, int column, int layerPosition, int item) {
    return EnsureLayerInfo() ? m_pLayerInfo->IsItemVisibleAt(row, column, layerPosition, item) : 1;
}

int CNaviEngine::SetStyleItemVisible(int row, int column, int layerPosition, int item, int on) {
    return EnsureLayerInfo() ? m_pLayerInfo->SetItemVisibleAt(row, column, layerPosition, item, on) : 1;
}

int CNaviEngine::GetStyleLayerPosition(int row, int column, int layerId) {
    return EnsureLayerInfo() ? m_pLayerInfo->GetLayerPositionAt(row, column, layerId) : 1;
}

int CNaviEngine::FindStyleItem(int row, int column, int layerPosition, int itemCode) {
    return EnsureLayerInfo() ? m_pLayerInfo->FindItemAt(row, column, layerPosition, itemCode) : 1;
}

// The result is a pointer, so a missing sheet gives null here instead of 1.
CSprite* CNaviEngine::GetStyleSymbol(int row, int column, int layerPosition, int item) {
    return EnsureLayerInfo() ? m_pLayerInfo->GetSymbolAt(row, column, layerPosition, item) : nullptr;
}

int CNaviEngine::GetStyleLabelGrid(int row, int column, int layerPosition, int item) {
    return EnsureLayerInfo() ? m_pLayerInfo->GetLabelGridAt(row, column, layerPosition, item) : 1;
}

int CNaviEngine::SetStyleLabelGrid(int row, int column, int layerPosition, int item, int grid) {
    return EnsureLayerInfo() ? m_pLayerInfo->SetLabelGridAt(row, column, layerPosition, item, grid) : 1;
}

// Does not build a sheet just to save it: with none open it answers 1 and leaves the array alone.
// After ReleaseAll that holds until another style call has built the sheet again.
int CNaviEngine::SaveStyleState(CDWordArray& state) {
    if (!m_pLayerInfo) {
        return 1;
    }
    m_pLayerInfo->SaveState(state);
    return 0;
}

// Builds the sheet itself instead of calling EnsureLayerInfo, which would first restore the state
// kept in m_LayerInfoState; here the caller's state is the only one applied to a new sheet.
int CNaviEngine::RestoreStyleState(const CDWordArray& state) {
    if (!m_pLayerInfo) {
        try {
            m_pLayerInfo = std::make_unique<CLayerInfo>(m_pCommon, m_strLayerInfoPath);
        } catch (CMemoryException& e) {
            e.Delete();
            return 1;
        }
    }
    m_pLayerInfo->RestoreState(state);
    return 0;
}
