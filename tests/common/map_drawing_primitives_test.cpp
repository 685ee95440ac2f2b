#include "common/map_drawing_primitives.h"
#include "common/navi_common.h"
#include "common/polyline_walk.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_text.h"
#include "tests/platform/draw/gdi_test_canvas.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kInk = RGB(0, 0, 0);
// The polylines of the cases lie at (0, 0) and up; the canvas puts that corner at (kShift, kShift).
constexpr int kShift = 10;

using Pixels = std::set<std::pair<int, int>>;

struct Drawing {
    Drawing() : canvas(60, 40) { dc = CDC::FromHandle(canvas.dc); }
    // Every inked pixel, in the cases' coordinates.
    Pixels Inked() const {
        Pixels inked;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                if (canvas.At(x, y) == kInk)
                    inked.emplace(x - kShift, y - kShift);
        return inked;
    }
    std::vector<POINT> Shifted(std::vector<POINT> points) const {
        for (POINT& p : points)
            p = POINT{p.x + kShift, p.y + kShift};
        return points;
    }
    TestCanvas canvas;
    CDC* dc;
    CNaviCommon common;
    RECT everything{0, 0, 60, 40};
};

// The pixels of horizontal runs [from, to) on row y.
Pixels Runs(int y, std::initializer_list<std::pair<int, int>> runs) {
    Pixels pixels;
    for (const auto& [from, to] : runs)
        for (int x = from; x < to; ++x)
            pixels.emplace(x, y);
    return pixels;
}

} // namespace

TEST(MapDrawingPrimitivesTest, DashesFollowTheFirstAndSecondLengths) {
    struct Case {
        int first, second;
        Pixels expected;
    };
    // Lines leave out their end pixel, as every line on the device does.
    for (const Case& c : {Case{3, 3, Runs(0, {{0, 3}, {6, 9}, {12, 15}, {18, 20}})},
                          Case{3, 6, Runs(0, {{0, 3}, {6, 12}, {15, 20}})}}) {
        Drawing d;
        const auto points = d.Shifted({{0, 0}, {20, 0}});
        d.common.DrawDashedPolyline(d.dc, points.data(), 2, c.first, c.second, &d.everything);
        EXPECT_EQ(d.Inked(), c.expected) << c.first << " " << c.second;
    }
}

TEST(MapDrawingPrimitivesTest, ThePatternRunsOnAcrossVertices) {
    Drawing d;
    const auto points = d.Shifted({{0, 0}, {4, 0}, {4, 4}});
    d.common.DrawDashedPolyline(d.dc, points.data(), 3, 3, 3, &d.everything);
    // The gap runs one pixel up to the vertex and two beyond it; the second dash starts at (4, 2).
    EXPECT_EQ(d.Inked(), (Pixels{{0, 0}, {1, 0}, {2, 0}, {4, 2}, {4, 3}}));
}

TEST(MapDrawingPrimitivesTest, OnlyDashesWithAnEndInsideTheClipAreDrawn) {
    Drawing d;
    const auto points = d.Shifted({{0, 0}, {20, 0}});
    // The clip holds x 4..7 only (canvas coordinates shifted): the dash 6..9 has its start inside, the
    // dash 0..3 has no end inside.
    const RECT clip{kShift + 4, 0, kShift + 8, 40};
    d.common.DrawDashedPolyline(d.dc, points.data(), 2, 3, 3, &clip);
    EXPECT_EQ(d.Inked(), Runs(0, {{6, 9}}));

    // A dash crossing the clip with both ends outside is not drawn.
    Drawing crossing;
    const RECT narrow{kShift + 1, 0, kShift + 2, 40};
    crossing.common.DrawDashedPolyline(crossing.dc, points.data(), 2, 3, 3, &narrow);
    EXPECT_TRUE(crossing.Inked().empty());
}

TEST(MapDrawingPrimitivesTest, DegenerateInputDrawsNothingAndEnds) {
    Drawing d;
    const auto points = d.Shifted({{0, 0}, {0, 0}, {20, 0}});
    d.common.DrawDashedPolyline(d.dc, points.data(), 1, 3, 3, &d.everything);
    d.common.DrawDashedPolyline(d.dc, points.data(), 3, 0, 0, &d.everything);
    d.common.DrawDashedPolyline(d.dc, points.data(), 3, -2, 3, &d.everything);
    d.common.DrawTickedPolyline(d.dc, points.data(), 3, 2, 0, &d.everything);
    d.common.DrawDashedPolyline(d.dc, points.data(), 0, 3, 3, &d.everything);
    EXPECT_TRUE(d.Inked().empty());
    // A zero-length segment leaves the pattern where it was.
    d.common.DrawDashedPolyline(d.dc, points.data(), 3, 3, 6, &d.everything);
    EXPECT_EQ(d.Inked(), Runs(0, {{0, 3}, {6, 12}, {15, 20}}));
}

TEST(MapDrawingPrimitivesTest, TicksStandAcrossTheLineEveryInterval) {
    Drawing d;
    const auto points = d.Shifted({{0, 0}, {20, 0}});
    d.common.DrawTickedPolyline(d.dc, points.data(), 2, 2, 10, &d.everything);
    // Ticks at x = 5 and 15 from (x, 2) to (x, -2), the end pixel left out.
    EXPECT_EQ(d.Inked(), (Pixels{{5, 2}, {5, 1}, {5, 0}, {5, -1}, {15, 2}, {15, 1}, {15, 0}, {15, -1}}));

    // The spacing carries across the vertex; a tick outside the clip is skipped but counted.
    Drawing bent;
    const auto corner = bent.Shifted({{0, 0}, {8, 0}, {8, 20}});
    const RECT clip{0, 0, 60, kShift + 10};
    bent.common.DrawTickedPolyline(bent.dc, corner.data(), 3, 2, 10, &clip);
    // Ticks at (5, 0) and (8, 7) (inside); the one at (8, 17) is outside the clip.
    EXPECT_EQ(bent.Inked(), (Pixels{{5, 2}, {5, 1}, {5, 0}, {5, -1}, {6, 7}, {7, 7}, {8, 7}, {9, 7}}));
}

namespace {

// The stops of a dash pattern (first, second) that fall in the clip, each with the pattern's state there, as
// the walk visits them with that clip.
struct Stop {
    POINT at;
    bool drawing;
    bool operator==(const Stop& o) const { return at.x == o.at.x && at.y == o.at.y && drawing == o.drawing; }
};
std::vector<Stop> StopsInside(const std::vector<POINT>& points, int first, int second, const RECT& walkClip,
                              const RECT& inside, long* visited = nullptr) {
    std::vector<Stop> stops;
    bool drawing = true;
    long count = 0;
    polyline_walk::WalkPolyline(
        points.data(), static_cast<int>(points.size()), first, first + second, walkClip,
        [&](POINT at, POINT, POINT, int) {
            ++count;
            if (PtInRect(&inside, at))
                stops.push_back({at, drawing});
            const int next = drawing ? first : second;
            drawing = !drawing;
            return next;
        },
        [](POINT) {});
    if (visited)
        *visited = count;
    return stops;
}

constexpr RECT kEveryPoint{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

} // namespace

// Segments of points projected far away pass over the stops outside the clip by whole periods: the stops
// inside, and the pattern's state at each, are those of the full walk.
TEST(MapDrawingPrimitivesTest, StopsInsideTheClipAreThoseOfTheFullWalk) {
    const RECT clip{0, 0, 100, 80};
    const std::vector<POINT> polylines[] = {
        {{-300000, 40}, {70, 60}, {1900000, -5000}},
        {{-123457, -98765}, {50, 40}, {50, 40}, {-80000, 700000}},
        {{400000, 300000}, {-1000, -900}},           // crosses the clip
        {{-5000, 20}, {-4000, 20}, {200000, 21}},    // starts outside, several segments
        {{-2000000, -2000000}, {2000000, -1999000}}, // misses the clip
    };
    for (const auto& points : polylines) {
        for (const auto& [first, second] :
             {std::pair{1, 1}, std::pair{3, 6}, std::pair{7, 2}, std::pair{0, 5}}) {
            EXPECT_EQ(StopsInside(points, first, second, clip, clip),
                      StopsInside(points, first, second, kEveryPoint, clip))
                << points.front().x << "," << points.front().y << " pattern " << first << "," << second;
        }
    }
}

// A segment across the whole coordinate range costs a few thousand stops, not billions.
TEST(MapDrawingPrimitivesTest, ASegmentAcrossTheCoordinateRangeWalksOnlyNearTheClip) {
    const RECT clip{0, 0, 100, 100};
    for (const std::vector<POINT>& line :
         {std::vector<POINT>{{INT_MIN + 1, 50}, {INT_MAX, 52}},
          std::vector<POINT>{{40, INT_MAX}, {60, INT_MIN + 1}},
          std::vector<POINT>{{INT_MIN + 1, INT_MIN + 1}, {INT_MAX, INT_MIN + 9}}}) {
        long visited = 0;
        StopsInside(line, 1, 1, clip, clip, &visited);
        EXPECT_LT(visited, 100000) << line.front().x << "," << line.front().y;
    }
    // Drawn on a canvas, a long line far beyond it on both sides shows its pattern inside.
    Drawing d;
    const RECT canvas{0, 0, d.canvas.Width(), d.canvas.Height()};
    const POINT ends[] = {{-3000000, 20}, {3000000, 20}};
    d.common.DrawDashedPolyline(d.dc, ends, 2, 2, 2, &canvas);
    int dashed = 0;
    for (int x = 0; x < d.canvas.Width(); ++x)
        dashed += d.canvas.At(x, 20) == kInk ? 1 : 0;
    EXPECT_EQ(dashed, d.canvas.Width() / 2);
}

// At the ends of the coordinate range single precision rounds a stop past the largest int: it is held there
// instead of wrapping to the other end.
TEST(MapDrawingPrimitivesTest, StopsAtTheEndsOfTheRangeStayOnTheirSegment) {
    for (const std::vector<POINT>& line : {std::vector<POINT>{{INT_MAX, 5}, {INT_MAX - 40, 5}},
                                           std::vector<POINT>{{5, INT_MIN}, {5, INT_MIN + 40}}}) {
        std::vector<POINT> stops;
        polyline_walk::WalkPolyline(
            line.data(), 2, 3, 6, kEveryPoint,
            [&](POINT at, POINT, POINT, int) {
                stops.push_back(at);
                return 3;
            },
            [](POINT) {});
        ASSERT_GE(stops.size(), 10u);
        for (const POINT stop : stops) {
            EXPECT_TRUE(stop.x >= INT_MAX - 300 || stop.y <= INT_MIN + 300) << stop.x << "," << stop.y;
        }
    }
}

TEST(MapDrawingPrimitivesTest, OutlinedTextIsFramedOnePixelAroundAndDrawnLast) {
    constexpr COLORREF kGrey = RGB(128, 128, 128), kWhite = RGB(255, 255, 255);
    CFont font;
    font.CreateFont(20, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                    u"ＭＳ ゴシック");
    const CString text = u"地図 Map";
    const UINT format = DT_SINGLELINE | DT_NOPREFIX;

    // The text alone, to know its pixels and DrawText's answer.
    TestCanvas plain(120, 40);
    CDC* plainDC = CDC::FromHandle(plain.dc);
    plainDC->SelectObject(&font);
    plainDC->SetBkMode(TRANSPARENT);
    CRect plainRect(10, 10, 110, 36);
    const int height = plainDC->DrawText(text, &plainRect, format);

    TestCanvas outlined(120, 40, kGrey);
    CDC* dc = CDC::FromHandle(outlined.dc);
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    CRect rect(10, 10, 110, 36);
    EXPECT_EQ(DrawOutlinedText(dc, text, &rect, format, kWhite, kInk), height + 2);
    EXPECT_EQ(rect, CRect(10, 10, 110, 36));
    EXPECT_EQ(dc->GetTextColor(), kWhite);
    dc->SelectObject(old);

    auto inText = [&](int x, int y) { return plain.At(x, y) == kInk; };
    int wrong = 0;
    for (int y = 1; y < 39; ++y) {
        for (int x = 1; x < 119; ++x) {
            const bool text = inText(x, y);
            const bool outline = inText(x, y + 1) || inText(x - 1, y) || inText(x, y - 1) || inText(x + 1, y);
            const COLORREF expected = text ? kWhite : outline ? kInk : kGrey;
            wrong += outlined.At(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(outlined.Count(kWhite), 50);
}
