// Middle map files (first-level meshes, 32-bit records in map units from the mesh's corner): opened by the
// layer and drawn.
#include "map/middle_map.h"
#include "map/vector_map_items.h"
#include "tests/fuzz/map_fuzz_scene.h"
#include "tools/writers/vector_map_writer.h"

namespace {
constexpr const char16_t* kPath = u"\\Storage Card\\map_data\\japanall.mw1";

// First-level meshes 5339 and 5340 meet at x = 20000; each spans 80000 map units both ways from
// (-60000, -40000) and (20000, -40000).
CVectorMapWriter Sample() {
    CVectorMapWriter writer(MeshInfoForm::Common, 8);
    for (const std::uint32_t mesh : {5339u, 5340u}) {
        writer.Area32(mesh, 0, LongRect(0, 0, 80000, 80000))
            .Area32(mesh, 1, LongRect(20000, 20000, 40000, 30000), {1, 0, 1})
            .Line32(mesh, 2, {{0, 50000}, {60000, 52000}, {80000, 50000}})
            .Line32(mesh, 3, {{50000, 0}, {51000, 80000}})
            .Line32(mesh, 4, {{1000, 1000}, {79000, 79000}}, 'l')
            .Text32(mesh, 6, 40000, 40000, u"駅前")
            .Text32(mesh, 7, 70000, 20000, u"Kawa");
    }
    return writer;
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    CVectorMapWriter extreme = Sample();
    extreme.Text32(5340, 6, 0x7FFFFFF0, -0x7FFFFFF0, u"端");
    return {AsSeed(Sample().Bytes()), AsSeed(extreme.Bytes())};
}

void FuzzOne(std::string_view bytes) {
    static CMapFuzzScene scene(VectorFuzzStyle(LAYER_MIDDLE_MAP));
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CMiddleMap middle(scene.Common(), kPath);
        scene.DrawFrames(middle, {MapFuzzView{{20000, 0}, 0.001}, MapFuzzView{{0, 10000}, 0.02},
                                  MapFuzzView{{20000, 0}, 0.004, MAP_VIEW_BIRDS_EYE},
                                  MapFuzzView{{20000, 0}, 2.0, MAP_VIEW_BIRDS_EYE}});
    } catch (CException& e) {
        e.Delete();
    }
}
