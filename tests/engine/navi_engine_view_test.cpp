// The engine's view: the scale table and its nearest-entry selection, the style-sheet column that follows
// the view scale, screen/map conversions at every scale and heading, and drawing in map coordinates.
#include "map/layer_info.h"
#include "tests/engine/engine_scene.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// One column per scale of the main map's list, each listing the base map.
constexpr std::string_view kThirteenColumns =
    "sheet 1 13\nbrush ground #f2efe6\nrecord 0 *\nlayer 2\nitem 0 P brush=ground\n";

constexpr double kMainMapScales[] = {5.0,  2.0,  1.0,   0.5,   0.2,   0.1, 0.05,
                                     0.02, 0.01, 0.005, 0.002, 0.001, 0.5};

class NaviEngineViewTest : public EngineScene {
protected:
    void FillScales(std::initializer_list<double> scales) {
        m_Engine->ClearScales();
        for (const double scale : scales) {
            ASSERT_EQ(m_Engine->AddScale(scale), 1);
        }
    }
};

} // namespace

TEST_F(NaviEngineViewTest, NearestScaleEntryOnARatioScale) {
    Start(kThirteenColumns);
    EXPECT_EQ(m_Engine->FindScaleIndex(1.0), -1) << "empty table";
    FillScales({5.0, 2.0, 1.0, 0.5});
    const struct {
        double scale;
        int index;
    } cases[] = {{1.4, 2}, {1.5, 1}, {5.0, 0}, {100.0, 0}, {0.0001, 3}, {0.0, -1}, {-1.0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_Engine->FindScaleIndex(c.scale), c.index) << c.scale;
    }
    FillScales({2.0, 0.5});
    EXPECT_EQ(m_Engine->FindScaleIndex(1.0), 0) << "equal ratios: the earlier entry";
    EXPECT_EQ(m_Engine->GetScale(1), 0.5);
    EXPECT_EQ(m_Engine->GetScale(-1), 0.0);
    EXPECT_EQ(m_Engine->GetScale(2), 0.0);
    EXPECT_EQ(m_Engine->ClearScales(), 1);
    EXPECT_EQ(m_Engine->GetScaleCount(), 0);
}

TEST_F(NaviEngineViewTest, TheScaleChoosesTheStyleColumn) {
    Start(kThirteenColumns);
    for (const double scale : kMainMapScales) {
        ASSERT_EQ(m_Engine->AddScale(scale), 1);
    }
    Show(MapPoint{0, 0}, 0.2);
    EXPECT_EQ(m_Engine->GetScaleIndex(), 4);
    EXPECT_EQ(m_Engine->SetScale(0.011), 1);
    EXPECT_EQ(m_Engine->GetScaleIndex(), 8);
    CLayerInfo* sheet = m_Engine->GetLayerInfo();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetCurrentColumn(), 8);
    // The second 0.5 ties with the first and is never chosen.
    m_Engine->SetScale(0.5);
    EXPECT_EQ(m_Engine->GetScaleIndex(), 3);

    // A scale that fits no entry keeps the column.
    EXPECT_EQ(m_Engine->SetScale(0.0), 0);
    EXPECT_EQ(m_Engine->GetScaleIndex(), 3);
    EXPECT_EQ(m_Engine->GetViewport()->m_dScale, 0.0);

    // A view whose nearest entry is the current one does not select again.
    ASSERT_EQ(sheet->SelectLayerSet(0, 11), 0);
    Show(MapPoint{0, 0}, 0.45);
    EXPECT_EQ(sheet->GetCurrentColumn(), 11);
    Show(MapPoint{0, 0}, 0.1);
    EXPECT_EQ(sheet->GetCurrentColumn(), 5);
}

TEST_F(NaviEngineViewTest, ConversionsRoundTripAtEveryScaleAndHeading) {
    Start(kThirteenColumns);
    const MapPoint centre{123456, -65432};
    for (const double scale : kMainMapScales) {
        for (const double heading : {0.0, 45.0, 90.0, 200.0, 359.0}) {
            for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
                Show(centre, scale, mode, heading);
                // Points of the lower half of the screen lie below the horizon in both views.
                for (const POINT screen :
                     {POINT{200, 120}, POINT{10, 150}, POINT{390, 170}, POINT{200, 200}}) {
                    MapPoint map{};
                    ASSERT_EQ(m_Engine->ScreenToMap(&screen, &map), 1);
                    POINT back{};
                    EXPECT_EQ(m_Engine->MapToScreen(&map, &back, BIRDS_EYE_CLIP_NONE), 1);
                    // A map unit spans `scale` pixels; the inverse warp works on whole rows, and both are
                    // widened up to eight times below the horizon of the bird's-eye view.
                    const double slack = mode == MAP_VIEW_BIRDS_EYE ? 12.0 + 8.0 * scale : 1.0 + scale;
                    EXPECT_NEAR(back.x, screen.x, slack) << scale << " " << heading << " " << mode;
                    EXPECT_NEAR(back.y, screen.y, slack) << scale << " " << heading << " " << mode;
                }
                // The map centre is drawn where the view puts it.
                POINT middle{};
                m_Engine->MapToScreen(&centre, &middle, BIRDS_EYE_CLIP_NONE);
                if (mode == MAP_VIEW_FLAT) {
                    EXPECT_EQ(middle.x, 200);
                    EXPECT_EQ(middle.y, 120);
                }
            }
        }
    }
    // Above the horizon in bird's-eye view there is no map.
    m_Engine->SetBirdsEyeParams(100, 4.0, 1.3);
    Show(centre, 0.1, MAP_VIEW_BIRDS_EYE);
    const POINT sky{200, 5};
    MapPoint map{};
    EXPECT_EQ(m_Engine->ScreenToMap(&sky, &map), 0);
}

TEST_F(NaviEngineViewTest, ScreenDistanceFollowsTheAspect) {
    Start(kThirteenColumns);
    Show(MapPoint{0, 0}, 0.5);
    const MapPoint a{0, 0};
    const MapPoint east{300, 0};
    const MapPoint north{0, 400};
    const double aspect = m_Engine->GetViewport()->m_dAspect;
    EXPECT_DOUBLE_EQ(m_Engine->GetScreenDistance(&a, &east), 600.0);
    EXPECT_DOUBLE_EQ(m_Engine->GetScreenDistance(&north, &a), 400.0 * aspect / 0.5);
}

TEST_F(NaviEngineViewTest, ShapesTurnWithTheViewAndFillEveryOutput) {
    Start(kThirteenColumns);
    const MapPoint anchor{1000, 2000};
    for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
        for (const double heading : {0.0, 30.0, 90.0}) {
            Show(MapPoint{1000, 1900}, 0.5, mode, heading);
            for (const double angle : {0.0, 45.0, 270.0}) {
                POINT shape[3] = {{0, 0}, {-10, 25}, {10, 25}};
                EXPECT_EQ(m_Engine->TransformShape(&anchor, angle, shape, 3), 1);
                float xs[3] = {0.0f, -10.0f, 10.0f};
                float ys[3] = {0.0f, 25.0f, 25.0f};
                POINT out[3] = {{-7777, -7777}, {-7777, -7777}, {-7777, -7777}};
                EXPECT_EQ(m_Engine->TransformShapeF(&anchor, angle, xs, ys, out, 3), 1);
                for (int i = 0; i < 3; ++i) {
                    // Both forms agree to a pixel; the screen points are written in flat view too.
                    EXPECT_NEAR(out[i].x, shape[i].x, 1)
                        << mode << " " << heading << " " << angle << " " << i;
                    EXPECT_NEAR(out[i].y, shape[i].y, 1)
                        << mode << " " << heading << " " << angle << " " << i;
                }
            }
        }
    }
    // With the view turned as the shape, the shape stands upright on the anchor.
    Show(MapPoint{1000, 2000}, 0.5, MAP_VIEW_FLAT, 30.0);
    POINT shape[2] = {{0, 0}, {0, 25}};
    m_Engine->TransformShape(&anchor, 30.0, shape, 2);
    EXPECT_EQ(shape[0].x, 200);
    EXPECT_EQ(shape[0].y, 120);
    EXPECT_EQ(shape[1].x, 200);
    EXPECT_EQ(shape[1].y, 145);
}

TEST_F(NaviEngineViewTest, DrawingInMapCoordinates) {
    Start(kThirteenColumns);
    Show(MapPoint{0, 0}, 0.1);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = m_Dc.SelectObject(&pen);
    // Both ends far outside the view: the line runs between its crossings with the view.
    const MapPoint west{-50000000, 0};
    const MapPoint east{50000000, 0};
    EXPECT_EQ(m_Engine->DrawLine(&m_Dc, &west, &east), 1);
    EXPECT_EQ(m_Canvas.At(200, 120), RGB(255, 0, 0));
    EXPECT_EQ(m_Canvas.At(5, 120), RGB(255, 0, 0));
    EXPECT_EQ(m_Engine->DrawLine(&m_Dc, &west, nullptr), 0);
    EXPECT_EQ(m_Engine->DrawDashedLine(&m_Dc, nullptr, &east, 4, 4), 0);
    EXPECT_EQ(m_Engine->DrawPolyline(&m_Dc, nullptr, 2), 0);
    EXPECT_EQ(m_Engine->DrawCircleAt(&m_Dc, nullptr, 3), 0);
    EXPECT_EQ(m_Engine->DrawCirclesAt(&m_Dc, nullptr, 1, 3), 0);
    EXPECT_EQ(m_Engine->DrawTextAt(&m_Dc, nullptr, CString(u"駅")), 0);
    m_Dc.SelectObject(old);

    m_Canvas.Fill(kWhite);
    const MapPoint tip{0, 300};
    EXPECT_EQ(m_Engine->DrawArrowMark(&m_Dc, &tip, 0.0), 1);
    POINT at{};
    m_Engine->MapToScreen(&tip, &at, BIRDS_EYE_CLIP_NONE);
    // The arrow points up from its tip; right of its middle line lies the face of colour 0x00C000.
    EXPECT_EQ(m_Canvas.At(at.x + 1, at.y + 14), RGB(0, 0xC0, 0));
    EXPECT_EQ(m_Canvas.At(at.x - 1, at.y + 14), RGB(0, 0xFF, 0));
}
