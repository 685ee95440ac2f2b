// Elevation files: opened as the 2000-unit and the 50-unit grid, then asked for heights around the meshes of
// the seeds, for the grid of every mesh the index lists, and for a relief frame of each grid. The seeds are
// files of the 2000-unit grid, whose blocks are small; read as the 50-unit grid their blocks are cut short.
#include "common/navi_common.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "terrain/sea_level.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/elevation_writer.h"
#include "tools/writers/style_sheet_writer.h"

#include <memory>

namespace {

constexpr const char16_t* kPath = u"\\Storage Card\\map_data\\sealevel.dat";
constexpr const char16_t* kSheetPath = u"\\Storage Card\\layer\\layer.dat";

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

CLayerInfo& Sheet() {
    static const std::unique_ptr<CLayerInfo> sheet = [] {
        WriteStyleSheet(FuzzDevice(), kSheetPath,
                        "sheet 1 1\nbrush nodata #c8c8c8\nrecord 0 0\nlayer 22\nitem 0 P brush=nodata\n"
                        "layer 20\nitem 0 P brush=nodata\n");
        auto loaded = std::make_unique<CLayerInfo>(&Common(), CString(kSheetPath));
        loaded->SelectLayerSet(0, 0);
        return loaded;
    }();
    return *sheet;
}

// One relief frame of the grid around the point, blended (a sample cell wider than a pixel) and in
// bird's-eye view.
void DrawFrame(CElevationGridLayer& layer, MapPoint centre, double scale) {
    TestCanvas canvas(48, 32);
    CDC dc;
    dc.Attach(canvas.dc);
    CMapViewport view(&Common());
    const CRect screen(0, 0, 48, 32);
    const CPoint middle(24, 16);
    view.SetViewport(&screen, &middle, &centre, scale, 20.0);
    view.SetBirdsEyeParams(8, 4.0, 1.3);
    view.SetMode(MAP_VIEW_BIRDS_EYE);
    layer.BeginDraw(&view, &Sheet());
    layer.Draw(&dc, &view, &Sheet(), MAP_VIEW_BIRDS_EYE);
    layer.EndDraw();
    dc.Detach();
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    CElevationFileWriter coarse(SEA_LEVEL_2000_FORM);
    coarse.SyntheticTerrain(Common(), MapRect{-20000, 20000, 10000, -20000});
    CElevationFileWriter two(SEA_LEVEL_2000_FORM);
    two.Flat(5339, 1000).Flat(5340, 1300).Set(5339, 1, 1, ELEVATION_VOID_SAMPLE);
    CElevationFileWriter overCounted = two;
    overCounted.declaredCount = 9;
    CElevationFileWriter farOffset = two;
    farOffset.declaredOffsets[5340] = 0xfffffff0u;
    CElevationFileWriter cut = two;
    cut.cutAt = two.OffsetOf(5340) + 100;
    return {AsSeed(coarse.Bytes()),      AsSeed(two.Bytes()),
            AsSeed(overCounted.Bytes()), AsSeed(farOffset.Bytes()),
            AsSeed(cut.Bytes()),         AsSeed(CElevationFileWriter(SEA_LEVEL_2000_FORM).Bytes())};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CSeaLevel2000 coarse(&Common(), CString(kPath));
        for (const MapPoint point : {MapPoint{-20000, 0}, MapPoint{-59999, -39999}, MapPoint{19999, 39999},
                                     MapPoint{25000, 1000}, MapPoint{-1000, 1000}}) {
            coarse.GetHeight(point);
        }
        DrawFrame(coarse, MapPoint{-20000, 0}, 0.001);
    } catch (CException& e) {
        e.Delete();
    }
    try {
        CSeaLevel50 fine(&Common(), CString(kPath));
        // The grid of every mesh the index lists, as far as the input holds the index.
        std::vector<std::uint16_t> heights(SEA_LEVEL_50_FORM.SampleCount());
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        for (std::size_t at = ELEVATION_INDEX_START;
             at + 4 <= bytes.size() && at < ELEVATION_INDEX_START + 12 * 16;
             at += ELEVATION_INDEX_ENTRY_SIZE) {
            fine.CopyMeshHeights(ReadUInt32Le(data + at), heights.data());
        }
        fine.GetHeight(MapPoint{5000, 5000});
        DrawFrame(fine, MapPoint{5000, 5000}, 0.03);
    } catch (CException& e) {
        e.Delete();
    }
}
