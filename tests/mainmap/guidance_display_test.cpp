// The guidance display driven along a route through the sample city: the guide points ahead, the panel
// chosen at each position, the voice prompts, the crossing panel with its lane row and the enlarged crossing
// map, and the goal line; with the distance text and the lane row's geometry on their own.
#include "common/japan_clock.h"
#include "engine/program_data_paths.h"
#include "guidance/guidance_tables.h"
#include "platform/base/text_format.h"
#include "platform/base/utf8.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "tests/app/skin_data_support.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/fixtures/host_clock.h"
#include "tests/mainmap/guided_map_scene.h"

#include <cstdio>
#include <filesystem>

using namespace main_map_test;

namespace {

class GuidanceDisplayTest : public GeneratedSkinGuidedScene {
protected:
    static std::filesystem::path PictureFolder() {
        const char* folder = std::getenv("MAPLARK_SAMPLE_DIR");
        const std::filesystem::path path =
            folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(path);
        return path;
    }
    // Whether a colour shows anywhere in the screen rectangle.
    bool Shows(COLORREF colour, int left, int top, int right, int bottom) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (fe.ScreenPixel(x, y) == colour)
                    return true;
            }
        }
        return false;
    }
};

constexpr COLORREF kRouteLane = 0x00FFFF;
constexpr COLORREF kOtherLane = 0xC8C8C8;

} // namespace

TEST_F(GuidanceDisplayTest, TheDistanceTextCutsTowardZero) {
    const struct {
        double metres;
        const char16_t* text;
    } cases[] = {{0.0, u"0m"},       {499.9, u"499m"},   {500.0, u"500m"},   {999.0, u"990m"},
                 {1000.0, u"1.0km"}, {1099.0, u"1.0km"}, {1250.0, u"1.2km"}, {9999.0, u"9.9km"},
                 {10000.0, u"10km"}, {25600.0, u"25km"}};
    for (const auto& row : cases) {
        CString text;
        CDlgMainMap::FormatGuideDistance(text, row.metres);
        EXPECT_EQ(text, CString(row.text)) << row.metres;
    }
}

// Approaching the right turn: the panel by distance and the prompt by its window, each prompt once.
TEST_F(GuidanceDisplayTest, ThePanelsAndPromptsFollowTheVehicleToTheCrossing) {
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    struct Row {
        double distance; // to the crossing
        int panel;
        const char16_t* prompt; // spoken at this update; empty: nothing spoken
    };
    const Row rows[] = {
        {1300.0, PANEL_CROSS, u""},
        {1000.0, PANEL_CROSS, u""},
        {520.0, PANEL_CROSS, u"navi31.wav"},
        {510.0, PANEL_CROSS, u""},
        {480.0, PANEL_CROSS, u""},
        {470.0, PANEL_CROSS, u""},
        {400.0, PANEL_CROSS, u""},
        // The crossing has direction signs: the schematic within the board distance (strictly below it).
        {390.0, PANEL_CROSS_SCHEMATIC, u""},
        {320.0, PANEL_CROSS_SCHEMATIC, u"navi21.wav"},
        {280.0, PANEL_CROSS_SCHEMATIC, u""},
        {210.0, PANEL_CROSS_SCHEMATIC, u""},
        // A turn within the enlarged map's distance.
        {200.0, PANEL_CROSS_ZOOM, u""},
        {120.0, PANEL_CROSS_ZOOM, u""},
        {110.0, PANEL_CROSS_ZOOM, u"navi11.wav"},
        {50.0, PANEL_CROSS_ZOOM, u""},
        {3.0, PANEL_CROSS_ZOOM, u""},
        // Passed: no guide point follows before the goal.
        {-1.0, PANEL_NONE, u""},
        {-200.0, PANEL_NONE, u""},
    };
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        std::vector<CString> spoken;
        for (const Row& row : rows) {
            const int linkBefore = map.m_SpokenLinkId;
            const int stepBefore = map.m_SpokenStep;
            DriveTo(map, kCrossing - row.distance);
            const bool said = map.m_SpokenLinkId != linkBefore || map.m_SpokenStep != stepBefore;
            EXPECT_EQ(map.m_PanelKind, row.panel) << row.distance;
            EXPECT_EQ(said ? map.m_LastVoice : CString(), CString(row.prompt)) << row.distance;
            if (said)
                spoken.push_back(map.m_LastVoice);
            if (row.distance > 0.0) {
                ASSERT_EQ(map.m_GuideList.size(), 1U);
                EXPECT_EQ(map.m_GuideList.front().directionCode, CString(u"R"));
            } else {
                EXPECT_TRUE(map.m_GuideList.empty());
                EXPECT_EQ(map.m_PassedGuideItem.directionCode, CString(u"R"));
            }
        }
        EXPECT_EQ(spoken, (std::vector<CString>{u"navi31.wav", u"navi21.wav", u"navi11.wav"}));
    });
}

// The crossing panel with the lane row, the enlarged crossing map and the goal line, as pictures; the panel
// buttons fold the enlarged map away and bring it back.
TEST_F(GuidanceDisplayTest, TheCrossingPanelShowsTheLanesTheEnlargedMapAndTheGoal) {
    Set(u"NAVIBACK_COLOR", u"303060");
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        DriveTo(map, kCrossing - 1000.0);
        // The lanes of the approach: left, straight on, right; the route takes the right one.
        ASSERT_EQ(map.m_LaneInfo.laneCount, 3);
        EXPECT_EQ(map.m_LaneInfo.laneMask[0] & LANE_MASK_ROUTE, 0);
        EXPECT_EQ(map.m_LaneInfo.laneMask[1] & LANE_MASK_ROUTE, 0);
        EXPECT_NE(map.m_LaneInfo.laneMask[2] & LANE_MASK_ROUTE, 0);
        EXPECT_TRUE(map.m_SkinImgCrossLaneInfo->IsVisible());
        EXPECT_TRUE(map.m_SkinPicCrossInfo->IsVisible());
        EXPECT_FALSE(map.m_SkinCrossDialog->IsVisible());
        EXPECT_EQ(map.m_SkinPicCrossDist->GetText(), CString(u"1.0km"));
        EXPECT_EQ(map.m_SkinPicCrossRoadName->GetText().IsEmpty(), false);
        EXPECT_EQ(map.m_SkinTxtGoalDist->GetText(), CString(u"2.4km"));
        EXPECT_TRUE(map.m_SkinTxtGoalTime->IsVisible());
        Repaint();
        // Lanes 36 pixels wide, centred: the image at (393, 50), the row from x 104 in it.
        const int row = 393 + 104;
        EXPECT_FALSE(Shows(kRouteLane, row, 55, row + 72, 100));
        EXPECT_TRUE(Shows(kOtherLane, row, 55, row + 36, 100));
        EXPECT_TRUE(Shows(kRouteLane, row + 72, 55, row + 108, 100));
        EXPECT_TRUE(fe.SaveScreenPng((PictureFolder() / "guidance_crossing_lanes.png").string()));

        DriveTo(map, kCrossing - 150.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_CROSS_ZOOM);
        EXPECT_TRUE(map.m_SkinCrossDialog->IsVisible());
        EXPECT_TRUE(map.m_SkinImgCrossZoom->IsVisible());
        EXPECT_EQ(map.m_SkinPicCrossDist->GetText(), CString(u"150m"));
        Repaint();
        // The enlarged map draws more than the panel's background.
        int other = 0;
        for (int x = 420; x < 780; x += 9)
            other += At(x, 240) != map.m_NaviBackColor ? 1 : 0;
        EXPECT_GT(other, 0);
        EXPECT_TRUE(fe.SaveScreenPng((PictureFolder() / "guidance_crossing_zoom.png").string()));

        map.CloseCrossInfo();
        EXPECT_EQ(map.m_PanelOpen, 0);
        EXPECT_FALSE(map.m_SkinCrossDialog->IsVisible());
        EXPECT_FALSE(map.m_SkinImgCrossZoom->IsVisible());
        EXPECT_TRUE(map.m_SkinPicCrossInfo->IsVisible());
        EXPECT_TRUE(map.m_SkinBtnOpenCrossInfo->IsVisible());
        EXPECT_FALSE(map.m_SkinBtnCloseCrossInfo->IsVisible());
        map.OpenCrossInfo();
        EXPECT_EQ(map.m_PanelOpen, 1);
        EXPECT_TRUE(map.m_SkinCrossDialog->IsVisible());
        EXPECT_TRUE(map.m_SkinBtnCloseCrossInfo->IsVisible());
        // Outside the guidance mode the dispatcher only forgets the pending prompt.
        map.SetMode(MAP_MODE_SCROLL);
        map.m_LastVoice = u"navi11.wav";
        map.ShowGuidancePanel(TRUE);
        EXPECT_TRUE(map.m_LastVoice.IsEmpty());
        EXPECT_EQ(map.m_VoiceStep, -1);
        EXPECT_TRUE(map.m_SkinCrossDialog->IsVisible());
    });
}

// The prompt tables by road kind, guide kind, turn and distance, one guide point at a time.
TEST_F(GuidanceDisplayTest, ThePromptIsChosenByRoadKindGuideKindTurnAndDistance) {
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    struct Case {
        int highway;
        int guideKind;
        const char16_t* code;
        double distance;
        const char16_t* file;
        int step;
    };
    const Case cases[] = {
        {0, 0, u"RD", 300.0, u"navi23.wav", 300},
        {0, 0, u"LB", 500.0, u"navi36.wav", 500},
        // Straight on gets no file, although the near step is taken.
        {0, 0, u"S1", 100.0, u"", 100},
        {0, 0, u"R", 400.0, u"", -1},
        // A point that may lead onto a highway has its own windows.
        {0, 1, u"R", 1000.0, u"NAVI141.wav", 1000},
        {0, 1, u"S1", 100.0, u"NAVI110.wav", 100},
        {0, 1, u"L", 260.0, u"NAVI122.wav", 300},
        {0, 1, u"", 300.0, u"", 300},
        // Highway branches: the right window ends at 310 m, the left one at 400 m.
        {1, 2, u"R", 310.0, u"NAVI221.wav", 300},
        {1, 2, u"R", 350.0, u"NAVI231.wav", 500},
        {1, 2, u"L", 350.0, u"NAVI222.wav", 300},
        {1, 2, u"L", 700.0, u"navi92.wav", 1000},
        {1, 2, u"", 1000.0, u"NAVI240.wav", 1000},
        // Junctions: by step, nothing between the windows, nothing for an empty code.
        {1, 6, u"R", 1000.0, u"navi91.wav", 1000},
        {1, 6, u"S1", 200.0, u"navi93.wav", 300},
        {1, 6, u"L", 1100.0, u"", -1},
        {1, 6, u"", 200.0, u"", -1},
        {1, 4, u"R", 200.0, u"", -1},
    };
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        m_Common.SetSoundOn(0);
        for (const Case& row : cases) {
            GuideItem item;
            item.pointIndex = 3;
            item.nodeIndex = 9;
            item.guideKind = row.guideKind;
            item.directionCode = row.code;
            item.highwayFlag = row.highway;
            map.m_GuideList = {item};
            map.m_OnHighway = row.highway;
            map.m_PanelKind = row.highway ? PANEL_HIGHWAY_LIST : PANEL_CROSS;
            map.m_RoutePos = PositionAt(kCrossing - row.distance);
            map.m_LastVoice.Empty();
            map.m_VoiceStep = -1;
            map.ChooseVoicePrompt();
            EXPECT_EQ(map.m_LastVoice, CString(row.file))
                << row.guideKind << " " << ToUtf8(CString(row.code)) << " " << row.distance;
            EXPECT_EQ(map.m_VoiceStep, row.step)
                << row.guideKind << " " << ToUtf8(CString(row.code)) << " " << row.distance;
        }
        // With the sound off nothing counts as said.
        EXPECT_EQ(map.m_SpokenStep, -1);
    });
}

// Lane records whose counts exceed their tables, or name no path, are read only within the tables.
TEST_F(GuidanceDisplayTest, DamagedLaneRecordsStayInsideTheirTables) {
    LaneInfo lanes;
    lanes.laneCount = 40;
    lanes.pathCount = 25;
    lanes.routePath = 12;
    lanes.leftOutHigh = 99;
    for (std::uint16_t& mask : lanes.laneMask)
        mask = 0x8001;
    GuideItem item;
    item.directionCode = u"R";
    item.guideKind = 6;
    // No usable route path: the turn comes from the direction code.
    EXPECT_EQ(CDlgMainMap::GetLaneTurnGroup(item, lanes), 2);
    lanes.routePath = -1;
    EXPECT_EQ(CDlgMainMap::GetLaneTurnGroup(item, lanes), 2);
    RunGuided([&](CGuidedMap& map) {
        DirectionInfo directions;
        directions.junctionIndex = 1;
        directions.exitIndex = 4;
        directions.pathCount = 30;
        EXPECT_EQ(map.GetJunctionSide(item, lanes, directions), 0);
        BitmapDC bitmap(800, 100);
        bitmap.Fill(0);
        // Sixteen lanes at most: the row of 36-pixel lanes centred in 800 pixels ends at 688.
        map.DrawLaneRow(CDC::FromHandle(bitmap.dc), lanes, 0, 5, 36, 46, 800, 46);
        EXPECT_EQ(GetPixel(bitmap.dc, 750, 30), 0U);
    });
}

// The panel kind by road kind, distance, turn and settings, for one guide point at the crossing.
TEST_F(GuidanceDisplayTest, ThePanelKindFollowsTheRulesOfEachRoadKind) {
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    struct Case {
        const char* what;
        int highway;
        const char16_t* code;
        double distance;
        int junctionIndex;
        int zoomMode;
        int phase;
        int expected;
        BOOL changed;
    };
    const Case cases[] = {
        {"straight on is never enlarged, the schematic is", 0, u"S1", 150.0, -1, 1, 2, PANEL_CROSS_SCHEMATIC,
         TRUE},
        {"the schematic distance is strict", 0, u"R", 400.0, -1, 1, 2, PANEL_CROSS, TRUE},
        {"a turn within the enlarged map's distance", 0, u"LD", 200.0, -1, 1, 2, PANEL_CROSS_ZOOM, TRUE},
        {"without the enlarged-map setting", 0, u"R", 100.0, -1, 0, 2, PANEL_CROSS, TRUE},
        {"a highway without a junction ahead", 1, u"R", 100.0, -1, 1, 2, PANEL_HIGHWAY_LIST, TRUE},
        {"a junction within the board distance", 1, u"R", 300.0, 0, 1, 2, PANEL_JCT_BOARD, TRUE},
        {"a junction beyond it", 1, u"R", 800.0, 0, 1, 2, PANEL_HIGHWAY_LIST, TRUE},
        {"a real-guidance update of another phase", 0, u"R", 100.0, -1, 1, 1, PANEL_NONE, FALSE},
    };
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        map.m_ShowNaviJctDist = 500;
        for (const Case& row : cases) {
            map.ClearGuidanceInfo(0);
            GuideItem item;
            item.pointIndex = 3;
            item.nodeIndex = 9;
            item.guideKind = row.highway ? 6 : 0;
            item.directionCode = row.code;
            item.highwayFlag = row.highway;
            item.distance = static_cast<int>(row.distance);
            map.m_GuideList = {item};
            map.m_OnHighway = row.highway;
            map.m_JunctionIndex = row.junctionIndex;
            map.m_CrossZoomMapMode = row.zoomMode;
            map.m_PanelKind = PANEL_NONE;
            map.m_DisplayedPosition = PositionAt(kCrossing - row.distance);
            map.m_RoutePos = map.m_DisplayedPosition;
            EXPECT_EQ(map.SelectGuidancePanel(row.phase), row.changed) << row.what;
            EXPECT_EQ(map.m_PanelKind, row.expected) << row.what;
        }
        // A guide point passed since the list was refreshed goes, and no panel shows for that update.
        map.m_DisplayedPosition = PositionAt(kCrossing + 600.0);
        map.m_PanelKind = PANEL_CROSS;
        EXPECT_TRUE(map.SelectGuidancePanel(2));
        EXPECT_EQ(map.m_PanelKind, PANEL_NONE);
        EXPECT_TRUE(map.m_GuideList.empty());
    });
}

// The road label beside the goal line, and a paused demonstration that hides the panels and keeps the goal.
TEST_F(GuidanceDisplayTest, TheRoadLabelAndThePausedDemonstration) {
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        DriveTo(map, kCrossing - 1000.0);
        map.m_RoadClass = 1;
        map.m_RoadNo = 7;
        map.m_RoadName = u"昭和通り";
        map.ShowGuidancePanel(FALSE);
        EXPECT_TRUE(map.m_SkinPicKokudoMark->IsVisible());
        EXPECT_FALSE(map.m_SkinPicKendoMark->IsVisible());
        EXPECT_EQ(map.m_SkinPicKokudoMark->GetText(), CString(u"7"));
        EXPECT_EQ(map.m_SkinTxtNowRoadName->GetX(), 152 + map.m_SkinPicKokudoMark->GetWidth());
        EXPECT_EQ(map.m_SkinTxtNowRoadName->GetText(), CString(u"昭和通り"));
        map.m_RoadClass = 3;
        map.ShowGuidancePanel(FALSE);
        EXPECT_FALSE(map.m_SkinPicKokudoMark->IsVisible());
        EXPECT_FALSE(map.m_SkinPicKendoMark->IsVisible());
        EXPECT_EQ(map.m_SkinTxtNowRoadName->GetX(), 152);
        EXPECT_EQ(map.m_SkinTxtNowRoadName->GetWidth(), 285);

        map.m_NaviState = NAVI_STATE_DEMO_PAUSED;
        map.m_SkinTxtGoalDist->SetText(u"kept");
        map.ShowGuidancePanel(TRUE);
        EXPECT_FALSE(map.m_SkinPicCrossInfo->IsVisible());
        EXPECT_FALSE(map.m_SkinImgCrossLaneInfo->IsVisible());
        EXPECT_EQ(map.m_SkinTxtGoalDist->GetText(), CString(u"kept"));
    });
}

// The panel as the screen comes back: hidden while the map showed another place, it returns with the resume
// button at once, not only with the next fix.
TEST_F(GuidanceDisplayTest, ThePanelReturnsWithTheResumeButton) {
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        DriveTo(map, kCrossing - 1000.0);
        ASSERT_TRUE(map.m_SkinPicCrossInfo->IsVisible());
        map.LeaveGuidanceView();
        map.SetMode(MAP_MODE_SCROLL);
        EXPECT_FALSE(map.m_SkinPicCrossInfo->IsVisible());
        CDlgMainMap::OnClickNowPos(&map, 0, 0, 0, -1, map.m_SkinBtnResumeNavi);
        EXPECT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
        EXPECT_TRUE(map.m_SkinPicCrossInfo->IsVisible());
        EXPECT_TRUE(map.m_SkinImgCrossLaneInfo->IsVisible());
        Repaint();
        EXPECT_TRUE(fe.SaveScreenPng((PictureFolder() / "guidance_resumed_panel.png").string()));
    });
}

// The enlarged crossing map is drawn from the map layers: at dusk the day/night tick draws it again in the
// night colours, and so does a paint of the screen after the colours changed.
TEST_F(GuidanceDisplayTest, TheEnlargedCrossingMapTakesTheNightColours) {
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        DriveTo(map, kCrossing - 150.0);
        ASSERT_EQ(map.m_PanelKind, PANEL_CROSS_ZOOM);
        Repaint();
        const auto zoomPixels = [&] {
            std::vector<COLORREF> pixels;
            for (int y = 60; y < 420; y += 6)
                for (int x = 420; x < 780; x += 6)
                    pixels.push_back(At(x, y));
            return pixels;
        };
        const std::vector<COLORREF> day = zoomPixels();
        // Six in the evening by the map's clock.
        map.m_AutoDayNight = 1;
        CalendarFields now;
        ASSERT_TRUE(JapanFieldsOf(JapanTimeNow(), &now));
        map.m_TimeOffset = ((18 - now.hour + 24) % 24) * 3600 + 1;
        map.OnTimer(SWITCH_DAY_NIGHT_TIMER_ID);
        ASSERT_EQ(map.m_Night, 1);
        const std::vector<COLORREF> night = zoomPixels();
        EXPECT_NE(night, day);
        EXPECT_TRUE(fe.SaveScreenPng((PictureFolder() / "guidance_crossing_zoom_night.png").string()));

        // Back to day behind the panel's back: the next paint draws it in the day colours again.
        map.m_Night = 0;
        m_Engine->SelectLayerSet(0, map.m_ScaleNo);
        Repaint();
        EXPECT_EQ(zoomPixels(), day);
    });
}

// The arrival time on the information bar is the device's clock in Japan plus the time left, on a host set to
// any zone: here on the morning New York goes to summer time.
TEST_F(GuidanceDisplayTest, TheArrivalTimeIsJapanTimeInEveryHostZone) {
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    SetDeviceClockToJapanTime({2026, 3, 8, 16, 0, 0});
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        DriveTo(map, kCrossing - 1000.0);
        CTimeSpan remaining;
        m_Engine->GetRemainingTime(&remaining, map.m_RoutePos);
        ASSERT_LT(remaining.GetTotalMinutes(), 60);
        const CString expected(FormatText(u"16:%02d", static_cast<int>(remaining.GetTotalMinutes())));
        for (const char* zone : kHostZones) {
            const HostTimeZone host(zone);
            map.UpdateGoalInfo();
            EXPECT_EQ(map.m_SkinTxtGoalTime->GetText(), expected) << zone;
        }
    });
    SetCalendarTimeSource({});
}

// The auto-hide tick hides the panel buttons on the screen itself, not only in the controls' state.
TEST_F(GuidanceDisplayTest, TheAutoHideTickTakesThePanelButtonsOffTheScreen) {
    SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600));
    RunGuided([&](CGuidedMap& map) {
        StartGuidance(map);
        DriveTo(map, kCrossing - 150.0);
        map.m_ShowPanelButtons = 1;
        map.SetMode(MAP_MODE_GUIDANCE);
        Repaint();
        CSkinButton* button = map.m_SkinBtnCloseCrossInfo;
        ASSERT_TRUE(button->IsVisible());
        const RECT rect{button->GetX(), button->GetY(), button->GetX() + button->GetWidth(),
                        button->GetY() + button->GetHeight()};
        // The button's own rectangle, as the screen shows it now.
        const auto shot = [&] {
            std::vector<COLORREF> pixels;
            for (int y = rect.top; y < rect.bottom; y += 2)
                for (int x = rect.left; x < rect.right; x += 2)
                    pixels.push_back(At(x, y));
            return pixels;
        };
        const std::vector<COLORREF> shown = shot();
        map.m_AutoHideRunning = 1;
        map.OnTimer(AUTO_HIDE_TIMER_ID);
        EXPECT_FALSE(button->IsVisible());
        EXPECT_NE(shot(), shown);
    });
}
