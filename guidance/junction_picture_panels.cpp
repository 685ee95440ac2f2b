// The guidance panels that show a picture of the road layout ahead instead of a drawn crossing: on ordinary
// roads the highway entrance and the grade-separation pictures in the frame of the crossing panel; on
// highways the junction picture and the junction information board, each under the strip with the
// junction's name and distance and above the junction's direction boards.
#include "guidance/guidance_tables.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

using namespace guidance_tables;

namespace {

// The two boards of a junction, each 188 x 118, side by side below the strip.
constexpr int kBoardTop = 66;
constexpr int kLeftBoardX = 403;
constexpr int kRightBoardX = 605;
constexpr int kBoardWidth = 188;
constexpr int kBoardHeight = 118;
// The junction whose boards show three directions, west of this map x; the first layout up to the second x.
constexpr std::int32_t kTripleBoardLastX = 2950;
constexpr std::int32_t kTripleBoardALastX = 2903;

bool IsTripleBoardJunction(const GuideItem& junction) {
    return (junction.name == u"箱崎ＪＣＴ" || junction.name == u"箱崎JCT") &&
           junction.point.x <= kTripleBoardLastX;
}

// The board picture number of a junction display kind 1 to 6; -1 for the kinds without a board.
int JunctionBoardNumber(int kind) {
    switch (kind) {
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 1;
    case 5:
        return 6;
    case 6:
        return 7;
    default:
        return -1;
    }
}

// Records for a junction that has a direction code but no direction record: two ways, left and right, each
// on a lane of its own, without names, so that the boards are drawn for the side the code tells.
LaneInfo MadeUpLanes() {
    LaneInfo lanes;
    lanes.pathKey[0] = u"L";
    lanes.pathKey[1] = u"R";
    lanes.laneFlag[0][0] = 1;
    lanes.laneFlag[1][1] = 1;
    lanes.approachIndex = 0;
    lanes.exitIndex = -1;
    return lanes;
}

DirectionInfo MadeUpDirections() {
    DirectionInfo directions;
    directions.pathKey[0] = u"L";
    directions.pathKey[1] = u"R";
    directions.junctionIndex = 0;
    directions.exitIndex = -1;
    return directions;
}

} // namespace

void CDlgMainMap::ShowHighWayEnterPanel(BOOL refresh) {
    ShowCrossPicturePanel(refresh, false);
}

void CDlgMainMap::ShowGradePanel(BOOL refresh) {
    ShowCrossPicturePanel(refresh, true);
}

void CDlgMainMap::ShowCrossPicturePanel(BOOL refresh, bool grade) {
    ShowCrossFrame();
    if (m_GuideList.empty())
        return;
    if (refresh == TRUE) {
        if (grade) {
            // The grade panel has the lanes and the guide point after this one, as the crossing panel does.
            FillCrossPanel();
        } else {
            SetCrossArrow();
            CString name;
            GetCrossingName(name, m_GuideList.front());
            m_SkinPicCrossRoadName->SetText(name);
        }
        DrawJunctionPicture(grade ? m_GradeImage.imageName : m_EnterImage.imageName, grade ? u"G\\" : u"E\\");
        m_SkinImgCrossZoom->SetDirty(true);
    }
    UpdateCrossDistances();
}

void CDlgMainMap::DrawJunctionPicture(const CString& name, const char16_t* folder) {
    // The area is cleared first, so that a picture the archive lacks (or cannot give as a picture) leaves
    // it empty rather than showing what another junction left there.
    CDC* dc = m_SkinImgCrossZoom->GetDrawDC();
    dc->FillSolidRect(0, 0, m_SkinImgCrossZoom->GetWidth(), m_SkinImgCrossZoom->GetHeight(), m_NaviBackColor);
    if (name.IsEmpty())
        return;
    // Taken from the cache and given back at once: only the drawn copy stays in memory.
    CImageObject* image =
        m_Common->m_ImageCache.GetImage(m_Common->GetAppPath() + u"ROAD\\" + folder + name + u".bmp");
    if (image == nullptr)
        return;
    image->Draw(dc, 0, 0, SRCCOPY);
    m_Common->m_ImageCache.ReleaseImage(image);
}

void CDlgMainMap::ShowJctPicture(BOOL refresh) {
    ShowJunctionPanel(refresh, false);
}

void CDlgMainMap::ShowJctInfoBoard(BOOL refresh) {
    ShowJunctionPanel(refresh, true);
}

void CDlgMainMap::ShowJunctionPanel(BOOL refresh, bool board) {
    // The junction is looked up only inside the list.
    if (m_JunctionIndex < 0 || m_JunctionIndex >= static_cast<int>(m_GuideList.size()))
        return;
    for (int row = 0; row < 3; ++row) {
        for (CSkinControl* control : std::initializer_list<CSkinControl*>{
                 m_SkinPicHighWayFacilitiesInfo[row], m_SkinPicHighWayFacilitiesArrow[row],
                 m_SkinPicHighWayFacilitiesType[row], m_SkinTxtHighWayFacilitiesDist[row],
                 m_SkinTxtHighWayFacilitiesName[row], m_SkinTxtHighWayFacilitiesTime[row]})
            control->SetVisible(false);
    }
    for (CSkinControl* control : std::initializer_list<CSkinControl*>{
             m_SkinBtnNextHighWayInfo, m_SkinBtnPrevHighWayInfo, m_SkinBtnNowHighWayInfo})
        control->SetVisible(false);
    GuideItem junction = m_GuideList[static_cast<std::size_t>(m_JunctionIndex)];
    if (refresh == TRUE) {
        m_SkinJctDialog->GetDrawDC()->FillSolidRect(0, 0, m_SkinJctDialog->GetWidth(),
                                                    m_SkinJctDialog->GetHeight(), m_NaviBackColor);
        m_SkinJctDialog->SetDirty(true);
        for (CSkinControl* control : std::initializer_list<CSkinControl*>{
                 m_SkinJctDialog, m_SkinPicMapInfoSep, m_SkinImgDirectL, m_SkinImgDirectR,
                 m_SkinPicHighWayJctInfo, m_SkinTxtHighWayJctInfoName, m_SkinTxtHighWayJctInfoDist,
                 m_SkinPicHighWayJctImgInfo})
            control->SetVisible(true);
        ShowJunctionBoards(junction, board);
    }
    CString path;
    if (!board) {
        if (m_JunctionKind != 0) {
            m_SkinPicHighWayJctImgInfo->SetImages(
                m_Common->GetAppPath() + u"ROAD\\B\\" + m_BranchImage.imageName + u".bmp", CString());
            m_SkinPicHighWayJctImgInfo->SetDirty(true);
        } else {
            m_SkinPicHighWayJctImgInfo->SetVisible(false);
        }
    } else if (const int number = JunctionBoardNumber(m_JunctionKind); number >= 0) {
        CString mask;
        m_SkinPicHighWayJctImgInfo->SetImages(
            GetSkinBitmapPath(&path, CString(FormatText(u"img_jct_info_%02d.bmp", number))),
            GetSkinBitmapPath(&mask, CString(FormatText(u"img_jct_info_%02d_mask.bmp", number))));
        m_SkinPicHighWayJctImgInfo->SetDirty(true);
    } else {
        m_SkinPicHighWayJctImgInfo->SetVisible(false);
    }
    ShowJunctionStripText(junction);
}

void CDlgMainMap::ShowJunctionBoards(GuideItem& junction, bool board) {
    if (IsTripleBoardJunction(junction)) {
        // This junction's boards are drawn by layouts of their own, without a board picture.
        if (board)
            m_JunctionKind = 0;
        if (junction.point.x <= kTripleBoardALastX)
            ShowTripleBoardsA(m_SkinImgDirectL, m_SkinImgDirectR, m_SkinImgDirectC, junction, m_LaneInfo,
                              m_DirectionInfo);
        else
            ShowTripleBoardsB(m_SkinImgDirectL, m_SkinImgDirectR, m_SkinImgDirectC, junction, m_LaneInfo,
                              m_DirectionInfo);
    } else {
        m_SkinImgDirectL->SetRect(kLeftBoardX, kBoardTop, kBoardWidth, kBoardHeight);
        m_SkinImgDirectR->SetRect(kRightBoardX, kBoardTop, kBoardWidth, kBoardHeight);
        if (m_DirectionInfo.junctionIndex != -1)
            ShowDirectionBoards(m_SkinImgDirectL, m_SkinImgDirectR, junction, m_LaneInfo, m_DirectionInfo, 0,
                                0, 0, 0, kBoardWidth, kBoardHeight);
        else if (!junction.directionCode.IsEmpty())
            ShowDirectionBoards(m_SkinImgDirectL, m_SkinImgDirectR, junction, MadeUpLanes(),
                                MadeUpDirections(), 0, 0, 0, 0, kBoardWidth, kBoardHeight);
    }
    m_SkinImgDirectL->SetDirty(true);
    m_SkinImgDirectR->SetDirty(true);
}
