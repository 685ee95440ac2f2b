// The corridor file: looked up as a search does, between two points of the four-mesh sample network.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/corridor_file_writer.h"
#include "tools/writers/road_sample_network.h"

#include <memory>

namespace {

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

const CRoadSketch& Sample() {
    static const CRoadSketch sample = FourMeshNetwork();
    return sample;
}

// The sample road data, written once and open for the whole run.
CRoadNetwork& Road() {
    static const std::unique_ptr<CRoadNetwork> road = [] {
        Sample().Write(FuzzDevice());
        return std::make_unique<CRoadNetwork>(&Common(), CString(kRoadDataPath), CString(kRoadNamePath));
    }();
    return *road;
}

std::uint32_t MeshOf(const char* letter) {
    const MapPoint point = Sample().Point(letter);
    std::uint32_t code = 0;
    Common().GetMeshCodeOfPoint(&point, 2, &code, nullptr, nullptr);
    return code;
}

// Corridors of every sample mesh for the pair at each key size.
CorridorFileSpec SampleCorridors() {
    std::vector<std::int16_t> all;
    for (std::int32_t d = 0; d < Road().GetMeshCount(); ++d) {
        all.push_back(static_cast<std::int16_t>(d));
    }
    const std::uint32_t s = MeshOf("L");
    const std::uint32_t g = MeshOf("W");
    return CorridorFileSpec{{},
                            {CorridorEntrySpec{s, g, all, {}, {}},
                             CorridorEntrySpec{CorridorQuarterKey(s), CorridorQuarterKey(g), {0}, {}, {}},
                             CorridorEntrySpec{s / 100, g / 100, {-1, 1, 300}, {}, {}}},
                            {},
                            {}};
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const CorridorFileSpec good = SampleCorridors();
    CorridorFileSpec quarterOnly = good;
    quarterOnly.entries.erase(quarterOnly.entries.begin());
    CorridorFileSpec otherVersion = good;
    otherVersion.version.byte = 9;
    CorridorFileSpec longCount = good;
    longCount.declaredCount = 40;
    CorridorFileSpec badRecord = good;
    badRecord.entries[0].declaredOffset = 4000;
    badRecord.entries[1].declaredCount = -2;
    CorridorFileSpec cut = good;
    cut.cutAfter = CorridorFileBytes(good).size() - 3;
    return {AsSeed(CorridorFileBytes(good)),         AsSeed(CorridorFileBytes(quarterOnly)),
            AsSeed(CorridorFileBytes(otherVersion)), AsSeed(CorridorFileBytes(longCount)),
            AsSeed(CorridorFileBytes(badRecord)),    AsSeed(CorridorFileBytes(cut))};
}

void FuzzOne(std::string_view bytes) {
    CRoadNetwork& road = Road();
    FuzzDevice().WriteFile(kCorridorPath, bytes);
    CRouteEngine engine(&Common());
    engine.SetCorridorFile(CString(kCorridorPath));
    const MapPoint start = Sample().Point("L");
    const MapPoint goal = Sample().Point("W");
    MeshCodeList list;
    engine.ReadCorridorFile(&road, &start, &goal, list);
    for (const std::uint32_t code : list) {
        road.FindMesh(code);
    }
}
