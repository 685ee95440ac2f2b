// Compressed raster mountain map tiles: one input is the tile file of its mesh at the three compressed
// levels, drawn over a small view plain and with relief shading, so that every tile of the view is read
// through the header reader, the decoder and the shading. The seeds are small ".GM1" files of the synthetic
// map, and damaged ones.
#include "common/navi_common.h"
#include "terrain/sea_level.h"
#include "terrain/yama_map.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/elevation_writer.h"
#include "tools/writers/yama_tile_writer.h"

namespace {

constexpr const char16_t* kFolder = u"\\Storage Card\\map_data\\yamamap\\";
constexpr const char16_t* kGridPath = u"\\Storage Card\\map_data\\sealevel.dat";

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

// Heights for the shading: mesh 533946 rising east, and its northern neighbour.
CSeaLevel50& Heights() {
    static const std::unique_ptr<CSeaLevel50> heights = [] {
        CElevationFileWriter writer(SEA_LEVEL_50_FORM);
        writer.Mesh(533946,
                    [](int row, int column) { return static_cast<std::uint16_t>(1000 + 20 * column + row); });
        writer.Flat(533956, 3000);
        writer.Write(FuzzDevice(), kGridPath);
        return std::make_unique<CSeaLevel50>(&Common(), CString(kGridPath));
    }();
    return *heights;
}

CYamaTileFileWriter SmallFile(int width, int height) {
    CYamaTileFileWriter writer(YAMA_MODE_GM1, MapPoint{0, 0}, width, height);
    writer.SyntheticTerrain(MapRect{0, 1500, 1500, 0});
    return writer;
}

void DrawView(CYamaMap& map, int mode, double scale) {
    TestCanvas canvas(16, 12);
    CDC dc;
    dc.Attach(canvas.dc);
    map.Draw(&dc, MapPoint{250, 250}, RECT{0, 0, 16, 12}, scale, mode, 1, &Heights());
    dc.Detach();
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const CYamaTileFileWriter good = SmallFile(10, 10);
    CYamaTileFileWriter wide = SmallFile(28, 24);
    CYamaTileFileWriter cut = good;
    cut.cutAt = YamaHeaderSize(20) + 40;
    CYamaTileFileWriter offset = good;
    offset.declaredOffsets[{1, 1}] = 0xfffffff0u;
    CYamaTileFileWriter shortStream = good;
    shortStream.streams[{0, 0}] = CYamaTileFileWriter::Compress(std::vector<std::uint8_t>(20, 0x12));
    CYamaTileFileWriter odd = good;
    odd.declaredWidth = 11;
    return {AsSeed(good.Bytes()),   AsSeed(wide.Bytes()),        AsSeed(cut.Bytes()),
            AsSeed(offset.Bytes()), AsSeed(shortStream.Bytes()), AsSeed(odd.Bytes())};
}

void FuzzOne(std::string_view bytes) {
    static CYamaMap map(&Common(), CString(kFolder));
    Heights();
    for (const char16_t* name : {u"5339\\533946.GM1", u"5339\\533946.GM2", u"5339\\5339.GM3"}) {
        FuzzDevice().WriteFile(std::u16string(kFolder) + name, bytes);
    }
    // Every input starts from an empty cache, plain at each level; then shaded at one (the heights do not
    // depend on the input, only the image's size does).
    map.SetShading(0);
    DrawView(map, YAMA_MODE_GM1, 0.02);
    DrawView(map, YAMA_MODE_GM2, 0.01);
    DrawView(map, YAMA_MODE_GM3, 0.002);
    map.SetShading(1);
    DrawView(map, YAMA_MODE_GM1, 0.02);
}
