// The elevation file: opening, the index and its search, mesh loads, and damaged files.
#include "tests/map/load_probe.h"
#include "tests/terrain/terrain_scene.h"

#include <string>

namespace {

// Adds to the terrain scene a way to turn a refused construction into a plain false, so that one
// test can try many damaged byte images in a row, all written to the same path.
class ElevationFileTest : public TerrainScene {
protected:
    // Whether a layer of the form can be built from the bytes.
    bool Opens(const std::vector<std::uint8_t>& bytes, const ElevationGridForm& form = SEA_LEVEL_50_FORM) {
        m_Device.WriteFile(kGridPath, std::string(bytes.begin(), bytes.end()));
        try {
            // The layer itself is not kept: what counts is whether its construction throws.
            OpenGrid(&m_Common, CString(kGridPath), form);
            return true;
        } catch (CUserException& e) {
            // Only a CUserException counts as a refusal. Another exception type, such as one for
            // lack of memory, is not caught here and fails the test.
            e.Delete();
            return false;
        }
    }
};

// The first sample of a loaded grid block.
std::uint16_t FirstSample(const MeshCacheEntry& entry) {
    const auto* bytes = static_cast<const std::uint8_t*>(entry.pData);
    // Samples are stored low byte first: 1000 is 0x03E8, kept as E8 03, and 0xE8 | 0x03 << 8 gives
    // 1000 again.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

} // namespace

TEST_F(ElevationFileTest, ConstructionFailsWithoutAFileOrAWholeIndex) {
    EXPECT_THROW(CSeaLevel50(&m_Common, CString()), CUserException);
    EXPECT_THROW(CSeaLevel5(&m_Common, CString(u"\\Storage Card\\map_data\\none.dat")), CUserException);

    CElevationFileWriter two(SEA_LEVEL_50_FORM);
    two.Flat(533946, 1000).Flat(533947, 1000);
    const std::vector<std::uint8_t> whole = two.Bytes();
    // The uncut file has to open first, otherwise the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(Opens(whole));
    // Cut inside the header, inside the count, inside the index.
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{80}, std::size_t{83}, std::size_t{84 + 23}}) {
        // The count ends at byte 84 and two index entries of 12 bytes follow, so 83 and 84 + 23 =
        // 107 each stop one byte short.
        EXPECT_FALSE(
            Opens(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length))))
            << length << " bytes";
    }
    // Counts the file cannot hold, also where the index size overflows 32 bits (x 12 = 2^32 + 8), are refused
    // before anything is allocated for them.
    for (const std::uint32_t count : {20000u, 0x15555556u, 0xffffffffu}) {
        // Damages a copy, so each count is tried on an otherwise good file.
        CElevationFileWriter damaged = two;
        damaged.declaredCount = count;
        EXPECT_FALSE(Opens(damaged.Bytes())) << count;
    }
}

TEST_F(ElevationFileTest, EmptyIndexLoadsNothing) {
    CElevationFileWriter empty(SEA_LEVEL_50_FORM);
    auto layer = Open(empty, SEA_LEVEL_50_FORM);
    EXPECT_EQ(layer->GetIndexCount(), 0u);
    {
        // The inner block ends the probe before the height is asked for.
        CLoadProbe probe(*layer);
        for (const std::uint32_t code : {0u, 533946u, 0xffffffffu}) {
            EXPECT_EQ(probe.Load(code), MESH_NOT_IN_FILE) << code;
        }
    }
    EXPECT_EQ(layer->GetHeight(MapPoint{5000, 5000}), ELEVATION_NO_HEIGHT);
}

TEST_F(ElevationFileTest, IndexSearchFindsOnlyListedCodesInUnsignedOrder) {
    CElevationFileWriter writer(SEA_LEVEL_2000_FORM);
    // The last code would be negative as a signed number and sort before 100, so a signed
    // comparison would lose it.
    const std::uint32_t listed[] = {100, 200, 300, 0x80000000u};
    for (std::size_t i = 0; i < std::size(listed); ++i) {
        // Each block gets its own sample, 2000 to 2003, which shows below that the right block was
        // read and not just some block.
        writer.Flat(listed[i], static_cast<std::uint16_t>(2000 + i));
    }
    auto layer = Open(writer, SEA_LEVEL_2000_FORM);
    CLoadProbe probe(*layer);
    for (std::size_t i = 0; i < std::size(listed); ++i) {
        ASSERT_EQ(probe.Load(listed[i]), MESH_LOADED) << listed[i];
        EXPECT_EQ(probe.Entry().meshCode, listed[i]);
        EXPECT_EQ(probe.Entry().directoryIndex, static_cast<std::int32_t>(i));
        EXPECT_EQ(probe.Entry().size, 0u);
        EXPECT_EQ(probe.Entry().pMeshInfo, nullptr);
        EXPECT_EQ(FirstSample(probe.Entry()), 2000 + i);
    }
    // Tries below the first code, between neighbours and above the last; 0x7fffffff lies between
    // 300 and 0x80000000.
    for (const std::uint32_t code : {0u, 99u, 150u, 301u, 0x7fffffffu, 0xffffffffu}) {
        EXPECT_EQ(probe.Load(code), MESH_NOT_IN_FILE) << code;
        // A failed load must leave no buffers with the probe.
        EXPECT_FALSE(probe.HoldsBuffers());
    }
    // Code 100 is listed, so this refusal comes from the token and not from the search.
    EXPECT_EQ(layer->LoadMeshData(100, nullptr, 0), MESH_WRONG_TOKEN);
}

TEST_F(ElevationFileTest, BlocksOutsideTheFileAreReadErrors) {
    CElevationFileWriter writer(SEA_LEVEL_50_FORM);
    writer.Flat(533946, 1100).Flat(533947, 1200).Flat(533956, 1300);
    // The middle block's offset points past the end; the file ends inside the last block.
    writer.declaredOffsets[533947] = 0xfffffff0u;
    // Leaves the last block one byte short.
    writer.cutAt = writer.OffsetOf(533956) + SEA_LEVEL_50_FORM.BlockBytes() - 1;
    // Opening still succeeds because the index is whole; the damage shows only when a block is
    // loaded.
    auto layer = Open(writer, SEA_LEVEL_50_FORM);
    {
        CLoadProbe probe(*layer);
        EXPECT_EQ(probe.Load(533946), MESH_LOADED);
        EXPECT_EQ(probe.Load(533947), MESH_READ_ERROR);
        EXPECT_EQ(probe.Load(533956), MESH_READ_ERROR);
    }
    // The three points lie in 533946, 533947 and 533956 in turn, so a damaged neighbour does not
    // spoil the good block.
    EXPECT_DOUBLE_EQ(layer->GetHeight(MapPoint{5000, 5000}), 10.0);
    EXPECT_EQ(layer->GetHeight(MapPoint{15000, 5000}), ELEVATION_NO_HEIGHT);
    EXPECT_EQ(layer->GetHeight(MapPoint{5000, 15000}), ELEVATION_NO_HEIGHT);
}

TEST_F(ElevationFileTest, LoadThatRunsOutOfMemoryLoadsOnceMemoryIsBack) {
    CElevationFileWriter writer(SEA_LEVEL_5_FORM);
    writer.Flat(53394600, 1000);
    writer.Write(m_Device, kGridPath);
    ExpectLoadsAfterRunningOutOfMemory([this] { return CSeaLevel5(&m_Common, CString(kGridPath)); },
                                       53394600);
}

TEST_F(ElevationFileTest, ConstructionThatRunsOutOfMemoryLeavesNothing) {
    CElevationFileWriter writer(SEA_LEVEL_500_FORM);
    writer.Flat(5339, 1000).Flat(5340, 1000);
    writer.Write(m_Device, kGridPath);
    // Each pass allows one more allocation than the last, so the failure moves through the
    // construction step by step until a pass succeeds.
    for (long allowed = 0;; ++allowed) {
        std::unique_ptr<CSeaLevel500> layer;
        try {
            // Lives inside the try block, so it is gone before the handler or the check below runs
            // and may allocate.
            CAllocationFailureGuard failing(allowed);
            layer = std::make_unique<CSeaLevel500>(&m_Common, CString(kGridPath));
        } catch (CException& e) {
            e.Delete(); // out of memory, or the index could not be had; nothing stays behind
            continue;
        }
        // The first construction that succeeds must have the full index, not a part of it.
        EXPECT_EQ(layer->GetIndexCount(), 2u) << "after " << allowed << " allocations";
        break;
    }
}
