// The style sheet's costs: loading a day-and-night sheet of twelve scales against reading its bytes, a
// frame's label grid work (building the grids, then asking and marking cells for every label) against the
// same work on a plain array, and the labels' boxes kept clear of one another on top of the grid work
// against the grid work alone.
#include "bench/bench_ratio.h"
#include "common/navi_common.h"
#include "map/layer_info.h"
#include "platform/files/stdio_file.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/style_sheet_writer.h"

#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kSheetPath = u"\\Storage Card\\layer\\layer.dat";

// Two rows of twelve scales, each with eight layers of ten items, over a few pens, brushes and fonts.
std::string SheetDescription() {
    std::string text = "sheet 2 12\n";
    for (int i = 0; i < 8; ++i) {
        text += "pen p" + std::to_string(i) + " #102030 width=" + std::to_string(i % 4 + 1) + "\n";
        text += "brush b" + std::to_string(i) + " #a0b0c0\n";
    }
    text += "font f0 12 face=ＭＳ ゴシック\nfont f1 16 bold outlined face=ＭＳ ゴシック\n";
    text += "record * * cells=0:24,1:32,2:48\n";
    for (int layer = 1; layer <= 8; ++layer) {
        text += "layer " + std::to_string(layer) + "\n";
        for (int item = 0; item < 10; ++item) {
            text += "item " + std::to_string(item) + " " + "PLMC"[item % 4] + " pen=p" +
                    std::to_string(item % 8) + " brush=b" + std::to_string(item % 8) + " font=f" +
                    std::to_string(item % 2) + " grid=" + std::to_string(item % 3) + " place=53\n";
        }
    }
    return text;
}

void BM_StyleSheetLoad(benchmark::State& state) {
    CTempDevice device;
    WriteStyleSheet(device, kSheetPath, SheetDescription());
    CNaviCommon common;
    std::vector<char> buffer(1 << 16);
    RunRatio(
        state,
        [&] {
            FILE* file = _wfopen(kSheetPath, u"rb");
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
            std::fclose(file);
        },
        [&] {
            CLayerInfo sheet(&common, CString(kSheetPath));
            benchmark::DoNotOptimize(sheet.GetRowCount());
        });
}
BENCHMARK(BM_StyleSheetLoad);

// 400 labels spread over an 800 x 480 view at 1 pixel per map unit.
void BM_LabelGridFrame(benchmark::State& state) {
    CTempDevice device;
    WriteStyleSheet(device, kSheetPath, SheetDescription());
    CNaviCommon common;
    CLayerInfo sheet(&common, CString(kSheetPath));
    sheet.SelectLayerSet(0, 0);
    const CRect view(10000, 20600, 10800, 20000);
    std::mt19937 random(7);
    std::vector<MapPoint> labels(400);
    for (MapPoint& point : labels) {
        point = MapPoint{10000 + static_cast<int>(random() % 800), 20000 + static_cast<int>(random() % 600)};
    }
    std::vector<std::int32_t> plain;
    RunRatio(
        state,
        [&] {
            // The same cells as grid 0 (24 x 30 map units), cleared, asked and marked.
            plain.assign(35 * 21, 0);
            for (const MapPoint& point : labels) {
                std::int32_t& cell =
                    plain[static_cast<std::size_t>((point.x / 24 - 416) + (point.y / 30 - 666) * 35)];
                if (!cell) {
                    cell = 1;
                }
            }
            benchmark::DoNotOptimize(plain.data());
        },
        [&] {
            sheet.InitLabelGrids(view, 1.0);
            for (const MapPoint& point : labels) {
                if (sheet.IsLabelCellUsed(0, &point) == 0) {
                    sheet.MarkLabelCell(0, &point);
                }
            }
        });
}
BENCHMARK(BM_LabelGridFrame);

// 400 names of 60 x 16 pixels over an 800 x 480 view at 1 pixel per map unit, on a grid of 8-pixel cells
// so that nearly every name passes its cell and the box walk meets the most boxes a frame can keep.
void BM_LabelBoxesFrame(benchmark::State& state) {
    CTempDevice device;
    WriteStyleSheet(device, kSheetPath, SheetDescription());
    CNaviCommon common;
    CLayerInfo sheet(&common, CString(kSheetPath));
    if (sheet.SetLabelCellSize(0, 0, 3, 8) != 0 || sheet.SelectLayerSet(0, 0) != 0) {
        state.SkipWithError("the sheet refused the grid");
        return;
    }
    const CRect view(10000, 20480, 10800, 20000);
    std::mt19937 random(11);
    std::vector<MapPoint> labels(400);
    for (MapPoint& point : labels) {
        point = MapPoint{10000 + static_cast<int>(random() % 800), 20000 + static_cast<int>(random() % 480)};
    }
    const auto boxOf = [&](const MapPoint& point) {
        const LONG x = point.x - 10000;
        const LONG y = 20480 - point.y;
        return RECT{x - 30, y - 8, x + 30, y + 8};
    };
    RunRatio(
        state,
        [&] {
            sheet.InitLabelGrids(view, 1.0);
            for (const MapPoint& point : labels) {
                if (sheet.IsLabelCellUsed(3, &point) == 0) {
                    sheet.MarkLabelCell(3, &point);
                }
            }
        },
        [&] {
            sheet.InitLabelGrids(view, 1.0);
            CLabelBoxes& boxes = sheet.GetLabelBoxes();
            for (const MapPoint& point : labels) {
                const RECT box = boxOf(point);
                if (sheet.IsLabelCellUsed(3, &point) == 0 && boxes.IsClear(box)) {
                    boxes.Add(box, LabelBoxKind::Name);
                    sheet.MarkLabelCell(3, &point);
                }
            }
        });
}
BENCHMARK(BM_LabelBoxesFrame);

} // namespace
