// The guide points ahead on the route and the junction records of the next one: the list follows the
// vehicle (passed points drop off the front, new ones are appended), on a highway it is filled ahead up to
// the first point off the highway, and the lane, direction and branch-picture records are fetched once per
// guide point (the fetch keys).
#include "guidance/guidance_tables.h"
#include "mainmap/dlg_main_map.h"

using namespace guidance_tables;

namespace {

constexpr int kGuideKindLeftOut = 11;

bool InRange(int index, int first, int end) {
    return index >= first && index < end;
}

} // namespace

// Junction lookups start at the last passed guide point, which stays the same while the vehicle
// drives between two points; until one is passed, they start at m_RoutePos.
RoutePosition CDlgMainMap::GuideSearchStart() const {
    return m_PassedGuideItem.pointIndex >= 0 ? PointOf(m_PassedGuideItem) : m_RoutePos;
}

// Drops passed points first, asks the engine for a first point if none is left, then lets the
// highway state choose between filling far ahead and looking one point on.
void CDlgMainMap::UpdateGuideItems(int phase) {
    const bool running = m_NaviState == NAVI_STATE_DEMO || (m_NaviState == NAVI_STATE_GUIDANCE && phase == 2);
    if (!running)
        return;
    try {
        const RoutePosition position = GetRoutePosition();
        if (position.index == -1)
            return;
        DropPassedGuideItems(position);
        bool highway = false;
        if (m_GuideList.empty()) {
            GuideItem first;
            const std::int32_t answer = m_Engine->GetNextGuidance(position, &first);
            m_OnHighway = answer;
            if (answer < 0 || first.pointIndex == -1) {
                m_GuideList.clear();
                return;
            }
            if (first.guideKind != kGuideKindLeftOut)
                m_GuideList.push_back(first);
            highway = m_OnHighway == 1;
        } else {
            highway = m_GuideList.front().highwayFlag == 1;
            m_OnHighway = highway ? 1 : 0;
        }
        if (highway) {
            if (m_HighwayListComplete == 0) {
                // The fill resumes one route point after the last entry, so that entry is not
                // found again: a list ending at point 120 continues from 121.
                RoutePosition from =
                    m_GuideList.empty() ? position : RoutePosition{m_GuideList.back().pointIndex + 1, 0.0};
                // An answer other than 1 ends the loop, but the point that came with it is still
                // handled. Unless that point is off the highway, the list stays incomplete and the
                // next update resumes the fill.
                for (std::int32_t answer = 1; answer == 1;) {
                    GuideItem next;
                    answer = m_Engine->GetNextGuidance(from, &next);
                    if (next.pointIndex == -1)
                        break;
                    if (next.highwayFlag == 0) {
                        m_HighwayListComplete = 1;
                        break;
                    }
                    // Moves on before the kind test: a point left out of the list must be stepped
                    // over as well, or the next query would start at the same place and find it
                    // again.
                    from = RoutePosition{next.pointIndex + 1, 0.0};
                    if (next.guideKind != kGuideKindLeftOut)
                        m_GuideList.push_back(next);
                }
            }
            m_JunctionIndex = FindJunctionItem();
            if (m_JunctionIndex != -1) {
                m_JunctionKind = BuildJunctionData(m_JunctionIndex);
                // The branch picture is looked up only while m_ShowBranch is set; if it exists, 7
                // replaces the result of BuildJunctionData, which ranges from 0 to 6.
                if (m_ShowBranch && FindBranchPicture(m_GuideList[static_cast<std::size_t>(m_JunctionIndex)],
                                                      GuideSearchStart(), &m_BranchImage) == 1)
                    m_JunctionKind = 7;
            }
            return;
        }
        m_HighwayListComplete = 0;
        if (!m_GuideList.empty()) {
            GuideItem next;
            const std::int32_t answer = m_Engine->GetNextGuidance(PointOf(m_GuideList.front()), &next);
            // The search starts at the front entry, so it may return a point the list already
            // holds. With entries 40 and 75 it can find 75 again, which is not greater than 75 and
            // is not added.
            if (next.pointIndex != -1 && answer == 0 && next.pointIndex > m_GuideList.back().pointIndex)
                m_GuideList.push_back(next);
        }
    } catch (CException& e) {
        e.Delete();
    }
}

// Keeps the last removed point for GuideSearchStart. With points 12, 18 and 30 and the vehicle at
// 18, the first two go and 18 is kept as passed. Indices into the list taken before the call may
// no longer fit.
void CDlgMainMap::DropPassedGuideItems(RoutePosition position) {
    // A point at the position's own route point counts as passed.
    while (!m_GuideList.empty() && m_GuideList.front().pointIndex <= position.index) {
        m_PassedGuideItem = m_GuideList.front();
        m_GuideList.erase(m_GuideList.begin());
    }
}

void CDlgMainMap::ClearGuidanceInfo(int keepRoadName) {
    // No guide point has index -1, so the reset keys force a new fetch. Clearing the records alone
    // would let BuildJunctionData take the empty ones as already fetched.
    m_LaneInfoKey = m_NextLaneInfoKey = m_CrossDirectionKey = m_DirectionInfoKey = -1;
    m_EnterImageKey = m_BranchImageKey = m_GradeImageKey = -1;
    m_NextCrossShown = 0;
    m_OnHighway = 0;
    m_JunctionKind = 0;
    m_PanelOpen = 1;
    m_LaneInfo = LaneInfo{};
    m_NextLaneInfo = LaneInfo{};
    m_DirectionInfo = DirectionInfo{};
    m_EnterImage = JunctionImageInfo{};
    m_GradeImage = JunctionImageInfo{};
    m_BranchImage = JunctionImageInfo{};
    if (keepRoadName == 0) {
        m_RoadClass = m_ShownRoadClass = 0;
        m_RoadNo = m_ShownRoadNo = 0;
        m_RoadName.Empty();
        m_ShownRoadName.Empty();
    }
}

// The list is in route order, so the first match is the nearest junction with a turn; straight
// codes are passed over, and -1 means none was found.
int CDlgMainMap::FindJunctionItem() const {
    for (std::size_t i = 0; i < m_GuideList.size(); ++i) {
        if (IsJunctionKind(m_GuideList[i].guideKind) && IsTurnCode(m_GuideList[i].directionCode))
            return static_cast<int>(i);
    }
    return -1;
}

// Returns 0 when the junction has no side, otherwise 1 to 6 from its side and that of a close
// following junction. The record keys are set only after a successful lookup, so a failed one is
// tried again on the next call.
int CDlgMainMap::BuildJunctionData(int index) {
    if (index < 0 || index >= static_cast<int>(m_GuideList.size()))
        return 0;
    const GuideItem junction = m_GuideList[static_cast<std::size_t>(index)];
    LaneInfo lanes;
    if (m_LaneInfoKey != junction.pointIndex) {
        const int found = GetGuideLaneInfo(junction, &lanes);
        m_LaneInfo = lanes;
        if (found)
            m_LaneInfoKey = junction.pointIndex;
    }
    DirectionInfo directions;
    if (m_DirectionInfoKey != junction.pointIndex) {
        if (GetGuideDirectionInfo(junction, &directions)) {
            m_DirectionInfo = directions;
            m_DirectionInfoKey = junction.pointIndex;
            // The conversion overwrites the readings in place, so it belongs inside the fetch,
            // where it runs once per fetched record.
            if (m_Common->GetLanguage() == LANG_ENGLISH) {
                for (int path = 0; path < std::min(3, PathCount(m_DirectionInfo)); ++path) {
                    for (int name = 0; name < NameCount(m_DirectionInfo, path); ++name) {
                        CString& reading = m_DirectionInfo.secondText[path][name];
                        reading = m_Common->KatakanaToRomaji(reading);
                    }
                }
            }
        } else {
            m_DirectionInfo = directions;
        }
    }
    const int first = GetJunctionSide(junction, lanes, directions);
    if (first < 0)
        return 0;
    int second = -1;
    if (index + 1 < static_cast<int>(m_GuideList.size())) {
        const GuideItem next = m_GuideList[static_cast<std::size_t>(index + 1)];
        // Only the entry right after the junction is considered, and only within
        // m_SearchNextJctDist of it; otherwise the second side stays -1.
        if (m_Engine->GetRouteDistance(PointOf(junction), PointOf(next)) <= m_SearchNextJctDist) {
            LaneInfo nextLanes;
            DirectionInfo nextDirections;
            if (GetLaneInfoAt(next, PointOf(junction), &nextLanes)) {
                m_NextLaneInfo = nextLanes;
                m_NextLaneInfoKey = junction.pointIndex;
                if (!GetDirectionInfoAt(next, PointOf(junction), &nextDirections))
                    nextDirections = DirectionInfo{};
            } else {
                m_NextLaneInfo = nextLanes;
            }
            second = GetJunctionSide(next, m_NextLaneInfo, nextDirections);
        }
    }
    // A right turn (0) alone gives 1, followed by a right 2, by a left 3. Left turns (1) use 4, 5
    // and 6 in the same way, so left then right gives 5.
    if (first == 0)
        return second == 0 ? 2 : second == 1 ? 3 : 1;
    return second == 0 ? 5 : second == 1 ? 6 : 4;
}

// Returns 0 for right, 1 for left and -1 for neither. The lanes of the route's path decide when
// both records can tell; otherwise the point's direction code does.
int CDlgMainMap::GetJunctionSide(const GuideItem& item, const LaneInfo& lanes,
                                 const DirectionInfo& directions) const {
    if (!IsJunctionKind(item.guideKind))
        return -1;
    const int laneCount = LaneCount(lanes);
    if (directions.junctionIndex >= 0 && directions.exitIndex >= 0 && laneCount > 0) {
        constexpr int kRightSide = 1;
        constexpr int kLeftSide = 2;
        int marks[JUNCTION_MAX_WAYS] = {};
        bool left = false;
        bool right = false;
        const int paths = PathCount(lanes);
        for (int path = 0; path < paths; ++path) {
            // A path that owns the outermost lane on one edge only leads to that side: with three
            // lanes, flags 1,0,0 mark left and 0,1,1 mark right.
            const bool first = lanes.laneFlag[path][0] == 1;
            const bool last = lanes.laneFlag[path][laneCount - 1] == 1;
            if (first && !last) {
                marks[path] = kLeftSide;
                left = true;
            } else if (!first && last) {
                marks[path] = kRightSide;
                right = true;
            }
        }
        // A path covering both edges gets the side still missing: beside a left path 1,0,0, a path
        // 1,1,1 becomes right. With a single lane no path is marked above, so the first path using
        // it becomes left and the next right.
        if (!(left && right)) {
            for (int path = 0; path < paths; ++path) {
                if (marks[path] != 0 || lanes.laneFlag[path][0] != 1 ||
                    lanes.laneFlag[path][laneCount - 1] != 1)
                    continue;
                if (left) {
                    marks[path] = kRightSide;
                    right = true;
                } else {
                    marks[path] = kLeftSide;
                    left = true;
                }
            }
        }
        const int routePath = RoutePath(lanes);
        if (left && right && routePath >= 0) {
            bool matched = false;
            // The lane marks count only if the direction record lists the route's path key with at
            // least one text; a match without text ends the search.
            for (int path = 0; path < PathCount(directions); ++path) {
                if (directions.pathKey[path] != lanes.pathKey[routePath])
                    continue;
                if (directions.textCount[path] < 1)
                    break;
                matched = true;
            }
            if (matched && marks[routePath] == kRightSide)
                return 0;
            if (matched && marks[routePath] == kLeftSide)
                return 1;
        }
    }
    if (IsRightCode(item.directionCode))
        return 0;
    if (IsLeftCode(item.directionCode))
        return 1;
    return -1;
}

// The output is written only on success, so a caller's record survives a failure. The point must
// lie from the record's approach up to, but not including, its exit.
int CDlgMainMap::GetLaneInfoAt(const GuideItem& item, RoutePosition from, LaneInfo* out) {
    LaneInfo found;
    if (m_Engine->FindLaneInfo(from, item.pointIndex, -1, &found) != 1)
        return 0;
    if (!InRange(item.pointIndex, found.approachIndex, found.exitIndex) || LaneCount(found) <= 0)
        return 0;
    *out = found;
    return 1;
}

int CDlgMainMap::GetDirectionInfoAt(const GuideItem& item, RoutePosition from, DirectionInfo* out) {
    DirectionInfo found;
    if (m_Engine->FindDirectionInfo(from, item.pointIndex, -1, &found) != 1)
        return 0;
    if (!AcceptJunctionRecord(item, from, found.junctionIndex, found.exitIndex) || PathCount(found) <= 0)
        return 0;
    *out = found;
    return 1;
}

// With an end of -1, a junction starting 300 from the search start is accepted for a point whose
// distance is 350 and refused for one at 250.
bool CDlgMainMap::AcceptJunctionRecord(const GuideItem& item, RoutePosition from, int first, int end) {
    if (InRange(item.pointIndex, first, end))
        return true;
    // A junction whose end lies beyond what the record knows counts when it lies no farther than the point.
    return end == -1 && first >= 0 &&
           m_Engine->GetRouteDistance(from, RoutePosition{first, 0.0}) <= item.distance;
}

int CDlgMainMap::GetGuideLaneInfo(const GuideItem& item, LaneInfo* out) {
    return GetLaneInfoAt(item, GuideSearchStart(), out);
}

int CDlgMainMap::GetGuideDirectionInfo(const GuideItem& item, DirectionInfo* out) {
    return GetDirectionInfoAt(item, GuideSearchStart(), out);
}

int CDlgMainMap::FindBranchPicture(const GuideItem& item, RoutePosition from, JunctionImageInfo* out) {
    out->imageName.Empty();
    JunctionImageInfo found;
    const bool lookedUp = m_Engine->FindBranchImage(from, item.pointIndex, -1, &found) == 1;
    return TakeJunctionPicture(item, from, lookedUp, found, found.junctionIndex, &m_BranchImageKey, u"B\\",
                               out);
}

// Once the record is accepted, the output and the key are set even if the result is 0; a result of
// 1 also needs a picture name and an existing picture.
int CDlgMainMap::TakeJunctionPicture(const GuideItem& item, RoutePosition from, bool lookedUp,
                                     const JunctionImageInfo& found, int first, int* key,
                                     const char16_t* folder, JunctionImageInfo* out) {
    if (!lookedUp || !AcceptJunctionRecord(item, from, first, found.exitIndex))
        return 0;
    *out = found;
    *key = item.pointIndex;
    if (out->imageName.IsEmpty())
        return 0;
    return JunctionPictureExists(m_Common, folder, out->imageName) ? 1 : 0;
}

// 2 is right, 3 left, 1 straight and 0 a code in none of these groups.
int CDlgMainMap::GetTurnGroup(const GuideItem& item) {
    if (IsRightCode(item.directionCode))
        return 2;
    if (IsLeftCode(item.directionCode))
        return 3;
    return IsStraightCode(item.directionCode) ? 1 : 0;
}

int CDlgMainMap::GetLaneTurnGroup(const GuideItem& item, const LaneInfo& lanes) {
    const int count = LaneCount(lanes);
    const int routePath = RoutePath(lanes);
    // A record without the route's path carries no lane information for the turn.
    if (count <= 2 || routePath < 0)
        return GetTurnGroup(item);
    // The turn group applies only when the route's path covers both outer lanes. With four lanes,
    // flags 1,1,1,1 keep it, while 0,0,1,1 give 1.
    const bool both = lanes.laneFlag[routePath][0] == 1 && lanes.laneFlag[routePath][count - 1] == 1;
    return both ? GetTurnGroup(item) : 1;
}

// Measured anew from the current route position. A stored distance of zero or less gives 0 without
// asking the engine, and a negative answer also becomes 0.
double CDlgMainMap::GetDistanceToGuideItem(const GuideItem& item) {
    if (item.distance <= 0)
        return 0.0;
    const double distance = m_Engine->GetRouteDistance(GetRoutePosition(), PointOf(item));
    return distance < 0.0 ? 0.0 : distance;
}
