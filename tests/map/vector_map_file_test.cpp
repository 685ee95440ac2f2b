/*
 * Writes small map files to a temporary device, opens them as CSingleFileMapLayer and checks
 * directory search, opening, block loading and the walk over short and long records. LoadedMesh
 * locks the layer and loads one block, Kind picks a kind from it, and a record reader steps
 * through that kind's data. Damage is made through the writer's declared values or by changing the
 * finished bytes. The expectations rest on an 88-byte header, 24 bytes per directory entry, and
 * blocks of K mesh-info records followed by data.
 */
#include "map/vector_map_file.h"
#include "map/vector_map_items.h"
#include "map/vector_map_records.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/vector_map_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char16_t* kMapPath = u"\\Storage Card\\map_data\\test.map";
// The two forms differ only in the size of a mesh-info record. That size splits a block into
// records and data, so it must match the writer's MeshInfoForm unless the map has no blocks.
constexpr VectorMapForm kCommonForm{MESH_INFO_SIZE, u"CTestMap", false};
constexpr VectorMapForm kBaseForm{BASE_MESH_INFO_SIZE, u"CTestMap", false};

// A loaded or failed entry, freed again when it goes.
class LoadedMesh {
public:
    // The lock is taken in the initialiser list, so the token is there before the body loads with
    // it. A failed load still leaves a constructed object, with the outcome in result. The layer
    // is held by reference and must outlive this object.
    LoadedMesh(CSingleFileMapLayer& layer, std::uint32_t code) : m_Layer(layer), m_Token(layer.Lock()) {
        result = m_Layer.LoadMeshData(code, &entry, m_Token);
    }
    // The entry is freed while the token still holds the lock. This runs after failed loads too,
    // so FreeEntry also meets entries whose buffers are null.
    ~LoadedMesh() {
        m_Layer.FreeEntry(&entry, m_Token);
        m_Layer.Unlock(m_Token);
    }
    // A copy would free the same buffers and give back the same token a second time.
    LoadedMesh(const LoadedMesh&) = delete;
    LoadedMesh& operator=(const LoadedMesh&) = delete;

    // The kind's records, or none.
    bool Kind(int code, MeshKind* kind) const {
        return GetMeshKind(&entry, m_Layer.GetForm().meshInfoSize, m_Layer.GetKindCount(),
                           m_Layer.GetDataSize(&entry), code, kind);
    }

    // Zeroed at the start, so a meshCode of 0 after a load shows that the entry was not touched.
    MeshCacheEntry entry{};
    int result = -1;

private:
    CSingleFileMapLayer& m_Layer;
    std::uint32_t m_Token;
};

class VectorMapFileTest : public testing::Test {
protected:
    // The file has to be written first, as the layer's constructor opens it. The returned layer is
    // built directly in the caller's variable, without a copy.
    CSingleFileMapLayer Open(const ByteVector& bytes, const VectorMapForm& form = kCommonForm) {
        m_Device.WriteFile(kMapPath, std::string(bytes.begin(), bytes.end()));
        return CSingleFileMapLayer(nullptr, kMapPath, form);
    }
    // Only CUserException counts as a refusal. Another exception type leaves this function and
    // fails the test.
    bool Opens(const ByteVector& bytes) {
        m_Device.WriteFile(kMapPath, std::string(bytes.begin(), bytes.end()));
        try {
            CSingleFileMapLayer layer(nullptr, kMapPath, kCommonForm);
            return true;
        } catch (CUserException& e) {
            e.Delete();
            return false;
        }
    }

    CTempDevice m_Device;
};

// A map of a few meshes, each with one mark so that its block holds data.
CVectorMapWriter MapOf(std::initializer_list<std::uint32_t> codes) {
    // Two kinds per block, with the marks in kind 1, so kind 0 has no records.
    CVectorMapWriter writer(MeshInfoForm::Common, 2);
    for (std::uint32_t code : codes) {
        writer.Mark(code, 1, 1, 2, 3);
    }
    return writer;
}

} // namespace

// ---- Directory

TEST_F(VectorMapFileTest, DirectorySearchFindsOnlyListedCodesInUnsignedOrder) {
    struct Case {
        std::initializer_list<std::uint32_t> directory;
        std::uint32_t sought;
        std::int32_t index;
    };
    // Each list lives as long as the array, because initialising an aggregate member from braces
    // extends the life of its backing array. As a signed number 0x80000001 would be -2147483647
    // and belong before 100, at odds with the order in the file.
    const Case cases[] = {
        {{533946}, 533946, 0},
        {{533946}, 533945, -1},
        {{533946}, 533947, -1},
        {{}, 533946, -1},
        {{100, 200, 300, 400}, 100, 0},
        {{100, 200, 300, 400}, 400, 3},
        {{100, 200, 300, 400}, 300, 2},
        {{100, 200, 300, 400}, 50, -1},                    // below the first
        {{100, 200, 300, 400}, 250, -1},                   // between two
        {{100, 200, 300, 400}, 500, -1},                   // above the last
        {{100, 0x80000001u, 0xFFFFFFFEu}, 0x80000001u, 1}, // the high bit orders unsigned
        {{100, 0x80000001u, 0xFFFFFFFEu}, 0xFFFFFFFEu, 2},
        {{100, 0x80000001u, 0xFFFFFFFEu}, 100, 0},
    };
    for (const Case& c : cases) {
        CSingleFileMapLayer layer = Open(MapOf(c.directory).Bytes());
        EXPECT_EQ(layer.FindMesh(c.sought), c.index) << "sought " << c.sought;
    }
}

TEST_F(VectorMapFileTest, CodeStandingTwiceFindsItsFirstEntry) {
    ByteVector bytes = MapOf({100, 200, 300}).Bytes();
    bytes[88 + 24] = 100; // the second entry's code becomes 100 as well (low byte of 200 -> 100)
    CSingleFileMapLayer layer = Open(bytes);
    // Entries 0 and 1 both hold 100 now, and the lower index is the one expected. Code 200 no
    // longer stands anywhere.
    EXPECT_EQ(layer.FindMesh(100), 0);
    EXPECT_EQ(layer.FindMesh(200), -1);
}

TEST_F(VectorMapFileTest, EmptyDirectoryLoadsNothing) {
    // However many kinds a block would hold: with no block the mesh-info records are never read, so their
    // size is not held against the 88 bytes of the file.
    for (const int kinds : {2, 13, 1000}) {
        // Both record sizes are tried: 1000 base records alone would take 9000 bytes, yet the open
        // must succeed.
        for (const VectorMapForm& form : {kCommonForm, kBaseForm}) {
            CVectorMapWriter empty(MeshInfoForm::Common, kinds);
            CSingleFileMapLayer layer = Open(empty.Bytes(), form);
            EXPECT_EQ(layer.GetDirectoryCount(), 0);
            EXPECT_EQ(layer.GetKindCount(), kinds);
            LoadedMesh mesh(layer, 533946);
            EXPECT_EQ(mesh.result, MESH_NOT_IN_FILE) << kinds;
            EXPECT_EQ(mesh.entry.meshCode, 0u); // refused before the entry was touched
        }
    }
}

// ---- Opening

TEST_F(VectorMapFileTest, FilesThatCannotBeOpenedOrHeldThrowFromTheConstructor) {
    // The unchanged map opens, which ties the refusals below to the damage done and not to the
    // writer or the path.
    EXPECT_TRUE(Opens(MapOf({533946}).Bytes()));

    ByteVector shortHeader(87, 0);
    EXPECT_FALSE(Opens(shortHeader));

    CVectorMapWriter tooMany = MapOf({533946, 533947});
    tooMany.declaredDirectoryCount = 3; // one entry more than the file holds before its blocks end
    ByteVector bytes = tooMany.Bytes();
    // Three entries would end at 88 + 72 = 160, so at 159 bytes the last one lacks a single byte.
    bytes.resize(88 + 3 * 24 - 1);
    EXPECT_FALSE(Opens(bytes));

    // N x 24 wraps around in 32 bits to 8 bytes: refused, not read as a tiny directory.
    CVectorMapWriter wrapping = MapOf({533946});
    wrapping.declaredDirectoryCount = 0x0AAAAAABu;
    EXPECT_FALSE(Opens(wrapping.Bytes()));

    CVectorMapWriter hugeKinds = MapOf({533946});
    // Read as a signed 32-bit count this is -1; read as unsigned it means over four billion
    // records per block.
    hugeKinds.declaredKindCount = 0xFFFFFFFFu;
    EXPECT_FALSE(Opens(hugeKinds.Bytes()));

    EXPECT_THROW(CSingleFileMapLayer(nullptr, u"\\Storage Card\\map_data\\missing.map", kCommonForm),
                 CUserException);
}

TEST_F(VectorMapFileTest, OpenThatRunsOutOfMemoryFailsCleanly) {
    const ByteVector bytes = MapOf({533946, 533947}).Bytes();
    m_Device.WriteFile(kMapPath, std::string(bytes.begin(), bytes.end()));
    // Every allocation of the open fails in turn; nothing leaks (the sanitizer build checks). The device's
    // path look-up throws its CMemoryException; the directory, allocated last, makes the open fail with
    // the constructor's CUserException.
    bool opened = false;
    bool lastFailureWasTheOpen = false;
    // Each round lets one allocation more through, so the failure moves along the open until a
    // round has enough. The last failing round is the one where only the final allocation was
    // refused, and its exception type is what lastFailureWasTheOpen keeps. The bound of 64 stops
    // the loop if the open never succeeds.
    for (long allowed = 0; allowed < 64 && !opened; ++allowed) {
        CAllocationFailureGuard failure(allowed);
        try {
            CSingleFileMapLayer layer(nullptr, kMapPath, kCommonForm);
            opened = true;
        } catch (CUserException& e) {
            e.Delete();
            lastFailureWasTheOpen = true;
        } catch (CMemoryException& e) {
            e.Delete();
            lastFailureWasTheOpen = false;
        }
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(lastFailureWasTheOpen);
}

// ---- Loading

TEST_F(VectorMapFileTest, LoadedMeshHoldsMeshInfoAndDataApart) {
    CVectorMapWriter writer(MeshInfoForm::Common, 3);
    // Only the other mesh uses kind 1, so in 533946 it stands as "*", although both blocks share K
    // = 3.
    writer.Line(533946, 0, {{0, 0}, {10, 20}}).Text(533946, 2, 5, 6, u"abc").Mark(533947, 1, 1, 1, 90);
    CSingleFileMapLayer layer = Open(writer.Bytes());
    EXPECT_EQ(layer.GetKindCount(), 3);

    LoadedMesh mesh(layer, 533946);
    ASSERT_EQ(mesh.result, MESH_LOADED);
    EXPECT_EQ(mesh.entry.meshCode, 533946u);
    EXPECT_EQ(mesh.entry.directoryIndex, 0);
    EXPECT_EQ(mesh.entry.size, 0u);
    // The data size is what remains of the block after its K = 3 mesh-info records.
    EXPECT_EQ(layer.GetDataSize(&mesh.entry), writer.BlockOf(533946).size - 3 * MESH_INFO_SIZE);

    MeshKind kind{};
    EXPECT_FALSE(mesh.Kind(1, &kind)); // "*" in this mesh
    ASSERT_TRUE(mesh.Kind(2, &kind));
    EXPECT_EQ(kind.letter, 'C');
    CShortRecordReader texts(kind);
    ShortText text{};
    ASSERT_TRUE(texts.NextText(text));
    EXPECT_EQ(text.x, 5);
    EXPECT_EQ(text.y, 6);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text.text), 3), u"abc");
    EXPECT_FALSE(texts.NextText(text));
    EXPECT_FALSE(mesh.Kind(3, &kind)); // beyond K
    EXPECT_FALSE(mesh.Kind(-1, &kind));
}

TEST_F(VectorMapFileTest, BaseFormReadsNineByteMeshInfo) {
    CVectorMapWriter writer(MeshInfoForm::Base, 2);
    for (int i = 0; i < 40000; ++i) { // a count beyond 16 bits
        writer.Mark(533946, 1, static_cast<std::int16_t>(i % 100), 7, 0);
    }
    CSingleFileMapLayer layer = Open(writer.Bytes(), kBaseForm);
    LoadedMesh mesh(layer, 533946);
    ASSERT_EQ(mesh.result, MESH_LOADED);
    MeshKind kind{};
    ASSERT_TRUE(mesh.Kind(1, &kind));
    // Taken as a signed 16-bit number, 40000 would turn into 40000 - 65536 = -25536; the expected
    // count rules that reading out.
    EXPECT_EQ(kind.count, 40000);
    CShortRecordReader marks(kind);
    ShortMark mark{};
    int read = 0;
    while (marks.NextMark(mark)) {
        ++read;
    }
    EXPECT_EQ(read, 40000);
}

TEST_F(VectorMapFileTest, LoadResultsOfMissingDamagedAndRefusedMeshes) {
    CVectorMapWriter writer = MapOf({533946, 533947, 533956});
    writer.Mesh(533947).declaredBlockSize = 0xFFFFFF00u; // far beyond the file: refused before allocating
    CSingleFileMapLayer layer = Open(writer.Bytes());

    // Each LoadedMesh here is a temporary that frees its entry and unlocks at the end of its
    // statement, before the next one locks. The wrong size of one mesh must not spread: those
    // before and after it still load.
    EXPECT_EQ(LoadedMesh(layer, 533946).result, MESH_LOADED);
    EXPECT_EQ(LoadedMesh(layer, 533947).result, MESH_READ_ERROR);
    EXPECT_EQ(LoadedMesh(layer, 533956).result, MESH_LOADED);
    EXPECT_EQ(LoadedMesh(layer, 644142).result, MESH_NOT_IN_FILE);

    // A token is good only until its Unlock. The load is refused before it touches the entry, so
    // there is nothing to free afterwards.
    const std::uint32_t stale = layer.Lock();
    layer.Unlock(stale);
    MeshCacheEntry entry{};
    EXPECT_EQ(layer.LoadMeshData(533946, &entry, stale), MESH_WRONG_TOKEN);
    EXPECT_EQ(entry.meshCode, 0u);
}

TEST_F(VectorMapFileTest, BlockOfOnlyMeshInfoIsEmptyAndHoldsNoBuffers) {
    CVectorMapWriter writer = MapOf({533946});
    // This mesh stands in the directory, but its block has no data behind the K records. It is
    // reported with the same result as a code that is not listed.
    writer.EmptyMesh(533947);
    CSingleFileMapLayer layer = Open(writer.Bytes());
    LoadedMesh mesh(layer, 533947);
    EXPECT_EQ(mesh.result, MESH_NOT_IN_FILE);
    EXPECT_EQ(mesh.entry.pMeshInfo, nullptr);
    EXPECT_EQ(mesh.entry.pData, nullptr);
}

TEST_F(VectorMapFileTest, TruncatedLastBlockFailsAloneAndFreesEverything) {
    CVectorMapWriter writer = MapOf({533946, 533947});
    ByteVector bytes = writer.Bytes();
    // The cut falls at the end of the last block. Header and directory stay whole, so the open
    // still succeeds.
    bytes.resize(bytes.size() - 2);
    CSingleFileMapLayer layer = Open(bytes);
    {
        LoadedMesh cut(layer, 533947);
        EXPECT_EQ(cut.result, MESH_READ_ERROR);
        EXPECT_EQ(cut.entry.pMeshInfo, nullptr);
        EXPECT_EQ(cut.entry.pData, nullptr);
    }
    EXPECT_EQ(LoadedMesh(layer, 533946).result, MESH_LOADED);
}

TEST_F(VectorMapFileTest, OutOfMemoryForEitherBufferIsReportedAndLeavesNothing) {
    CSingleFileMapLayer layer = Open(MapOf({533946}).Bytes());
    const std::uint32_t token = layer.Lock();
    // With 0 allowed the first buffer fails. With 1 the mesh info is already held when the data
    // buffer fails, so the load has to give it back and null its pointer.
    for (long allowed : {0L, 1L}) { // the mesh info, then the data
        MeshCacheEntry entry{};
        int result = 0;
        {
            // The guard covers just the load, because the checks below may allocate memory
            // themselves.
            CAllocationFailureGuard failure(allowed);
            result = layer.LoadMeshData(533946, &entry, token);
        }
        EXPECT_EQ(result, MESH_OUT_OF_MEMORY) << allowed;
        EXPECT_EQ(entry.pMeshInfo, nullptr);
        EXPECT_EQ(entry.pData, nullptr);
    }
    layer.Unlock(token);
}

// ---- Records

TEST_F(VectorMapFileTest, RecordsFollowEachOtherByTheirOwnLengths) {
    // A short area is a 10-byte head of box and count, 4 bytes per vertex and, when the count is
    // negative, one flag for each vertex but the last: 10 + 12 + 2 = 24. A short text is a 5-byte
    // head plus its byte length. The offsets checked below come from these sums.
    CVectorMapWriter writer(MeshInfoForm::Common, 3);
    writer.Area(533946, 0, {{0, 0}, {80, 0}, {0, 80}}, {1, 0}); // c = -3: 9 + 15 = 24 bytes
    writer.Area(533946, 0, ShortRect(1, 2, 3, 4));              // c = 4: 26 bytes
    writer.Text(533946, 1, 1, 1, u"xyz");                       // b = 6: 11 bytes
    writer.Text(533946, 1, 2, 2, u"");
    writer.Add(533946, 2, 'C', TextRecord(3, 3, u"abcd", 7)); // b = 7: three characters and a dangling byte
    writer.Text(533946, 2, 4, 4, u"q");
    CSingleFileMapLayer layer = Open(writer.Bytes());
    LoadedMesh mesh(layer, 533946);
    ASSERT_EQ(mesh.result, MESH_LOADED);

    MeshKind kind{};
    ASSERT_TRUE(mesh.Kind(0, &kind));
    CShortRecordReader areas(kind);
    ShortArea area{};
    ASSERT_TRUE(areas.NextArea(area));
    EXPECT_EQ(area.vertexCount, 3);
    ASSERT_NE(area.edgeFlags, nullptr);
    EXPECT_EQ(area.edgeFlags - area.vertices, 12);
    EXPECT_EQ(area.edgeFlags[0], 1);
    EXPECT_EQ(area.edgeFlags[1], 0);
    ASSERT_TRUE(areas.NextArea(area));
    EXPECT_EQ(area.vertices - kind.first, 24 + 10);
    // The same area variable is used again, so the reader has to clear the flags pointer left by
    // the first record.
    EXPECT_EQ(area.edgeFlags, nullptr);
    EXPECT_EQ(area.box.minX, 1);
    EXPECT_EQ(area.box.maxY, 4);
    EXPECT_EQ(ShortPointAt(area.vertices, 2).x, 3);
    EXPECT_FALSE(areas.NextArea(area));

    ASSERT_TRUE(mesh.Kind(1, &kind));
    CShortRecordReader texts(kind);
    ShortText text{};
    ASSERT_TRUE(texts.NextText(text));
    EXPECT_EQ(text.byteLength, 6);
    ASSERT_TRUE(texts.NextText(text));
    EXPECT_EQ(text.text - kind.first, 11 + 5);
    EXPECT_EQ(text.byteLength, 0);

    ASSERT_TRUE(mesh.Kind(2, &kind));
    CShortRecordReader odd(kind);
    ASSERT_TRUE(odd.NextText(text));
    EXPECT_EQ(text.byteLength, 7);
    ASSERT_TRUE(odd.NextText(text));
    // The first text takes 5 + 7 = 12 bytes. Rounding its odd length to whole characters would
    // start the next record a byte off, and its x would no longer read 4.
    EXPECT_EQ(text.text - kind.first, 12 + 5);
    EXPECT_EQ(text.x, 4);
}

TEST_F(VectorMapFileTest, KindsThatDrawNothingAndRecordsBeyondTheData) {
    // Each kind breaks one thing. Kinds 0 to 2 are refused by the kind look-up, kind 3 passes
    // there and fails in the reader, and kind 4 gives its one good record before the data runs
    // out.
    CVectorMapWriter writer(MeshInfoForm::Common, 5);
    writer.Mark(533946, 0, 1, 1, 0);
    writer.Mesh(533946).kinds[0].letter = '*';
    writer.Mesh(533946).kinds[0].declaredCount = 5; // "*" with a count: nothing
    writer.Area(533946, 1, ShortRect(0, 0, 8, 8));
    writer.Mesh(533946).kinds[1].declaredCount = 0; // "P" with count 0: nothing
    writer.Mark(533946, 2, 0, 0, 0);
    writer.Mesh(533946).kinds[2].declaredOffset = 100000; // outside the block
    writer.Add(533946, 3, 'L', ShortLineRecord({{0, 0}, {1, 1}}));
    // The count follows the 8-byte box, so bytes 8 and 9 together give 0xFFFF, which is -1 in 16
    // bits.
    writer.Mesh(533946).kinds[3].records[8] = 0xFF; // point count -1
    writer.Mesh(533946).kinds[3].records[9] = 0xFF;
    writer.Line(533946, 4, {{0, 0}, {5, 5}});
    writer.Mesh(533946).kinds[4].declaredCount = 3; // two records more than the data holds
    CSingleFileMapLayer layer = Open(writer.Bytes());
    LoadedMesh mesh(layer, 533946);
    ASSERT_EQ(mesh.result, MESH_LOADED);

    MeshKind kind{};
    EXPECT_FALSE(mesh.Kind(0, &kind));
    EXPECT_FALSE(mesh.Kind(1, &kind));
    EXPECT_FALSE(mesh.Kind(2, &kind));
    EXPECT_FALSE(mesh.Kind(5, &kind));

    ASSERT_TRUE(mesh.Kind(4, &kind)); // the last records of the block
    CShortRecordReader lines(kind);
    ShortLine line{};
    EXPECT_TRUE(lines.NextLine(line));
    EXPECT_FALSE(lines.NextLine(line)); // the second would start at the end of the data
    // Once the walk has ended, a further call must go on returning false.
    EXPECT_FALSE(lines.NextLine(line));

    ASSERT_TRUE(mesh.Kind(3, &kind));
    CShortRecordReader negative(kind);
    EXPECT_FALSE(negative.NextLine(line));
}

TEST_F(VectorMapFileTest, LongRecordsFollowEachOtherByTheirOwnLengths) {
    // Long records have 32-bit coordinates but keep a 16-bit count and a one-byte text length.
    // Heads are 16 + 2 = 18 bytes for areas and lines and 8 + 1 = 9 for texts, so the first area
    // takes 18 + 32 + 3 = 53. Values such as 70000 do not fit in 16 bits, so a shortened read
    // would show.
    CVectorMapWriter writer(MeshInfoForm::Common, 3);
    writer.Area32(5339, 0, LongRect(-70000, 0, 90000, 65536), {1, 0, 1}); // c = -4: 17 + 36 = 53 bytes
    writer.Area32(5339, 0, {{0, 0}, {80000, 0}, {0, 80000}});             // c = 3: 18 + 24 = 42 bytes
    writer.Line32(5339, 1, {{1, 2}, {3, 4}});                             // n = 2: 34 bytes
    writer.Line32(5339, 1, {{100000, -5}});
    writer.Text32(5339, 2, 70000, -1, u"abc");                  // b = 6: 15 bytes
    writer.Add(5339, 2, 'C', LongTextRecord(3, 3, u"abcd", 7)); // b = 7: three characters and a dangling byte
    writer.Text32(5339, 2, 4, 4, u"");
    CSingleFileMapLayer layer = Open(writer.Bytes());
    LoadedMesh mesh(layer, 5339);
    ASSERT_EQ(mesh.result, MESH_LOADED);

    MeshKind kind{};
    ASSERT_TRUE(mesh.Kind(0, &kind));
    CLongRecordReader areas(kind);
    LongArea area{};
    ASSERT_TRUE(areas.NextArea(area));
    EXPECT_EQ(area.vertexCount, 4);
    EXPECT_EQ(area.box.minX, -70000);
    EXPECT_EQ(area.box.maxX, 90000);
    EXPECT_EQ(area.box.maxY, 65536);
    EXPECT_EQ(LongPointAt(area.vertices, 2).x, 90000);
    EXPECT_EQ(LongPointAt(area.vertices, 2).y, 65536);
    ASSERT_NE(area.edgeFlags, nullptr);
    EXPECT_EQ(area.edgeFlags - area.vertices, 32);
    EXPECT_EQ(area.edgeFlags[0], 1);
    EXPECT_EQ(area.edgeFlags[1], 0);
    EXPECT_EQ(area.edgeFlags[2], 1);
    ASSERT_TRUE(areas.NextArea(area));
    EXPECT_EQ(area.vertices - kind.first, 53 + 18);
    EXPECT_EQ(area.vertexCount, 3);
    EXPECT_EQ(area.edgeFlags, nullptr);
    EXPECT_FALSE(areas.NextArea(area));

    ASSERT_TRUE(mesh.Kind(1, &kind));
    CLongRecordReader lines(kind);
    LongLine line{};
    ASSERT_TRUE(lines.NextLine(line));
    EXPECT_EQ(line.pointCount, 2);
    ASSERT_TRUE(lines.NextLine(line));
    EXPECT_EQ(line.points - kind.first, 34 + 18);
    EXPECT_EQ(LongPointAt(line.points, 0).x, 100000);
    EXPECT_EQ(LongPointAt(line.points, 0).y, -5);
    EXPECT_FALSE(lines.NextLine(line));

    ASSERT_TRUE(mesh.Kind(2, &kind));
    CLongRecordReader texts(kind);
    LongText text{};
    ASSERT_TRUE(texts.NextText(text));
    EXPECT_EQ(text.x, 70000);
    EXPECT_EQ(text.y, -1);
    EXPECT_EQ(RecordText(text.text, text.byteLength), CString(u"abc"));
    ASSERT_TRUE(texts.NextText(text));
    EXPECT_EQ(text.text - kind.first, 15 + 9);
    EXPECT_EQ(text.byteLength, 7);
    ASSERT_TRUE(texts.NextText(text));
    EXPECT_EQ(text.text - kind.first, 15 + 16 + 9);
    EXPECT_EQ(text.x, 4);
    EXPECT_EQ(text.byteLength, 0);
}

TEST_F(VectorMapFileTest, LongRecordsReachingBeyondTheDataEndTheWalk) {
    CVectorMapWriter writer(MeshInfoForm::Common, 3);
    writer.Line32(5339, 0, {{0, 0}, {1, 1}});
    writer.Mesh(5339).kinds[0].records[16] = 0xFF; // point count -1
    writer.Mesh(5339).kinds[0].records[17] = 0xFF;
    // This line is sound, but no length can be derived from the -1 before it, so the walk never
    // reaches it and both calls below return false.
    writer.Line32(5339, 0, {{0, 0}, {1, 1}});
    writer.Text32(5339, 1, 1, 1, u"ab");
    // The length byte follows the 8 bytes of x and y. Behind it lie 4 bytes of text and the area's
    // 18 + 32 + 3 = 53, together 57, so a length of 200 reaches past the end of the block.
    writer.Mesh(5339).kinds[1].records[8] = 200; // a text longer than the data left
    // The last kind of the block: an area with one record more than the data holds.
    writer.Area32(5339, 2, LongRect(0, 0, 5, 5), {1, 1, 1});
    writer.Mesh(5339).kinds[2].declaredCount = 2;
    CSingleFileMapLayer layer = Open(writer.Bytes());
    LoadedMesh mesh(layer, 5339);
    ASSERT_EQ(mesh.result, MESH_LOADED);

    MeshKind kind{};
    ASSERT_TRUE(mesh.Kind(0, &kind));
    CLongRecordReader lines(kind);
    LongLine line{};
    EXPECT_FALSE(lines.NextLine(line));
    EXPECT_FALSE(lines.NextLine(line));

    ASSERT_TRUE(mesh.Kind(1, &kind));
    CLongRecordReader texts(kind);
    LongText text{};
    EXPECT_FALSE(texts.NextText(text));

    ASSERT_TRUE(mesh.Kind(2, &kind));
    CLongRecordReader areas(kind);
    LongArea area{};
    EXPECT_TRUE(areas.NextArea(area));
    EXPECT_FALSE(areas.NextArea(area)); // would start at the end of the data
}
