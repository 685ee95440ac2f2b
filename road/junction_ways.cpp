#include "road/junction_ways.h"

#include <algorithm>

bool ReadNodeRefs(CAttrRecordCursor& cursor, std::int32_t count, std::vector<NodeRef>* out) {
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
        at = route.FindNodePoint(at + 1, &node, 1);
        if (at < 0 || node != item.node ||
            route.GetNodeMeshAt(at) != static_cast<std::uint32_t>(item.meshCode)) {
            return -1;
        }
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

int FindOrAddPathKey(CString (&keys)[JUNCTION_MAX_WAYS], std::int32_t* count, const CString& key,
                     bool* added) {
    *added = false;
    for (int i = 0; i < *count; ++i) {
        if (keys[i] == key) {
            return i;
        }
    }
    if (*count >= JUNCTION_MAX_WAYS) {
        return -1;
    }
    keys[*count] = key;
    *added = true;
    return (*count)++;
}
