#include "common/common_services.h"
#include "platform/draw/cdc.h"
#include "platform/draw/gdi_font.h"
#include "tests/platform/draw/gdi_test_canvas.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kArrow = RGB(200, 30, 40);

// The framework's DC over a test canvas, which keeps the handle.
class CanvasDC : public CDC {
public:
    explicit CanvasDC(TestCanvas& canvas) { Attach(canvas.dc); }
    ~CanvasDC() override { Detach(); }
};

class ScreenDrawingTest : public testing::Test {
protected:
    CCommonServices common;
    TestCanvas canvas{240, 240};
    CanvasDC dc{canvas};
};

TEST_F(ScreenDrawingTest, ArrowFillsItsSevenPointOutline) {
    const HGDIOBJ pen = GetCurrentObject(canvas.dc, OBJ_PEN);
    const HGDIOBJ brush = GetCurrentObject(canvas.dc, OBJ_BRUSH);
    // Straight up from (100, 200) to (100, 100), shaft half-width 4, head 8 long and 8 wide: the outline
    // is (104, 200) (104, 108) (108, 108) (100, 100) (92, 108) (96, 108) (96, 200).
    common.DrawArrow(&dc, 100, 200, 100, 100, 4, 1, kArrow, 8, 8);
    EXPECT_EQ(canvas.BoundsWhere([](COLORREF c) { return c != kWhite; }), (RECT{92, 100, 109, 201}));
    for (POINT p : {POINT{104, 200}, POINT{104, 108}, POINT{108, 108}, POINT{100, 100}, POINT{92, 108},
                    POINT{96, 108}, POINT{96, 200}, POINT{100, 150}})
        EXPECT_EQ(canvas.At(p.x, p.y), kArrow) << p.x << ", " << p.y;
    // Beside the shaft, and beside the head's sloping sides.
    for (POINT p : {POINT{105, 150}, POINT{95, 150}, POINT{104, 103}, POINT{96, 103}})
        EXPECT_EQ(canvas.At(p.x, p.y), kWhite) << p.x << ", " << p.y;
    // The DC keeps the pen and brush it had.
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
}

TEST_F(ScreenDrawingTest, ArrowWithoutLengthDrawsNothing) {
    common.DrawArrow(&dc, 50, 50, 50, 50, 4, 1, kArrow, 8, 8);
    EXPECT_EQ(canvas.Count(kArrow), 0);
}

TEST_F(ScreenDrawingTest, ArrowThroughACentreFollowsTheHeading) {
    const struct {
        double heading;
        RECT bounds; // of the arrow from radius 50 behind (120, 120) to 50 ahead, shaft 3, head 6 by 6
    } cases[] = {
        {0.0, {114, 70, 127, 171}},   // pointing up
        {90.0, {70, 114, 171, 127}},  // pointing right
        {180.0, {114, 70, 127, 171}}, // pointing down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        canvas.Fill(kWhite);
        common.DrawArrowAt(&dc, 120, 120, 50, c.heading, 3, 1, kArrow, 6, 6);
        EXPECT_EQ(canvas.BoundsOf(kArrow), c.bounds);
    }
    // The tip is the point ahead: the head is wide there and the tail is narrow.
    canvas.Fill(kWhite);
    common.DrawArrowAt(&dc, 120, 120, 50, 90.0, 3, 1, kArrow, 6, 6);
    EXPECT_EQ(canvas.At(164, 125), kArrow);
    EXPECT_EQ(canvas.At(72, 125), kWhite);
}

TEST_F(ScreenDrawingTest, WrappedWordsFillLinesAndStopAtTheBottom) {
    CFont font;
    ASSERT_TRUE(font.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 3, 0, u"ＭＳ ゴシック"));
    dc.SelectObject(&font);
    const CString word(u"WWW");
    const CSize size = dc.GetTextExtent(word);
    ASSERT_GT(size.cx, 0);
    // Two words to a line, room below the first line for one more line only.
    const RECT rect{10, 10, 10 + 2 * size.cx + 5 + size.cx / 2, 10 + 2 * size.cy + 4};
    // The wide word fits no line: it is passed over and the next one takes its place.
    const std::vector<CString> words{word, u"WWWWWWWWWWWWWWWWWWWWWWWWWWW", word, word, word, word};

    EXPECT_EQ(common.DrawWrappedWords(&dc, rect, words.data(), 6, 0), 4);
    EXPECT_EQ(canvas.BoundsWhere([](COLORREF c) { return c != kWhite; }), (RECT{0, 0, 0, 0}));

    EXPECT_EQ(common.DrawWrappedWords(&dc, rect, words.data(), 6, 1), 4);
    const auto inkIn = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (canvas.At(x, y) != kWhite)
                    return true;
        return false;
    };
    const int second = rect.left + size.cx + 5;
    const int nextLine = rect.top + size.cy + 2;
    EXPECT_TRUE(inkIn(rect.left, rect.top, rect.left + size.cx, rect.top + size.cy));
    EXPECT_TRUE(inkIn(second, rect.top, second + size.cx, rect.top + size.cy));
    EXPECT_TRUE(inkIn(rect.left, nextLine, rect.left + size.cx, nextLine + size.cy));
    EXPECT_TRUE(inkIn(second, nextLine, second + size.cx, nextLine + size.cy));
    // Nothing past the second word of a line, and nothing below the second line.
    const RECT ink = canvas.BoundsWhere([](COLORREF c) { return c != kWhite; });
    EXPECT_LE(ink.right, second + size.cx);
    EXPECT_LE(ink.bottom, nextLine + size.cy);
    EXPECT_GE(ink.left, rect.left);
    EXPECT_GE(ink.top, rect.top);
    dc.SelectStockObject(SYSTEM_FONT);
}

TEST(ChartRange, EndsMoveOutwardToMultiplesOfTheStep) {
    CCommonServices common;
    const struct {
        double max, min;
        double roundedMax, roundedMin;
    } cases[] = {
        {37.0, 0.0, 40.0, 0.0},         // step 5
        {1234.0, 0.0, 1500.0, 0.0},     // step 500
        {150.0, 50.0, 150.0, 50.0},     // step 50: both ends on a multiple stay
        {2500.0, 120.0, 2500.0, 100.0}, // step 100
        {0.37, 0.0, 0.4, 0.0},          // step 0.05
        {1050.0, 50.0, 1050.0, 50.0},   // a spread of exactly 1000 falls to step 10
        {-37.0, -120.0, -30.0, -120.0}, // step 10, below zero too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        double max = c.max;
        double min = c.min;
        EXPECT_EQ(common.RoundChartRange(&max, &min), 1);
        EXPECT_DOUBLE_EQ(max, c.roundedMax);
        EXPECT_DOUBLE_EQ(min, c.roundedMin);
    }
    // Nothing to round: both ends 0, or equal ends that give no step.
    for (double end : {0.0, 25.0}) {
        double max = end;
        double min = end;
        EXPECT_EQ(common.RoundChartRange(&max, &min), 0);
        EXPECT_EQ(max, end);
        EXPECT_EQ(min, end);
    }
}

TEST(DistanceText, MetresBelowAKilometreThenTruncatedKilometres) {
    CCommonServices common;
    const struct {
        double metres;
        const char16_t* text;
    } cases[] = {{0.0, u"0m"},       {999.9, u"999m"},   {1000.0, u"1.0km"},
                 {1099.0, u"1.0km"}, {9999.0, u"9.9km"}, {10000.0, u"10km"},
                 {10999.0, u"10km"}, {-5.5, u"-5m"},     {123456.0, u"123km"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(common.FormatDistance(c.metres), c.text);
    }
}

} // namespace
