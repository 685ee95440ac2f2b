#include "common/navi_common.h"
#include "engine/address_name.h"
#include "platform/base/exceptions.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/address_name_writer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr const char16_t* NAME_PATH = u"\\Storage Card\\adr_data\\address.nam";
constexpr const char16_t* INDEX_PATH = u"\\Storage Card\\adr_data\\addressnam.idx";

// Map units are counted from the south-west corner of mesh 533946; the next mesh east starts at x 10000.
AddressNamePointDesc Point(std::int32_t x, std::int32_t y, std::u16string town, std::int32_t number1 = -1,
                           std::int32_t number2 = -1) {
    return {{x, y},
            {u"東京都", u"とうきょうと", u"千代田区", u"ちよだく", std::move(town), u""},
            number1,
            number2};
}

// In the first 100 x 100-unit cell of mesh 533946: A near its south-west corner and B near its north
// edge; C just across the cell's east edge; D and E in one cell, equally far from (500, 550); F in the
// mesh east of it.
const std::vector<AddressNamePointDesc> POINTS = {
    Point(10, 10, u"Ａ", 1, 2),  Point(50, 90, u"Ｂ", 0, -1), Point(105, 10, u"Ｃ"),
    Point(500, 510, u"Ｄ", 123), Point(500, 590, u"Ｅ"),      Point(10050, 9950, u"Ｆ", 45, 6789),
};

class AddressNameTest : public testing::Test {
protected:
    std::unique_ptr<CAddressName> Open(const AddressNameDesc& layout) {
        WriteAddressNameFiles(m_Device, NAME_PATH, INDEX_PATH, layout);
        return std::make_unique<CAddressName>(&m_Common, NAME_PATH, INDEX_PATH);
    }
    // The third text of the address at a point, or "-" when none is found.
    static std::u16string TownAt(CAddressName& reader, MapPoint point) {
        AddressNameRecord record;
        record.text3a = u"-";
        reader.GetNameAt(&point, &record);
        return record.text3a.Str();
    }

    CTempDevice m_Device;
    CNaviCommon m_Common;
};

TEST_F(AddressNameTest, APositionIsNamedByTheNearestAddressPointOfItsCell) {
    const auto reader = Open({POINTS});
    struct Case {
        MapPoint point;
        const char16_t* town;
    };
    const Case cases[] = {
        {{0, 0}, u"Ａ"},       {{40, 80}, u"Ｂ"},      {{99, 10}, u"Ａ"}, // C is nearer, but in the next cell
        {{100, 10}, u"Ｃ"},    {{500, 550}, u"Ｄ"},                       // as near as E: the first one
        {{500, 551}, u"Ｅ"},   {{10099, 9999}, u"Ｆ"}, {{300, 300}, u"-"}, // a cell without points
        {{-50, 10}, u"-"},                                                 // a mesh without an index entry
        {{20050, 9950}, u"-"},                                             // the mesh after the last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TownAt(*reader, c.point), c.town) << c.point.x << ", " << c.point.y;
    }

    AddressNameRecord record;
    MapPoint point{10, 10};
    ASSERT_EQ(reader->GetNameAt(&point, &record), 1);
    EXPECT_EQ(record.text1a, u"東京都");
    EXPECT_EQ(record.text1b, u"とうきょうと");
    EXPECT_EQ(record.text2a, u"千代田区");
    EXPECT_EQ(record.text2b, u"ちよだく");
    EXPECT_EQ(record.text3a, u"Ａ");
    EXPECT_TRUE(record.text3b.IsEmpty());
    EXPECT_EQ(record.number1, u"１");
    EXPECT_EQ(record.number2, u"２");
    point = {10050, 9950};
    ASSERT_EQ(reader->GetNameAt(&point, &record), 1);
    EXPECT_EQ(record.number1, u"４５");
    EXPECT_EQ(record.number2, u"６７８９");
    // A negative number has no text; 0 has one.
    point = {50, 90};
    ASSERT_EQ(reader->GetNameAt(&point, &record), 1);
    EXPECT_EQ(record.number1, u"０");
    EXPECT_TRUE(record.number2.IsEmpty());
}

TEST_F(AddressNameTest, FilesThatCannotBeReadAndDamagedIndexes) {
    WriteAddressNameFiles(m_Device, NAME_PATH, INDEX_PATH, {POINTS});
    EXPECT_THROW(CAddressName(&m_Common, u"\\Storage Card\\missing.nam", INDEX_PATH), CUserException);
    EXPECT_THROW(CAddressName(&m_Common, NAME_PATH, u"\\Storage Card\\missing.idx"), CUserException);
    // A mesh count beyond the file, and an index cut inside its mesh entries.
    EXPECT_THROW(Open({POINTS, 0x10000000}), CUserException);
    EXPECT_THROW(Open({POINTS, std::nullopt, 84 + 16 + 8}), CUserException);
    EXPECT_THROW(Open({POINTS, std::nullopt, 83}), CUserException);

    // Cell tables cut short: the cells beyond the end and their points are not there.
    const std::size_t firstTable = 84 + 2 * 16;
    auto reader = Open({POINTS, std::nullopt, firstTable + 10 * 10});
    EXPECT_EQ(TownAt(*reader, {10, 10}), u"-");
    // The first cell's list holds A and B: cut after A, the cell answers nothing; whole, the next cell's
    // list is what is cut off.
    const std::size_t firstList = firstTable + 10000 * 10;
    reader = Open({POINTS, std::nullopt, firstList + 12});
    EXPECT_EQ(TownAt(*reader, {10, 10}), u"-");
    reader = Open({POINTS, std::nullopt, firstList + 24});
    EXPECT_EQ(TownAt(*reader, {10, 10}), u"Ａ");
    EXPECT_EQ(TownAt(*reader, {100, 10}), u"-");
    EXPECT_EQ(TownAt(*reader, {10050, 9950}), u"-");

    // A cell table placed beyond the file.
    AddressNameFiles files = AddressNameFileBytes({POINTS});
    PatchLe(files.index, 84 + 4, ~std::uint64_t{0});
    m_Device.WriteFile(INDEX_PATH, std::string(files.index.begin(), files.index.end()));
    reader = std::make_unique<CAddressName>(&m_Common, NAME_PATH, INDEX_PATH);
    EXPECT_EQ(TownAt(*reader, {10, 10}), u"-");
    EXPECT_EQ(TownAt(*reader, {10050, 9950}), u"Ｆ");

    // A name file cut inside the texts of its last record, F's.
    files = AddressNameFileBytes({POINTS});
    files.names.resize(files.names.size() - 1);
    m_Device.WriteFile(INDEX_PATH, std::string(files.index.begin(), files.index.end()));
    m_Device.WriteFile(NAME_PATH, std::string(files.names.begin(), files.names.end()));
    reader = std::make_unique<CAddressName>(&m_Common, NAME_PATH, INDEX_PATH);
    EXPECT_EQ(TownAt(*reader, {10050, 9950}), u"-");
    EXPECT_EQ(TownAt(*reader, {500, 590}), u"Ｅ");
}

} // namespace
