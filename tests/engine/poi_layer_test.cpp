// The POI data file as the layer opens it and loads its mesh blocks, damaged files included.
#include "engine/poi_file.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "tests/engine/poi_scene.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kFirstMesh = 533946;
constexpr std::uint32_t kSecondMesh = 533947;
constexpr std::uint32_t kLastMesh = 533956;

class PoiLayerTest : public PoiScene {
protected:
    // Three meshes: two points of kind 0 and one of kind 2 in the first, one in the second, none in the last.
    CPoiDataWriter ThreeMeshes() const {
        CPoiDataWriter data(3);
        data.Add(Point(InMesh(kFirstMesh, 100, 100), u"イチ"));
        data.Add(Point(InMesh(kFirstMesh, 200, 200), u"ニ"));
        PoiPoint third = Point(InMesh(kFirstMesh, 300, 300), u"サン");
        third.kind = 2;
        data.Add(third);
        data.Add(Point(InMesh(kSecondMesh, 100, 100), u"ヨン"));
        data.EmptyMesh(kLastMesh);
        return data;
    }
    // The result of loading a mesh into a fresh entry under the layer's lock.
    int Load(std::uint32_t mesh, MeshCacheEntry* entry = nullptr) {
        MeshCacheEntry local{};
        const std::uint32_t token = m_Layer->Lock();
        const int result = m_Layer->LoadMeshData(mesh, entry ? entry : &local, token);
        m_Layer->FreeEntry(entry ? entry : &local, token);
        m_Layer->Unlock(token);
        return result;
    }
    // The names of the records of a kind of a loaded mesh, walked as drawing and the nearby search do.
    std::vector<CString> Names(std::uint32_t mesh, int kind) {
        std::vector<CString> names;
        const std::uint32_t token = m_Layer->Lock();
        if (const MeshCacheEntry* entry = m_Layer->GetMeshData(mesh, token)) {
            CPoiKindWalk walk(static_cast<const std::uint8_t*>(entry->pData), entry->size,
                              m_Layer->GetKindCount(), kind);
            PoiRecordView record;
            while (walk.Next(&record)) {
                PoiRecord filled;
                FillPoiRecord(record, filled);
                names.push_back(filled.name);
            }
        }
        m_Layer->ClearCache(token);
        m_Layer->Unlock(token);
        return names;
    }
};

} // namespace

TEST_F(PoiLayerTest, OpensTheFileAndLoadsEachMeshBlockWhole) {
    const CPoiDataWriter data = ThreeMeshes();
    Open(data);
    EXPECT_EQ(m_Layer->GetKindCount(), 3);
    ASSERT_EQ(m_Layer->GetMeshCount(), 3u);
    EXPECT_EQ(m_Layer->GetMeshIndex()[0].meshCode, kFirstMesh);
    EXPECT_EQ(m_Layer->GetMeshIndex()[2].meshCode, kLastMesh);

    MeshCacheEntry entry{};
    const std::uint32_t token = m_Layer->Lock();
    ASSERT_EQ(m_Layer->LoadMeshData(kSecondMesh, &entry, token), MESH_LOADED);
    EXPECT_EQ(entry.meshCode, kSecondMesh);
    EXPECT_EQ(entry.directoryIndex, 1);
    EXPECT_EQ(entry.size, data.BlockOf(kSecondMesh).size);
    const ByteVector bytes = data.Bytes();
    EXPECT_EQ(0, std::memcmp(entry.pData, bytes.data() + data.BlockOf(kSecondMesh).offset, entry.size));
    m_Layer->FreeEntry(&entry, token);
    m_Layer->Unlock(token);

    EXPECT_EQ(Names(kFirstMesh, 0), (std::vector<CString>{u"イチ", u"ニ"}));
    EXPECT_EQ(Names(kFirstMesh, 1), std::vector<CString>{});
    EXPECT_EQ(Names(kFirstMesh, 2), std::vector<CString>{u"サン"});
    EXPECT_EQ(Names(kFirstMesh, 3), std::vector<CString>{}); // no such kind
}

TEST_F(PoiLayerTest, LoadAnswersWhyAMeshCannotBeHad) {
    Open(ThreeMeshes());
    struct Case {
        const char* legend;
        std::uint32_t mesh;
        int result;
    };
    for (const Case& c :
         {Case{"below the first", kFirstMesh - 1, MESH_NOT_IN_FILE},
          Case{"above the last", kLastMesh + 1, MESH_NOT_IN_FILE},
          Case{"between two", kSecondMesh + 1, MESH_NOT_IN_FILE}, Case{"first", kFirstMesh, MESH_LOADED},
          Case{"last (kinds only)", kLastMesh, MESH_LOADED}}) {
        EXPECT_EQ(Load(c.mesh), c.result) << c.legend;
    }

    // A token that is not the current one leaves the entry as it was.
    MeshCacheEntry entry{123, 7, nullptr, 9, nullptr, 1};
    const std::uint32_t token = m_Layer->Lock();
    EXPECT_EQ(m_Layer->LoadMeshData(kFirstMesh, &entry, token + 1), MESH_WRONG_TOKEN);
    m_Layer->Unlock(token);
    EXPECT_EQ(entry.meshCode, 123u);
    EXPECT_EQ(entry.directoryIndex, 7);
    EXPECT_EQ(entry.size, 9u);

    // Memory that cannot be had for the block.
    {
        const CAllocationFailureGuard failing(0);
        EXPECT_EQ(Load(kFirstMesh), MESH_OUT_OF_MEMORY);
    }
}

TEST_F(PoiLayerTest, DamagedIndexEntriesAreNotReadPastTheFile) {
    CPoiDataWriter data = ThreeMeshes();
    data.blockOverrides[kFirstMesh].size = 0;
    data.blockOverrides[kSecondMesh].size = 0x7FFFFFF0; // far beyond the file: no allocation of that size
    data.blockOverrides[kLastMesh].offset = 0xFFFFFFF0;
    Open(data);
    EXPECT_EQ(Load(kFirstMesh), MESH_NOT_IN_FILE);
    EXPECT_EQ(Load(kSecondMesh), MESH_READ_ERROR);
    EXPECT_EQ(Load(kLastMesh), MESH_READ_ERROR);

    data.blockOverrides[kFirstMesh].size = -5;
    Open(data);
    EXPECT_EQ(Load(kFirstMesh), MESH_NOT_IN_FILE);
}

TEST_F(PoiLayerTest, FilesThatCannotBeOpenedLeaveTheLayerAbsent) {
    EXPECT_THROW(CPoi(&m_Common, CString(kDataPath)), CUserException); // no file
    CPoiDataWriter data = ThreeMeshes();
    ByteVector bytes = data.Bytes();
    struct Case {
        const char* legend;
        ByteVector bytes;
    };
    const ByteVector shortHeader(bytes.begin(), bytes.begin() + 84);
    const ByteVector shortIndex(bytes.begin(), bytes.begin() + 86 + 16 * 2);
    data.declaredMeshCount = 0x10000000; // an index far larger than the file
    const ByteVector hugeCount = data.Bytes();
    for (const Case& c : {Case{"header cut", shortHeader}, Case{"index cut", shortIndex},
                          Case{"count beyond the file", hugeCount}}) {
        WriteBytes(kDataPath, c.bytes);
        EXPECT_THROW(CPoi(&m_Common, CString(kDataPath)), CUserException) << c.legend;
    }
    // An empty index opens and holds no mesh.
    CPoiDataWriter empty(2);
    Open(empty);
    EXPECT_EQ(m_Layer->GetMeshCount(), 0u);
    EXPECT_EQ(Load(kFirstMesh), MESH_NOT_IN_FILE);
}

TEST_F(PoiLayerTest, DamagedBlocksEndTheirWalkInsideTheBlock) {
    struct Case {
        const char* legend;
        std::function<void(CPoiDataWriter&)> damage;
        std::vector<CString> kind0;
    };
    const std::vector<CString> both{u"イチ", u"ニ"};
    const Case cases[] = {
        {"intact", [](CPoiDataWriter&) {}, both},
        // The walk runs on into the next kind's records up to the end of the block.
        {"count beyond the records",
         [](CPoiDataWriter& d) {
             d.blockOverrides[kFirstMesh].kinds[0] = {60000, 18};
         },
         {u"イチ", u"ニ", u"サン"}},
        {"first record outside the block",
         [](CPoiDataWriter& d) {
             d.blockOverrides[kFirstMesh].kinds[0] = {2, 0xFFFFFF00};
         },
         {}},
        {"more kinds than the block holds", [](CPoiDataWriter& d) { d.declaredKindCount = 60000; }, {}},
        {"a name longer than the rest of the block",
         [this](CPoiDataWriter& d) {
             PoiPoint last = Point(InMesh(kFirstMesh, 5, 5), u"ゴ");
             last.nameBytes = 250;
             d = CPoiDataWriter(3);
             d.Add(Point(InMesh(kFirstMesh, 100, 100), u"イチ"));
             d.Add(last);
         },
         {u"イチ"}},
    };
    for (const Case& c : cases) {
        CPoiDataWriter data = ThreeMeshes();
        c.damage(data);
        Open(data);
        EXPECT_EQ(Names(kFirstMesh, 0), c.kind0) << c.legend;
    }
}
