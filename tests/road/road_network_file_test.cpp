// Opening the road data and road name files: header, data version and mesh directory.
#include "platform/base/exceptions.h"
#include "tests/fixtures/open_descriptors.h"
#include "tests/road/road_test_support.h"

#include <functional>

namespace {

class RoadNetworkFileTest : public testing::Test {
protected:
    // Writes the files and answers whether a road network can be built on them.
    bool Opens(const RoadDataFiles& files) {
        // Replaces the files of an earlier call. The network built below is gone by the time the
        // function returns, so its files are closed before the next write.
        files.Write(m_device);
        try {
            CRoadNetwork network(&m_common, CString(kRoadDataPath), CString(kRoadNamePath));
            // Reached only if the constructor did not throw. An exception of another type is not
            // caught and fails the test, so false means a refusal by CUserException alone.
            return true;
        } catch (CUserException& e) {
            e.Delete();
            return false;
        }
    }

    // Files of empty meshes with these codes.
    static RoadDataFiles MeshesOf(std::initializer_list<std::uint32_t> codes,
                                  const RoadDataVersion& version = {}) {
        std::vector<RoadMeshModel> meshes;
        for (std::uint32_t code : codes) {
            meshes.push_back(RoadMeshModel{code, {}, {}, {}, {}});
        }
        return WriteRoadData(meshes, {}, version);
    }

    CTempDevice m_device;
    CNaviCommon m_common;
};

} // namespace

TEST_F(RoadNetworkFileTest, ReadsTheDirectoryAndTheDataVersion) {
    FourMeshNetwork().Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);

    EXPECT_EQ(network->GetMeshCount(), 4);
    const std::uint32_t codes[] = {kSouthWest, kSouthEast, kNorthWest, kNorthEast};
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(network->GetMeshCode(i), codes[i]);
        EXPECT_EQ(network->FindMesh(codes[i]), i);
        ASSERT_NE(network->GetMeshEntry(i), nullptr);
        EXPECT_EQ(network->GetMeshEntry(i)->meshCode, codes[i]);
    }
    // Index 4 is one past the last mesh. An index outside the directory answers code 0 or a null
    // entry, so callers can probe without checking the count first.
    EXPECT_EQ(network->GetMeshCode(4), 0u);
    EXPECT_EQ(network->GetMeshCode(-1), 0u);
    EXPECT_EQ(network->GetMeshEntry(4), nullptr);

    const RoadDataVersion version;
    EXPECT_EQ(network->GetVersionWord(), version.word);
    EXPECT_EQ(network->GetVersionHalf(), version.half);
    EXPECT_EQ(network->GetVersionByte(), version.byte);
}

TEST_F(RoadNetworkFileTest, VersionByteIsSigned) {
    // Each value has its top bit set, so a wrong sign shows: the half word must stay 65534 and not
    // become -2, while the byte 0xFF must read as -1 and not 255.
    MeshesOf({533946}, RoadDataVersion{0xFEDCBA98, 0xFFFE, -1}).Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);
    EXPECT_EQ(network->GetVersionWord(), 0xFEDCBA98u);
    EXPECT_EQ(network->GetVersionHalf(), 0xFFFE);
    EXPECT_EQ(network->GetVersionByte(), -1);
}

TEST_F(RoadNetworkFileTest, FindMeshSearchesUnsignedCodes) {
    // The codes ascend as unsigned numbers. Read as signed, 0x80000001 is -2147483647 and would
    // belong before 533946, so an ordered search with signed comparisons would miss it in last
    // place.
    MeshesOf({533946, 543946, 0x80000001u}).Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);
    const struct {
        std::uint32_t code;
        std::int32_t index;
    } cases[] = {
        {533946, 0},       {543946, 1}, {0x80000001u, 2}, // each code
        {533947, -1},                                     // between two codes
        {0x80000002u, -1},                                // above the last
        {0, -1},                                          // below the first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(network->FindMesh(c.code), c.index) << c.code;
    }
}

TEST_F(RoadNetworkFileTest, AnEmptyDirectoryFindsNothing) {
    const RoadDataFiles files = MeshesOf({});
    // 80 bytes of header and 4 of mesh count, with no directory entry after them.
    ASSERT_EQ(files.data.size(), 84u);
    files.Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);
    EXPECT_EQ(network->GetMeshCount(), 0);
    EXPECT_EQ(network->FindMesh(533946), -1);
    EXPECT_EQ(network->GetMeshCode(0), 0u);
}

TEST_F(RoadNetworkFileTest, DamagedOrMissingFilesAreRefused) {
    const RoadDataFiles good = MeshesOf({533946, 533947});
    // Shows that the undamaged files open, so that each refusal below comes from its row's damage.
    ASSERT_TRUE(Opens(good));

    // The count stands at byte 80 and entries of 172 bytes start at 84. Cutting at 82 halves the
    // count; a count of 3 needs a directory up to 84 + 3 * 172 = 600. 0x7FFFFFFF entries exceed 32
    // bits in bytes, so the check must not wrap round to a small size.
    const struct {
        const char* legend;
        std::function<void(RoadDataFiles&)> damage;
    } cases[] = {
        {"header cut", [](RoadDataFiles& f) { f.data.resize(60); }},
        {"no mesh count", [](RoadDataFiles& f) { f.data.resize(82); }},
        {"count promises more meshes than the file holds",
         [](RoadDataFiles& f) { PatchUInt32(f.data, 80, 3); }},
        {"directory cut in its last entry", [](RoadDataFiles& f) { f.data.resize(84 + 172 + 100); }},
        {"count whose directory does not fit in 32 bits",
         [](RoadDataFiles& f) { PatchUInt32(f.data, 80, 0x7FFFFFFF); }},
        {"name file shorter than its header", [](RoadDataFiles& f) { f.names.resize(79); }},
    };
    for (const auto& c : cases) {
        RoadDataFiles files = good;
        c.damage(files);
        EXPECT_FALSE(Opens(files)) << c.legend;
    }
}

TEST_F(RoadNetworkFileTest, AMissingNameFileClosesTheDataFileAgain) {
    MeshesOf({533946}).Write(m_device);
    // Taken after the files are written, so that only the constructor can change the number.
    const std::size_t before = OpenDescriptors();
    // The data file is already open when the name file turns out to be missing. A constructor that
    // throws gets no destructor call, so closing the data file falls to the members built so far
    // or to the constructor itself.
    EXPECT_THROW(CRoadNetwork(&m_common, CString(kRoadDataPath), CString(u"\\Storage Card\\ROAD\\NONE.DAT")),
                 CUserException);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_THROW(CRoadNetwork(&m_common, CString(u"\\Storage Card\\ROAD\\NONE.DAT"), CString(kRoadNamePath)),
                 CUserException);
    EXPECT_EQ(OpenDescriptors(), before);
}
