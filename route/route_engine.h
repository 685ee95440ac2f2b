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
// - cost_model.cpp: the cost parameters of a search, the cost of one search step and the time of a link;
// - endpoint_matching.cpp: start and goal matched to links and inserted into the network, search labels;
// - network_edits.cpp: nodes and links added to a network;
// - network_build.cpp, network_pruning.cpp, border_links.cpp: the network build of a search area;
// - link_entry_checks.cpp, time_regulations.cpp: whether the search may enter a link, and when a
//   time-limited regulation is in force;
// - ban_paths.cpp: the copies of links driven along the first links of a ban over three links or more, so
//   that the search keeps the arrival the ban refuses further on apart from the others;
// - route_search.cpp, bucket_queue.cpp: the route search over a network and its bucket queue;
// - search_area.cpp: the meshes a search network is built from, and the corridor file;
// - route_construction.cpp, turn_analysis.cpp, route_join.cpp: a found route turned into a route record,
//   its junctions classified, and a re-routed part joined to the old route;
// - search_driver.cpp: one search from a start to a goal under one wanted route kind;
// - start_placement.cpp: where a vehicle starts that cannot start where it stands (a narrow street, the
//   expressway, a pocket of roads), and the retries of a start that gets stuck;
// - start_escape.cpp, start_district.cpp: the way out of the narrow streets round a car, found by the search
//   itself over twins of the links driven either way, and the streets from which it leads the car out the
//   same way;
// - route_shapes.cpp and route_drawing.cpp: the display shapes of the routes and their drawing on the map;
// - saved_route_file.cpp: saving the selected route to a file and loading it back;
// - regulations_ahead.cpp: a regulation in force on the route ahead at the time the vehicle gets there;
// - engine_parameters.cpp: the setters of search parameters from outside.
//
// Threads: a search runs on one worker thread at a time, or on the thread that called SearchRoutes or
// Reroute. While m_Running is 1 that search owns the route slots, the search network, the lookup memo and
// the cost parameters, and every other thread may only cancel; nothing locks them. A cancel waits for the
// search's end, so that whoever cancels may go on to free what the search used; one asked inside the
// search, on its own thread, cannot wait for it and only asks it to stop.
#pragma once

#include "common/gps_fix.h"
#include "map/mesh_layer.h"
#include "platform/base/cstring.h"
#include "platform/base/datetime.h"
#include "platform/base/threads.h"
#include "platform/base/wintypes.h"
#include "route/cost_table.h"
#include "route/network_levels.h"
#include "route/route_records.h"
#include "route/route_shape.h"
#include "route/search_network.h"
#include "route/spare_links.h"
#include "route/step_cost.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class CDC;
class CMapViewport;
class CNaviCommon;
class COrbis;
class CRoadNetwork;
struct OrbisEntry;
struct MotionRules; // how one motion analysis of route following differs from the others
struct RevisionIndexEntry;
struct RoadMeshData;
struct StreetPlace;

// Road types of a request endpoint.
constexpr std::int32_t ROUTE_ROAD_ANY = 0;
constexpr std::int32_t ROUTE_ROAD_HIGHWAY = 1;
constexpr std::int32_t ROUTE_ROAD_ORDINARY = 2;

// The stored arguments of a threaded search or re-route and the window to notify when it ends.
struct RouteSearchRequest {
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

// A search area: second-level mesh codes.
using MeshCodeList = std::vector<std::uint32_t>;

// Answers of the corridor file look-up.
constexpr std::int32_t CORRIDOR_FOUND = 0;
constexpr std::int32_t CORRIDOR_NO_ENTRY = 1; // no entry for the pair, or a damaged file
constexpr std::int32_t CORRIDOR_CANNOT_OPEN = 2;
constexpr std::int32_t CORRIDOR_NO_MEMORY = 3;
constexpr std::int32_t CORRIDOR_NO_FILE = 4;
constexpr std::int32_t CORRIDOR_OTHER_VERSION = 5; // of other road data than the open one

// Road-class masks of the search: any road, highways, ordinary roads, and what a walker may use.
constexpr std::int16_t ROUTE_CLASS_MASK_ANY = 0x7F;
constexpr std::int16_t ROUTE_CLASS_MASK_HIGHWAY = 0x01;
constexpr std::int16_t ROUTE_CLASS_MASK_ORDINARY = 0x7E;
constexpr std::int16_t ROUTE_CLASS_MASK_WALK = 0x17E;

// A narrow street: a road class that a car's searches do not take, whatever the road type. A car drives the
// narrow streets only on its way from where it is out to its first road.
constexpr bool IsNarrowStreet(std::uint32_t attribute) {
    return (ROUTE_CLASS_MASK_ANY >> RoadClassOf(attribute) & 1) == 0;
}

// Area modes: how the search area was chosen.
constexpr std::int32_t ROUTE_AREA_AUTOMATIC = 0;
constexpr std::int32_t ROUTE_AREA_CORRIDOR = 1;
constexpr std::int32_t ROUTE_AREA_TWO_STAGE = 4;

// Build modes of the network build.
constexpr std::int32_t NETWORK_BUILD_FULL = 1;    // nodes, links, link extras, regulations and turn angles
constexpr std::int32_t NETWORK_BUILD_MINIMAL = 0; // nodes and links only (any value but 1)

// Answers of the link entry check.
constexpr std::int32_t LINK_ENTRY_OPEN = 0;
constexpr std::int32_t LINK_ENTRY_SURCHARGE = 1; // open, at LINK_ENTRY_SURCHARGE_COST more
constexpr std::int32_t LINK_ENTRY_REFUSED = 2;
constexpr std::int32_t LINK_ENTRY_SURCHARGE_COST = 2000;
// Open only backing out of a one-way street that ends: the car is trapped, and drives against the one-way at
// LINK_ENTRY_BACKING_FACTOR times the link's cost and the surcharge more, so that the least of it wins.
constexpr std::int32_t LINK_ENTRY_BACKING = 3;
constexpr std::int32_t LINK_ENTRY_BACKING_FACTOR = 100;

// Which regulations of the road data that are not in force at all times the search obeys
// (m_RegulationTimeMode).
constexpr std::int32_t REGULATION_TIME_PERMANENT_ONLY = 0; // none of them
constexpr std::int32_t REGULATION_TIME_ALL = 1;            // every one, whatever its hours and days
constexpr std::int32_t REGULATION_TIME_AT_ARRIVAL = 2;     // those in force when the junction is reached

// A link the route search took from its queue, with the node it reached.
struct TakenLink {
    std::int32_t link = -1;
    std::int32_t direction = 0; // 0 travelled from -> to (it reached its to node), 1 the other way
    std::int32_t node = -1;     // the node reached
    RoadLink record{};
    RoadNode nodeRecord{};
    // Where the taken link is a border link, joining copies of a node at a mesh edge: the link the node was
    // reached by before the edge, which no step goes back along at any copy (-1 elsewhere).
    std::int32_t cameAcrossBy = -1;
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

    // ---- Route slots (route_slots.cpp); while a search runs there are no slots to see or select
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
    void FreeQueueBuckets(BucketQueue& queue);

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
    // Starts a search on the worker thread, one route per condition, and answers 0 at once; the window
    // gets ROUTE_COMPLETE_MSG with the result when it ends. ROUTE_ERR_BUSY while a search runs;
    // ROUTE_ERR_NO_MEMORY when no thread can be made. The via arrays must live until the message.
    std::int32_t StartSearch(CRoadNetwork* road, const MapPoint* start, std::int32_t startRoadType,
                             const MapPoint* goal, std::int32_t goalRoadType, const MapPoint* via,
                             const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                             std::int32_t moveType, const std::vector<SearchCondition>& conditions,
                             std::int64_t time, HWND window);
    // Starts a re-route from a position back onto the selected route on the worker thread, likewise.
    std::int32_t StartReroute(CRoadNetwork* road, const MapPoint* position, std::int32_t startRoadType,
                              const MapPoint* via, const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                              double heading, std::int64_t time, HWND window);
    // Searches one route per condition on the calling thread into as many slots, selecting the first that
    // holds a route: 0 when one was found, else the last failure. A start from which the search gets stuck
    // is retried as RetryStuckStart says; a start heading that still leaves it stuck is dropped (the start
    // matched and split again, keeping its link's one-way); a search out of room or without result is tried
    // once more in area mode 4. A request with via points answers ROUTE_ERR_VIA_POINTS without searching.
    std::int32_t SearchRoutes(CRoadNetwork* road, const MapPoint* start, std::int32_t startRoadType,
                              const MapPoint* goal, std::int32_t goalRoadType, const MapPoint* via,
                              const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                              std::int32_t moveType, const std::vector<SearchCondition>& conditions,
                              std::int64_t time);
    // Searches from a position back onto the selected route (or to its goal) on the calling thread and
    // makes the result the only, selected slot: 0, or a failure code with no route left at all.
    std::int32_t Reroute(CRoadNetwork* road, const MapPoint* position, std::int32_t startRoadType,
                         const MapPoint* via, const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                         double heading, std::int64_t time);
    // The worker threads' procedures; the parameter is the engine.
    static UINT SearchWorker(LPVOID engine);
    static UINT RerouteWorker(LPVOID engine);
    // Asks a running search to stop and waits until it has returned: a search or re-route called on another
    // thread, and the worker thread, which it waits to end; 1. The cancel flag stays set until the next
    // search or re-route is accepted. Called on the thread of a running search (the worker's, or that of a
    // running SearchRoutes or Reroute: from a hook or callback inside the search), it only sets the flag
    // and returns at once; that search stops at its next check.
    std::int32_t CancelSearch();
    // 1 from the acceptance of a request until its search has returned.
    bool IsSearching() const { return m_Running.load(std::memory_order_acquire) != 0; }

    // ---- Route queries (route_queries.cpp): the selected route's points, the link data at them, places
    // along it and the projection of a position onto it. "No route" is no selected record or one without
    // points; a point index i is valid for 0 <= i < point count. While a search runs there is no route.
    // The point count of the selected record; 0 without one.
    std::int32_t GetPointCount() const;
    // 1 when a selected record has points.
    std::int32_t HasRoute() const;
    // Copies point i: 1, or 0 when invalid.
    std::int32_t GetPoint(std::int32_t i, MapPoint* out) const;
    // Distance of point i from the route start; -1.0 when invalid.
    double GetPointDistance(std::int32_t i) const;
    // The section flags of point i as a signed byte (bit 7, a section of kind 8, reads negative); -1 when
    // invalid.
    std::int32_t GetPointFlag(std::int32_t i) const;
    // The node index of point i's own link data; -1 when invalid or a plain shape point.
    std::int32_t GetNodeIndexAt(std::int32_t i) const;
    // The index of the node point at or before i; 0 when none; -1 when invalid.
    std::int32_t GetNodePointAt(std::int32_t i) const;
    // Of the link data at or before point i: the mesh code (0 when invalid or none), the road class (0
    // none, -1 invalid), field A (0 none, -1 invalid) and the facility kind (-999 when invalid or none).
    std::uint32_t GetNodeMeshAt(std::int32_t i) const;
    std::int32_t GetRoadClassAt(std::int32_t i) const;
    std::int32_t GetFieldAAt(std::int32_t i) const;
    std::int32_t GetFacilityKindAt(std::int32_t i) const;
    // Element i of the integer list; -1 outside it.
    std::int32_t GetListValue(std::int32_t i) const;
    // Scans from point i forward (direction 1) or backward (-1) for a node point: its index, with its node
    // index (or link index) written. -5 no record, -4 no points, -2 i outside the points, -3 another
    // direction, -1 none found (the output untouched).
    std::int32_t FindNodePoint(std::int32_t i, std::int32_t* nodeIndex, std::int32_t direction) const;
    std::int32_t FindNodePointLinkIndex(std::int32_t i, std::int32_t* linkIndex,
                                        std::int32_t direction) const;
    // The speed camera passed last on the selected route walking back from a's point to b's
    // (speed_camera_search.cpp): 1 with the camera in out, else 0.
    std::int32_t FindCameraOnRoute(COrbis& cameras, CRoadNetwork& road, RoutePosition a, RoutePosition b,
                                   OrbisEntry* out) const;
    // The road name and code (and class, when asked) of the link data at or before point i: 1, or 0 with
    // the outputs unchanged.
    std::int32_t GetRoadNameAt(CRoadNetwork* road, std::int32_t i, std::uint16_t* code, CString* name,
                               std::int32_t* roadClass) const;
    // The same for the first link data at or after point i that is no ramp, junction or rest-area link
    // (facility kinds 3 to 5).
    std::int32_t GetNextRoadName(CRoadNetwork* road, std::int32_t i, std::uint16_t* code, CString* name,
                                 std::int32_t* roadClass) const;
    // The map point of the place off units past point i: 1, or 0 when invalid or past the last point.
    std::int32_t GetPositionPoint(std::int32_t i, double off, MapPoint* out) const;
    // The route's bearing at point i (degrees); -1.0 when invalid or for a single point. Repeated points
    // are looked past.
    double GetBearingAt(std::int32_t i) const;
    // Moves a place d units along the route (back when negative), stopping at either end: 1, or 0 when
    // invalid.
    std::int32_t MovePosition(RoutePosition* p, double d) const;
    // Moves a place forward by at most d, stopping at the end of the segment before the first node point
    // whose turn value exceeds the angle (in absolute value): 1, or 0 when invalid.
    std::int32_t AdvanceToTurn(RoutePosition* p, double d, double angle) const;
    // Route distance from a to b (negative when b lies before a); -1.0 without record or for a place
    // outside the points.
    double GetDistanceBetween(RoutePosition a, RoutePosition b) const;
    // Route distance from a to the last point; -1.0 without route.
    double GetRemainingDistance(RoutePosition a) const;
    // Travel time from a to the route end, also written to out when given; zero without route or at the
    // last point.
    CTimeSpan GetRemainingTime(RoutePosition a, CTimeSpan* out = nullptr) const;
    // Travel time in seconds from a to b; 0 unless b lies after a on the route.
    std::int32_t GetTimeBetween(RoutePosition a, RoutePosition b) const;
    // Projects a position onto the route segments first to last (clamped to the route), the best by
    // distance plus angle times the weight off the heading (-1.0 none: angles not counted). Writes the foot
    // point, the segment's bearing, the place on the route and the distance. The distance; -1.0 when no
    // segment lies within the distance and angle limits, or without route; -2.0 when the foot point lies
    // behind the vehicle beside a node point.
    double ProjectOnRoute(const MapPoint* pos, double heading, double angleWeight, std::int32_t first,
                          std::int32_t last, double maxDistance, double maxAngle, MapPoint* outPoint,
                          double* outBearing, RoutePosition* outPosition, double* outDistance) const;
    // The distance of a position from the selected route's approach (the way from where the vehicle stood
    // at the search to where the route begins away from it) and from its district: from their nearest
    // segment within the distance whose bearing lies within the angle of the heading (-1.0 none: any
    // bearing; a stretch of the district that may be driven either way: any bearing). -1.0 when none does,
    // the route has neither or there is no route.
    double ProjectOnApproach(const MapPoint* pos, double heading, double maxDistance, double maxAngle) const;

    // ---- Regulations ahead (regulations_ahead.cpp)
    // The first node point from first to last whose link has a regulation of the road data that concerns
    // the travel direction, names the route's earlier links, and is in force (as m_RegulationTimeMode
    // says) at the time the vehicle passes there: now (seconds since 1970, UTC) plus the route time from
    // the position. Its index; 0 when there is none (also for a regulation at point 0), without route or
    // without road network. Holds the road network's cache lock for the whole scan.
    // Whether a record of the link of a node of a list of route nodes holds there: it concerns the direction
    // the node drives its link, names the nodes before it (references reaching back before the first count as
    // matching), and is in force at the time of passing (seconds since 1970, UTC) by m_RegulationTimeMode.
    bool RegulationHolds(const LinkRegulation& record, const std::vector<RouteNode>& nodes,
                         std::int32_t nodeIndex, std::int64_t passing) const;
    // A mesh's data of the road layer with its regulation table read (null when the mesh cannot be had),
    // under the layer lock's token.
    static const RoadMeshData* RegulationsOfMesh(CRoadNetwork* road, std::uint32_t meshCode,
                                                 std::uint32_t token);
    std::int32_t FindRegulationAhead(const std::int64_t* now, RoutePosition position, std::int32_t first,
                                     std::int32_t last, CRoadNetwork* road);

    // ---- Search parameters set from outside (engine_parameters.cpp); never while a search runs
    // The network build's area radii: detail radius, middle radius and far distance (map units).
    void SetAreaParams(std::int32_t detailRadius, std::int32_t middleRadius, std::int32_t farDistance);
    // Replaces the cost table of move type 1, 2 or 3 with the entries in order and the weight, for the
    // next search; other move types change nothing.
    void SetCostTable(std::int32_t moveType, const std::int32_t entries[COST_TABLE_ENTRIES], double weight);
    // The factor on the cost of weighted links: 1 when 0.0 < w <= 1.5; else 0, nothing changed.
    std::int32_t SetRoadWeight(double w);

    // ---- Next guidance (next_guidance.cpp)
    // Finds the next guide point ahead of a place on the selected route and describes it in the item:
    // the point, distance, direction code, guide kind and the intersection, facility and road names.
    // The item's highway flag: 1 for a highway guide point that is not a highway entrance, else 0; with no
    // guide point ahead the item stays reset (point index -1). -1 without route, the item untouched.
    std::int32_t GetNextGuidance(CRoadNetwork* road, RoutePosition position, GuideItem* out) const;

    // ---- Route following (route_following.cpp): the motion estimate of the GPS fixes
    // Takes a fix into the histories and analyses it by the mode (1 car, 2 move type 2, 3 on foot; others
    // only keep it). Fixes outside Japan's window or repeating the newest time stamp are ignored.
    void FeedGpsFix(const GpsFix* fix, std::int32_t mode);
    // The published estimate (i = 0) or history entry i: 1; else the empty record (its off-road flag
    // kept) and 0.
    std::int32_t GetMatchedPosition(MatchedPosition* out, std::int32_t i) const;
    // A heading from outside (the route ahead) taken as valid for the newest fix.
    void SetMatchedHeading(double heading);
    // Whether the car analysis takes its bearings from the GPS course.
    void SetUseGpsCourse(std::int32_t flag);
    // The three analyses of the newest fix.
    void AnalyseFixCar();
    void AnalyseFixType2();
    void AnalyseFixWalk();

    // ---- The road revision file (revision_file.cpp). Opened and closed on the user-interface thread, never
    // while a search runs; read by the network build.
    // Keeps the path and reads the file's index (ReadRevisionIndex).
    void OpenRevisionFile(CString path);
    // Closes an open revision file, then opens the path and reads its header and mesh index. A file that
    // cannot be opened, or whose header or index is cut short, leaves the engine without revision file.
    void ReadRevisionIndex(const CString& path);
    // Frees the index and the header and closes the file, when one is open.
    void CloseRevisionFile();
    // The nodes and links the file adds to a mesh: 0 and 0 without file, for a mesh it does not list, and
    // for a negative count. The data version is not checked here.
    void GetRevisionCounts(std::uint32_t meshCode, std::int32_t* addedNodes, std::int32_t* addedLinks);
    // The meshes the revision file's index names, whose links it may change or add to; none without the
    // file.
    std::vector<std::uint32_t> RevisedMeshes() const;
    // Applies the file's records of a mesh whose own tables were just read and renumbered. 0, also without
    // file, for a mesh the file does not list, and for a mesh whose records are damaged (a number outside
    // the mesh, a record cut short): those are skipped whole, never applied in part.
    // ROUTE_ERR_REVISION_VERSION when the file is of other road data than the network's.
    std::int32_t ApplyRevision(SearchNetwork* network, NetworkMesh* mesh);

    // ---- Cost model (cost_model.cpp)
    // Sets the cost parameters and the active cost table of a search for a move type and a wanted route
    // kind; always 0. Move types other than 1 to 3 change nothing.
    std::int32_t SetupCosts(std::int32_t moveType, SearchCondition condition);
    // The cost of the step from a settled link over a node onto the next link, under the parameters of the
    // last SetupCosts and the network's move type, current condition and re-route flag.
    StepCost GetStepCost(const SearchStep& step, const SearchNetwork* network) const;
    // Seconds to travel a link of the attribute word and length (metres) entered with the turn angle over a
    // node of the attribute byte, from the active cost table.
    double GetLinkTime(std::uint32_t attribute, std::uint16_t length, std::int32_t turnAngle,
                       std::uint8_t nodeAttribute) const;

    // ---- Start and goal matching (endpoint_matching.cpp)
    // Matches the start (with its heading, unless -1.0) and the goal to the nearest suitable links and fills
    // the network's two endpoints, offsets in metres along the link. 0, ROUTE_ERR_NO_ROAD_AT_START or
    // ROUTE_ERR_NO_ROAD_AT_GOAL.
    std::int32_t MatchEndpoints(const MapPoint* start, std::int16_t startClassMask, const MapPoint* goal,
                                std::int16_t goalClassMask, double heading, std::int32_t radius,
                                double maxHeadingDifference, SearchNetwork* network);
    // The two halves of MatchEndpoints. The start: the nearest link of the mask within the radius (and
    // within the heading difference along the heading, unless -1.0; without heading a car's start on a
    // one-way link goes the link's way, its heading match 0 or 1); 0 or ROUTE_ERR_NO_ROAD_AT_START. The
    // goal: the nearest link of the mask, without heading; a goal that lies beside an expressway rather than
    // on it (farther than 10 map units from a highway link that is not a service or parking area) is matched
    // to the nearest other road of the mask when there is one within the radius, as a car leaves the route
    // there; 0 or ROUTE_ERR_NO_ROAD_AT_GOAL.
    std::int32_t MatchStart(const MapPoint* start, std::int16_t classMask, double heading,
                            std::int32_t radius, double maxHeadingDifference, SearchNetwork* network);
    std::int32_t MatchGoal(const MapPoint* goal, std::int16_t classMask, std::int32_t radius,
                           SearchNetwork* network);
    // Starts a car at its place on a narrow street (found along the heading, or either way the street may be
    // driven): the start endpoint on the street, and the network to hold the streets round the car (a car's;
    // other move types' start meshes hold them). Always 0.
    std::int32_t StartOnStreet(const MapPoint* start, double heading, const StreetPlace& place,
                               SearchNetwork* network);
    // Without a heading, a car's start on a one-way link goes the link's own way.
    static void FaceTheOneWay(SearchNetwork* network);
    // The car judged by its link as the network has it, the revision file applied
    // (SearchNetwork::startOneWay): a heading against the link's one-way is taken as the link's own way, and
    // on a closed link the car goes either way, away from where it stands.
    static void JudgeTheStartByItsLink(SearchNetwork* network);
    // For a car on a link the revision file closes: its pieces open away from the car only, so that it drives
    // out of the link to the end it may leave by, and nothing enters it.
    static void OpenTheClosedLinkAwayFromTheCar(SearchNetwork* network);
    // For a car on a narrow street with a heading: the piece of its street behind it, which the heading
    // closed, open again: on a one-way street its own way, towards the car; on a two-way street away from the
    // car, for the search to turn the car round onto it where it stands (SearchNetwork::pieceBehind).
    static void OpenTheStreetBehindTheCar(SearchNetwork* network);
    // Splits the matched links at the foot points into the spare room of a built network and hangs a root
    // link on each split node (only the start side during a re-route to an intermediate goal, whatever link
    // the intermediate goal lies on); a start
    // without heading that stands on a node of its link (not the goal's) has its root link on that node, so
    // that the search leaves it by every road that may be driven away from it. 0 or
    // ROUTE_ERR_ENDPOINT_NOT_IN_NETWORK.
    std::int32_t InsertEndpoints(SearchNetwork* network);
    // (Re)allocates the four label arrays for the links and the spare room, every label unreached and the
    // start root link at cost 0, and empties the queue. 0 or ROUTE_ERR_NO_MEMORY.
    std::int32_t InitSearchLabels(SearchNetwork* network);
    // Marks the links of an old route from its node firstNode on as targets of a re-route, each reached
    // from the one before it and driven the way the old route drives it (a search that comes to one the other
    // way has not met the route), across the border links where it crosses mesh edges; stops at the first
    // link not in the network. Always 0.
    std::int32_t MarkOldRoute(const RouteRecord* oldRoute, std::int32_t firstNode, SearchNetwork* network);

    // ---- Network edits (network_edits.cpp). Records outside the network's arrays are not written.
    // A node without links.
    void InitNode(std::int32_t node, std::uint8_t attribute, SearchNetwork* network);
    // A node with the attribute byte and NodeInfo offset of another, without links.
    void CopyNode(std::int32_t node, std::int32_t sourceNode, SearchNetwork* network);
    // A link from one node to another, appended at the end of the from node's out chain and of the to
    // node's in chain; its link extra too when the network has link extras.
    void AddLink(std::int32_t link, std::int32_t fromNode, std::int32_t toNode, std::uint32_t attribute,
                 std::uint16_t length, std::int32_t regulationOffset, std::int32_t turnAnglesOffset,
                 std::int32_t shapeOffset, std::int32_t sectionOffset, SearchNetwork* network);
    // A link with the attribute word, length, shape and sections of a template link, without regulations
    // and turn angles.
    void AddLinkLike(std::int32_t link, std::int32_t fromNode, std::int32_t toNode, std::int32_t templateLink,
                     SearchNetwork* network);
    // A node or link at index node count or link count, which grows by one; the spare room stays behind it,
    // so these belong before endpoint insertion. The new index, or ROUTE_ERR_NO_MEMORY with the count set
    // to 0 when the arrays cannot grow.
    std::int32_t AppendNode(std::uint8_t attribute, SearchNetwork* network);
    std::int32_t AppendLink(std::int32_t fromNode, std::int32_t toNode, std::uint32_t attribute,
                            std::uint16_t length, std::int32_t regulationOffset,
                            std::int32_t turnAnglesOffset, std::int32_t shapeOffset, SearchNetwork* network);

    // ---- Network build (network_build.cpp)
    // Merges the road tables of the area's meshes (sorted here) into a reset network holding the matched
    // endpoints: level 4 near the start and goal, down to level 1 far from both; references renumbered to
    // network indexes; the revision file applied; small roads far from both closed (full mode); neighbour
    // meshes joined by border links. 0, ROUTE_ERR_NO_MEMORY, ROUTE_ERR_REVISION_VERSION or
    // ROUTE_ERR_CANCELLED; the arrays made so far stay for the caller to release.
    std::int32_t BuildNetwork(MeshCodeList& area, std::int32_t buildMode, SearchNetwork* network);

    // ---- Link entry checks (link_entry_checks.cpp) and time regulations (time_regulations.cpp)
    // Whether the search may enter the next link, travelled in its direction (0 from -> to, 1 to -> from),
    // from the current link: LINK_ENTRY_OPEN, LINK_ENTRY_SURCHARGE or LINK_ENTRY_REFUSED. The car obeys
    // one-way passage, the regulations of the road data (with the links driven before; those limited in
    // time as m_RegulationTimeMode says, at the network's start time plus the current link's elapsed
    // time) and leaves out facility kind 10 unless the condition's option allows it; it pays the surcharge
    // for coming back onto a highway against its earlier direction after a detour over ramps; a turn of
    // more than 135 degrees either way from a main line of an expressway onto one is refused (no route turns
    // round on it). The other move types may enter anything but road class 0. The current direction is not
    // used.
    // A car drives a narrow street only where the network holds the streets round it, on its way out to its
    // first road (the search's levels tell the way out). In the search that backs out (its network's
    // backingOut), a car may drive a one-way link but the expressway against its one-way: LINK_ENTRY_BACKING.
    std::int32_t CheckLinkEntry(std::int32_t nextLink, std::int32_t nextDirection, std::int32_t currentLink,
                                std::int32_t currentDirection, std::int32_t turnAngle,
                                SearchNetwork* network);
    // The same with the next link's record at hand.
    std::int32_t CheckEntry(std::int32_t nextLink, std::int32_t nextDirection, const RoadLink& next,
                            std::int32_t currentLink, std::int32_t turnAngle, SearchNetwork* network);
    // 1 when a regulation limited to dates (MMDD, or days of the month when both are below 100; -1 to -1
    // none), hours (HHMM) and a day code is in force at the time (seconds since 1970, UTC), read in the
    // device's calendar (Japan Standard Time); else 0. Ranges whose start is not below their end run over
    // the year end or midnight.
    static std::int32_t IsRegulationInForce(std::int64_t time, std::int32_t dateFrom, std::int32_t dateTo,
                                            std::int32_t timeFrom, std::int32_t timeTo, std::int32_t dayCode);
    // 1 when the date is a national holiday of the built-in calendar; Sundays are not holidays by themselves.
    static std::int32_t IsHoliday(std::chrono::year_month_day date);

    // ---- Route search (route_search.cpp) and its bucket queue (bucket_queue.cpp)
    // Searches the prepared network from the start root link until the goal root link or a link of the old
    // route (the network's re-route hit link) is labelled, leaving the labels and the rest of the queue in
    // the network. 0; ROUTE_ERR_NOT_REACHED or ROUTE_ERR_STUCK_AT_START when the queue ran empty after or
    // without meeting a junction; ROUTE_ERR_CANCELLED; ROUTE_ERR_NO_MEMORY when the queue cannot grow.
    // Round a car on narrow streets it searches level by level (SearchNetwork::streetsAround).
    std::int32_t RunDijkstra(SearchNetwork* network);
    // One level of the search: takes the cheapest queued link and relaxes the links at the node it reached
    // (a queued step of the level labels its link), until the goal or the old route is labelled (0), the
    // search is cancelled or the queue cannot grow; nothing when the queue ran empty (junction: whether the
    // search met one yet).
    std::optional<std::int32_t> SearchLevel(SearchNetwork* network, bool* junction);
    // Queues a link with its direction at a cost, in the bucket of the cost (made or widened as needed):
    // the index of its entry in that bucket, or -1 when the bucket cannot grow.
    std::int32_t QueuePush(std::int32_t link, std::int8_t direction, std::int32_t cost,
                           SearchNetwork* network);
    // The entry of the cheapest queued link (among equal costs the newest) in the first bucket that holds
    // entries, with its link and direction; -1 when the queue is empty. The entry stays queued.
    std::int32_t QueuePeekMin(std::int32_t* link, std::int32_t* direction, SearchNetwork* network);
    // Removes an entry of the first bucket that holds entries, as QueuePeekMin named it; a bucket left
    // empty is freed and dropped.
    void QueueRemove(std::int32_t entry, SearchNetwork* network);
    // The turn angle (degrees, positive to the right) from the taken link into the next one, from the map
    // positions of the taken link's far end, the node and the next link's far end (the foot points for
    // the pieces at the split nodes, or the matched segment's bearing where a foot point lies on the node);
    // 0 when a position is missing.
    std::int32_t MapTurnAngle(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                              const RoadLink& nextRecord, SearchNetwork* network);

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
    // Whether LoadRoute would take the file: 1 or 0, with the routes and the selection untouched either way,
    // so that a route can be offered before the engine holds it.
    std::int32_t CanLoadRoute(const CString& path) const;

    // ---- Search area (search_area.cpp)
    // Appends a mesh code not in the list yet: 0; 1 when it is there already (the list unchanged).
    static std::int32_t AddMeshCode(std::uint32_t meshCode, MeshCodeList& list);
    // Clears the list and fills it with the meshes of squares of the radius around points every 5000 map
    // units at most along the straight line from start to goal. Always 0.
    std::int32_t CollectCorridorMeshes(const MapPoint* start, const MapPoint* goal, std::int32_t radius,
                                       MeshCodeList& list);
    // Clears the list and fills it with the road data's meshes inside the start-goal box grown by the margin
    // (a negative margin: 80000 west and north, 200000 east, 100000 south). Always 0.
    std::int32_t CollectBoxMeshes(const MapPoint* start, const MapPoint* goal, std::int32_t margin,
                                  CRoadNetwork* road, MeshCodeList& list);
    // Looks the start and goal meshes up in the corridor file (as mesh pair, then quarter pair, then
    // first-level pair) and fills the list with the corridor and the rings of meshes that join the start and
    // goal meshes to it. CORRIDOR_* answers; the list is cleared once the file is known to exist.
    std::int32_t ReadCorridorFile(CRoadNetwork* road, const MapPoint* start, const MapPoint* goal,
                                  MeshCodeList& list);
    // Searches coarse routes over a wide box on a network of its own, one per wanted route kind, and fills
    // the list with the meshes they pass and the start and goal meshes. 0 or the error of matching, the
    // cancel check, the build, the insertion or the labels. The road types, heading and match radius are
    // not used.
    std::int32_t SearchTwoStage(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                                std::int32_t goalRoadType, double heading, std::int32_t matchRadius,
                                double matchMaxAngle, SearchNetwork* requestNetwork, MeshCodeList& list);

    // ---- Route construction (route_construction.cpp, turn_analysis.cpp, route_join.cpp)
    // Turns the labels of a finished search into the route's nodes and points, with distances in metres
    // along the route, travel times and the junctions classified; a route from a car on narrow streets from
    // where it reaches its first road (the network's routeBeginsAfter). 0 or ROUTE_ERR_NO_MEMORY.
    std::int32_t BuildRoute(SearchNetwork* network, RouteRecord* record);
    // The same for the labels' chain after a link (the start root for the chain from the start) up to a
    // labelled link, that link included; the last point is the goal's foot point when the chain leads to the
    // goal, else where that link ends.
    std::int32_t BuildRouteTo(SearchNetwork* network, std::int32_t lastLink, bool toGoal, std::int32_t after,
                              RouteRecord* record);
    // A found route made the record of a slot: the route (BuildRoute), the way the car is led to where it
    // begins (the retries' moves, then the way out of the streets round it) as its approach, those streets
    // as its district, and its start where it begins. 0 or ROUTE_ERR_NO_MEMORY.
    std::int32_t MakeRoute(SearchNetwork* network, RouteRecord* record);
    // Whether a step onto a link of a re-route's old route (the way the old route drives it) may end the
    // search there: the old route driven on from it, up to as many links as a regulation may name, completes
    // no ban in force that the links driven to it began, read from the road data, in the search area or not.
    bool JoinKeepsTheBans(const LabelStep& step, SearchNetwork* network);
    // Splices the rest of an old route, from the node where a re-routed part meets it (at its node firstNode,
    // the node the re-route aimed at, or after), behind the part. 0, ROUTE_ERR_JOIN_FAILED or
    // ROUTE_ERR_NO_MEMORY; the old route is never changed.
    std::int32_t JoinRoutes(RouteRecord* newPart, const RouteRecord* oldRoute, std::int32_t firstNode = 0);
    // Classifies the junction into route link i: the signed turn angle, the turn code and the guide kind.
    // The index of the next route link to classify (links of a run classified with link i are skipped).
    std::int32_t AnalyseTurn(std::int32_t i, const std::int32_t* routeLinks, const std::int32_t* directions,
                             std::int32_t linkCount, SearchNetwork* network, const LinkShapeHeader* header,
                             const LinkShapeHeader* previousHeader, std::int32_t* turnValue,
                             std::int8_t* turnCode, std::int8_t* guideKind);
    // The bearing (degrees) at which travel in a direction leaves a link's start node; -1 when both ends of
    // the link lie on mesh edges.
    std::int32_t GetDepartureBearing(std::int32_t link, std::int32_t direction, SearchNetwork* network,
                                     const LinkShapeHeader* header);
    // The links that may be travelled away from the node at the end of a link, with their turn angles, and
    // where the next link lies among them: -1 left of the straightest, 1 right of it, 0 the straightest
    // itself; 2 without next link (or no straightest and next straight on); 9 without turn-angle record or
    // when next is not listed. gap: the angle between the straightest and the second, -1 none.
    std::int32_t GetBranches(std::int32_t link, std::int32_t direction, std::int32_t next,
                             SearchNetwork* network, std::vector<std::int32_t>* branchLinks,
                             std::vector<std::int32_t>* branchAngles, std::int32_t* count, std::int32_t* gap);

    // ---- Search driver (search_driver.cpp)
    // One search from start to goal under the network's current condition: the start matched, the search
    // area and the network on the request's first condition, costs, the goal matched, endpoints inserted,
    // labels, the one-way goal check and the route search. oldRoute is the selected route during a re-route,
    // else null. 0 or a ROUTE_ERR_* code.
    virtual std::int32_t SearchOne(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                                   std::int32_t goalRoadType, double heading, std::int32_t matchRadius,
                                   double matchMaxAngle, RouteRecord* oldRoute, SearchNetwork* network);
    // The road-class mask of a move type and an endpoint's road type; 0 for a car road type outside 0-2.
    static std::int32_t GetClassMask(std::int32_t moveType, std::int32_t roadType);
    // ---- Where a vehicle starts (start_placement.cpp)
    // Matches the start of a vehicle as MatchStart does. A vehicle that lies on a street of a class that the
    // move type's searches do not take (within a few units of it, and nearer to it than to any road as the
    // nearest-link search weighs them, along its heading where it has one, unless it stands on a road) is on
    // that street, whatever road lies within reach; so is one that finds nothing along its heading within 50
    // map units and drives along such a street (no road they take lies within 50 units along its heading, but
    // such a street does, or none fits its heading but one lies within 50 units, which it then drives as that
    // street's own way allows). It starts on the street (StartOnStreet), its search leading it out of the
    // streets; so too a vehicle without heading that no road of the mask lies near within the radius, on a
    // street within 50 units. A heading that no road of the mask within 50 units allows (a car that turned
    // where it stood on a one-way street, or drives against it) is dropped: the start is matched without it.
    // 0 or ROUTE_ERR_NO_ROAD_AT_START.
    std::int32_t MatchVehicleStart(const MapPoint* start, std::int16_t startMask, double heading,
                                   std::int32_t radius, double maxAngle, SearchNetwork* network);
    // Whether a vehicle lies on a one-way road of the mask (within a few units, nearer than the road its
    // heading was matched to, `matched` units away) against which its heading runs: it then drives the road
    // its own way, the start matched to it without heading (true). False, with the start as it was,
    // otherwise.
    bool LiesOnAOneWayAgainstItsHeading(const MapPoint* start, std::int16_t startMask, double heading,
                                        double maxAngle, double matched, SearchNetwork* network);
    // MatchVehicleStart and MatchGoal, each made once for the same point and classes in a request, their
    // answers kept in the network for its later searches.
    std::int32_t MatchVehicleStartOnce(const MapPoint* start, std::int16_t startMask, double heading,
                                       std::int32_t radius, double maxAngle, SearchNetwork* network);
    std::int32_t MatchGoalOnce(const MapPoint* goal, std::int16_t classMask, std::int32_t radius,
                               SearchNetwork* network);
    // After a search from a start on the expressway (a link of road class 0: main line, ramp or rest area)
    // with a direction of travel (its heading, or the link's one-way) ran out of road: the meshes along the
    // expressway ahead, up to the first node where a road of another class leaves it within 60 km, go into
    // the network's meshes ahead, and the network is released for the search again. False, with nothing
    // changed, when the start is not so, the meshes were added already or no exit lies ahead.
    bool AddExpresswayAhead(double maxAngle, SearchNetwork* network);
    // After a search from a start with a direction of travel ran out of road without meeting a junction:
    // when the start lies on an expressway's main line and its road ends on the main line (where the road
    // data ends, not only the search area), the point where it ends, the heading back along it from there
    // and the way from the start to it (the links the search labelled). False otherwise.
    bool FindMainLineEnd(SearchNetwork* network, MapPoint* end, double* heading, std::vector<MapPoint>* way);
    // Whether a network node lies on the edge of its mesh towards a mesh of the road data that the network
    // does not hold.
    bool IsAtAreaEdge(std::int32_t node, SearchNetwork* network);
    // Whether the last search reached a node at the edge of the network's area (IsAtAreaEdge): a search over
    // a wider area might reach farther.
    bool ReachedTheAreaEdge(SearchNetwork* network);
    // One route condition's search from where the car is, with its heading (each condition from the car, as
    // alone): the search, its retries (RetryStuckStart) and the search over the wider area where it did not
    // reach the goal; then, where that found no route and the heading closed a way (HeadingClosesAWay), the
    // same without the heading, as a car turns round where it stands. The start point, road type and heading
    // follow the retries' moves. The last result.
    std::int32_t SearchFromTheCar(const MapPoint& car, std::int32_t carRoadType, double carHeading,
                                  SearchNetwork* network, MapPoint* from, std::int32_t* fromRoadType,
                                  double* fromHeading, const std::function<std::int32_t()>& search);
    // Whether the heading of a car, where its search failed, closed a way it might take without it: the car
    // was started where it is, with its heading, on a link it may drive either way, not turned round where it
    // stands in its search already (a two-way narrow street), and off the expressway.
    static bool HeadingClosesAWay(const SearchNetwork& network);
    // The retries of a search (run again by search()) whose start could lead nowhere: after
    // ROUTE_ERR_STUCK_AT_START from a start with a direction of travel, with the expressway ahead added to
    // the area, then from the end of the main line (turned round there, on the highway); a car that its
    // roads hold, over the streets round it (RetryOverTheStreets); a car on streets that join no road, from
    // the nearest road (RetryFromNearestRoad). The start point, road type and heading follow the moves. The
    // last result.
    std::int32_t RetryStuckStart(std::int32_t result, SearchNetwork* network, MapPoint* start,
                                 std::int32_t* startRoadType, double* heading,
                                 const std::function<std::int32_t()>& search);
    // Whether a search that did not reach the goal is made again over the wider area: where it was not made
    // over it already.
    static bool WantsWideRetry(std::int32_t result, const SearchNetwork& network);
    // After a car's search from a road (not the expressway) that found no way to the goal: the roads round
    // it hold it, however many, and the search is made again on a network that holds the streets round the
    // car, for it to go on out of them over the streets. The result, or the one it was given.
    std::int32_t RetryOverTheStreets(std::int32_t result, const MapPoint& start, SearchNetwork* network,
                                     const std::function<std::int32_t()>& search);
    // For a car on narrow streets that join no road: a search from the point of the nearest road but the
    // expressway within the match radius, without heading (ROUTE_ERR_NO_ROAD_AT_START when none lies there).
    // The result, or the one it was given.
    std::int32_t RetryFromNearestRoad(std::int32_t result, SearchNetwork* network, MapPoint* start,
                                      std::int32_t* startRoadType, double* heading,
                                      const std::function<std::int32_t()>& search);
    // ---- The way out of the streets round a car (start_escape.cpp, start_district.cpp)
    // After a car's first search on a network holding the streets round it found no legal way: where the car
    // may reach no road legally, or has no choice anywhere it may drive (no junction), and no heading of its
    // own closes the way behind it, the second search, in which it may back out of one-way streets
    // (LINK_ENTRY_BACKING). Its result where it finds the goal or fails otherwise; else the first search's.
    std::int32_t BackOutOfTheStart(std::int32_t result, RouteRecord* oldRoute, SearchNetwork* network);
    // Gives every link of a built network that may be driven either way a twin for its other way
    // (SearchNetwork::otherWay), before the endpoints are inserted. 0 or ROUTE_ERR_NO_MEMORY.
    std::int32_t AddTwins(SearchNetwork* network);
    // Reads the positions of the nodes of the streets' meshes into the network's node points, where the
    // search turns often without turn angles of the road data.
    void KeepStreetNodePoints(SearchNetwork* network);
    // The map points of the labels' chain from the start root up to a labelled link, that link included, in
    // travel order: from the start's foot point (or the node the car stands on) to where that link ends.
    std::vector<MapPoint> ChainWay(SearchNetwork* network, std::int32_t lastLink);
    // Whether the car had a choice where the search drove: a node reached by a labelled link (the start
    // root's too) that two links or more may be entered from by the rules of the search.
    bool MetJunction(SearchNetwork* network);
    // Whether the car stands on a road, or the search labelled a road beyond the start's own link: the car
    // may leave its streets legally.
    static bool ReachedARoad(const SearchNetwork& network);
    // Whether the narrow streets of the car's start join a road anywhere, whatever their one-ways and bans.
    bool StreetsJoinARoad(SearchNetwork* network);
    // After a search that found the goal on a network holding the streets round the car: the last link of the
    // found chain on the car's way out (the network's routeBeginsAfter), or -1.
    static void FindWhereTheRouteBegins(SearchNetwork* network);
    // The stretches of the streets round the car from which a search would lead it out to the road where its
    // route begins, as route following takes them: read off the network after the search (its way out's
    // labelled links reached before where the route begins, near the way the car is led there (approach),
    // and the car's own, their nodes and every link there), each stretch in the direction a car drives it, or
    // either way. None where the route begins where the car stands.
    std::vector<DistrictWay> StartDistrictWays(SearchNetwork* network, const std::vector<MapPoint>& approach);
    // Moves the request's start (and its heading) to a point for a retry, for the search from there to build
    // the network round it; the way to the point is added to the way the vehicle is led to its start.
    void MoveStart(const MapPoint& point, double newHeading, const std::vector<MapPoint>& way,
                   SearchNetwork* network, MapPoint* start, double* heading);
    // The labels made anew for a search (InitSearchLabels), and during a re-route the old route's links
    // marked as its targets. 0 or ROUTE_ERR_NO_MEMORY.
    std::int32_t PrepareLabels(const RouteRecord* oldRoute, SearchNetwork* network);
    // Whether the goal lies at the end of a one-way street that can only be reached by a turn that a
    // regulation forbids, and which two-way link then leads onto it: 1 with the link and sense 1 (from -> to)
    // or 2 (to -> from); else 0 with the outputs untouched.
    std::int32_t CheckOneWayGoal(SearchNetwork* network, std::int32_t* link, std::int32_t* sense);

protected:
    // Empties the route slots (freeing their arrays), drops the selection and appends n empty slots.
    void ResetRoutes(std::int32_t count);
    // Selects a slot by index (-1: none), keeping the pointer to its record in step.
    void SetSelection(std::int32_t index);
    // The number of slots, also while a search fills them.
    std::int32_t SlotCount() const;

    // ---- Parts of the search requests: the searches without the running flag, which their callers own.
    std::int32_t RunSearchRoutes(CRoadNetwork* road, const MapPoint* start, std::int32_t startRoadType,
                                 const MapPoint* goal, std::int32_t goalRoadType, std::int32_t viaCount,
                                 double heading, std::int32_t moveType,
                                 const std::vector<SearchCondition>& conditions, std::int64_t time);
    std::int32_t RunReroute(CRoadNetwork* road, const MapPoint* position, std::int32_t startRoadType,
                            std::int32_t viaCount, double heading, std::int64_t time);
    // Starts a worker on the stored request: 0, or ROUTE_ERR_NO_MEMORY with the running flag cleared.
    std::int32_t StartWorker(AFX_THREADPROC procedure);
    // Waits for the last worker thread to end and deletes its object.
    void JoinWorker();
    // Ends a worker: the request's window is taken, the request emptied and the running flag cleared, after
    // which the worker touches nothing of the engine; then the result is posted.
    void FinishWorker(std::int32_t result);
    // Runs a search on its caller's thread: its start clears the cancel flag and sets the running flag,
    // under the lock that orders it with a cancel; its end clears the running flag and signals a waiting
    // cancel, the search's last touch of the engine. Answers the search's result.
    std::int32_t RunCallerSearch(const std::function<std::int32_t()>& search);

    // ---- Parts of the route queries
    // The selected record, null while a search rebuilds the slots.
    const RouteRecord* SelectedRecord() const { return IsSearching() ? nullptr : m_SelectedRoute; }
    // The selected route when it has points, else null (also while a search runs).
    const RouteRecord* RouteToQuery() const;
    bool IsValidPoint(std::int32_t i) const;
    // The link data at or before a valid point i, with its point index; null when invalid or none.
    const RouteNode* NodeAtOrBefore(std::int32_t i, std::int32_t* pointIndex) const;
    // The first link data at or after a valid point i that is no ramp, junction or rest-area link.
    const RouteNode* NextNamedNode(std::int32_t i) const;
    // Length of the segment from point i to i + 1 (i below the last point).
    double SegmentLength(std::int32_t i) const;
    // The share of segment i's travel time covered off units into it, truncated; 0 on a zero-length one.
    std::int32_t SegmentTimeShare(std::int32_t i, double off) const;

    // ---- Parts of route following
    void AnalyseFix(const MotionRules& rules);
    // Bearing k of the newest fixes from the fix history (-1.0 none).
    double HistoryBearing(std::int32_t k, const MotionRules& rules, double previousHeading) const;

    // ---- The revision file's index
    // The index entry of a mesh; false without file or when the index does not list it.
    bool FindRevisionEntry(std::uint32_t meshCode, RevisionIndexEntry* entry) const;
    // Whether the file's data version is the road network's.
    bool RevisionMatchesRoadData(const CRoadNetwork* road) const;

    // ---- Part of the cost model
    // The cost speed of a link for the step cost in time mode (km/h, at least 1).
    std::int32_t CostSpeed(std::uint32_t attribute, std::int32_t moveType) const;

    // ---- Part of the network edits
    // Appends a link at the end of a node's out chain (outChain) or in chain; nothing when the node is
    // outside the network, the link is in the chain already or the chain does not end.
    void AppendToChain(std::int32_t node, std::int32_t link, bool outChain, SearchNetwork* network);

    // ---- Parts of the network build
    // The radius around a point within which links of level 3 exist: from the first radius up in steps,
    // ten tries at most.
    std::int32_t LinkCountRadius(const MapPoint& point, std::int32_t radius, std::int32_t step,
                                 CRoadNetwork* road);
    // The network meshes of the sorted area that the directory holds, with their levels and revision
    // counts; the index ranges not laid out yet.
    std::vector<NetworkMesh> ChooseNetworkMeshes(const MeshCodeList& area, const NetworkRadii& radii,
                                                 const SearchNetwork* network);
    // Reads a mesh's tables into the merged arrays and renumbers them; false, with the mesh's records left
    // empty and closed, when they cannot be read.
    bool ReadNetworkMesh(const NetworkMesh& mesh, bool full, SearchNetwork* network);
    // Closes the small roads of level-4 meshes outside the squares around the start and goal, shrinking
    // the squares while they hold too many (network_pruning.cpp). 0 or ROUTE_ERR_CANCELLED.
    std::int32_t PruneSmallRoads(std::int32_t startHalfSide, std::int32_t goalHalfSide,
                                 SearchNetwork* network);
    // Joins every mesh to its east and north neighbours by its border links (border_links.cpp). 0 or
    // ROUTE_ERR_CANCELLED.
    std::int32_t JoinBorderLinks(SearchNetwork* network);
    // Joins one mesh's border links to its east and north neighbours; a table that cannot be read leaves
    // them unjoined.
    void JoinMeshBorders(const NetworkMesh& mesh, SearchNetwork* network);

    // ---- Parts of the route search
    // Relaxes the links of the out chain and then the in chain of the node a taken link reached; false when
    // the queue or the labels could not grow.
    bool RelaxChains(const TakenLink& taken, bool* junction, SearchNetwork* network);
    // The same in a network that holds the streets round the car: the roads first, then the narrow streets,
    // on the search's next level where the car leaves the streets there by a road it may take or comes from
    // a road; at the end of a two-way street where the car may take nothing else, it turns round on it.
    bool RelaxChainsRoundStreets(const TakenLink& taken, bool* junction, SearchNetwork* network);
    // The entry check of a step from the taken link onto the next link, the turn worked out only where the
    // check needs it (from an expressway's main line onto one).
    std::int32_t EntryOf(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                         const RoadLink& nextRecord, std::optional<std::int32_t> listedAngle,
                         SearchNetwork* network);
    // The turn angle of a step: the taken link's listed one, or else from the map.
    std::int32_t StepTurnAngle(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                               const RoadLink& nextRecord, std::optional<std::int32_t> listedAngle,
                               SearchNetwork* network);
    // Whether a step from a label onto a piece of the car's own street comes round to it from elsewhere and
    // goes on along it as its one-way allows: though the pieces hold the search to the car's heading, the
    // street goes on there, and the node is no end of a street to turn round at.
    static bool CarsStreetGoesOn(std::int32_t from, std::int32_t next, std::int32_t direction,
                                 const SearchNetwork* network) {
        // The pieces are spare links, past the network's own.
        return next >= network->linkCount && from != network->start.rootLink &&
               IsStartPiece(*network, next) && RoadOneWayAllows(network->startOneWay, direction);
    }
    // Calls step(next, direction, nextRecord) for each link the search may step onto at the copies of a node
    // across mesh edges, reached over a border link (search_steps.h).
    template <typename Step>
    void ForEachStepAcrossTheEdge(const TakenLink& border, SearchNetwork* network, Step step);
    // Labels and queues the next link, unless it is labelled already or may not be entered; the turn angle
    // is the taken link's listed one, or else comes from the map. False when the queue or the labels could
    // not grow.
    bool RelaxLink(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                   const RoadLink& nextRecord, std::optional<std::int32_t> listedAngle,
                   SearchNetwork* network);
    // The label a step from the taken link onto the next link sets (its label given), with the cost of the
    // step and of the entry check's answer.
    LabelStep MakeStep(const TakenLink& taken, std::int32_t label, std::int32_t direction,
                       const RoadLink& nextRecord, std::int32_t turnAngle, std::int32_t entry,
                       SearchNetwork* network);
    // A car turns round from the taken link onto a link of its street, at the end of the street or where it
    // stands: a turn of 180 degrees at the entry surcharge, labelled when the search takes it, unless a
    // cheaper arrival labelled the link first. False when the queue could not grow.
    bool TurnRound(const TakenLink& taken, std::int32_t label, std::int32_t direction, const RoadLink& record,
                   SearchNetwork* network);
    // Labels a dear step (a turn round, or backing along a one-way: labelled at once, it would hide a cheaper
    // arrival the search comes to later, the other way along a link that has no twin) when the search takes
    // it, as a step of the level does, unless a cheaper arrival labelled its link first. False when the queue
    // could not grow.
    bool LabelDearStep(const LabelStep& step, SearchNetwork* network);
    // Queues a step's link at its cost and sets its label (a link of the old route hit during a re-route), or
    // where a queued step will label the link, queues this one too (LabelWhenTaken); false when the queue
    // could not grow.
    bool Label(const LabelStep& step, SearchNetwork* network);
    bool SetLabel(const LabelStep& step, SearchNetwork* network);
    // Queues a step to label its link when the search takes it, unless a cheaper step onto the link did
    // first; false when the queue could not grow.
    bool LabelWhenTaken(const LabelStep& step, SearchNetwork* network);
    // ---- Bans over several links (ban_paths.cpp)
    // Reads the paths of the network's bans whose arrivals the search tells apart (SearchNetwork::banPaths),
    // once.
    void ReadBanPaths(SearchNetwork* network);
    // The label of a link of the network driven in a direction after a label: the link's own, or a copy of it
    // (LinkCopy) where it goes on along the first links of a banned path, where it is a piece of a street
    // start driven back towards the car, or where it is a link of a re-route's old route driven the other way
    // (made at its first need). -1 when the labels cannot grow.
    std::int32_t StateAfter(std::int32_t from, std::int32_t next, std::int32_t direction,
                            const RoadLink& nextRecord, SearchNetwork* network) {
        // Most links of most searches are their own label: no re-route's old route driven the other way, no
        // banned path going on along them, no border link joining a node's copies at a mesh edge that another
        // arrival crossed first, and no piece of the car's link.
        const BanPaths& paths = network->banPaths;
        const bool ownLength =
            nextRecord.length != 0 || (from < network->linkCount && LabelAt(network->costs, next) < 0);
        if (next < network->linkCount && !AgainstTheOldRoute(next, direction, *network) && ownLength &&
            (!paths.Any() || (nextRecord.length != 0 && (paths.RoleOf(StreetOfTwin(*network, next, nullptr)) &
                                                         BAN_PATH_GOES_ON) == 0))) {
            return next;
        }
        return CopyAfter(from, next, direction, nextRecord, network);
    }
    // Whether a link of a re-route's old route (the only links marked -2) is driven the other way than the
    // old route drives it.
    static bool AgainstTheOldRoute(std::int32_t link, std::int32_t direction, const SearchNetwork& network) {
        return LabelAt(network.costs, link) == -2 &&
               network.directions[static_cast<std::size_t>(link)] != direction;
    }
    std::int32_t CopyAfter(std::int32_t from, std::int32_t next, std::int32_t direction,
                           const RoadLink& nextRecord, SearchNetwork* network);
    // Whether a drive from a label across a border link, of which the label given is the one it would take,
    // crosses it after another arrival at the node than the one that labelled it: the first arrival's labels
    // across the node's copies leave out the way back along its own link, which any other arrival may take.
    bool CrossesAfterAnotherArrival(std::int32_t from, std::int32_t label, SearchNetwork* network);
    // The state of BanPaths that a drive onto the next link after a label goes to where the next link is
    // labelled apart (0 none).
    std::int32_t PathAfter(std::int32_t from, std::int32_t next, const RoadLink& nextRecord,
                           SearchNetwork* network);
    // The state of BanPaths a label was driven to: a copy's, the road behind the car's for a label driven
    // first from where the car stands, or the run of its own link where a path begins with it (0 none).
    std::int32_t BanStateOf(std::int32_t label, SearchNetwork* network);
    // The label of a copy, made when there is none yet. -1 when the labels cannot grow.
    std::int32_t CopyOf(const LinkCopy& copy, SearchNetwork* network);
    // The map position of a network node from its NodeInfo (kept in the network's node points where it
    // keeps them); false when its mesh or record is not found.
    bool NetworkNodePoint(std::int32_t node, SearchNetwork* network, MapPoint* point);
    bool ReadNetworkNodePoint(std::int32_t node, SearchNetwork* network, MapPoint* point);

    // ---- Parts of the link entry check
    // Whether entering a highway link comes back onto the highway link before a detour over ramps, in the
    // opposite direction.
    bool IsTurnBack(std::int32_t nextLink, std::int32_t nextDirection, std::int32_t currentLink,
                    SearchNetwork* network);
    // The bearing (degrees) at which a link travelled in a direction leaves its first node, from its shape
    // head; false when that cannot be read.
    bool LinkShapeBearing(std::int32_t link, std::int32_t direction, SearchNetwork* network, double* bearing);
    // Whether a regulation record of the next link forbids entering it in its direction after the links
    // driven up to the current one.
    bool IsRegulatedEntry(std::int32_t nextLink, std::int32_t nextDirection, std::int32_t currentLink,
                          SearchNetwork* network);
    // Whether the links driven up to the current one, most recent first, are those the record names
    // behind the regulated link (a real link, entered in the direction given), as far as the path goes back
    // (border links passed over); before the car, its own link where the road data cut it at mesh edges
    // behind it, or behind the regulated link where the car stands on a node and drives it first.
    bool MatchesRegulationHistory(const LinkRegulation& record, std::int32_t regulated,
                                  std::int32_t direction, std::int32_t currentLink, SearchNetwork* network);
    // Whether the record's links from the k-th on are the road behind the car (the links of CarLinkDriven or
    // RoadBehind, farthest first, the car's own last): its own link goes on across mesh edges there, link
    // after link, where nothing else meets it.
    bool MatchesRoadBehindTheCar(const LinkRegulation& record, int k, const std::vector<std::int32_t>& driven,
                                 SearchNetwork* network);
    // The car's own link as the road data cuts it at mesh edges, up to a label the car drove first from
    // where it stands (a start piece, or a link it left the node it stood on by): the links of the road data
    // behind it, farthest first, and the label's own; empty for any other label.
    std::vector<std::int32_t> CarLinkDriven(std::int32_t first, SearchNetwork* network);
    // The road behind a link the car drives first from the node at its other end, `behind`, where the road
    // data cut it at mesh edges: the links of the road data beyond that node that may be driven towards it
    // (any, for a car that backs along its link against the one-way), farthest first, and the link.
    std::vector<std::int32_t> RoadBehind(std::int32_t came, std::int32_t behind, bool backing,
                                         SearchNetwork* network);
    // Where a road goes on across a mesh edge from a node it reached over a link, and nothing else meets it
    // there: the one link at the node's copies in the neighbouring meshes (the three others of a mesh corner
    // too), with the copy it lies at; -1 otherwise.
    std::int32_t RoadAcrossTheEdge(std::int32_t node, std::int32_t came, SearchNetwork* network,
                                   std::int32_t* copy);
    // The network link a label reached its node by before the border links that lead to it (the label's own
    // where it is no border link); -1 where the chain has none.
    std::int32_t LinkBeforeTheEdge(std::int32_t label, SearchNetwork* network);
    // The label itself of that link, -1 where the chain has none.
    std::int32_t LabelBeforeTheEdge(std::int32_t label, SearchNetwork* network);
    // Whether a network link is a border link, joining a node's copies across a mesh edge; with its record at
    // hand, most links are told apart by it.
    bool IsBorderLink(std::int32_t link, SearchNetwork* network);
    bool IsBorderLink(std::int32_t link, const RoadLink& record, SearchNetwork* network) {
        // Border links are of length 0: the length tells most links apart before their mesh is looked up.
        return record.length == 0 && IsBorderLink(link, network);
    }
    // The car's entry checks, the one-way's left out when it backs out against it.
    std::int32_t CarEntry(std::int32_t nextLink, std::int32_t nextDirection, std::int32_t currentLink,
                          std::int32_t turnAngle, const RoadLink& next, bool againstOneWay,
                          SearchNetwork* network);
    // Whether a car backing out may drive the next link against its one-way: a one-way link but the
    // expressway.
    static bool MayBackInto(std::int32_t nextLink, std::int32_t nextDirection, const RoadLink& next,
                            SearchNetwork* network);
    // How many other links a car that reached a node over a link may leave it by legally (turns aside),
    // counted up to `most`.
    int CountLegalLeaves(std::int32_t node, std::int32_t currentLink, int most, SearchNetwork* network);

    // ---- Paths and files
    CString m_CorridorPath; // ROADROUTE.DAT, read at each search
    CString m_RevisionPath; // ROADREV.DAT
    FILE* m_pRevisionFile = nullptr;
    std::int32_t m_nRevisionCount = 0; // mesh index entries
    std::uint64_t m_nRevisionFileSize = 0;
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
    CWinThread* m_WorkerThread = nullptr;   // owned: joined and deleted by the next request or cancel
    std::atomic<std::int32_t> m_Running{0}; // 1 from the request until the search returns
    RouteSearchRequest m_Request;
    // The searches running on their callers' threads (SearchRoutes, Reroute), which a cancel waits for:
    // counted under the mutex, their end signalled by the condition.
    std::mutex m_CallerSearchMutex;
    std::condition_variable m_CallerSearchEnded;
    std::int32_t m_CallerSearches = 0;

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
