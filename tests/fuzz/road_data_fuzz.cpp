// The road data file: the directory read when the road network is built, then every table of each mesh
// read into the cache at two levels and walked record by record, the direct table reads of the route search,
// the single-record readers at the offsets the records give, the density queries, the nearest link and the
// roads followed from there (ahead, and to the first exit of other classes); then a route searched across the
// first meshes, by car and on foot, as the program searches on the file (a car that the file puts on a
// narrow street led out of the streets by that search).
#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/road_network_generator.h"
#include "tools/writers/road_sample_network.h"

#include <memory>
#include <utility>

namespace {

constexpr int kMaxMeshes = 8;
constexpr int kMaxRecordReads = 64;

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

// Walks every record of the tables a mesh holds, and reads the single records they point at from the file.
void WalkMesh(CRoadNetwork& network, std::int32_t directoryIndex, const RoadMeshData& data) {
    RoadNode node{};
    NodeInfo info{};
    for (std::int32_t n = 0; GetRoadNode(data.Nodes(), n, &node); ++n) {
        GetNodeInfo(data.NodeInfos(), node.nodeInfoOffset, &info);
        for (const bool out : {true, false}) {
            WalkLinkChain(data.Links(), out ? node.firstOut : node.firstIn, out,
                          [](std::int32_t, const RoadLink&) { return true; });
        }
        if (n < kMaxRecordReads) {
            std::int32_t x = 0;
            std::int32_t y = 0;
            CString name;
            network.ReadNodeInfo(directoryIndex, node.nodeInfoOffset, &x, &y, &name);
        }
    }
    RoadLinkExt extra{};
    for (std::int32_t l = 0; GetRoadLinkExt(data.LinkExtras(), l, &extra); ++l) {
        LinkShape shape{};
        if (GetLinkShape(data.Shapes(), extra.shapeOffset, &shape)) {
            for (int p = 0; p < shape.header.pointCount; ++p) {
                shape.Point(p);
            }
            shape.Name0();
            shape.Name1();
        }
        LinkSectionList sections{};
        if (GetLinkSections(data.Sections(), extra.sectionOffset, &sections)) {
            for (int s = 0; s < sections.count; ++s) {
                sections.At(s);
            }
        }
        LinkTurnAngles angles{};
        if (GetLinkTurnAngles(data.TurnAngles(), extra.turnAnglesOffset, &angles)) {
            for (int a = 0; a < angles.Total(); ++a) {
                angles.Angle(a);
            }
        }
        LinkRegulation regulation{};
        for (std::int64_t at = extra.regulationOffset;
             at >= 0 && GetLinkRegulation(data.Regulations(), at, &regulation) && regulation.Ref(0).link == l;
             at += regulation.Size()) {
            regulation.IsPermanent();
        }
        if (l < kMaxRecordReads) {
            LinkShapeHeader header{};
            LinkShapePoint points[64];
            std::uint8_t count = 0;
            LinkSection list[255];
            CString name;
            network.ReadLinkShape(directoryIndex, extra.shapeOffset, &header, points, 64);
            network.ReadLinkSections(directoryIndex, extra.sectionOffset, &count, list);
            network.ReadLinkName(directoryIndex, extra.shapeOffset, l % 2, &name);
        }
    }
    BorderNodeLink border{};
    for (std::int32_t b = 0; GetBorderNodeLink(data.BorderJoins(), b, &border); ++b) {
    }
}

// The route search's direct read of every table, where the sizes fit the input.
void ReadAllTables(CRoadNetwork& network, std::int32_t directoryIndex, std::size_t inputSize) {
    std::vector<std::vector<std::uint8_t>> buffers(ROAD_TABLE_COUNT);
    void* destinations[ROAD_TABLE_COUNT] = {};
    for (int t = 0; t < ROAD_TABLE_COUNT; ++t) {
        const std::int32_t size = network.GetTableSize(directoryIndex, RoadTableBit(t), 4);
        if (size < 0 || static_cast<std::size_t>(size) > inputSize) {
            return;
        }
        buffers[static_cast<std::size_t>(t)].resize(static_cast<std::size_t>(size));
        destinations[t] = buffers[static_cast<std::size_t>(t)].data();
    }
    network.ReadTables(directoryIndex, 4, destinations[0], destinations[1], destinations[2], destinations[3],
                       destinations[4], destinations[5], destinations[6], destinations[7], destinations[8]);
}

// Searches a route from the middle of the first mesh to a corner of the last of the first meshes, and reads
// the names and guidance along what it found; and one from the narrow street nearest to that start.
void SearchAcross(CRoadNetwork& network) {
    const std::int32_t meshes = std::min(network.GetMeshCount(), kMaxMeshes);
    if (meshes < 1) {
        return;
    }
    MapPoint start{};
    MapPoint goal{};
    Common().MeshToPoint(network.GetMeshCode(0), 5000, 5000, &start);
    Common().MeshToPoint(network.GetMeshCode(meshes - 1), 2000, 8000, &goal);
    const SearchCondition time{.costMode = 2};
    // And by car from the narrow street nearest to the start, out of the streets round it.
    MapPoint onStreet{};
    const bool street =
        network.FindNearestLink(start.x, start.y, -1.0, 0.0, 2000, 360.0, static_cast<std::int16_t>(0x7F80),
                                nullptr, nullptr, &onStreet, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr) == 1;
    if (street) {
        CRouteEngine engine(&Common());
        engine.SearchRoutes(&network, &onStreet, 0, &goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                            {time}, 0);
    }
    for (const std::int32_t moveType : {ROUTE_MOVE_CAR, ROUTE_MOVE_WALK}) {
        CRouteEngine engine(&Common());
        if (engine.SearchRoutes(&network, &start, 0, &goal, 0, nullptr, nullptr, 0, 45.0, moveType, {time},
                                0) != 0) {
            continue;
        }
        const std::int32_t last = engine.GetPointCount() - 1;
        std::uint16_t code = 0;
        CString name;
        std::int32_t roadClass = 0;
        engine.GetRoadNameAt(&network, last / 2, &code, &name, &roadClass);
        GuideItem item;
        engine.GetNextGuidance(&network, RoutePosition{0, 0.0}, &item);
    }
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const RoadDataFiles sample = FourMeshNetwork().Files();
    RoadDataFiles longCount = sample;
    PatchUInt32(longCount.data, ROAD_HEADER_SIZE, 9);
    RoadDataFiles pastTheEnd = sample;
    pastTheEnd.PatchEntry(kSouthWest, [&](RoadMeshEntry& e) {
        e.links.offset = static_cast<std::uint32_t>(sample.data.size());
    });
    RoadDataFiles cut = sample;
    cut.data.resize(cut.data.size() - 40);
    RoadNetworkDesc grid;
    grid.meshColumns = 2;
    grid.meshRows = 1;
    grid.minDensity = 1;
    grid.maxDensity = 1;
    grid.turnBanShare = 1.0;
    grid.timeRegulationShare = 0.5;
    return {AsSeed(sample.data), AsSeed(longCount.data), AsSeed(pastTheEnd.data), AsSeed(cut.data),
            AsSeed(GenerateRoadData(grid).data)};
}

void FuzzOne(std::string_view bytes) {
    static const bool namesWritten = [] {
        FuzzDevice().WriteFile(kRoadNamePath, AsSeed(FourMeshNetwork().Files().names));
        return true;
    }();
    (void)namesWritten;
    FuzzDevice().WriteFile(kRoadDataPath, bytes);
    std::unique_ptr<CRoadNetwork> network;
    try {
        network = std::make_unique<CRoadNetwork>(&Common(), CString(kRoadDataPath), CString(kRoadNamePath));
    } catch (CException& e) {
        e.Delete();
        return;
    }
    for (std::int32_t d = 0; d < std::min(network->GetMeshCount(), kMaxMeshes); ++d) {
        const std::uint32_t code = network->GetMeshCode(d);
        for (const int level : {5, 2}) {
            const std::uint32_t token = network->Lock();
            MeshCacheEntry* entry = network->GetMeshData(code, token);
            if (entry != nullptr && network->LoadTables(entry, ROAD_TABLE_ALL, level, token) == MESH_LOADED) {
                WalkMesh(*network, d, *RoadMeshDataOf(entry));
            }
            MapPoint nearest{};
            network->FindNearestRoadNode(code, MeshLocalPoint{5000, 5000}, &nearest, level == 5 ? 1 : 0);
            network->Unlock(token);
        }
        ReadAllTables(*network, d, bytes.size());
        network->GetRoadDensity(code, 4);
        MapPoint corner{};
        Common().MeshToPoint(code, 5000, 5000, &corner);
        network->CountLinksInArea(corner.x, corner.y, 15000, 3);
        MatchCandidate c;
        for (const double heading : {-1.0, 45.0}) {
            network->FindNearestLinkEx(corner.x, corner.y, heading, 1.0, 6000, 90.0,
                                       static_cast<std::int16_t>(0x81FF), &c.meshCode, &c.linkIndex, &c.point,
                                       &c.direction, &c.distance, &c.segmentBearing, &c.segmentIndex,
                                       &c.offset, &c.roadClass, &c.entryNode, &c.exitNode, &c.entryOffset);
        }
        // Map matching from there, following the road ahead and to its exit, and measuring along the link
        // found.
        MatchState first;
        MatchState next;
        CRoadNetwork::ResetMatchState(first);
        first.candidates[0] = c;
        first.candidateCount = c.meshCode >= 0 ? 1 : 0;
        first.bestIndex = first.candidateCount - 1;
        network->MatchPosition(corner.x, corner.y, 45.0, 1.0, 3000, 90.0, 127, 0.5, 5.0, first, 20000, next);
        MapPoint ahead{};
        double bearing = 0.0;
        network->AdvanceOnRoad(c, 20000, 127, &ahead, &bearing);
        network->GetDistanceOnLink(code, c.entryNode, c.exitNode, &corner, 127);
        std::vector<std::uint32_t> meshes;
        network->FollowToExit(c, 20000, static_cast<std::int16_t>(0x0001), static_cast<std::int16_t>(0x007E),
                              &meshes);
    }
    SearchAcross(*network);
}
