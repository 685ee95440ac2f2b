// Delivery map files (one per level-3 mesh: 700 bytes of mesh-info records, then step-coded records): the
// input is the file of mesh 53394567, which the layer loads and draws with its neighbours (which have none).
#include "map/delivery_map.h"
#include "tests/fuzz/map_fuzz_scene.h"
#include "tools/writers/delivery_map_writer.h"

namespace {
// Places the input where the layer looks for this mesh's file, then draws the mesh's middle in
// three views, each with both label modes and all the passes that EachPass runs. The scene and its
// style are built once and reused, but the layer is new for each input, so it starts with nothing
// loaded from an earlier one.
constexpr std::uint32_t kMesh = 53394567;
constexpr std::u16string_view kFolder = u"\\Storage Card\\map_data\\deliverymap\\";

constexpr std::string_view kStyle = R"(sheet 1 1
pen road #ffff00 width=3
pen kerb #808080 width=7
pen ticks #404040 style=ticks pattern=0x35
brush ground #f0f0d0
brush block #d0b090
brush block2 #706050
font label 16 face=ＭＳ ゴシック
symbol dot hot=2,2 image=dot
record * * cells=0:400
layer 101
item 0 P brush=ground grid=-1
item 1 P brush=block brush2=block2 grid=-1
item 2 L pen=road pen2=kerb grid=-1
item 3 C font=label brush=ground text=#000080 symbol=dot grid=0
item 4 C font=label brush2=block2 text=#800000 grid=-1
item 5 l pen=ticks grid=-1
)";
} // namespace

std::vector<std::string> FuzzSeeds() {
    CDeliveryMapWriter writer;
    writer.Area(kMesh, 0, HalfRect(0, 0, 2000, 2000))
        .Area(kMesh, 1, HalfRect(500, 500, 1500, 1500))
        .Line(kMesh, 2, FitSteps({{0, 1000}, {1000, 1010}, {2000, 1000}}))
        .Text(kMesh, 3, 800, 1000, u"本町", u"ホンマチ")
        .Text(kMesh, 4, 800, 1100, u"東京駅", u"トウキョウエキ")
        .Line(kMesh, 5, FitSteps({{100, 100}, {200, 300}}));
    return {AsSeed(writer.Bytes(kMesh))};
}

void FuzzOne(std::string_view bytes) {
    static CMapFuzzScene scene(kStyle);
    // The folder and relative path must agree with the folder and name pattern given to the layer
    // below, or the input would not be found.
    FuzzDevice().WriteFile(std::u16string(kFolder) + CDeliveryMapWriter::RelativePath(kMesh), bytes);
    CDeliveryMap layer(scene.Common(), u"map_data\\deliverymap\\", u"%s\\W%s.MAP");
    MapPoint corner{};
    // Mesh 53394567 is row 6, column 7 of mesh 533945, so its corner is at x 7000, y 6000; 500
    // more each way is its middle.
    scene.Common()->MeshToPoint(533945, 7000, 6000, &corner);
    const MapPoint middle{corner.x + 500, corner.y + 500};
    for (const MapFuzzView& view :
         {MapFuzzView{middle, 0.1}, MapFuzzView{middle, 1.2}, MapFuzzView{middle, 0.3, MAP_VIEW_BIRDS_EYE}}) {
        // The seed texts carry both a name and a reading, and each mode is drawn.
        for (const int labelMode : {DELIVERY_LABEL_NAMES, DELIVERY_LABEL_ROMAJI}) {
            scene.Show(view);
            CMapFuzzScene::EachPass([&](char pass) {
                layer.DrawMap(scene.Dc(), scene.View(), scene.Sheet(), scene.Mode(), labelMode, pass);
            });
        }
    }
}
