// The direction boards: the way the route leaves a junction, the boards of the sample city's crossing in the
// two-board layout, the three-board layouts, the names of each board and their lines, and boards whose
// bitmaps or damaged records the display must survive.
#include "platform/base/utf8.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/mainmap/direction_sign_support.h"
#include "tests/mainmap/guided_map_scene.h"

using namespace main_map_test;

namespace {

class DirectionBoardTest : public GeneratedSkinGuidedScene {
protected:
    // The two boards placed as the junction panels place them, drawn from the item and records.
    static void ShowTwoBoards(CGuidedMap& map, const GuideItem& item, const LaneInfo& lanes,
                              const DirectionInfo& signs) {
        map.m_SkinImgDirectL->SetRect(403, 66, 188, 118);
        map.m_SkinImgDirectR->SetRect(605, 66, 188, 118);
        map.ShowDirectionBoards(map.m_SkinImgDirectL, map.m_SkinImgDirectR, item, lanes, signs, 0, 0, 0, 0,
                                188, 118);
    }
    static GuideItem Item(const char16_t* code) {
        GuideItem item;
        item.pointIndex = 3;
        item.guideKind = 6;
        item.directionCode = code;
        return item;
    }
    PixelReader Screen() const {
        return [this](int x, int y) { return fe.ScreenPixel(x, y); };
    }
};

} // namespace

// The turn by the lanes each path uses (left: the first lane only, right: the last only, a path over every
// lane the other side or straight on), else by the direction code.
TEST_F(DirectionBoardTest, TheRouteLeavesTheJunctionByItsLanesOrItsCode) {
    const struct {
        const char* what;
        std::vector<std::string> lanes;
        int routePath;
        int laneFirst;
        int laneEnd;
        int signFirst;
        const char16_t* code;
        int expected;
    } cases[] = {
        {"no usable direction record", {"100", "010", "001"}, 2, 2, 4, -1, u"R", 0},
        {"the path of the last lane is right", {"100", "010", "001"}, 2, 2, 4, 3, u"L", 2},
        {"the path of the first lane is left", {"100", "010", "001"}, 0, 2, 4, 3, u"R", 3},
        {"a middle lane tells no side: the code", {"100", "010", "001"}, 1, 2, 4, 3, u"S1", 1},
        {"beside a right path, the path over every lane is left", {"11", "01"}, 0, 2, 4, 3, u"R", 3},
        {"beside a left path, the path over every lane is right", {"11", "10"}, 0, 2, 4, 3, u"L", 2},
        {"no side at all: every lane is straight on", {"11", "11"}, 1, 2, 4, 3, u"R", 1},
        {"an open end where the records begin alike: the side found", {"100", "001"}, 0, 3, -1, 3, u"L", 2},
        {"an open end where they do not: the code", {"100", "001"}, 0, 2, -1, 3, u"L", 3},
        {"no route path: the code", {"100", "001"}, -1, 2, 4, 3, u"L", 3},
    };
    for (const auto& row : cases) {
        const LaneInfo lanes = MakeLanes(row.lanes, row.routePath, row.laneFirst, row.laneEnd);
        DirectionInfo signs = MakeSigns(0, {});
        signs.junctionIndex = row.signFirst;
        EXPECT_EQ(CDlgMainMap::GetBoardTurnGroup(Item(row.code), lanes, signs), row.expected) << row.what;
    }
    // Damaged counts are held to the record's tables: no lane to read, a route path beyond the paths.
    LaneInfo damaged = MakeLanes({"1", "1"}, 40);
    damaged.laneCount = 0;
    damaged.pathCount = 99;
    EXPECT_EQ(CDlgMainMap::GetBoardTurnGroup(Item(u"RD"), damaged, MakeSigns(0, {})), 2);
    damaged.laneCount = 70;
    EXPECT_EQ(CDlgMainMap::GetBoardTurnGroup(Item(u"LB"), damaged, MakeSigns(0, {})), 3);
}

// At the sample city's crossing the route turns right: the grey board on the left lists the ways it does not
// take (with the interchange's boxed name), the highlighted board on the right the way it takes.
TEST_F(DirectionBoardTest, TheCityCrossingShowsTheRouteBoardRightAndTheOthersLeft) {
    Set(u"NAVIBACK_COLOR", u"303060");
    SearchCityRoute();
    const CPictureFolder pictures("direction_boards");
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        DriveTo(map, kCrossing - 390.0);
        ASSERT_GE(map.m_DirectionInfo.junctionIndex, 0);
        const GuideItem item = map.m_GuideList.front();
        EXPECT_EQ(CDlgMainMap::GetBoardTurnGroup(item, map.m_LaneInfo, map.m_DirectionInfo), 2);
        // The boards in place of the schematic.
        map.m_SkinImgBoard->SetVisible(false);
        ShowTwoBoards(map, item, map.m_LaneInfo, map.m_DirectionInfo);
        ASSERT_TRUE(map.m_SkinImgDirectL->IsVisible());
        ASSERT_TRUE(map.m_SkinImgDirectR->IsVisible());
        EXPECT_EQ(BoardBitmap(map.m_SkinImgDirectL), CString(u"img_direct_bg_06.bmp"));
        EXPECT_EQ(BoardBitmap(map.m_SkinImgDirectR), CString(u"img_direct_bg_00.bmp"));
        // The boards keep the place and size they were given.
        EXPECT_EQ(map.m_SkinImgDirectL->GetWidth(), 188);
        EXPECT_EQ(map.m_SkinImgDirectR->GetX(), 605);
        ShowScreen();
        // Only the ways not taken have a boxed name: on the left board, whose wide margin is on its left.
        EXPECT_EQ(FindGreen(Screen(), 403, 66, 591, 184).left, 403 + 52 + 4 - 1);
        EXPECT_FALSE(ShowsColour(Screen(), kBoxGreen, 605, 66, 793, 184));
        EXPECT_TRUE(fe.SaveScreenPng((pictures / "guidance_direction_boards.png").string()));
    });
}

// Straight on at a two-way junction: one board, the route's, with its margin on the right; with two ways
// not taken the grey board lists the names of both.
TEST_F(DirectionBoardTest, OneBoardForStraightOnAndEveryOtherWayOnTheGreyBoard) {
    RunGuided([&](CGuidedMap& map) {
        map.SetMode(MAP_MODE_GUIDANCE);
        const DirectionInfo two = MakeSigns(0, {{0, 1, {{2, u"本町"}}}, {1, 0, {{2, u"港"}}}});
        ShowTwoBoards(map, Item(u"S1"), MakeLanes({"11", "11"}, 0), two);
        EXPECT_TRUE(map.m_SkinImgDirectL->IsVisible());
        EXPECT_FALSE(map.m_SkinImgDirectR->IsVisible());
        EXPECT_EQ(BoardBitmap(map.m_SkinImgDirectL), CString(u"img_direct_bg_05.bmp"));
        ShowScreen();
        // The wide margin right: the names start 6 + 4 pixels in.
        const GreenExtent single = FindGreen(Screen(), 403, 66, 591, 184);
        EXPECT_EQ(single.left, 403 + 6 + 4 - 1);
        EXPECT_EQ(GreenRuns(Screen(), 66 + 5 + 3 - 1, 403, 591), 1);

        const DirectionInfo three =
            MakeSigns(0, {{0, 0, {{2, u"本町"}}}, {1, 0, {{2, u"港"}}}, {2, 1, {{2, u"駅"}, {2, u"空港"}}}});
        ShowTwoBoards(map, Item(u"R"), MakeLanes({"100", "010", "001"}, 2), three);
        EXPECT_EQ(BoardBitmap(map.m_SkinImgDirectL), CString(u"img_direct_bg_06.bmp"));
        ShowScreen();
        const int row = 66 + 5 + 3 - 1;
        EXPECT_EQ(GreenRuns(Screen(), row, 403, 591), 2);
        EXPECT_EQ(GreenRuns(Screen(), row, 605, 793), 2);
        // A left turn: the route's board left, the grey one right.
        ShowTwoBoards(map, Item(u"L"), MakeLanes({"100", "010", "001"}, 0), three);
        EXPECT_EQ(BoardBitmap(map.m_SkinImgDirectL), CString(u"img_direct_bg_04.bmp"));
        EXPECT_EQ(BoardBitmap(map.m_SkinImgDirectR), CString(u"img_direct_bg_02.bmp"));
    });
}

// The three-board layouts: their places, bitmaps and highlighted boards by the turn, the turn written into
// the item; the centre board's margin is right in layout A and left in layout B.
TEST_F(DirectionBoardTest, TheThreeBoardLayoutsPlaceTheirBoardsAndWriteTheTurn) {
    const CPictureFolder pictures("direction_boards_triple");
    RunGuided([&](CGuidedMap& map) {
        map.SetMode(MAP_MODE_GUIDANCE);
        // Every way out with one boxed name: the straight way's is the route's.
        const DirectionInfo signs =
            MakeSigns(0, {{0, 0, {{2, u"西"}}}, {1, 1, {{2, u"中"}}}, {2, 0, {{2, u"東"}}}});
        // Straight on when the route's path leaves out an outer lane; otherwise the code's turn.
        const struct {
            bool layoutA;
            std::vector<std::string> lanes;
            int routePath;
            const char16_t* code;
            const char16_t* written;
            const char16_t* bitmaps[3]; // left, centre, right
            int x[3];
            int width[3];
        } cases[] = {
            {true,
             {"1000", "0110", "0001"},
             1,
             u"R",
             u"SW",
             {u"img_direct_bg_09.bmp", u"img_direct_bg_12.bmp", u"img_direct_bg_11.bmp"},
             {403, 565, 727},
             {155, 155, 60}},
            {true,
             {"1111", "0110", "0001"},
             0,
             u"L",
             u"LW",
             {u"img_direct_bg_08.bmp", u"img_direct_bg_13.bmp", u"img_direct_bg_10.bmp"},
             {403, 565, 727},
             {155, 155, 60}},
            {false,
             {"1000", "0110", "0001"},
             1,
             u"R",
             u"SW",
             {u"img_direct_bg_17.bmp", u"img_direct_bg_18.bmp", u"img_direct_bg_15.bmp"},
             {403, 470, 632},
             {60, 155, 155}},
            {false,
             {"1111", "0110", "0001"},
             0,
             u"R",
             u"RW",
             {u"img_direct_bg_16.bmp", u"img_direct_bg_19.bmp", u"img_direct_bg_14.bmp"},
             {403, 470, 632},
             {60, 155, 155}},
        };
        int caseIndex = 0;
        for (const auto& row : cases) {
            GuideItem item = Item(row.code);
            const LaneInfo lanes = MakeLanes(row.lanes, row.routePath);
            CSkinImage* images[3] = {map.m_SkinImgDirectL, map.m_SkinImgDirectC, map.m_SkinImgDirectR};
            if (row.layoutA)
                map.ShowTripleBoardsA(images[0], images[2], images[1], item, lanes, signs);
            else
                map.ShowTripleBoardsB(images[0], images[2], images[1], item, lanes, signs);
            EXPECT_EQ(item.directionCode, CString(row.written)) << caseIndex;
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(images[i]->IsVisible()) << caseIndex << " " << i;
                EXPECT_EQ(BoardBitmap(images[i]), CString(row.bitmaps[i])) << caseIndex << " " << i;
                EXPECT_EQ(images[i]->GetX(), row.x[i]) << caseIndex << " " << i;
                EXPECT_EQ(images[i]->GetY(), 66) << caseIndex << " " << i;
                EXPECT_EQ(images[i]->GetWidth(), row.width[i]) << caseIndex << " " << i;
                EXPECT_EQ(images[i]->GetHeight(), 118) << caseIndex << " " << i;
            }
            ShowScreen();
            // The centre board's names keep its margin: the wide one right in layout A, left in layout B.
            const int centre = row.x[1];
            EXPECT_EQ(FindGreen(Screen(), centre, 66, centre + 155, 184).left,
                      centre + (row.layoutA ? 6 : 52) + 4 - 1)
                << caseIndex;
            if (CString(row.written) == u"SW") {
                EXPECT_TRUE(fe.SaveScreenPng((pictures / (row.layoutA ? "guidance_direction_boards_a.png"
                                                                      : "guidance_direction_boards_b.png"))
                                                 .string()));
            }
            ++caseIndex;
        }
        // Without a usable record nothing is placed or written.
        GuideItem item = Item(u"R");
        map.m_SkinImgDirectC->SetRect(1, 2, 3, 4);
        DirectionInfo none = signs;
        none.junctionIndex = -1;
        map.ShowTripleBoardsA(map.m_SkinImgDirectL, map.m_SkinImgDirectR, map.m_SkinImgDirectC, item,
                              MakeLanes({"1"}, 0), none);
        EXPECT_EQ(item.directionCode, CString(u"R"));
        EXPECT_EQ(map.m_SkinImgDirectC->GetX(), 1);
    });
}

// The lines of a board: a boxed name that does not fit the rest of the first line goes to the second while a
// shorter later name fills the first; with road numbers the place names get one line; a name wider than the
// board is left out.
TEST_F(DirectionBoardTest, TheNamesFillThreeLinesAtMost) {
    RunGuided([&](CGuidedMap& map) {
        BitmapDC bitmap(300, 160);
        CDC* dc = CDC::FromHandle(bitmap.dc);
        const int h = NameExtent(dc, u" ").cy;
        const int kanji = NameExtent(dc, u"東").cx;
        const auto block = [](const CRect& rect, const std::vector<SignName>& names) {
            return MakeNameBlock<BoardTextBlock>(rect, names);
        };
        // Room for five kanji a line: four and three do not share one, four and one do.
        const CRect rect(0, 0, 5 * kanji + 8 + 10, 160);
        // Rows through the boxes' tops, above their texts (a box reaches a pixel above its line).
        const int line1 = 3 - 1;
        const int line2 = h + 10 - 1;
        bitmap.Fill(0);
        BoardTextBlock boxed =
            block(rect, {{2, u"青葉台東"}, {2, u"松原町"}, {2, u"港"}, {2, u"とても長い名前です"}});
        map.RenderBoardTexts(dc, boxed);
        EXPECT_EQ(GreenRuns(PixelsOf(bitmap.dc), line1, 0, 300), 2);
        EXPECT_EQ(GreenRuns(PixelsOf(bitmap.dc), line2, 0, 300), 1);
        EXPECT_EQ(GreenRuns(PixelsOf(bitmap.dc), 2 * h + 20 - 1, 0, 300), 0);
        EXPECT_TRUE(boxed.boxed.IsEmpty());

        // Place names on as many lines as they need; after a row of road numbers on one line only (the rows
        // of everything drawn: the signs' row and one line of names).
        const auto placeRows = [&] {
            int first = -1;
            int last = -1;
            for (int y = 0; y < 160; ++y) {
                for (int x = 0; x < 300; ++x) {
                    if (GetPixel(bitmap.dc, x, y) != 0) {
                        first = first < 0 ? y : first;
                        last = y;
                        break;
                    }
                }
            }
            return last - first;
        };
        const std::vector<SignName> places = {{1, u"青葉台東"}, {1, u"松原町"}, {1, u"川辺町"}};
        bitmap.Fill(0);
        BoardTextBlock alone = block(rect, places);
        map.RenderBoardTexts(dc, alone);
        EXPECT_GT(placeRows(), 2 * h);
        EXPECT_TRUE(alone.placeNames.IsEmpty());
        bitmap.Fill(0);
        std::vector<SignName> withNumber = places;
        withNumber.push_back({3, u"国道２０１号"});
        BoardTextBlock numbered = block(rect, withNumber);
        map.RenderBoardTexts(dc, numbered);
        EXPECT_LT(placeRows(), map.m_IconRoadNo1->GetHeight() + 2 + h + 2);
        EXPECT_GT(placeRows(), map.m_IconRoadNo1->GetHeight());
        EXPECT_EQ(numbered.placeNames.GetSize(), 2);
    });
}
