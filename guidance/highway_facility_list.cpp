// The highway facility list: three rows of the facilities ahead on the highway, the nearest at the bottom,
// each with its background, kind icon, turn arrow, name and route distance; the strip of the next junction
// above them; and the three page buttons that move the list one facility on, one back, or between the
// nearest and the last facility of the highway.
#include "guidance/guidance_tables.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

using namespace guidance_tables;

namespace {

constexpr int kListRows = 3;
// The facility kind of a highway exit: its row has a style of its own.
constexpr int kExitKind = 2;
constexpr int kExitStyle = 2;
constexpr int kNearestStyle = 0;
constexpr int kOtherStyle = 1;
// How often the Now button asks for more of the highway before it jumps to the last facility.
constexpr int kFillCallsForLast = 5;

} // namespace

double CDlgMainMap::GetDistanceAhead(const GuideItem& item) {
    const double distance = m_Engine->GetRouteDistance(m_RoutePos, PointOf(item));
    return distance < 0.0 ? 0.0 : distance;
}

void CDlgMainMap::ShowJunctionStripText(const GuideItem& junction) {
    if (m_GuideList.empty() || junction.name.IsEmpty())
        return;
    CString text;
    FormatGuideDistance(text, GetDistanceAhead(junction));
    m_SkinTxtHighWayJctInfoDist->SetText(text);
    m_SkinTxtHighWayJctInfoName->SetText(junction.name);
}

void CDlgMainMap::ShowHighWayInfo(BOOL refresh) {
    // The junction group shares the panel's area.
    for (CSkinControl* control : std::initializer_list<CSkinControl*>{
             m_SkinPicHighWayJctImgInfo, m_SkinPicHighWayJctInfo, m_SkinTxtHighWayJctInfoName,
             m_SkinTxtHighWayJctInfoDist, m_SkinBtnOpenJctInfo, m_SkinBtnCloseJctInfo, m_SkinImgDirectR,
             m_SkinImgDirectL, m_SkinImgDirectC})
        control->SetVisible(false);
    for (CSkinControl* control : std::initializer_list<CSkinControl*>{
             m_SkinBtnNextHighWayInfo, m_SkinBtnPrevHighWayInfo, m_SkinBtnNowHighWayInfo, m_SkinHighWayDialog,
             m_SkinPicMapInfoSep})
        control->SetVisible(true);
    m_SkinHighWayDialog->GetDrawDC()->FillSolidRect(0, 0, m_SkinHighWayDialog->GetWidth(),
                                                    m_SkinHighWayDialog->GetHeight(), m_NaviBackColor);
    m_SkinBtnCloseHighWayInfo->SetVisible(true);

    const int count = static_cast<int>(m_GuideList.size());
    if (refresh == TRUE) {
        m_SkinBtnNextHighWayInfo->SetEnabled(m_HighwayListPage < count - 1);
        m_SkinBtnPrevHighWayInfo->SetEnabled(m_HighwayListPage > 0);
        m_SkinBtnNowHighWayInfo->SetEnabled(count > 1);
    }
    for (int row = 0; row < kListRows; ++row) {
        const int index = m_HighwayListPage + row;
        if (index < 0 || index >= count) {
            // Row 0 stays as it is: the page lies inside the list whenever the panel is chosen. It is never
            // read past the list's end, though, when a page button ran ahead of a list that became shorter.
            if (row > 0)
                ShowFacilityRow(row, false);
            continue;
        }
        const GuideItem& item = m_GuideList[static_cast<std::size_t>(index)];
        if (item.name.IsEmpty())
            continue;
        ShowFacilityRow(row, true);
        if (refresh == TRUE) {
            const int style = item.guideKind == kExitKind          ? kExitStyle
                              : row == 0 && m_HighwayListPage == 0 ? kNearestStyle
                                                                   : kOtherStyle;
            m_SkinPicHighWayFacilitiesInfo[row]->SetImages(
                SkinPath(CString(FormatText(u"img_highway_info_%02d.bmp", style))), CString());
            CString icon;
            CString mask;
            CString arrow;
            const int width =
                GetHighWayFacilityImages(style, item.guideKind, item.directionCode, icon, mask, arrow);
            m_SkinPicHighWayFacilitiesType[row]->SetWidth(width);
            m_SkinPicHighWayFacilitiesType[row]->SetImages(SkinPath(icon), SkinPath(mask));
            m_SkinPicHighWayFacilitiesArrow[row]->SetImages(SkinPath(arrow), CString());
            m_SkinTxtHighWayFacilitiesName[row]->SetText(item.name);
        }
        CString text;
        FormatGuideDistance(text, GetDistanceAhead(item));
        m_SkinTxtHighWayFacilitiesDist[row]->SetText(text);
    }
    if (m_JunctionIndex >= 0 && m_JunctionIndex < count) {
        m_SkinPicHighWayJctInfo->SetVisible(true);
        m_SkinTxtHighWayJctInfoName->SetVisible(true);
        m_SkinTxtHighWayJctInfoDist->SetVisible(true);
        ShowJunctionStripText(m_GuideList[static_cast<std::size_t>(m_JunctionIndex)]);
    }
    m_SkinHighWayDialog->SetDirty(true);
}

void CDlgMainMap::ShowFacilityRow(int row, bool shown) {
    m_SkinPicHighWayFacilitiesInfo[row]->SetVisible(shown);
    m_SkinPicHighWayFacilitiesArrow[row]->SetVisible(shown);
    m_SkinPicHighWayFacilitiesType[row]->SetVisible(shown);
    m_SkinTxtHighWayFacilitiesDist[row]->SetVisible(shown);
    m_SkinTxtHighWayFacilitiesName[row]->SetVisible(shown);
    // The passing time is not shown in the list.
    m_SkinTxtHighWayFacilitiesTime[row]->SetVisible(false);
}

void CDlgMainMap::NextHighWayInfo() {
    m_Common->PlayClickSound();
    if (m_HighwayListComplete == 0)
        UpdateGuideItems(GetGuidePhase());
    if (m_HighwayListPage + 1 < static_cast<int>(m_GuideList.size()))
        ++m_HighwayListPage;
    EndHighWayPageButton();
}

void CDlgMainMap::NowHighWayInfo() {
    m_Common->PlayClickSound();
    if (m_HighwayListPage == 0) {
        for (int call = 0; call < kFillCallsForLast && m_HighwayListComplete == 0; ++call)
            UpdateGuideItems(GetGuidePhase());
        // An empty list has no last facility; the page stays at the nearest.
        m_HighwayListPage = std::max(0, static_cast<int>(m_GuideList.size()) - 1);
    } else {
        m_HighwayListPage = 0;
    }
    EndHighWayPageButton();
}

void CDlgMainMap::EndHighWayPageButton() {
    RestartAutoHide();
    ShowGuidancePanel(TRUE);
    RepaintChanged();
}

void CDlgMainMap::OnClickNextHighWayInfo(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->NextHighWayInfo(); });
}

void CDlgMainMap::OnClickPrevHighWayInfo(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // The one page button without a member of its own.
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] {
        map->m_Common->PlayClickSound();
        if (map->m_HighwayListPage > 0)
            --map->m_HighwayListPage;
        map->EndHighWayPageButton();
    });
}

void CDlgMainMap::OnClickNowHighWayInfo(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->NowHighWayInfo(); });
}
