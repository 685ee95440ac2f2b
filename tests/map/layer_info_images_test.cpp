// The style sheet's pictures: pattern brushes from its bitmaps and symbol sprites, read from the open file
// when first asked for.
#include "tests/map/style_sheet_test_support.h"
#include "tools/writers/bmp_writer.h"

namespace {

// The iterator pair copies the full length of the string, so zero bytes inside the BMP data
// survive; going through a C string would stop at the first one.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The keys are the names that data=, image= and mask= refer to in the sheet below, so a renamed
// key must be renamed there too.
StyleBlobs Pictures() {
    StyleBlobs blobs;
    // An 8 x 8 checker pattern, a 16 x 16 symbol with its mask.
    blobs["checker"] =
        Bytes(WriteBmp(8, 8, 24, [](int x, int y) { return (x + y) % 2 ? RGB(0, 0, 255) : 0; }));
    // Picture and mask are one flat colour each, so the drawing test can expect the same red at
    // opposite corners of the square.
    blobs["church"] = Bytes(WriteBmp(16, 16, 24, [](int, int) { return RGB(200, 0, 0); }));
    blobs["church-mask"] = Bytes(WriteBmp(16, 16, 24, [](int, int) { return RGB(255, 255, 255); }));
    return blobs;
}

// Items are asked for by position, not by code: item 1 is position 0. Position 0 has good
// pictures, 1 has bytes that are no picture, 2 names bitmap 9 where the table has two, and 3 names
// symbol 7 where the table has three.
constexpr std::string_view kSheet = R"(
sheet 1 2
brush  sea     #a0c0ff bitmap=checker
brush  broken  #101010 bitmap=garbage
brush  nowhere #202020 bitmap=9
bitmap checker data=checker
bitmap garbage hex=00112233
symbol church  hot=8,16 image=church mask=church-mask
symbol blank   hot=1,1
symbol bad     hot=0,0 imagehex=0102030405
record * *
layer 10
item 1 P brush=sea brush2=sea symbol=church
item 2 P brush=broken symbol=bad
item 3 P brush=nowhere symbol=blank
item 4 P symbol=7
)";

using StyleSheetPictureTest = StyleSheetTest;

UINT BrushStyle(CBrush* brush) {
    LOGBRUSH logBrush{};
    brush->GetLogBrush(&logBrush);
    return logBrush.lbStyle;
}

// The first getter called decides what the shared brush becomes. GetFillBrush comes first here, so
// the entry gets the pattern, and GetSecondBrush then returns that same object.
TEST_F(StyleSheetPictureTest, BrushWithABitmapIsAPatternSharedWithTheSecondBrush) {
    auto info = Load(kSheet, Pictures());
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    CBrush* pattern = info->GetFillBrush(0, 0);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(BrushStyle(pattern), BS_PATTERN);
    // The entry's one brush serves both getters.
    EXPECT_EQ(info->GetSecondBrush(0, 0), pattern);
}

// The reverse order needs a freshly loaded sheet, since a brush once made stays in its entry.
// GetSecondBrush makes a solid brush, and the later GetFillBrush does not replace it with the
// pattern.
TEST_F(StyleSheetPictureTest, SecondBrushAskedFirstMakesBothSolid) {
    auto info = Load(kSheet, Pictures());
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    CBrush* solid = info->GetSecondBrush(0, 0);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(BrushStyle(solid), BS_SOLID);
    EXPECT_EQ(info->GetFillBrush(0, 0), solid);
}

// A bitmap that fails does not fall back to a solid brush of the entry's colour, yet the colour
// itself can still be queried.
TEST_F(StyleSheetPictureTest, UnreadableOrMissingBitmapsGiveNoBrush) {
    auto info = Load(kSheet, Pictures());
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    EXPECT_EQ(info->GetFillBrush(0, 1), nullptr);
    EXPECT_EQ(info->GetFillBrush(0, 1), nullptr); // tried again, still nothing
    EXPECT_EQ(info->GetFillBrush(0, 2), nullptr);
    EXPECT_EQ(info->GetBrushColor(0, 2), RGB(0x20, 0x20, 0x20));
}

TEST_F(StyleSheetPictureTest, SymbolsAreSpritesWithTheirHotSpot) {
    auto info = Load(kSheet, Pictures());
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    CSprite* church = info->GetSymbol(0, 0);
    ASSERT_NE(church, nullptr);
    EXPECT_EQ(church->GetWidth(), 16);
    EXPECT_EQ(church->GetHeight(), 16);
    // Starting from -1 makes a GetHotSpot that writes nothing fail the checks.
    int x = -1;
    int y = -1;
    church->GetHotSpot(x, y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 16);
    EXPECT_EQ(info->GetSymbol(0, 0), church);
    EXPECT_EQ(info->GetSymbolAt(0, 1, 0, 0), church); // another record, the same symbol entry

    CSprite* blank = info->GetSymbol(0, 2); // a symbol without pictures is a sprite that draws nothing
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetWidth(), 0);
    EXPECT_EQ(info->GetSymbol(0, 1), nullptr); // unreadable picture
    EXPECT_EQ(info->GetSymbol(0, 3), nullptr); // beyond the symbol table
    EXPECT_EQ(info->GetSymbol(0, 4), nullptr); // no such item
    // The sheet has columns 0 and 1, so column 2 names no record.
    EXPECT_EQ(info->GetSymbolAt(0, 2, 0, 0), nullptr);
}

TEST_F(StyleSheetPictureTest, SymbolsDrawFromTheOpenFile) {
    auto info = Load(kSheet, Pictures());
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    CSprite* church = info->GetSymbol(0, 0);
    ASSERT_NE(church, nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(CreateCompatibleBitmap(dc, 40, 40)));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    church->Draw(&dc, 20, 20); // the hot spot (8, 16) lands on (20, 20)
    // The sprite's top left corner is (20 - 8, 20 - 16) = (12, 4), and 16 x 16 pixels reach to
    // (27, 19). The two red pixels are opposite corners; (11, 4) and (12, 20) lie one pixel
    // outside.
    EXPECT_EQ(dc.GetPixel(12, 4), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(27, 19), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(11, 4), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(12, 20), RGB(255, 255, 255));
    // GDI does not delete a bitmap that is still selected into a device context, and bitmap is
    // destroyed before dc, so the old one goes back first.
    dc.SelectObject(old);
}

} // namespace
