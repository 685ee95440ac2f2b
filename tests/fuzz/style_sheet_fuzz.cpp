// Map style sheets: read, then every record selected and every item's objects made, its bitmaps and symbols
// read from the file, and its label grid used.
#include "common/navi_common.h"
#include "map/layer_info.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/style_sheet_writer.h"

namespace {
// Each input becomes the layer file on the harness's device and is opened by a fresh CLayerInfo,
// which is then walked by cell, layer position and item. The seeds are made from the text sheet
// below, joined with small bitmaps built in memory. The pens, brushes, fonts and symbols returned
// are dropped, as only the reading and making of them is exercised.
constexpr const char16_t* kPath = u"\\Storage Card\\layer\\layer.dat";

constexpr std::string_view kSheet = R"(
sheet 2 2
pen    road    #808080 width=3 style=solid
pen    rail    #102030 width=1 style=ticks pattern=0x24
pen    fence   #000000 style=none
pen    path    #405060 width=2 style=dashes pattern=0x03
brush  park    #a0e0a0
brush  sea     #a0c0ff bitmap=waves
font   town    14 bold outlined face=ＭＳ ゴシック
font   small   9 italic underline face=Sans
bitmap waves   data=waves
symbol church  hot=2,4 image=church mask=mask
record * *     cells=3:24
layer 10
item 1 P pen=road brush=park font=town text=#000000 outline=#ffffff symbol=church grid=3 place=53 place2=33
item 2 L pen=rail pen2=path hidden
layer 20
item 999 C font=small text=#112233 grid=19 place=-1
record 1 1 cells=0:16,19:40
layer 30
item 5 m brush=sea brush2=park symbol=church
)";

StyleBlobs Blobs() {
    const auto bytes = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    // The keys must match the names the sheet text uses in data=, image= and mask=. The waves are
    // a checkerboard of palette entries 0 and 1; the church's red rises with x from 0 to 200,
    // which still fits a byte.
    return {{"waves",
             bytes(WriteBmp(4, 4, 8, [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 2); },
                            {Quad(RGB(0, 0, 255)), Quad(RGB(255, 255, 255))}))},
            {"church", bytes(WriteBmp(5, 6, 24, [](int x, int) { return RGB(x * 50, 0, 0); }))},
            {"mask", bytes(WriteBmp(5, 6, 1, [](int x, int y) { return static_cast<std::uint32_t>(x == y); },
                                    {Quad(RGB(0, 0, 0)), Quad(RGB(255, 255, 255))}))}};
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    const StyleSheetDesc sheet = ParseStyleSheet(kSheet, Blobs());
    // The later seeds contradict the sheet: 40 symbols where it describes one, then 3 rows where
    // it says 2.
    return {AsSeed(StyleSheetBytes(sheet)), AsSeed(StyleSheetBytes(sheet, {.symbolCount = 40})),
            AsSeed(StyleSheetBytes(sheet, {.rows = 3, .firstRecordOffset = 200}))};
}

void FuzzOne(std::string_view bytes) {
    static CNaviCommon common;
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CLayerInfo info(&common, kPath);
        for (int row = 0; row < info.GetRowCount(); ++row) {
            for (int column = 0; column < info.GetColumnCount(); ++column) {
                // Zero means the cell's record was selected; for other results there are no layers
                // to walk.
                if (info.SelectLayerSet(row, column) != 0) {
                    continue;
                }
                // Set up anew for each selected cell, before an item asks for its grid.
                info.InitLabelGrids(CRect(0, 0, 4000, 3000), 0.1);
                for (int pos = 0; pos < info.GetLayerCount(); ++pos) {
                    for (int item = 0; item < info.GetItemCount(pos); ++item) {
                        info.GetPen(pos, item);
                        info.GetSecondPen(pos, item);
                        info.GetFillBrush(pos, item);
                        info.GetSecondBrush(pos, item);
                        info.GetFont(pos, item);
                        info.GetSymbol(pos, item);
                        const MapPoint at{1000, 1000};
                        // The grid is passed on just as returned, and queried before it is marked.
                        const int grid = info.GetLabelGrid(pos, item);
                        info.IsLabelCellUsed(grid, &at);
                        info.MarkLabelCell(grid, &at);
                    }
                }
            }
        }
    } catch (CException& e) {
        // A CException is an accepted way to refuse an input; other exceptions leave the function.
        e.Delete();
    }
}
