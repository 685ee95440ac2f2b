// The speed-camera layer: the cameras of one link, by mesh and ordered node pair.
#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "road/speed_cameras.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/little_endian_bytes.h"
#include "tools/writers/speed_camera_writer.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kMesh = 533946;

std::vector<SpeedCameraRecord> Cameras(int n) {
    std::vector<SpeedCameraRecord> cameras;
    for (int i = 0; i < n; ++i) {
        cameras.push_back(
            SpeedCameraRecord{MapPoint{1000 + i, 2000 - i}, i, -i, static_cast<std::int8_t>(i), 0});
    }
    return cameras;
}

class SpeedCamerasTest : public testing::Test {
protected:
    std::unique_ptr<COrbis> Open(const ByteVector& bytes) {
        m_device.WriteFile(kSpeedCameraFilePath, std::string(bytes.begin(), bytes.end()));
        return std::make_unique<COrbis>(&m_common, CString(kSpeedCameraFilePath));
    }

    CTempDevice m_device;
    CNaviCommon m_common;
};

TEST_F(SpeedCamerasTest, CamerasOfAnOrderedNodePair) {
    std::vector<SpeedCameraRecord> last = Cameras(1);
    last[0].value4 = -1; // stored as 0xFF
    last[0].value3 = -128;
    auto orbis =
        Open(SpeedCameraFileBytes({{kMesh, 3, 7, Cameras(20)}, {kMesh, 7, 3, last}, {kMesh + 1, 1, 2, {}}}));
    OrbisList list;
    const struct {
        std::uint32_t mesh;
        std::int32_t key1;
        std::int32_t key2;
        int result;
        int count;
    } cases[] = {
        {kMesh, 3, 7, 1, 16},    // more than 16 records: the first 16
        {kMesh, 7, 3, 1, 1},     // the same link the other way is another key
        {kMesh, 3, 8, 1, 0},     // a block without the key
        {kMesh + 1, 1, 2, 0, 0}, // an empty block is no block
        {kMesh + 2, 3, 7, 0, 0}, // a mesh not in the file
    };
    for (const auto& c : cases) {
        list.count = 99;
        EXPECT_EQ(orbis->GetOrbis(c.mesh, c.key1, c.key2, &list), c.result) << c.mesh << " " << c.key1;
        EXPECT_EQ(list.count, c.count) << c.mesh << " " << c.key1;
    }
    ASSERT_EQ(orbis->GetOrbis(kMesh, 3, 7, &list), 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(list.entries[i].point.x, 1000 + i);
        EXPECT_EQ(list.entries[i].point.y, 2000 - i);
        EXPECT_EQ(list.entries[i].value1, i);
        EXPECT_EQ(list.entries[i].value2, -i);
        EXPECT_EQ(list.entries[i].value3, i);
    }
    ASSERT_EQ(orbis->GetOrbis(kMesh, 7, 3, &list), 1);
    EXPECT_EQ(list.entries[0].value3, -128);
    EXPECT_EQ(list.entries[0].value4, -1);
}

TEST_F(SpeedCamerasTest, RecordsBeyondTheBlockAreNotCopied) {
    // The key claims 12 records, the block holds 2 and a half.
    ByteVector records = SpeedCameraRecordBytes(Cameras(3));
    records.resize(records.size() - 9);
    auto orbis = Open(AttributeFileBytes({{kMesh, {{1, 2, 12, records}}, {}}}, AttrKeyKind::Pair));
    OrbisList list;
    EXPECT_EQ(orbis->GetOrbis(kMesh, 1, 2, &list), 1);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[1].point.x, 1001);
}

TEST_F(SpeedCamerasTest, AFileThatCannotBeOpenedThrows) {
    EXPECT_THROW(COrbis(&m_common, CString(kSpeedCameraFilePath)), CUserException);
}

} // namespace
