// Style sheet queries: record selection, the answers for bad positions and items, the GDI objects made on
// first use, the user's settings and the saved state.
#include "tests/map/style_sheet_test_support.h"

#include <functional>

namespace {

// The starred record fills all four row and column pairs with layers 10 and 20; record 1 1 then
// adds layer 30 to that pair alone. The tests rely on table order (road is pen 0, sand is brush 1,
// small is font 1) and on item positions, so new lines belong at the end of their group. Code 1
// appears twice in layer 10 on purpose.
constexpr std::string_view kSheet = R"(
sheet 2 2
pen    road    #808080 width=3 style=solid
pen    lane    #102030 width=1 style=dash
pen    alt     #102030 width=1 style=dash2
pen    fence   #000000 style=none
pen    path    #405060 width=2 style=dashes pattern=0x03
pen    rail    #405060 width=2 style=ticks pattern=0x24
pen    odd     #405060 style=9
brush  park    #a0e0a0
brush  sand    #e0e0a0
font   town    14 bold outlined face=ＭＳ ゴシック
font   small   9 italic underline face=Sans
record * *     cells=3:24,7:10
layer 10
item 1 P pen=road brush=park font=town text=#010203 outline=#fffefd grid=3 place=53 place2=33
item 2 L pen=fence pen2=lane
item 1 P pen=road
layer 20
item 7 C font=small brush2=sand grid=7 hidden
record 1 1 cells=0:16
layer 30
item 5 m pen=path pen2=rail brush=sand
item 6 L pen=alt pen2=odd font=0
)";

using StyleSheetQueryTest = StyleSheetTest;

// A refused selection answers 1 for a bad row and 2 for a bad column and leaves the previous one
// in force. That is why row 1, column 1 and its three layers are still there after four refusals.
TEST_F(StyleSheetQueryTest, SelectLayerSetRefusesRowsAndColumnsOutsideTheSheet) {
    auto info = Load(kSheet);
    EXPECT_EQ(info->GetCurrentRow(), -1);
    EXPECT_EQ(info->GetLayerCount(), 0); // nothing selected yet: every query answers "none"
    EXPECT_EQ(info->GetItemCode(0, 0), -1);
    ASSERT_EQ(info->SelectLayerSet(1, 1), 0);
    EXPECT_EQ(info->SelectLayerSet(2, 0), 1);
    EXPECT_EQ(info->SelectLayerSet(-1, 0), 1);
    EXPECT_EQ(info->SelectLayerSet(0, 2), 2);
    EXPECT_EQ(info->SelectLayerSet(0, -1), 2);
    EXPECT_EQ(info->GetCurrentRow(), 1);
    EXPECT_EQ(info->GetCurrentColumn(), 1);
    EXPECT_EQ(info->GetLayerCount(), 3);
    EXPECT_EQ(info->GetLayerId(2), 30);
}

// Every query with a bad layer position and with a bad item, and the answer each gives.
TEST_F(StyleSheetQueryTest, BadPositionsAndItemsGiveEachQuerysCode) {
    auto info = Load(kSheet);
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    CLayerInfo& s = *info;
    // The calls return int, bool and COLORREF; long long holds each of them without changing its
    // value, so one table can compare them all.
    struct Case {
        const char* query;
        std::function<long long(int pos, int item)> call;
        long long badPos;
        long long badItem;
    };
    // COLORREF is an unsigned 32-bit type, so this widens to 4294967295 and not to -1. A plain -1
    // in the table would not match the colour queries.
    const long long none = static_cast<COLORREF>(-1);
    // The codes differ between queries and callers depend on them. GetItemPass tells a bad
    // position (-1) from a bad item (-2), GetItemCode answers -1 for both, and GetSymbolIndex
    // answers 0.
    const std::vector<Case> cases = {
        {"GetItemCode", [&](int p, int i) { return s.GetItemCode(p, i); }, -1, -1},
        {"GetItemPass", [&](int p, int i) { return s.GetItemPass(p, i); }, -1, -2},
        {"IsItemVisible", [&](int p, int i) { return s.IsItemVisible(p, i); }, 0, 0},
        {"IsItemVisibleAt", [&](int p, int i) { return s.IsItemVisibleAt(0, 0, p, i); }, -1, 0},
        {"GetLabelGrid", [&](int p, int i) { return s.GetLabelGrid(p, i); }, -1, -2},
        {"GetLabelGridAt", [&](int p, int i) { return s.GetLabelGridAt(0, 0, p, i); }, -1, -2},
        {"GetLabelPlacement", [&](int p, int i) { return s.GetLabelPlacement(p, i, 0); }, -2, -3},
        {"GetTextColor", [&](int p, int i) { return s.GetTextColor(p, i); }, none, none},
        {"GetOutlineColor", [&](int p, int i) { return s.GetOutlineColor(p, i); }, none, none},
        {"GetPenIndex", [&](int p, int i) { return s.GetPenIndex(p, i); }, -1, -1},
        {"GetSecondPenIndex", [&](int p, int i) { return s.GetSecondPenIndex(p, i); }, -1, -1},
        {"GetBrushIndex", [&](int p, int i) { return s.GetBrushIndex(p, i); }, -1, -1},
        {"GetSecondBrushIndex", [&](int p, int i) { return s.GetSecondBrushIndex(p, i); }, -1, -1},
        {"GetFontIndex", [&](int p, int i) { return s.GetFontIndex(p, i); }, -1, -1},
        {"GetSymbolIndex", [&](int p, int i) { return s.GetSymbolIndex(p, i); }, 0, 0},
        {"GetPenColor", [&](int p, int i) { return s.GetPenColor(p, i); }, none, none},
        {"GetSecondPenColor", [&](int p, int i) { return s.GetSecondPenColor(p, i); }, none, none},
        {"GetPenWidth", [&](int p, int i) { return s.GetPenWidth(p, i); }, -1, -1},
        {"GetSecondPenWidth", [&](int p, int i) { return s.GetSecondPenWidth(p, i); }, -1, -1},
        {"GetPenStyle", [&](int p, int i) { return s.GetPenStyle(p, i); }, -1, -1},
        {"GetSecondPenStyle", [&](int p, int i) { return s.GetSecondPenStyle(p, i); }, -1, -1},
        {"GetPenPattern", [&](int p, int i) { return s.GetPenPattern(p, i); }, -1, -11},
        {"GetSecondPenPattern", [&](int p, int i) { return s.GetSecondPenPattern(p, i); }, -1, -1},
        {"GetBrushColor", [&](int p, int i) { return s.GetBrushColor(p, i); }, none, none},
        {"GetFontSize", [&](int p, int i) { return s.GetFontSize(p, i); }, -1, -1},
        {"IsOutlinedFont", [&](int p, int i) { return s.IsOutlinedFont(p, i); }, -1, -1},
        {"GetPen", [&](int p, int i) { return s.GetPen(p, i) != nullptr; }, 0, 0},
        {"GetSecondPen", [&](int p, int i) { return s.GetSecondPen(p, i) != nullptr; }, 0, 0},
        {"GetFillBrush", [&](int p, int i) { return s.GetFillBrush(p, i) != nullptr; }, 0, 0},
        {"GetSecondBrush", [&](int p, int i) { return s.GetSecondBrush(p, i) != nullptr; }, 0, 0},
        {"GetFont", [&](int p, int i) { return s.GetFont(p, i) != nullptr; }, 0, 0},
    };
    // The selected record has layer positions 0 and 1, and the layer at position 0 has items 0 to
    // 2. So 2 and 3 are the first values past the end and -1 the last before the start. The item
    // checks use the valid position 0, so only the item can be at fault.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(2, 0), c.badPos) << c.query << " with position 2";
        EXPECT_EQ(c.call(-1, 0), c.badPos) << c.query << " with position -1";
        EXPECT_EQ(c.call(0, 3), c.badItem) << c.query << " with item 3";
        EXPECT_EQ(c.call(0, -1), c.badItem) << c.query << " with item -1";
    }
    // The third argument picks the placement: 1 answers place2, which is 33 for this item, and 2
    // is out of range with a code of its own.
    EXPECT_EQ(s.GetLabelPlacement(0, 0, 2), -4);
    EXPECT_EQ(s.GetLabelPlacement(0, 0, 1), 33);
    // A layer id answers 0 for a bad position, while the counts answer -1, because 0 would be a
    // possible count.
    EXPECT_EQ(s.GetLayerId(2), 0);
    EXPECT_EQ(s.GetItemCount(2), -1);
    EXPECT_EQ(s.GetItemCountAt(0, 2, 0), -1);
    EXPECT_EQ(s.GetItemCountAt(1, 1, 2), 2);
    EXPECT_EQ(s.GetLayerCountAt(2, 0), -1);
    EXPECT_EQ(s.GetLayerPosition(256), -1);
    EXPECT_EQ(s.GetLayerPositionAt(0, 5, 10), -1);
    EXPECT_EQ(s.IsItemVisibleAt(0, 5, 0, 0), -1);
    EXPECT_EQ(s.GetLabelGridAt(3, 0, 0, 0), -1);
}

TEST_F(StyleSheetQueryTest, FindItemAnswersTheFirstItemWithTheCode) {
    auto info = Load(kSheet);
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    // Code 1 stands at positions 0 and 2 of layer 10, and the lower position wins.
    EXPECT_EQ(info->FindItem(0, 1), 0);
    EXPECT_EQ(info->FindItem(0, 2), 1);
    EXPECT_EQ(info->FindItem(0, 3), -1);
    EXPECT_EQ(info->FindItem(5, 1), -1);
    // The At form takes row, column and layer position and needs no selection. Layer 30 holds
    // codes 5 and 6, so code 6 is at position 1.
    EXPECT_EQ(info->FindItemAt(1, 1, 2, 6), 1);
    EXPECT_EQ(info->FindItemAt(1, 2, 0, 1), -1);
}

TEST_F(StyleSheetQueryTest, PensFollowTheSheetStyles) {
    auto info = Load(kSheet);
    // Only this record has layer 30 with the path, rail, alt and odd pens; layers 10 and 20 are
    // the same as elsewhere.
    ASSERT_EQ(info->SelectLayerSet(1, 1), 0);
    const auto penStyle = [](CPen* pen) {
        LOGPEN logPen{};
        pen->GetLogPen(&logPen);
        return static_cast<int>(logPen.lopnStyle);
    };
    // Styles 4 and 5 are solid pens; the layers draw dashes and ticks from the pattern byte themselves.
    CPen* path = info->GetPen(2, 0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(penStyle(path), PS_SOLID);
    LOGPEN logPen{};
    path->GetLogPen(&logPen);
    EXPECT_EQ(logPen.lopnWidth.x, 2);
    EXPECT_EQ(logPen.lopnColor, RGB(0x40, 0x50, 0x60));
    EXPECT_EQ(info->GetPenPattern(2, 0), 0x03);
    ASSERT_NE(info->GetSecondPen(2, 0), nullptr);
    EXPECT_EQ(penStyle(info->GetSecondPen(2, 0)), PS_SOLID);
    EXPECT_EQ(info->GetSecondPenPattern(2, 0), 0x24);
    ASSERT_NE(info->GetPen(2, 1), nullptr);
    EXPECT_EQ(penStyle(info->GetPen(2, 1)), PS_DASH); // style 2
    EXPECT_EQ(info->GetSecondPen(2, 1), nullptr);     // style 9: no pen
    EXPECT_EQ(info->GetSecondPenStyle(2, 1), 9);
    // Style 3: no pen, though the style is answered.
    EXPECT_EQ(info->GetPen(0, 1), nullptr);
    // Asking twice shows that the first refusal leaves nothing behind for the next call to hand
    // out.
    EXPECT_EQ(info->GetPen(0, 1), nullptr);
    EXPECT_EQ(info->GetPenStyle(0, 1), STYLE_PEN_NONE);
    // The same item's second pen is made although its first has none: the two are looked up
    // separately.
    ASSERT_NE(info->GetSecondPen(0, 1), nullptr);
    EXPECT_EQ(penStyle(info->GetSecondPen(0, 1)), PS_DASH);
}

TEST_F(StyleSheetQueryTest, ObjectsAreMadeOnceAndSharedByTheirTableEntry) {
    auto info = Load(kSheet);
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    CPen* road = info->GetPen(0, 0);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(info->GetPen(0, 2), road); // another item on the same pen
    // The table entry holds the pen in a smart pointer and GetPen hands out the raw pointer, so
    // callers must not delete it.
    EXPECT_EQ(info->GetPenRecord(0)->pen.get(), road);
    // Selecting another record does not discard the objects made so far, because they belong to
    // the tables and not to the selection.
    ASSERT_EQ(info->SelectLayerSet(1, 0), 0);
    EXPECT_EQ(info->GetPen(0, 0), road); // and in another record

    CBrush* park = info->GetFillBrush(0, 0);
    ASSERT_NE(park, nullptr);
    LOGBRUSH logBrush{};
    park->GetLogBrush(&logBrush);
    EXPECT_EQ(logBrush.lbStyle, BS_SOLID);
    EXPECT_EQ(logBrush.lbColor, RGB(0xa0, 0xe0, 0xa0));
    EXPECT_EQ(info->GetFillBrush(0, 0), park);
    // The item at layer position 1 names sand only as its second brush; asking for it that way
    // still fills entry 1 of the brush table.
    CBrush* sand = info->GetSecondBrush(1, 0);
    ASSERT_NE(sand, nullptr);
    EXPECT_EQ(info->GetBrushRecord(1)->brush.get(), sand);

    CFont* town = info->GetFont(0, 0);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(info->GetFont(0, 0), town);
    LOGFONTW logFont{};
    town->GetLogFont(&logFont);
    // The height is positive, which GDI reads as the cell height; a negative value would mean the
    // character height and give a different size on screen.
    EXPECT_EQ(logFont.lfHeight, 14);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_EQ(logFont.lfItalic, 0);
    EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(logFont.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_EQ(CString(logFont.lfFaceName), CString(u"ＭＳ ゴシック"));
    CFont* small = info->GetFont(1, 0);
    ASSERT_NE(small, nullptr);
    small->GetLogFont(&logFont);
    EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(logFont.lfItalic, 1);
    EXPECT_EQ(logFont.lfUnderline, 1);
    EXPECT_EQ(info->IsOutlinedFont(0, 0), 1);
    EXPECT_EQ(info->IsOutlinedFont(1, 0), 0);
}

TEST_F(StyleSheetQueryTest, SettersChangeOnlyWithValidArguments) {
    auto info = Load(kSheet);
    // No record is selected in this part: the At setters address their record by row and column.
    // The item in layer 20 starts hidden, so showing it first proves that the setter works before
    // the next call hides it again.
    EXPECT_EQ(info->SetItemVisibleAt(0, 1, 1, 0, 1), 0);
    EXPECT_EQ(info->IsItemVisibleAt(0, 1, 1, 0), 1);
    EXPECT_EQ(info->SetItemVisibleAt(0, 1, 1, 0, 2), 0); // anything but 1 hides
    EXPECT_EQ(info->IsItemVisibleAt(0, 1, 1, 0), 0);
    // A bad column and a bad layer position both answer -1; a bad item in a valid layer answers
    // -2.
    EXPECT_EQ(info->SetItemVisibleAt(0, 2, 1, 0, 1), -1);
    EXPECT_EQ(info->SetItemVisibleAt(0, 1, 2, 0, 1), -1);
    EXPECT_EQ(info->SetItemVisibleAt(0, 1, 1, 1, 1), -2);

    EXPECT_EQ(info->SetLabelGridAt(1, 0, 0, 1, 12), 0);
    EXPECT_EQ(info->GetLabelGridAt(1, 0, 0, 1), 12);
    // Each record has its own copy of the items, even where one starred line described them, so
    // the 12 set in row 1 does not reach row 0.
    EXPECT_EQ(info->GetLabelGridAt(0, 0, 0, 1), 0); // other records keep theirs
    EXPECT_EQ(info->SetLabelGridAt(2, 0, 0, 1, 12), -1);
    EXPECT_EQ(info->SetLabelGridAt(1, 0, 0, 3, 12), -2);

    // Cell sizes take effect at the next selection.
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    // The arguments are row, column, grid number and size. A size of 0 gives -3, a grid number of
    // 20 gives -2, and a row or column outside the sheet gives -1. Grid 19 is accepted in the
    // saved state test below.
    EXPECT_EQ(info->SetLabelCellSize(0, 0, 5, 0), -3);
    EXPECT_EQ(info->SetLabelCellSize(0, 0, 20, 8), -2);
    EXPECT_EQ(info->SetLabelCellSize(0, 2, 5, 8), -1);
    EXPECT_EQ(info->SetLabelCellSize(2, 0, 5, 8), -1);
    EXPECT_EQ(info->GetLabelGridData(5)->pixelWidth, 0);
    EXPECT_EQ(info->SetLabelCellSize(0, 0, 5, 8), 0);
    // The new size goes to the record, while GetLabelGridData answers from what the last selection
    // set up. It stays 0 until the record is selected again, even though that record is already
    // the current one.
    EXPECT_EQ(info->GetLabelGridData(5)->pixelWidth, 0);
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    EXPECT_EQ(info->GetLabelGridData(5)->pixelWidth, 8);
    // The one size given serves as both width and height.
    EXPECT_EQ(info->GetLabelGridData(5)->pixelHeight, 8);
}

TEST_F(StyleSheetQueryTest, SetFontSizeMakesTheFontAnew) {
    auto info = Load(kSheet);
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    // The font is made before the size changes, so that SetFontSize has an existing object to
    // replace.
    ASSERT_NE(info->GetFont(0, 0), nullptr);
    // The first argument is the font's table index, not an item: with two fonts, 2 and -1 are out
    // of range and answer 1. A bad size answers 2, and none of these refusals changes the stored
    // 14.
    EXPECT_EQ(info->SetFontSize(2, 10), 1);
    EXPECT_EQ(info->SetFontSize(-1, 10), 1);
    EXPECT_EQ(info->SetFontSize(0, 0), 2);
    EXPECT_EQ(info->SetFontSize(0, 128), 2); // does not fit the size byte
    EXPECT_EQ(info->GetFontSize(0, 0), 14);
    EXPECT_EQ(info->SetFontSize(0, 20), 0);
    EXPECT_EQ(info->GetFontSize(0, 0), 20);
    // The pointer is read from the table entry before GetFont is called again, because GetFont
    // could make the font itself and hide a missing one.
    CFont* remade = info->GetFontRecord(0)->font.get();
    ASSERT_NE(remade, nullptr); // made at once, not at the next request
    EXPECT_EQ(info->GetFont(0, 0), remade);
    LOGFONTW logFont{};
    remade->GetLogFont(&logFont);
    EXPECT_EQ(logFont.lfHeight, 20);
    // The entry's other attributes carry over into the new font; only the height differs.
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
}

TEST_F(StyleSheetQueryTest, SavedStateRestoresIntoANewSheetFromTheSameFile) {
    auto first = Load(kSheet);
    // One change of each saved kind: a font size, a label cell size, and items turned both visible
    // and hidden, spread over different records so that values restored to the wrong place show
    // up.
    ASSERT_EQ(first->SetFontSize(1, 11), 0);
    ASSERT_EQ(first->SetLabelCellSize(1, 1, 19, 40), 0);
    ASSERT_EQ(first->SetItemVisibleAt(0, 1, 1, 0, 1), 0);
    ASSERT_EQ(first->SetItemVisibleAt(1, 1, 2, 1, 0), 0);
    CDWordArray state;
    // The leftover value must not survive: RestoreState expects its own layout from the first
    // element on, and a 77 in front would shift everything.
    state.Add(77); // emptied first
    EXPECT_EQ(first->SaveState(state), 0);
    // The first sheet is gone before the state is used, so the array has to stand on its own.
    first.reset();

    auto second = Reload();
    EXPECT_EQ(second->RestoreState(state), 0);
    EXPECT_EQ(second->GetFontRecord(1)->size, 11);
    EXPECT_EQ(second->GetFontRecord(1)->font, nullptr); // no font is made while restoring
    EXPECT_EQ(second->IsItemVisibleAt(0, 1, 1, 0), 1);
    EXPECT_EQ(second->IsItemVisibleAt(1, 1, 2, 1), 0);
    EXPECT_EQ(second->IsItemVisibleAt(0, 0, 1, 0), 0); // as in the file
    // Restored cell sizes also show only after a selection. Grid 19 has the saved 40, and grid 3
    // still has the 24 that the starred record gives it.
    ASSERT_EQ(second->SelectLayerSet(1, 1), 0);
    EXPECT_EQ(second->GetLabelGridData(19)->pixelWidth, 40);
    EXPECT_EQ(second->GetLabelGridData(3)->pixelWidth, 24);
}

TEST_F(StyleSheetQueryTest, ShorterStateRestoresOnlyItsFirstValues) {
    auto first = Load(kSheet);
    ASSERT_EQ(first->SetFontSize(0, 30), 0);
    ASSERT_EQ(first->SetFontSize(1, 31), 0);
    CDWordArray state;
    first->SaveState(state);
    first.reset();
    // Keep the state up to the first font size: the second font and everything after keep the file's.
    const INT_PTR shapeEnd = static_cast<INT_PTR>(state[0]) + 1;
    state.SetSize(shapeEnd + 1);
    auto second = Reload();
    EXPECT_EQ(second->RestoreState(state), 0);
    EXPECT_EQ(second->GetFontRecord(0)->size, 30);
    // The saved 31 was cut off, so the second font keeps the 9 of the sheet.
    EXPECT_EQ(second->GetFontRecord(1)->size, 9);
}

TEST_F(StyleSheetQueryTest, StateOfASheetOfAnotherShapeIsNotRestored) {
    auto first = Load(kSheet);
    ASSERT_EQ(first->SetFontSize(0, 30), 0);
    // This item is hidden in the sheet, so a wrongly applied state would show up as a visible
    // item.
    ASSERT_EQ(first->SetItemVisibleAt(0, 0, 1, 0, 1), 0);
    CDWordArray state;
    first->SaveState(state);
    first.reset();

    // The same tables with one item less in one record: every later visible byte would shift.
    std::string other(kSheet);
    // Erasing without a length removes everything to the end of the text; this works because that
    // item is the sheet's last line.
    other.erase(other.find("item 6 L"));
    auto second = Load(other);
    EXPECT_EQ(second->RestoreState(state), 1);
    // The font tables still match, so this size could have been restored. That it stays 14 shows
    // that the shape is compared before anything is written, and a refused state leaves the sheet
    // as loaded.
    EXPECT_EQ(second->GetFontRecord(0)->size, 14);
    EXPECT_EQ(second->IsItemVisibleAt(0, 0, 1, 0), 0);

    CDWordArray empty;
    // An empty array has no shape to compare and is refused with the same code as a foreign one.
    EXPECT_EQ(second->RestoreState(empty), 1);
}

} // namespace
