// CNaviEngine: the engine facade, the one door through which the screens reach map drawing, the data
// layers, routes, point data and the GPS receiver. Files by concern:
// - navi_engine.cpp: construction, destruction, the data-file paths and their setters;
// - navi_engine_layers.cpp: the layer table (LoadLayer), ReleaseAll, the layer-set selection and the
//   style-sheet forwarders;
// - navi_engine_draw.cpp: DrawMap in its eight passes, the sky, the asynchronous drawing;
// - navi_engine_view.cpp: the view, the scale table, screen/map conversions and drawing in map coordinates;
// - navi_engine_road.cpp: the road network's position queries and the road attribute queries;
// - navi_engine_route.cpp: the route engine's searches, route queries and route following;
// - navi_engine_guidance.cpp: the next guide point completed with lanes and turn codes, and the speed
//   cameras ahead and along the route;
// - navi_engine_terrain.cpp: heights from the elevation grids and the raster mountain map;
// - navi_engine_points.cpp: map codes, addresses, address names, telephone numbers, POI and travel guide;
// - navi_engine_gps.cpp: the GPS receiver.
//
// Every layer and reader is built from its current path when first needed; a path setter deletes the object
// built from the old path, so the next use builds it again. The engine is not thread-safe: everything runs
// on the user-interface thread, except an asynchronous drawing, which the drawing guard keeps apart.
#pragma once

#include "common/gps_fix.h"
#include "common/map_point.h"
#include "engine/address.h"
#include "engine/address_name.h"
#include "engine/poi_layer.h"
#include "engine/telephone_data.h"
#include "engine/travel_layer.h"
#include "map/build_map.h"
#include "map/delivery_map.h"
#include "map/vector_map_items.h"
#include "platform/base/arrays.h"
#include "platform/base/cstring.h"
#include "platform/base/datetime.h"
#include "platform/base/geometry_types.h"
#include "platform/base/wintypes.h"
#include "platform/draw/cdc.h"
#include "road/direction_names.h"
#include "road/junction_images.h"
#include "road/lane_info.h"
#include "road/road_network.h"
#include "road/speed_cameras.h"
#include "road/turn_codes.h"
#include "route/cost_table.h"
#include "route/navi_services.h"
#include "route/route_records.h"
#include "route/route_shape.h"
#include "route/speed_camera_search.h"
#include "terrain/elevation_grid.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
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

// The mode of CreateGps that creates the receiver; any other mode deletes it.
constexpr int GPS_CREATE = 1;

class CNaviEngine : public CNaviServices {
public:
    explicit CNaviEngine(CNaviCommon* common);
    ~CNaviEngine() override;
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
    // made. The engine's end asks a drawing under way to stop and waits for its thread's end, the done
    // callback included, which therefore must not wait for the thread that ends the engine. The callback
    // may end the engine itself: its thread is then not waited for and leaves the engine alone.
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
    // Stops the drawing for good: the one under way at its next check, every later one (also an
    // asynchronous one whose thread has not begun to draw yet) before it draws anything, DrawMap answering
    // 0. The engine's end begins with it; an owner may call it earlier, to stop the drawing before it lets
    // go of what the drawing uses.
    void EndDrawing() { m_bDrawingEnded = 1; }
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
    // The screen position by the view's centre, scale and turn alone: where the flat view would show the
    // point, also while the bird's-eye view is on (its warp squeezes far points onto the horizon).
    int MapToFlatScreen(const MapPoint* point, POINT* out) const;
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

    // ---- The road network (navi_engine_road.cpp). Each opens the road network when it is not open and
    // answers its failure value (0) when it stays absent; every road class is looked at; doubles that the
    // road network takes as integers are truncated toward zero.
    // The matched point, its distance and the link direction.
    std::int32_t FindNearestLink(const MapPoint* point, double heading, double weight, double radius,
                                 double maxAngle, MapPoint* outPoint, double* outDistance,
                                 double* outDirection) override;
    // The class of the best fitting link of any class, streets included; -1 none.
    std::int32_t GetRoadClassNear(const MapPoint* point, double heading, double weight, double radius,
                                  double maxAngle) override;
    // The road network's own search with its nine outputs.
    int FindNearestLinkXY(std::int32_t x, std::int32_t y, double heading, double weight, std::int32_t radius,
                          double maxAngle, std::int16_t classMask, std::int32_t* meshCode,
                          std::int32_t* linkIndex, MapPoint* point, double* direction, double* distance,
                          double* segmentBearing, std::int32_t* segmentIndex, std::int32_t* offset,
                          std::int32_t* roadClass);
    // The search with all twelve fields of the candidate.
    int FindNearestLinkEx(const MapPoint* point, double heading, double weight, double radius,
                          double maxAngle, std::int32_t* meshCode, std::int32_t* linkIndex,
                          MapPoint* outPoint, double* direction, double* distance, double* segmentBearing,
                          std::int32_t* segmentIndex, std::int32_t* offset, std::int32_t* roadClass,
                          std::int32_t* entryNode, std::int32_t* exitNode, std::int32_t* entryOffset);
    int FindNearestLinkExXY(std::int32_t x, std::int32_t y, double heading, double weight,
                            std::int32_t radius, double maxAngle, std::int16_t classMask,
                            std::int32_t* meshCode, std::int32_t* linkIndex, MapPoint* point,
                            double* direction, double* distance, double* segmentBearing,
                            std::int32_t* segmentIndex, std::int32_t* offset, std::int32_t* roadClass,
                            std::int32_t* entryNode, std::int32_t* exitNode, std::int32_t* entryOffset);
    std::int32_t MatchPosition(std::int32_t x, std::int32_t y, double heading, double weight, double radius,
                               double maxAngle, double continuationFactor, double continuationOffset,
                               const MatchState* previous, double travelAllowance, MatchState* out) override;
    void ResetMatchState(MatchState* state) override;
    void ResetMatchCandidate(MatchCandidate* candidate);
    std::int32_t AdvanceOnRoad(const MatchCandidate* candidate, double distance, MapPoint* outPoint,
                               double* outHeading) override;

    // ---- Road attribute queries (navi_engine_road.cpp). Each builds its layer from its path when absent
    // (a layer that cannot be built answers 0 and is tried again next time) and asks it about the selected
    // route: the last junction with records between the previous guide point (first) and the route point
    // last, walking back (direction -1) or forward (1). 1 found, else 0.
    int FindLaneInfo(RoutePosition first, std::int32_t last, std::int32_t direction, LaneInfo* out);
    // 0 also without a turn-code path (nothing is built then).
    int FindTurnCodes(RoutePosition first, std::int32_t last, std::int32_t direction, TurnCodeInfo* out);
    int FindDirectionInfo(RoutePosition first, std::int32_t last, std::int32_t direction, DirectionInfo* out);
    int FindHighwayEntranceImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                                 JunctionImageInfo* out);
    // A forward walk of the branch layer starts after the first position's point unless its offset is
    // exactly 0.
    int FindBranchImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                        JunctionImageInfo* out);
    int FindGradeImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                       JunctionImageInfo* out);

    // ---- Route engine (navi_engine_route.cpp)
    // Searches one route per condition after giving memory back (ReleaseAll) with the road network open:
    // threaded with a window (0 started, ROUTE_ERR_BUSY while a search runs), else on this thread (0 or a
    // ROUTE_ERR_* code). On 0 the route is drawn again from its start.
    std::int32_t SearchRoute(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                             std::int32_t goalRoadType, const MapPoint* via, const std::int32_t* viaRoadTypes,
                             std::int32_t viaCount, double heading, std::int32_t moveType,
                             const std::vector<SearchCondition>& conditions, std::int64_t time,
                             HWND window) override;
    // The same for a re-route from the current position back onto the selected route.
    std::int32_t Reroute(const MapPoint* current, std::int32_t startRoadType, const MapPoint* via,
                         const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                         std::int64_t time, HWND window) override;
    std::int32_t CancelSearch();
    std::int32_t GetRouteCount();
    // The route engine's shapes for the scale: 0, or 1 when memory ran out.
    std::int32_t MakeRouteShapes(double scale, std::vector<RouteShape>& shapes);
    // 0 selected, 1 bad index.
    std::int32_t SelectRoute(std::int32_t index);
    std::int32_t GetSelectedRoute() override;
    // 0, or 1 on a bad index (nothing changed).
    std::int32_t KeepOnlyRoute(std::int32_t index) override;
    std::int32_t GetRoutePointCount() override;
    std::int32_t GetRoutePoint(std::int32_t index, MapPoint* out) override;
    double GetRouteDistanceAt(std::int32_t index);
    std::int32_t GetRoadClassAt(std::int32_t index) override;
    std::int32_t GetFacilityKindAt(std::int32_t index) override;
    std::int32_t GetRoutePointTag(std::int32_t index) override;
    // The link of the guide record at exactly that point; -1 when it has none.
    std::int32_t GetLinkIndexAt(std::int32_t index);
    // The index itself when that point carries a guide record, else -1.
    std::int32_t GetGuidePointIndex(std::int32_t index);
    std::int32_t GetRouteListValue(std::int32_t index);
    // The road name of the guide record at or before the point (GetRoadNameAt), or of the first one at or
    // after it that is no ramp, junction or rest area (GetNextRoadName): 1, or 0 (also when the road network
    // cannot be opened).
    std::int32_t GetRoadNameAt(std::int32_t index, std::uint16_t* code, CString* name,
                               std::int32_t* roadClass);
    std::int32_t GetNextRoadName(std::int32_t index, std::uint16_t* code, CString* name,
                                 std::int32_t* roadClass);
    std::int32_t HasRoute() override;
    // The travel time to the route end, also written to out; zero when invalid.
    CTimeSpan GetRemainingTime(CTimeSpan* out, RoutePosition position);
    double GetRemainingDistance(RoutePosition position) override;
    double GetRouteDistance(RoutePosition a, RoutePosition b) override;
    std::int32_t GetRouteTime(RoutePosition a, RoutePosition b);
    // The route engine's projection; a distance of 0.0 or more also moves the place from which the map draws
    // the selected route to the projected position.
    double ProjectOnRoute(const MapPoint* point, double heading, double weight, std::int32_t first,
                          std::int32_t last, double maxDistance, double maxAngle, MapPoint* outPoint,
                          double* outHeading, RoutePosition* outPosition, double* outDistance) override;
    double ProjectOnApproach(const MapPoint* point, double heading, double maxDistance,
                             double maxAngle) override;
    // 1 moved, 0 invalid.
    std::int32_t MoveAlongRoute(RoutePosition* position, double distance) override;
    std::int32_t MoveAlongRouteUntil(RoutePosition* position, double distance, double angle) override;
    std::int32_t GetPointOnRoute(RoutePosition position, MapPoint* out) override;
    double GetRouteHeadingAt(std::int32_t index) override;
    void FeedGpsFix(const GpsFix* fix, std::int32_t mode) override;
    // 1 when the route engine had the entry, else 0 with the empty record.
    std::int32_t GetMatchedPosition(MatchedPosition* out, std::int32_t entry) override;
    void SetMatchedHeading(double heading) override;
    void SetUseGpsCourse(std::int32_t flag) override;
    // The first route point between first and last where a time-dependent regulation is in force when the
    // vehicle gets there; 0 when none (also when the road network cannot be opened).
    std::int32_t FindRegulationAhead(std::int64_t* time, RoutePosition position, std::int32_t first,
                                     std::int32_t last) override;
    // The route search's cost table of move type 1, 2 or 3 (14 entries and a weight), for the next search.
    void SetCostTable(std::int32_t moveType, const std::int32_t entries[COST_TABLE_ENTRIES], double weight);
    // The factor on the cost of weighted links: 1 taken (0.0 < weight <= 1.5), else 0.
    std::int32_t SetRoadWeight(double weight);
    // 1 written; 0 without route or when the file cannot be written. A written file is the user's again
    // after a factory reset that could not remove it.
    std::int32_t SaveRoute(const CString& path);
    // 1 loaded (the route is drawn again from its start), else 0. A file that a factory reset of this run
    // could not remove reads as none (CNaviCommon::KeepFactoryStandIn).
    std::int32_t LoadRoute(const CString& path);
    // 1 when LoadRoute would load the file; the routes held stay as they are.
    std::int32_t CanLoadRoute(const CString& path) const;
    // Accepted and ignored: the main map reads these settings and passes what the route engine needs.
    void SetCarSpeeds(std::int32_t walk, std::int32_t upTo3, std::int32_t from3To5, std::int32_t from5To13,
                      std::int32_t over13, std::int32_t highway);
    void SetSearchParams(std::int32_t baseMap, std::int32_t indexLimit1, std::int32_t indexLimit2,
                         std::int32_t indexLimit3, std::int32_t priority, std::int32_t reroute,
                         std::int32_t rerouteAngle, std::int32_t roadType1, std::int32_t roadType2,
                         std::int32_t disasterRoads, std::int32_t windows);

    // ---- Guidance and speed cameras (navi_engine_guidance.cpp)
    // The next guide point ahead of the position, its distance counted from the position, straight-on
    // points that the lanes show to be no turn skipped, the lanes' turn written as its direction code and
    // the junction's turn code as the third text. The route engine's answer (0 a guide point, 1 the last
    // one, -1 no route or an invalid position); -2 when the road network cannot be opened.
    std::int32_t GetNextGuidance(RoutePosition position, GuideItem* out) override;
    // A speed camera on the road ahead, candidate by candidate from the vehicle's link (the first) to the
    // last: 1 with the camera; 0 none; -1 without road network or speed-camera layer.
    std::int32_t FindCamerasAhead(const MatchCandidate* candidates, std::int32_t count,
                                  OrbisEntry* out) override;
    // A speed camera on the selected route walking back from a's point to b's: 1 with the camera; 0 none;
    // -1 without road network or speed-camera layer.
    std::int32_t FindCamerasOnRoute(const RoutePosition* a, const RoutePosition* b, OrbisEntry* out) override;
    // The order of a link's cameras: the greater distance first.
    static bool CompareCameraHits(const CameraHit& a, const CameraHit& b);

    // ---- Terrain (navi_engine_terrain.cpp)
    // The height of the point from the 5-unit grid, else from the 50-unit grid, each built from its path on
    // first use (a grid file that cannot be read throws); -9999.0 when neither knows it.
    double GetElevation(const MapPoint* point);
    // The raster mountain map, built from its folder on first use.
    void SetMountainShading(bool on);
    void SetMountainFlag2(bool on);
    void SetMountainLightAzimuth(std::int16_t degrees);
    void SetMountainLightAltitude(std::int16_t degrees);
    int MountainTileExistsAtLatLon(double latitude, double longitude, int mode);
    int MountainTileExists(std::int32_t x, std::int32_t y, int mode);
    // Modes 102 to 105: the mountain map of the view (shaded by the 50-unit grid for 102 to 104) with the
    // vector map drawn over it, answering DrawMap's result. 0 for another mode or when drawing failed.
    int DrawMountainMap(CDC* dc, int flags, int mode, int factor);
    // Empties the mountain map's tile cache when it exists.
    void ResetMountainCache();

    // ---- Map codes, addresses, address names and telephone numbers (navi_engine_points.cpp). Each reader
    // is built from its path(s) on first use; a file that cannot be read throws CUserException to the
    // caller, memory that runs out answers the failure value.
    // 1 and the point of a valid code, else 0.
    int MapCodeToPoint(int zone, int part1, int part2, int digit1, int digit2, MapPoint* out);
    // 1 and the code of the point, else 0.
    int PointToMapCode(const MapPoint* point, int* zone, int* part1, int* part2, int* digit1, int* digit2);
    // The code as text ("7 012 345"); empty when the converter cannot be had.
    CString& FormatMapCode(CString& text, int zone, int part1, int part2);
    CString& FormatMapCodeWithDigits(CString& text, int zone, int part1, int part2, int digit1, int digit2);
    // The address reader's answers; 0 when the reader cannot be allocated.
    int GetAddressList(CString filter, int level, int parent, int mode, CArray<AddressItem>& items);
    int CountAddressList(CString filter, int level, int parent, int mode);
    int FindAddressItem(int code, int level, int parent, AddressItem* item);
    int GetAddressNameAt(MapPoint* point, AddressNameRecord* record);
    int FindTelNumber(std::uint64_t number, TelRecord* record);

    // ---- Points of interest and the travel guide (navi_engine_points.cpp). Each opens its layer when it
    // is not open (only when its file existed when the path was set) and answers the failure value when it
    // stays absent: -1 for the searches that count, 0 for the others.
    int SearchPoiByCriteria(std::uint8_t genre, CString genreIndexPath, std::int32_t area,
                            CString areaIndexPath, std::int32_t detailedGenre, CString detailedGenreIndexPath,
                            CString keyword, CString readingIndexPath, int prefixOnly, int maxCount,
                            CArray<PoiRecord>& out);
    // Every genre; the second text is not used.
    int SearchPoiByKeyword(CString keyword, CString unused, CString readingIndexPath, int limit,
                           CArray<PoiRecord>& out);
    int SearchPoiByKeywordInGenre(CString keyword, std::uint8_t genre, CString unused,
                                  CString readingIndexPath, CString genreIndexPath, int limit,
                                  CArray<PoiRecord>& out);
    int SearchPoiByKeywordGenreArea(CString keyword, CString readingIndexPath, std::uint8_t genre,
                                    CString genreIndexPath, std::int32_t area, CString areaIndexPath,
                                    int limit, CArray<PoiRecord>& out);
    int CountPoiByDetailedGenreArea(std::int32_t detailedGenre, CString detailedGenreIndexPath,
                                    std::int32_t area, CString areaIndexPath, int limit);
    int SearchPoiByDetailedGenreArea(std::int32_t detailedGenre, CString detailedGenreIndexPath,
                                     std::int32_t area, CString areaIndexPath, int limit,
                                     CArray<PoiRecord>& out);
    int GetPoiGenreTree(std::int32_t detailedGenre, CString cataloguePath, CArray<PoiGenreEntry>& out);
    int ReadPoiEntryList(std::int32_t offset, CString path, CArray<PoiListEntry>& out);
    int SearchPoiNearby(MapPoint centre, std::int32_t radius, std::int8_t genre, int limit,
                        CArray<PoiRecord>& out);
    int SearchPoiNearbyByClass(MapPoint centre, std::int32_t radius, std::int16_t classCode,
                               std::uint16_t subClass, CArray<PoiRecord>& out);
    // The nearest POI of class 8001 within the radius (-1: 500 map units) with its position in out: its
    // distance; -1.0 none; -2.0 when the layer cannot be opened or the search fails.
    double FindNearestPoiOfClass(const MapPoint* point, MapPoint* out, std::int32_t radius);
    int SearchTravelNearby(MapPoint centre, std::int32_t radius, std::int8_t category, int limit,
                           CArray<TravelResult>& out);
    int SearchTravel(std::uint8_t category, CString categoryIndexPath, std::uint8_t prefecture,
                     std::int16_t city, CString regionIndexPath, std::int32_t guideCode,
                     CString guideCodeIndexPath, CString keyword, CString readingIndexPath, int maxCount,
                     CArray<TravelResult>& out);
    int ReadTravelResult(std::int32_t offset, TravelResult& out);
    int GetTravelDetail(std::int8_t category, std::int32_t detailOffset, TravelDetail& out);
    int GetTravelCodeTree(std::int32_t guideCode, CString cataloguePath, CArray<TravelCodeEntry>& out);

    // ---- The GPS receiver (navi_engine_gps.cpp). Without a receiver the getters answer their no-data
    // values: 999.0 for the position, -1.0 for the dilutions of precision, 0 otherwise.
    // GPS_CREATE builds the receiver when absent, any other mode deletes it (closing it): 0 when it cannot be
    // built, else 1.
    int CreateGps(int mode);
    // Opens the receiver on a port name or the mode word "replay" or "memory" with 8 data bits, no parity and
    // one stop bit, whatever the receiver answers: 1; 0 without receiver.
    int OpenGps(const CString& portOrMode, const CString& path, GpsFixCallback callback, void* argument,
                DWORD baudRate);
    int CloseGps();
    int IsGpsRunning();
    int HasNewGpsData();
    void FeedGpsText(const char* bytes, int length);
    double GetGpsLatitude();
    double GetGpsLongitude();
    int GetGpsSatellitesUsed();
    int GetGpsSatellitesInView();
    int GetGpsTime(std::int64_t* time);
    double GetGpsSpeed();
    double GetGpsAltitude();
    double GetGpsPdop();
    double GetGpsHdop();
    double GetGpsVdop();
    int GetGpsSatellites(GpsSatellite* out, int index);
    std::int32_t GetGpsSignalLevel() override;
    void EnableGpsPolling(int on);
    void SendGpsCommand(const CString& text);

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
    CYamaMap* GetMountainMap() const { return m_pMountainMap.get(); }
    CGpsReceiver* GetGps() const { return m_pGps.get(); }
    CMapCode* GetMapCode() const { return m_pMapCode.get(); }
    CAddress* GetAddress() const { return m_pAddress.get(); }
    CAddressName* GetAddressName() const { return m_pAddressName.get(); }
    CTel* GetTel() const { return m_pTel.get(); }
    CLane* GetLane() const { return m_pLane.get(); }
    CTurnCode* GetTurnCode() const { return m_pTurnCode.get(); }
    COrbis* GetSpeedCameras() const { return m_pOrbis.get(); }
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
    // Waits for the last asynchronous drawing's thread to end and deletes its object.
    void JoinDrawThread();
    // The anchor's screen position by the view matrix, without the warp.
    void FlatScreenPoint(const MapPoint* point, double& x, double& y) const;
    // Clips a-b to the view's map rectangle as the line drawing does.
    void ClipToView(MapPoint& a, MapPoint& b) const;
    // The screen ends of a-b clipped to the view, warped in bird's-eye view.
    void ClippedScreenLine(const MapPoint* a, const MapPoint* b, POINT screen[2]) const;
    void CheckScaleIndex();
    // The road network, opened when absent; null when it cannot be.
    CRoadNetwork* RoadNetwork();
    // The map-code converter and the address, address-name and telephone readers, built when absent: null
    // when memory ran out; a file that cannot be read throws.
    CMapCode* MapCode();
    CAddress* Address();
    CAddressName* AddressName();
    CTel* Tel();
    // The mountain map, built when absent; null when memory ran out.
    CYamaMap* MountainMap();
    // The layers of the points of interest and the travel guide, opened when absent; null when they cannot
    // be.
    CPoi* Poi();
    CTravel* Travel();
    // The speed-camera layer, built when absent; null when it cannot be (tried again next time).
    COrbis* SpeedCameras();
    // The guidance item's completion with lanes and turn codes (GetNextGuidance's steps after the route
    // engine's answer).
    bool SkipStraightOn(std::int32_t answer, const RoutePosition& reference, GuideItem* item);
    void ClearLaneDirection(std::int32_t answer, const RoutePosition& reference, GuideItem* item);
    void AddTurnCode(const RoutePosition& reference, GuideItem* item);

    CNaviCommon* m_pCommon;
    std::atomic<std::uint32_t> m_dwDrawStartTick{0};
    std::atomic<int> m_bDrawing{0};
    std::atomic<int> m_bCancelDraw{0};
    std::atomic<int> m_bDrawingEnded{0}; // set by EndDrawing, never cleared
    // Signals the end of a drawing to a DrawMap that waits for it; m_bDrawing goes to 0 under the mutex.
    std::mutex m_DrawEndMutex;
    std::condition_variable m_DrawEnded;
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
    // Owned: joined and deleted by the next asynchronous drawing or the engine's end.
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
