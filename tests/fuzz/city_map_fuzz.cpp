// City map files (level-4 meshes, coordinates in eighths of a map unit): opened by the layer and drawn.
#include "map/city_map.h"
#include "tests/fixtures/vector_map_writer.h"
#include "tests/fuzz/map_fuzz_scene.h"

namespace {
constexpr const char16_t* kPath = u"\\Storage Card\\map_data\\city.map";

std::uint32_t CityMesh(CNaviCommon& common, std::int32_t x, std::int32_t y) {
    std::uint32_t code = 0;
    common.GetMeshCode(x, y, CITY_MAP_MESH_LEVEL, &code, nullptr, nullptr);
    return code;
}

// The two meshes west and east of (1250, 600), each 1250 x 1250 map units (10000 eighths).
CVectorMapWriter Sample() {
    CNaviCommon common;
    CVectorMapWriter writer(MeshInfoForm::Common, 8);
    for (const std::uint32_t mesh : {CityMesh(common, 600, 600), CityMesh(common, 1900, 600)}) {
        writer.Area(mesh, 0, ShortRect(0, 0, 10000, 10000))
            .Area(mesh, 1, ShortRect(2000, 2000, 4000, 3000), {1, 0, 1})
            .Line(mesh, 2, {{0, 5000}, {6000, 5200}, {10000, 5000}})
            .Line(mesh, 3, {{5000, 0}, {5100, 10000}})
            .Line(mesh, 4, {{100, 100}, {9000, 9000}})
            .Mark(mesh, 5, 3000, 7000, 45)
            .Text(mesh, 6, 5000, 5000, u"駅前")
            .Text(mesh, 7, 7000, 2000, u"Kawa");
    }
    return writer;
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    CVectorMapWriter damaged = Sample();
    damaged.declaredDirectoryCount = 0;
    return {AsSeed(Sample().Bytes()), AsSeed(damaged.Bytes())};
}

void FuzzOne(std::string_view bytes) {
    static CMapFuzzScene scene(VectorFuzzStyle(LAYER_CITY_MAP));
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CCityMap city(scene.Common(), kPath);
        for (const MapFuzzView& view : {MapFuzzView{{1250, 600}, 0.08}, MapFuzzView{{600, 600}, 2.0},
                                        MapFuzzView{{1250, 600}, 0.3, MAP_VIEW_BIRDS_EYE}}) {
            scene.Show(view);
            city.PrepareDraw(scene.View(), scene.Sheet());
            CMapFuzzScene::EachPass([&](char pass) {
                city.DrawMap(scene.Dc(), scene.View(), scene.Sheet(), scene.Mode(), 0, pass);
            });
            city.EndDraw();
        }
    } catch (CException& e) {
        e.Delete();
    }
}
