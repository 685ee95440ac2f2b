/*
 * Checks the reader of the address file, which walks a tree of prefectures, cities, towns, chomes
 * and houses. Each listed entry carries a childRef, and passing it as the parent of the next call
 * opens the level below; a negative one ends the path. The upper three levels are filtered by the
 * kana their readings begin with, the lower two by number. The fixture writes a sample tree to a
 * temporary device before each test, and single tests replace it with changed or damaged bytes. A
 * childRef is an offset into the file, so it holds only as long as the layout stays the same.
 */
#include "engine/address.h"
#include "platform/base/exceptions.h"
#include "platform/base/utf8.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/address_file_writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* ADDRESS_PATH = u"\\Storage Card\\adr_data\\address.dat";

// A small tree, written out of kana order so that the slots put it in order. 丸の内 has chomes 1 to 3
// (1 with houses 1 to 3, 2 with house 5, 3 with none); 大手町 has chome 1 with two houses numbered 4.
std::vector<AddressPrefectureDesc> SampleTree() {
    // The numbers make each entry recognizable: codes are unique within a level, and positions
    // differ from entry to entry, so a wrong record shows at once.
    AddressTownDesc marunouchi{1001, u"丸の内", u"まるのうち", {110, 210}, {}};
    marunouchi.chomes = {{1, {111, 211}, {{1, {1, 1}}, {2, {2, 2}}, {3, {3, 3}}}},
                         {2, {112, 212}, {{5, {5, 5}}}},
                         {3, {113, 213}, {}}};
    AddressTownDesc otemachi{1003, u"大手町", u"おおてまち", {130, 230}, {}};
    // The positions 4 and 44 tell the two houses of the same number apart.
    otemachi.chomes = {{1, {131, 231}, {{4, {4, 4}}, {4, {44, 44}}}}};
    const AddressTownDesc yurakucho{1002, u"有楽町", u"ゆうらくちょう", {120, 220}, {}};

    AddressCityDesc chiyoda{101, u"千代田区", u"ちよだく", {100, 200}, {marunouchi, yurakucho, otemachi}};
    // Shares the initial ち with 千代田区. ちゅうおうく would sort before ちよだく, yet the lists expect it
    // second: slots order the initials, and entries within one slot keep the order written here.
    const AddressCityDesc chuo{
        102, u"中央区", u"ちゅうおうく", {140, 240}, {{2001, u"築地", u"つきじ", {141, 241}, {}}}};
    AddressCityDesc islands{103, u"島しょ", u"しましょ", {150, 250}, {}};
    // A hidden city is listed only in mode 1 and cannot be found by its code.
    islands.hidden = true;
    const AddressCityDesc minato{104, u"港区", u"みなとく", {160, 260}, {}};

    AddressPrefectureDesc tokyo{13, u"東京都", u"とうきょうと", {10, 20}, {chiyoda, chuo, islands, minato}};
    const AddressPrefectureDesc kanagawa{
        14, u"神奈川県", u"かながわけん", {30, 40}, {{201, u"横浜市", u"よこはまし", {31, 41}, {}}}};
    // These three have no cities, so they are final entries.
    return {tokyo,
            kanagawa,
            {11, u"埼玉県", u"さいたまけん", {50, 60}, {}},
            {12, u"千葉県", u"ちばけん", {70, 80}, {}},
            {23, u"愛知県", u"あいちけん", {90, 100}, {}}};
}

// Turns a list into plain names, so that one comparison checks content, order and length together.
std::vector<std::u16string> Names(const CArray<AddressItem>& items) {
    std::vector<std::u16string> names;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        names.push_back(items[i].name.Str());
    }
    return names;
}

using NameList = std::vector<std::u16string>;

class AddressTest : public testing::Test {
protected:
    // The members are constructed before this body runs, so the device is ready for the first
    // file.
    AddressTest() { Write(AddressFileBytes(SampleTree())); }

    void Write(const LeBytes& bytes) {
        m_Bytes = bytes;
        // The old reader goes before its file is overwritten; the new one is opened on the
        // finished file. m_Bytes keeps the bytes last written, as the base for patches.
        m_Reader.reset();
        m_Device.WriteFile(ADDRESS_PATH, std::string(bytes.begin(), bytes.end()));
        m_Reader = std::make_unique<CAddress>(nullptr, ADDRESS_PATH);
    }

    // The one entry named so on a level, found through the lists above it.
    AddressItem Only(const CString& filter, int level, int parent, int mode = 0) {
        // The size check does not stop the test, so an empty list must yield an empty item instead
        // of an access to items[0].
        CArray<AddressItem> items;
        EXPECT_EQ(m_Reader->GetList(filter, level, parent, mode, items), 0);
        EXPECT_EQ(items.GetSize(), 1);
        return items.IsEmpty() ? AddressItem{} : items[0];
    }
    AddressItem Tokyo() { return Only(u"と", ADDRESS_LEVEL_PREFECTURE, 0); }
    // Only would fail here, because the filter ち matches two cities; the first is the one wanted.
    AddressItem Chiyoda() {
        CArray<AddressItem> cities;
        m_Reader->GetList(u"ち", ADDRESS_LEVEL_CITY, Tokyo().childRef, 0, cities);
        return cities[0];
    }
    AddressItem Marunouchi() { return Only(u"ま", ADDRESS_LEVEL_TOWN, Chiyoda().childRef); }
    AddressItem Otemachi() { return Only(u"お", ADDRESS_LEVEL_TOWN, Chiyoda().childRef); }

    // The result is checked apart from the names, since a list can fail with -1 and still hold the
    // entries read before the failure.
    NameList List(const CString& filter, int level, int parent, int mode, int expectedResult = 0) {
        CArray<AddressItem> items;
        EXPECT_EQ(m_Reader->GetList(filter, level, parent, mode, items), expectedResult);
        return Names(items);
    }

    CTempDevice m_Device;
    LeBytes m_Bytes;
    std::unique_ptr<CAddress> m_Reader;
};

TEST_F(AddressTest, PrefecturesInSlotOrderFilteredByTheirInitials) {
    struct Case {
        const char16_t* filter;
        NameList names;
    };
    // The characters of a filter form a set: とあち comes back in slot order あ, ち, と. An initial
    // without entries gives an empty list and no error.
    const Case cases[] = {
        {u"", {u"愛知県", u"神奈川県", u"埼玉県", u"千葉県", u"東京都"}},
        {u"か", {u"神奈川県"}},
        {u"とあち", {u"愛知県", u"千葉県", u"東京都"}},
        {u"ん", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &c - cases);
        // Prefectures have no parent and no hidden entries, so the odd parent -12345 and mode 7
        // must change nothing.
        EXPECT_EQ(List(c.filter, ADDRESS_LEVEL_PREFECTURE, -12345, 7), c.names);
        EXPECT_EQ(m_Reader->CountList(c.filter, ADDRESS_LEVEL_PREFECTURE, 0, 0),
                  static_cast<int>(c.names.size()));
    }
    const AddressItem tokyo = Tokyo();
    EXPECT_EQ(tokyo.areaCode, 13);
    EXPECT_EQ(tokyo.reading, u"とうきょうと");
    EXPECT_TRUE(tokyo.secondText.IsEmpty());
    EXPECT_EQ(tokyo.position.x, 10);
    EXPECT_EQ(tokyo.position.y, 20);
    EXPECT_GT(tokyo.childRef, 0);
    // A prefecture without cities is final.
    EXPECT_LT(Only(u"さ", ADDRESS_LEVEL_PREFECTURE, 0).childRef, 0);
}

// A prefecture, city or town may carry its name in Latin letters behind its reading: the lists give it as
// the entry's second text and the reading without it; an entry without one has no second text, and the
// entries after a longer reading are found as before.
TEST_F(AddressTest, ALatinNameBehindTheReadingIsTheSecondText) {
    // One entry on each of the upper three levels gets a Latin name, while its neighbours stay
    // without one for comparison.
    std::vector<AddressPrefectureDesc> tree = SampleTree();
    tree[0].english = u"Tokyo";
    tree[0].cities[0].english = u"Chiyoda";
    tree[0].cities[0].towns[0].english = u"Marunouchi";
    Write(AddressFileBytes(tree));
    struct Case {
        AddressItem item;
        const char16_t* reading;
        const char16_t* secondText;
    };
    // The items are fetched while this array is built, after the changed file was written, so
    // their offsets belong to the new layout.
    const Case cases[] = {
        {Tokyo(), u"とうきょうと", u"Tokyo"},
        {Chiyoda(), u"ちよだく", u"Chiyoda"},
        {Marunouchi(), u"まるのうち", u"Marunouchi"},
        {Otemachi(), u"おおてまち", u""},
        {Only(u"か", ADDRESS_LEVEL_PREFECTURE, 0), u"かながわけん", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.item.name));
        EXPECT_EQ(c.item.reading, c.reading);
        EXPECT_EQ(c.item.secondText, c.secondText);
    }
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_TOWN, Chiyoda().childRef, 0),
              (NameList{u"大手町", u"丸の内", u"有楽町"}));
    EXPECT_EQ(m_Reader->CountList(u"", ADDRESS_LEVEL_PREFECTURE, 0, 0), 5);
}

TEST_F(AddressTest, CitiesAndTownsFollowTheModeAndTheirChildFields) {
    // The mode decides about hidden cities: 1 lists them too, 0 leaves them out, and 2 gives an
    // empty list without an error. CountList must follow the same rule, hence 4, 3 and 0.
    const int tokyo = Tokyo().childRef;
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_CITY, tokyo, 1),
              (NameList{u"島しょ", u"千代田区", u"中央区", u"港区"}));
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_CITY, tokyo, 0), (NameList{u"千代田区", u"中央区", u"港区"}));
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_CITY, tokyo, 2), NameList{});
    EXPECT_EQ(m_Reader->CountList(u"", ADDRESS_LEVEL_CITY, tokyo, 1), 4);
    EXPECT_EQ(m_Reader->CountList(u"", ADDRESS_LEVEL_CITY, tokyo, 0), 3);
    EXPECT_EQ(m_Reader->CountList(u"", ADDRESS_LEVEL_CITY, tokyo, 2), 0);
    EXPECT_EQ(m_Reader->CountList(u"しみ", ADDRESS_LEVEL_CITY, tokyo, 1), 2);

    CArray<AddressItem> cities;
    ASSERT_EQ(m_Reader->GetList(u"しみ", ADDRESS_LEVEL_CITY, tokyo, 1, cities), 0);
    ASSERT_EQ(cities.GetSize(), 2);
    // The two cities without a way down differ: the hidden one has its own marker, the childless
    // one -1.
    EXPECT_EQ(cities[0].childRef, ADDRESS_CHILD_HIDDEN);
    EXPECT_EQ(cities[0].areaCode, 103);
    EXPECT_EQ(cities[1].childRef, -1);

    const AddressItem chiyoda = Chiyoda();
    EXPECT_EQ(chiyoda.areaCode, 101);
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_TOWN, chiyoda.childRef, 0),
              (NameList{u"大手町", u"丸の内", u"有楽町"}));
    // A town with chomes leads to them through its own offset; one without is final.
    const AddressItem marunouchi = Marunouchi();
    EXPECT_EQ(marunouchi.areaCode, 1001);
    EXPECT_EQ(marunouchi.reading, u"まるのうち");
    EXPECT_EQ(marunouchi.position.x, 110);
    // The city's reference leads to its towns and the town's to its own entry, which lies further
    // back in the file.
    EXPECT_GT(marunouchi.childRef, chiyoda.childRef);
    EXPECT_EQ(Only(u"ゆ", ADDRESS_LEVEL_TOWN, chiyoda.childRef).childRef, -1);
}

TEST_F(AddressTest, ChomeAndHouseNumbersByNumber) {
    const int marunouchi = Marunouchi().childRef;
    struct Case {
        const char16_t* filter;
        NameList names;
        int count;
    };
    // Without a number the first entry alone is listed, and counted as the parent's entry count.
    const Case chomes[] = {{u"", {u"1"}, 3}, {u"3", {u"3"}, 1}, {u"9", {}, 0}};
    for (const Case& c : chomes) {
        SCOPED_TRACE(testing::Message() << "case " << &c - chomes);
        EXPECT_EQ(List(c.filter, ADDRESS_LEVEL_CHOME, marunouchi, 0), c.names);
        EXPECT_EQ(m_Reader->CountList(c.filter, ADDRESS_LEVEL_CHOME, marunouchi, 0), c.count);
    }
    // Chomes and houses have no reading or area code; the number serves as both name and second
    // text.
    const AddressItem chome = Only(u"2", ADDRESS_LEVEL_CHOME, marunouchi);
    EXPECT_EQ(chome.secondText, u"2");
    EXPECT_TRUE(chome.reading.IsEmpty());
    EXPECT_EQ(chome.areaCode, 0);
    EXPECT_EQ(chome.position.x, 112);
    EXPECT_EQ(chome.position.y, 212);

    const AddressItem house = Only(u"5", ADDRESS_LEVEL_HOUSE, chome.childRef);
    EXPECT_EQ(house.name, u"5");
    EXPECT_EQ(house.secondText, u"5");
    EXPECT_EQ(house.position.x, 5);
    EXPECT_GT(house.childRef, chome.childRef);
    // The empty filter takes the first entry on both levels: chome 1, then its house 1.
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_HOUSE, Only(u"", ADDRESS_LEVEL_CHOME, marunouchi).childRef, 0),
              NameList{u"1"});
    // A chome without houses lists none; two houses of one number count twice and list the first.
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_HOUSE, Only(u"3", ADDRESS_LEVEL_CHOME, marunouchi).childRef, 0),
              NameList{});
    // The count tells a caller that the number is ambiguous, as the list shows only the first
    // house, at 4 and not at 44.
    const int otemachiChome = Only(u"", ADDRESS_LEVEL_CHOME, Otemachi().childRef).childRef;
    EXPECT_EQ(m_Reader->CountList(u"4", ADDRESS_LEVEL_HOUSE, otemachiChome, 0), 2);
    EXPECT_EQ(Only(u"4", ADDRESS_LEVEL_HOUSE, otemachiChome).position.x, 4);

    // A final entry above is no parent.
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_CHOME, -1, 0, -1), NameList{});
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_HOUSE, -1, 0, -1), NameList{});
    EXPECT_EQ(m_Reader->CountList(u"", ADDRESS_LEVEL_HOUSE, -1, 0), -1);
    // Other levels list nothing.
    EXPECT_EQ(List(u"", 5, 0, 0), NameList{});
    EXPECT_EQ(m_Reader->CountList(u"", 5, 0, 0), 0);
}

TEST_F(AddressTest, FindsPrefecturesAndVisibleCitiesByCode) {
    AddressItem item;
    // Codes are compared within one parent's entries; prefectures are searched with parent 0.
    ASSERT_EQ(m_Reader->FindItem(14, ADDRESS_LEVEL_PREFECTURE, 0, &item), 0);
    EXPECT_EQ(item.name, u"神奈川県");
    EXPECT_EQ(item.areaCode, 14);

    const int tokyo = Tokyo().childRef;
    ASSERT_EQ(m_Reader->FindItem(102, ADDRESS_LEVEL_CITY, tokyo, &item), 0);
    EXPECT_EQ(item.name, u"中央区");
    EXPECT_EQ(item.position.x, 140);

    struct Miss {
        int code;
        int level;
        int parent;
    };
    // Each row misses for another reason; the last one because towns are not searched by code,
    // although 1001 exists under that parent.
    const Miss misses[] = {{99, ADDRESS_LEVEL_PREFECTURE, 0},
                           {103, ADDRESS_LEVEL_CITY, tokyo}, // hidden
                           {201, ADDRESS_LEVEL_CITY, tokyo}, // another prefecture's
                           {101, ADDRESS_LEVEL_CITY, -1},
                           {1001, ADDRESS_LEVEL_TOWN, Chiyoda().childRef}};
    for (const Miss& miss : misses) {
        // Filled anew before every call, so that the empty fields afterwards can only come from
        // the failed search itself.
        item.name = u"left over";
        item.areaCode = 5;
        EXPECT_EQ(m_Reader->FindItem(miss.code, miss.level, miss.parent, &item), -1) << miss.code;
        EXPECT_TRUE(item.name.IsEmpty());
        EXPECT_EQ(item.areaCode, 0);
    }
}

TEST_F(AddressTest, DamagedFilesListWhatLiesBeforeTheDamage) {
    EXPECT_THROW(CAddress(nullptr, u"\\Storage Card\\adr_data\\missing.dat"), CUserException);

    // The slot of と counts more prefectures than the file holds.
    LeBytes bytes = m_Bytes;
    // A slot takes 10 bytes, one for each initial in the order of ADDRESS_SLOT_INITIALS. The
    // offset of its first entry stands at byte 2 and its entry count at byte 6, both as 32-bit
    // values.
    const std::size_t toSlot = ADDRESS_PREFECTURE_TABLE + ADDRESS_SLOT_INITIALS.find(u'と') * 10;
    PatchLe(bytes, toSlot + 6, std::int32_t{0x7fffffff});
    Write(bytes);
    // The slots あ, か, さ and ち come before と and are still listed. A count has no such partial
    // answer and becomes -1 as a whole.
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_PREFECTURE, 0, 0, -1),
              (NameList{u"愛知県", u"神奈川県", u"埼玉県", u"千葉県"}));
    EXPECT_EQ(m_Reader->CountList(u"", ADDRESS_LEVEL_PREFECTURE, 0, 0), -1);
    AddressItem item;
    // 東京都 sits in the damaged slot, so the search fails as well.
    EXPECT_EQ(m_Reader->FindItem(13, ADDRESS_LEVEL_PREFECTURE, 0, &item), -1);

    // The first entry of a slot before the file's start, and a table beyond its end.
    bytes = AddressFileBytes(SampleTree());
    PatchLe(bytes, toSlot + 2, std::int32_t{-100});
    Write(bytes);
    EXPECT_EQ(List(u"と", ADDRESS_LEVEL_PREFECTURE, 0, 0, -1), NameList{});
    // Only 10 bytes remain behind this parent, too few for a table of slots; a negative parent is
    // refused in the same way.
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_CITY, static_cast<int>(bytes.size()) - 10, 1, -1), NameList{});
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_CITY, -5, 1, -1), NameList{});

    // A reading that runs past the end of the file.
    Write(AddressFileBytes(SampleTree()));
    // Both offsets are taken while the file is whole, because 丸の内 can no longer be looked up after
    // the cut. They stay valid, since the bytes before the cut do not move.
    const int chiyoda = Chiyoda().childRef;
    const int marunouchi = Marunouchi().childRef;
    bytes = m_Bytes;
    // The file now ends 26 bytes into the entry of 丸の内. 大手町 is read before it and remains; 有楽町
    // would follow and is lost with it.
    bytes.resize(static_cast<std::size_t>(marunouchi) + 20 + 6);
    Write(bytes);
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_TOWN, chiyoda, 0, -1), NameList{u"大手町"});

    // A chome count beyond the file.
    bytes = AddressFileBytes(SampleTree());
    // The town's chome count is the 16-bit value at byte 16 of its entry. The same tree gives the
    // same layout, so the earlier offset still fits.
    PatchLe(bytes, static_cast<std::size_t>(marunouchi) + 16, std::int16_t{30000});
    Write(bytes);
    // The empty filter would need only the first chome, which is intact, but the count is held
    // against the file size first and nothing is listed.
    EXPECT_EQ(List(u"", ADDRESS_LEVEL_CHOME, marunouchi, 0, -1), NameList{});
    EXPECT_EQ(m_Reader->CountList(u"", ADDRESS_LEVEL_CHOME, marunouchi, 0), -1);
}

} // namespace
