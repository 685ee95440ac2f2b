// The road revision file: opened as the engine opens it, then applied by full and minimal network builds of
// the four-mesh sample network, whose chains are walked afterwards.
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/fuzz/sample_road_fuzz.h"
#include "tools/writers/revision_file_writer.h"

namespace {

// A revision of every record kind in two meshes.
RevisionFileDesc SampleRevision() {
    const CRoadSketch& sample = SampleSketch();
    const RoadNodeRef n = sample.Node("N");
    const RoadNodeRef l = sample.Node("L");
    const RoadLinkRef ln = sample.Link("LN");
    // The two 2s match the two copied nodes and the two added links listed below, so Added(0) and
    // Added(1) stay within them.
    RevisionMeshDesc centre{n.meshCode, 2, 2, {}, {}, {}};
    // The copies come before the links that refer to them: link 0 joins the mesh's own N to copy
    // 1, made from L, and link 1 joins copies 0 and 1. The lone byte comes last, so the whole
    // records stand before it.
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
    // This mesh adds nothing, so both counts are zero and its one record changes a link it already
    // has.
    RevisionMeshDesc north{jh.meshCode, 0, 0, {LinkAttributeRecord(Own(jh.link), 0x0100, REVISION_SET)},
                           {},          {}};
    return RevisionFileDesc{{}, {centre, north}, {}, {}};
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const RevisionFileDesc good = SampleRevision();
    RevisionFileDesc otherVersion = good;
    otherVersion.version.byte = 9;
    RevisionFileDesc cut = good;
    // Measured from the good file's own length, so the last five bytes are lost whatever the
    // sample's size.
    cut.cutAfter = RevisionFileBytes(good).size() - 5;
    RevisionFileDesc longCount = good;
    // Three meshes are declared while two are written.
    longCount.declaredCount = 3;
    RevisionFileDesc badRecord = good;
    // Slot 7 lies past the two copied nodes, which use slots 0 and 1.
    badRecord.meshes[0].records.push_back(CopyNodeRecord(7, 0));
    return {AsSeed(RevisionFileBytes(good)), AsSeed(RevisionFileBytes(otherVersion)),
            AsSeed(RevisionFileBytes(cut)), AsSeed(RevisionFileBytes(longCount)),
            AsSeed(RevisionFileBytes(badRecord))};
}

void FuzzOne(std::string_view bytes) {
    CRoadNetwork& road = SampleRoad();
    FuzzDevice().WriteFile(kRevisionPath, bytes);
    // The road network stays open between inputs; the engine is made anew, so its opened revision
    // ends with the input.
    CRouteEngine engine(&SampleCommon());
    engine.OpenRevisionFile(CString(kRevisionPath));
    for (const std::int32_t mode : {NETWORK_BUILD_FULL, NETWORK_BUILD_MINIMAL}) {
        SearchNetwork network;
        network.roadNetwork = &road;
        network.start.requestedPoint = SampleSketch().Point("L");
        network.goal.requestedPoint = SampleSketch().Point("W");
        MeshCodeList area = SampleSketch().MeshCodes();
        if (engine.BuildNetwork(area, mode, &network) != 0) {
            continue;
        }
        const CRoadTable links = network.LinkTable();
        RoadNode node{};
        // The first index that GetNode refuses ends the loop, so no node count is needed.
        for (std::int32_t n = 0; network.GetNode(n, &node); ++n) {
            for (const bool out : {true, false}) {
                WalkLinkChain(links, out ? node.firstOut : node.firstIn, out,
                              [](std::int32_t, const RoadLink&) { return true; });
            }
        }
    }
}
