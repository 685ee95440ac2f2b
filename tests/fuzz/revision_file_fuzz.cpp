// The road revision file: opened as the engine opens it, then applied by full and minimal network builds of
// the four-mesh sample network, whose chains are walked afterwards.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tools/writers/revision_file_writer.h"
#include "tests/fuzz/fuzz_harness.h"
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

// A revision of every record kind in two meshes.
RevisionFileSpec SampleRevision() {
    const CRoadSketch& sample = Sample();
    const RoadNodeRef n = sample.Node("N");
    const RoadNodeRef l = sample.Node("L");
    const RoadLinkRef ln = sample.Link("LN");
    RevisionMeshSpec centre{n.meshCode, 2, 2, {}, {}, {}};
    centre.records = {CopyNodeRecord(0, n.node),
                      CopyNodeRecord(1, l.node),
                      AddLinkRecord(0, ln.link, Own(n.node), Added(1)),
                      AddLinkRecord(1, ln.link, Added(0), Added(1)),
                      LinkAttributeRecord(Own(ln.link), 0x0300, REVISION_OR),
                      LinkAttributeRecord(Added(0), 0x00FF, REVISION_AND),
                      NodeAttributeRecord(Own(n.node), 0xFE, REVISION_AND),
                      NodeAttributeRecord(Added(1), 0x01, REVISION_SET),
                      LeBytes{0x42}};
    const RoadLinkRef jh = sample.Link("JH");
    RevisionMeshSpec north{jh.meshCode, 0, 0, {LinkAttributeRecord(Own(jh.link), 0x0100, REVISION_SET)},
                           {},          {}};
    return RevisionFileSpec{{}, {centre, north}, {}, {}};
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const RevisionFileSpec good = SampleRevision();
    RevisionFileSpec otherVersion = good;
    otherVersion.version.byte = 9;
    RevisionFileSpec cut = good;
    cut.cutAfter = RevisionFileBytes(good).size() - 5;
    RevisionFileSpec longCount = good;
    longCount.declaredCount = 3;
    RevisionFileSpec badRecord = good;
    badRecord.meshes[0].records.push_back(CopyNodeRecord(7, 0));
    return {AsSeed(RevisionFileBytes(good)), AsSeed(RevisionFileBytes(otherVersion)),
            AsSeed(RevisionFileBytes(cut)), AsSeed(RevisionFileBytes(longCount)),
            AsSeed(RevisionFileBytes(badRecord))};
}

void FuzzOne(std::string_view bytes) {
    CRoadNetwork& road = Road();
    FuzzDevice().WriteFile(kRevisionPath, bytes);
    CRouteEngine engine(&Common());
    engine.OpenRevisionFile(CString(kRevisionPath));
    for (const std::int32_t mode : {NETWORK_BUILD_FULL, NETWORK_BUILD_MINIMAL}) {
        SearchNetwork network;
        network.roadNetwork = &road;
        network.start.requestedPoint = Sample().Point("L");
        network.goal.requestedPoint = Sample().Point("W");
        MeshCodeList area = Sample().MeshCodes();
        if (engine.BuildNetwork(area, mode, &network) != 0) {
            continue;
        }
        const CRoadTable links = network.LinkTable();
        RoadNode node{};
        for (std::int32_t n = 0; network.GetNode(n, &node); ++n) {
            for (const bool out : {true, false}) {
                WalkLinkChain(links, out ? node.firstOut : node.firstIn, out,
                              [](std::int32_t, const RoadLink&) { return true; });
            }
        }
    }
}
