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

// The slot of a path key among the first *count keys; a new key takes the next slot while fewer than
// JUNCTION_MAX_WAYS are stored (with *added set), else it has none (-1).
int FindOrAddPathKey(CString (&keys)[JUNCTION_MAX_WAYS], std::int32_t* count, const CString& key,
                     bool* added);
