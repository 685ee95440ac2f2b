// The direction boards and the schematic with pictures missing from the skin, as on a device whose skin
// lacks them: a board without its bitmap is left out and the others are drawn, road numbers without their
// sign pictures are left out and the names around them are still written; the frame is always drawn.
#include "tests/fixtures/picture_folder.h"
#include "tests/mainmap/direction_sign_support.h"
#include "tests/mainmap/guided_map_scene.h"

using namespace main_map_test;

namespace {

constexpr COLORREF kRouteBoard = RGB(200, 120, 0);

class MissingSignPicturesTest : public GuidedMapScene {
protected:
    // The scene's small skin with one board bitmap, that of the route's board for a right turn: no other
    // board and no road-number sign.
    static void SetUpTestSuite() {
        MainMapScene::SetUpTestSuite();
        PackArchiveDesc archive;
        auto skin = MainMapSkin();
        skin.push_back({u"img_direct_bg_00.bmp", Solid(192, 117, kRouteBoard)});
        for (const auto& [name, bytes] : skin)
            archive.members.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
        const std::vector<std::uint8_t> bytes = WritePackArchive(archive);
        s_Device->WriteFile(u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT",
                            std::string(bytes.begin(), bytes.end()));
    }
    PixelReader Screen() const {
        return [this](int x, int y) { return fe.ScreenPixel(x, y); };
    }
};

} // namespace

TEST_F(MissingSignPicturesTest, APanelWithoutAPictureLeavesOnlyThatPictureOut) {
    SearchCityRoute();
    const CPictureFolder pictures("missing_sign_pictures");
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        ASSERT_EQ(map.m_IconRoadNo1->GetWidth(), 0);
        DriveTo(map, kCrossing - 390.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_CROSS_SCHEMATIC);
        Repaint();
        // The board and its roads, and the names beside the right road, without the road-number sign.
        EXPECT_EQ(At(402 + 300, 117 + 217), kSchematicYellow);
        EXPECT_EQ(At(402 + 350, 117 + 270), kSchematicBlue);
        EXPECT_TRUE(ShowsColour(Screen(), kSchematicWhite, 402 + 213, 117 + 73, 402 + 379, 117 + 197));
        EXPECT_TRUE(fe.SaveScreenPng((pictures / "guidance_schematic_no_signs.png").string()));

        // The boards of the right turn: the grey one has no bitmap and goes, the route's is drawn.
        map.m_SkinImgBoard->SetVisible(false);
        map.m_SkinImgDirectL->SetRect(403, 66, 188, 118);
        map.m_SkinImgDirectR->SetRect(605, 66, 188, 118);
        map.ShowDirectionBoards(map.m_SkinImgDirectL, map.m_SkinImgDirectR, map.m_GuideList.front(),
                                map.m_LaneInfo, map.m_DirectionInfo, 0, 0, 0, 0, 188, 118);
        EXPECT_FALSE(map.m_SkinImgDirectL->IsVisible());
        ASSERT_TRUE(map.m_SkinImgDirectR->IsVisible());
        EXPECT_EQ(map.m_SkinImgDirectR->GetWidth(), 188);
        ShowScreen();
        EXPECT_TRUE(ShowsColour(Screen(), kRouteBoard, 605, 66, 793, 184));
        EXPECT_TRUE(ShowsColour(Screen(), kSchematicWhite, 605, 66, 793, 184));
        EXPECT_TRUE(fe.SaveScreenPng((pictures / "guidance_direction_boards_one_missing.png").string()));

        // Three boards, none with its bitmap: all left out, the turn still written.
        GuideItem item = map.m_GuideList.front();
        map.ShowTripleBoardsA(map.m_SkinImgDirectL, map.m_SkinImgDirectR, map.m_SkinImgDirectC, item,
                              MakeLanes({"1000", "0110", "0001"}, 1), map.m_DirectionInfo);
        EXPECT_EQ(item.directionCode, CString(u"SW"));
        EXPECT_FALSE(map.m_SkinImgDirectL->IsVisible());
        EXPECT_FALSE(map.m_SkinImgDirectC->IsVisible());
        EXPECT_FALSE(map.m_SkinImgDirectR->IsVisible());
        ShowScreen();
    });
}
