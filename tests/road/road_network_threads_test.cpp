// The user-interface thread reads the road network through the mesh cache (cache lock, then the file lock
// inside each table load) while the route search worker reads tables and records straight from the file
// under the file lock alone. Neither waits for the other for long, and no read sees another's seek.
#include "tests/road/road_test_support.h"

#include <atomic>
#include <thread>

namespace {

// The bytes a table of a mesh holds at a level, cut from the file as written.
std::vector<std::uint8_t> TableBytesOf(const RoadDataFiles& files, const RoadMeshEntry& entry, int table,
                                       int level) {
    std::uint64_t size = 0;
    if (const std::uint32_t* perLevel = RoadTableLevels(entry, table)) {
        for (int l = 0; l < level; ++l) {
            size += perLevel[l];
        }
        size *= RoadRecordSize(table) > 0 ? static_cast<std::uint64_t>(RoadRecordSize(table)) : 1;
    } else {
        size = table == 6 ? entry.nodeInfo.size : table == 7 ? entry.shapes.size : entry.sections.size;
    }
    const auto begin = files.data.begin() + RoadTableOffset(entry, table);
    return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(size));
}

} // namespace

TEST(RoadNetworkThreadsTest, SearchWorkerReadsFilesWhileTheMapReadsTheCache) {
    CTempDevice device;
    CNaviCommon common;
    const CRoadSketch sketch = FourMeshNetwork();
    sketch.Write(device);
    const RoadDataFiles& files = sketch.Files();
    const auto network = OpenRoadNetwork(&common);
    const std::vector<std::uint32_t> codes = sketch.MeshCodes();
    const RoadLinkRef highway = sketch.Link("HP");
    const std::int32_t highwayMesh = network->FindMesh(highway.meshCode);
    RoadLinkExt highwayExtra{};
    {
        CLockedMesh mesh(*network, highway.meshCode);
        ASSERT_EQ(mesh.Load(ROAD_TABLE_LINK_EXT, 5), MESH_LOADED);
        ASSERT_TRUE(GetRoadLinkExt(mesh.Data().LinkExtras(), highway.link, &highwayExtra));
    }

    std::atomic<bool> mapDone{false};
    std::atomic<int> workerFaults{0};
    std::thread worker([&] {
        std::vector<std::uint8_t> buffer(1 << 16);
        int round = 0;
        while (!mapDone.load() || round < 100) {
            const std::uint32_t code = codes[static_cast<std::size_t>(round) % codes.size()];
            const int level = 1 + round % 5;
            const int table = round % ROAD_TABLE_COUNT;
            void* buffers[ROAD_TABLE_COUNT] = {};
            buffers[table] = buffer.data();
            const std::int32_t index = network->FindMesh(code);
            const std::vector<std::uint8_t> expected = TableBytesOf(files, files.EntryOf(code), table, level);
            if (network->ReadTables(index, level, buffers[0], buffers[1], buffers[2], buffers[3], buffers[4],
                                    buffers[5], buffers[6], buffers[7], buffers[8]) != 0 ||
                !std::equal(expected.begin(), expected.end(), buffer.begin())) {
                workerFaults.fetch_add(1);
            }
            CString name;
            if (network->ReadLinkName(highwayMesh, highwayExtra.shapeOffset, 1, &name) != 1 ||
                name != CString(u"大津")) {
                workerFaults.fetch_add(1);
            }
            ++round;
        }
    });

    int mapFaults = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const std::uint32_t token = network->Lock();
        for (std::uint32_t code : codes) {
            MeshCacheEntry* entry = network->GetMeshData(code, token);
            const int level = 1 + (frame + static_cast<int>(code)) % 5;
            if (entry == nullptr || network->LoadTables(entry, ROAD_TABLE_ALL, level, token) != MESH_LOADED) {
                ++mapFaults;
                continue;
            }
            const RoadMeshData& data = *RoadMeshDataOf(entry);
            for (int table : {1, 7}) {
                const std::vector<std::uint8_t> expected =
                    TableBytesOf(files, files.EntryOf(code), table, level);
                const CRoadTable loaded = data.Table(table);
                mapFaults += loaded.Size() == expected.size() &&
                                     std::equal(expected.begin(), expected.end(), loaded.Bytes())
                                 ? 0
                                 : 1;
            }
        }
        // A record read under the cache lock takes the file lock inside it, the order both threads keep.
        CString name;
        mapFaults += network->ReadLinkName(highwayMesh, highwayExtra.shapeOffset, 0, &name) == 1 &&
                             name == CString(u"京都東")
                         ? 0
                         : 1;
        network->ReleaseUnused(token);
        network->Unlock(token);
    }
    mapDone.store(true);
    worker.join();

    EXPECT_EQ(mapFaults, 0);
    EXPECT_EQ(workerFaults.load(), 0);
}
