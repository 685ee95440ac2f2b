/*
 * Reads the variable parts of junction records and matches their nodes with the route. The two
 * readers advance the caller's cursor, so they must be called in the order of the record's fields.
 * PlaceWayOut joins the route test with the grouping by path key, and the caller's keys and count
 * carry that grouping from record to record.
 */
#include "road/junction_ways.h"

#include <algorithm>

bool ReadNodeRefs(CAttrRecordCursor& cursor, std::int32_t count, std::vector<NodeRef>* out) {
    // Clearing first lets callers reuse one vector for all records.
    out->clear();
    for (std::int32_t i = 0; i < count; ++i) {
        NodeRef ref{};
        if (!cursor.ReadNodeRef(&ref)) {
            return false;
        }
        out->push_back(ref);
    }
    return true;
}

CString ReadRecordText(CAttrRecordCursor& cursor, const AttrRecordList& list, std::int32_t byteLength) {
    const std::size_t left = cursor.Ok() ? list.bytes.Size() - cursor.Position() : 0;
    // With 10 bytes left, a length of 25 becomes 10 and -1 becomes 0.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(byteLength, 0)), left);
    CString text;
    cursor.ReadText(length, &text);
    return text;
}

std::int32_t FollowRouteNodes(const CRouteNodePoints& route, std::int32_t from,
                              std::span<const NodeRef> items, std::int32_t* matched) {
    std::int32_t at = from;
    for (const NodeRef& item : items) {
        std::int32_t node = -1;
        // Starting at at + 1 keeps a point from matching twice.
        at = route.FindNodePoint(at + 1, &node, 1);
        if (at < 0 || node != item.node ||
            route.GetNodeMeshAt(at) != static_cast<std::uint32_t>(item.meshCode)) {
            return -1;
        }
        // Points matched before a failure stay written, so callers must check the return value.
        if (matched != nullptr) {
            *matched = at;
        }
    }
    return at;
}

CString WayOutPathKey(std::int32_t key1, std::int32_t key2, std::span<const NodeRef> via,
                      const NodeRef& exit) {
    CString key;
    key.Format(u"%d-%d", key1, key2);
    for (const NodeRef& item : via) {
        key.AppendFormat(u"-%d", item.node);
    }
    key.AppendFormat(u"-%d", exit.node);
    return key;
}

JunctionWayOut PlaceWayOut(const CRouteNodePoints& route, const AttrRoutePair& pair,
                           std::span<const NodeRef> via, const NodeRef& exit,
                           CString (&keys)[JUNCTION_MAX_WAYS], std::int32_t* count) {
    JunctionWayOut way;
    way.isRoute = CRoadAttributeLayer::IsRoutePath(route, pair.junctionPoint, via, exit, &way.exitPoint);
    const CString key = WayOutPathKey(pair.approachNode, pair.junctionNode, via, exit);
    // Only the first *count keys are in use.
    const auto found = std::find(keys, keys + *count, key);
    if (found != keys + *count) {
        way.slot = static_cast<int>(found - keys);
    } else if (*count < JUNCTION_MAX_WAYS) {
        keys[*count] = key;
        way.slot = (*count)++;
        way.added = true;
    }
    // When all slots are taken by other ways, slot is -1, but isRoute and exitPoint still hold.
    return way;
}
