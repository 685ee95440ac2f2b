/*
 * Checks how text is measured, broken into lines, aligned, clipped, rotated and antialiased, by
 * drawing into a memory bitmap and looking at the pixels. A typical test makes a TestCanvas, puts
 * a font into its DC, takes the expected cell from the text's measured extent and compares the ink
 * with it, so the numbers follow the font the machine supplies. Selected must be declared after
 * its canvas, because its destructor still uses the DC. Anything not white counts as ink, so the
 * canvas has to be filled white again between two drawings. One test also writes a PNG of samples
 * and reads it back.
 */
#include "gdi_test_canvas.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/picture_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

// A font selected into a DC for the lifetime of the object.
struct Selected {
    // Escapement is in tenths of a degree, so 900 is a quarter turn. The default quality of 3
    // draws without grey edges, which lets tests count pixels of the exact ink colour.
    Selected(HDC dc, int height, int width = 0, int weight = 400, int escapement = 0, int quality = 3,
             const char16_t* face = u"ＭＳ ゴシック")
        : m_dc(dc) {
        font = CreateFont(height, width, escapement, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0,
                          static_cast<DWORD>(quality), 0, face);
        m_old = SelectObject(dc, font);
    }
    ~Selected() {
        // The earlier font returns to the DC first, so that the font being deleted is no longer
        // selected.
        SelectObject(m_dc, m_old);
        DeleteObject(font);
    }
    HFONT font;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Measures by the string's length, not by a terminator. A failed call is recorded by EXPECT_TRUE
// but does not stop the test, and the size then starts from zero.
SIZE Extent(HDC dc, const std::u16string& text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size));
    return size;
}

// DT_CALCRECT draws nothing and writes the measured size into the rectangle. It starts with no
// height, so the height found afterwards is DrawText's own, and its odd origin of (10, 20) lets
// callers see that left and top stay put.
RECT CalcRect(HDC dc, const std::u16string& text, int width, UINT format) {
    RECT r{10, 20, 10 + width, 20};
    DrawText(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
    return r;
}

// Greys from antialiasing and a filled text background count as ink here, not just pixels of the
// text colour.
RECT InkBounds(const TestCanvas& canvas) {
    return canvas.BoundsWhere([](COLORREF c) { return c != kWhite; });
}

} // namespace

TEST(GdiTextTest, MeasurementFollowsTextAndFont) {
    TestCanvas canvas(10, 10);
    // These outlive the scopes below, each of which selects one font and puts the old one back, so
    // that sizes from different fonts can be compared.
    SIZE normal, condensed, tall;
    {
        Selected font(canvas.dc, 24);
        normal = Extent(canvas.dc, u"地図がありません");
        EXPECT_GT(Extent(canvas.dc, u"地図がありませんね").cx, normal.cx);
        EXPECT_EQ(normal.cy, 24) << "a positive height is the cell height";
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
        EXPECT_EQ(tm.tmHeight, 24);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, 24);
        EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
        // The Gothic face has half-width Latin letters and full-width kana.
        EXPECT_EQ(Extent(canvas.dc, u"iiii").cx, Extent(canvas.dc, u"MMMM").cx);
        // Two kana should be as wide as four half-width letters; the two pixels allow for rounding
        // of the advances.
        EXPECT_NEAR(Extent(canvas.dc, u"ああ").cx, 2 * Extent(canvas.dc, u"AA").cx, 2);
        // Partial extents and how many characters fit.
        INT fit = 0, extents[4] = {};
        SIZE size{};
        ASSERT_TRUE(
            GetTextExtentExPoint(canvas.dc, u"ABCD", 4, Extent(canvas.dc, u"AB").cx, &fit, extents, &size));
        EXPECT_EQ(fit, 2);
        // The width limit affects only the number that fits. The extents are running totals and
        // are expected for all four characters, so the last equals the full width although just
        // two fit.
        EXPECT_EQ(extents[3], size.cx);
        // With a fixed pitch the first running total is one advance, so four of them make up the
        // whole text.
        EXPECT_EQ(extents[0] * 4, size.cx);
    }
    {
        Selected font(canvas.dc, 24, 6);
        condensed = Extent(canvas.dc, u"地図がありません");
        TEXTMETRICW tm{};
        GetTextMetrics(canvas.dc, &tm);
        EXPECT_EQ(tm.tmAveCharWidth, 6) << "the width is the average character width";
    }
    EXPECT_LT(condensed.cx, normal.cx);
    // An explicit width squeezes the glyphs sideways only; the cell height must stay that of the
    // 24-pixel font above.
    EXPECT_EQ(condensed.cy, normal.cy);
    {
        Selected font(canvas.dc, -24);
        tall = Extent(canvas.dc, u"地図がありません");
        EXPECT_GT(tall.cy, 24) << "a negative height is the character height, without the leading";
    }
    {
        Selected font(canvas.dc, 36);
        EXPECT_GT(Extent(canvas.dc, u"地図がありません").cy, normal.cy);
        EXPECT_GT(Extent(canvas.dc, u"地図がありません").cx, normal.cx);
    }
}

TEST(GdiTextTest, FaceNamesResolveToTheGothicFaces) {
    TestCanvas canvas(10, 10);
    // Kept from the fixed-pitch face as the reference for the fallback check further down, which
    // uses the same height of 20.
    SIZE fixedKanji;
    {
        Selected font(canvas.dc, 20);
        fixedKanji = Extent(canvas.dc, u"漢字");
    }
    {
        Selected font(canvas.dc, 20, 0, 400, 0, 3, u"ＭＳ Ｐゴシック");
        // In the fixed-pitch face these two widths are equal, so a difference shows that a
        // separate proportional face was found.
        EXPECT_LT(Extent(canvas.dc, u"iiii").cx, Extent(canvas.dc, u"MMMM").cx) << "the proportional face";
    }
    {
        // A face this machine lacks still draws Japanese in a Gothic face.
        Selected font(canvas.dc, 20, 0, 400, 0, 3, u"No Such Face");
        EXPECT_EQ(Extent(canvas.dc, u"漢字").cx, fixedKanji.cx);
    }
    // The stock font draws Japanese too.
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    EXPECT_GT(Extent(canvas.dc, u"漢字").cx, 0);
}

TEST(GdiTextTest, WordBreakingOfEnglishAndJapanese) {
    TestCanvas canvas(10, 10);
    Selected font(canvas.dc, 20);
    const int h = 20;
    // Case widths are multiplied by this measured advance, so the table holds for whatever width
    // the font gives a letter.
    const int charWidth = Extent(canvas.dc, u"a").cx;
    const int kanaWidth = Extent(canvas.dc, u"あ").cx;
    struct Case {
        const char16_t* text;
        int width; // in half-width cells
        UINT format;
        int lines;
        const char16_t* widest; // the widest line
    };
    // Kana take two cells and Latin letters one. "aaa bbb" needs 7 of 8 cells and adding " ccc"
    // would need 11, so that text takes two lines. Ten kana in 8 cells break as 4, 4 and 2. "Mapの"
    // needs 5 of 6 cells and the next kanji would make 7, so the break falls before it. A carriage
    // return with a line feed counts as one break.
    const Case cases[] = {
        {u"aaa bbb ccc", 8, DT_WORDBREAK, 2, u"aaa bbb"},
        {u"aaa bbb ccc", 3, DT_WORDBREAK, 3, u"aaa"},                  // one word a line, spaces dropped
        {u"abcdefghij", 4, DT_WORDBREAK, 1, u"abcdefghij"},            // a long word runs on
        {u"abcdefghij", 4, DT_WORDBREAK | DT_EDITCONTROL, 3, u"abcd"}, // unless broken as in an edit control
        {u"one\ntwo\r\nthree", 100, 0, 3, u"three"},                   // line breaks without word breaking
        {u"one\ntwo", 100, DT_SINGLELINE, 1, u"onetwo"},               // a single line shows no breaks
        {u"あいうえおかきくけこ", 8, DT_WORDBREAK, 3, u"あいうえ"},    // between any two kana
        {u"Mapの表示", 6, DT_WORDBREAK, 2, u"Mapの"},
    };
    for (const Case& c : cases) {
        const RECT r = CalcRect(canvas.dc, c.text, c.width * charWidth, c.format);
        const std::u16string label(c.text);
        EXPECT_EQ(r.bottom - r.top, c.lines * h) << label.size() << " units, format " << c.format;
        // The rectangle takes the width of the widest line, not the width passed in: it shrinks to
        // 7 cells for "aaa bbb" in 8, and grows to 10 for the unbroken word in 4.
        EXPECT_EQ(r.right - r.left, Extent(canvas.dc, c.widest).cx)
            << label.size() << " units, format " << c.format;
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
    }
    RECT r{0, 0, 100, 0};
    EXPECT_EQ(DrawText(canvas.dc, u"two\nlines", -1, &r, DT_CALCRECT), 2 * h)
        << "DrawText answers the height";
    EXPECT_NEAR(kanaWidth, 2 * charWidth, 1) << "full-width kana, half-width Latin";
}

TEST(GdiTextTest, ClosingPunctuationNeverStartsALine) {
    // Three kana fit a line; the full stop after the third may not begin the second line, so the third
    // kana moves down with it.
    TestCanvas canvas(120, 60);
    Selected font(canvas.dc, 20);
    const int w = Extent(canvas.dc, u"あ").cx;
    // Exactly three kana wide, so the full stop is the first character that does not fit.
    RECT r{0, 0, 3 * w, 60};
    SetBkMode(canvas.dc, TRANSPARENT);
    DrawText(canvas.dc, u"あいう。", -1, &r, DT_WORDBREAK);
    // Takes in the ink of both lines; just its bottom is used, to show that something was drawn
    // below row 20.
    const RECT secondLine = canvas.BoundsWhere([](COLORREF c) { return c != kWhite; });
    TestCanvas lower(120, 60);
    SelectObject(lower.dc, font.font);
    // Ink of the second line reaches into its second character cell only when it holds "う。".
    int inkInSecondCell = 0;
    // Lines are 20 pixels high, so rows 20 to 39 are the second line, and x from w to 2w is its
    // second kana cell.
    for (int y = 20; y < 40; ++y)
        for (int x = w; x < 2 * w; ++x)
            inkInSecondCell += canvas.At(x, y) != kWhite;
    EXPECT_GT(inkInSecondCell, 0);
    // The third kana would stand here if it had stayed on the first line, so a blank cell proves
    // that it moved down.
    int inkInThirdCellOfFirstLine = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 2 * w; x < 3 * w; ++x)
            inkInThirdCellOfFirstLine += canvas.At(x, y) != kWhite;
    EXPECT_EQ(inkInThirdCellOfFirstLine, 0);
    EXPECT_GE(secondLine.bottom, 21);
    SelectObject(lower.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiTextTest, AlignmentFlagsPlaceTheInk) {
    struct Case {
        UINT format;
        const char* name;
    };
    const Case cases[] = {{DT_SINGLELINE, "left top"},
                          {DT_SINGLELINE | DT_CENTER | DT_VCENTER, "centre"},
                          {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, "right bottom"}};
    // The box is 200 wide and 80 high and starts away from the origin, so a result that forgot the
    // box's left or top would show. These sizes return as the 200 and 80 in the expected positions
    // below.
    const RECT box{20, 10, 220, 90};
    for (const Case& c : cases) {
        TestCanvas canvas(240, 100);
        Selected font(canvas.dc, 20);
        SetBkMode(canvas.dc, TRANSPARENT);
        RECT r = box;
        const int result = DrawText(canvas.dc, u"地図ABC", -1, &r, c.format);
        const SIZE extent = Extent(canvas.dc, u"地図ABC");
        const RECT ink = InkBounds(canvas);
        // Left edge of the text cell, worked out from the measured extent: a text 70 pixels wide
        // would start at 20 when left-aligned, 85 when centred and 150 when right-aligned.
        const int cellLeft = (c.format & DT_CENTER)  ? box.left + (200 - extent.cx) / 2
                             : (c.format & DT_RIGHT) ? box.right - extent.cx
                                                     : box.left;
        const int cellTop = (c.format & DT_VCENTER)  ? box.top + (80 - 20) / 2
                            : (c.format & DT_BOTTOM) ? box.bottom - 20
                                                     : box.top;
        EXPECT_GE(ink.left, cellLeft) << c.name;
        // Glyphs have a little empty space at their sides, so the ink may begin up to 3 pixels
        // inside the cell; the right edge gets the same margin.
        EXPECT_LE(ink.left, cellLeft + 3) << c.name;
        EXPECT_LE(ink.right, cellLeft + extent.cx) << c.name;
        EXPECT_GE(ink.right, cellLeft + extent.cx - 3) << c.name;
        EXPECT_GE(ink.top, cellTop) << c.name;
        EXPECT_LE(ink.bottom, cellTop + 20) << c.name;
        // The answer is the text's height only for top alignment. Otherwise it runs from the top
        // of the box to the bottom of the text: centred, the cell starts at 40 and the result is
        // 50; at the bottom it starts at 70 and the result is 80.
        EXPECT_EQ(result, (c.format & (DT_VCENTER | DT_BOTTOM)) ? cellTop + 20 - box.top : 20) << c.name;
    }
}

TEST(GdiTextTest, ClippingPrefixesAndPartialLines) {
    TestCanvas canvas(200, 100);
    Selected font(canvas.dc, 20);
    SetBkMode(canvas.dc, TRANSPARENT);
    // Clipped to the rectangle unless DT_NOCLIP.
    RECT r{10, 10, 40, 30};
    // The rectangle is 30 pixels wide, far too narrow for ten letters, so ink beyond x 40 would
    // mean that clipping failed. The same text with DT_NOCLIP then has to pass x 60.
    DrawText(canvas.dc, u"WWWWWWWWWW", -1, &r, DT_SINGLELINE);
    EXPECT_LE(InkBounds(canvas).right, 40);
    canvas.Fill(kWhite);
    DrawText(canvas.dc, u"WWWWWWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(InkBounds(canvas).right, 60);
    // '&' is not drawn and underlines the next character, unless DT_NOPREFIX.
    EXPECT_EQ(CalcRect(canvas.dc, u"&File", 200, DT_SINGLELINE).right,
              CalcRect(canvas.dc, u"File", 200, DT_SINGLELINE).right);
    EXPECT_GT(CalcRect(canvas.dc, u"&File", 200, DT_SINGLELINE | DT_NOPREFIX).right,
              CalcRect(canvas.dc, u"File", 200, DT_SINGLELINE).right);
    // A doubled '&' stands for one literal '&', so it must measure the same as a single one with
    // prefix handling switched off.
    EXPECT_EQ(CalcRect(canvas.dc, u"A&&B", 200, DT_SINGLELINE).right,
              CalcRect(canvas.dc, u"A&B", 200, DT_SINGLELINE | DT_NOPREFIX).right);
    canvas.Fill(kWhite);
    RECT line{0, 0, 200, 40};
    DrawText(canvas.dc, u"&F", -1, &line, DT_SINGLELINE);
    // Both counts use the same letter in the same place, so additional black pixels can come only
    // from the underline.
    const int withMark = canvas.Count(kInk);
    canvas.Fill(kWhite);
    DrawText(canvas.dc, u"F", -1, &line, DT_SINGLELINE);
    EXPECT_GT(withMark, canvas.Count(kInk));
    // DT_EDITCONTROL leaves out a line that would show only in part.
    canvas.Fill(kWhite);
    // Holds two lines of 20 pixels and half of a third. The third would cover rows 40 to 59, so
    // ink below row 40 tells whether the partial line was drawn.
    RECT twoAndAHalf{0, 0, 200, 50};
    DrawText(canvas.dc, u"one\ntwo\nthree", -1, &twoAndAHalf, DT_EDITCONTROL);
    EXPECT_LE(InkBounds(canvas).bottom, 40);
    canvas.Fill(kWhite);
    DrawText(canvas.dc, u"one\ntwo\nthree", -1, &twoAndAHalf, 0);
    EXPECT_GT(InkBounds(canvas).bottom, 40);
}

TEST(GdiTextTest, BackgroundModesAndExtTextOut) {
    TestCanvas canvas(200, 60);
    Selected font(canvas.dc, 20);
    const COLORREF yellow = RGB(255, 255, 0);
    SetBkColor(canvas.dc, yellow);
    SetTextColor(canvas.dc, kInk);
    const SIZE extent = Extent(canvas.dc, u"背景");
    // The mode is read before anything sets it: a new DC starts opaque, which is why the first
    // TextOut fills its cell with yellow.
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    TextOut(canvas.dc, 30, 10, u"背景", 2);
    EXPECT_EQ(InkBounds(canvas), (RECT{30, 10, 30 + extent.cx, 10 + extent.cy}))
        << "the whole cell is filled";
    EXPECT_GT(canvas.Count(yellow), 0);
    canvas.Fill(kWhite);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 30, 10, u"背景", 2);
    EXPECT_EQ(canvas.Count(yellow), 0);
    EXPECT_GT(canvas.Count(kInk), 0);
    // ETO_OPAQUE fills the rectangle whatever the mode; ETO_CLIPPED keeps the text inside it.
    canvas.Fill(kWhite);
    const RECT box{30, 10, 45, 40};
    // The mode is still TRANSPARENT from above, so yellow here can come only from ETO_OPAQUE. The
    // box is 15 pixels wide, less than the two characters need, which puts the clipping to work as
    // well.
    ExtTextOut(canvas.dc, 30, 10, ETO_OPAQUE | ETO_CLIPPED, &box, u"背景", 2, nullptr);
    EXPECT_EQ(InkBounds(canvas), box);
    // The last pixel inside the box, as right and bottom are exclusive. The text cell ends at row
    // 30, so this yellow belongs to the rectangle's fill and not to a character's background.
    EXPECT_EQ(canvas.At(44, 39), yellow);
    // Given advances space the characters.
    canvas.Fill(kWhite);
    // Each entry is the distance to the next character, so the second one starts at x 60 and its
    // ink lies to the right of that.
    const INT advances[2] = {60, 60};
    ExtTextOut(canvas.dc, 0, 10, 0, nullptr, u"背景", 2, advances);
    EXPECT_GT(InkBounds(canvas).right, 60);
}

TEST(GdiTextTest, RotatedTextRunsAlongItsEscapement) {
    TestCanvas canvas(200, 200);
    SetBkMode(canvas.dc, TRANSPARENT);
    {
        Selected font(canvas.dc, 20, 0, 400, 900);
        const SIZE extent = Extent(canvas.dc, u"ABCDEFGH");
        TextOut(canvas.dc, 100, 150, u"ABCDEFGH", 8);
        const RECT ink = InkBounds(canvas);
        // Turned a quarter counter-clockwise: the text rises from the reference point, the cell to its right.
        EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
        EXPECT_NEAR(ink.bottom, 150, 3);
        // The extent is measured along the line of text whatever the rotation, so its cx becomes
        // the height of the turned text and its cy the width.
        EXPECT_NEAR(ink.top, 150 - extent.cx, 4);
        EXPECT_GE(ink.left, 100);
        EXPECT_LE(ink.right, 100 + extent.cy + 1);
    }
    canvas.Fill(kWhite);
    {
        Selected font(canvas.dc, 20, 0, 400, 450);
        TextOut(canvas.dc, 20, 150, u"ABCDEFGH", 8);
        const RECT ink = InkBounds(canvas);
        // At 45 degrees the line climbs as far as it runs.
        EXPECT_NEAR(ink.right - ink.left, ink.bottom - ink.top, 8);
        EXPECT_LT(ink.top, 100);
    }
}

TEST(GdiTextTest, QualityChoosesAntialiasing) {
    for (int quality : {0, 3, 4, 5}) {
        TestCanvas canvas(80, 40);
        Selected font(canvas.dc, 24, 0, 400, 0, quality);
        SetBkMode(canvas.dc, TRANSPARENT);
        TextOut(canvas.dc, 5, 5, u"あa", 2);
        const int black = canvas.Count(kInk), white = canvas.Count(kWhite);
        // Black and white together cover all 3200 pixels unless some edge was blended, so a
        // shortfall means antialiasing.
        const bool greys = black + white < 80 * 40;
        EXPECT_EQ(greys, quality >= 4) << "quality " << quality;
        // A blank canvas has no greys either and would pass the check above for the low qualities.
        EXPECT_GT(black, 0);
    }
}

// Writes a sheet of sample texts (sizes, weights, rotation, outline, wrapping) for a person to look at:
// into $MAPLARK_SAMPLE_DIR when it is set, otherwise into a temporary folder that is removed again.
TEST(GdiTextTest, SampleSheetPng) {
    TestCanvas canvas(800, 640);
    CDC dc;
    // The wrapper borrows the canvas's DC. Detach further down hands it back, so that the canvas
    // alone deletes it.
    dc.Attach(canvas.dc);
    dc.SetBkMode(TRANSPARENT);
    int y = 4;
    for (int height : {14, 18, 24, 32, 48}) {
        for (int weight : {400, 700}) {
            CFont font;
            font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ ゴシック");
            CFont* old = dc.SelectObject(&font);
            dc.TextOut(
                8, y, CString(u"地図がありません Map ｶﾀｶﾅ ０１２ ") + (weight == 700 ? u"bold" : u"regular"));
            // The font is destroyed at the end of this pass of the loop, so it has to leave the DC
            // first.
            dc.SelectObject(old);
            y += height + 2;
        }
    }
    CFont outlined;
    outlined.CreateFont(32, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ Ｐゴシック");
    CFont* old = dc.SelectObject(&outlined);
    CRect outline(8, y, 400, y + 40);
    dc.SetTextColor(RGB(0, 102, 0));
    // The offsets add up, because the same rectangle is moved each time: the text lands one pixel
    // above, right, below and left of its place. The shift by (1, 0) after the loop returns to the
    // starting position, where the white text covers the middle and leaves a green outline.
    for (const POINT offset : {POINT{0, -1}, POINT{1, 1}, POINT{-1, 1}, POINT{-1, -1}}) {
        outline.OffsetRect(offset.x, offset.y);
        dc.DrawText(CString(u"縁取り Outlined"), &outline, DT_SINGLELINE | DT_NOPREFIX);
    }
    outline.OffsetRect(1, 0);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(CString(u"縁取り Outlined"), &outline, DT_SINGLELINE | DT_NOPREFIX);
    dc.SetTextColor(RGB(0, 0, 0));
    CRect wrapped(420, y + 44, 760, y + 150);
    dc.FrameRect(&wrapped, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    // Puts the DC's first font back. The fonts below replace each other in turn, and the same
    // pointer is selected again before they are destroyed.
    dc.SelectObject(old);
    CFont small;
    small.CreateFont(18, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ ゴシック");
    dc.SelectObject(&small);
    dc.DrawText(CString(u"折り返しの例：長い日本語の文章は文字の間で、English text between words; "
                        u"「括弧」や句読点。は行頭に来ません。"),
                &wrapped, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    CFont turned;
    turned.CreateFont(24, 0, 300, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ ゴシック");
    dc.SelectObject(&turned);
    dc.TextOut(500, 620, CString(u"30度回転 rotated 30°"));
    CFont upright;
    upright.CreateFont(20, 0, 900, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 3, 0, u"ＭＳ ゴシック");
    dc.SelectObject(&upright);
    dc.TextOut(770, 630, CString(u"縦 90° no antialias"));
    dc.SelectObject(old);
    dc.Detach();

    const CPictureFolder folder("gdi_text_samples");
    const std::string path = (folder / "text_samples.png").string();
    ASSERT_TRUE(WriteBitmapPng(canvas.bitmap, path));
    // Cairo reports a failed load through the surface it returns and not through a null pointer,
    // so the size checks also catch a file that cannot be read.
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(back), 800);
    EXPECT_EQ(cairo_image_surface_get_height(back), 640);
    cairo_surface_destroy(back);
}

// Every glyph keeps its ink inside its character cell, at every height and quality: the underscore (the
// on-screen keyboard's caret), which hinting flattens to no height at some sizes in whole pixels, and the
// descenders. TextOut draws unclipped; DrawText and ExtTextOut clipped to the cell draw the same pixels.
// Antialiased edges may spill faintly into the next pixel along the line, as a glyph's overhang does.
TEST(GdiTextTest, UnderscoreAndDescendersKeepTheirInkInTheCell) {
    // Large enough for the biggest case with room to spare: at height 48 three half-width letters
    // take about 72 pixels from x 10, and the cell ends at row 58 of 64. Ink that leaves the cell
    // is therefore still visible.
    TestCanvas canvas(90, 64);
    SetBkMode(canvas.dc, TRANSPARENT);
    // The cell's pixels in one number, so that equal sums after clipping mean nothing in it was lost.
    const auto darkness = [&](const RECT& r) {
        // The text is black on white, so the red channel is enough: a black pixel adds 255, a grey
        // of 200 adds 55 and white adds nothing.
        long sum = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                sum += 255 - GetRValue(canvas.At(x, y));
        return sum;
    };
    for (int quality : {0, 3, 4, 5}) {
        // The single pixel of spill is allowed only for antialiased qualities and only on the
        // right; the other three sides stay strict.
        const int overhang = quality >= ANTIALIASED_QUALITY ? 1 : 0;
        for (int height = 12; height <= 48; ++height) {
            Selected font(canvas.dc, height, 0, 400, 0, quality, u"IPAGothic");
            for (const char16_t* text : {u"_", u"g", u"y", u"_gy"}) {
                const std::u16string line(text);
                const int length = static_cast<int>(line.size());
                const SIZE extent = Extent(canvas.dc, line);
                RECT cell{10, 10, 10 + extent.cx, 10 + extent.cy};
                // A lambda, so that the message is put together only when a check fails. Copying
                // the units into a narrow string works because the samples are plain ASCII.
                const auto where = [&] {
                    return testing::Message() << "'" << std::string(line.begin(), line.end()) << "' height "
                                              << height << " quality " << quality;
                };
                canvas.Fill(kWhite);
                TextOut(canvas.dc, cell.left, cell.top, text, length);
                const RECT ink = InkBounds(canvas);
                // Taken inside the cell alone, since the clipped calls below cannot reproduce a
                // faint edge that spills out of it.
                const long inCell = darkness(cell);
                // Without ink the bounds are an empty rectangle at the origin, and the checks
                // below would report misleading positions; one clear failure is recorded and the
                // sample skipped.
                if (ink.bottom <= ink.top) {
                    ADD_FAILURE() << "no ink: " << where();
                    continue;
                }
                EXPECT_GE(ink.top, cell.top) << where();
                EXPECT_LE(ink.bottom, cell.bottom) << where();
                EXPECT_GE(ink.left, cell.left) << where();
                EXPECT_LE(ink.right, cell.right + overhang) << where();

                canvas.Fill(kWhite);
                DrawText(canvas.dc, text, length, &cell, DT_SINGLELINE | DT_NOPREFIX);
                EXPECT_EQ(darkness(cell), inCell) << "DrawText " << where();
                // This call clips to the cell, so here the overhang allowance does not apply.
                EXPECT_LE(InkBounds(canvas).right, cell.right) << "DrawText " << where();

                canvas.Fill(kWhite);
                ExtTextOut(canvas.dc, cell.left, cell.top, ETO_CLIPPED, &cell, text,
                           static_cast<UINT>(length), nullptr);
                EXPECT_EQ(darkness(cell), inCell) << "ExtTextOut " << where();
                EXPECT_LE(InkBounds(canvas).right, cell.right) << "ExtTextOut " << where();
            }
        }
    }
}

// Synthetic bold widens each glyph beyond the extent its metrics give: turned a quarter, an antialiased
// bold text keeps all of its ink, as much as upright (up to the rasteriser's rounding of coverage).
TEST(GdiTextTest, TurnedBoldTextKeepsItsInk) {
    TestCanvas canvas(200, 200);
    SetBkMode(canvas.dc, TRANSPARENT);
    // Sums the whole canvas instead of the text's cell, because bold ink may lie outside the
    // measured extent and has to be counted too.
    const auto darkness = [&] {
        long sum = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                sum += 255 - GetRValue(canvas.At(x, y));
        return sum;
    };
    for (int quality : {ANTIALIASED_QUALITY, CLEARTYPE_QUALITY}) {
        for (int height : {16, 20, 24, 30, 36, 40, 48}) {
            long upright = 0, turned = 0;
            {
                Selected font(canvas.dc, height, 0, 700, 0, quality);
                canvas.Fill(kWhite);
                TextOut(canvas.dc, 10, 10, u"地図A_", 4);
                upright = darkness();
            }
            {
                Selected font(canvas.dc, height, 0, 700, 900, quality);
                canvas.Fill(kWhite);
                // Turned text climbs from its reference point, so it starts near the bottom; the
                // upright one starts near the top left. At height 48 the text is about 144 pixels
                // long and fits the 200 either way, so the canvas edge cuts off nothing.
                TextOut(canvas.dc, 10, 190, u"地図A_", 4);
                turned = darkness();
            }
            EXPECT_GT(upright, 0);
            // Allows a difference of 0.05 percent: an upright sum of 400000 lets the turned one be
            // off by 200, less than one fully black pixel.
            EXPECT_NEAR(turned, upright, upright / 2000) << "height " << height << " quality " << quality;
        }
    }
}
