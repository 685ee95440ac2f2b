// The junction-image layers' queries: the first image record of the junction found by the route walk whose
// nodes the route follows.
#include "road/junction_images.h"

namespace {

// CHighWayEnter and CGrade call this before the walk, which may meet no junction with records and
// so never write to the result.
void ResetImageInfo(JunctionImageInfo* out) {
    out->imageName = CString();
    out->entryIndex = -1;
    out->junctionIndex = -1;
    out->exitIndex = -1;
}

// The node point before the junction, with its node; negative when there is none.
std::int32_t PointBefore(const CRouteNodePoints& route, std::int32_t junction, std::int32_t* node) {
    // The search starts one point before the junction and runs backwards, so the junction's own
    // node is never the answer.
    return route.FindNodePoint(junction - 1, node, -1);
}

// The node argument must be the one found at this same point. The sign of the point is tested
// first, so a failed search never reaches GetNodeMeshAt with a negative index.
bool IsNodeAt(const CRouteNodePoints& route, std::int32_t point, std::int32_t node, const NodeRef& ref) {
    return point >= 0 && node == ref.node &&
           route.GetNodeMeshAt(point) == static_cast<std::uint32_t>(ref.meshCode);
}

} // namespace

CHighWayEnter::CHighWayEnter(CNaviCommon* common, const CString& path) : CRoadAttributeLayer(common, path) {}

int CHighWayEnter::GetEnterImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                                 const CRouteNodePoints* route, JunctionImageInfo* out) {
    ResetImageInfo(out);
    return WalkRouteNodes(route, first, last, direction, false,
                          [&](const AttrRouteNode& at, const AttrRecordList& list) {
                              // The cursor runs through the records one after another, and each
                              // starts where the last one ended. A record must therefore be read
                              // to its end even when it is then turned down.
                              CAttrRecordCursor cursor(list.bytes);
                              std::vector<NodeRef> items;
                              for (std::int32_t r = 0; r < list.count; ++r) {
                                  std::int32_t entryNode = 0;
                                  NodeRef exit{};
                                  std::int8_t nameLength = 0;
                                  // The count is signed here, unlike in the other two queries: a
                                  // stored byte of 0xFF is -1 and reads no items, where CBranch
                                  // and CGrade would read 255.
                                  std::int8_t itemCount = 0;
                                  if (!cursor.ReadInt32(&entryNode) || !cursor.ReadNodeRef(&exit) ||
                                      !cursor.ReadInt8(&nameLength) || !cursor.ReadInt8(&itemCount) ||
                                      !ReadNodeRefs(cursor, itemCount, &items)) {
                                      break; // a record cut by the block ends the list
                                  }
                                  // The name is read before any test because reading it moves the
                                  // cursor. A continue placed above this line would make the next
                                  // record start inside the text.
                                  const CString name = ReadRecordText(cursor, list, nameLength);
                                  out->entryIndex = -1;
                                  std::int32_t beforeNode = -1;
                                  const std::int32_t before = PointBefore(*route, at.point, &beforeNode);
                                  // The record stores only a number for its entry node, so no mesh
                                  // is compared here, while CGrade tests both.
                                  if (before < 0 || beforeNode != entryNode) {
                                      continue;
                                  }
                                  // This is set before the remaining tests, so entryIndex can hold
                                  // a point while imageName is still empty.
                                  out->entryIndex = before;
                                  // With a first index of 4 and a last point of 20, an entry point
                                  // of 4 is refused, while 5 and 20 pass.
                                  if (before <= first.index || before > last) {
                                      continue;
                                  }
                                  // The items run from the junction on: the first is compared with the
                                  // junction's node point, and
                                  // the exit with the node point after the last item.
                                  std::int32_t exitPoint = -1;
                                  // Take node points 5, 7, 9 and 12 with the junction at 7: before
                                  // is 5, two items must match 7 and 9, and the exit must match
                                  // 12.
                                  if (!IsRoutePath(*route, before, items, exit, &exitPoint)) {
                                      continue;
                                  }
                                  out->exitIndex = exitPoint;
                                  out->imageName = name;
                                  out->junctionIndex = at.point;
                                  // This ends only the list of this key. The lambda returns
                                  // nothing, so the walk's result does not tell whether a record
                                  // matched; imageName does.
                                  break;
                              }
                          });
}

CBranch::CBranch(CNaviCommon* common, const CString& path) : CRoadAttributeLayer(common, path) {}

int CBranch::GetBranchImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                            const CRouteNodePoints* route, JunctionImageInfo* out) {
    // This query has no entry point, so entryIndex keeps whatever the caller had in it.
    out->imageName = CString();
    out->junctionIndex = -1;
    out->exitIndex = -1;
    return WalkRouteNodes(route, first, last, direction, true,
                          [&](const AttrRouteNode& at, const AttrRecordList& list) {
                              CAttrRecordCursor cursor(list.bytes);
                              std::vector<NodeRef> items;
                              for (std::int32_t r = 0; r < list.count; ++r) {
                                  std::int8_t nameLength = 0;
                                  std::uint8_t itemCount = 0;
                                  if (!cursor.ReadInt8(&nameLength) || !cursor.ReadUInt8(&itemCount) ||
                                      !ReadNodeRefs(cursor, itemCount, &items)) {
                                      break;
                                  }
                                  const CString name = ReadRecordText(cursor, list, nameLength);
                                  // Matching starts at the node point after the junction. With the
                                  // junction at 7 and the next node points at 9 and 12, two
                                  // matching items give 12. A record without items gives 7 itself,
                                  // so it matches any route and hides the records after it.
                                  const std::int32_t lastItem = FollowRouteNodes(*route, at.point, items);
                                  if (lastItem >= 0) {
                                      out->imageName = name;
                                      out->junctionIndex = at.point;
                                      out->exitIndex = lastItem;
                                      break;
                                  }
                              }
                          });
}

CGrade::CGrade(CNaviCommon* common, const CString& path) : CRoadAttributeLayer(common, path) {}

int CGrade::GetGradeImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                          const CRouteNodePoints* route, JunctionImageInfo* out) {
    ResetImageInfo(out);
    return WalkRouteNodes(
        route, first, last, direction, false, [&](const AttrRouteNode& at, const AttrRecordList& list) {
            CAttrRecordCursor cursor(list.bytes);
            std::vector<NodeRef> items;
            for (std::int32_t r = 0; r < list.count; ++r) {
                NodeRef entry{};
                std::int8_t nameLength = 0;
                std::uint8_t itemCount = 0;
                if (!cursor.ReadNodeRef(&entry) || !cursor.ReadInt8(&nameLength) ||
                    !cursor.ReadUInt8(&itemCount) || !ReadNodeRefs(cursor, itemCount, &items)) {
                    break;
                }
                const CString name = ReadRecordText(cursor, list, nameLength);
                std::int32_t beforeNode = -1;
                const std::int32_t before = PointBefore(*route, at.point, &beforeNode);
                // The entry node is checked by number and mesh before the items, so a record for
                // another approach leaves the result untouched.
                if (!IsNodeAt(*route, before, beforeNode, entry)) {
                    continue;
                }
                out->entryIndex = before;
                // FollowRouteNodes writes exitIndex at each item that matches, even if a later one
                // fails. If one record matched its first item at point 9 and failed on its second,
                // a following record without items would otherwise keep that 9.
                out->exitIndex = -1;
                // The return value serves only as the test. Without items it is the junction's
                // point, but exitIndex stays -1, unlike in CBranch.
                if (FollowRouteNodes(*route, at.point, items, &out->exitIndex) >= 0) {
                    out->imageName = name;
                    out->junctionIndex = at.point;
                    break;
                }
            }
        });
}
