// The direction-name layer's query: the sign texts of the junction that the route walk finds, gathered per
// way out.
#include "road/direction_names.h"

#include "platform/base/little_endian.h"

#include <algorithm>

namespace {

// Makes the counts zero, the texts empty and the indices -1. The kinds, flags and way-out values
// stay as they were: they are written again when a record fills their slot, and count only below
// pathCount and textCount.
void ResetDirectionInfo(DirectionInfo* out) {
    out->pathCount = 0;
    for (int way = 0; way < JUNCTION_MAX_WAYS; ++way) {
        out->pathKey[way] = CString();
        out->textCount[way] = 0;
        for (int text = 0; text < DIRECTION_MAX_TEXTS; ++text) {
            out->signText[way][text] = CString();
            out->secondText[way][text] = CString();
        }
    }
    out->routePath = -1;
    out->junctionIndex = -1;
    out->exitIndex = -1;
}

struct DirectionRecord {
    NodeRef exit{};
    std::uint16_t junctionValue = 0;
    std::uint16_t wayOutValue = 0;
    std::int16_t kind = 0;
    std::vector<NodeRef> via;
    CString sign;
    CString second;
};

// The next record; false when its fixed part and items do not lie whole in the list. Texts that run past
// the list keep the bytes that are there.
bool ReadDirectionRecord(CAttrRecordCursor& cursor, const AttrRecordList& list, DirectionRecord* record) {
    // The 17 bytes are the exit (0 to 7), junction value (8), way-out value (10), kind (12), the
    // two text lengths (14 and 15) and the via count (16).
    const std::uint8_t* head = cursor.Take(DIRECTION_RECORD_HEAD_SIZE);
    if (head == nullptr) {
        return false;
    }
    record->exit = NodeRef{ReadInt32Le(head), ReadInt32Le(head + 4)};
    record->junctionValue = ReadUInt16Le(head + 8);
    record->wayOutValue = ReadUInt16Le(head + 10);
    record->kind = ReadInt16Le(head + 12);
    // The via items lie between the head and the texts, so the cursor has to pass them first.
    if (!ReadNodeRefs(cursor, head[16], &record->via)) {
        return false;
    }
    // Lengths are in bytes: a sign of four UTF-16 units has 8 here.
    record->sign = ReadRecordText(cursor, list, head[14]);
    record->second = ReadRecordText(cursor, list, head[15]);
    return true;
}

} // namespace

CDirection::CDirection(CNaviCommon* common, const CString& path) : CRoadAttributeLayer(common, path) {}

int CDirection::GetDirectionInfo(RoutePosition first, std::int32_t last, std::int32_t direction,
                                 const CRouteNodePoints* route, DirectionInfo* out) {
    if (first.index < 0) {
        return 0;
    }
    ResetDirectionInfo(out);
    return WalkRoutePairs(
        route, first, last, direction, [&](const AttrRoutePair& pair, const AttrRecordList& list) {
            CAttrRecordCursor cursor(list.bytes);
            DirectionRecord record;
            // A record's size is known only by reading it, so the first one that fails ends the
            // list; those before it stay in the result.
            for (std::int32_t r = 0; r < list.count && ReadDirectionRecord(cursor, list, &record); ++r) {
                // The keys and their count go in with each record, so that records of one way out
                // gather in one slot.
                const JunctionWayOut way =
                    PlaceWayOut(*route, pair, record.via, record.exit, out->pathKey, &out->pathCount);
                const int slot = way.slot;
                if (slot >= 0) {
                    if (way.added) {
                        out->textCount[slot] = 0;
                    }
                    // A way out with ten texts drops the rest.
                    if (out->textCount[slot] < DIRECTION_MAX_TEXTS) {
                        // With two texts held, the new one goes to index 2 and the count becomes
                        // 3.
                        const int text = out->textCount[slot]++;
                        out->signText[slot][text] = record.sign;
                        out->secondText[slot][text] = record.second;
                        out->textKind[slot][text] = record.kind;
                    }
                    // Outside the limit test: an eleventh record loses its texts but still sets
                    // these.
                    out->wayOutValue[slot] = record.wayOutValue;
                    out->routeFlag[slot] = way.isRoute ? 1 : 0;
                    if (way.isRoute) {
                        out->routePath = slot;
                    }
                }
                // Taken even from a record without a slot.
                out->junctionValue = record.junctionValue;
                out->junctionIndex = pair.junctionPoint;
                // Likewise, so exitIndex can be set while routePath is still -1.
                if (way.isRoute) {
                    out->exitIndex = way.exitPoint;
                }
            }
        });
}
