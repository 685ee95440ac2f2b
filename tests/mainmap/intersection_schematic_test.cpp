// The intersection schematic: the sample city's crossing on the guidance panel with its names and road
// numbers, the board drawn for each pattern and route branch, the layout of a branch's names, the digits of a
// road number, and records whose counts exceed their tables.
#include "platform/base/utf8.h"
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/mainmap/direction_sign_support.h"
#include "tests/mainmap/guided_map_scene.h"

#include <set>

using namespace main_map_test;

namespace {

class IntersectionSchematicTest : public GeneratedSkinGuidedScene {
protected:
    PixelReader Screen() const {
        return [this](int x, int y) { return fe.ScreenPixel(x, y); };
    }
};

// Where the panel's board lies on the screen.
constexpr int kBoardX = 402;
constexpr int kBoardY = 117;

// The names of a branch of a record by kind.
std::set<std::pair<int, std::string>> NamesOfSlot(const DirectionInfo& info, int slot) {
    std::set<std::pair<int, std::string>> names;
    for (int p = 0; p < info.pathCount; ++p) {
        if (info.wayOutValue[p] != slot)
            continue;
        for (int k = 0; k < info.textCount[p]; ++k)
            names.insert({info.textKind[p][k], ToUtf8(info.signText[p][k])});
    }
    return names;
}

} // namespace

// Approaching the right turn in the city: the crossroads with the route's road to the right in yellow, the
// national road's number and the interchange's boxed name above, the prefectural road's number and the place
// beside each side road.
TEST_F(IntersectionSchematicTest, TheCityCrossingShowsItsSchematicWithNamesAndRoadNumbers) {
    Set(u"NAVIBACK_COLOR", u"303060");
    SearchCityRoute();
    const CPictureFolder pictures("intersection_schematic");
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        DriveTo(map, kCrossing - 390.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_CROSS_SCHEMATIC);
        const DirectionInfo& info = map.m_DirectionInfo;
        EXPECT_EQ(info.junctionValue, 3);
        ASSERT_GE(info.routePath, 0);
        EXPECT_EQ(info.wayOutValue[info.routePath], 1);
        using Names = std::set<std::pair<int, std::string>>;
        EXPECT_EQ(NamesOfSlot(info, 1), (Names{{1, "南浜"}, {4, "県道300号"}}));
        EXPECT_EQ(NamesOfSlot(info, 2), (Names{{1, "緑川"}, {4, "県道300号"}}));
        const Names ahead = NamesOfSlot(info, 0);
        EXPECT_TRUE(ahead.contains({3, "国道201号"}));
        EXPECT_TRUE(ahead.contains({2, "青葉IC"}));

        EXPECT_TRUE(map.m_SkinImgBoard->IsVisible());
        EXPECT_TRUE(map.m_SkinCrossDialog->IsVisible());
        EXPECT_FALSE(map.m_SkinImgCrossZoom->IsVisible());
        EXPECT_EQ(map.m_SkinPicCrossDist->GetText(), CString(u"390m"));
        Repaint();
        // The roads of the crossroads: up and left white, right and the approach yellow, on the blue board.
        const auto at = [&](int x, int y) { return At(kBoardX + x, kBoardY + y); };
        EXPECT_EQ(at(197, 100), kSchematicWhite);
        EXPECT_EQ(at(100, 217), kSchematicWhite);
        EXPECT_EQ(at(300, 217), kSchematicYellow);
        EXPECT_EQ(at(197, 280), kSchematicYellow);
        EXPECT_EQ(at(350, 270), kSchematicBlue);
        // The interchange's boxed name in the top band, no box beside the side roads; names beside both.
        EXPECT_TRUE(ShowsColour(Screen(), kBoxGreen, kBoardX + 8, kBoardY + 3, kBoardX + 387, kBoardY + 65));
        EXPECT_FALSE(ShowsColour(Screen(), kBoxGreen, kBoardX, kBoardY + 73, kBoardX + 395, kBoardY + 197));
        EXPECT_TRUE(ShowsColour(Screen(), kSchematicWhite, kBoardX + 213, kBoardY + 73, kBoardX + 379,
                                kBoardY + 197));
        EXPECT_TRUE(
            ShowsColour(Screen(), kSchematicWhite, kBoardX + 16, kBoardY + 73, kBoardX + 181, kBoardY + 197));
        EXPECT_TRUE(fe.SaveScreenPng((pictures / "guidance_schematic.png").string()));
        // And by night, as the settings screen switches it: the map beside the board in its night colours.
        Set(u"DAY_NIGHT_COND", u"NIGHT");
        map.LoadSettings();
        map.SetMode(map.m_MapMode);
        map.RedrawMapImage();
        Repaint();
        EXPECT_EQ(map.m_Night, 1);
        EXPECT_TRUE(fe.SaveScreenPng((pictures / "guidance_schematic_night.png").string()));
        Set(u"DAY_NIGHT_COND", u"DAY");
        map.LoadSettings();
        map.SetMode(map.m_MapMode);
        map.RedrawMapImage();

        // A later update renews the distance only; the board stays.
        DriveTo(map, kCrossing - 330.0);
        EXPECT_EQ(map.m_PanelKind, PANEL_CROSS_SCHEMATIC);
        EXPECT_EQ(map.m_SkinPicCrossDist->GetText(), CString(u"330m"));
        Repaint();
        EXPECT_EQ(at(300, 217), kSchematicYellow);
        // Folded away, the board goes with the panel; the name, arrow and distance stay.
        map.CloseCrossInfo();
        EXPECT_FALSE(map.m_SkinImgBoard->IsVisible());
        EXPECT_FALSE(map.m_SkinCrossDialog->IsVisible());
        EXPECT_TRUE(map.m_SkinPicCrossDist->IsVisible());
        map.OpenCrossInfo();
        EXPECT_TRUE(map.m_SkinImgBoard->IsVisible());
    });
}

// The board of each pattern on the panel's 395 x 310 board: the roads drawn for the route's branch (yellow)
// and the others (white); a branch without names gets a bar without a head.
TEST_F(IntersectionSchematicTest, TheBoardIsDrawnByPatternAndRouteBranch) {
    struct Probe {
        int x;
        int y;
        COLORREF colour;
    };
    const std::vector<SignName> named = {{1, u"港"}};
    const struct {
        const char* what;
        int pattern;
        int routeSlot;
        bool leftNamed;
        std::vector<Probe> probes;
    } cases[] = {
        {"crossroads, right: the approach from (189, 302) to (205, 209)",
         3,
         1,
         true,
         {{189, 302, kSchematicYellow},
          {205, 209, kSchematicYellow},
          {187, 290, kSchematicBlue},
          {197, 217 - 140, kSchematicWhite},
          {197, 217 - 160, kSchematicBlue},
          {30, 217, kSchematicWhite},
          {300, 217, kSchematicYellow},
          {34, 206, kSchematicWhite}}},
        {"a left road without names ends without a head",
         3,
         1,
         false,
         {{34, 206, kSchematicBlue}, {22, 217, kSchematicWhite}}},
        {"crossroads, straight on", 3, 0, true, {{197, 100, kSchematicYellow}, {300, 217, kSchematicWhite}}},
        {"straight on and left with the route's branch beyond its two: the approach only",
         4,
         2,
         true,
         {{197, 100, kSchematicBlue}, {100, 217, kSchematicBlue}, {197, 280, kSchematicYellow}}},
        {"straight on and right, turning",
         5,
         1,
         true,
         {{300, 217, kSchematicYellow}, {197, 100, kSchematicWhite}}},
        {"a fork to the left, centred higher",
         6,
         1,
         true,
         {{106, 113, kSchematicYellow}, {288, 113, kSchematicWhite}, {197, 155, kSchematicYellow}}},
        {"a T to the right",
         7,
         0,
         true,
         {{300, 155, kSchematicYellow}, {100, 155, kSchematicWhite}, {197, 60, kSchematicBlue}}},
        {"the curve, straight on", 1, 0, true, {{169, 217, kSchematicWhite}, {197, 150, kSchematicYellow}}},
        {"the curve, left",
         1,
         2,
         true,
         {{169, 217, kSchematicYellow}, {100, 217, kSchematicYellow}, {197, 150, kSchematicWhite}}},
        {"the side roads set apart, right: the piece between road and curve",
         2,
         1,
         true,
         {{178, 217, kSchematicYellow}, {300, 217, kSchematicYellow}}},
        {"no pattern: only the board", 0, 0, true, {{0, 0, kSchematicWhite}, {197, 217, kSchematicBlue}}},
    };
    const CPictureFolder pictures("schematic_patterns");
    RunGuided([&](CGuidedMap& map) {
        BitmapDC bitmap(395, 310);
        // Every case on one sheet, four to a row, to look at.
        BitmapDC sheet(4 * 400, 3 * 315);
        sheet.Fill(RGB(60, 60, 60));
        int drawn = 0;
        for (const auto& row : cases) {
            bitmap.Fill(RGB(1, 2, 3));
            std::vector<SignPath> paths = {
                {0, 0, named}, {1, 0, named}, {2, 0, row.leftNamed ? named : std::vector<SignName>{}}};
            paths[static_cast<std::size_t>(row.routeSlot)].route = 1;
            map.DrawCrossSchematic(CDC::FromHandle(bitmap.dc), MakeSigns(row.pattern, paths), 0, 0, 395, 310);
            for (const Probe& probe : row.probes)
                EXPECT_EQ(GetPixel(bitmap.dc, probe.x, probe.y), probe.colour)
                    << row.what << " at " << probe.x << ", " << probe.y;
            BitBlt(sheet.dc, (drawn % 4) * 400, (drawn / 4) * 315, 395, 310, bitmap.dc, 0, 0, SRCCOPY);
            ++drawn;
        }
        EXPECT_TRUE(WriteDCPng(sheet.dc, (pictures / "schematic_patterns.png").string()));
        // Without the route's path, or with a pattern beyond the seven, the image keeps what it had.
        const struct {
            int pattern;
            int routePath;
        } untouched[] = {{3, -1}, {8, 0}};
        for (const auto& row : untouched) {
            bitmap.Fill(RGB(1, 2, 3));
            DirectionInfo info = MakeSigns(row.pattern, {{0, 1, named}, {1, 0, named}});
            info.routePath = row.routePath;
            map.DrawCrossSchematic(CDC::FromHandle(bitmap.dc), info, 0, 0, 395, 310);
            EXPECT_EQ(GetPixel(bitmap.dc, 197, 217), RGB(1, 2, 3)) << row.pattern;
        }
    });
}

// Damaged records: more paths and names than the record holds, branch slots outside the board's three and a
// route path beyond the paths are read only within the tables.
TEST_F(IntersectionSchematicTest, CountsBeyondTheTablesAreHeldToThem) {
    RunGuided([&](CGuidedMap& map) {
        BitmapDC bitmap(395, 310);
        DirectionInfo info = MakeSigns(
            3, {{0, 1, {{1, u"港"}, {4, u"県道１号"}}}, {9, 0, {{2, u"駅"}}}, {-4, 0, {{1, u"山"}}}});
        info.pathCount = 40;
        info.textCount[0] = 60;
        // A route path beyond the paths: nothing drawn.
        info.routePath = 25;
        bitmap.Fill(RGB(1, 2, 3));
        map.DrawCrossSchematic(CDC::FromHandle(bitmap.dc), info, 0, 0, 395, 310);
        EXPECT_EQ(GetPixel(bitmap.dc, 197, 217), RGB(1, 2, 3));
        // The route on a branch outside the three: only what every route gets, the approach.
        info.routePath = 1;
        map.DrawCrossSchematic(CDC::FromHandle(bitmap.dc), info, 0, 0, 395, 310);
        EXPECT_EQ(GetPixel(bitmap.dc, 197, 280), kSchematicYellow);
        EXPECT_EQ(GetPixel(bitmap.dc, 300, 217), kSchematicBlue);
        // The board's names of such a record.
        bitmap.Fill(0);
        map.DrawBoardTexts(CDC::FromHandle(bitmap.dc), info, 0, 0, 0, 395, 310, kSchematicYellow, 1);
        map.ShowDirectionBoards(map.m_SkinImgDirectL, map.m_SkinImgDirectR, GuideItem{}, MakeLanes({"1"}, 30),
                                info, 0, 0, 0, 0, 188, 118);
    });
}

// The names of a branch: on the top row with several place names only the first boxed name and road number
// are taken; against the right edge the road numbers stand above the boxed names and the place names beside
// them.
TEST_F(IntersectionSchematicTest, TheNamesOfABranchKeepToTheirSide) {
    RunGuided([&](CGuidedMap& map) {
        BitmapDC bitmap(600, 210);
        CDC* dc = CDC::FromHandle(bitmap.dc);
        const auto group = [](int side, const CRect& rect, const std::vector<SignName>& names) {
            SchematicLabelGroup group = MakeNameBlock<SchematicLabelGroup>(rect, names);
            group.side = side;
            return group;
        };
        const int sh = map.m_IconRoadNo1->GetHeight();
        const int sw = map.m_IconRoadNo1->GetWidth();
        ASSERT_GT(sw, 0);
        const CRect wide(0, 0, 600, 60);
        // The boxes stand in the row of the signs, a pixel above the texts' line.
        const auto boxesOnTop = [&](const std::vector<SignName>& names) {
            bitmap.Fill(0);
            SchematicLabelGroup top = group(SCHEMATIC_SIDE_TOP, wide, names);
            map.DrawSchematicLabels(dc, 24, top);
            int runs = 0;
            for (int y = 0; y < 60 && runs == 0; ++y)
                runs = GreenRuns(PixelsOf(bitmap.dc), y, 0, 600);
            return runs;
        };
        EXPECT_EQ(boxesOnTop({{2, u"北IC"}, {2, u"南IC"}, {3, u"国道1号"}, {1, u"港"}}), 2);
        EXPECT_EQ(boxesOnTop({{2, u"北IC"}, {2, u"南IC"}, {3, u"国道1号"}, {1, u"港"}, {1, u"駅"}}), 1);

        // Right side: the boxed name on the bottom line, the sign above it, a place name left of the sign.
        bitmap.Fill(0);
        const CRect rect(100, 0, 400, 200);
        SchematicLabelGroup right =
            group(SCHEMATIC_SIDE_RIGHT, rect, {{2, u"青葉IC"}, {3, u"国道1号"}, {1, u"港"}});
        map.DrawSchematicLabels(dc, 24, right);
        const int h = NameExtent(dc, u" ").cy;
        const GreenExtent box = FindGreen(PixelsOf(bitmap.dc), 90, 0, 410, 210);
        EXPECT_EQ(box.bottom, 200);
        const auto drawnIn = [&](int left, int top, int r, int b) {
            for (int y = top; y < b; ++y) {
                for (int x = left; x < r; ++x) {
                    if (GetPixel(bitmap.dc, x, y) != 0)
                        return true;
                }
            }
            return false;
        };
        const int signBottom = 200 - h - 9;
        // The sign fills its slot from signBottom - sh up; nothing between it and the box.
        EXPECT_TRUE(drawnIn(400 - sw, signBottom - sh, 400, signBottom));
        EXPECT_FALSE(drawnIn(400 - sw, signBottom + 1, 400, 200 - h - 4));
        EXPECT_FALSE(drawnIn(100, 0, 400, signBottom - sh - 1));
        // The place name on the line ending at B - h - 4, left of the sign column.
        EXPECT_TRUE(drawnIn(100, 200 - h - 4 - h - 3, 400 - sw - 2, 200 - h - 4));
        // Left side mirrors it: the sign against the left edge.
        bitmap.Fill(0);
        SchematicLabelGroup left =
            group(SCHEMATIC_SIDE_LEFT, rect, {{2, u"青葉IC"}, {3, u"国道1号"}, {1, u"港"}});
        map.DrawSchematicLabels(dc, 24, left);
        EXPECT_TRUE(drawnIn(100, signBottom - sh, 100 + sw, signBottom));
        EXPECT_FALSE(drawnIn(400 - sw, signBottom - sh, 400, signBottom));
        EXPECT_EQ(FindGreen(PixelsOf(bitmap.dc), 90, 0, 400, 210).left, 100 - 1);
    });
}

TEST_F(IntersectionSchematicTest, TheDigitsOfARoadNumberAreItsFirstRunOfDigits) {
    const struct {
        const char16_t* text;
        const char16_t* digits;
    } cases[] = {
        {u"国道２４６号", u"246"}, {u"R20", u"20"},     {u"県道１号線", u"1"},
        {u"１２Ａ３", u"12"},      {u"", u""},          {u"国道", u""},
        {u"0７9", u"079"},         {u"第3京浜4", u"3"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(CDlgMainMap::GetRoadNumberDigits(row.text), CString(row.digits))
            << ToUtf8(CString(row.text));
}

// The names of every branch shrink together: one name of five characters, or four names on one branch,
// anywhere on the board make the straight-on branch's name smaller as well.
TEST_F(IntersectionSchematicTest, OneLongNameMakesEveryBranchsNamesSmaller) {
    RunGuided([&](CGuidedMap& map) {
        BitmapDC bitmap(395, 310);
        // The height of what is drawn in the top band, where only the straight-on branch's name stands.
        const auto aheadNameHeight = [&](const std::vector<SignName>& right) {
            bitmap.Fill(0);
            map.DrawCrossSchematic(
                CDC::FromHandle(bitmap.dc),
                MakeSigns(3, {{0, 1, {{1, u"港町"}}}, {1, 0, right}, {2, 0, {{1, u"山"}}}}), 0, 0, 395, 310);
            int first = -1;
            int last = -1;
            for (int y = 3; y < 65; ++y) {
                for (int x = 8; x < 387; ++x) {
                    if (GetPixel(bitmap.dc, x, y) != kSchematicBlue) {
                        first = first < 0 ? y : first;
                        last = y;
                        break;
                    }
                }
            }
            return last - first;
        };
        const int large = aheadNameHeight({{1, u"青葉台"}, {1, u"松原"}, {4, u"県道1号"}});
        EXPECT_GT(large, 0);
        EXPECT_LT(aheadNameHeight({{1, u"青葉台東町"}}), large);
        EXPECT_LT(aheadNameHeight({{1, u"青葉台"}, {1, u"松原"}, {1, u"港"}, {1, u"駅"}}), large);
    });
}
