// The index searches of the travel guide on a small written guide, checked against what the items
// themselves say, and its guide-code catalogue.
#include "tests/engine/travel_scene.h"
#include "tools/writers/little_endian_bytes.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the layer's index searches on a generated guide of 90 items and compares the codes found
// with those of the items that meet the same condition when asked directly. The fixture writes the
// guide and its indexes before each test and keeps the descriptions with their file offsets, from
// which the expected list is built in offset order. Several tests then overwrite one index, or
// point a criterion at a missing one, to see which lists are taken, intersected, left out or
// refused. The last test reads the guide-code catalogue, which is a separate file.
constexpr std::int8_t kHokkaido = 1;
constexpr std::int8_t kNagano = 20;
constexpr std::int16_t kSapporo = 100;
constexpr std::int16_t kHakodate = 202;
constexpr std::int16_t kMatsumoto = 202; // the same city code in another prefecture

// The guide: 90 items in three meshes, every category, two prefectures with two cities and items without a
// region, guide codes of three levels. Readings are made of eight katakana so that keys overlap.
CTravelDataWriter SmallGuide(const TravelScene& scene) {
    static const std::u16string syllables = u"アイウエオカキク";
    CTravelDataWriter data;
    std::uint32_t seed = 11;
    const auto next = [&seed](std::uint32_t below) {
        // A linear congruential step that wraps at 32 bits. With a fixed seed the guide is the
        // same in every run, so a failure can be repeated. The upper half of the seed is used
        // because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    const std::uint32_t meshes[] = {533946, 533947, 533956};
    for (int i = 0; i < 90; ++i) {
        TravelItem item;
        item.mesh = meshes[i % 3];
        item.position = scene.InMesh(item.mesh, static_cast<std::int32_t>(next(10000)),
                                     static_cast<std::int32_t>(next(10000)));
        item.category = static_cast<std::uint8_t>(i % 3);
        // Lengths run from 3 to 6, so each reading has at least one three-character key and some
        // are longer than a key can be.
        const std::size_t length = 3 + next(4);
        for (std::size_t c = 0; c < length; ++c) {
            item.reading += syllables[next(static_cast<std::uint32_t>(syllables.size()))];
        }
        item.name = u"名所" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + item.reading;
        // The codes T1000 to T1089 are unique, so comparing lists of codes is enough to compare
        // lists of items.
        item.code = "T" + std::to_string(1000 + i);
        // Every fifth item has no region. Of the others, even numbers lie in Hokkaido and odd ones
        // in Nagano, and those with i % 4 == 1 get no city: item 6 is in Sapporo, 7 in Matsumoto,
        // 8 in Hakodate, and 9 has only its prefecture.
        if (i % 5 != 0) {
            item.prefecture = i % 2 == 0 ? kHokkaido : kNagano;
            if (i % 4 != 1) {
                item.city = item.prefecture == kHokkaido ? (i % 3 == 0 ? kSapporo : kHakodate) : kMatsumoto;
            }
        }
        // Millions give the first level, thousands the second and units the third. Item 7 gets
        // 2002003; item 4 gets 1002000, which stops at the second level because 4 % 4 is 0. Every
        // sixth item has code 0, meaning none.
        item.guideCode = i % 6 == 0 ? 0 : (1 + i % 2) * 1000000 + (1 + i % 3) * 1000 + (i % 4);
        data.Add(item);
    }
    return data;
}

class TravelSearchTest : public TravelScene {
protected:
    void SetUp() override {
        m_Data = SmallGuide(*this);
        // Entry n is the offset of item n, so these are valid only for m_Data as it was written
        // here. A test that opens another guide cannot use them or Expected.
        m_Offsets = m_Data.Offsets();
        WriteBytes(kGuideCodePath, TravelGuideCodeIndexBytes(TravelGuideCodeListsOf(m_Data)));
        OpenGuide(m_Data);
    }

    // The codes of the items that pass the test, in the order of their offsets (the order of the lists).
    std::vector<CString> Expected(const std::function<bool(const TravelItem&)>& pass) const {
        std::vector<std::pair<std::uint32_t, CString>> found;
        for (std::size_t i = 0; i < m_Data.Items().size(); ++i) {
            if (pass(m_Data.Items()[i])) {
                // Paired with the offset so that the sort below can put the items in file order,
                // which need not be the order in which they were added to the guide.
                found.emplace_back(m_Offsets[i], CString(std::u16string(m_Data.Items()[i].code.begin(),
                                                                        m_Data.Items()[i].code.end())));
            }
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<CString> codes;
        for (const auto& [offset, code] : found) {
            codes.push_back(code);
        }
        return codes;
    }
    static std::vector<CString> Codes(const CArray<TravelResult>& items) {
        std::vector<CString> codes;
        for (const TravelResult& item : items) {
            codes.push_back(item.code);
        }
        return codes;
    }
    static bool Holds(const TravelItem& item, std::u16string_view keyword) {
        return item.reading.find(keyword) != std::u16string::npos;
    }

    // The search with the screens' defaults for every criterion not given.
    struct Criteria {
        // The values switch the criteria off, not the paths: each index path is filled in from the
        // start. A test therefore sets just the value it is about, and clears or replaces a path
        // only to see what the search does without that index.
        std::uint8_t category = TRAVEL_NO_CATEGORY;
        std::uint8_t prefecture = TRAVEL_NO_PREFECTURE;
        std::int16_t city = TRAVEL_NO_CITY;
        std::int32_t guideCode = TRAVEL_NO_GUIDE_CODE;
        std::u16string keyword;
        std::u16string categoryPath = kCategoryPath;
        std::u16string regionPath = kRegionPath;
        std::u16string guideCodePath = kGuideCodePath;
        std::u16string readingPath = kReadingPath;
        // 0 sets no limit.
        int maxCount = 0;
    };
    int Search(const Criteria& c, CArray<TravelResult>& out) {
        return m_Layer->Search(c.category, c.categoryPath, c.prefecture, c.city, c.regionPath, c.guideCode,
                               c.guideCodePath, c.keyword, c.readingPath, c.maxCount, out);
    }

    CTravelDataWriter m_Data;
    std::vector<std::uint32_t> m_Offsets;
};

} // namespace

TEST_F(TravelSearchTest, ByNameFindsTheKeysListAndTestsLongKeywordsWhole) {
    // The longest reading of the guide (six characters).
    std::u16string reading;
    for (const TravelItem& item : m_Data.Items()) {
        // The strict comparison keeps the first of several readings of equal length.
        reading = item.reading.size() > reading.size() ? item.reading : reading;
    }
    // One character longer than the longest reading, so no item can hold it, although the keys at
    // its beginning do have lists.
    const std::u16string longKeyword = reading + u"ア";
    const std::u16string fiveWithUnknownEnd = reading.substr(0, 2) + u"アンン"; // "アンン" is in no reading
    struct Case {
        std::u16string keyword;
        std::function<bool(const TravelItem&)> expected;
    };
    const std::u16string two = reading.substr(0, 2);
    const std::u16string four = reading.substr(0, 4);
    const Case cases[] = {
        {reading.substr(0, 1), [&](const TravelItem& i) { return Holds(i, reading.substr(0, 1)); }},
        {two, [&](const TravelItem& i) { return Holds(i, two); }},
        {reading.substr(0, 3), [&](const TravelItem& i) { return Holds(i, reading.substr(0, 3)); }},
        {four, [&](const TravelItem& i) { return Holds(i, four); }},
        {reading, [&](const TravelItem& i) { return Holds(i, reading); }},
        {longKeyword, [&](const TravelItem& i) { return Holds(i, longKeyword); }},
        {fiveWithUnknownEnd, [](const TravelItem&) { return false; }},
        {u"ン", [](const TravelItem&) { return false; }},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        CArray<TravelResult> out;
        Criteria criteria;
        criteria.keyword = cases[n].keyword;
        // Finding nothing is still a successful search: the result is 1 with an empty list, also
        // for "ン", which no reading contains.
        EXPECT_EQ(Search(criteria, out), 1) << n;
        EXPECT_EQ(Codes(out), Expected(cases[n].expected)) << n;
    }
}

TEST_F(TravelSearchTest, KeysUpToThreeCharactersTakeTheirListAsStored) {
    // An index whose lists name items whose readings do not hold the key: up to three characters the list
    // is the answer; a longer keyword keeps only the readings that hold it whole.
    const auto offsetOf = [this](std::size_t item) { return m_Offsets[item]; };
    const std::u16string two = u"ンン";
    const std::u16string three = u"ンンン";
    ReadingKeyLists lists;
    // ン is not among the guide's syllables, so none of these items holds its key. Any item
    // returned can only have come from the stored list, not from a look at the readings.
    lists[two] = {offsetOf(1), offsetOf(2)};
    lists[three] = {offsetOf(2), offsetOf(3)};
    lists[u"ンンア"] = {offsetOf(3), offsetOf(4)};
    // Replaces the index after the layer was opened, without opening it again; the search must
    // read the file named in its call.
    WriteBytes(kReadingPath, TravelReadingIndexBytes(lists));
    struct Case {
        std::u16string keyword;
        std::vector<std::size_t> items;
    };
    const Case cases[] = {
        {two, {1, 2}},
        {three, {2, 3}},
        {u"ンンンア", {}}, // item 3 lies in both lists, but its reading lacks the keyword
    };
    for (const Case& c : cases) {
        CArray<TravelResult> out;
        Criteria criteria;
        criteria.keyword = c.keyword;
        EXPECT_EQ(Search(criteria, out), 1);
        EXPECT_EQ(Codes(out), Expected([&](const TravelItem& i) {
                      // The item's number is worked out from its address. This holds only because
                      // Expected passes the elements of m_Data themselves; with a copy the
                      // subtraction would mean nothing.
                      const auto item = static_cast<std::size_t>(&i - m_Data.Items().data());
                      return std::find(c.items.begin(), c.items.end(), item) != c.items.end();
                  }))
            << c.keyword.size();
    }
}

TEST_F(TravelSearchTest, ByRegionAndCategory) {
    const auto inRegion = [](std::int8_t prefecture, std::optional<std::int16_t> city) {
        // Captured by value, because this function outlives the call that makes it. Without a city
        // the whole prefecture passes; with one, both must match, since code 202 exists in both
        // prefectures.
        return [=](const TravelItem& i) { return i.prefecture == prefecture && (!city || i.city == city); };
    };
    struct Case {
        const char* legend;
        Criteria criteria;
        std::function<bool(const TravelItem&)> expected;
    };
    Criteria hokkaido;
    hokkaido.prefecture = kHokkaido;
    Criteria hakodate = hokkaido;
    hakodate.city = kHakodate;
    Criteria matsumoto;
    matsumoto.prefecture = kNagano;
    matsumoto.city = kMatsumoto;
    // Two criteria together narrow the result: an item must be in the category's list and in the
    // region's.
    Criteria lodgingsInHokkaido = hokkaido;
    lodgingsInHokkaido.category = TRAVEL_LODGING;
    Criteria hotSprings;
    hotSprings.category = TRAVEL_HOT_SPRING;
    Criteria noSuchCity = hokkaido;
    // The prefecture is in the index but this city is not. The answer must be empty and must not
    // fall back to the whole prefecture.
    noSuchCity.city = 999;
    Criteria noSuchCategory;
    noSuchCategory.category = 7;
    // With no criterion at all the search selects nothing, rather than the whole guide.
    Criteria nothingGiven;
    nothingGiven.keyword = u"";
    const Case cases[] = {
        {"prefecture table", hokkaido, inRegion(kHokkaido, std::nullopt)},
        {"city table", hakodate, inRegion(kHokkaido, kHakodate)},
        {"same city code elsewhere", matsumoto, inRegion(kNagano, kMatsumoto)},
        {"category and region", lodgingsInHokkaido,
         [&](const TravelItem& i) {
             return i.category == TRAVEL_LODGING && inRegion(kHokkaido, std::nullopt)(i);
         }},
        {"category alone", hotSprings, [](const TravelItem& i) { return i.category == TRAVEL_HOT_SPRING; }},
        {"city not in the index", noSuchCity, [](const TravelItem&) { return false; }},
        {"category not in the index", noSuchCategory, [](const TravelItem&) { return false; }},
        {"every criterion left out", nothingGiven, [](const TravelItem&) { return false; }},
    };
    for (const Case& c : cases) {
        CArray<TravelResult> out;
        EXPECT_EQ(Search(c.criteria, out), 1) << c.legend;
        EXPECT_EQ(Codes(out), Expected(c.expected)) << c.legend;
    }
}

TEST_F(TravelSearchTest, ByGuideCodeAtEachLevel) {
    // Two codes of each level that the guide uses, and 3000000, which no item has.
    for (const std::int32_t code : {1000000, 2000000, 1002000, 2003000, 1002002, 2001001, 3000000}) {
        const auto under = [code](const TravelItem& i) {
            if (i.guideCode == 0) {
                return false;
            }
            if (code % 1000000 == 0) {
                // Integer division cuts off the lower levels: 1002002 becomes 1000000 here and
                // 1002000 in the comparison by thousands below. A code of the first or second
                // level thus takes in everything beneath it, while one of the third level must
                // match exactly.
                return i.guideCode / 1000000 * 1000000 == code;
            }
            return code % 1000 == 0 ? i.guideCode / 1000 * 1000 == code : i.guideCode == code;
        };
        CArray<TravelResult> out;
        Criteria criteria;
        criteria.guideCode = code;
        EXPECT_EQ(Search(criteria, out), 1) << code;
        EXPECT_EQ(Codes(out), Expected(under)) << code;
    }
    // With a category: the intersection of both lists.
    CArray<TravelResult> out;
    Criteria criteria;
    criteria.guideCode = 1000000;
    criteria.category = TRAVEL_SIGHTSEEING;
    EXPECT_EQ(Search(criteria, out), 1);
    EXPECT_EQ(Codes(out), Expected([](const TravelItem& i) {
                  return i.guideCode / 1000000 == 1 && i.category == TRAVEL_SIGHTSEEING;
              }));
}

TEST_F(TravelSearchTest, LongKeywordsAreSoughtInTheReadingsAlsoWithoutTheirIndex) {
    // Readings have at least three characters, so this keyword has exactly four and is one that
    // must be held whole.
    const std::u16string keyword = m_Data.Items()[4].reading.substr(0, 3) + u"ア";
    CArray<TravelResult> out;
    Criteria criteria;
    criteria.category = TRAVEL_LODGING;
    criteria.keyword = keyword;
    // An empty path leaves the reading index out, but the keyword still counts: the category's
    // list supplies the items, and their readings are then tested one by one.
    criteria.readingPath.clear();
    EXPECT_EQ(Search(criteria, out), 1);
    EXPECT_EQ(Codes(out), Expected([&](const TravelItem& i) {
                  return i.category == TRAVEL_LODGING && Holds(i, keyword);
              }));
}

TEST_F(TravelSearchTest, AnIndexThatWillNotOpenFailsTheSearch) {
    struct Case {
        const char* legend;
        std::function<void(Criteria&)> set;
        int result;
    };
    const Case cases[] = {
        {"category index missing", [](Criteria& c) { c.category = 0, c.categoryPath = kMissingPath; }, 0},
        {"region index missing", [](Criteria& c) { c.prefecture = kHokkaido, c.regionPath = kMissingPath; },
         0},
        {"guide-code index missing",
         [](Criteria& c) { c.guideCode = 1000000, c.guideCodePath = kMissingPath; }, 0},
        {"reading index missing", [](Criteria& c) { c.keyword = u"ア", c.readingPath = kMissingPath; }, 0},
        // A criterion without a path is left out; so is every one after a criterion that found nothing.
        {"empty path", [](Criteria& c) { c.category = 0, c.categoryPath.clear(); }, 1},
        {"after nothing was found",
         [](Criteria& c) { c.category = 7, c.prefecture = kHokkaido, c.regionPath = kMissingPath; }, 1},
    };
    for (const Case& c : cases) {
        Criteria criteria;
        c.set(criteria);
        CArray<TravelResult> out;
        // An item left over from before: the search must empty the list whether it fails or
        // succeeds, so that no caller takes old items for results.
        out.Add(TravelResult{});
        EXPECT_EQ(Search(criteria, out), c.result) << c.legend;
        EXPECT_EQ(out.GetSize(), 0) << c.legend;
    }
}

TEST_F(TravelSearchTest, MaxCountKeepsTheFirstItemsOfTheList) {
    // 800 items in one category: maxCount 500 keeps exactly the first 500 in list order.
    CTravelDataWriter many;
    for (int i = 0; i < 800; ++i) {
        // All in one mesh, with the running number as the code, so the code at each place of the
        // result shows at once whether the order was kept.
        TravelItem item = Item(InMesh(533946, i, i), u"宿", TRAVEL_LODGING);
        item.code = std::to_string(i);
        many.Add(item);
    }
    // The index holds offsets into the data file, so it has to be made from the same guide that
    // Open writes next. Open replaces only the data file; the region, guide-code and reading
    // indexes still belong to the small guide, and the search below must leave them out.
    WriteBytes(kCategoryPath, TravelCategoryIndexBytes(many));
    Open(many);
    for (const int maxCount : {500, 0}) {
        CArray<TravelResult> out;
        ASSERT_EQ(m_Layer->Search(TRAVEL_LODGING, kCategoryPath, TRAVEL_NO_PREFECTURE, TRAVEL_NO_CITY, u"",
                                  TRAVEL_NO_GUIDE_CODE, u"", u"", u"", maxCount, out),
                  1);
        ASSERT_EQ(out.GetSize(), maxCount == 0 ? 800 : 500);
        for (INT_PTR i = 0; i < out.GetSize(); ++i) {
            // With the limit of 500 this also shows that the items kept are 0 to 499, not just any
            // 500.
            ASSERT_EQ(out[i].code, CString(std::to_string(i).c_str())) << i;
        }
    }
}

TEST_F(TravelSearchTest, DamagedIndexesSelectNothingOutsideTheirFiles) {
    // A list that reaches beyond its index file selects nothing; offsets outside the data file are skipped.
    ByteVector category = TravelCategoryIndexBytes(m_Data);
    // The first entry {i8 category, u32 count, u32 offset} at 81: a count far beyond the file.
    PatchLe<std::uint32_t>(category, 82, 0x40000000);
    WriteBytes(kCategoryPath, category);
    CArray<TravelResult> out;
    Criteria criteria;
    criteria.category = TRAVEL_SIGHTSEEING;
    EXPECT_EQ(Search(criteria, out), 1);
    EXPECT_EQ(out.GetSize(), 0);

    // Offsets past the data file, or into the middle of nowhere, in the list of a guide code.
    TravelGuideCodeLists lists;
    // One good offset between none and two bad ones: 0x7FFFFFF0 is far past the data file, and
    // 0xFFFFFFF0 becomes -16 when taken as a signed offset. Both must be skipped without losing
    // the good item.
    lists[1000000] = {m_Offsets[0], 0x7FFFFFF0u, 0xFFFFFFF0u};
    WriteBytes(kGuideCodePath, TravelGuideCodeIndexBytes(lists));
    // Starts from the defaults again, because the category index is still damaged and would empty
    // this result too.
    criteria = Criteria();
    criteria.guideCode = 1000000;
    EXPECT_EQ(Search(criteria, out), 1);
    EXPECT_EQ(Codes(out), Expected([&](const TravelItem& i) { return &i == &m_Data.Items()[0]; }));
}

TEST_F(TravelSearchTest, GuideCodeTree) {
    const std::vector<TravelCodeNode> catalogue{
        {1000000,
         u"北海道の旅",
         {{1001000, u"道央", {{1001001, u"札幌", {}}, {1001002, u"小樽", {}}}}, {1002000, u"道南", {}}}},
        {2000000, u"信州の旅", {}},
    };
    const std::u16string path = std::u16string(kFolder) + u"CODE.DAT";
    WriteBytes(path, TravelCodeCatalogueBytes(catalogue));
    struct Case {
        // The code whose direct children are asked for; 0 asks for the first level.
        std::int32_t code;
        std::vector<std::pair<std::int32_t, CString>> entries;
        // One flag for each entry: 道央 has children and gets 1, 道南 has none and gets 0.
        std::vector<int> hasChildren;
    };
    const Case cases[] = {
        {0, {{1000000, u"北海道の旅"}, {2000000, u"信州の旅"}}, {1, 0}},
        {1000000, {{1001000, u"道央"}, {1002000, u"道南"}}, {1, 0}},
        {1001000, {{1001001, u"札幌"}, {1001002, u"小樽"}}, {0, 0}},
        {1001001, {}, {}}, // a third-level code names no parent
        {1002000, {}, {}}, // no child block
        {2000000, {}, {}},
        {3000000, {}, {}}, // not in the catalogue
        {3001000, {}, {}},
    };
    for (const Case& c : cases) {
        CArray<TravelCodeEntry> out;
        // A code without children and a code the catalogue lacks both succeed with an empty list,
        // so the result alone does not tell them apart.
        ASSERT_EQ(m_Layer->GetCodeTree(c.code, path, out), 1) << c.code;
        std::vector<std::pair<std::int32_t, CString>> entries;
        std::vector<int> hasChildren;
        for (const TravelCodeEntry& entry : out) {
            entries.emplace_back(entry.code, entry.name);
            hasChildren.push_back(entry.hasChildren);
        }
        EXPECT_EQ(entries, c.entries) << c.code;
        EXPECT_EQ(hasChildren, c.hasChildren) << c.code;
    }
    CArray<TravelCodeEntry> out;
    // Only a catalogue that cannot be opened gives 0.
    EXPECT_EQ(m_Layer->GetCodeTree(0, kMissingPath, out), 0);
}
