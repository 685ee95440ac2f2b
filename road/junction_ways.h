// What the junction layers (lanes, turn codes, direction names, junction images) share when they read the
// records of a key: the NodeRef items and texts of a record, bounded by the key's list; the way a record's
// nodes follow the route; and the path keys that group the records of one way out of a junction.
#pragma once

#include "road/road_attribute_layer.h"

#include <cstdint>
#include <span>
#include <vector>

// Ways out of one junction that a result record holds, and lanes of one approach.
constexpr int JUNCTION_MAX_WAYS = 10;
constexpr int JUNCTION_MAX_LANES = 16;

// Reads count NodeRef items (none for a count of 0 or below). False when they do not all lie in the list.
bool ReadNodeRefs(CAttrRecordCursor& cursor, std::int32_t count, std::vector<NodeRef>* out);

// Reads a text whose byte length comes from the file: a negative length is read as 0 and a length running
// past the list as the bytes that are left, so a damaged length never reads outside the block.
CString ReadRecordText(CAttrRecordCursor& cursor, const AttrRecordList& list, std::int32_t byteLength);

// Follows the route's node points after a point: each item must be carried, node and mesh, by the next node
// point in turn. The point of the last item (the starting point when there are none), or -1 at the first
// item that differs. matched, when given, receives the point of each item as it matches.
std::int32_t FollowRouteNodes(const CRouteNodePoints& route, std::int32_t from,
                              std::span<const NodeRef> items, std::int32_t* matched = nullptr);

// The text that names one way out of a junction: "key1-key2", then "-node" for each via item and for the
// exit (for example "120-121-305-306"). Records with the same text describe the same way.
CString WayOutPathKey(std::int32_t key1, std::int32_t key2, std::span<const NodeRef> via,
                      const NodeRef& exit);

// Where a record's way out of the junction of a route pair goes in a result that gathers ways by path key.
struct JunctionWayOut {
    bool isRoute = false;        // the route's own way out
    std::int32_t exitPoint = -1; // the route point of its exit node, when it is the route's
    int slot = -1;               // its path key's slot; -1 when the JUNCTION_MAX_WAYS slots hold other ways
    bool added = false;          // the way took a new slot
};

// Tests the way against the route and finds its path key among the first *count keys; a new key takes the
// next slot while fewer than JUNCTION_MAX_WAYS are stored.
JunctionWayOut PlaceWayOut(const CRouteNodePoints& route, const AttrRoutePair& pair,
                           std::span<const NodeRef> via, const NodeRef& exit,
                           CString (&keys)[JUNCTION_MAX_WAYS], std::int32_t* count);
