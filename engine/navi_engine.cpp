// The engine's life and its data-file paths.
#include "engine/navi_engine.h"

#include "common/navi_common.h"
#include "engine/address.h"
#include "engine/address_name.h"
#include "engine/gps_receiver.h"
#include "engine/map_code.h"
#include "engine/poi_layer.h"
#include "engine/telephone_data.h"
#include "engine/travel_layer.h"
#include "map/base_map.h"
#include "map/build_map.h"
#include "map/city_map.h"
#include "map/delivery_map.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/middle_map.h"
#include "map/top_map.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "terrain/sea_level.h"
#include "terrain/yama_map.h"

#include <utility>

// Sets the default paths first, then builds the viewport and the route engine. The second base
// map, the four sea-level layers and the turn codes get no default path here; their setters supply
// one. Most data readers are not built at this point.
CNaviEngine::CNaviEngine(CNaviCommon* common) : m_pCommon(common) {
    CMeshLayer::BuildVehicleMarks();

    // The relative names are appended without a separator, so the application path has to end in a
    // backslash.
    const CString app = m_pCommon->GetAppPath();
    m_strLayerInfoPath = app + u"layer\\layer.dat";
    m_strRoadDataPath = app + u"road_data\\base.drm";
    m_strRoadNamePath = app + u"road_data\\road.nam";
    m_strBaseMapPath = app + u"map_data\\japanall.map";
    m_strMiddleMapPath = app + u"map_data\\japanall.mw1";
    m_strTopMapPath = app + u"map_data\\japanall.mw2";
    m_strBuildMapFolder = app + u"map_data\\buildmap\\";
    m_strBuildMapPattern = u"D%s.MAP";
    m_strDeliveryMapFolder = app + u"map_data\\deliverymap\\";
    // This pattern has two string fields where the building pattern has one, and the first names a
    // subfolder: "A" and "B" give "A\WB.MAP".
    m_strDeliveryMapPattern = u"%s\\W%s.MAP";
    m_strCityMapPath = app + u"map_data\\city.map";
    m_strPoiPath = app + u"poi_data\\poi.dat";
    m_strTravelPath = app + u"travel_data\\travel.dat";
    m_strMountainMapFolder = app + u"map_data\\yamamap\\";
    m_strLanePath = app + u"road_data\\road.lan";
    m_strDirectionPath = app + u"road_data\\road.dir";
    m_strHighwayEnterPath = app + u"road_data\\road.ent";
    m_strBranchPath = app + u"road_data\\road.bra";
    m_strGradePath = app + u"road_data\\road.gra";
    m_strOrbisPath = app + u"road_data\\road.obs";
    m_strMapCodePath = app + u"mapcode\\MC_Zone.tbl";
    m_strAddressPath = app + u"adr_data\\address.dat";
    m_strAddressNamePath = app + u"adr_data\\address.nam";
    m_strAddressNameIndexPath = app + u"adr_data\\addressnam.idx";
    m_strTelPath = app + u"tel_data\\tel.dat";
    // The two flags describe the paths just stored. SetPoiPath and SetTravelPath renew them, and
    // any other code that changes either path must do the same.
    m_bPoiFileExists = m_pCommon->FileExists(m_strPoiPath);
    m_bTravelFileExists = m_pCommon->FileExists(m_strTravelPath);

    m_pViewport = std::make_unique<CMapViewport>(m_pCommon);
    SetViewMode(MAP_VIEW_FLAT);
    SetScale(1.0);
    SetHeading(0.0);
    SetSkyImages(nullptr, nullptr);

    // A route engine that cannot be had ends the construction with the memory exception.
    m_pRouteEngine = std::make_unique<CRouteEngine>(m_pCommon);
    SetRoadDataFolder(CString());
    m_bRouteVisible = 1;
    ResetRoutePosition();
}

// An asynchronous drawing under way is asked to stop and waited for to its thread's end, by the thread's
// signal, before anything it draws from goes; ended from the drawing's done callback, on that thread, the
// engine lets the thread end by itself.
CNaviEngine::~CNaviEngine() {
    // The request to stop has to precede the join, which would otherwise wait for a drawing that
    // nobody has told to end.
    EndDrawing();
    JoinDrawThread();
    m_pGps.reset();
    m_pRouteEngine.reset();
    m_pViewport.reset();
    m_pLayerInfo.reset();
    m_pRoadNetwork.reset();
    // The list names the map and sea-level layers by id. A new layer that must be closed before
    // the vehicle marks are freed has to be added here.
    for (const int id : {LAYER_BASE_MAP, LAYER_BASE_MAP_2, LAYER_MIDDLE_MAP, LAYER_TOP_MAP, LAYER_BUILD_MAP,
                         LAYER_DELIVERY_MAP, LAYER_CITY_MAP, LAYER_SEA_LEVEL_2000, LAYER_SEA_LEVEL_500,
                         LAYER_SEA_LEVEL_50, LAYER_SEA_LEVEL_5}) {
        CloseLayer(id);
    }
    m_pMountainMap.reset();
    m_pPoi.reset();
    m_pTravel.reset();
    m_pMapCode.reset();
    // Pairs with BuildVehicleMarks in the constructor and comes after the layers are closed.
    // Members not named in this body, such as m_pLane, are destroyed after it and so outlive the
    // marks.
    CMeshLayer::FreeVehicleMarks();
    m_Scales.clear();
    m_pAddress.reset();
    m_pAddressName.reset();
    m_pTel.reset();
}

// Unlike the other path setters, this one loads the file at once, so a failure reaches the caller
// here. The new path is stored before loading and stays in place even when the load throws.
void CNaviEngine::SetLayerInfoPath(CString path) {
    m_strLayerInfoPath = std::move(path);
    m_pLayerInfo.reset();
    // A sheet that cannot be read throws to the caller and stays absent; the kept state is then the old one.
    m_pLayerInfo = std::make_unique<CLayerInfo>(m_pCommon, m_strLayerInfoPath);
    m_pLayerInfo->SaveState(m_LayerInfoState);
}

// Both files belong to one road network, so both paths are replaced before the single reset. To
// change one file, pass the current path of the other again.
void CNaviEngine::SetRoadPaths(CString dataPath, CString namePath) {
    m_strRoadDataPath = std::move(dataPath);
    m_strRoadNamePath = std::move(namePath);
    m_pRoadNetwork.reset();
}

// Stores the path and drops the reader of the old file, as the setters below do. The reset matters
// because BuildOnFirstUse returns an object its owner still holds and would never look at the new
// path. No file is opened here, so a wrong path goes unreported. Pointers to the old object are
// invalid afterwards.
void CNaviEngine::SetBaseMapPath(CString path) {
    m_strBaseMapPath = std::move(path);
    m_pBaseMap.reset();
}

// The second base map has its own path and object; changing it leaves the first one loaded.
void CNaviEngine::SetBaseMap2Path(CString path) {
    m_strBaseMap2Path = std::move(path);
    m_pBaseMap2.reset();
}

void CNaviEngine::SetMiddleMapPath(CString path) {
    m_strMiddleMapPath = std::move(path);
    m_pMiddleMap.reset();
}

void CNaviEngine::SetTopMapPath(CString path) {
    m_strTopMapPath = std::move(path);
    m_pTopMap.reset();
}

void CNaviEngine::SetCityMapPath(CString path) {
    m_strCityMapPath = std::move(path);
    m_pCityMap.reset();
}

// Folder and pattern are kept apart and replaced together. The folder needs its trailing
// backslash, as in the constructor's default, if the pattern begins with a file name.
void CNaviEngine::SetBuildMapPaths(CString folder, CString pattern) {
    m_strBuildMapFolder = std::move(folder);
    m_strBuildMapPattern = std::move(pattern);
    m_pBuildMap.reset();
}

void CNaviEngine::SetDeliveryMapPaths(CString folder, CString pattern) {
    m_strDeliveryMapFolder = std::move(folder);
    m_strDeliveryMapPattern = std::move(pattern);
    m_pDeliveryMap.reset();
}

// Each of the four sea-level layers has its own path and object, so replacing one does not disturb
// the other three.
void CNaviEngine::SetSeaLevel2000Path(CString path) {
    m_strSeaLevel2000Path = std::move(path);
    m_pSeaLevel2000.reset();
}

void CNaviEngine::SetSeaLevel500Path(CString path) {
    m_strSeaLevel500Path = std::move(path);
    m_pSeaLevel500.reset();
}

void CNaviEngine::SetSeaLevel50Path(CString path) {
    m_strSeaLevel50Path = std::move(path);
    m_pSeaLevel50.reset();
}

void CNaviEngine::SetSeaLevel5Path(CString path) {
    m_strSeaLevel5Path = std::move(path);
    m_pSeaLevel5.reset();
}

// The path is stored first because the existence check reads the member; checking earlier would
// describe the old file.
void CNaviEngine::SetPoiPath(CString path) {
    m_strPoiPath = std::move(path);
    m_bPoiFileExists = m_pCommon->FileExists(m_strPoiPath);
    m_pPoi.reset();
}

void CNaviEngine::SetTravelPath(CString path) {
    m_strTravelPath = std::move(path);
    m_bTravelFileExists = m_pCommon->FileExists(m_strTravelPath);
    m_pTravel.reset();
}

void CNaviEngine::SetMountainMapFolder(CString folder) {
    m_strMountainMapFolder = std::move(folder);
    m_pMountainMap.reset();
}

void CNaviEngine::SetLanePath(CString path) {
    m_strLanePath = std::move(path);
    m_pLane.reset();
}
// Despite its name, this sets the path of the turn-code reader; the road network and its files are
// untouched.
void CNaviEngine::SetRoadAttrPath(CString path) {
    m_strTurnCodePath = std::move(path);
    m_pTurnCode.reset();
}
void CNaviEngine::SetDirectionPath(CString path) {
    m_strDirectionPath = std::move(path);
    m_pDirection.reset();
}
void CNaviEngine::SetHighwayEntrancePath(CString path) {
    m_strHighwayEnterPath = std::move(path);
    m_pHighwayEnter.reset();
}
void CNaviEngine::SetBranchPath(CString path) {
    m_strBranchPath = std::move(path);
    m_pBranch.reset();
}
void CNaviEngine::SetGradePath(CString path) {
    m_strGradePath = std::move(path);
    m_pGrade.reset();
}
// The speed-camera file is kept under the Orbis members, which the constructor points at road.obs.
void CNaviEngine::SetSpeedCameraPath(CString path) {
    m_strOrbisPath = std::move(path);
    m_pOrbis.reset();
}

// A bad table is not noticed here. CMapCode reads the file in its constructor and throws
// CUserException then, which BuildOnFirstUse with its default Caught would let through to its
// caller.
void CNaviEngine::SetMapCodePath(CString path) {
    m_strMapCodePath = std::move(path);
    m_pMapCode.reset();
}

void CNaviEngine::SetAddressPath(CString path) {
    m_strAddressPath = std::move(path);
    m_pAddress.reset();
}

// Names and their index serve one object, so they are changed as a pair; a name file used with
// another file's index would not match.
void CNaviEngine::SetAddressNamePaths(CString namePath, CString indexPath) {
    m_strAddressNamePath = std::move(namePath);
    m_strAddressNameIndexPath = std::move(indexPath);
    m_pAddressName.reset();
}

void CNaviEngine::SetTelPath(CString path) {
    m_strTelPath = std::move(path);
    m_pTel.reset();
}

// The path goes straight to the route engine and is not kept here. No null test is needed, since
// the constructor throws when the route engine cannot be built and only the destructor releases
// it.
void CNaviEngine::SetRouteTablePath(CString path) {
    m_pRouteEngine->SetCorridorFile(std::move(path));
}

// Also handed directly to the route engine, which is asked to open the file during this call
// rather than on first use. Nothing is returned to the caller about the outcome.
void CNaviEngine::SetRoadRevisionPath(CString path) {
    m_pRouteEngine->OpenRevisionFile(std::move(path));
}

void CNaviEngine::SetRoadDataFolder(CString /*folder*/) {}
