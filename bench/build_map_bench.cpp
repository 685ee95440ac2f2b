// A frame of the building map over 3 x 3 meshes of dense blocks (every pass, meshes cached from the frame
// before), against the same buildings drawn with one Polygon each from screen points worked out beforehand:
// the ratio is what the layer adds to the drawing itself (style look-ups, culling, decoding, transforms).
#include "bench/bench_ratio.h"
#include "common/navi_common.h"
#include "map/build_map.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "platform/draw/cdc.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/build_map_writer.h"
#include "tools/writers/style_sheet_writer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kCentreMesh = 53394567;
constexpr int kWidth = 800;
constexpr int kHeight = 480;

// 10 x 10 houses of 60 x 60 units in every mesh of the 3 x 3 around the centre mesh.
void WriteBlocks(const CTempDevice& device, CNaviCommon& common) {
    CBuildMapWriter writer(5339);
    for (int row = -1; row <= 1; ++row) {
        for (int column = -1; column <= 1; ++column) {
            const std::uint32_t mesh = common.MoveMeshCode(kCentreMesh, column, row, 3);
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 10; ++x) {
                    const auto left = static_cast<std::int16_t>(20 + x * 196);
                    const auto bottom = static_cast<std::int16_t>(20 + y * 196);
                    writer.Area(mesh, 0,
                                HalfRect(left, bottom, static_cast<std::int16_t>(left + 120),
                                         static_cast<std::int16_t>(bottom + 120)));
                }
            }
        }
    }
    writer.Write(device, u"\\Storage Card\\map_data\\buildmap\\");
}

void BM_BuildMapFrame(benchmark::State& state) {
    CTempDevice device;
    CNaviCommon common;
    WriteBlocks(device, common);
    WriteStyleSheet(device, u"\\Storage Card\\layer\\layer.dat",
                    "sheet 1 1\npen edge #404040\nbrush roof #d08040\nbrush shade #606060\n"
                    "record * *\nlayer 5\nitem 0 P pen=edge brush=roof brush2=shade\n");
    CLayerInfo sheet(&common, CString(u"\\Storage Card\\layer\\layer.dat"));
    sheet.SelectLayerSet(0, 0);

    MapPoint corner{};
    common.MeshToPoint(533945, 7000, 6000, &corner);
    const MapPoint centre{corner.x + 500, corner.y + 500};
    CMapViewport view(&common);
    const CRect screen(0, 0, kWidth, kHeight);
    const CPoint middle(kWidth / 2, kHeight / 2);
    view.SetViewport(&screen, &middle, &centre, 0.5, 0.0); // 1600 x 1200 map units: the 3 x 3 meshes

    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, kWidth, kHeight);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    CDC* dc = CDC::FromHandle(memory);

    CBuildMap layer(&common, u"map_data\\buildmap\\", u"D%s.MAP");
    const auto frame = [&] {
        layer.PrepareDraw(&view, &sheet);
        for (const char pass : std::string_view(STYLE_PASS_LETTERS)) {
            layer.DrawMap(dc, &view, &sheet, MAP_VIEW_FLAT, 0, pass);
        }
        layer.EndDraw();
    };
    frame(); // loads the meshes

    // The reference: the houses in view as screen polygons, shadow and roof, drawn with the same objects.
    std::vector<std::vector<POINT>> houses;
    for (int row = -1; row <= 1; ++row) {
        for (int column = -1; column <= 1; ++column) {
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 10; ++x) {
                    const double left = (column + 0.01 + x * 0.098) * 1000 + corner.x - centre.x;
                    const double bottom = (row + 0.01 + y * 0.098) * 1000 + corner.y - centre.y;
                    const MapRect& visible = view.m_MapRect;
                    if (left + centre.x > visible.right || left + 60 + centre.x < visible.left ||
                        bottom + centre.y > visible.top || bottom + 60 + centre.y < visible.bottom) {
                        continue; // the layer culls it too
                    }
                    std::vector<POINT> house;
                    for (const auto& [dx, dy] :
                         {std::pair{0.0, 0.0}, {60.0, 0.0}, {60.0, 60.0}, {0.0, 60.0}}) {
                        house.push_back(POINT{middle.x + static_cast<LONG>((left + dx) * view.m_fA),
                                              middle.y - static_cast<LONG>((bottom + dy) * view.m_fB)});
                    }
                    houses.push_back(std::move(house));
                }
            }
        }
    }
    const int pos = sheet.GetLayerPosition(LAYER_BUILD_MAP);
    const auto reference = [&] {
        for (int phase = 0; phase < 2; ++phase) {
            dc->SelectObject(phase == 0 ? sheet.GetSecondBrush(pos, 0) : sheet.GetFillBrush(pos, 0));
            for (std::vector<POINT>& house : houses) {
                if (phase == 1) {
                    for (POINT& p : house) {
                        p.x -= 2;
                        p.y -= 2;
                    }
                }
                dc->Polygon(house.data(), static_cast<int>(house.size()));
                if (phase == 1) {
                    for (POINT& p : house) {
                        p.x += 2;
                        p.y += 2;
                    }
                }
            }
        }
    };
    RunRatio(state, reference, frame);

    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
BENCHMARK(BM_BuildMapFrame)->Unit(benchmark::kMillisecond);

} // namespace
