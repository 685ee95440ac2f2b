// The guidance panel chosen at each position update: on a highway the junction picture, the junction board
// or the facility list; on an ordinary road the entrance or grade picture, the enlarged crossing map, the
// schematic or the plain crossing panel, by the route distance to the next guide point and the settings.
// The answer tells the dispatcher whether the panel must be rebuilt.
#include "guidance/guidance_tables.h"
#include "mainmap/dlg_main_map.h"

using namespace guidance_tables;

namespace {

// Only guide points of this kind are looked up for an entrance picture; the voice prompts test for
// the same value.
constexpr int kEntranceKind = 1;

} // namespace

// Works from the most special panel to the plainest and returns at the first that fits. The key
// members hold the guide point a lookup was made for: while a key is ahead of the car the result
// is kept, and once the car reaches it the lookup is made again. A key of 40 is kept at index 35
// and renewed at 40.
BOOL CDlgMainMap::SelectGuidancePanel(int phase) {
    BOOL changed = FALSE;
    // Once changed is TRUE it stays so, even if a later call sets the same kind again.
    auto setKind = [&](int kind) {
        if (m_PanelKind != kind)
            changed = TRUE;
        m_PanelKind = kind;
    };
    try {
        const int cur = GetRoutePosition().index;
        if (m_GuideList.empty() || cur < 0) {
            setKind(PANEL_NONE);
            return changed;
        }
        // The car is past the first guide point, as with point 12 at index 13. One point is
        // dropped per call and a rebuild is forced; the next call looks at the one that follows.
        if (m_GuideList.front().pointIndex < cur) {
            m_PanelKind = PANEL_NONE;
            m_GuideList.erase(m_GuideList.begin());
            return TRUE;
        }
        // During guidance the choice is made in phase 2 alone, while the demo chooses in every
        // phase. Passed points are dropped before this test, so that happens in any phase.
        if (m_NaviState == NAVI_STATE_GUIDANCE && phase != 2)
            return FALSE;
        const int count = static_cast<int>(m_GuideList.size());
        if (m_OnHighway == 1) {
            // The list shrinks as points are passed, so the page is held to the last entry; the
            // list is not empty here.
            if (m_HighwayListPage >= count)
                m_HighwayListPage = count - 1;
            const bool junction = m_JunctionIndex >= 0 && m_JunctionIndex < count;
            // The -1.0 for no junction would pass the distance tests below, which is why they ask
            // for junction as well.
            const double d =
                junction ? m_Engine->GetRouteDistance(
                               m_RoutePos, PointOf(m_GuideList[static_cast<std::size_t>(m_JunctionIndex)]))
                         : -1.0;
            m_CrossZoomShown = 0;
            if (m_JunctionKind == 7 && junction && d <= m_ShowBranchDist) {
                setKind(PANEL_JCT_PICTURE);
                return changed;
            }
            // Within its distance the junction board takes the place of the facility list, which
            // is shown the rest of the time.
            setKind(junction && d <= m_ShowNaviJctDist ? PANEL_JCT_BOARD : PANEL_HIGHWAY_LIST);
            return changed;
        }

        m_HighwayListPage = 0;
        const GuideItem first = m_GuideList.front();
        const RoutePosition from = GuideSearchStart();
        const double d = m_Engine->GetRouteDistance(m_RoutePos, PointOf(first));
        // The key moves only when lane data was found, so a failed lookup is tried again at the
        // next update.
        if (m_LaneInfoKey <= cur) {
            LaneInfo lanes;
            if (GetGuideLaneInfo(first, &lanes)) {
                m_LaneInfo = lanes;
                m_LaneInfoKey = first.pointIndex;
                changed = TRUE;
            }
        }
        if (count < 2) {
            m_NextCrossShown = 0;
        } else if (m_NextLaneInfoKey <= first.pointIndex) {
            const GuideItem second = m_GuideList[1];
            m_NextCrossShown = 0;
            if (second.distance <= m_SearchNextLaneDist) {
                m_NextCrossShown = 1;
                LaneInfo lanes;
                // The search for the second point starts at the first, so the first must not be
                // the route's end.
                if (first.pointIndex < m_Engine->GetRoutePointCount() - 1 &&
                    GetLaneInfoAt(second, PointOf(first), &lanes)) {
                    m_NextLaneInfo = lanes;
                    m_NextLaneInfoKey = second.pointIndex;
                }
            }
        }
        // Returns the answer as well, so each caller can leave with one statement.
        auto plainCross = [&] {
            m_CrossZoomShown = 0;
            setKind(PANEL_CROSS);
            return changed;
        };
        if (m_CrossZoomMapMode != 1)
            return plainCross();
        // A negative distance is no distance and fits none of the panels chosen by nearness.
        if (d >= 0.0 && d <= m_HighWayEnterDist) {
            if (m_EnterImageKey <= cur) {
                if (FindEnterPicture(first, from, &m_EnterImage)) {
                    setKind(PANEL_HIGHWAY_ENTRANCE);
                    return changed;
                }
            } else if (m_PanelKind == PANEL_HIGHWAY_ENTRANCE) {
                return changed;
            }
        }
        if (m_ShowGrade) {
            if (d < 0.0)
                return plainCross();
            if (d <= m_ShowGradeDist) {
                if (m_GradeImageKey <= cur) {
                    if (FindGradePicture(first, from, &m_GradeImage)) {
                        setKind(PANEL_GRADE_SEPARATION);
                        return changed;
                    }
                } else if (m_PanelKind == PANEL_GRADE_SEPARATION) {
                    return changed;
                }
            }
        }
        if (d < 0.0)
            return plainCross();
        // The enlargement is kept for real turns; other codes go on to the schematic or the plain
        // crossing.
        if (d <= m_ZoomCrossDistFar && IsTurnCode(first.directionCode)) {
            setKind(PANEL_CROSS_ZOOM);
            m_CrossZoomShown = 1;
            return changed;
        }
        if (d < m_ShowNaviBoardDist) {
            if (m_CrossDirectionKey <= cur) {
                DirectionInfo directions;
                if (m_Engine->FindDirectionInfo(from, first.pointIndex, -1, &directions) == 1) {
                    // The guide point must lie from the junction's index up to, but not including,
                    // the exit's: with 30 and 45, point 45 is refused.
                    if (first.pointIndex >= directions.junctionIndex &&
                        first.pointIndex < directions.exitIndex && directions.junctionValue > 0) {
                        m_DirectionInfo = directions;
                        m_PanelKind = PANEL_CROSS_SCHEMATIC;
                        changed = TRUE;
                    }
                    // Set even when the directions were refused, so the same point is not looked
                    // up again.
                    m_CrossDirectionKey = first.pointIndex;
                }
            }
            if (m_DirectionInfo.junctionValue == 0) {
                m_CrossZoomShown = 0;
                setKind(PANEL_CROSS);
            }
            return changed;
        }
        return plainCross();
    } catch (CException& e) {
        e.Delete();
        return changed;
    }
}

// Returns 1 only when the engine's entry covers this guide point and the picture exists. The
// output is overwritten in both outcomes, so an earlier picture cannot remain in it.
int CDlgMainMap::FindEnterPicture(const GuideItem& item, RoutePosition from, JunctionImageInfo* out) {
    if (item.guideKind != kEntranceKind)
        return 0;
    JunctionImageInfo found;
    m_Engine->FindHighwayEntranceImage(from, item.pointIndex, -1, &found);
    bool accepted = false;
    if (item.pointIndex < found.entryIndex || item.pointIndex >= found.exitIndex) {
        *out = JunctionImageInfo{};
    } else {
        *out = found;
        // Stored before the file is checked, so a missing picture is not searched for at each
        // update.
        m_EnterImageKey = item.pointIndex;
        accepted = true;
    }
    if (out->imageName.IsEmpty() || !accepted)
        return 0;
    return JunctionPictureExists(m_Common, u"E\\", out->imageName) ? 1 : 0;
}

// Passes the address of its own key to the shared helper, which keeps grade and entrance lookups
// apart.
int CDlgMainMap::FindGradePicture(const GuideItem& item, RoutePosition from, JunctionImageInfo* out) {
    JunctionImageInfo found;
    const bool lookedUp = m_Engine->FindGradeImage(from, item.pointIndex, -1, &found) == 1;
    return TakeJunctionPicture(item, from, lookedUp, found, found.entryIndex, &m_GradeImageKey, u"G\\", out);
}
