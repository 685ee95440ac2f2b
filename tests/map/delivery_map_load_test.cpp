/*
 * Loads single delivery map meshes through CLoadProbe from files on a temporary device and checks
 * the result code, the cache entry and the bytes read. A file is found by a folder and a name
 * pattern filled with the mesh's cell and code, and it must be longer than the 700 bytes of mesh
 * info. A layer remembers a mesh whose file was missing or damaged, so a new attempt needs a new
 * layer.
 */
#include "common/navi_common.h"
#include "map/delivery_map.h"
#include "tests/fixtures/temp_device.h"
#include "tests/map/load_probe.h"
#include "tools/writers/delivery_map_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr std::uint32_t kMesh = 53394567;
constexpr std::u16string_view kFolder = u"\\Storage Card\\map_data\\deliverymap\\";

class DeliveryMapLoadTest : public testing::Test {
protected:
    CTempDevice m_Device;
    CNaviCommon m_Common;
    CDeliveryMap m_Layer{&m_Common, u"map_data\\deliverymap\\", u"%s\\W%s.MAP"};
};

// Gives 0, 7, 14 and so on, wrapping at 256. No value repeats within 256 bytes, so a block read
// from a slightly wrong offset fails the comparison.
ByteVector Filled(std::size_t size) {
    ByteVector bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    return bytes;
}

} // namespace

TEST_F(DeliveryMapLoadTest, MeshFileLiesInItsCellFolder) {
    EXPECT_EQ(CDeliveryMapWriter::RelativePath(kMesh), u"5339\\W53394567.MAP");
    const ByteVector file = Filled(1000);
    m_Device.WriteFile(u"\\Storage Card\\map_data\\deliverymap\\5339\\W53394567.MAP",
                       std::string(file.begin(), file.end()));

    CLoadProbe probe(m_Layer);
    ASSERT_EQ(probe.Load(kMesh), MESH_LOADED);
    EXPECT_EQ(probe.Entry().meshCode, kMesh);
    EXPECT_EQ(probe.Entry().size, 300u); // 700 bytes of mesh info, 300 of data
    // The block holds the mesh info and the data in one piece, while the entry's size counts only
    // the data.
    EXPECT_EQ(probe.Block(), std::string(file.begin(), file.end()));
    // The neighbour has no file.
    EXPECT_EQ(probe.Load(kMesh + 1), MESH_READ_ERROR);
}

TEST_F(DeliveryMapLoadTest, DamagedFilesAreReadErrorsAndRemembered) {
    // Not longer than the mesh info: no data at all.
    for (const std::size_t size : {0u, 1u, 699u, 700u}) {
        CDeliveryMapWriter::WriteRaw(m_Device, kFolder, kMesh, Filled(size));
        CDeliveryMap layer(&m_Common, u"map_data\\deliverymap\\", u"%s\\W%s.MAP");
        CLoadProbe probe(layer);
        EXPECT_EQ(probe.Load(kMesh), MESH_READ_ERROR) << size << " bytes";
        EXPECT_FALSE(probe.HoldsBuffers()) << size << " bytes";
        EXPECT_EQ(probe.Entry().size, 0u);
        // Mended on the card: the layer does not open the file again while the mesh stays in view.
        CDeliveryMapWriter::WriteRaw(m_Device, kFolder, kMesh, Filled(701));
        EXPECT_EQ(probe.Load(kMesh), MESH_READ_ERROR) << size << " bytes";
    }
    CDeliveryMap fresh(&m_Common, u"map_data\\deliverymap\\", u"%s\\W%s.MAP");
    CLoadProbe probe(fresh);
    ASSERT_EQ(probe.Load(kMesh), MESH_LOADED);
    EXPECT_EQ(probe.Entry().size, 1u);
}

TEST_F(DeliveryMapLoadTest, MissingFileIsNotOpenedAgainWhileRemembered) {
    CLoadProbe probe(m_Layer);
    EXPECT_EQ(probe.Load(kMesh), MESH_READ_ERROR);
    EXPECT_EQ(probe.Entry().directoryIndex, MESH_ENTRY_RESERVED); // failed before the entry was prepared
    CDeliveryMapWriter::WriteRaw(m_Device, kFolder, kMesh, Filled(800));
    EXPECT_EQ(probe.Load(kMesh), MESH_READ_ERROR);
}

TEST_F(DeliveryMapLoadTest, FolderAndPatternNameTheFile) {
    const ByteVector file = Filled(750);
    m_Device.WriteFile(u"\\Storage Card\\DELIV\\W53394567-5339.bin", std::string(file.begin(), file.end()));
    CDeliveryMap swapped(&m_Common, u"DELIV\\", u"W%s-%s.bin");
    // The pattern receives the cell first and the mesh second. This one uses only the cell, giving
    // W53394567-5339.bin, and its folder also works without a trailing backslash.
    CDeliveryMap plain(&m_Common, u"DELIV", u"W53394567-%s.bin"); // the mesh's own text is not used
    {
        CLoadProbe probe(plain);
        EXPECT_EQ(probe.Load(kMesh), MESH_LOADED);
    }
    CLoadProbe probe(swapped);
    EXPECT_EQ(probe.Load(kMesh), MESH_READ_ERROR); // W5339-53394567.bin
}

TEST_F(DeliveryMapLoadTest, OutOfMemoryLeavesNothingBehind) {
    CDeliveryMapWriter::WriteRaw(m_Device, kFolder, kMesh, Filled(900));
    // The file itself is good, with 200 bytes of data, so only the lack of memory can make a load
    // fail.
    ExpectLoadsAfterRunningOutOfMemory(
        [&] { return CDeliveryMap(&m_Common, u"map_data\\deliverymap\\", u"%s\\W%s.MAP"); }, kMesh);
}
