#include "common/map_drawing_primitives.h"
#include "common/navi_common.h"
#include "platform/gdi_font.h"
#include "platform/gdi_text.h"
#include "tests/platform/gdi_test_canvas.h"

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
