// The guidance panels of the sample world's expressway, driven along a route from the city onto the
// expressway and along it to the far town: the entrance picture where the route enters, the facility list
// that pages through the interchanges ahead with their distances, the junction board and the junction
// picture at the junction, and the grade-separation picture where a national road passes under the
// expressway; with the cases of the list and the junction panels on guide points made up for them.
#include "platform/base/utf8.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "tests/mainmap/direction_sign_support.h"
#include "tests/mainmap/guided_map_scene.h"
#include "tests/mainmap/skin_picture_letters.h"
#include "tools/writers/road_network_generator.h"
#include "tools/writers/sample_world_places.h"

#include <cmath>
#include <filesystem>

using namespace main_map_test;

namespace {

// Colours of the sample world's junction pictures.
constexpr COLORREF kPictureSky = RGB(150, 190, 230);
constexpr COLORREF kPictureRoute = RGB(40, 150, 80);
// The rim and arrow of the board of the route's way, as the skin draws it.
constexpr COLORREF kRouteBoard = RGB(255, 230, 25);

// The page buttons of the list, on the screen.
constexpr POINT kNextButton{740, 384};
constexpr POINT kPrevButton{637, 384};
constexpr POINT kNowButton{534, 384};

// Where the route from the city to the far town meets its guide points, in metres from its start.
constexpr double kEntrance = 750.0;
constexpr double kJunction = 49379.0;

class HighwayGuidanceTest : public GeneratedSkinGuidedScene {
protected:
    HighwayGuidanceTest() {
        Set(u"NAVIBACK_COLOR", u"303060");
        Set(u"SHOW_HIGHWAY_ENTER", u"YES");
        m_Common.m_Config->SetInt(u"HIGH_WAY_ENTER_DIST", 600);
        m_Common.m_Config->SetInt(u"SHOW_NAVI_JCT_DIST", 1000);
        m_Common.m_Config->SetInt(u"SEARCH_NEXT_JCT_DIST", 0);
        Set(u"SHOW_BRANCH", u"YES");
        m_Common.m_Config->SetInt(u"SHOW_BRANCH_DIST", 500);
        Set(u"SHOW_GRADE", u"YES");
        m_Common.m_Config->SetInt(u"SHOW_GRADE_DIST", 300);
        // The road picture archives where the start-up registers them.
        RegisterProgramArchives(m_Common, *m_Engine, GetProgramDataPaths(m_Common, m_Common.GetAppPath()));
    }

    // A route over the expressway from the city to the far town, the expressway preferred: from the national
    // road through the city, north of its middle, straight south to the interchange's north terminal, where
    // the eastbound entrance begins.
    void SearchToFarTown() {
        const SampleWorldTown& city = SAMPLE_WORLD_TOWNS[0];
        const SampleWorldTown& far = std::end(SAMPLE_WORLD_TOWNS)[-1];
        Search(MapPoint{5000, city.y + 400}, MapPoint{far.x, far.y});
    }
    void Search(MapPoint start, MapPoint goal) {
        const std::vector<SearchCondition> conditions{SearchCondition{.costMode = 2, .roadPreference = 2}};
        ASSERT_EQ(m_Engine->SearchRoute(&start, 0, &goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                        conditions, 0, nullptr),
                  0);
    }

    // Guidance along the route to the far town: the steps run on the map once guidance has started.
    void GuideToFarTown(const std::function<void(CGuidedMap&)>& steps) {
        SearchToFarTown();
        RunQueued([&](CGuidedMap& map) {
            fe.Then([&] {
                StartGuidance(map);
                steps(map);
            });
        });
    }

    // Guidance mode without the enlarged map's route: these panels show pictures, not the enlarged map.
    static void StartGuidance(CGuidedMap& map) {
        map.m_NaviState = NAVI_STATE_GUIDANCE;
        map.SetMode(MAP_MODE_GUIDANCE);
        map.m_nGuidePhase = 2;
    }
    // One position update of the guidance display at s metres along the route.
    void DriveTo(CGuidedMap& map, double s) {
        GuidedMapScene::DriveTo(map, s);
        // The vehicle and the map with it, for the pictures.
        m_Engine->GetRoutePoint(map.m_DisplayedPosition.index, &map.m_CarPoint);
        map.m_MapCenter = map.m_CarPoint;
    }

    // The number of pixels of a colour in a screen rectangle, every other pixel each way.
    int Count(COLORREF colour, int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; y += 2) {
            for (int x = left; x < right; x += 2)
                count += At(x, y) == colour ? 1 : 0;
        }
        return count;
    }
    void Shot(const char* name) {
        m_Map->RedrawMapImage();
        Repaint();
        EXPECT_TRUE(fe.SaveScreenPng((m_Pictures / name).string()));
    }
    // The file names of the pictures of list row k: background, icon and arrow.
    static std::string Names(const CGuidedMap& map, int row) {
        const auto bare = [](const CSkinPicture* picture) {
            const CString path = picture->GetImageName();
            return ToUtf8(path.Mid(path.ReverseFind(u'\\') + 1));
        };
        return bare(map.m_SkinPicHighWayFacilitiesInfo[row]) + " " +
               bare(map.m_SkinPicHighWayFacilitiesType[row]) + " " +
               bare(map.m_SkinPicHighWayFacilitiesArrow[row]);
    }
    struct Row {
        const char16_t* name;
        const char16_t* distance;
        const char* pictures; // background, icon, arrow
    };
    static void ExpectRows(const CGuidedMap& map, const std::vector<Row>& rows) {
        for (int k = 0; k < 3; ++k) {
            const bool filled = k < static_cast<int>(rows.size());
            EXPECT_EQ(map.m_SkinTxtHighWayFacilitiesName[k]->IsVisible(), filled) << k;
            EXPECT_EQ(map.m_SkinPicHighWayFacilitiesInfo[k]->IsVisible(), filled) << k;
            EXPECT_FALSE(map.m_SkinTxtHighWayFacilitiesTime[k]->IsVisible()) << k;
            if (!filled)
                continue;
            EXPECT_EQ(map.m_SkinTxtHighWayFacilitiesName[k]->GetText(), CString(rows[k].name)) << k;
            EXPECT_EQ(map.m_SkinTxtHighWayFacilitiesDist[k]->GetText(), CString(rows[k].distance)) << k;
            EXPECT_EQ(Names(map, k), rows[k].pictures) << k;
        }
    }
    static void ExpectButtons(const CGuidedMap& map, bool next, bool previous, bool now) {
        EXPECT_EQ(map.m_SkinBtnNextHighWayInfo->IsEnabled(), next);
        EXPECT_EQ(map.m_SkinBtnPrevHighWayInfo->IsEnabled(), previous);
        EXPECT_EQ(map.m_SkinBtnNowHighWayInfo->IsEnabled(), now);
    }

    CPictureFolder m_Pictures{"main_map_highway_guidance"};
};

GuideItem Facility(int pointIndex, int kind, const char16_t* name, const char16_t* code) {
    GuideItem item;
    item.pointIndex = pointIndex;
    item.guideKind = kind;
    item.name = name;
    item.directionCode = code;
    item.highwayFlag = 1;
    item.distance = 1000;
    return item;
}

} // namespace

// From the city onto the expressway: the entrance picture named by the entrance file at the crossing before
// the ramp, in the crossing panel's frame; folded away by the close button, its name, arrow and distance
// stay.
TEST_F(HighwayGuidanceTest, TheEntrancePictureShowsBeforeTheRamp) {
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, kEntrance - 700.0);
        EXPECT_EQ(map.m_PanelKind, PANEL_CROSS);
        // The entrance is found while the vehicle has not yet passed the node before the crossing, and
        // kept until the crossing.
        DriveTo(map, kEntrance - 550.0);
        EXPECT_EQ(map.m_PanelKind, PANEL_HIGHWAY_ENTRANCE);
        DriveTo(map, kEntrance - 400.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_HIGHWAY_ENTRANCE);
        // The route comes down the national road from the north: the ramp lies to its left.
        EXPECT_EQ(map.m_EnterImage.imageName, CString(u"e00el"));
        EXPECT_EQ(map.m_SkinPicCrossDist->GetText(), CString(u"400m"));
        EXPECT_TRUE(map.m_SkinImgCrossZoom->IsVisible());
        EXPECT_TRUE(map.m_SkinCrossDialog->IsVisible());
        Repaint();
        // The picture at the top left of the picture area: its sky, and the way onto the expressway.
        EXPECT_GT(Count(kPictureSky, 403, 58, 793, 120), 1000);
        EXPECT_GT(Count(kPictureRoute, 403, 130, 793, 298), 200);
        Shot("guidance_highway_entrance.png");
        // The distance follows the vehicle; the picture stays.
        DriveTo(map, kEntrance - 250.0);
        EXPECT_EQ(map.m_SkinPicCrossDist->GetText(), CString(u"250m"));
        map.CloseCrossInfo();
        EXPECT_FALSE(map.m_SkinImgCrossZoom->IsVisible());
        EXPECT_FALSE(map.m_SkinCrossDialog->IsVisible());
        EXPECT_TRUE(map.m_SkinPicCrossInfo->IsVisible());
        EXPECT_TRUE(map.m_SkinPicCrossRoadName->IsVisible());
        EXPECT_TRUE(map.m_SkinPicCrossDist->IsVisible());
        map.OpenCrossInfo();
        EXPECT_TRUE(map.m_SkinImgCrossZoom->IsVisible());
    });
}

// On the expressway the list pages through the facilities ahead, nearest at the bottom, by the page buttons
// tapped as the user taps them; the distances follow the vehicle.
TEST_F(HighwayGuidanceTest, TheFacilityListPagesThroughTheFacilitiesAhead) {
    SearchToFarTown();
    RunQueued([&](CGuidedMap& map) {
        fe.Then([&] {
            StartGuidance(map);
            DriveTo(map, 3000.0);
            ASSERT_EQ(map.m_PanelKind, PANEL_HIGHWAY_LIST);
            EXPECT_EQ(map.m_HighwayListComplete, 1);
            ExpectRows(map, {{u"青葉東IC", u"6.3km",
                              "img_highway_info_00.bmp img_type_highway_info_03_00.bmp "
                              "img_highway_arrow0.bmp"},
                             {u"若葉台PA", u"16km",
                              "img_highway_info_01.bmp img_type_highway_info_09_01.bmp "
                              "img_highway_arrow0.bmp"},
                             {u"松原IC", u"26km",
                              "img_highway_info_01.bmp img_type_highway_info_03_01.bmp "
                              "img_highway_arrow0.bmp"}});
            ExpectButtons(map, true, false, true);
            // The strip above names the next junction.
            EXPECT_TRUE(map.m_SkinPicHighWayJctInfo->IsVisible());
            EXPECT_EQ(map.m_SkinTxtHighWayJctInfoName->GetText(), CString(u"緑川JCT"));
            EXPECT_EQ(map.m_SkinTxtHighWayJctInfoDist->GetText(), CString(u"46km"));
            Shot("guidance_highway_list.png");
            DriveTo(map, 4500.0);
            EXPECT_EQ(map.m_SkinTxtHighWayFacilitiesDist[0]->GetText(), CString(u"4.8km"));
            EXPECT_EQ(map.m_SkinTxtHighWayJctInfoDist->GetText(), CString(u"44km"));
        });
        // One facility on: the nearest leaves the bottom row, whose background is no longer the nearest's.
        fe.Tap(kNextButton.x, kNextButton.y);
        fe.Then([&] {
            EXPECT_EQ(map.m_HighwayListPage, 1);
            ExpectRows(map, {{u"若葉台PA", u"14km",
                              "img_highway_info_01.bmp img_type_highway_info_09_01.bmp "
                              "img_highway_arrow0.bmp"},
                             {u"松原IC", u"24km",
                              "img_highway_info_01.bmp img_type_highway_info_03_01.bmp "
                              "img_highway_arrow0.bmp"},
                             {u"松原SA", u"34km",
                              "img_highway_info_01.bmp img_type_highway_info_10_01.bmp "
                              "img_highway_arrow0.bmp"}});
            ExpectButtons(map, true, true, true);
        });
        // To the last facility, the exit, which has its own row style, and back to the nearest.
        fe.Tap(kPrevButton.x, kPrevButton.y);
        fe.Tap(kNowButton.x, kNowButton.y);
        fe.Then([&] {
            EXPECT_EQ(map.m_HighwayListPage, static_cast<int>(map.m_GuideList.size()) - 1);
            // The expressway ends there: its carriageway runs on into the exit, straight on.
            ExpectRows(map, {{u"東浜IC", u"104km",
                              "img_highway_info_02.bmp J_img_type_highway_info_07_02.bmp "
                              "img_highway_arrow0.bmp"}});
            ExpectButtons(map, false, true, true);
            Shot("guidance_highway_list_last.png");
        });
        // Next on the last facility changes nothing.
        fe.Tap(kNextButton.x, kNextButton.y);
        fe.Then([&] { EXPECT_EQ(map.m_HighwayListPage, static_cast<int>(map.m_GuideList.size()) - 1); });
        fe.Tap(kNowButton.x, kNowButton.y);
        fe.Then([&] {
            EXPECT_EQ(map.m_HighwayListPage, 0);
            EXPECT_EQ(map.m_SkinTxtHighWayFacilitiesName[0]->GetText(), CString(u"青葉東IC"));
            ExpectButtons(map, true, false, true);
            // A list that does not yet reach the end of the highway is filled before it moves on.
            map.m_GuideList.resize(1);
            map.m_HighwayListComplete = 0;
            map.ShowGuidancePanel(TRUE);
            ExpectButtons(map, false, false, false);
        });
        fe.Tap(kNextButton.x, kNextButton.y);
        fe.Then([&] {
            // The button was disabled: nothing happened.
            EXPECT_EQ(map.m_GuideList.size(), 1U);
            map.NextHighWayInfo();
            EXPECT_EQ(map.m_HighwayListComplete, 1);
            EXPECT_EQ(map.m_HighwayListPage, 1);
            EXPECT_EQ(map.m_SkinTxtHighWayFacilitiesName[0]->GetText(), CString(u"若葉台PA"));
            map.m_GuideList.resize(2);
            map.m_HighwayListComplete = 0;
            map.m_HighwayListPage = 0;
            map.ShowGuidancePanel(TRUE);
        });
        fe.Tap(kNowButton.x, kNowButton.y);
        fe.Then([&] {
            EXPECT_EQ(map.m_HighwayListComplete, 1);
            EXPECT_EQ(map.m_GuideList.back().name, CString(u"東浜IC"));
            EXPECT_EQ(map.m_HighwayListPage, static_cast<int>(map.m_GuideList.size()) - 1);
        });
    });
}

// The junction that is also an interchange shows in the list with the icon of both; the list's controls keep
// clear of each other: the close button beside the page buttons, each row's icon, arrow, name and distance
// inside the row's picture and apart, and the junction strip's distance and name on their plate.
TEST_F(HighwayGuidanceTest, TheListShowsEachFacilityByItsKindAndItsControlsKeepClear) {
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, 3000.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_HIGHWAY_LIST);
        int junction = -1;
        for (std::size_t i = 0; i < map.m_GuideList.size(); ++i) {
            if (map.m_GuideList[i].name == CString(u"緑川JCT"))
                junction = static_cast<int>(i);
        }
        ASSERT_GT(junction, 0);
        // Tagged a junction and an interchange; the exit leaves on the left there, the expressway keeps
        // right.
        EXPECT_EQ(map.m_GuideList[static_cast<std::size_t>(junction)].guideKind, 17);
        map.m_HighwayListPage = junction;
        map.ShowGuidancePanel(TRUE);
        EXPECT_EQ(Names(map, 0),
                  "img_highway_info_01.bmp img_type_highway_info_13_01.bmp img_highway_arrow1.bmp");
        map.m_HighwayListPage = 0;
        map.ShowGuidancePanel(TRUE);
        Repaint();

        const auto rect = [](const CSkinControl* control) { return CRect(*control->GetRect()); };
        const auto apart = [&](const CSkinControl* a, const CSkinControl* b) {
            CRect both;
            return !both.IntersectRect(rect(a), rect(b));
        };
        const auto inside = [&](const CSkinControl* inner, const CSkinControl* outer) {
            CRect both;
            both.IntersectRect(rect(inner), rect(outer));
            return both == rect(inner);
        };
        const std::vector<const CSkinControl*> buttons = {
            map.m_SkinBtnCloseHighWayInfo, map.m_SkinBtnNowHighWayInfo, map.m_SkinBtnPrevHighWayInfo,
            map.m_SkinBtnNextHighWayInfo};
        for (std::size_t a = 0; a < buttons.size(); ++a) {
            EXPECT_TRUE(buttons[a]->IsVisible()) << a;
            EXPECT_GT(buttons[a]->GetWidth(), 0) << a;
            for (std::size_t b = a + 1; b < buttons.size(); ++b)
                EXPECT_TRUE(apart(buttons[a], buttons[b])) << a << " " << b;
        }
        for (int k = 0; k < 3; ++k) {
            const CSkinControl* row = map.m_SkinPicHighWayFacilitiesInfo[k];
            const CSkinControl* icon = map.m_SkinPicHighWayFacilitiesType[k];
            const CSkinControl* arrow = map.m_SkinPicHighWayFacilitiesArrow[k];
            const CSkinControl* name = map.m_SkinTxtHighWayFacilitiesName[k];
            const CSkinControl* distance = map.m_SkinTxtHighWayFacilitiesDist[k];
            for (const CSkinControl* part : {icon, arrow, name})
                EXPECT_TRUE(inside(part, row)) << k;
            // The distance is written from the top of its box in a 40-pixel font: the box reaches below the
            // row, the figures end inside it.
            EXPECT_GE(distance->GetX(), row->GetX()) << k;
            EXPECT_LE(distance->GetX() + distance->GetWidth(), row->GetX() + row->GetWidth()) << k;
            EXPECT_LE(distance->GetY() + 40, row->GetY() + row->GetHeight()) << k;
            EXPECT_TRUE(apart(icon, name)) << k;
            EXPECT_TRUE(apart(icon, distance)) << k;
            EXPECT_TRUE(apart(arrow, name)) << k;
            EXPECT_TRUE(apart(arrow, distance)) << k;
            for (const CSkinControl* button : buttons)
                EXPECT_TRUE(apart(row, button)) << k;
            if (k > 0) {
                EXPECT_TRUE(apart(row, map.m_SkinPicHighWayFacilitiesInfo[k - 1])) << k;
            }
            EXPECT_TRUE(apart(row, map.m_SkinPicHighWayJctInfo)) << k;
        }
        EXPECT_TRUE(inside(map.m_SkinTxtHighWayJctInfoDist, map.m_SkinPicHighWayJctInfo));
        EXPECT_TRUE(inside(map.m_SkinTxtHighWayJctInfoName, map.m_SkinPicHighWayJctInfo));
        EXPECT_TRUE(apart(map.m_SkinTxtHighWayJctInfoDist, map.m_SkinTxtHighWayJctInfoName));
        Shot("guidance_highway_list_layout.png");
    });
}

// Approaching the junction the panel changes from the list to the junction board and, within the branch
// picture's distance, to the picture the branch file names for the way the route takes. Both show the
// junction's name and distance in the strip and its two direction boards beside each other.
TEST_F(HighwayGuidanceTest, TheJunctionBoardAndPictureShowAtTheJunction) {
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, kJunction - 1500.0);
        EXPECT_EQ(map.m_PanelKind, PANEL_HIGHWAY_LIST);
        DriveTo(map, kJunction - 800.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_JCT_BOARD);
        ASSERT_GE(map.m_JunctionIndex, 0);
        EXPECT_EQ(map.m_GuideList[static_cast<std::size_t>(map.m_JunctionIndex)].name, CString(u"緑川JCT"));
        EXPECT_EQ(map.m_SkinTxtHighWayJctInfoName->GetText(), CString(u"緑川JCT"));
        EXPECT_EQ(map.m_SkinTxtHighWayJctInfoDist->GetText(), CString(u"800m"));
        EXPECT_TRUE(map.m_SkinJctDialog->IsVisible());
        // The list's rows and page buttons make way.
        EXPECT_FALSE(map.m_SkinTxtHighWayFacilitiesName[0]->IsVisible());
        EXPECT_FALSE(map.m_SkinBtnNextHighWayInfo->IsVisible());
        // The boards beside each other; which of them stay shown for the route's direction is the boards'
        // own choice.
        EXPECT_TRUE(map.m_SkinImgDirectL->IsVisible());
        for (const CSkinImage* board : {map.m_SkinImgDirectL, map.m_SkinImgDirectR}) {
            EXPECT_EQ(board->GetY(), 66);
            EXPECT_EQ(board->GetWidth(), 188);
            EXPECT_EQ(board->GetHeight(), 118);
        }
        EXPECT_EQ(map.m_SkinImgDirectL->GetX(), 403);
        EXPECT_EQ(map.m_SkinImgDirectR->GetX(), 605);
        // The branch has a picture, shown nearer; until then the board panel shows no board picture.
        EXPECT_EQ(map.m_JunctionKind, 7);
        EXPECT_EQ(map.m_BranchImage.imageName, CString(u"b05e"));
        EXPECT_FALSE(map.m_SkinPicHighWayJctImgInfo->IsVisible());

        DriveTo(map, kJunction - 450.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_JCT_PICTURE);
        EXPECT_TRUE(map.m_SkinPicHighWayJctImgInfo->IsVisible());
        EXPECT_TRUE(map.m_SkinPicHighWayJctImgInfo->GetImageName().Find(u"ROAD\\B\\b05e.bmp") > 0);
        EXPECT_EQ(map.m_SkinTxtHighWayJctInfoDist->GetText(), CString(u"450m"));
        Repaint();
        EXPECT_GT(Count(kPictureSky, 403, 189, 793, 250), 1000);
        EXPECT_GT(Count(kPictureRoute, 403, 260, 793, 427), 200);
        Shot("guidance_jct_picture.png");
        DriveTo(map, kJunction - 200.0);
        EXPECT_EQ(map.m_SkinTxtHighWayJctInfoDist->GetText(), CString(u"200m"));
        // Folded away, the junction panel draws nothing; opened again, it comes back.
        map.CloseJctInfo();
        EXPECT_FALSE(map.m_SkinPicHighWayJctImgInfo->IsVisible());
        EXPECT_FALSE(map.m_SkinJctDialog->IsVisible());
        map.OpenJctInfo();
        EXPECT_TRUE(map.m_SkinPicHighWayJctImgInfo->IsVisible());
    });
}

// At the junction the boards, the picture and the route agree. Traffic keeps left: the exit to the
// interchange's north terminal leaves on the left and the expressway keeps to the right lanes. Going east
// the route's board on the right is lit and names the town ahead, the exit's board on the left is dimmed,
// and the junction picture marks its right branch.
TEST_F(HighwayGuidanceTest, AtTheJunctionTheBoardsThePictureAndTheRouteAgree) {
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, kJunction - 800.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_JCT_BOARD);
        ASSERT_GE(map.m_JunctionIndex, 0);
        const GuideItem junction = map.m_GuideList[static_cast<std::size_t>(map.m_JunctionIndex)];
        EXPECT_EQ(CDlgMainMap::GetBoardTurnGroup(junction, map.m_LaneInfo, map.m_DirectionInfo), 2);
        EXPECT_EQ(ToUtf8(BoardBitmap(map.m_SkinImgDirectL)), "img_direct_bg_06.bmp");
        EXPECT_EQ(ToUtf8(BoardBitmap(map.m_SkinImgDirectR)), "img_direct_bg_00.bmp");
        // The route's way out is signed to the town ahead, the exit to the interchange's own place.
        const DirectionInfo& signs = map.m_DirectionInfo;
        ASSERT_EQ(signs.pathCount, 2);
        for (int path = 0; path < 2; ++path) {
            EXPECT_EQ(signs.signText[path][0], CString(signs.routeFlag[path] == 1 ? u"川辺町" : u"緑川"))
                << path;
        }
        Repaint();
        const PixelReader screen = [this](int x, int y) { return fe.ScreenPixel(x, y); };
        EXPECT_FALSE(ShowsColour(screen, kRouteBoard, 403, 66, 591, 184));
        EXPECT_TRUE(ShowsColour(screen, kRouteBoard, 605, 66, 793, 184));
        Shot("guidance_jct_boards.png");

        DriveTo(map, kJunction - 450.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_JCT_PICTURE);
        Repaint();
        // Above where the ways meet, the route's colour lies on the right branch only.
        EXPECT_EQ(Count(kPictureRoute, 403, 260, 560, 380), 0);
        EXPECT_GT(Count(kPictureRoute, 636, 260, 793, 380), 200);
        // The exit, which leaves on the left, is the left branch.
        map.m_BranchImage.imageName = u"b05x";
        map.ShowJctPicture(FALSE);
        Repaint();
        EXPECT_GT(Count(kPictureRoute, 403, 260, 560, 380), 200);
        EXPECT_EQ(Count(kPictureRoute, 636, 260, 793, 380), 0);
    });
}

// Every board of the expressway names a place its way leads to. Along the whole expressway both ways and to
// the exit of every interchange from either end, each junction of an interchange that the route passes (the
// crossing or north terminal before its entrance and after its exit, the exit where the route runs on or
// leaves) lights the board of the route's way, and the route then comes to a place of the region that the
// board names.
TEST_F(HighwayGuidanceTest, EveryLitBoardOfTheExpresswayNamesAPlaceTheRouteThenReaches) {
    struct Place {
        const char16_t* name;
        MapPoint point;
    };
    // The towns at their middles; an interchange's own place at its crossing with the national road.
    std::vector<Place> places;
    for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS)
        places.push_back({town.name, {town.x, town.y}});
    const Place areas[] = {{u"青葉東", {15000, 5000}}, {u"若葉台", {25000, 5000}}, {u"松原東", {45000, 5000}},
                           {u"緑川", {55000, 5000}},   {u"本郷", {75000, 5000}},   {u"大森", {85000, 5000}},
                           {u"桜井東", {105000, 5000}}};
    places.insert(places.end(), std::begin(areas), std::end(areas));
    const auto placeOf = [&](const CString& name) -> const Place* {
        for (const Place& place : places) {
            if (name == CString(place.name))
                return &place;
        }
        return nullptr;
    };
    // Where each column's exit leads: its town, or its interchange's place.
    const auto goalOf = [&](int column) {
        for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
            if (town.column == column)
                return MapPoint{town.x, town.y};
        }
        return MapPoint{column * 10000 + 5000, 5000};
    };
    constexpr int kColumns = static_cast<int>(std::size(SAMPLE_WORLD_INTERCHANGES));
    using Layout = DividedHighwayLayout;
    // Where an exit leaves its carriageway, and the crossing and the north terminal its ramps lead to.
    const auto isExit = [](MapPoint at) {
        return (at.y == Layout::eastboundY && at.x % 10000 == Layout::westRampX) ||
               (at.y == Layout::westboundY && at.x % 10000 == Layout::eastRampX);
    };
    const auto isTerminal = [](MapPoint at) {
        return at.x % 10000 == Layout::crossing.x &&
               (at.y == Layout::crossing.y || at.y == Layout::northTerminal.y);
    };
    constexpr double kNear = 1500.0;

    // Each route: start, goal, and the columns whose interchange it passes, in order.
    struct Trip {
        MapPoint start;
        MapPoint goal;
        int first;
        int last;
    };
    const MapPoint west = goalOf(0);
    const MapPoint east = goalOf(kColumns - 1);
    std::vector<Trip> trips{{west, east, 0, kColumns - 1}, {east, west, kColumns - 1, 0}};
    for (int column = 1; column + 1 < kColumns; ++column) {
        trips.push_back({west, goalOf(column), 0, column});
        trips.push_back({east, goalOf(column), kColumns - 1, column});
    }
    for (const Trip& trip : trips) {
        Search(trip.start, trip.goal);
        const std::string what =
            "to column " + std::to_string(trip.last) + " from column " + std::to_string(trip.first);
        const std::int32_t count = m_Engine->GetRoutePointCount();
        ASSERT_GT(count, 1) << what;
        std::vector<MapPoint> points(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            m_Engine->GetRoutePoint(i, &points[static_cast<std::size_t>(i)]);
        const auto reachedAfter = [&](std::int32_t index, MapPoint place) {
            for (std::size_t i = static_cast<std::size_t>(index) + 1; i < points.size(); ++i) {
                if (std::hypot(points[i].x - place.x, points[i].y - place.y) <= kNear)
                    return true;
            }
            return false;
        };
        // The direction records the route meets, in order: those of the interchanges' ramps and crossings.
        std::vector<int> columns;
        RoutePosition from{0, 0.0};
        DirectionInfo signs;
        while (m_Engine->FindDirectionInfo(from, count - 1, 1, &signs) == 1 &&
               signs.junctionIndex >= from.index) {
            from = RoutePosition{signs.junctionIndex, 0.0};
            const MapPoint at = points[static_cast<std::size_t>(signs.junctionIndex)];
            const bool ramp = isExit(at);
            const bool crossing = isTerminal(at);
            // A route that ends at the junction leaves it by no way out: no board is lit.
            if ((!ramp && !crossing) || signs.routePath < 0)
                continue;
            const int column = at.x / 10000;
            if (ramp)
                columns.push_back(column);
            std::string lit;
            bool named = false;
            bool reached = false;
            for (int path = 0; path < signs.pathCount; ++path) {
                for (int text = 0; signs.routeFlag[path] == 1 && text < signs.textCount[path]; ++text) {
                    if (!IsPlaceNameKind(signs.textKind[path][text]))
                        continue;
                    const CString& name = signs.signText[path][text];
                    named = true;
                    lit += " " + ToUtf8(name);
                    const Place* place = placeOf(name);
                    reached =
                        reached || (place != nullptr && reachedAfter(signs.junctionIndex, place->point));
                }
            }
            // South of the inland interchanges the national road leads to no place within reach, and its
            // board names only the road and the interchange.
            EXPECT_TRUE(reached || (!named && !ramp))
                << (ramp ? "ramp" : "crossing") << " of column " << column << " " << what
                << ", the lit board reads" << lit;
        }
        // A board at the exit of every interchange the route passes after the one it enters at, the way it
        // goes.
        std::vector<int> expected;
        const int step = trip.first < trip.last ? 1 : -1;
        for (int column = trip.first + step;; column += step) {
            expected.push_back(column);
            if (column == trip.last)
                break;
        }
        EXPECT_EQ(columns, expected) << what;
    }
}

// Without branch pictures the junction board shows the board picture of the junction's display kind.
TEST_F(HighwayGuidanceTest, TheJunctionBoardShowsTheBoardOfItsKind) {
    Set(u"SHOW_BRANCH", u"NO");
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, kJunction - 600.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_JCT_BOARD);
        ASSERT_GE(map.m_JunctionKind, 1);
        ASSERT_LE(map.m_JunctionKind, 6);
        EXPECT_TRUE(map.m_SkinPicHighWayJctImgInfo->IsVisible());
        Shot("guidance_jct_board.png");
        // Each display kind by its board number; kinds 4 and 1 take 01 and 00, no kind takes 04 or 05.
        const struct {
            int kind;
            const char16_t* board;
        } kinds[] = {{1, u"img_jct_info_00"},
                     {2, u"img_jct_info_02"},
                     {3, u"img_jct_info_03"},
                     {4, u"img_jct_info_01"},
                     {5, u"img_jct_info_06"},
                     {6, u"img_jct_info_07"},
                     {0, nullptr},
                     {7, nullptr},
                     {9, nullptr}};
        for (const auto& row : kinds) {
            map.m_JunctionKind = row.kind;
            map.ShowJctInfoBoard(FALSE);
            EXPECT_EQ(map.m_SkinPicHighWayJctImgInfo->IsVisible(), row.board != nullptr) << row.kind;
            if (row.board == nullptr)
                continue;
            const CString image = map.m_SkinPicHighWayJctImgInfo->GetImageName();
            const CString mask = map.m_SkinPicHighWayJctImgInfo->GetImageMaskName();
            EXPECT_TRUE(image.Find(CString(row.board) + u".bmp") > 0) << row.kind;
            EXPECT_TRUE(mask.Find(CString(row.board) + u"_mask.bmp") > 0) << row.kind;
            map.m_SkinPicHighWayJctImgInfo->SetVisible(true);
        }
    });
}

// A national road passing under the expressway: the grade-separation picture named by the grade file, with
// the crossing's lanes, in the crossing panel's frame.
TEST_F(HighwayGuidanceTest, TheGradePictureShowsWhereTheRoadPassesUnderTheExpressway) {
    // Northwards along the national road of the second column, under the expressway at its interchange. The
    // next guide point, the interchange's north terminal 400 m on, has its plate at the lane strip's right
    // end.
    Search(MapPoint{15000, 2700}, MapPoint{15000, 7300});
    RunQueued([&](CGuidedMap& map) {
        fe.Then([&] {
            StartGuidance(map);
            map.m_DisplayedPosition = RoutePosition{0, 0.0};
            map.UpdateGuidanceDisplay(2);
            ASSERT_FALSE(map.m_GuideList.empty());
            const GuideItem crossing = map.m_GuideList.front();
            ASSERT_EQ(crossing.point.x, 15000);
            ASSERT_EQ(crossing.point.y, 5000);
            const double at =
                m_Engine->GetRouteDistance(RoutePosition{0, 0.0}, RoutePosition{crossing.pointIndex, 0.0});
            DriveTo(map, at - 250.0);
            ASSERT_EQ(map.m_PanelKind, PANEL_GRADE_SEPARATION);
            EXPECT_EQ(map.m_GradeImage.imageName, CString(u"g01n"));
            EXPECT_EQ(map.m_SkinPicCrossDist->GetText(), CString(u"250m"));
            EXPECT_TRUE(map.m_SkinPicNextDist->IsVisible());
            EXPECT_EQ(map.m_SkinPicNextDist->GetText(), CString(u"650m"));
            Repaint();
            EXPECT_GT(Count(kPictureSky, 403, 58, 793, 120), 1000);
            EXPECT_GT(Count(kPictureRoute, 403, 130, 793, 298), 200);
            Shot("guidance_grade.png");
        });
    });
}

// The list's cases on facilities made up for them: one facility alone, a facility without an icon, one
// behind the vehicle, and a page that a shorter list no longer holds.
TEST_F(HighwayGuidanceTest, TheListKeepsToItsFacilities) {
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, 3000.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_HIGHWAY_LIST);
        const int here = map.m_DisplayedPosition.index;
        // 8.3 km ahead, where the next interchange is.
        const int ahead = map.m_GuideList.front().pointIndex;
        map.m_JunctionIndex = -1;
        map.m_HighwayListPage = 0;
        map.m_GuideList = {Facility(ahead, 10, u"青葉SA", u"")};
        map.ShowGuidancePanel(TRUE);
        ExpectRows(map, {{u"青葉SA", u"6.3km",
                          "img_highway_info_00.bmp img_type_highway_info_04_00.bmp "
                          "img_highway_arrow0.bmp"}});
        ExpectButtons(map, false, false, false);
        EXPECT_FALSE(map.m_SkinPicHighWayJctInfo->IsVisible());

        // Kind 7 has no icon and no arrow; a facility behind the vehicle is 0 m away; a name-less item
        // is not shown.
        map.m_GuideList = {Facility(here - 2, 3, u"後方JCT", u"LW"), Facility(ahead, 7, u"七", u"R"),
                           Facility(ahead + 1, 2, u"", u"L")};
        map.ShowGuidancePanel(TRUE);
        ExpectRows(map, {{u"後方JCT", u"0m",
                          "img_highway_info_00.bmp img_type_highway_info_02_00.bmp "
                          "img_highway_arrow2.bmp"},
                         {u"七", u"6.3km", "img_highway_info_01.bmp  "}});
        EXPECT_FALSE(map.m_SkinTxtHighWayFacilitiesName[2]->IsVisible());

        // A page past the end of a list that became shorter reads nothing beyond it.
        map.m_HighwayListPage = 5;
        map.m_JunctionIndex = 7;
        map.ShowHighWayInfo(TRUE);
        map.ShowJctInfoBoard(TRUE);
        map.ShowJctPicture(TRUE);
        EXPECT_FALSE(map.m_SkinTxtHighWayFacilitiesName[1]->IsVisible());
        EXPECT_FALSE(map.m_SkinTxtHighWayFacilitiesName[2]->IsVisible());
        EXPECT_FALSE(map.m_SkinPicHighWayJctInfo->IsVisible());
    });
}

// The facility icons by kind, style, turn and language.
TEST_F(HighwayGuidanceTest, TheFacilityIconsFollowKindStyleTurnAndLanguage) {
    const struct {
        int style;
        int kind;
        const char16_t* code;
        int width;
        const char16_t* icon;
        const char16_t* arrow;
    } cases[] = {
        {0, 1, u"", 100, u"E_img_type_highway_info_00_00.bmp", u"img_highway_arrow0.bmp"},
        {2, 2, u"R", 100, u"E_img_type_highway_info_07_02.bmp", u"img_highway_arrow1.bmp"},
        {1, 3, u"RB", 100, u"img_type_highway_info_01_01.bmp", u"img_highway_arrow1.bmp"},
        {1, 3, u"LW", 100, u"img_type_highway_info_02_01.bmp", u"img_highway_arrow2.bmp"},
        {0, 3, u"", 100, u"img_type_highway_info_08_00.bmp", u"img_highway_arrow0.bmp"},
        {1, 5, u"SW", 100, u"img_type_highway_info_03_01.bmp", u"img_highway_arrow0.bmp"},
        {1, 6, u"LD", 100, u"img_type_highway_info_05_01.bmp", u"img_highway_arrow2.bmp"},
        {1, 9, u"", 100, u"E_img_type_highway_info_06_01.bmp", u"img_highway_arrow0.bmp"},
        {1, 10, u"", 100, u"img_type_highway_info_04_01.bmp", u"img_highway_arrow0.bmp"},
        {1, 19, u"", 100, u"img_type_highway_info_15_01.bmp", u"img_highway_arrow0.bmp"},
        {1, 7, u"R", 0, u"", u""},
        {1, 12, u"R", 0, u"", u""},
        {1, 20, u"R", 0, u"", u""},
    };
    m_Common.SetLanguage(LANG_ENGLISH);
    Run([&] {
        for (const auto& row : cases) {
            CString icon, mask, arrow;
            EXPECT_EQ(m_Map->GetHighWayFacilityImages(row.style, row.kind, row.code, icon, mask, arrow),
                      row.width)
                << row.kind;
            EXPECT_EQ(icon, CString(row.icon)) << row.kind;
            EXPECT_EQ(arrow, CString(row.arrow)) << row.kind;
            if (row.width > 0) {
                EXPECT_EQ(mask.Left(mask.GetLength() - 9), icon.Left(icon.GetLength() - 4)) << row.kind;
                EXPECT_EQ(mask.Right(9), CString(u"_mask.bmp")) << row.kind;
            }
        }
    });
}

// Each facility kind as the list shows it, in every row style and both languages: the icon the row shows is
// a picture of the skin whose letters say what the facility is (a junction that is also an interchange reads
// "JCT・IC"), and a kind without an icon shows none.
TEST_F(HighwayGuidanceTest, TheListShowsEachFacilityKindByItsLetters) {
    const struct {
        int kind;
        const char16_t* code;
        const char* ja; // "" for a kind without an icon
        const char* en;
    } cases[] = {{1, u"", "入口", "IN"},
                 {2, u"L", "出口", "Exit"},
                 {3, u"R", "JCT", "JCT"},
                 {3, u"LB", "JCT", "JCT"},
                 {3, u"", "JCT", "JCT"},
                 {4, u"", "IC", "IC"},
                 {5, u"R", "IC", "IC"},
                 {6, u"", "PA", "PA"},
                 {9, u"", "料金所", "Toll"},
                 {10, u"", "SA", "SA"},
                 {13, u"", "PA・IC", "PA・IC"},
                 {14, u"", "SA・IC", "SA・IC"},
                 {15, u"", "JCT・PA", "JCT・PA"},
                 {16, u"", "JCT・SA", "JCT・SA"},
                 {17, u"L", "JCT・IC", "JCT・IC"},
                 {18, u"", "JCT・PA・IC", "JCT・PA・IC"},
                 {19, u"", "JCT・SA・IC", "JCT・SA・IC"},
                 {0, u"", "", ""},
                 {7, u"R", "", ""},
                 {8, u"", "", ""},
                 {11, u"", "", ""},
                 {12, u"", "", ""},
                 {20, u"", "", ""}};
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, 3000.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_HIGHWAY_LIST);
        ASSERT_GE(map.m_GuideList.size(), 3U);
        map.m_HighwayListPage = 0;
        for (const auto& row : cases) {
            for (const bool english : {false, true}) {
                SCOPED_TRACE("kind " + std::to_string(row.kind) + " " + ToUtf8(CString(row.code)) +
                             (english ? " English" : " Japanese"));
                m_Common.SetLanguage(english ? LANG_ENGLISH : LANG_JAPANESE);
                // The three rows: the nearest facility's style (the exit's own for kind 2), then the others'.
                for (int k = 0; k < 3; ++k) {
                    map.m_GuideList[static_cast<std::size_t>(k)].guideKind = row.kind;
                    map.m_GuideList[static_cast<std::size_t>(k)].directionCode = row.code;
                }
                map.ShowHighWayInfo(TRUE);
                const std::string letters = english ? row.en : row.ja;
                for (int k = 0; k < 3; ++k) {
                    SCOPED_TRACE("row " + std::to_string(k));
                    const CSkinPicture* icon = map.m_SkinPicHighWayFacilitiesType[k];
                    ASSERT_TRUE(map.m_SkinPicHighWayFacilitiesInfo[k]->IsVisible());
                    if (letters.empty()) {
                        EXPECT_EQ(icon->GetWidth(), 0);
                        continue;
                    }
                    EXPECT_TRUE(icon->IsVisible());
                    EXPECT_EQ(icon->GetWidth(), 100);
                    const CString path = icon->GetImageName();
                    const std::optional<SkinPictureLetters> shown =
                        SkinLettersOf(ToUtf8(path.Mid(path.ReverseFind(u'\\') + 1)), english ? "E_" : "J_");
                    ASSERT_TRUE(shown.has_value()) << ToUtf8(path);
                    EXPECT_EQ(shown->number, row.kind == 2 ? 2 : k == 0 ? 0 : 1);
                    EXPECT_EQ(shown->letters, letters);
                }
            }
        }
    });
}

// The junction with three directions west of x 2950 has board layouts of its own and no board picture; the
// picture panel still shows its branch picture. A junction already reached is 0 m away.
TEST_F(HighwayGuidanceTest, TheThreeWayJunctionHasNoBoardPicture) {
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, 3000.0);
        const int here = map.m_DisplayedPosition.index;
        const auto junctionAt = [&](const char16_t* name, std::int32_t x, int pointIndex) {
            GuideItem junction = Facility(pointIndex, 3, name, u"R");
            junction.point = MapPoint{x, 5060};
            map.m_GuideList = {junction};
            map.m_JunctionIndex = 0;
            map.m_JunctionKind = 4;
            map.m_BranchImage.imageName = u"b05e";
        };
        struct Case {
            const char16_t* name;
            std::int32_t x;
            bool ownLayout;
        };
        const Case cases[] = {{u"箱崎ＪＣＴ", 2900, true},
                              {u"箱崎JCT", 2950, true},
                              {u"箱崎JCT", 2951, false},
                              {u"箱崎JCT東", 2000, false}};
        for (const Case& row : cases) {
            junctionAt(row.name, row.x, here + 8);
            map.m_SkinImgDirectL->SetRect(0, 0, 10, 10);
            map.ShowJctInfoBoard(TRUE);
            EXPECT_EQ(map.m_JunctionKind, row.ownLayout ? 0 : 4) << row.x;
            EXPECT_EQ(map.m_SkinPicHighWayJctImgInfo->IsVisible(), !row.ownLayout) << row.x;
            // The two boards of 188 pixels are placed here; the junction's own layouts place their
            // narrower boards themselves.
            EXPECT_EQ(map.m_SkinImgDirectL->GetWidth() == 188, !row.ownLayout) << row.x;
            junctionAt(row.name, row.x, here + 8);
            map.ShowJctPicture(TRUE);
            EXPECT_EQ(map.m_JunctionKind, 4) << row.x;
            EXPECT_TRUE(map.m_SkinPicHighWayJctImgInfo->IsVisible()) << row.x;
        }
        junctionAt(u"箱崎JCT", 2900, here - 1);
        map.ShowJctPicture(TRUE);
        EXPECT_EQ(map.m_SkinTxtHighWayJctInfoDist->GetText(), CString(u"0m"));
        // A junction without a name leaves the strip as it was.
        junctionAt(u"", 2900, here + 8);
        map.ShowJctPicture(FALSE);
        EXPECT_EQ(map.m_SkinTxtHighWayJctInfoDist->GetText(), CString(u"0m"));
        EXPECT_EQ(map.m_SkinTxtHighWayJctInfoName->GetText(), CString(u"箱崎JCT"));
    });
}

// A picture that the archive lacks leaves its panel without a picture, in the background colour, and the
// rest of the panel is drawn: the entrance and grade pictures, and the junction picture.
TEST_F(HighwayGuidanceTest, AMissingPictureLeavesThePanelWithoutIt) {
    GuideToFarTown([&](CGuidedMap& map) {
        DriveTo(map, kEntrance - 550.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_HIGHWAY_ENTRANCE);
        for (const int kind : {PANEL_HIGHWAY_ENTRANCE, PANEL_GRADE_SEPARATION}) {
            map.m_PanelKind = kind;
            map.m_EnterImage.imageName = u"e00el";
            map.m_GradeImage.imageName = u"g01n";
            map.ShowGuidancePanel(TRUE);
            Repaint();
            ASSERT_GT(Count(kPictureSky, 403, 58, 793, 120), 1000) << kind;
            // The picture of the junction before does not stay behind.
            map.m_EnterImage.imageName = u"e99w";
            map.m_GradeImage.imageName = u"g99n";
            map.ShowGuidancePanel(TRUE);
            Repaint();
            EXPECT_EQ(Count(kPictureSky, 403, 58, 793, 426), 0) << kind;
            EXPECT_GT(Count(map.m_NaviBackColor, 403, 120, 793, 426), 5000) << kind;
            EXPECT_TRUE(map.m_SkinPicCrossDist->IsVisible()) << kind;
        }

        DriveTo(map, kJunction - 450.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_JCT_PICTURE);
        map.m_BranchImage.imageName = u"b99z";
        map.ShowGuidancePanel(TRUE);
        Repaint();
        EXPECT_TRUE(map.m_SkinTxtHighWayJctInfoName->IsVisible());
        EXPECT_EQ(Count(kPictureSky, 403, 189, 793, 429), 0);
        EXPECT_EQ(map.m_SkinTxtHighWayJctInfoDist->GetText(), CString(u"450m"));
        Shot("guidance_jct_picture_missing.png");
    });
}
