// The travel data file as the layer opens it, its item records read field by field, damaged files, and the
// search around a position over the cached mesh blocks.
#include "platform/base/exceptions.h"
#include "tests/engine/travel_scene.h"
#include "tools/writers/little_endian_bytes.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kMesh = 533946;
constexpr std::uint32_t kEastMesh = 533947;

class TravelLayerTest : public TravelScene {
protected:
    // Names of the items found around the centre, in their order, with their distances.
    std::vector<std::pair<CString, std::int32_t>> Nearby(MapPoint centre, std::int32_t radius,
                                                         std::int8_t category, int limit) {
        CArray<TravelResult> out;
        EXPECT_EQ(m_Layer->SearchNearby(centre, radius, category, limit, out), 1);
        std::vector<std::pair<CString, std::int32_t>> found;
        for (const TravelResult& item : out) {
            found.emplace_back(item.name, item.distance);
        }
        return found;
    }
};

} // namespace

TEST_F(TravelLayerTest, OpensOnlyAnExistingFileWhoseIndexItHolds) {
    // Without its file the layer is not made: the engine leaves it absent and answers 0 to travel queries.
    EXPECT_EQ(m_Common.FileExists(kDataPath), 0);
    EXPECT_THROW(CTravel(&m_Common, CString(kDataPath)), CUserException);

    CTravelDataWriter data;
    data.Add(Item(InMesh(kMesh, 10, 10), u"城"));
    data.Add(Item(InMesh(kEastMesh, 10, 10), u"寺"));
    const ByteVector bytes = data.Bytes();
    data.declaredMeshCount = 0x10000000; // an index far larger than the file
    struct Case {
        const char* legend;
        ByteVector bytes;
    };
    for (const Case& c : {Case{"header cut", ByteVector(bytes.begin(), bytes.begin() + 82)},
                          Case{"index cut", ByteVector(bytes.begin(), bytes.begin() + 84 + 16 + 8)},
                          Case{"count beyond the file", data.Bytes()}}) {
        WriteBytes(kDataPath, c.bytes);
        EXPECT_THROW(CTravel(&m_Common, CString(kDataPath)), CUserException) << c.legend;
    }

    data.declaredMeshCount.reset();
    Open(data);
    ASSERT_EQ(m_Layer->GetMeshCount(), 2u);
    EXPECT_EQ(m_Layer->GetMeshIndex()[0].meshCode, kMesh);
    EXPECT_EQ(m_Layer->GetMeshIndex()[1].meshCode, kEastMesh);
    EXPECT_EQ(m_Layer->GetMeshIndex()[1].offset, data.BlockOf(kEastMesh).offset);
    Open(CTravelDataWriter()); // an empty guide opens and holds no mesh
    EXPECT_EQ(m_Layer->GetMeshCount(), 0u);
}

TEST_F(TravelLayerTest, ReadsEveryFieldOfAnItemRecord) {
    CTravelDataWriter data;
    TravelItem spa = Item(MapPoint{-1234567, 4567890}, u"湯の宿", TRAVEL_HOT_SPRING);
    spa.attrByte = 0xA5;
    spa.attrWord = 0xBEEF;
    spa.value1 = 0x89ABCDEF;
    spa.value2 = 7;
    spa.code = "H0012345";
    spa.reading = u"ユノヤド";
    spa.photo = u"yunoyado.jpg";
    spa.detail = TravelHotSpringDesc{};
    TravelItem shortCode = Item(InMesh(kMesh, 1, 2), u"滝");
    shortCode.code = "S12";
    data.Add(spa);
    data.Add(shortCode);
    Open(data);

    TravelResult item;
    item.distance = 99;
    ASSERT_EQ(m_Layer->ReadResult(static_cast<std::int32_t>(data.OffsetOf(0)), item), 1);
    EXPECT_EQ(item.category, TRAVEL_HOT_SPRING);
    EXPECT_EQ(item.position.x, -1234567);
    EXPECT_EQ(item.position.y, 4567890);
    EXPECT_EQ(item.attrByte, 0xA5);
    EXPECT_EQ(item.attrWord, 0xBEEF);
    EXPECT_EQ(item.value1, 0x89ABCDEFu);
    EXPECT_EQ(item.value2, 7u);
    EXPECT_EQ(item.name, CString(u"湯の宿"));
    EXPECT_EQ(item.reading, CString(u"ユノヤド"));
    EXPECT_EQ(item.photo, CString(u"yunoyado.jpg"));
    EXPECT_EQ(item.detailOffset, static_cast<std::int32_t>(data.DetailOffsetOf(0)));
    EXPECT_EQ(item.code, CString(u"H0012345"));
    EXPECT_EQ(item.distance, 0);

    ASSERT_EQ(m_Layer->ReadResult(static_cast<std::int32_t>(data.OffsetOf(1)), item), 1);
    EXPECT_EQ(item.code, CString(u"S12")); // a shorter code ends at its zero bytes
    EXPECT_EQ(item.photo, CString());
    EXPECT_EQ(item.detailOffset, 0);
}

TEST_F(TravelLayerTest, RecordsOutsideTheFileAreNotRead) {
    CTravelDataWriter data;
    data.Add(Item(InMesh(kMesh, 10, 10), u"城"));
    TravelItem damaged = Item(InMesh(kMesh, 20, 20), u"寺");
    damaged.nameBytes = 0xFFF0; // a name that reaches far beyond the file
    data.Add(damaged);
    Open(data);
    const std::int32_t fileSize = static_cast<std::int32_t>(data.Bytes().size());

    for (const std::int32_t offset :
         {-1, fileSize, fileSize - 10, static_cast<std::int32_t>(data.OffsetOf(1))}) {
        TravelResult item;
        item.name = u"前のまま";
        EXPECT_EQ(m_Layer->ReadResult(offset, item), 0) << offset;
        EXPECT_EQ(item.name, CString(u"前のまま")) << offset;
    }
}

TEST_F(TravelLayerTest, NearbyFindsTheNearestItemsAcrossMeshEdges) {
    CTravelDataWriter data;
    const MapPoint centre = InMesh(kMesh, 9990, 5000);                      // 10 units from the eastern edge
    data.Add(Item(InMesh(kMesh, 9000, 5000), u"西", TRAVEL_LODGING));       // 990 away
    data.Add(Item(InMesh(kEastMesh, 10, 5000), u"東", TRAVEL_SIGHTSEEING)); // 20 away, in the next mesh
    data.Add(Item(InMesh(kEastMesh, 500, 5000), u"遠", TRAVEL_HOT_SPRING)); // 510 away
    data.Add(Item(centre, u"中", TRAVEL_HOT_SPRING));                       // at the centre
    data.Add(Item(InMesh(kMesh, 9990, 7000), u"北", TRAVEL_SIGHTSEEING));   // 2000 north
    Open(data);

    using Found = std::vector<std::pair<CString, std::int32_t>>;
    struct Case {
        const char* legend;
        std::int32_t radius;
        std::int8_t category;
        int limit;
        Found found;
    };
    const Case cases[] = {
        {"all within 1000",
         1000,
         TRAVEL_ALL_CATEGORIES,
         10,
         {{u"中", 0}, {u"東", 20}, {u"遠", 510}, {u"西", 990}}},
        {"limit keeps the nearest", 1000, TRAVEL_ALL_CATEGORIES, 2, {{u"中", 0}, {u"東", 20}}},
        {"hot springs only", 1000, TRAVEL_HOT_SPRING, 10, {{u"中", 0}, {u"遠", 510}}},
        {"radius bounds included", 510, TRAVEL_ALL_CATEGORIES, 10, {{u"中", 0}, {u"東", 20}, {u"遠", 510}}},
        {"radius 0: only the centre", 0, TRAVEL_ALL_CATEGORIES, 10, {{u"中", 0}}},
        {"sightseeing only", 2000, TRAVEL_SIGHTSEEING, 10, {{u"東", 20}, {u"北", 2000}}},
        {"limit 0", 1000, TRAVEL_ALL_CATEGORIES, 0, {}},
        {"negative radius", -1, TRAVEL_ALL_CATEGORIES, 10, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nearby(centre, c.radius, c.category, c.limit), c.found) << c.legend;
    }
    // A search keeps the meshes it asked for and frees the others; it leaves the lock free.
    EXPECT_EQ(m_Layer->CachedMeshCount(), 2);
    EXPECT_EQ(Nearby(InMesh(kEastMesh, 5000, 5000), 10, TRAVEL_ALL_CATEGORIES, 10).size(), 0u);
    EXPECT_EQ(m_Layer->CachedMeshCount(), 1);
    const std::uint32_t token = m_Layer->Lock();
    EXPECT_EQ(m_Layer->Unlock(token), 0);
}

TEST_F(TravelLayerTest, DamagedBlocksEndTheirWalkInsideTheBlock) {
    const MapPoint centre = InMesh(kMesh, 5000, 5000);
    CTravelDataWriter intact;
    intact.Add(Item(InMesh(kMesh, 5000, 5001), u"一"));
    intact.Add(Item(InMesh(kMesh, 5000, 5002), u"二"));
    TravelItem third = Item(InMesh(kMesh, 5000, 5003), u"三");
    third.nameBytes = 0x0100; // reaches past the block's end
    CTravelDataWriter damaged = intact;
    damaged.Add(third);
    Open(damaged);
    EXPECT_EQ(Nearby(centre, 100, TRAVEL_ALL_CATEGORIES, 10),
              (std::vector<std::pair<CString, std::int32_t>>{{u"一", 1}, {u"二", 2}}));

    // A block larger than the file, or lying beyond it, is not loaded at all.
    intact.blockOverrides[kMesh].size = 0x7FFFFFF0;
    Open(intact);
    EXPECT_TRUE(Nearby(centre, 100, TRAVEL_ALL_CATEGORIES, 10).empty());
    intact.blockOverrides[kMesh] = TravelBlockOverride{0xFFFFFFF0, std::nullopt};
    Open(intact);
    EXPECT_TRUE(Nearby(centre, 100, TRAVEL_ALL_CATEGORIES, 10).empty());
}

TEST_F(TravelLayerTest, SortOrders) {
    TravelResult a;
    TravelResult b;
    a.reading = u"アイ";
    b.reading = u"アイウ";
    a.name = u"ｱ"; // half-width katakana sorts after the full-width forms by code unit
    b.name = u"ア";
    a.distance = -5;
    b.distance = 3;
    EXPECT_EQ(CTravel::CompareByReading(a, b), -1);
    EXPECT_EQ(CTravel::CompareByReading(b, a), 1);
    EXPECT_EQ(CTravel::CompareByReading(a, a), 0);
    EXPECT_EQ(CTravel::CompareByName(a, b), 1);
    EXPECT_EQ(CTravel::CompareByDistance(a, b), -1);
    EXPECT_EQ(CTravel::CompareByDistance(b, b), 0);
}
