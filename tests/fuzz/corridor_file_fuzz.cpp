// The corridor file: looked up as a search does, between two points of the four-mesh sample network.
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/fuzz/sample_road_fuzz.h"
#include "tools/writers/corridor_file_writer.h"

namespace {

// Looks up corridors between the sketch points L and W, the same pair for which the seeds hold
// entries, so an undamaged seed has keys that fit the search. Each input is stored at the corridor
// path, a new engine is pointed at it, and the mesh codes it puts in the list are then looked up
// in the road network. The sample network, sketch and common object are shared by all inputs,
// while the engine and the list are made anew for each.
std::uint32_t MeshOf(const char* letter) {
    const MapPoint point = SampleSketch().Point(letter);
    std::uint32_t code = 0;
    SampleCommon().GetMeshCodeOfPoint(&point, 2, &code, nullptr, nullptr);
    return code;
}

// Corridors of every sample mesh for the pair at each key size.
CorridorFileDesc SampleCorridors() {
    // Meshes are named by their number in the road network, not by code: four meshes give 0, 1, 2,
    // 3.
    std::vector<std::int16_t> all;
    for (std::int32_t d = 0; d < SampleRoad().GetMeshCount(); ++d) {
        all.push_back(static_cast<std::int16_t>(d));
    }
    const std::uint32_t s = MeshOf("L");
    const std::uint32_t g = MeshOf("W");
    // The pair is stored under three key sizes: the full codes, the quarter keys, and the codes
    // without their last two digits (533945 / 100 = 5339). The last entry lists -1 and 300,
    // outside the mesh numbers 0 to 3, around the valid 1.
    return CorridorFileDesc{{},
                            {CorridorEntryDesc{s, g, all, {}, {}},
                             CorridorEntryDesc{CorridorQuarterKey(s), CorridorQuarterKey(g), {0}, {}, {}},
                             CorridorEntryDesc{s / 100, g / 100, {-1, 1, 300}, {}, {}}},
                            {},
                            {}};
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const CorridorFileDesc good = SampleCorridors();
    CorridorFileDesc quarterOnly = good;
    // Without the full-code entry, only the two shorter key sizes are left to match.
    quarterOnly.entries.erase(quarterOnly.entries.begin());
    CorridorFileDesc otherVersion = good;
    otherVersion.version.byte = 9;
    CorridorFileDesc longCount = good;
    // Forty entries are declared where three are stored.
    longCount.declaredCount = 40;
    CorridorFileDesc badRecord = good;
    badRecord.entries[0].declaredOffset = 4000;
    badRecord.entries[1].declaredCount = -2;
    CorridorFileDesc cut = good;
    // The length is taken from the undamaged file, so the cut removes exactly its last three
    // bytes.
    cut.cutAfter = CorridorFileBytes(good).size() - 3;
    return {AsSeed(CorridorFileBytes(good)),         AsSeed(CorridorFileBytes(quarterOnly)),
            AsSeed(CorridorFileBytes(otherVersion)), AsSeed(CorridorFileBytes(longCount)),
            AsSeed(CorridorFileBytes(badRecord)),    AsSeed(CorridorFileBytes(cut))};
}

void FuzzOne(std::string_view bytes) {
    CRoadNetwork& road = SampleRoad();
    FuzzDevice().WriteFile(kCorridorPath, bytes);
    CRouteEngine engine(&SampleCommon());
    // ReadCorridorFile takes no path, so the engine must be given it first.
    engine.SetCorridorFile(CString(kCorridorPath));
    const MapPoint start = SampleSketch().Point("L");
    const MapPoint goal = SampleSketch().Point("W");
    MeshCodeList list;
    engine.ReadCorridorFile(&road, &start, &goal, list);
    // The result is dropped; the lookup itself is the exercise, for codes that came out of the
    // input.
    for (const std::uint32_t code : list) {
        road.FindMesh(code);
    }
}
