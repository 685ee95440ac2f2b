// Base map files (second-level meshes, 9-byte mesh-info records): opened by the layer and drawn.
#include "map/base_map.h"
#include "tests/fuzz/map_fuzz_scene.h"
#include "tools/writers/vector_map_writer.h"

namespace {
constexpr const char16_t* kPath = u"\\Storage Card\\map_data\\japanall.map";

// Two meshes side by side, the first one's south-west corner the map origin; 10000 units a side.
CVectorMapWriter Sample() {
    CVectorMapWriter writer(MeshInfoForm::Base, 8);
    for (const std::uint32_t mesh : {533946u, 533947u}) {
        AddFuzzFeatures(writer, mesh);
    }
    return writer;
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    CVectorMapWriter damaged = Sample();
    damaged.Mesh(533947).declaredBlockSize = 0x7FFFFFF0u;
    CVectorMapWriter recounted = Sample();
    recounted.declaredKindCount = 13;
    return {AsSeed(Sample().Bytes()), AsSeed(damaged.Bytes()), AsSeed(recounted.Bytes())};
}

void FuzzOne(std::string_view bytes) {
    static CMapFuzzScene scene(VectorFuzzStyle(LAYER_BASE_MAP));
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CBaseMap base(scene.Common(), kPath);
        for (const MapFuzzView& view : {MapFuzzView{{9000, 5000}, 0.012}, MapFuzzView{{5000, 5000}, 0.4},
                                        MapFuzzView{{10000, 5000}, 0.05, MAP_VIEW_BIRDS_EYE}}) {
            scene.Show(view);
            base.PrepareDraw(scene.View(), scene.Sheet(), LAYER_BASE_MAP);
            CMapFuzzScene::EachPass([&](char pass) {
                base.DrawMap(scene.Dc(), scene.View(), scene.Sheet(), scene.Mode(), 0, pass, 1);
            });
            base.EndDraw();
        }
    } catch (CException& e) {
        e.Delete();
    }
}
