// The top map file (the whole map in one block, 32-bit records in absolute map units): opened by the layer
// and drawn.
#include "map/top_map.h"
#include "map/vector_map_items.h"
#include "tests/fuzz/map_fuzz_scene.h"
#include "tools/writers/vector_map_writer.h"

namespace {
constexpr const char16_t* kPath = u"\\Storage Card\\map_data\\japanall.mw2";

// Two islands around the map origin under mesh code 0.
CVectorMapWriter Sample() {
    CVectorMapWriter writer(MeshInfoForm::Common, 8);
    writer.Area32(0, 0, LongRect(-400000, -300000, 0, 200000))
        .Area32(0, 0, LongRect(50000, -100000, 300000, 400000), {}, 'T')
        .Area32(0, 1, LongRect(-200000, -100000, -100000, 0), {1, 0, 1})
        .Line32(0, 2, {{-350000, 0}, {250000, 300000}})
        .Line32(0, 3, {{-100000, -250000}, {-100000, 150000}})
        .Line32(0, 4, {{100000, 0}, {200000, 300000}}, 'l')
        .Text32(0, 6, -200000, 0, u"本島")
        .Text32(0, 7, 150000, 100000, u"Shima");
    return writer;
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    CVectorMapWriter extreme = Sample();
    extreme.Text32(0, 6, -0x7FFFFFF0, 0x7FFFFFF0, u"端");
    return {AsSeed(Sample().Bytes()), AsSeed(extreme.Bytes())};
}

void FuzzOne(std::string_view bytes) {
    static CMapFuzzScene scene(VectorFuzzStyle(LAYER_TOP_MAP));
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CTopMap top(scene.Common(), kPath);
        scene.DrawFrames(top, {MapFuzzView{{0, 0}, 0.0002}, MapFuzzView{{-100000, 0}, 0.002},
                               MapFuzzView{{0, 0}, 0.0005, MAP_VIEW_BIRDS_EYE}, MapFuzzView{{0, 0}, 2.0}});
    } catch (CException& e) {
        e.Delete();
    }
}
