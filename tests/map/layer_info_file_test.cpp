// Loading the style sheet: every kind of table and record read back as written, the reader's edge cases,
// and damaged sheets that must fail cleanly.
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "tests/fixtures/open_descriptors.h"
#include "tests/map/style_sheet_test_support.h"

#include <filesystem>
#include <fstream>

namespace {

// Every kind of table, several records sharing layers, and one record with a layer of its own.
constexpr std::string_view kFullSheet = R"(
sheet 2 3
pen    road    #808080 width=3 style=solid
pen    rail    #102030 width=1 style=ticks pattern=0x24
pen    fence   #000000 style=none
pen    path    #405060 width=2 style=dashes pattern=0x03
brush  park    #a0e0a0
brush  sea     #a0c0ff bitmap=waves
font   town    14 bold outlined face=ＭＳ ゴシック
font   small   9 italic underline face=Sans
bitmap waves   hex=00112233445566
bitmap grass   hex=77
symbol church  hot=8,16 imagehex=0102030405 maskhex=0a0b
symbol dot     hot=-2,3 imagehex=ff
record * *     cells=3:24
layer 10
item 1 P pen=road brush=park font=town text=#000000 outline=#ffffff symbol=church grid=3 place=53 place2=33
item 2 L pen=rail pen2=road hidden
layer 20
item 999 C font=small text=#112233 grid=19 place=-1
record 1 2 cells=0:16,19:40
layer 30
item 5 m brush=sea brush2=park symbol=dot
)";

// Compares one loaded item with its description. `pos` is a layer position in the currently
// selected layer set, so SelectLayerSet must have succeeded before. The checks are EXPECTs, so one
// wrong field does not hide the others.
void ExpectItemAsDescribed(CLayerInfo& info, const StyleSheetDesc& sheet, int pos, int index,
                           const StyleItemDesc& item) {
    SCOPED_TRACE("item " + std::to_string(index));
    EXPECT_EQ(info.GetItemCode(pos, index), item.code);
    EXPECT_EQ(info.GetItemPass(pos, index), item.pass);
    EXPECT_EQ(info.IsItemVisible(pos, index), item.visible);
    EXPECT_EQ(info.GetPenIndex(pos, index), item.pen);
    EXPECT_EQ(info.GetSecondPenIndex(pos, index), item.secondPen);
    EXPECT_EQ(info.GetBrushIndex(pos, index), item.brush);
    EXPECT_EQ(info.GetSecondBrushIndex(pos, index), item.secondBrush);
    EXPECT_EQ(info.GetFontIndex(pos, index), item.font);
    EXPECT_EQ(info.GetTextColor(pos, index), item.text);
    EXPECT_EQ(info.GetOutlineColor(pos, index), item.outline);
    EXPECT_EQ(info.GetSymbolIndex(pos, index), item.symbol);
    EXPECT_EQ(info.GetLabelGrid(pos, index), item.grid);
    EXPECT_EQ(info.GetLabelPlacement(pos, index, 0), item.placement);
    EXPECT_EQ(info.GetLabelPlacement(pos, index, 1), item.secondPlacement);
    // The index must also lead to the right table entry. A negative index means none and has to be
    // skipped, since the cast would turn -1 into a huge subscript. Indexes beyond the
    // description's own tables are not caught here, so such a sheet must not be passed to this
    // helper.
    if (item.pen >= 0) {
        const StylePenDesc& pen = sheet.pens[static_cast<std::size_t>(item.pen)];
        EXPECT_EQ(info.GetPenColor(pos, index), pen.colour);
        EXPECT_EQ(info.GetPenWidth(pos, index), pen.width);
        EXPECT_EQ(info.GetPenStyle(pos, index), pen.style);
        EXPECT_EQ(info.GetPenPattern(pos, index), pen.pattern);
    }
    if (item.secondPen >= 0) {
        const StylePenDesc& pen = sheet.pens[static_cast<std::size_t>(item.secondPen)];
        EXPECT_EQ(info.GetSecondPenColor(pos, index), pen.colour);
        EXPECT_EQ(info.GetSecondPenWidth(pos, index), pen.width);
        EXPECT_EQ(info.GetSecondPenStyle(pos, index), pen.style);
        EXPECT_EQ(info.GetSecondPenPattern(pos, index), pen.pattern);
    }
    // Only the colour is reachable through the item here. The brush's bitmap is compared on the
    // table record in the test below, and the second brush only by its index.
    if (item.brush >= 0) {
        EXPECT_EQ(info.GetBrushColor(pos, index), sheet.brushes[static_cast<std::size_t>(item.brush)].colour);
    }
    if (item.font >= 0) {
        const StyleFontDesc& font = sheet.fonts[static_cast<std::size_t>(item.font)];
        EXPECT_EQ(info.GetFontSize(pos, index), font.size);
        // The getter returns 1 or 0, not the flag's bit, so the masked value is converted before
        // comparing.
        EXPECT_EQ(info.IsOutlinedFont(pos, index), (font.flags & STYLE_FONT_OUTLINED) ? 1 : 0);
    }
}

// Reads through the loader's own open file and leaves its read position moved.
std::vector<std::uint8_t> FileBytes(FILE* file, std::int64_t offset, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::fseek(file, static_cast<long>(offset), SEEK_SET);
    // The vector shrinks to the number of bytes really read, so a short read shows up as a size
    // mismatch instead of passing as trailing zeros.
    bytes.resize(std::fread(bytes.data(), 1, size, file));
    return bytes;
}

using StyleSheetFileTest = StyleSheetTest;

// The same description is written to the file and used as the expected result, so the test covers
// the whole way from writer to reader. A few literals pin down values that would otherwise depend
// on the parser alone.
TEST_F(StyleSheetFileTest, EveryTableAndRecordReadsBackAsWritten) {
    const StyleSheetDesc sheet = ParseStyleSheet(kFullSheet);
    auto info = Load(sheet);

    ASSERT_EQ(info->GetRowCount(), 2);
    ASSERT_EQ(info->GetColumnCount(), 3);
    ASSERT_EQ(info->GetPenCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const PenRecord* pen = info->GetPenRecord(i);
        EXPECT_EQ(pen->colour, sheet.pens[static_cast<std::size_t>(i)].colour);
        EXPECT_EQ(pen->width, sheet.pens[static_cast<std::size_t>(i)].width);
        EXPECT_EQ(pen->style, sheet.pens[static_cast<std::size_t>(i)].style);
        EXPECT_EQ(pen->pattern, sheet.pens[static_cast<std::size_t>(i)].pattern);
        EXPECT_EQ(pen->pen, nullptr); // made on first use only
    }
    ASSERT_EQ(info->GetBrushCount(), 2);
    EXPECT_EQ(info->GetBrushRecord(0)->colour, RGB(0xa0, 0xe0, 0xa0));
    // A brush without a bitmap holds -1, while "sea" names "waves", the first bitmap, and so holds
    // 0.
    EXPECT_EQ(info->GetBrushRecord(0)->bitmap, -1);
    EXPECT_EQ(info->GetBrushRecord(1)->bitmap, 0);
    ASSERT_EQ(info->GetFontCount(), 2);
    EXPECT_EQ(info->GetFontRecord(0)->size, 14);
    EXPECT_EQ(info->GetFontRecord(0)->flags, STYLE_FONT_BOLD | STYLE_FONT_OUTLINED);
    EXPECT_EQ(info->GetFontRecord(0)->face, CString(u"ＭＳ ゴシック"));
    EXPECT_EQ(info->GetFontRecord(1)->face, CString(u"Sans"));

    // Bitmaps and symbols are found again at their offsets in the open file.
    ASSERT_EQ(info->GetBitmapCount(), 2);
    // The offset has to lead to the first data byte itself: the 14 hex digits of "waves" are 7
    // bytes, the 2 digits of "grass" are 1.
    EXPECT_EQ(FileBytes(info->GetFile(), info->GetBitmapRecord(0)->offset, 7), sheet.bitmaps[0].data);
    EXPECT_EQ(FileBytes(info->GetFile(), info->GetBitmapRecord(1)->offset, 1), sheet.bitmaps[1].data);
    ASSERT_EQ(info->GetSymbolCount(), 2);
    const SymbolRecord* church = info->GetSymbolRecord(0);
    EXPECT_EQ(church->hotX, 8);
    EXPECT_EQ(church->hotY, 16);
    EXPECT_EQ(FileBytes(info->GetFile(), church->imageOffset, 5), sheet.symbols[0].image);
    EXPECT_EQ(FileBytes(info->GetFile(), church->maskOffset, 2), sheet.symbols[0].mask);
    const SymbolRecord* dot = info->GetSymbolRecord(1);
    // Hot spots are signed, so a point left of the image survives loading. This symbol also has no
    // mask, which is stored as offset -1 and not as 0.
    EXPECT_EQ(dot->hotX, -2);
    EXPECT_EQ(dot->maskOffset, -1);
    EXPECT_EQ(FileBytes(info->GetFile(), dot->imageOffset, 1), sheet.symbols[1].image);

    // Goes through all six cells of the 2 x 3 directory. Five of them share the layers given for
    // "* *", and only (1, 2) adds layer 30.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE("record " + std::to_string(row) + "," + std::to_string(column));
            const StyleRecordDesc& record = sheet.Record(row, column);
            // Selecting switches the set that every getter without a row and column refers to, so
            // it comes first for each record.
            ASSERT_EQ(info->SelectLayerSet(row, column), 0);
            // This is an ASSERT because the loaded count bounds the loop below, and a larger one
            // would index beyond the described layers. The same holds for the item count.
            ASSERT_EQ(info->GetLayerCount(), static_cast<int>(record.layers.size()));
            for (int grid = 0; grid < LABEL_GRID_COUNT; ++grid) {
                // Every grid is compared, including those the sheet's text gives no width for.
                EXPECT_EQ(info->GetLabelGridData(grid)->pixelWidth,
                          record.cells[static_cast<std::size_t>(grid)]);
            }
            for (int pos = 0; pos < info->GetLayerCount(); ++pos) {
                const StyleLayerDesc& layer = record.layers[static_cast<std::size_t>(pos)];
                EXPECT_EQ(info->GetLayerId(pos), layer.id);
                // Id and position are inverse to each other only because no id occurs twice in a
                // record of this sheet.
                EXPECT_EQ(info->GetLayerPosition(layer.id), pos);
                ASSERT_EQ(info->GetItemCount(pos), static_cast<int>(layer.items.size()));
                for (int index = 0; index < info->GetItemCount(pos); ++index) {
                    ExpectItemAsDescribed(*info, sheet, pos, index,
                                          layer.items[static_cast<std::size_t>(index)]);
                }
            }
        }
    }
    // These queries name their own record and do not depend on the selection: the loop left (1, 2)
    // selected, yet record (0, 0) still has no layer 30. In (1, 2) layers 10 and 20 come first, so
    // 30 stands at position 2.
    EXPECT_EQ(info->GetLayerPositionAt(0, 0, 30), -1);
    EXPECT_EQ(info->GetLayerPositionAt(1, 2, 30), 2);
}

TEST_F(StyleSheetFileTest, EmptyAndNegativeTableCountsGiveEmptyTables) {
    // Names become indexes while the text is parsed, so the item keeps pointing at pen 0 and brush
    // 0 after the lists are emptied below.
    StyleSheetDesc sheet = ParseStyleSheet(R"(
pen road #808080
brush park #a0e0a0
record 0 0
layer 10
item 1 P pen=road brush=park font=0 symbol=0
)");
    StyleSheetDamage damage;
    damage.penCount = 0;
    damage.brushCount = -3;
    // The entries written after a count of 0 are taken for the next table's count: write none.
    sheet.pens.clear();
    sheet.brushes.clear();
    auto info = Load(sheet, damage);
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    EXPECT_EQ(info->GetPenCount(), 0);
    // The count of -3 is reported as 0, so callers that loop up to it never see a negative number.
    EXPECT_EQ(info->GetBrushCount(), 0);
    EXPECT_EQ(info->GetPen(0, 0), nullptr);
    // A missing pen gives colour 0, which is also black, so only the null pointer or the width
    // tells the two apart.
    EXPECT_EQ(info->GetPenColor(0, 0), 0u);
    EXPECT_EQ(info->GetPenWidth(0, 0), 0);
    EXPECT_EQ(info->GetFillBrush(0, 0), nullptr);
    EXPECT_EQ(info->GetBrushColor(0, 0), 0u);
    EXPECT_EQ(info->GetFont(0, 0), nullptr);
    EXPECT_EQ(info->GetFontSize(0, 0), 0);
}

// Each table holds a single entry, so index 1 is the first one beyond the end, while 5 and 200 lie
// well past it and -1 is the ordinary "none".
TEST_F(StyleSheetFileTest, TableIndexesBeyondTheTablesMeanNone) {
    auto info = Load(R"(
pen road #808080 width=2
brush park #a0e0a0
font town 12 outlined face=Sans
record 0 0
layer 10
item 1 P pen=1 pen2=-1 brush=5 brush2=200 font=1
)");
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    // The item's index is returned as stored, even though no such pen exists. It is the lookups
    // through it that give null or 0.
    EXPECT_EQ(info->GetPenIndex(0, 0), 1);
    EXPECT_EQ(info->GetPen(0, 0), nullptr);
    EXPECT_EQ(info->GetPenWidth(0, 0), 0);
    EXPECT_EQ(info->GetPenPattern(0, 0), 0);
    EXPECT_EQ(info->GetSecondPen(0, 0), nullptr);
    EXPECT_EQ(info->GetFillBrush(0, 0), nullptr);
    EXPECT_EQ(info->GetSecondBrush(0, 0), nullptr);
    EXPECT_EQ(info->GetFont(0, 0), nullptr);
    // The only font is outlined, so 0 here also shows that a bad index does not fall back to entry
    // 0. The pen width of 0 instead of 2 shows the same for pens.
    EXPECT_EQ(info->IsOutlinedFont(0, 0), 0);
}

// Three records cover the ways a list can end: sixteen ids with no zero after them, a zero at the
// very start, and a short list that repeats an id.
TEST_F(StyleSheetFileTest, LayerListsEndAtTheFirstZeroOrAfterSixteenIds) {
    StyleSheetDesc sheet = ParseStyleSheet(R"(
sheet 1 3
record 0 0
layer 1
item 1 P
layer 2
layer 3
layer 4
layer 5
layer 6
layer 7
layer 8
layer 9
layer 10
layer 11
layer 12
layer 13
layer 14
layer 15
layer 16
item 2 L
record 0 1
layer 0
layer 5
record 0 2
layer 7
item 1 P
layer 8
layer 7
item 2 L
item 3 L
)");
    auto info = Load(sheet);
    ASSERT_EQ(info->SelectLayerSet(0, 0), 0);
    EXPECT_EQ(info->GetLayerCount(), 16);
    EXPECT_EQ(info->GetLayerId(15), 16);
    // The last of the sixteen layers still finds its own item, so a full list does not shift the
    // items that belong to it.
    EXPECT_EQ(info->GetItemCode(15, 0), 2);
    EXPECT_EQ(info->GetLayerCountAt(0, 1), 0); // the list starts with 0
    EXPECT_EQ(info->GetLayerPositionAt(0, 1, 5), -1);
    // Layer 7 twice: the position table holds the later index, and each entry keeps its own items.
    ASSERT_EQ(info->SelectLayerSet(0, 2), 0);
    EXPECT_EQ(info->GetLayerPosition(7), 2);
    EXPECT_EQ(info->GetItemCount(0), 1);
    EXPECT_EQ(info->GetItemCount(2), 2);
    EXPECT_EQ(info->GetItemCode(2, 1), 3);
}

TEST_F(StyleSheetFileTest, OddFaceNameLengthEndsAfterWholeCharacters) {
    StyleSheetDesc sheet = ParseStyleSheet("font town 12 face=Sans\nrecord 0 0\n");
    sheet.fonts[0].nameBytes = 5; // 'S', 'a' and the low byte of 'n'
    // Copied after the length was set, so the second font has the odd length too and stands
    // directly behind an odd number of name bytes.
    sheet.fonts.push_back(sheet.fonts[0]);
    // A size different from the first font's 12 makes a misplaced read visible: a reader rounding
    // 5 bytes to 4 or 6 would take the size from the wrong place.
    sheet.fonts[1].size = 20;
    auto info = Load(sheet);
    ASSERT_EQ(info->GetFontCount(), 2);
    EXPECT_EQ(info->GetFontRecord(0)->face, CString(u"Sa"));
    EXPECT_EQ(info->GetFontRecord(1)->size, 20); // the next font starts right after the 5 bytes
}

TEST_F(StyleSheetFileTest, MissingFileThrowsUserException) {
    const std::size_t before = OpenDescriptors();
    EXPECT_THROW(CLayerInfo(&m_common, CString(u"\\Storage Card\\layer\\none.dat")), CUserException);
    EXPECT_EQ(OpenDescriptors(), before);
}

// Every sheet cut short fails to load, with nothing left open.
TEST_F(StyleSheetFileTest, EveryTruncationFailsCleanly) {
    // The cuts run from 0 to one byte less than the full size, so even a sheet lacking only its
    // last byte must be refused.
    const std::vector<std::uint8_t> bytes = StyleSheetBytes(ParseStyleSheet(kFullSheet));
    // Counted once around the whole loop, so a descriptor leaked at any length is still missing at
    // the end.
    const std::size_t before = OpenDescriptors();
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // A fresh file each time: rewriting a truncated file makes some file systems flush it to disk.
        std::filesystem::remove(m_device.Card() / "layer" / "layer.dat");
        m_device.WriteFile(kSheetPath, std::string(bytes.begin(), bytes.begin() + static_cast<long>(size)));
        EXPECT_THROW(Reload(), CUserException) << "cut to " << size << " bytes";
    }
    EXPECT_EQ(OpenDescriptors(), before);
    // The uncut bytes must load again, which shows that the failures came from the cuts and not
    // from how the file was written.
    m_device.WriteFile(kSheetPath, std::string(bytes.begin(), bytes.end()));
    EXPECT_NO_THROW(Reload());
}

TEST_F(StyleSheetFileTest, CountsAndOffsetsBeyondTheFileFailToLoad) {
    const StyleSheetDesc sheet = ParseStyleSheet(kFullSheet);
    struct Case {
        const char* what;
        StyleSheetDamage damage;
    };
    std::vector<Case> cases;
    // Each case starts from undamaged defaults and changes only what its lambda sets, so a failure
    // points to that one kind of damage.
    const auto add = [&cases](const char* what, auto set) {
        StyleSheetDamage damage;
        set(damage);
        cases.push_back({what, damage});
    };
    add("no rows", [](StyleSheetDamage& d) { d.rows = 0; });
    add("negative rows", [](StyleSheetDamage& d) { d.rows = -2; });
    add("no columns", [](StyleSheetDamage& d) { d.columns = 0; });
    // 30000 x 30000 is 900 million entries. The product still fits a signed 32-bit number, but at
    // four bytes an entry the size would be 3.6 billion and no longer fit.
    add("directory larger than the file", [](StyleSheetDamage& d) { d.rows = 30000, d.columns = 30000; });
    // Only 15 below the largest signed 32-bit value, so adding 16 or more to it overflows in that
    // type.
    add("tables beyond the end", [](StyleSheetDamage& d) { d.tablesOffset = 0x7FFFFFF0u; });
    // In unsigned 32-bit arithmetic this offset plus 16 wraps to 0, and read as signed it is -16.
    // Either could pass for a position before the end.
    add("records beyond the end", [](StyleSheetDamage& d) { d.firstRecordOffset = 0xFFFFFFF0u; });
    // This offset lies inside the file, so checking the start alone would accept it. The 60 bytes
    // left are too few for what has to follow.
    add("records too near the end", [&](StyleSheetDamage& d) {
        d.firstRecordOffset = static_cast<std::uint32_t>(StyleSheetBytes(sheet).size() - 60);
    });
    // 32000 is positive even as a signed 16-bit number, so unlike the -3 above it is not taken for
    // an empty table and must fail against the file's size.
    add("too many pens", [](StyleSheetDamage& d) { d.penCount = 32000; });
    add("too many brushes", [](StyleSheetDamage& d) { d.brushCount = 32000; });
    add("too many fonts", [](StyleSheetDamage& d) { d.fontCount = 32000; });
    add("too many bitmaps", [](StyleSheetDamage& d) { d.bitmapCount = 32000; });
    add("too many symbols", [](StyleSheetDamage& d) { d.symbolCount = 32000; });
    for (const Case& c : cases) {
        WriteStyleSheet(m_device, kSheetPath, sheet, c.damage);
        EXPECT_THROW(Reload(), CUserException) << c.what;
    }

    StyleSheetDesc bigBitmap = sheet;
    // Another size near the 32-bit limit: adding 256 to it wraps to 0.
    bigBitmap.bitmaps[0].declaredSize = 0xFFFFFF00u;
    WriteStyleSheet(m_device, kSheetPath, bigBitmap);
    EXPECT_THROW(Reload(), CUserException) << "bitmap larger than the file";

    StyleSheetDesc manyItems = sheet;
    // The third layer of record (1, 2) is layer 30, which really has one item.
    manyItems.Record(1, 2).layers[2].declaredItems = 30000;
    WriteStyleSheet(m_device, kSheetPath, manyItems);
    EXPECT_THROW(Reload(), CUserException) << "more items than the file holds";
}

// Repeats the load with one more allocation allowed each time. If a load needs n allocations,
// rounds 0 to n - 1 each fail at a later point and round n succeeds and ends the loop.
TEST_F(StyleSheetFileTest, AllocationFailureAtAnyPointFailsCleanly) {
    // Written once and before the guard exists, so only the constructor's work runs under the
    // limit.
    WriteStyleSheet(m_device, kSheetPath, kFullSheet);
    const CString path(kSheetPath);
    bool loaded = false;
    for (long allowed = 0; !loaded && allowed < 10000; ++allowed) {
        const std::size_t before = OpenDescriptors();
        bool threw = false;
        CString argument(path); // moved into the constructor: no allocation under the guard
        {
            // The guard lives only in this inner block, so the checks after it and their messages
            // can allocate again.
            CAllocationFailureGuard guard(allowed);
            // Only CUserException is accepted. Another exception type, such as one straight from
            // the allocator, would leave the loop and fail the test.
            try {
                // The object ends with the try block, so after a successful load its file must be
                // closed again before the descriptors are counted.
                CLayerInfo info(&m_common, std::move(argument));
                loaded = true;
            } catch (CUserException& e) {
                e.Delete();
                threw = true;
            }
        }
        ASSERT_TRUE(loaded || threw);
        // Checked in every round, so a leak is reported with the allocation count that caused it.
        ASSERT_EQ(OpenDescriptors(), before) << "after " << allowed << " allocations";
    }
    // Fails if the limit of 10000 rounds stopped the loop before a load succeeded.
    EXPECT_TRUE(loaded);
}

} // namespace
