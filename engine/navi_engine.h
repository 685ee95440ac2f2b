// CNaviEngine: the engine facade, the one door through which the screens reach map drawing, the data
// layers, routes, point data and the GPS receiver. Files by concern:
// - navi_engine.cpp: construction, destruction, the data-file paths and their setters;
// - navi_engine_layers.cpp: the layer table (LoadLayer), ReleaseAll, the layer-set selection and the
//   style-sheet forwarders;
// - navi_engine_draw.cpp: DrawMap in its eight passes, the sky, the asynchronous drawing;
// - navi_engine_view.cpp: the view, the scale table, screen/map conversions and drawing in map coordinates.
//
// Every layer and reader is built from its current path when first needed; a path setter deletes the object
// built from the old path, so the next use builds it again. The engine is not thread-safe: everything runs
// on the user-interface thread, except an asynchronous drawing, which the drawing guard keeps apart.
#pragma once

#include "common/map_point.h"
#include "engine/poi_layer.h"
#include "engine/travel_layer.h"
#include "map/build_map.h"
#include "map/delivery_map.h"
#include "map/vector_map_items.h"
#include "platform/arrays.h"
#include "platform/cdc.h"
#include "platform/cstring.h"
#include "platform/geometry_types.h"
#include "platform/wintypes.h"
#include "road/direction_names.h"
#include "road/junction_images.h"
#include "road/lane_info.h"
#include "road/road_network.h"
#include "road/speed_cameras.h"
#include "road/turn_codes.h"
#include "route/route_records.h"
#include "route/route_shape.h"
#include "terrain/elevation_grid.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CAddress;
class CAddressName;
class CBaseMap;
class CBuildMap;
class CCityMap;
class CDeliveryMap;
class CGpsReceiver;
class CImageObject;
class CLayerInfo;
class CMapCode;
class CMapViewport;
class CMiddleMap;
class CNaviCommon;
class CPoi;
class CRoadNetwork;
class CRouteEngine;
class CSeaLevel2000;
class CSeaLevel500;
class CSeaLevel50;
class CSeaLevel5;
class CSprite;
class CTel;
class CTopMap;
class CTravel;
class CWinThread;
class CYamaMap;

// The numeric layer ids LAYER_* of the whole program, by which the style sheet lists layers, are defined
// with their layers (map/vector_map_items.h, map/build_map.h, map/delivery_map.h, road/road_network.h,
// terrain/elevation_grid.h, engine/poi_layer.h, engine/travel_layer.h).

// LoadLayer modes: open, anything else closes.
constexpr int LAYER_OPEN = 1;
constexpr int LAYER_CLOSE = 0;

// Called when an asynchronous drawing has ended, on the drawing's worker thread.
using DrawDoneCallback = void (*)(void* argument);

class CNaviEngine {
public:
    explicit CNaviEngine(CNaviCommon* common);
    ~CNaviEngine();
    CNaviEngine(const CNaviEngine&) = delete;
    CNaviEngine& operator=(const CNaviEngine&) = delete;

    // ---- Data-file paths (navi_engine.cpp). Each setter stores the value and deletes the object built
    // from the old one.
    void SetLayerInfoPath(CString path); // also builds the new style sheet at once and saves its state
    void SetRoadPaths(CString dataPath, CString namePath);
    void SetBaseMapPath(CString path);
    void SetBaseMap2Path(CString path);
    void SetMiddleMapPath(CString path);
    void SetTopMapPath(CString path);
    void SetCityMapPath(CString path);
    void SetBuildMapPaths(CString folder, CString pattern);
    void SetDeliveryMapPaths(CString folder, CString pattern);
    void SetSeaLevel2000Path(CString path);
    void SetSeaLevel500Path(CString path);
    void SetSeaLevel50Path(CString path);
    void SetSeaLevel5Path(CString path);
    void SetPoiPath(CString path);    // recomputes whether the file exists
    void SetTravelPath(CString path); // likewise
    void SetMountainMapFolder(CString folder);
    void SetLanePath(CString path);
    void SetRoadAttrPath(CString path);
    void SetDirectionPath(CString path);
    void SetHighwayEntrancePath(CString path);
    void SetBranchPath(CString path);
    void SetGradePath(CString path);
    void SetSpeedCameraPath(CString path);
    void SetMapCodePath(CString path);
    void SetAddressPath(CString path);
    void SetAddressNamePaths(CString namePath, CString indexPath);
    void SetTelPath(CString path);
    void SetRouteTablePath(CString path);   // handed to the route engine
    void SetRoadRevisionPath(CString path); // handed to the route engine, which opens the file at once
    // Accepted and ignored.
    void SetRoadDataFolder(CString folder);

    // ---- The layer table (navi_engine_layers.cpp)
    // Mode LAYER_OPEN builds the layer from its path(s) when it is not open and its condition holds; any
    // other mode deletes it. A layer whose file cannot be read stays absent. Always 1.
    int LoadLayer(int layerId, int mode);
    // Gives memory back before a route search: the style sheet (its state kept), every map layer but the
    // road network and the travel guide, the road network's cached meshes, the images' device bitmaps and
    // the font cache's slack.
    void ReleaseAll();

    // ---- Layer-set selection and the style sheet (navi_engine_layers.cpp)
    // 0 selected (the listed layers opened); 1 the style sheet cannot be created; 2 the sheet refused the
    // row or column (nothing changed).
    int SelectLayerSet(int layerSet, int scaleIndex);
    int GetLayerSet() const { return m_nLayerSet; }
    int GetScaleIndex() const { return m_nScaleIndex; }
    int GetStyleRowCount();
    int GetStyleColumnCount();
    int GetStyleLayerCount(int row, int column);
    int GetStyleItemCount(int row, int column, int layerPosition);
    int SetFontSize(int fontIndex, int size);
    int SetLabelCellSize(int row, int column, int grid, int size);
    int IsStyleItemVisible(int row, int column, int layerPosition, int item);
    int SetStyleItemVisible(int row, int column, int layerPosition, int item, int on);
    int GetStyleLayerPosition(int row, int column, int layerId);
    int FindStyleItem(int row, int column, int layerPosition, int itemCode);
    CSprite* GetStyleSymbol(int row, int column, int layerPosition, int item);
    int GetStyleLabelGrid(int row, int column, int layerPosition, int item);
    int SetStyleLabelGrid(int row, int column, int layerPosition, int item, int grid);
    // 1 when no style sheet exists, else the sheet's state into the array and 0.
    int SaveStyleState(CDWordArray& state);
    // Creates the sheet when absent (1 when it cannot be), reads the state from the array; 0.
    int RestoreStyleState(const CDWordArray& state);

    // ---- Map drawing (navi_engine_draw.cpp)
    // 1 drawn (also when the drawing ended by an exception); 0 another drawing did not end in time, or this
    // one was cancelled.
    int DrawMap(CDC* dc, int flags);
    // 1 started on a worker thread; 0 an asynchronous drawing is already running or the thread cannot be
    // made.
    int DrawMapAsync(CDC* dc, int flags);
    int SetDrawDoneCallback(DrawDoneCallback callback, void* argument);
    static UINT DrawThreadProc(LPVOID engine);
    // Set 1: the selected route's pens; any other set: the other routes'. Four pairs of line and edge pen
    // by segment kind 0..3; the pens stay the caller's.
    void SetRoutePens(int set, CPen* line0, CPen* edge0, CPen* line1, CPen* edge1, CPen* line2, CPen* edge2,
                      CPen* line3, CPen* edge3);
    void SetRouteVisible(int visible) { m_bRouteVisible = visible; }
    void SetRouteShapes(RouteShape* shapes, int count);
    // Where the vehicle stands on the selected route, and its reset to the route's start.
    const RoutePosition& GetRoutePosition() const { return m_RoutePos; }
    void ResetRoutePosition();
    void SetSkyImages(CImageObject* image, CImageObject* mask);
    void SetViewMode(int mode);
    int GetViewMode() const;
    static BOOL SetVehicleMarkShape(POINT** polygons, int pointCount);
    // Fills the rectangle on the DC with the brush; answers FillRect's result.
    static int FillRectWithBrush(CDC* dc, const RECT* rect, CBrush* brush);
    // Whether a drawing is running, and the request that it stop at its next check.
    int IsDrawing() const { return m_bDrawing; }
    void CancelDraw() { m_bCancelDraw = 1; }
    int IsAsyncDrawing() const { return m_bAsyncDrawing; }

    // ---- The view and the scale table (navi_engine_view.cpp)
    void SetView(const CRect* screenRect, const CPoint* centerScreen, const MapPoint* center, double scale,
                 double heading);
    void SetViewRect(const CRect* screenRect, const CPoint* centerScreen);
    int SetCenter(const MapPoint* center);
    int SetHeading(double degrees);
    // 0 when no entry of the scale table fits (the view keeps the scale), else 1.
    int SetScale(double scale);
    int SetBirdsEyeParams(int horizonRows, double spread, double vanishingFactor);
    CMapViewport* GetViewport() const { return m_pViewport.get(); }
    // 1 appended; 0 when the table cannot grow (it is then emptied).
    int AddScale(double scale);
    int ClearScales();
    double GetScale(int index) const;
    int GetScaleCount() const { return static_cast<int>(m_Scales.size()); }
    // The first entry nearest the scale on a ratio scale; -1 for a scale not above 0 or an empty table.
    int FindScaleIndex(double scale) const;

    // ---- Coordinates and drawing in map coordinates (navi_engine_view.cpp)
    int ScreenToMap(const POINT* point, MapPoint* out) const;
    int MapToScreen(const MapPoint* point, POINT* out, int clipMode) const;
    double GetScreenDistance(const MapPoint* a, const MapPoint* b) const;
    int DrawSpriteAt(CDC* dc, CSprite* sprite, const MapPoint* point);
    int DrawSpritesAt(CDC* dc, CSprite* sprite, const MapPoint* points, int count);
    int DrawLine(CDC* dc, const MapPoint* a, const MapPoint* b);
    int DrawDashedLine(CDC* dc, const MapPoint* a, const MapPoint* b, int dash, int gap);
    int DrawPolyline(CDC* dc, const MapPoint* points, int count);
    int DrawCircleAt(CDC* dc, const MapPoint* point, int radius);
    int DrawCirclesAt(CDC* dc, const MapPoint* points, int count, int radius);
    int DrawTextAt(CDC* dc, const MapPoint* point, const CString& text);
    int DrawArrowMark(CDC* dc, const MapPoint* point, double angle);
    // Rotates a shape given in pixel offsets around the anchor's screen position by the view rotation less
    // the angle, in place; warped in bird's-eye view. 1.
    int TransformShape(const MapPoint* anchor, double angle, POINT* points, int count);
    // The same in single precision: the rotated coordinates go back into xs and ys, the screen points
    // (warped in bird's-eye view, truncated toward zero in flat view) into out. 1.
    int TransformShapeF(const MapPoint* anchor, double angle, float* xs, float* ys, POINT* out, int count);

    // ---- Owned objects, for the services built on them (null while absent)
    CNaviCommon* GetCommon() const { return m_pCommon; }
    CLayerInfo* GetLayerInfo() const { return m_pLayerInfo.get(); }
    CRouteEngine* GetRouteEngine() const { return m_pRouteEngine.get(); }
    CRoadNetwork* GetRoadNetwork() const { return m_pRoadNetwork.get(); }
    CBaseMap* GetBaseMap() const { return m_pBaseMap.get(); }
    CBaseMap* GetBaseMap2() const { return m_pBaseMap2.get(); }
    CMiddleMap* GetMiddleMap() const { return m_pMiddleMap.get(); }
    CTopMap* GetTopMap() const { return m_pTopMap.get(); }
    CCityMap* GetCityMap() const { return m_pCityMap.get(); }
    CBuildMap* GetBuildMap() const { return m_pBuildMap.get(); }
    CDeliveryMap* GetDeliveryMap() const { return m_pDeliveryMap.get(); }
    CSeaLevel2000* GetSeaLevel2000() const { return m_pSeaLevel2000.get(); }
    CSeaLevel500* GetSeaLevel500() const { return m_pSeaLevel500.get(); }
    CSeaLevel50* GetSeaLevel50() const { return m_pSeaLevel50.get(); }
    CSeaLevel5* GetSeaLevel5() const { return m_pSeaLevel5.get(); }
    CPoi* GetPoi() const { return m_pPoi.get(); }
    CTravel* GetTravel() const { return m_pTravel.get(); }
    // Whether a layer id's object exists.
    bool IsLayerOpen(int layerId) const;
    const CDWordArray& GetSavedStyleState() const { return m_LayerInfoState; }

    // ---- Paths as set
    const CString& GetLayerInfoPath() const { return m_strLayerInfoPath; }
    const CString& GetRoadDataPath() const { return m_strRoadDataPath; }
    const CString& GetRoadNamePath() const { return m_strRoadNamePath; }
    const CString& GetBaseMapPath() const { return m_strBaseMapPath; }
    const CString& GetBaseMap2Path() const { return m_strBaseMap2Path; }
    const CString& GetMiddleMapPath() const { return m_strMiddleMapPath; }
    const CString& GetTopMapPath() const { return m_strTopMapPath; }
    const CString& GetCityMapPath() const { return m_strCityMapPath; }
    const CString& GetBuildMapFolder() const { return m_strBuildMapFolder; }
    const CString& GetBuildMapPattern() const { return m_strBuildMapPattern; }
    const CString& GetDeliveryMapFolder() const { return m_strDeliveryMapFolder; }
    const CString& GetDeliveryMapPattern() const { return m_strDeliveryMapPattern; }
    const CString& GetPoiPath() const { return m_strPoiPath; }
    const CString& GetTravelPath() const { return m_strTravelPath; }
    const CString& GetMountainMapFolder() const { return m_strMountainMapFolder; }
    const CString& GetLanePath() const { return m_strLanePath; }
    const CString& GetRoadAttrPath() const { return m_strTurnCodePath; }
    const CString& GetDirectionPath() const { return m_strDirectionPath; }
    const CString& GetHighwayEntrancePath() const { return m_strHighwayEnterPath; }
    const CString& GetBranchPath() const { return m_strBranchPath; }
    const CString& GetGradePath() const { return m_strGradePath; }
    const CString& GetSpeedCameraPath() const { return m_strOrbisPath; }
    const CString& GetMapCodePath() const { return m_strMapCodePath; }
    const CString& GetAddressPath() const { return m_strAddressPath; }
    const CString& GetAddressNamePath() const { return m_strAddressNamePath; }
    const CString& GetAddressNameIndexPath() const { return m_strAddressNameIndexPath; }
    const CString& GetTelPath() const { return m_strTelPath; }

private:
    // Builds the style sheet from its path when absent and restores the kept state into it: false when it
    // cannot be allocated. A sheet that cannot be read throws.
    bool EnsureLayerInfo();
    // Deletes the layer of an id when it is open; ids that are no layer are ignored.
    void CloseLayer(int layerId);
    // The part of DrawMap inside the exception handler; `prepared` collects what must end its frame.
    int DrawFrame(CDC* dc, int flags, unsigned& prepared);
    void EndFrames(unsigned prepared);
    void DrawLayerPass(CDC* dc, int layerId, char pass, int flags, int cityCoverage, int baseCoverage);
    void DrawRoutes(CDC* dc);
    void DrawSky(CDC* dc);
    // The anchor's screen position by the view matrix, without the warp.
    void FlatScreenPoint(const MapPoint* point, double& x, double& y) const;
    // Clips a-b to the view's map rectangle as the line drawing does.
    void ClipToView(MapPoint& a, MapPoint& b) const;
    // The screen ends of a-b clipped to the view, warped in bird's-eye view.
    void ClippedScreenLine(const MapPoint* a, const MapPoint* b, POINT screen[2]) const;
    void CheckScaleIndex();

    CNaviCommon* m_pCommon;
    std::uint32_t m_dwDrawStartTick = 0;
    std::atomic<int> m_bDrawing{0};
    std::atomic<int> m_bCancelDraw{0};
    std::unique_ptr<CMapViewport> m_pViewport;
    std::unique_ptr<CLayerInfo> m_pLayerInfo;
    CString m_strLayerInfoPath;
    int m_nLayerSet = 0;
    int m_nScaleIndex = 0;
    std::array<CPen*, 4> m_pSelectedLinePens{};
    std::array<CPen*, 4> m_pOtherLinePens{};
    std::array<CPen*, 4> m_pSelectedEdgePens{};
    std::array<CPen*, 4> m_pOtherEdgePens{};
    std::unique_ptr<CRoadNetwork> m_pRoadNetwork;
    CString m_strRoadDataPath;
    CString m_strRoadNamePath;
    std::unique_ptr<CRouteEngine> m_pRouteEngine;
    std::unique_ptr<CBaseMap> m_pBaseMap;
    CString m_strBaseMapPath;
    std::unique_ptr<CBaseMap> m_pBaseMap2;
    CString m_strBaseMap2Path;
    std::unique_ptr<CMiddleMap> m_pMiddleMap;
    CString m_strMiddleMapPath;
    std::unique_ptr<CTopMap> m_pTopMap;
    CString m_strTopMapPath;
    std::unique_ptr<CBuildMap> m_pBuildMap;
    CString m_strBuildMapFolder;
    CString m_strBuildMapPattern;
    std::unique_ptr<CDeliveryMap> m_pDeliveryMap;
    CString m_strDeliveryMapFolder;
    CString m_strDeliveryMapPattern;
    std::unique_ptr<CCityMap> m_pCityMap;
    CString m_strCityMapPath;
    std::unique_ptr<CSeaLevel2000> m_pSeaLevel2000;
    CString m_strSeaLevel2000Path;
    std::unique_ptr<CSeaLevel500> m_pSeaLevel500;
    CString m_strSeaLevel500Path;
    std::unique_ptr<CSeaLevel50> m_pSeaLevel50;
    CString m_strSeaLevel50Path;
    std::unique_ptr<CSeaLevel5> m_pSeaLevel5;
    CString m_strSeaLevel5Path;
    std::unique_ptr<CPoi> m_pPoi;
    CString m_strPoiPath;
    int m_bPoiFileExists = 0;
    std::unique_ptr<CTravel> m_pTravel;
    CString m_strTravelPath;
    int m_bTravelFileExists = 0;
    std::unique_ptr<CYamaMap> m_pMountainMap;
    CString m_strMountainMapFolder;
    // The road attribute files (lane, turn code, direction, highway entrance, branch, grade, speed camera);
    // their objects are built on first use by the road services and go with ReleaseAll.
    std::unique_ptr<CLane> m_pLane;
    CString m_strLanePath;
    std::unique_ptr<CTurnCode> m_pTurnCode;
    CString m_strTurnCodePath;
    std::unique_ptr<CDirection> m_pDirection;
    CString m_strDirectionPath;
    std::unique_ptr<CHighWayEnter> m_pHighwayEnter;
    CString m_strHighwayEnterPath;
    std::unique_ptr<CBranch> m_pBranch;
    CString m_strBranchPath;
    std::unique_ptr<CGrade> m_pGrade;
    CString m_strGradePath;
    std::unique_ptr<COrbis> m_pOrbis;
    CString m_strOrbisPath;
    std::unique_ptr<CMapCode> m_pMapCode;
    CString m_strMapCodePath;
    std::vector<double> m_Scales;
    CDWordArray m_LayerInfoState;
    CImageObject* m_pSkyImage = nullptr;
    CImageObject* m_pSkyMask = nullptr;
    CWinThread* m_pDrawThread = nullptr;
    std::atomic<int> m_bAsyncDrawing{0};
    CDC* m_pAsyncDC = nullptr;
    int m_nAsyncFlags = 0;
    DrawDoneCallback m_pfnDrawDone = nullptr;
    void* m_pDrawDoneArg = nullptr;
    int m_bRouteVisible = 1;
    RoutePosition m_RoutePos;
    RouteShape* m_pRouteShapes = nullptr;
    int m_nRouteShapeCount = 0;
    std::unique_ptr<CAddress> m_pAddress;
    CString m_strAddressPath;
    std::unique_ptr<CAddressName> m_pAddressName;
    CString m_strAddressNamePath;
    CString m_strAddressNameIndexPath;
    std::unique_ptr<CTel> m_pTel;
    CString m_strTelPath;
    std::unique_ptr<CGpsReceiver> m_pGps;
};
