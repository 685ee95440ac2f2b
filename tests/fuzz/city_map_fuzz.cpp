// City map files (level-4 meshes, coordinates in eighths of a map unit): opened by the layer and drawn.
#include "map/city_map.h"
#include "tests/fuzz/map_fuzz_scene.h"
#include "tools/writers/vector_map_writer.h"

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
        AddFuzzFeatures(writer, mesh);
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
        scene.DrawFrames(city, {MapFuzzView{{1250, 600}, 0.08}, MapFuzzView{{600, 600}, 2.0},
                                MapFuzzView{{1250, 600}, 0.3, MAP_VIEW_BIRDS_EYE}});
    } catch (CException& e) {
        e.Delete();
    }
}
