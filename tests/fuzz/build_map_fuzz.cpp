// Building files (one per first-level cell: a fixed slot table of 6400 level-3 meshes, then their
// step-coded blocks): loaded by the layer and drawn.
//
// The slot table alone is 100 kB, which would drown the interesting bytes, so an input stands for a file
// that ends in empty slots: it is padded with zeros to the end of the table. The seeds put their meshes in
// the first slots (the south-west corner of cell 5339) and their blocks right behind those slots.
#include "map/build_map.h"
#include "tests/fuzz/map_fuzz_scene.h"
#include "tools/writers/build_map_writer.h"

#include <cstring>

namespace {
constexpr const char16_t* kPath = u"\\Storage Card\\map_data\\buildmap\\D5339.MAP";
// Meshes 53390000, 53390001, 53390010 and 53390011 have slots 0, 1, 10 and 11.
constexpr std::uint32_t kMeshes[] = {53390000, 53390001, 53390010, 53390011};
constexpr std::size_t kUsedSlots = 12;
constexpr std::size_t kSlotTableEnd = BUILD_FILE_HEADER_SIZE + BUILD_SLOT_SIZE * BUILD_SLOT_COUNT;
// The south-west corner of cell 5339 in map units; a level-3 mesh is 1000 units a side.
constexpr MapPoint kCorner{-60000, -40000};

constexpr std::string_view kStyle = R"(sheet 1 1
pen wire #0000ff
pen dashes #404040 style=dashes pattern=0x24
pen ticks #404040 style=ticks pattern=0x35
brush roof #d08040
brush shade #606060
brush wall #00a000
record * *
layer 5
item 0 P brush=roof
item 1 L pen=wire
item 2 P brush=roof brush2=shade
item 3 p brush=wall pen=dashes
item 4 L pen=ticks
)";

// The writer's file with the slot table cut after the used slots and the blocks moved behind them.
std::string Compact(const CBuildMapWriter& writer) {
    const ByteVector full = writer.Bytes();
    const std::size_t blocksStart = kSlotTableEnd;
    const std::size_t newStart = BUILD_FILE_HEADER_SIZE + BUILD_SLOT_SIZE * kUsedSlots;
    ByteVector bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(newStart));
    bytes.insert(bytes.end(), full.begin() + static_cast<std::ptrdiff_t>(blocksStart), full.end());
    for (const std::uint32_t mesh : kMeshes) {
        const std::size_t slot = BUILD_FILE_HEADER_SIZE + BUILD_SLOT_SIZE * CBuildMap::GetSlotIndex(mesh);
        const std::uint32_t offset =
            writer.BlockOf(mesh).offset - static_cast<std::uint32_t>(blocksStart - newStart);
        std::memcpy(bytes.data() + slot, &offset, sizeof offset); // little-endian host
    }
    return AsSeed(bytes);
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    CBuildMapWriter writer(5339);
    for (const std::uint32_t mesh : kMeshes) {
        writer.Area(mesh, 0, HalfRect(100, 100, 700, 500))
            .Line(mesh, 1, FitSteps({{100, 1200}, {900, 1300}, {1800, 1250}}))
            .Area(mesh, 2, HalfRect(900, 900, 1000, 1000))
            .Area(mesh, 3, HalfRect(1200, 200, 1900, 1900))
            .Line(mesh, 4, FitSteps({{0, 1000}, {100, 1000}, {200, 1080}}));
    }
    return {Compact(writer)};
}

void FuzzOne(std::string_view bytes) {
    static CMapFuzzScene scene(kStyle);
    std::string file(bytes);
    if (file.size() < kSlotTableEnd) {
        file.resize(kSlotTableEnd, '\0');
    }
    FuzzDevice().WriteFile(kPath, file);
    CBuildMap layer(scene.Common(), u"map_data\\buildmap\\", u"D%s.MAP");
    const MapPoint middle{kCorner.x + 1000, kCorner.y + 1000};
    scene.DrawFrames(layer, {MapFuzzView{middle, 0.08}, MapFuzzView{{middle.x - 300, middle.y - 300}, 1.5},
                             MapFuzzView{middle, 0.2, MAP_VIEW_BIRDS_EYE}});
}
