// Bitmap raster mountain map tiles (".GM4"): one input is the tile of first-level mesh 5339, drawn over a
// small view whole and reduced. The seeds are small bitmaps of the synthetic map, and damaged ones.
#include "common/navi_common.h"
#include "terrain/yama_map.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/yama_bitmap_writer.h"

namespace {

constexpr const char16_t* kFolder = u"\\Storage Card\\map_data\\yamamap\\";

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const BmpFileDesc good = SyntheticYamaBitmap(MapPoint{0, 0}, 16, 16);
    BmpFileDesc odd = SyntheticYamaBitmap(MapPoint{0, 0}, 13, 7);
    BmpFileDesc cut = good;
    cut.pixels.resize(good.pixels.size() / 2);
    BmpFileDesc deep = good;
    deep.infoHeader.biBitCount = 24;
    return {good.Bytes(), odd.Bytes(), cut.Bytes(), deep.Bytes()};
}

void FuzzOne(std::string_view bytes) {
    static CYamaMap map(&Common(), CString(kFolder));
    FuzzDevice().WriteFile(std::u16string(kFolder) + u"5339\\5339.GM4", bytes);
    map.ResetCache();
    TestCanvas canvas(32, 24);
    CDC dc;
    dc.Attach(canvas.dc);
    for (const int factor : {1, 3}) {
        map.Draw(&dc, MapPoint{-20000, 0}, RECT{0, 0, 32, 24}, 0.0003, YAMA_MODE_GM4, factor, nullptr);
    }
    dc.Detach();
}
