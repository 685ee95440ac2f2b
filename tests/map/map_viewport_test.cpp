#include "common/navi_common.h"
#include "map/map_viewport.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The main map's view: 800 x 480 from the top left corner, the map centre drawn in the middle.
const CRect kScreen(0, 0, 800, 480);
const CPoint kMiddle(400, 240);
constexpr MapPoint kCentre{123456, -98765};

// With this screen: vanishing row 624, 421 rows below the horizon, row factor 421 / 480.
constexpr LONG kNearLine = 490;

class MapViewportTest : public testing::Test {
protected:
    void Show(double scale, double rotation, int mode = MAP_VIEW_FLAT) {
        m_View.SetViewport(&kScreen, &kMiddle, &kCentre, scale, rotation);
        m_View.SetMode(mode);
    }
    POINT ToScreen(MapPoint p, int clipMode = BIRDS_EYE_CLIP_NONE) const {
        POINT out{};
        EXPECT_EQ(m_View.MapToScreen(&p, &out, clipMode), 1);
        return out;
    }
    MapPoint ToMap(POINT s) const {
        MapPoint out{};
        EXPECT_EQ(m_View.ScreenToMap(&s, &out), 1);
        return out;
    }
    POINT Warped(int x, int y, int clipMode = BIRDS_EYE_CLIP_NONE) const {
        m_View.ApplyBirdsEye(x, y, clipMode);
        return POINT{x, y};
    }

    CNaviCommon m_Common;
    CMapViewport m_View{&m_Common};
};

} // namespace

TEST_F(MapViewportTest, ScaleIsPixelsPerUnitEastAndFourFifthsOfThatNorth) {
    Show(5.0, 0.0);
    EXPECT_DOUBLE_EQ(m_View.m_dAspect, 0.8);
    const POINT east = ToScreen({kCentre.x + 1, kCentre.y});
    const POINT north = ToScreen({kCentre.x, kCentre.y + 1});
    EXPECT_EQ(east.x, kMiddle.x + 5);
    EXPECT_EQ(east.y, kMiddle.y);
    EXPECT_EQ(north.x, kMiddle.x);
    EXPECT_EQ(north.y, kMiddle.y - 4);
}

TEST_F(MapViewportTest, RotationByAHeadingTurnsThatHeadingUp) {
    Show(1.0, 90.0); // heading east
    const POINT east = ToScreen({kCentre.x + 100, kCentre.y});
    EXPECT_NEAR(east.x, kMiddle.x, 1);
    EXPECT_NEAR(east.y, kMiddle.y - 100, 1);
    const POINT north = ToScreen({kCentre.x, kCentre.y + 100});
    EXPECT_NEAR(north.x, kMiddle.x - 80, 1) << "north turns to the left";
    EXPECT_NEAR(north.y, kMiddle.y, 1);
}

TEST_F(MapViewportTest, MapAndScreenRoundTripsAtAnyScaleAndRotation) {
    const double scales[] = {0.02, 0.25, 1.0, 3.0, 8.0};
    const double rotations[] = {0.0, 30.0, 90.0, 135.0, 210.0, 359.5, -45.0, 730.0};
    for (double scale : scales) {
        for (double rotation : rotations) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " rotation " << rotation);
            Show(scale, rotation);
            // A map unit truncated in x or y moves the screen point by up to 1.28 units' worth of pixels.
            const double screenSlack = 1.28 * scale + 1.5;
            for (int x = 0; x <= 800; x += 160) {
                for (int y = 0; y <= 480; y += 120) {
                    const POINT back = ToScreen(ToMap(POINT{x, y}));
                    ASSERT_LE(std::abs(back.x - x), screenSlack) << x << "," << y;
                    ASSERT_LE(std::abs(back.y - y), screenSlack) << x << "," << y;
                }
            }
            // A truncated pixel moves the map point by up to 1.77 pixels' worth of units.
            const double mapSlack = 1.77 / scale + 1.5;
            const double reach = 300.0 / scale;
            for (double fx : {-1.0, -0.3, 0.0, 0.6, 1.0}) {
                for (double fy : {-1.0, 0.0, 0.45, 1.0}) {
                    const MapPoint p{kCentre.x + static_cast<int>(fx * reach),
                                     kCentre.y + static_cast<int>(fy * reach)};
                    const MapPoint back = ToMap(ToScreen(p));
                    ASSERT_LE(std::abs(back.x - p.x), mapSlack) << p.x << "," << p.y;
                    ASSERT_LE(std::abs(back.y - p.y), mapSlack) << p.x << "," << p.y;
                }
            }
        }
    }
}

TEST_F(MapViewportTest, SingleSettersGiveTheSameViewAsSetViewport) {
    Show(2.5, 33.0);
    const MapRect expected = m_View.m_MapRect;
    const POINT expectedPoint = ToScreen({kCentre.x + 40, kCentre.y - 70});

    CMapViewport built(&m_Common);
    const CRect other(0, 0, 320, 240);
    const CPoint otherMiddle(10, 10);
    const MapPoint elsewhere{0, 0};
    built.SetViewport(&other, &otherMiddle, &elsewhere, 0.1, 0.0);
    built.SetScreenRect(&kScreen, &kMiddle);
    built.SetCenter(&kCentre);
    EXPECT_EQ(built.SetScale(2.5), 1);
    EXPECT_EQ(built.SetRotation(33.0), 1);
    EXPECT_EQ(built.m_MapRect.left, expected.left);
    EXPECT_EQ(built.m_MapRect.top, expected.top);
    EXPECT_EQ(built.m_MapRect.right, expected.right);
    EXPECT_EQ(built.m_MapRect.bottom, expected.bottom);
    POINT point{};
    const MapPoint probe{kCentre.x + 40, kCentre.y - 70};
    built.MapToScreen(&probe, &point, BIRDS_EYE_CLIP_NONE);
    EXPECT_EQ(point.x, expectedPoint.x);
    EXPECT_EQ(point.y, expectedPoint.y);
}

TEST_F(MapViewportTest, MapRectangleBoundsTheScreenCorners) {
    const MapPoint centre{1000, 2000};
    m_View.SetViewport(&kScreen, &kMiddle, &centre, 1.0, 0.0);
    EXPECT_EQ(m_View.m_MapRect.left, 600);
    EXPECT_EQ(m_View.m_MapRect.top, 2300);
    EXPECT_EQ(m_View.m_MapRect.right, 1400);
    EXPECT_EQ(m_View.m_MapRect.bottom, 1700);

    m_View.SetRotation(45.0);
    const MapRect& rotated = m_View.m_MapRect;
    EXPECT_GT(rotated.right - rotated.left, 800);
    EXPECT_GT(rotated.top - rotated.bottom, 600);
    for (const POINT corner : {POINT{0, 0}, POINT{800, 0}, POINT{0, 480}, POINT{800, 480}}) {
        const MapPoint p = ToMap(corner);
        EXPECT_GE(p.x, rotated.left - 1);
        EXPECT_LE(p.x, rotated.right + 1);
        EXPECT_GE(p.y, rotated.bottom - 1);
        EXPECT_LE(p.y, rotated.top + 1);
    }
}

TEST_F(MapViewportTest, BirdsEyeOfKnownPoints) {
    Show(1.0, 0.0, MAP_VIEW_BIRDS_EYE);
    ASSERT_EQ(m_View.m_nVanishingRow, 624);
    ASSERT_EQ(m_View.m_nRowsBelowHorizon, 421);

    // Row 337 is 288 rows before the vanishing row: ratio 144 / 288 = 0.5.
    POINT p = Warped(500, 337);
    EXPECT_EQ(p.x, 600); // 400 + 100 x 0.5 x 4
    EXPECT_EQ(p.y, 207); // 60 + 337 x 0.5 x 421 / 480 = 207.8
    // The top row of the flat view becomes the horizon.
    p = Warped(0, 0);
    EXPECT_EQ(p.x, 31); // 400 - 400 x 0.2304 x 4 = 31.36
    EXPECT_EQ(p.y, 60);
    // The float form agrees.
    POINT f{};
    m_View.ApplyBirdsEyeF(500.0f, 337.0f, &f, BIRDS_EYE_CLIP_NONE);
    EXPECT_EQ(f.x, 600);
    EXPECT_EQ(f.y, 207);

    // MapToScreen warps the flat point.
    const MapPoint ahead{kCentre.x + 100, kCentre.y + 120};
    m_View.SetMode(MAP_VIEW_FLAT);
    const POINT flat = ToScreen(ahead);
    m_View.SetMode(MAP_VIEW_BIRDS_EYE);
    const POINT drawn = ToScreen(ahead);
    EXPECT_EQ(drawn.x, Warped(flat.x, flat.y).x);
    EXPECT_EQ(drawn.y, Warped(flat.x, flat.y).y);
}

TEST_F(MapViewportTest, BirdsEyeClipModesForAPointBeyondTheHorizon) {
    Show(1.0, 0.0, MAP_VIEW_BIRDS_EYE);
    // Flat row -500 warps to row 3.87, above the horizon at row 60.
    struct Case {
        int clipMode;
        LONG row;
    } const cases[] = {
        {BIRDS_EYE_CLIP_TO_HORIZON, 50}, {BIRDS_EYE_CLIP_OFF_SCREEN, -100}, {BIRDS_EYE_CLIP_NONE, 3}};
    for (const Case& c : cases) {
        const POINT p = Warped(0, -500, c.clipMode);
        EXPECT_EQ(p.y, c.row) << "clip mode " << c.clipMode;
        EXPECT_EQ(p.x, 195) << "the column is not clipped";
    }
    // A row below the vanishing row lies behind the viewer: ratio 998.4 throws it far below the screen.
    const POINT behind = Warped(600, 625);
    EXPECT_EQ(behind.x, 799120); // 400 + 200 x 998.4 x 4
    EXPECT_NEAR(behind.y, 547360, 1);
}

TEST_F(MapViewportTest, BirdsEyeScreenToMapUndoesTheWarp) {
    Show(1.0, 0.0, MAP_VIEW_BIRDS_EYE);
    for (int y = 0; y <= 480; y += 40) {
        for (int x = 0; x <= 800; x += 100) {
            POINT warped = Warped(x, y);
            const MapPoint viaWarp = ToMap(warped);
            m_View.SetMode(MAP_VIEW_FLAT);
            const MapPoint direct = ToMap(POINT{x, y});
            m_View.SetMode(MAP_VIEW_BIRDS_EYE);
            // The inverse warp is within 3 rows and columns of the flat point.
            EXPECT_NEAR(viaWarp.x, direct.x, 3.5) << x << "," << y;
            EXPECT_NEAR(viaWarp.y, direct.y, 3.5 / 0.8) << x << "," << y;
        }
    }

    const MapPoint untouched{777, 888};
    MapPoint out = untouched;
    const POINT aboveHorizon{400, 59};
    EXPECT_EQ(m_View.ScreenToMap(&aboveHorizon, &out), 0);
    EXPECT_EQ(out.x, untouched.x);
    EXPECT_EQ(out.y, untouched.y);
}

TEST_F(MapViewportTest, PolylineIsCutAtTheNearLine) {
    Show(1.0, 0.0, MAP_VIEW_BIRDS_EYE);
    const auto warpedAll = [&](std::vector<POINT> flat) {
        for (POINT& p : flat) {
            p = Warped(p.x, p.y);
        }
        return flat;
    };
    const auto cut = [&](std::vector<POINT> points, int open) {
        const int n = static_cast<int>(points.size());
        points.resize(2 * points.size());
        int count = n;
        m_View.ApplyBirdsEyePolyline(points.data(), count, open);
        EXPECT_LE(count, 2 * n);
        points.resize(static_cast<std::size_t>(count));
        return points;
    };
    const auto same = [](const std::vector<POINT>& a, const std::vector<POINT>& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].x != b[i].x || a[i].y != b[i].y) {
                return false;
            }
        }
        return true;
    };

    // A triangle whose bottom vertex lies 110 rows behind the near line: two crossings replace it.
    EXPECT_TRUE(same(cut({{100, 100}, {300, 600}, {500, 100}}, 0),
                     warpedAll({{100, 100}, {256, kNearLine}, {344, kNearLine}, {500, 100}})));
    // In front of the line nothing is cut.
    EXPECT_TRUE(
        same(cut({{100, 100}, {300, 400}, {500, 100}}, 0), warpedAll({{100, 100}, {300, 400}, {500, 100}})));
    // A polyline's first point and its neighbour lie behind the line: the first is moved onto the line, the
    // second is cut towards the point in front.
    EXPECT_TRUE(same(cut({{100, 600}, {100, 700}, {200, 400}}, 1),
                     warpedAll({{100, kNearLine}, {170, kNearLine}, {200, 400}})));
    // A zigzag across the line: each point behind it alone becomes two.
    const std::vector<POINT> zigzag = cut({{0, 400}, {100, 600}, {200, 400}, {300, 600}, {400, 400}}, 1);
    EXPECT_EQ(zigzag.size(), 7u);
    // Points with both neighbours left of the screen are pulled onto its left edge before the warp.
    EXPECT_TRUE(
        same(cut({{-5000, 100}, {-6000, 200}, {-5500, 300}}, 0), warpedAll({{0, 100}, {0, 200}, {0, 300}})));
}
