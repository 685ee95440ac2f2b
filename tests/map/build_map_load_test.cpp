/*
 * Checks how CBuildMap finds and loads one mesh's block from a cell file. The tests build a file
 * in memory with CBuildMapWriter, sometimes bend a slot or cut the end, and write it to a
 * temporary device. A CLoadProbe around a layer then loads single meshes and exposes the result
 * code, the cache entry and the bytes read. Layers remember a cell file that was missing, so tests
 * that change the file afterwards make a new layer to see it.
 */
#include "common/navi_common.h"
#include "map/build_map.h"
#include "tests/fixtures/temp_device.h"
#include "tests/map/load_probe.h"
#include "tools/writers/build_map_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr std::uint32_t kCell = 5339;
constexpr std::uint32_t kMesh = 53394567;
// The absolute form of the relative folder the layers are given; the two must name the same place,
// or the layers miss the written files.
constexpr std::u16string_view kFolder = u"\\Storage Card\\map_data\\buildmap\\";

// Copies by iterator range, so zero bytes inside a block survive and the strings compare over
// their full length.
std::string AsString(const ByteVector& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class BuildMapLoadTest : public testing::Test {
protected:
    CTempDevice m_Device;
    CNaviCommon m_Common;
    // Keeps a pointer to m_Common, so it must stay declared after it: built later, destroyed
    // earlier.
    CBuildMap m_Layer{&m_Common, u"map_data\\buildmap\\", u"D%s.MAP"};
};

} // namespace

TEST_F(BuildMapLoadTest, MeshBlockComesFromItsCellsSlot) {
    // The last four digits 4567 give (4 x 8 + 5) x 100 + 67 = 3767: an 8 x 8 grid of second-level
    // meshes with 100 slots apiece.
    EXPECT_EQ(CBuildMapWriter::SlotIndex(kMesh), 3767);
    EXPECT_EQ(CBuildMap::GetSlotIndex(kMesh), 3767); // file offset 80 + 16 x 3767 = 60352
    EXPECT_EQ(CBuildMap::GetSlotIndex(53390000), 0);
    EXPECT_EQ(CBuildMap::GetSlotIndex(53397799), 6399);
    EXPECT_EQ(CBuildMap::GetSlotIndex(53398000), -1); // no second-level row 8

    CBuildMapWriter writer(kCell);
    writer.Area(kMesh, 2, HalfRect(100, 100, 400, 300)).Line(kMesh, 7, {{0, 0}, {100, 100}});
    writer.Area(53390000, 0, HalfRect(0, 0, 50, 50));
    writer.Area(53397799, 99, HalfRect(10, 10, 60, 60), 0, 'T');
    writer.Write(m_Device, kFolder);
    const ByteVector file = writer.Bytes();
    // Joins the low three bytes of the slot, lowest first, which is enough while the block starts
    // below 16 MB.
    EXPECT_EQ(file[60352] | (file[60353] << 8) | (file[60354] << 16), writer.BlockOf(kMesh).offset);

    CLoadProbe probe(m_Layer);
    for (const std::uint32_t code : {kMesh, 53390000u, 53397799u}) {
        ASSERT_EQ(probe.Load(code), MESH_LOADED) << code;
        const auto place = writer.BlockOf(code);
        EXPECT_EQ(probe.Entry().meshCode, code);
        EXPECT_EQ(probe.Entry().directoryIndex, 0);
        // The entry's size leaves out the 700 bytes of mesh-info records, while the comparison
        // below covers the whole block with them.
        EXPECT_EQ(probe.Entry().size, place.size - 700);
        EXPECT_EQ(probe.Block(), AsString(ByteVector(file.begin() + place.offset,
                                                     file.begin() + place.offset + place.size)));
    }
}

// A slot that describes no buildings gives MESH_NOT_IN_FILE, distinct from the MESH_READ_ERROR of
// a damaged file: offset zero or negative, size zero, or a size that leaves nothing after the 700
// bytes of mesh-info records.
TEST_F(BuildMapLoadTest, SlotsWithoutBuildingsHoldNoBuffers) {
    CBuildMapWriter writer(kCell);
    writer.Area(kMesh, 2, HalfRect(100, 100, 400, 300));
    const auto place = writer.BlockOf(kMesh);
    const auto offset = static_cast<std::int32_t>(place.offset);
    writer.SetSlot(53391111, 0, 800);
    writer.SetSlot(53392222, -5, 800);
    writer.SetSlot(53393333, offset, 700); // exactly its mesh-info records
    writer.SetSlot(53394444, offset, 0);
    writer.Write(m_Device, kFolder);

    CLoadProbe probe(m_Layer);
    // 53395555 was never given a slot or a building, so it covers an untouched table entry.
    for (const std::uint32_t code : {53391111u, 53392222u, 53393333u, 53394444u, 53395555u}) {
        EXPECT_EQ(probe.Load(code), MESH_NOT_IN_FILE) << code;
        EXPECT_FALSE(probe.HoldsBuffers()) << code;
    }
    EXPECT_EQ(probe.Load(kMesh), MESH_LOADED);
}

TEST_F(BuildMapLoadTest, DamagedFilesLoadNothing) {
    CBuildMapWriter base(kCell);
    base.Area(53390000, 0, HalfRect(0, 0, 50, 50));
    base.Area(kMesh, 2, HalfRect(100, 100, 400, 300));
    const auto first = base.BlockOf(53390000);
    const auto last = base.BlockOf(kMesh);
    const std::size_t fileSize = base.Bytes().size();

    // cutAt shortens the written file to that many bytes; slot replaces the mesh's offset and
    // size. Leaving both empty would write the file intact.
    struct Case {
        const char* what;
        std::uint32_t mesh;
        std::optional<std::size_t> cutAt;
        std::optional<std::pair<std::int32_t, std::int32_t>> slot;
        int expected;
    };
    // Adding 0x7FFFFFFF to the block's offset passes the signed 32-bit range, so a bounds check
    // must not rely on that sum. The table takes 6400 slots of 16 bytes after byte 80 and ends at
    // 102480. With the file cut at 60000, slot 0 at byte 80 is still there, yet the load must fail
    // because the table is incomplete.
    const Case cases[] = {
        {"block offset beyond the end",
         kMesh,
         {},
         std::pair{static_cast<std::int32_t>(fileSize + 10), 800},
         MESH_READ_ERROR},
        {"block size beyond the end",
         kMesh,
         {},
         std::pair{static_cast<std::int32_t>(last.offset), 100000},
         MESH_READ_ERROR},
        {"huge block size",
         kMesh,
         {},
         std::pair{static_cast<std::int32_t>(last.offset), 0x7FFFFFFF},
         MESH_READ_ERROR},
        {"file cut inside the block", kMesh, fileSize - 5, {}, MESH_READ_ERROR},
        {"an earlier block of a cut file", 53390000, fileSize - 5, {}, MESH_LOADED},
        {"file cut inside the slot table", 53390000, 60000, {}, MESH_READ_ERROR},
        {"empty file", 53390000, 0, {}, MESH_READ_ERROR},
    };
    for (const Case& c : cases) {
        // Works on a copy, so one case's cut or slot does not carry over into the next.
        CBuildMapWriter writer = base;
        writer.cutAt = c.cutAt;
        if (c.slot) {
            writer.SetSlot(c.mesh, c.slot->first, c.slot->second);
        }
        writer.Write(m_Device, kFolder);
        CBuildMap layer(&m_Common, u"map_data\\buildmap\\", u"D%s.MAP");
        CLoadProbe probe(layer);
        EXPECT_EQ(probe.Load(c.mesh), c.expected) << c.what;
        if (c.expected != MESH_LOADED) {
            EXPECT_FALSE(probe.HoldsBuffers()) << c.what;
        } else {
            // The one case expected to load uses mesh 53390000, hence the size of the first block.
            EXPECT_EQ(probe.Entry().size, first.size - 700) << c.what;
        }
    }
}

TEST_F(BuildMapLoadTest, MissingCellFileIsNotOpenedAgainInTheFrame) {
    CLoadProbe probe(m_Layer);
    EXPECT_EQ(probe.Load(kMesh), MESH_READ_ERROR);
    // Failed before the entry was prepared: the cache keeps it reserved.
    EXPECT_EQ(probe.Entry().meshCode, 0u);
    EXPECT_EQ(probe.Entry().directoryIndex, MESH_ENTRY_RESERVED);

    CBuildMapWriter writer(kCell);
    writer.Area(kMesh, 2, HalfRect(100, 100, 400, 300));
    writer.Area(53390000, 0, HalfRect(0, 0, 50, 50));
    writer.Write(m_Device, kFolder);
    // The cell's file is remembered as missing for every mesh of the cell until the next frame.
    EXPECT_EQ(probe.Load(kMesh), MESH_READ_ERROR);
    EXPECT_EQ(probe.Load(53390000), MESH_READ_ERROR);

    // Another layer (a new frame of its own) finds it.
    CBuildMap fresh(&m_Common, u"map_data\\buildmap\\", u"D%s.MAP");
    CLoadProbe freshProbe(fresh);
    EXPECT_EQ(freshProbe.Load(kMesh), MESH_LOADED);
}

TEST_F(BuildMapLoadTest, FolderAndPatternNameTheFile) {
    CBuildMapWriter writer(kCell);
    writer.Area(kMesh, 2, HalfRect(100, 100, 400, 300));
    const ByteVector bytes = writer.Bytes();
    m_Device.WriteFile(u"\\Storage Card\\BUILD\\bld5339.dat", AsString(bytes));

    // Has neither the device root nor a closing backslash, yet must reach the same file as the
    // absolute folder below.
    CBuildMap relative(&m_Common, u"BUILD", u"bld%s.dat");
    CBuildMap absolute(&m_Common, u"\\Storage Card\\BUILD\\", u"bld%s.dat");
    CBuildMap wrongPattern(&m_Common, u"BUILD", u"D%s.MAP");
    // The first %s takes the cell number, so the name still comes out as bld5339.dat.
    CBuildMap oddPattern(&m_Common, u"BUILD", u"bld%s%s%d.dat"); // fields without arguments print nothing
    for (CBuildMap* layer : {&relative, &absolute, &oddPattern}) {
        CLoadProbe probe(*layer);
        EXPECT_EQ(probe.Load(kMesh), MESH_LOADED);
    }
    CLoadProbe probe(wrongPattern);
    EXPECT_EQ(probe.Load(kMesh), MESH_READ_ERROR);
}

// A load with a token other than the one Lock returned must be refused before it touches the
// entry.
TEST_F(BuildMapLoadTest, WrongTokenLoadsNothing) {
    CBuildMapWriter writer(kCell);
    writer.Area(kMesh, 2, HalfRect(100, 100, 400, 300));
    writer.Write(m_Device, kFolder);
    const std::uint32_t token = m_Layer.Lock();
    MeshCacheEntry entry{0, MESH_ENTRY_RESERVED, nullptr, 0, nullptr, 1};
    EXPECT_EQ(m_Layer.LoadMeshData(kMesh, &entry, token + 1), MESH_WRONG_TOKEN);
    EXPECT_EQ(entry.meshCode, 0u);
    EXPECT_EQ(entry.pData, nullptr);
    // Gives the lock back with the token that took it, not the altered one.
    m_Layer.Unlock(token);
}

TEST_F(BuildMapLoadTest, OutOfMemoryLeavesNothingBehind) {
    CBuildMapWriter writer(kCell);
    writer.Area(kMesh, 2, HalfRect(100, 100, 400, 300));
    writer.Write(m_Device, kFolder);
    // Passes a function that makes layers instead of one layer, so the helper can start from a
    // layer with no earlier state.
    ExpectLoadsAfterRunningOutOfMemory(
        [&] { return CBuildMap(&m_Common, u"map_data\\buildmap\\", u"D%s.MAP"); }, kMesh);
}
