// SearchNetwork: the road tables of every mesh of a search area merged into one set of flat arrays, in
// which each node and each link of the area has one network index. One belongs to one search request: the
// network build fills it, the revision file patches it, endpoint insertion splits the start and goal links
// into the spare room behind the built records, the route search labels its links and route construction
// reads the labels back into a route.
//
// Index spaces. The meshes (sorted by mesh code) occupy consecutive ranges in list order:
// - nodes: a mesh's own nodes, then the nodes the revision file adds to it;
// - links: a mesh's own links, then one border link per BorderNodeLink record, then the added links;
// - the regulation and turn-angle tables of the meshes lie one after the other in their merged buffers.
// Behind the last mesh lie SEARCH_NETWORK_SPARE_LINKS links and SEARCH_NETWORK_SPARE_NODES nodes for the
// root links, split links and split nodes of the start and goal.
//
// The node, link and link-extra arrays hold the records in their stored 13, 22 and 16-byte layouts, so
// that a mesh's tables are read straight into them; their references are network indexes. They are read
// and written through the record functions below, never as C++ objects.
#pragma once

#include "road/road_district.h"
#include "road/road_records.h"
#include "route/route_records.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class CRoadNetwork;

constexpr std::int32_t SEARCH_NETWORK_SPARE_LINKS = 6;
constexpr std::int32_t SEARCH_NETWORK_SPARE_NODES = 4;
// Room behind the merged regulation data; its bytes 11 to 14 are 0xFF, the link index -1 of a record that
// ends every walk over the regulations.
constexpr std::int32_t SEARCH_NETWORK_REGULATION_SPARE = 133;
constexpr std::int32_t SEARCH_NETWORK_REGULATION_END_MARK = 11;
// Mesh list indexes are handed out as 16-bit signed values.
constexpr std::int32_t SEARCH_NETWORK_MAX_MESHES = 32767;

// One mesh of a network: where its nodes, links and table bytes lie in the merged arrays.
struct NetworkMesh {
    std::uint32_t meshCode = 0;        // second-level mesh code, ordered as unsigned
    std::int32_t directoryIndex = -1;  // in the road network's mesh directory
    std::int32_t level = 0;            // 1 to 4: the level its tables were read at
    std::int32_t firstNode = 0;        // network index of its node 0
    std::int32_t firstLink = 0;        // network index of its link 0
    std::int32_t nodeOffset = 0;       // byte offsets in the merged arrays: first node x 13,
    std::int32_t linkOffset = 0;       // first link x 22,
    std::int32_t extraOffset = 0;      // first link x 16,
    std::int32_t regulationOffset = 0; // and the running sums of the table sizes
    std::int32_t turnAngleOffset = 0;
    std::int32_t nodeCount = 0;   // own nodes up to its level
    std::int32_t linkCount = 0;   // own links up to its level
    std::int32_t borderCount = 0; // BorderNodeLink records up to its level: the border links reserved
    std::int32_t regulationBytes = 0;
    std::int32_t turnAngleBytes = 0;
    std::int32_t addedNodes = 0; // nodes and links the revision file adds to it
    std::int32_t addedLinks = 0;

    std::int32_t FirstAddedNode() const { return firstNode + nodeCount; }
    std::int32_t NodeEnd() const { return FirstAddedNode() + addedNodes; }
    std::int32_t FirstBorderLink() const { return firstLink + linkCount; }
    std::int32_t FirstAddedLink() const { return FirstBorderLink() + borderCount; }
    std::int32_t LinkEnd() const { return FirstAddedLink() + addedLinks; }
};

// The sizes of the merged arrays that a mesh list needs, spare room not counted.
struct NetworkTotals {
    std::int32_t nodes = 0;
    std::int32_t links = 0;
    std::int32_t regulationBytes = 0;
    std::int32_t turnAngleBytes = 0;
};

// Fills every mesh's first node, first link and five byte offsets from the counts of the meshes before it,
// in list order. False, with the meshes left half done, when there are more meshes than list indexes or an
// index or byte offset of the arrays with their spare room would leave the 32-bit range.
bool LayOutNetworkMeshes(std::vector<NetworkMesh>& meshes, NetworkTotals* totals);

// One entry of the route search's bucket queue: a link queued with its direction of travel and cost.
struct QueueEntry {
    std::int32_t link = -1;     // network index; -1 while free
    std::int8_t direction = -1; // 0 from -> to, 1 to -> from; -1 (0xFF) while free
    std::int32_t cost = 0;
    std::int32_t next = -1; // entry index, -1 none
    std::int32_t previous = -1;
    std::int32_t olderOfCost = -1; // the queued entry of the same cost pushed before it, -1 none
};

// One cost bucket of the queue. Its entries form the queued list (oldest to tail) and the free list
// (chained backwards through previous) over the same array, which grows 100 entries at a time; an unused
// bucket has no entries.
struct QueueBucket {
    std::vector<QueueEntry> entries;
    std::int32_t tail = -1;     // newest queued entry, -1 none
    std::int32_t freeHead = -1; // most recently freed entry, -1 none
    std::int32_t lowestCost = 0;
    std::int32_t highestCost = 0;
    // A bucket that comes to hold many entries files them by cost too: the newest queued entry of each cost
    // from costBase on (-1 none), each chained to the older ones of its cost, so that a take finds the
    // cheapest newest entry without scanning the bucket; no cost below cheapestAt is queued.
    bool byCost = false;
    std::int32_t queued = 0; // entries queued while not filed by cost
    std::vector<std::int32_t> newestOfCost;
    std::int32_t costBase = 0;
    std::int32_t cheapestAt = 0;

    std::int32_t Capacity() const { return static_cast<std::int32_t>(entries.size()); }
};

// The buckets in ascending cost ranges; the search drops them from the front as it empties them.
using BucketQueue = std::deque<QueueBucket>;

// A label the search sets when it reaches its cost (a step onto a later level of the search): the link, the
// direction it is driven in, the link it is reached from, its cost and time, and whether it lies on the way
// out of the streets round the car.
struct LabelStep {
    std::int32_t link = -1;
    std::int32_t direction = 0;
    std::int32_t from = -1;
    std::int32_t cost = 0;
    std::int32_t seconds = 0;
    bool wayOut = false;
};

// A narrow street at the node a taken link reached, which the search labels after the roads there: its
// label, the direction it is driven in, the turn into it, the entry check's answer and its record.
struct NextStreet {
    std::int32_t label = -1;
    std::int32_t direction = 0;
    std::int32_t turn = 0;
    std::int32_t entry = 0;
    RoadLink record{};
};

// The paths of the bans of a network whose arrivals the search must tell apart: those over three links or
// more, and those over two links that meet across a mesh edge (at a node's copies, joined by a border link).
// A link driven after the first links of such a path is labelled apart from its other arrivals (a copy of
// it), so that an arrival the ban refuses further on hides no other. Read once for a network.
//
// The first links of the paths (a path of n links gives its first 1 to n - 1) are the states of what the
// links driven last may go on to: state 0 is none, every other state a run of first links, kept as the
// state of the run without its last link and that link. A drive onto a link goes to the longest run of
// first links that the links driven so far end with (Next), found along the states' fallbacks, the longest
// shorter run a state's own run ends with.
struct BanPaths {
    struct State {
        std::int32_t before = 0;   // the state of the run without its last link
        std::int32_t link = -1;    // its last link, a real link of the network
        std::int32_t length = 0;   // links in the run
        std::int32_t fallback = 0; // the longest shorter run the run ends with
    };
    bool read = false;
    std::vector<State> states{State{}};
    // (state, link) -> the state one link longer, a run of first links of a path.
    std::unordered_map<std::uint64_t, std::int32_t> longer;
    // (state, link): the run of a state followed by the link is a whole banned path.
    std::unordered_map<std::uint64_t, bool> whole;
    // Per real link: BAN_PATH_BEGINS where a path begins with it, BAN_PATH_GOES_ON where one goes on with it
    // after a link before.
    std::vector<std::uint8_t> roles;

    static std::uint64_t Key(std::int32_t state, std::int32_t link) {
        return std::uint64_t{static_cast<std::uint32_t>(state)} << 32 | static_cast<std::uint32_t>(link);
    }
    bool Any() const { return states.size() > 1; }
    std::uint8_t RoleOf(std::int32_t link) const {
        return link >= 0 && static_cast<std::size_t>(link) < roles.size()
                   ? roles[static_cast<std::size_t>(link)]
                   : 0;
    }
    // The state one link longer than a state, or -1 where no path's first links go on so.
    std::int32_t Longer(std::int32_t state, std::int32_t link) const {
        const auto found = longer.find(Key(state, link));
        return found != longer.end() ? found->second : -1;
    }
    // The state after a drive onto a link from a state.
    std::int32_t Next(std::int32_t state, std::int32_t link) const {
        for (;;) {
            if (const std::int32_t on = Longer(state, link); on >= 0) {
                return on;
            }
            if (state == 0) {
                return 0;
            }
            state = states[static_cast<std::size_t>(state)].fallback;
        }
    }
    // Whether a drive onto a link from a state completes a banned path (at some hours at least).
    bool Completes(std::int32_t state, std::int32_t link) const {
        for (; state != 0; state = states[static_cast<std::size_t>(state)].fallback) {
            if (whole.count(Key(state, link)) != 0) {
                return true;
            }
        }
        return false;
    }
    std::int32_t LengthOf(std::int32_t state) const { return states[static_cast<std::size_t>(state)].length; }
};
constexpr std::uint8_t BAN_PATH_BEGINS = 1;
constexpr std::uint8_t BAN_PATH_GOES_ON = 2;

// A label beyond the links: a link driven after the first links of a banned path (a state of BanPaths), a
// piece of the street a car starts on driven back towards where it stands, a link of a re-route's old route
// driven the other way than the old route drives it, or a border link crossed from another arrival at the
// node than the one that crossed it first; or more than one of these.
struct LinkCopy {
    std::int32_t link = -1;           // the network link
    std::int32_t path = 0;            // the state of BanPaths the drive onto it went to (0 none)
    bool towardsTheCar = false;       // a piece of the car's street driven towards where it stands
    bool againstTheOldRoute = false;  // a link of the old route driven the other way
    bool afterAnotherArrival = false; // a border link crossed after another arrival than the first

    // The copy's key among the copies of a network.
    std::uint64_t Key() const {
        return std::uint64_t{static_cast<std::uint32_t>(link)} << 32 |
               std::uint64_t{static_cast<std::uint32_t>(path)} << 3 | (afterAnotherArrival ? 4U : 0U) |
               (towardsTheCar ? 2U : 0U) | (againstTheOldRoute ? 1U : 0U);
    }
};

struct SearchNetwork {
    SearchNetwork() = default;
    SearchNetwork(const SearchNetwork&) = delete;
    SearchNetwork& operator=(const SearchNetwork&) = delete;

    // ---- Merged tables
    std::vector<std::uint8_t> nodes;       // RoadNode records, node count + spare
    std::int32_t nodeCount = 0;            // nodes filled by the build (own and revision-added)
    std::vector<std::uint8_t> links;       // RoadLink records, link count + spare
    std::vector<std::uint8_t> linkExtras;  // RoadLinkExt records parallel to the links; full build only
    std::int32_t linkCount = 0;            // links filled by the build (own, border and revision-added)
    std::vector<std::uint8_t> regulations; // LinkRegulation tables of all meshes; full build only
    std::vector<std::uint8_t> turnAngles;  // LinkTurnAngles tables of all meshes; full build only

    // ---- Search labels, one per link (link count + spare)
    std::vector<std::int32_t> costs;        // cost from the start: -1 not reached, -2 target of a re-route
    std::vector<std::int32_t> predecessors; // link it was reached from, -1 none
    std::vector<std::uint8_t> directions;   // 0 travelled from -> to, 1 to -> from
    std::vector<std::int32_t> elapsedTimes; // seconds from the start to the end of the link, -1 unknown
    BucketQueue queue;
    // The room by cost of buckets emptied, for buckets to come (QueueBucket::newestOfCost).
    std::vector<std::vector<std::int32_t>> spareCostIndexes;

    std::vector<NetworkMesh> meshes; // sorted by mesh code, each code once

    // ---- The request
    RouteEndpoint start;         // its root link is -1 until endpoint insertion
    std::int32_t startLink = -1; // network index of the real link the start lies on
    // The one-way bits of the link the start was matched to: of the road data as matched, and of the network
    // (the revision file applied) once the endpoints are inserted.
    std::int32_t startOneWay = ROAD_ONE_WAY_NONE;
    RouteEndpoint goal;
    std::int32_t goalLink = -1;
    std::int32_t goalOneWay = ROAD_ONE_WAY_NONE; // the one-way bits of the link the goal was matched to
    std::int16_t goalMask = 0;         // the road classes the goal is matched to, set by each search
    std::int32_t rerouteGoalNode = -1; // old route's RouteNode a re-route aims at, -1 none
    // The old route of a re-route whose links from the node it aims at on are marked as its targets (not
    // owned; null elsewhere), and the index of that node's point.
    const RouteRecord* oldRoute = nullptr;
    std::int32_t rerouteGoalPoint = -1;
    std::int32_t rerouteHitLink = 0; // old route's link where the search stopped, -1 none
    std::int32_t moveType = ROUTE_MOVE_CAR;
    std::vector<SearchCondition> conditions;
    std::int32_t currentCondition = 0;
    std::int32_t rerouteJoin = 0;        // 1 when the search continues an existing route
    CRoadNetwork* roadNetwork = nullptr; // not owned
    std::int32_t areaModeUsed = -1;
    std::int32_t spareLinks = SEARCH_NETWORK_SPARE_LINKS;
    std::int32_t spareNodes = SEARCH_NETWORK_SPARE_NODES;
    std::int64_t startTime = 0; // seconds since 1970 (UTC) at which the trip starts; 0 none
    // Meshes that the search area takes in besides its own: those of an expressway ahead of a start on it,
    // up to its next exit, for a retry of a search that ran out of road there.
    std::vector<std::uint32_t> meshesAhead;
    // Where the search begins the route away from the vehicle, the way it is led there from where it stands
    // (map units, in travel order), along which the retries moved the request's start (kept while the
    // network is released and built again); empty when the route begins where the vehicle stands.
    std::vector<MapPoint> wayToStart;
    // Where the route begins away from the car, past the narrow streets round it: the stretches of them from
    // which a search would lead it out to the same road.
    std::vector<DistrictWay> district;

    // ---- The way out of the streets round a car (start_escape.cpp). A car drives the narrow streets, the
    // road classes its searches do not take, only on its way from where it is to its first road: the
    // network then holds them round the car. The car leaves its streets by the first road it may take, and
    // goes on along them past a road only where the roads before led nowhere: each road passed on the streets
    // (and each turn from a road into a street) takes the search to its next level, and every way that passes
    // fewer is searched before any that passes more (a link labelled on a level keeps its label on the later
    // ones).
    // The build reads the streets' level round this point (the car's), for a car start that needs them.
    std::optional<MapPoint> streetsAround;
    // The start's link is a narrow street: the search may enter the streets from the start root.
    bool startOnStreet = false;
    // The street a car with a heading was found on, for its search without the heading: it turns round on
    // its street, whatever road lies beside it.
    std::optional<RouteEndpoint> streetWithoutHeading;
    // Per label, labelled with the other labels: 1 when the link lies on the car's way out to its first road
    // (a street, a link it backs along, a border link after such a link).
    std::vector<std::uint8_t> onWayOut;
    // The steps of the search's next level, and those of its level under way, queued each to label its link
    // when the search takes it.
    std::vector<LabelStep> later;
    std::vector<LabelStep> now;
    // The piece of its street behind a car on a two-way street with a heading (-1 none): the search turns
    // the car round where it stands onto it, at the price of turning round at a street's end.
    std::int32_t pieceBehind = -1;
    // The second search of a condition, after a first that found no legal way out of the car's streets
    // (none that reaches a road, or none with a choice anywhere): the car may back out of one-way streets.
    bool backingOut = false;
    // The start is where the car is, not a place the retries moved it to: only there may it back out.
    bool startIsTheCar = true;
    // The last link of the found chain on the car's way out: the route begins where it ends, and the way
    // there is the route's approach; -1 when the route begins where the car stands.
    std::int32_t routeBeginsAfter = -1;
    // In a network that holds the streets round the car every link is driven either way, and a link is
    // labelled once: a link that may be driven both ways has a link of its own for its other way, its twin,
    // added behind the built links (from firstTwin up to the link count), its from and to nodes swapped.
    // The search drives a link that has a twin, and the twin, only from -> to; both keep the road data's
    // attribute (the twin's one-way turned round). otherWay pairs a twin and its link, -1 elsewhere (empty
    // without twins).
    std::int32_t firstTwin = -1;
    std::vector<std::int32_t> otherWay;
    // Per node of a network with twins: 1 where every link of its in chain is a twin or has one, so that a
    // search that does not back drives none of them out of the node and need not walk the chain (empty
    // without twins; a link added to the chain later clears it).
    std::vector<std::uint8_t> inChainOfTwins;
    // The paths of the bans over three links or more in the network, read once for the network, and the
    // copies of links the search drove after their first links (labels behind the spare links).
    BanPaths banPaths;
    std::vector<LinkCopy> copies;
    std::unordered_map<std::uint64_t, std::int32_t> copyIndex; // LinkCopy::Key() -> label
    // The matches of the request's start and goal, for its later searches from the same place (a matching
    // reads the road data round the point).
    struct MatchedStart {
        MapPoint point{};
        double heading = -1.0;
        std::int16_t classMask = 0;
        std::int32_t radius = 0;
        double maxAngle = 0.0;
        RouteEndpoint start;
        std::int32_t startOneWay = ROAD_ONE_WAY_NONE;
        bool startOnStreet = false;
        std::optional<MapPoint> streetsAround;
        std::int32_t result = 0;
        bool SameAsk(const MatchedStart& other) const {
            return point.x == other.point.x && point.y == other.point.y && heading == other.heading &&
                   classMask == other.classMask && radius == other.radius && maxAngle == other.maxAngle;
        }
    };
    std::optional<MatchedStart> matchedStart;
    struct MatchedGoal {
        MapPoint point{};
        std::int16_t classMask = 0;
        std::int32_t radius = 0;
        RouteEndpoint goal;
        std::int32_t goalOneWay = ROAD_ONE_WAY_NONE;
        std::int32_t result = 0;
    };
    std::optional<MatchedGoal> matchedGoal;
    // The streets round the car that lead out to the node where a route begins (StartDistrictWays), read
    // for the first route condition that begins there.
    std::optional<std::pair<std::int32_t, std::vector<DistrictWay>>> districtRead;
    // The labels set by the search under way, in the order it set them.
    std::vector<std::int32_t> labelled;
    // The streets at the node of the link the search took last (room kept from link to link).
    std::vector<NextStreet> streetsHere;
    // The map positions of the nodes as they are read (x MAP_POINT_MISSING_X until then), where the search
    // turns from link to link without the road data's turn angles often (empty elsewhere): a twin has none.
    std::vector<MapPoint> nodePoints;
    // The NodeInfo table of each of the meshes (by list index), copied from the road layer's cache at the
    // first node point the search reads there (empty until then): a node point costs no file read.
    std::vector<std::vector<std::uint8_t>> nodeInfoTables;
    // The start the network was built round and its endpoints inserted for, and the area mode asked for: a
    // search from another start, with another heading or road type, or over another area (a condition's first
    // search after an earlier one's retry over the wider area), or one that needs the streets round the car
    // where the network has none, builds it anew; one from the same start over the same area (a later
    // condition's) takes it as it is.
    struct BuiltStart {
        MapPoint point{};
        double heading = -1.0;
        std::int32_t roadType = 0;
        std::int32_t areaMode = 0;
        bool streets = false; // holds the streets round the car
        // Whether a network built for this start serves a search from the other: the same start and area,
        // and the streets held alike. One that holds them serves no search that needs none: its twins label
        // each way along a two-way road apart, as a search that needs none does not.
        bool Serves(const BuiltStart& other) const {
            return point.x == other.point.x && point.y == other.point.y && heading == other.heading &&
                   roadType == other.roadType && areaMode == other.areaMode && streets == other.streets;
        }
    };
    std::optional<BuiltStart> builtFor;

    // ---- Records by network index, spare room included. Get answers false (nothing written) and Put
    // changes nothing and answers false for an index outside the array.
    CRoadTable NodeTable() const { return CRoadTable(nodes.data(), nodes.size()); }
    CRoadTable LinkTable() const { return CRoadTable(links.data(), links.size()); }
    CRoadTable LinkExtraTable() const { return CRoadTable(linkExtras.data(), linkExtras.size()); }
    CRoadTable RegulationTable() const { return CRoadTable(regulations.data(), regulations.size()); }
    CRoadTable TurnAngleTable() const { return CRoadTable(turnAngles.data(), turnAngles.size()); }
    bool HasLinkExtras() const { return !linkExtras.empty(); }

    // The labels of the search: one per link, spare room included, then the copies of links driven along
    // the first links of banned paths. A copy's records are its link's.
    std::int32_t FirstCopy() const { return linkCount + SEARCH_NETWORK_SPARE_LINKS; }
    const LinkCopy* CopyAt(std::int32_t label) const {
        const std::int64_t copy = std::int64_t{label} - FirstCopy();
        return copy >= 0 && static_cast<std::uint64_t>(copy) < copies.size()
                   ? &copies[static_cast<std::size_t>(copy)]
                   : nullptr;
    }
    std::int32_t LinkOfLabel(std::int32_t label) const {
        const LinkCopy* copy = CopyAt(label);
        return copy != nullptr ? copy->link : label;
    }

    bool GetNode(std::int32_t node, RoadNode* out) const { return GetRoadNode(NodeTable(), node, out); }
    // The records of a link, or of a label's link.
    bool GetLink(std::int32_t link, RoadLink* out) const {
        return GetRoadLink(LinkTable(), LinkOfLabel(link), out);
    }
    bool GetLinkExt(std::int32_t link, RoadLinkExt* out) const {
        return GetRoadLinkExt(LinkExtraTable(), LinkOfLabel(link), out);
    }
    // The records of a link of the network itself, for the build's passes over every link.
    bool GetBuiltLink(std::int32_t link, RoadLink* out) const { return GetRoadLink(LinkTable(), link, out); }
    bool GetBuiltLinkExt(std::int32_t link, RoadLinkExt* out) const {
        return GetRoadLinkExt(LinkExtraTable(), link, out);
    }
    bool PutNode(std::int32_t node, const RoadNode& record);
    bool PutLink(std::int32_t link, const RoadLink& record);
    bool PutLinkExt(std::int32_t link, const RoadLinkExt& record);

    // The condition of the search under way, or null when the index is outside the conditions.
    const SearchCondition* CurrentCondition() const {
        return currentCondition >= 0 && static_cast<std::size_t>(currentCondition) < conditions.size()
                   ? &conditions[static_cast<std::size_t>(currentCondition)]
                   : nullptr;
    }
};

// Whether the searches of a network's current condition leave out the links of ROAD_FACILITY_OPTIONAL: a
// car's do, unless the condition's option admits them.
inline bool LeavesOutOptionalFacility(const SearchNetwork& network) {
    const SearchCondition* condition = network.CurrentCondition();
    return network.moveType == ROUTE_MOVE_CAR && (condition == nullptr || condition->option == 0);
}

// A label's entry in one of the per-label arrays (costs, predecessors), -1 for a label outside it.
inline std::int32_t LabelAt(const std::vector<std::int32_t>& labels, std::int32_t link) {
    return link >= 0 && static_cast<std::size_t>(link) < labels.size()
               ? labels[static_cast<std::size_t>(link)]
               : -1;
}

// The twin of a link, or the link of a twin (of a label's link); -1 for any other link.
inline std::int32_t OtherWayOf(const SearchNetwork& network, std::int32_t link) {
    link = network.LinkOfLabel(link);
    return link >= 0 && static_cast<std::size_t>(link) < network.otherWay.size()
               ? network.otherWay[static_cast<std::size_t>(link)]
               : -1;
}
// Whether a label's link is the twin of a link, its other way.
inline bool IsTwin(const SearchNetwork& network, std::int32_t link) {
    link = network.LinkOfLabel(link);
    return network.firstTwin >= 0 && link >= network.firstTwin && link < network.linkCount;
}
// The link of the road data a label stands for, and the direction it is driven in along that one: the link
// of a twin, driven the other way; a copy's link.
inline std::int32_t StreetOfTwin(const SearchNetwork& network, std::int32_t link, std::int32_t* direction) {
    link = network.LinkOfLabel(link);
    if (!IsTwin(network, link)) {
        return link;
    }
    if (direction != nullptr) {
        *direction = 1 - *direction;
    }
    return OtherWayOf(network, link);
}
// Whether the search may drive a link the way given by its one-way: a link that has a twin, and the twin,
// only from -> to.
inline bool MayDriveWay(const SearchNetwork& network, std::int32_t link, const RoadLink& record,
                        std::int32_t direction) {
    return RoadOneWayAllows(RoadOneWayOf(record.attribute), direction) &&
           (direction == 0 || OtherWayOf(network, link) < 0);
}

// Whether the network holds the streets round a car: its search may drive them on the way out.
inline bool HoldsStreets(const SearchNetwork& network) {
    return network.moveType == ROUTE_MOVE_CAR && network.streetsAround.has_value();
}

// Whether a label lies on the car's way out of its streets to its first road (onWayOut).
inline bool IsOnWayOut(const SearchNetwork& network, std::int32_t link) {
    return link >= 0 && static_cast<std::size_t>(link) < network.onWayOut.size() &&
           network.onWayOut[static_cast<std::size_t>(link)] != 0;
}

// Whether the car drives its streets after a label: from the start on a street, or from a link of its way
// out to its first road.
inline bool DrivesStreetsAfter(const SearchNetwork& network, std::int32_t link) {
    return (link == network.start.rootLink && network.startOnStreet) || IsOnWayOut(network, link);
}

// The engine's memo of the last successful index-map lookups (a range test in the common case of
// consecutive lookups in one mesh), reset with every network.
struct NetworkLookupMemo {
    std::uint32_t meshCode = 0; // last mesh looked up by code
    std::int32_t meshListIndex = -1;
    std::int32_t nodeFirst = -1; // network nodes of the last mesh found by node
    std::int32_t nodeLast = -1;
    std::int32_t nodeListIndex = -1;
    std::int32_t nodeDirectoryIndex = -1; // -1 also when not asked for yet
    std::int32_t linkFirst = -1;          // own links of the last mesh found by link
    std::int32_t linkLast = -1;
    std::int32_t linkListIndex = -1;
    std::int32_t linkDirectoryIndex = -1;
    std::int32_t linkBorderFlag = -1;
};
