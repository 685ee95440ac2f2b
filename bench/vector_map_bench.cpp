// The base map layer on a view of 3 x 3 meshes of the sample town, loading and drawing timed apart.
// - Loading: every mesh of the view requested and loaded into a cold cache, against reading the same
//   blocks with plain stream reads into one buffer (the file work any loader must do).
// - Drawing: every pass of a frame with the meshes cached, against filling the same polygons and drawing the
//   same polylines through the drawing layer with points transformed beforehand (the pixels any drawing
//   must make).
#include "bench/bench_ratio.h"
#include "common/navi_common.h"
#include "map/base_map.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/vector_map_records.h"
#include "platform/draw/cdc.h"
#include "platform/files/stdio_file.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/style_sheet_writer.h"
#include "tools/writers/vector_map_sample.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr const char16_t* kMapPath = u"\\Storage Card\\map_data\\japanall.map";
constexpr const char16_t* kSheetPath = u"\\Storage Card\\layer\\layer.dat";
constexpr std::uint32_t kSouthWest = 533946;
constexpr std::uint32_t kCentreMesh = 533957;

// Each benchmark writes the sample files into a temporary device of its own.
struct BenchWorld {
    BenchWorld() {
        m_Map = SampleBaseMap(kSouthWest, 3, 3);
        m_Map.Write(m_Device, kMapPath);
        WriteStyleSheet(m_Device, kSheetPath, SampleStyleSheet());
        m_Sheet = std::make_unique<CLayerInfo>(&m_Common, CString(kSheetPath));
        m_Sheet->SelectLayerSet(0, 0); // the street level: every kind is drawn
        m_Layer = std::make_unique<CBaseMap>(&m_Common, CString(kMapPath));
        // The whole 30000-unit square on an 800 x 480 screen: 0.024 pixels per unit.
        const CRect screen(0, 0, 800, 480);
        const CPoint middle(400, 240);
        const MapPoint centre{15000, 15000};
        m_View.SetViewport(&screen, &middle, &centre, 0.0255, 0.0);
        m_Dc = CreateCompatibleDC(nullptr);
        m_Bitmap = CreateCompatibleBitmap(m_Dc, 800, 480);
        m_OldBitmap = SelectObject(m_Dc, m_Bitmap);
        m_Cdc.Attach(m_Dc);
    }
    ~BenchWorld() {
        m_Cdc.Detach();
        SelectObject(m_Dc, m_OldBitmap);
        DeleteObject(m_Bitmap);
        DeleteDC(m_Dc);
    }

    void DrawFrame() {
        m_Sheet->InitLabelGrids(CRect(m_View.m_MapRect.left, m_View.m_MapRect.top, m_View.m_MapRect.right,
                                      m_View.m_MapRect.bottom),
                                m_View.m_dScale);
        m_Layer->PrepareDraw(&m_View, m_Sheet.get(), LAYER_BASE_MAP);
        for (const char pass : std::string_view("PLplMmCc")) {
            m_Layer->DrawMap(&m_Cdc, &m_View, m_Sheet.get(), MAP_VIEW_FLAT, 0, pass, 1);
        }
        m_Layer->EndDraw();
    }

    CTempDevice m_Device;
    CNaviCommon m_Common;
    CVectorMapWriter m_Map{MeshInfoForm::Base, 1};
    std::unique_ptr<CLayerInfo> m_Sheet;
    std::unique_ptr<CBaseMap> m_Layer;
    CMapViewport m_View{&m_Common};
    HDC m_Dc = nullptr;
    HBITMAP m_Bitmap = nullptr;
    HGDIOBJ m_OldBitmap = nullptr;
    CDC m_Cdc;
};

void BM_BaseMapLoad3x3(benchmark::State& state) {
    BenchWorld world;
    CNaviCommon& common = world.m_Common;
    std::vector<std::uint32_t> meshes;
    std::vector<CVectorMapWriter::BlockPlace> blocks;
    for (int row = -1; row <= 1; ++row) {
        for (int column = -1; column <= 1; ++column) {
            meshes.push_back(common.MoveMeshCode(kCentreMesh, column, row, 2));
            blocks.push_back(world.m_Map.BlockOf(meshes.back()));
        }
    }
    std::size_t total = 0;
    for (const auto& block : blocks) {
        total += block.size;
    }
    std::vector<std::uint8_t> buffer(total);
    FILE* file = _wfopen(kMapPath, u"rb");
    CBaseMap& layer = *world.m_Layer;

    RunRatio(
        state,
        [&] {
            std::size_t at = 0;
            for (const auto& block : blocks) {
                std::fseek(file, static_cast<long>(block.offset), SEEK_SET);
                at += std::fread(buffer.data() + at, 1, block.size, file);
            }
            benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
            const std::uint32_t token = layer.Lock();
            for (const std::uint32_t mesh : meshes) {
                layer.RequestMesh(mesh, token);
            }
            for (const std::uint32_t mesh : meshes) {
                benchmark::DoNotOptimize(layer.GetMeshData(mesh, token));
            }
            layer.ReleaseUnused(token); // the frame's sweep keeps them
            layer.ReleaseUnused(token); // a frame that wants none frees them: the next load is cold again
            layer.Unlock(token);
        });
    std::fclose(file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_BaseMapLoad3x3);

void BM_BaseMapDraw3x3(benchmark::State& state) {
    BenchWorld world;
    world.DrawFrame(); // loads the meshes and makes the sheet's objects

    // The reference: the same areas and lines of the sample map, transformed once, drawn straight through
    // the drawing layer with one pen and brush.
    std::vector<std::vector<POINT>> areas;
    std::vector<std::vector<POINT>> lines;
    CMapViewport& view = world.m_View;
    const CNaviCommon& common = world.m_Common;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const std::uint32_t mesh = common.MoveMeshCode(kSouthWest, column, row, 2);
            const VectorMesh& data = world.m_Map.Mesh(mesh);
            const MapPoint origin{column * 10000, row * 10000};
            for (std::size_t kind = 0; kind < data.kinds.size(); ++kind) {
                const VectorKind& records = data.kinds[kind];
                if (records.letter != 'P' && records.letter != 'L') {
                    continue;
                }
                const MeshKind walk{records.letter, records.count, records.records.data(),
                                    records.records.data() + records.records.size()};
                CShortRecordReader reader(walk);
                auto place = [&](const std::uint8_t* points, int count) {
                    std::vector<POINT> screen(static_cast<std::size_t>(count));
                    for (int i = 0; i < count; ++i) {
                        const ShortPoint p = ShortPointAt(points, i);
                        const MapPoint at{origin.x + p.x, origin.y + p.y};
                        view.MapToScreen(&at, &screen[static_cast<std::size_t>(i)], BIRDS_EYE_CLIP_NONE);
                    }
                    return screen;
                };
                ShortArea area{};
                ShortLine line{};
                while (records.letter == 'P' ? reader.NextArea(area) : reader.NextLine(line)) {
                    if (records.letter == 'P') {
                        areas.push_back(place(area.vertices, area.vertexCount));
                    } else {
                        lines.push_back(place(line.points, line.pointCount));
                    }
                }
            }
        }
    }
    CPen pen(PS_SOLID, 3, RGB(200, 160, 40));
    CBrush brush(RGB(180, 220, 160));
    world.m_Cdc.SelectObject(&pen);
    world.m_Cdc.SelectObject(&brush);

    RunRatio(
        state,
        [&] {
            for (const auto& polygon : areas) {
                world.m_Cdc.Polygon(polygon.data(), static_cast<int>(polygon.size()));
            }
            for (const auto& polyline : lines) {
                world.m_Cdc.Polyline(polyline.data(), static_cast<int>(polyline.size()));
            }
        },
        [&] { world.DrawFrame(); });
}
BENCHMARK(BM_BaseMapDraw3x3)->Unit(benchmark::kMillisecond);

} // namespace
