// CRouteEngine: the one object that searches routes, keeps the routes found (the route slots), answers
// questions about the selected route, follows the vehicle's GPS fixes and saves and loads a route. The
// engine facade creates one for its whole life; every outside caller goes through the facade.
//
// The class is one object spread over files by concern; each section below names its file:
// - route_engine.cpp: construction, defaults, destruction and the path and variant setters;
// - route_slots.cpp: the route slots and the selection;
// - search_network.cpp: the life of a request's SearchNetwork;
// - network_index_maps.cpp: the index maps between network indexes and (mesh, index in the mesh);
// - search_requests.cpp: search requests, worker threads and cancelling;
// - revision_file.cpp: the road revision file;
// - route_shapes.cpp and route_drawing.cpp: the display shapes of the routes and their drawing on the map;
// - saved_route_file.cpp: saving the selected route to a file and loading it back.
//
// Threads: a search runs on one worker thread at a time. While m_Running is 1 the worker owns the route
// slots, the search network, the lookup memo and the cost parameters, and the user-interface thread may
// only cancel; nothing locks them.
#pragma once

#include "common/gps_fix.h"
#include "map/mesh_layer.h"
#include "platform/cstring.h"
#include "platform/threads.h"
#include "platform/wintypes.h"
#include "route/cost_table.h"
#include "route/route_records.h"
#include "route/route_shape.h"
#include "route/search_network.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

class CDC;
class CMapViewport;
class CNaviCommon;
class CRoadNetwork;

// Road types of a request endpoint.
constexpr std::int32_t ROUTE_ROAD_ANY = 0;
constexpr std::int32_t ROUTE_ROAD_HIGHWAY = 1;
constexpr std::int32_t ROUTE_ROAD_ORDINARY = 2;

// The stored arguments of a threaded search or re-route and the window to notify when it ends.
struct RouteRequest {
    CRoadNetwork* roadNetwork = nullptr;
    MapPoint start{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    std::int32_t startRoadType = ROUTE_ROAD_ANY;
    MapPoint goal{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    std::int32_t goalRoadType = ROUTE_ROAD_ANY;
    const MapPoint* via = nullptr; // the caller's arrays, not copied
    const std::int32_t* viaRoadTypes = nullptr;
    std::int32_t viaCount = 0;
    double heading = -1.0;
    std::int32_t moveType = ROUTE_MOVE_CAR;
    std::vector<SearchCondition> conditions;
    std::int64_t time = 0; // start of the trip, seconds since 1970 (UTC); 0 none
    HWND window = nullptr;
};

constexpr int ROUTE_HISTORY_SIZE = 20; // GPS fixes and motion estimates kept, newest first

class CRouteEngine : public CMeshLayer {
public:
    // ---- Life (route_engine.cpp)
    // Builds the members and sets the defaults with the common services, which the engine keeps.
    explicit CRouteEngine(CNaviCommon* common);
    // Builds the members without the defaults of SetDefaults and without common services; nothing uses it.
    CRouteEngine();
    // Cancels a running search and waits for it, then frees the routes, the integer list and the revision
    // file.
    ~CRouteEngine() override;

    // Stores the common services and sets every member to its default: no routes, no selection, empty
    // histories, the default cost tables, no paths. Meant for a fresh object.
    void SetDefaults(CNaviCommon* common);
    // The path of the corridor file, read at each search; nothing is opened here.
    void SetCorridorFile(CString path);
    // The cost variant that the cost set-up reads (1 unless set).
    void SetCostVariant(std::int32_t variant);
    // qsort comparison of two i32 mesh codes, ascending as signed values: -1, 0 or 1.
    static int CompareMeshCodes(const void* a, const void* b);

    // ---- Route slots (route_slots.cpp); never called while a search runs
    std::int32_t GetRouteCount() const;
    // Selects slot i: 0; 1 for an index outside the slots, the selection unchanged.
    std::int32_t SelectRoute(std::int32_t index);
    std::int32_t GetSelectedIndex() const;
    // Frees every slot but slot i, from the last down, and selects the one left (now slot 0): 0; 1 for an
    // index outside the slots, nothing changed.
    std::int32_t KeepOnlyRoute(std::int32_t index);

    // ---- The search network of a request (search_network.cpp)
    // Clears a new or released network for a request; the endpoints, the re-route flag, the road network
    // and the start time stay.
    void ResetSearchNetwork(SearchNetwork* network);
    // Frees every array and the mesh list, keeping the endpoints, conditions and request fields for a
    // retry with the same request.
    void ReleaseSearchNetwork(SearchNetwork* network);
    // Frees every bucket of a queue and empties it.
    void FreeQueueBuckets(std::vector<QueueBucket>& queue);

    // ---- Index maps (network_index_maps.cpp): network indexes <-> (mesh code, index in the mesh). None
    // changes the network; the lookup memo makes consecutive lookups in one mesh a range test.
    // The mesh's list index; -1 when the network does not hold the mesh.
    std::int16_t FindNetworkMesh(std::uint32_t meshCode, const SearchNetwork* network);
    // The network index of an own node or own link of a mesh; -1 for an index outside them or a mesh
    // that is not in the network.
    std::int32_t GetNetworkNode(std::uint32_t meshCode, std::int32_t node, const SearchNetwork* network);
    std::int32_t GetNetworkLink(std::uint32_t meshCode, std::int32_t link, const SearchNetwork* network);
    // The network index of a border link, counted from the mesh's first link (link count up to link count
    // + border count - 1); -1 otherwise.
    std::int32_t GetBorderLink(std::uint32_t meshCode, std::int32_t index, const SearchNetwork* network);
    // The mesh code, list index and index in the mesh of a network link (own, border or revision-added):
    // 0; 1 with 0, -1 and -1 when no mesh holds the link. Each output may be null.
    std::int32_t GetLinkOrigin(std::int32_t link, const SearchNetwork* network, std::uint32_t* meshCode,
                               std::int32_t* listIndex, std::int32_t* linkIndex);
    // The mesh that holds a network node (own or revision-added): 1 with its list index and, when asked,
    // its directory index; 0 when none does.
    std::int32_t FindNodeMesh(std::int32_t node, const SearchNetwork* network, std::int32_t* listIndex,
                              std::int32_t* directoryIndex);
    // The mesh that holds a network link: 1 with its list index and, when asked, its directory index and
    // whether the link is one of its border links; 0 when none does.
    std::int32_t FindLinkMesh(std::int32_t link, const SearchNetwork* network, std::int32_t* listIndex,
                              std::int32_t* directoryIndex, std::int32_t* borderFlag);
    // Forgets every lookup: called with every new network.
    void ResetNetworkMemo();

    // ---- Search requests (search_requests.cpp)
    // Asks a running search to stop and waits in steps of 100 ms until it has; 1. The cancel flag stays set
    // until the next search starts.
    std::int32_t CancelSearch();

    // ---- The road revision file (revision_file.cpp)
    // Frees the index and the header and closes the file, when one is open.
    void CloseRevisionFile();

    // ---- Route shapes (route_shapes.cpp): user-interface thread, never while a search runs
    // Replaces the shapes with one per route slot, each thinned for the drawing scale (pixels per map unit):
    // 0; 1 when memory ran out (the shapes built so far stay, the later ones are empty; no shapes at all
    // when even the list could not be made).
    std::int32_t MakeRouteShapes(double scale, std::vector<RouteShape>& shapes);
    // Builds the shape of one route: its first point, every point in a new pixel cell, the first of every
    // eleven link starts that fall into the cell of the last kept vertex, and its last point. 0 (also for
    // a route without points, whose shape stays empty); 1 when memory ran out or the engine has no common
    // services, with the shape left empty.
    std::int32_t MakeRouteShape(double scale, const RouteRecord& route, RouteShape& shape);
    // The shape kind of a route point from its link data (null on a plain shape point) and its flags. A
    // point with link data sets the highway state (1 when its link has road class 0, else 0); the kind has
    // SHAPE_KIND_HIGHWAY while the state is 1, and SHAPE_KIND_SECTION_2 when the flags are exactly 2.
    static std::int8_t GetShapeKind(const RouteNode* node, std::uint8_t flags, std::int32_t* highwayState);

    // ---- Route drawing (route_drawing.cpp): user-interface thread, never while a search runs
    // Draws a route slot's shape around the view as a cased line: the outer pens first, the inner pens on
    // top, each vertex's kind choosing the pen from it on, with a dot at every turn above 90 degrees and at
    // the route's ends. The hint (a route point index, kept by the caller between frames) says where to
    // look for the visible part first and receives where it was found. 0 drawn; 1 the slot index is outside
    // the slots; 2 the slot's route has no points, or memory ran out; 3 the shape is empty (or null) or no
    // part of it is near the view.
    std::int32_t DrawRoute(CDC* dc, CMapViewport* view, const RoutePenTable& innerPens,
                           const RoutePenTable& outerPens, std::int32_t slot, const RouteShape* shape,
                           std::int32_t* hint);

    // ---- The saved route file (saved_route_file.cpp): user-interface thread, never while a search runs
    // Writes the selected route to the file, through a temporary twin so that a failed save leaves the
    // previous file as it was: 1 written; 0 when no route with points is selected (no file touched) or the
    // file could not be written completely.
    std::int32_t SaveRoute(const CString& path);
    // Reads a saved route (from the file, or from its temporary twin when only that is left of an
    // interrupted save) into the only slot and selects it: 1. 0 when the file cannot be opened, is not
    // exactly as long as its counts say, or has a point whose link data lies outside its node array; the
    // routes and the selection are then left as they were.
    std::int32_t LoadRoute(const CString& path);

protected:
    // Empties the route slots (freeing their arrays), drops the selection and appends n empty slots.
    void ResetRoutes(std::int32_t count);
    // Selects a slot by index (-1: none), keeping the pointer to its record in step.
    void SetSelection(std::int32_t index);

    // ---- Paths and files
    CString m_CorridorPath; // ROADROUTE.DAT, read at each search
    CString m_RevisionPath; // ROADREV.DAT
    FILE* m_pRevisionFile = nullptr;
    std::int32_t m_nRevisionCount = 0;          // mesh index entries
    std::vector<std::uint8_t> m_RevisionIndex;  // the entries as stored, 16 bytes each
    std::vector<std::uint8_t> m_RevisionHeader; // the 80-byte header

    std::atomic<std::int32_t> m_CancelFlag{0}; // 1 asks a running search to stop
    std::vector<std::int32_t> m_IntList;       // read by the list query; nothing fills it

    // ---- Costs: the parameters of the step cost, written for every search
    std::int32_t m_CostVariant = 0;
    std::int32_t m_LeftTurnCost = 0;
    std::int32_t m_RightTurnCost = 0;
    std::int32_t m_StraightCost = 0;
    std::int32_t m_NodeBit0Cost = 0;
    std::int32_t m_NodeBit5Cost = 0;
    std::int32_t m_HighwaySpeed[4] = {}; // cost speeds H0-H3 of road class 0, km/h
    std::int32_t m_RoadSpeed[3] = {};    // cost speeds R0-R2 of the other classes, km/h
    std::int32_t m_Bit15Surcharge = 0;
    double m_RoadWeight = 0.0; // factor on the cost of weighted links
    CostTable m_ActiveCostTable;

    // ---- Endpoint matching
    std::int32_t m_MatchRadius = 0; // map units
    double m_MatchMaxAngle = 0.0;   // degrees, the start's heading difference

    NetworkLookupMemo m_NetworkMemo;

    // ---- The request and its worker
    CWinThread* m_WorkerThread = nullptr;   // not owned: it deletes itself
    std::atomic<std::int32_t> m_Running{0}; // 1 from the request until the search returns
    RouteRequest m_Request;

    // ---- The route slots: one per wanted route kind of the last request
    std::vector<RouteRecord> m_Routes;
    std::int32_t m_SelectedIndex = -1;
    RouteRecord* m_SelectedRoute = nullptr; // &m_Routes[m_SelectedIndex], or null

    // ---- Search area and network build
    std::int32_t m_AreaMode = 0;
    std::int32_t m_DetailRadius = 0;
    std::int32_t m_MiddleRadius = 0;
    std::int32_t m_FarDistance = 0;
    std::int32_t m_RegulationTimeMode = 0;
    std::int32_t m_FallbackRadius = 0;
    std::int32_t m_JoinDistance = 0; // re-route join distance, map units

    // ---- Route following
    std::array<GpsFix, ROUTE_HISTORY_SIZE> m_FixHistory{};
    std::int32_t m_FixCount = 0;
    std::array<MatchedPosition, ROUTE_HISTORY_SIZE> m_MatchHistory{}; // entry 0 is the working entry
    std::int32_t m_MatchCount = 0;
    MatchedPosition m_Matched; // the published motion estimate
    std::int32_t m_DistrustCount = 0;
    std::int32_t m_UseGpsCourse = 0;

    std::array<CostTable, 3> m_CostTables{}; // move types 1, 2 and 3
};
