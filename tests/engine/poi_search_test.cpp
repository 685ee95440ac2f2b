// The index searches of the POI layer on a small written database, checked against what the points
// themselves say, and the edge cases of the index files.
#include "engine/index_file.h"
#include "engine/offset_list.h"
#include "platform/base/alloc_hook.h"
#include "tests/engine/poi_scene.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The two prefectures of the database. The number goes into the low byte of an area code, where
// InArea compares it.
constexpr std::int32_t kTokyo = 13;
constexpr std::int32_t kKanagawa = 14;
// Packs an area code with the prefecture in the low byte and the city from bit 16 up. CityArea(14,
// 101) is 0x0065000E. City 0 adds no bits, so the code then names the whole prefecture.
constexpr std::int32_t CityArea(std::int32_t prefecture, std::int32_t city) {
    return prefecture | (city << 16);
}
// Packs one level into each byte, the first level lowest: DetailedGenre(3, 2) is 0x0203. A level
// left at 0 is not given, which is why the tests mask with 0xFF or 0xFFFF to compare only the
// leading levels.
constexpr std::int32_t DetailedGenre(int first, int second = 0, int third = 0) {
    return first | (second << 8) | (third << 16);
}

// The database: 320 points in four meshes, every genre and none, two prefectures with two cities each, and
// detailed genres of three levels. Readings are made of ten katakana so that keys overlap.
CPoiDataWriter SmallDatabase(const PoiScene& scene) {
    // Only ten syllables for readings of 3 to 6 characters, so that short keys turn up in many
    // readings and their lists overlap enough to make intersections worth checking.
    static const std::u16string syllables = u"アイウエオカキクケコ";
    CPoiDataWriter data(2);
    // The seed is fixed and the generator is written out here, so the numbers do not depend on a
    // library's random engine. A changed seed, or a draw added anywhere, shifts all the later
    // positions and readings.
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t below) {
        // A linear congruential step; the unsigned product wraps at 32 bits on purpose.
        seed = seed * 1103515245u + 12345u;
        // Takes the upper half of the state because the low bits of such a generator repeat after
        // very few steps. From seed 7 the first state is 3429651764, whose upper half is 52332, so
        // a first draw below 10000 gives 2332.
        return (seed >> 16) % below;
    };
    const std::uint32_t meshes[] = {533946, 533947, 533956, 533957};
    // Most fields come from i through small remainders, so which points share a genre, class or
    // area can be worked out by hand, while positions and readings are drawn. Changing a divisor
    // changes which combinations of criteria have points at all.
    for (int i = 0; i < 320; ++i) {
        PoiPoint point;
        point.mesh = meshes[i % 4];
        point.kind = i % 2;
        point.position = scene.InMesh(point.mesh, static_cast<std::int32_t>(next(10000)),
                                      static_cast<std::int32_t>(next(10000)));
        point.genre = static_cast<std::uint8_t>(i % 15);
        point.classCode = static_cast<std::uint16_t>(8000 + i % 3);
        point.subClass = static_cast<std::uint8_t>(i % 4);
        point.value = static_cast<std::uint32_t>(i);
        point.attrByte = static_cast<std::uint8_t>(i);
        point.attrWord = static_cast<std::uint16_t>(i * 3);
        const std::size_t length = 3 + next(4);
        for (std::size_t c = 0; c < length; ++c) {
            point.reading += syllables[next(static_cast<std::uint32_t>(syllables.size()))];
        }
        // The digit and the reading make names differ between most points; together with the
        // position the name leads a record back to its point in OffsetOfName.
        point.name = u"施設" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + point.reading;
        // Every fifth point has an empty label, so that an empty text between filled ones is
        // written and read as well.
        point.label = i % 5 == 0 ? u"" : point.reading.substr(0, 2);
        point.shortText = u"短" + point.reading;
        point.extraText = u"追加";
        // Lengths run from 0 to 240 characters in steps of 40, which covers both an empty text and
        // one much longer than the other fields.
        point.longText = std::u16string(static_cast<std::size_t>(i % 7) * 40, u'長');
        // Every seventh point has no area at all, and of the rest every third has a prefecture but
        // city 0. So point 1 is in Kanagawa's city 101, point 2 in Tokyo's city 100, point 3 in
        // Kanagawa without a city, and point 7 nowhere.
        point.area = i % 7 == 0 ? 0 : CityArea(i % 2 == 0 ? kTokyo : kKanagawa, i % 3 == 0 ? 0 : 100 + i % 2);
        // Point 5 gets 3, 1, 2 from 1 + 5 % 3, 5 % 4 and 1 + 5 % 2. The first four of each eight
        // points have no third level, so codes of different depth lie side by side under the same
        // first level.
        point.detailedGenre =
            static_cast<std::uint32_t>(DetailedGenre(1 + i % 3, i % 4, i % 8 < 4 ? 0 : 1 + i % 2));
        data.Add(point);
    }
    return data;
}

// Each search is checked against a plain scan of the points it should have found. Expected runs a
// predicate over the points, Found turns the records back into offsets, and the two lists are
// compared in order. The scan never touches the index files, so an error in a list or an
// intersection shows as a difference. Tests that bring their own points must replace m_Data and
// m_Offsets together before they use these helpers.
class PoiSearchTest : public PoiScene {
protected:
    // Runs before each test on a new fixture, so a test may overwrite the index files or the
    // points without disturbing the next one. The lists are written ascending here.
    void SetUp() override {
        m_Data = SmallDatabase(*this);
        m_Offsets = m_Data.Offsets();
        OpenWithIndexes(m_Data);
    }

    // The points that pass the test, by their offsets in ascending order.
    std::vector<std::uint32_t> Expected(const std::function<bool(const PoiPoint&)>& pass) const {
        // Walks points and offsets side by side: m_Offsets[i] belongs to Points()[i], wherever the
        // writer put that point in the file.
        std::vector<std::uint32_t> offsets;
        for (std::size_t i = 0; i < m_Data.Points().size(); ++i) {
            if (pass(m_Data.Points()[i])) {
                offsets.push_back(m_Offsets[i]);
            }
        }
        // The points are added in turn to four meshes, so their order need not be that of their
        // offsets. Sorting gives the order in which ascending lists and intersections return them.
        std::sort(offsets.begin(), offsets.end());
        return offsets;
    }
    // The offsets of the records found, in their order.
    std::vector<std::uint32_t> Found(const CArray<PoiRecord>& records) const {
        // Deliberately left unsorted, so that comparing with Expected checks the order of the
        // records as well as which were found.
        std::vector<std::uint32_t> offsets;
        for (const PoiRecord& record : records) {
            offsets.push_back(OffsetOfName(record));
        }
        return offsets;
    }
    // The offset of the point a record was read from, found by all its fields.
    std::uint32_t OffsetOfName(const PoiRecord& record) const {
        for (std::size_t i = 0; i < m_Data.Points().size(); ++i) {
            // Name and both coordinates decide, and the first match wins. Points that share a
            // position therefore need different names, as in the test with hand-made lists.
            const PoiPoint& p = m_Data.Points()[i];
            if (CString(p.name) == record.name && p.position.x == record.position.x &&
                p.position.y == record.position.y) {
                return m_Offsets[i];
            }
        }
        // Without a match the result is 0, which then stands out in the compared list instead of
        // the record being dropped silently.
        return 0;
    }
    // Looks anywhere in the reading, not only at the start. An empty keyword is held by every
    // reading.
    static bool Holds(const PoiPoint& point, std::u16string_view keyword) {
        return point.reading.find(keyword) != std::u16string::npos;
    }
    static bool InArea(const PoiPoint& point, std::int32_t area) {
        // City 0 asks for the whole prefecture, including its points without a city. The reverse
        // does not hold: CityArea(14, 101) leaves out a Kanagawa point whose own city is 0. Points
        // of area 0 match neither prefecture.
        const std::int32_t city = area >> 16;
        return (point.area & 0xFF) == (area & 0xFF) && (city == 0 || (point.area >> 16) == city);
    }

    CPoiDataWriter m_Data{2};
    // Parallel to m_Data.Points(); it goes stale as soon as m_Data is replaced.
    std::vector<std::uint32_t> m_Offsets;
};

// ---- Keyword search

TEST_F(PoiSearchTest, KeywordFindsEveryReadingThatHoldsIt) {
    // Keywords of up to three characters are answered from a single list. The longer ones need the
    // lists of several keys and then a test of the reading itself.
    struct Case {
        std::u16string keyword;
        std::uint8_t genre;
    };
    const Case cases[] = {
        {u"ア", POI_GENRE_ALL},       {u"カキ", POI_GENRE_ALL},       {u"エオカ", POI_GENRE_ALL},
        {u"アイウエ", POI_GENRE_ALL}, {u"カキクケコ", POI_GENRE_ALL}, {u"イ", POI_GENRE_HOTEL},
        {u"クケ", POI_GENRE_SCHOOL},  {u"ンン", POI_GENRE_ALL},       {u"アイ", 77}, // no such genre
    };
    for (const PoiListOrder order : {PoiListOrder::Ascending, PoiListOrder::Descending}) {
        // Writes all the index files again in this order and opens the layer anew, so no list of
        // the previous round is left in use.
        OpenWithIndexes(m_Data, order);
        for (const Case& c : cases) {
            CArray<PoiRecord> out;
            const int count = m_Layer->SearchByKeyword(CString(c.keyword), c.genre, kReadingPath,
                                                       c.genre == POI_GENRE_ALL ? u"" : kGenrePath, 0, out);
            const std::vector<std::uint32_t> expected = Expected([&c](const PoiPoint& p) {
                return Holds(p, c.keyword) && (c.genre == POI_GENRE_ALL || p.genre == c.genre);
            });
            EXPECT_EQ(count, static_cast<int>(expected.size()));
            std::vector<std::uint32_t> found = Found(out);
            // An intersection needs sorted lists and so comes out ascending, whatever order the
            // file has. Only a short keyword without a genre passes its one list through
            // untouched: "カキ" comes back descending here, while "アイウエ" or "イ" within a genre is
            // already ascending.
            if (order == PoiListOrder::Descending && c.keyword.size() <= 3 && c.genre == POI_GENRE_ALL) {
                std::reverse(found.begin(), found.end()); // one list is used as it is stored
            }
            EXPECT_EQ(found, expected) << c.keyword.size() << " characters, genre " << int(c.genre);
            // id is the record's place in the list the search read.
            for (INT_PTR i = 1; i < out.GetSize(); ++i) {
                EXPECT_LT(out[i - 1].id, out[i].id);
            }
        }
    }
}

TEST_F(PoiSearchTest, RecordsCarryEveryFieldOfTheFile) {
    CArray<PoiRecord> out;
    // Asserts that something was found, since the loop below would otherwise pass without checking
    // a single record.
    ASSERT_GT(m_Layer->SearchByKeyword(u"ア", POI_GENRE_ALL, kReadingPath, u"", 0, out), 0);
    for (const PoiRecord& record : out) {
        const std::uint32_t offset = OffsetOfName(record);
        // Goes back from the offset to the point's index. An offset that is not in the list gives
        // the size of the list, which the assertion below stops before it is used as an index.
        const auto index = static_cast<std::size_t>(std::find(m_Offsets.begin(), m_Offsets.end(), offset) -
                                                    m_Offsets.begin());
        ASSERT_LT(index, m_Data.Points().size());
        const PoiPoint& p = m_Data.Points()[index];
        // Name and position are not compared again, as OffsetOfName has already matched the record
        // by them.
        EXPECT_EQ(record.reading, CString(p.reading));
        EXPECT_EQ(record.label, CString(p.label));
        EXPECT_EQ(record.shortText, CString(p.shortText));
        EXPECT_EQ(record.extraText, CString(p.extraText));
        EXPECT_EQ(record.longText, CString(p.longText));
        EXPECT_EQ(record.value, p.value);
        EXPECT_EQ(record.classCode, p.classCode);
        EXPECT_EQ(record.subClass, p.subClass);
        EXPECT_EQ(record.genre, p.genre);
        EXPECT_EQ(record.attrByte, p.attrByte);
        EXPECT_EQ(record.attrWord, p.attrWord);
        // An index search has no centre to measure from, so the distance stays 0.
        EXPECT_EQ(record.distance, 0);
    }
}

TEST_F(PoiSearchTest, KeywordKeysChooseTheListsAsTheIndexGivesThem) {
    // Hand-made lists: the index, not the reading, decides what a key of up to 3 characters finds.
    const auto offset = [this](int i) { return m_Offsets[static_cast<std::size_t>(i)]; };
    // Points 0 .. 3 with readings that hold "アイウエ" or not.
    CPoiDataWriter data(1);
    // Point 2 is the telling one: it holds "アイウ" and "イウエ" but not "アイウエ", so the key lists alone
    // would accept it wrongly.
    const std::u16string readings[] = {u"アイウエ", u"アイウエオ", u"アイウカイウエ", u"ケアイウエ", u"コ"};
    for (const std::u16string& r : readings) {
        // All the points share one position, so the name, which is the reading here, is what tells
        // them apart in OffsetOfName.
        PoiPoint point = Point(InMesh(533946, 10, 10), r);
        point.reading = r;
        data.Add(point);
    }
    // Both are replaced before the lists are built, because the offset lambda reads m_Offsets at
    // each call and Found looks the records up in m_Data.
    m_Data = data;
    m_Offsets = data.Offsets();
    // The list of "イウエ" is stored backwards, so it has to be sorted before it can be intersected.
    // For "アイウエ" the two lists share points 0, 1 and 2, and the test of the reading then drops
    // point 2.
    const PoiReadingLists lists{
        {u"アイウ", {offset(0), offset(1), offset(2), offset(4)}}, // point 4 does not hold the key
        {u"イウエ", {offset(3), offset(2), offset(1), offset(0)}},
        {u"ケアイ", {offset(3)}},
    };
    WriteBytes(kReadingPath, PoiReadingIndexBytes(lists));
    // Open writes only the data file. OpenWithIndexes would build the reading index from the
    // points and overwrite the lists made by hand.
    Open(data);
    struct Case {
        std::u16string keyword;
        std::vector<int> points;
    };
    const Case cases[] = {
        {u"アイウ", {0, 1, 2, 4}}, // exactly the key's list: no test of the reading
        {u"アイウエ", {0, 1}},     // in both lists, and holding the whole keyword (point 2 does not)
        {u"アイウエオ", {1}},      // "ウエオ" has no list: the first list, filtered by the keyword
        {u"ケアイウエ", {3}},      // both lists hold point 3, and so does its reading
        {u"イ", {}},               // no list for the key
    };
    for (const Case& c : cases) {
        CArray<PoiRecord> out;
        const int count =
            m_Layer->SearchByKeyword(CString(c.keyword), POI_GENRE_ALL, kReadingPath, u"", 0, out);
        std::vector<std::uint32_t> expected;
        for (const int i : c.points) {
            expected.push_back(offset(i));
        }
        EXPECT_EQ(count, static_cast<int>(c.points.size())) << c.keyword.size();
        EXPECT_EQ(Found(out), expected) << c.keyword.size();
    }
}

TEST_F(PoiSearchTest, KeywordSearchFailures) {
    CArray<PoiRecord> out;
    // A record left in the array shows that a failing search empties it too, so a caller cannot
    // take old records for results.
    out.Add(PoiRecord{});
    EXPECT_EQ(m_Layer->SearchByKeyword(u"ア", POI_GENRE_ALL, kMissingPath, u"", 0, out),
              POI_SEARCH_INDEX_FAILED);
    EXPECT_EQ(out.GetSize(), 0);
    // The reading index opens here, yet the search fails as a whole: a genre that cannot be looked
    // up is not ignored. The next call shows the same for an empty genre path.
    EXPECT_EQ(m_Layer->SearchByKeyword(u"ア", POI_GENRE_HOTEL, kReadingPath, kMissingPath, 0, out),
              POI_SEARCH_INDEX_FAILED);
    EXPECT_EQ(m_Layer->SearchByKeyword(u"ア", POI_GENRE_HOTEL, kReadingPath, u"", 0, out),
              POI_SEARCH_INDEX_FAILED);
    // An empty keyword is no failure; it finds nothing and returns 0.
    EXPECT_EQ(m_Layer->SearchByKeyword(u"", POI_GENRE_ALL, kReadingPath, u"", 0, out), 0);
    // Genre 255 opens no genre index, even without a path.
    EXPECT_GT(m_Layer->SearchByKeyword(u"ア", POI_GENRE_ALL, kReadingPath, kMissingPath, 0, out), 0);
}

TEST_F(PoiSearchTest, LimitKeepsTheFirstRecordsInListOrder) {
    CPoiDataWriter data(1);
    for (int i = 0; i < 800; ++i) {
        // The points alternate between two meshes, so the order in which they are added need not
        // be that of their offsets, and each lies i units into its mesh.
        PoiPoint point = Point(InMesh(533946 + static_cast<std::uint32_t>(i % 2), i, i), u"駅");
        point.reading = u"エキ";
        data.Add(point);
    }
    OpenWithIndexes(data);
    CArray<PoiRecord> out;
    EXPECT_EQ(m_Layer->SearchByKeyword(u"エキ", POI_GENRE_ALL, kReadingPath, u"", 500, out), 500);
    ASSERT_EQ(out.GetSize(), 500);
    const std::vector<std::uint32_t> offsets = data.Offsets();
    std::vector<std::uint32_t> sorted = offsets;
    // The limit counts along the stored list, which is ascending by offset. The expected 500 are
    // therefore the lowest offsets, not the first 500 points added.
    std::sort(sorted.begin(), sorted.end());
    for (INT_PTR i = 0; i < 500; ++i) {
        // The id is the place in the list, counted from 0; the nearby searches count from 1
        // instead.
        EXPECT_EQ(out[i].id, i);
        const auto point = static_cast<std::size_t>(
            std::find(offsets.begin(), offsets.end(), sorted[static_cast<std::size_t>(i)]) - offsets.begin());
        EXPECT_EQ(out[i].position.x, data.Points()[point].position.x) << i;
    }
    EXPECT_EQ(m_Layer->SearchByKeyword(u"エキ", POI_GENRE_ALL, kReadingPath, u"", 0, out), 800); // no limit
}

// ---- Criteria searches

TEST_F(PoiSearchTest, CriteriaNarrowEachOtherAndTheKeywordFiltersReadings) {
    // The pass function states the meaning of a case on the points alone, so the expected result
    // owes nothing to the indexes.
    struct Case {
        const char* legend;
        std::uint8_t genre;
        std::int32_t area;
        std::int32_t detailed;
        std::u16string keyword;
        int prefixOnly;
        std::function<bool(const PoiPoint&)> pass;
    };
    const Case cases[] = {
        {"genre", POI_GENRE_BANK, 0, 0, u"", 0, [](const PoiPoint& p) { return p.genre == POI_GENRE_BANK; }},
        {"prefecture", POI_GENRE_ALL, kTokyo, 0, u"", 0, [](const PoiPoint& p) { return InArea(p, kTokyo); }},
        {"city", POI_GENRE_ALL, CityArea(kKanagawa, 101), 0, u"", 0,
         [](const PoiPoint& p) { return InArea(p, CityArea(kKanagawa, 101)); }},
        {"genre in a city", POI_GENRE_CAR, CityArea(kTokyo, 100), 0, u"", 0,
         [](const PoiPoint& p) { return p.genre == POI_GENRE_CAR && InArea(p, CityArea(kTokyo, 100)); }},
        {"detailed genre, one level", POI_GENRE_ALL, 0, DetailedGenre(2), u"", 0,
         [](const PoiPoint& p) { return (p.detailedGenre & 0xFF) == 2; }},
        {"detailed genre, two levels", POI_GENRE_ALL, 0, DetailedGenre(3, 2), u"", 0,
         [](const PoiPoint& p) {
             // The mask drops the third level, so deeper codes count as well: point 2 has 0x0203
             // and point 14 has 0x010203, and both belong to the genre 3, 2.
             return (p.detailedGenre & 0xFFFF) == static_cast<std::uint32_t>(DetailedGenre(3, 2));
         }},
        {"detailed genre, three levels", POI_GENRE_ALL, kKanagawa, DetailedGenre(2, 1, 1), u"", 0,
         [](const PoiPoint& p) {
             return p.detailedGenre == static_cast<std::uint32_t>(DetailedGenre(2, 1, 1)) &&
                    InArea(p, kKanagawa);
         }},
        {"short keyword", POI_GENRE_ALL, 0, 0, u"カキ", 0,
         [](const PoiPoint& p) { return Holds(p, u"カキ"); }},
        {"short keyword at the start", POI_GENRE_ALL, 0, 0, u"カキ", 1,
         [](const PoiPoint& p) { return p.reading.starts_with(u"カキ"); }},
        {"long keyword", POI_GENRE_HOTEL, 0, 0, u"アイウエ", 0,
         [](const PoiPoint& p) { return p.genre == POI_GENRE_HOTEL && Holds(p, u"アイウエ"); }},
        {"everything", POI_GENRE_SCHOOL, kTokyo, DetailedGenre(1), u"ア", 0,
         [](const PoiPoint& p) {
             return p.genre == POI_GENRE_SCHOOL && InArea(p, kTokyo) && (p.detailedGenre & 0xFF) == 1 &&
                    Holds(p, u"ア");
         }},
        {"nothing given", POI_GENRE_ALL, 0, 0, u"", 0, [](const PoiPoint&) { return false; }},
        {"a genre without records", 99, kTokyo, 0, u"", 0, [](const PoiPoint&) { return false; }},
    };
    for (const Case& c : cases) {
        CArray<PoiRecord> out;
        // The result 1 says that the search ran, not that it found something; the cases without
        // any matching point expect 1 as well, with an empty array.
        EXPECT_EQ(m_Layer->SearchByCriteria(c.genre, kGenrePath, c.area, kAreaPath, c.detailed,
                                            kDetailedGenrePath, CString(c.keyword), kReadingPath,
                                            c.prefixOnly, 0, out),
                  1)
            << c.legend;
        const std::vector<std::uint32_t> expected = Expected(c.pass);
        EXPECT_EQ(Found(out), expected) << c.legend;
        // SearchByKeyword numbers its records by their place in a list. Here several lists may be
        // combined, and the id carries the offset in the data file instead.
        for (const PoiRecord& record : out) {
            EXPECT_EQ(static_cast<std::uint32_t>(record.id), OffsetOfName(record)) << c.legend; // id = offset
        }
    }
}

TEST_F(PoiSearchTest, CriteriaWithoutPathsAreLeftOutButTheKeywordStillFilters) {
    CArray<PoiRecord> out;
    // The genre alone selects; the keyword has no index but filters the readings by their start.
    EXPECT_EQ(m_Layer->SearchByCriteria(POI_GENRE_PARKING, kGenrePath, kTokyo, u"", DetailedGenre(1), u"",
                                        u"ア", u"", 1, 0, out),
              1);
    // Tokyo and the detailed genre were passed with empty paths, so neither may narrow the result;
    // only the genre and the start of the reading appear in the predicate.
    EXPECT_EQ(Found(out), Expected([](const PoiPoint& p) {
                  return p.genre == POI_GENRE_PARKING && p.reading.starts_with(u"ア");
              }));
    // maxCount stops the reading.
    EXPECT_EQ(m_Layer->SearchByCriteria(POI_GENRE_PARKING, kGenrePath, 0, u"", 0, u"", u"", u"", 0, 3, out),
              1);
    // Stopping at the limit still counts as success: the call returns 1, and the number of records
    // has to be taken from the array.
    EXPECT_EQ(out.GetSize(), 3);
    // An index that will not open ends the search with 0.
    EXPECT_EQ(m_Layer->SearchByCriteria(POI_GENRE_PARKING, kMissingPath, 0, u"", 0, u"", u"", u"", 0, 0, out),
              0);
    // The same failure for the area index, and below it for the reading index. An empty path
    // leaves a criterion out, whereas a path that will not open ends the search.
    EXPECT_EQ(
        m_Layer->SearchByCriteria(POI_GENRE_ALL, u"", kTokyo, kMissingPath, 0, u"", u"", u"", 0, 0, out), 0);
    EXPECT_EQ(m_Layer->SearchByCriteria(POI_GENRE_ALL, u"", 0, u"", 0, u"", u"ア", kMissingPath, 0, 0, out),
              0);
    // The limited search above left three records in the array, so this also shows that the
    // failing searches empty it.
    EXPECT_EQ(out.GetSize(), 0);
}

TEST_F(PoiSearchTest, KeywordGenreAreaSearch) {
    struct Case {
        const char* legend;
        std::u16string keyword;
        const char16_t* readingPath;
        std::uint8_t genre;
        std::int32_t area;
        int result; // -2: as many as the points that pass
        std::function<bool(const PoiPoint&)> pass;
    };
    // For the cases that must return no record, whatever result code they give.
    const auto none = [](const PoiPoint&) { return false; };
    const Case cases[] = {
        {"no criterion", u"", kReadingPath, POI_GENRE_ALL, 0, POI_SEARCH_NO_CRITERION, none},
        {"keyword", u"キク", kReadingPath, POI_GENRE_ALL, 0, -2,
         [](const PoiPoint& p) { return Holds(p, u"キク"); }},
        {"long keyword in a genre", u"アイウエ", kReadingPath, POI_GENRE_SHOPPING, 0, -2,
         [](const PoiPoint& p) { return Holds(p, u"アイウエ") && p.genre == POI_GENRE_SHOPPING; }},
        {"genre in a city", u"", kReadingPath, POI_GENRE_TRANSPORT, CityArea(kKanagawa, 101), -2,
         [](const PoiPoint& p) {
             return p.genre == POI_GENRE_TRANSPORT && InArea(p, CityArea(kKanagawa, 101));
         }},
        {"reading index will not open: the keyword is not a criterion", u"キク", kMissingPath, POI_GENRE_BANK,
         0, -2, [](const PoiPoint& p) { return p.genre == POI_GENRE_BANK; }},
        {"a criterion that finds nothing", u"ンン", kReadingPath, POI_GENRE_BANK, 0, 0, none},
    };
    for (const Case& c : cases) {
        CArray<PoiRecord> out;
        // Returns the number of records, unlike SearchByCriteria, and has a code of its own for a
        // call without any criterion.
        const int result = m_Layer->SearchByKeywordGenreArea(CString(c.keyword), c.readingPath, c.genre,
                                                             kGenrePath, c.area, kAreaPath, 0, out);
        const std::vector<std::uint32_t> expected = Expected(c.pass);
        // A keyword that finds nothing still counts as a criterion, so "ンン" with a genre gives 0
        // and not the whole genre. Only a reading index that will not open takes the keyword out
        // of the search.
        EXPECT_EQ(result, c.result == -2 ? static_cast<int>(expected.size()) : c.result) << c.legend;
        EXPECT_EQ(Found(out), expected) << c.legend;
    }
}

TEST_F(PoiSearchTest, DetailedGenreInAnArea) {
    // Points 6, 18, 30 and so on up to 318 have this genre, 27 in all. They are all even and so in
    // Tokyo, except 42, 126, 210 and 294, which are multiples of seven and have no area; that
    // leaves 23.
    constexpr std::int32_t genre = DetailedGenre(1, 2);
    const auto pass = [](const PoiPoint& p, std::int32_t area) {
        return (p.detailedGenre & 0xFFFF) == static_cast<std::uint32_t>(genre) &&
               (area == 0 || InArea(p, area));
    };
    const std::vector<std::uint32_t> inTokyo = Expected([&](const PoiPoint& p) { return pass(p, kTokyo); });
    const std::vector<std::uint32_t> everywhere = Expected([&](const PoiPoint& p) { return pass(p, 0); });
    // Guards for the calls below: limits of 2 and 3 must really cut the list, and the area must
    // really leave something out, or the comparisons would prove nothing.
    ASSERT_GT(inTokyo.size(), 3u);
    ASSERT_GT(everywhere.size(), inTokyo.size());

    CArray<PoiRecord> out;
    EXPECT_EQ(m_Layer->SearchByDetailedGenreArea(genre, kDetailedGenrePath, kTokyo, kAreaPath, 0, out),
              static_cast<int>(inTokyo.size()));
    EXPECT_EQ(Found(out), inTokyo);
    EXPECT_EQ(m_Layer->SearchByDetailedGenreArea(genre, kDetailedGenrePath, kTokyo, kAreaPath, 2, out), 2);
    // The limit keeps the lowest offsets, as the intersection is ascending.
    EXPECT_EQ(Found(out), std::vector<std::uint32_t>(inTokyo.begin(), inTokyo.begin() + 2));
    // Without an area the search still asks the area index, which has no prefecture 0.
    EXPECT_EQ(m_Layer->SearchByDetailedGenreArea(genre, kDetailedGenrePath, 0, kAreaPath, 0, out), 0);
    EXPECT_EQ(m_Layer->SearchByDetailedGenreArea(genre, kMissingPath, kTokyo, kAreaPath, 0, out),
              INDEX_OPEN_FAILED);
    EXPECT_EQ(m_Layer->SearchByDetailedGenreArea(genre, kDetailedGenrePath, kTokyo, kMissingPath, 0, out),
              INDEX_OPEN_FAILED);

    // The count: every record of the genre without an area.
    EXPECT_EQ(m_Layer->CountByDetailedGenreArea(genre, kDetailedGenrePath, 0, kMissingPath, 0),
              static_cast<int>(everywhere.size()));
    // With an area the count has to agree with the number of records the search returns, and the
    // limit caps it in the same way.
    EXPECT_EQ(m_Layer->CountByDetailedGenreArea(genre, kDetailedGenrePath, kTokyo, kAreaPath, 0),
              static_cast<int>(inTokyo.size()));
    EXPECT_EQ(m_Layer->CountByDetailedGenreArea(genre, kDetailedGenrePath, kTokyo, kAreaPath, 3), 3);
    EXPECT_EQ(m_Layer->CountByDetailedGenreArea(DetailedGenre(9), kDetailedGenrePath, kTokyo, kAreaPath, 0),
              0);
    EXPECT_EQ(m_Layer->CountByDetailedGenreArea(genre, kMissingPath, kTokyo, kAreaPath, 0),
              INDEX_OPEN_FAILED);
}

TEST_F(PoiSearchTest, DamagedIndexesSelectNothingAndUnreadableRecordsAreLeftOut) {
    CArray<PoiRecord> out;
    const ByteVector good = PoiReadingIndexBytes(PoiReadingListsOf(m_Data));
    struct Case {
        const char* legend;
        std::size_t at;
        std::uint32_t value;
    };
    // Each case damages a new copy of the sound index, so the two faults are tested one at a time.
    // The file still opens, which is why 0 is expected and not the failure code.
    for (const Case& c :
         {Case{"table beyond the file", 80, 0x7FFFFFF0}, Case{"entries beyond the file", 84, 0x10000000}}) {
        ByteVector bytes = good;
        for (int i = 0; i < 4; ++i) {
            // Writes the value lowest byte first: 0x7FFFFFF0 becomes F0 FF FF 7F.
            bytes[c.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
        }
        WriteBytes(kReadingPath, bytes);
        EXPECT_EQ(m_Layer->SearchByKeyword(u"ア", POI_GENRE_ALL, kReadingPath, u"", 0, out), 0) << c.legend;
    }
    // A list longer than the file, and offsets outside the data file.
    const std::uint32_t beyond = static_cast<std::uint32_t>(m_Data.Bytes().size());
    // Two offsets that can be read surround two that cannot. The search has to skip the bad ones
    // and go on, which leaves 2 records.
    PoiReadingLists lists{{u"ア", {m_Offsets[0], beyond, 0xFFFFFFF0, m_Offsets[1]}}};
    ByteVector bytes = PoiReadingIndexBytes(lists);
    WriteBytes(kReadingPath, bytes);
    EXPECT_EQ(m_Layer->SearchByKeyword(u"ア", POI_GENRE_ALL, kReadingPath, u"", 0, out), 2);
    // The four offsets of 4 bytes end the file, and the count stands 8 bytes before them. A count
    // of 255 would need 1020 bytes where 16 are left, and the list is then refused whole instead
    // of being read up to the end.
    bytes[bytes.size() - 4 * 4 - 8] =
        0xFF; // the count of the one entry: far more offsets than the file holds
    WriteBytes(kReadingPath, bytes);
    EXPECT_EQ(m_Layer->SearchByKeyword(u"ア", POI_GENRE_ALL, kReadingPath, u"", 0, out), 0);

    // A genre index whose signed count is negative has no entries.
    ByteVector genres = PoiGenreIndexBytes(PoiGenreListsOf(m_Data));
    // As a signed byte 0x80 is -128. The reading list is intact, but intersected with a genre that
    // has no entries it leaves nothing.
    genres[80] = 0x80;
    WriteBytes(kGenrePath, genres);
    EXPECT_EQ(m_Layer->SearchByKeyword(u"ア", POI_GENRE_HOTEL, kReadingPath, kGenrePath, 0, out), 0);
}

// ---- Genre catalogue and entry lists

TEST_F(PoiSearchTest, GenreTreeAndEntryLists) {
    // "泊まる" carries the extra flag and has no children, which gives it a child block that is
    // empty. It is therefore listed with hasChildren 1 although asking for its children returns 0,
    // so a caller cannot rely on the mark alone.
    const std::vector<PoiCatalogueNode> catalogue{
        {{1},
         u"食べる",
         {{{1, 1}, u"和食", {{{1, 1, 1}, u"寿司", {}}, {{1, 1, 2}, u"そば", {}}}}, {{1, 2}, u"洋食", {}}}},
        {{2}, u"泊まる", {}, true},
        {{3}, u"遊ぶ", {}},
    };
    const std::u16string path = u"\\Storage Card\\POI\\GENRE.DAT";
    WriteBytes(path, PoiGenreCatalogueBytes(catalogue));
    struct Case {
        std::int32_t code;
        int result;
        std::vector<CString> names;
        std::vector<int> hasChildren;
    };
    // Code 0 asks for the top level, and other codes for the children of the entry they name. The
    // result is the number of entries, so an unknown code and an entry without children look
    // alike.
    const Case cases[] = {
        {0, 3, {u"食べる", u"泊まる", u"遊ぶ"}, {1, 1, 0}},
        {DetailedGenre(1), 2, {u"和食", u"洋食"}, {1, 0}},
        {DetailedGenre(1, 1), 2, {u"寿司", u"そば"}, {0, 0}},
        {DetailedGenre(1, 1, 2), 2, {u"寿司", u"そば"}, {0, 0}}, // the third level names no parent
        {DetailedGenre(2), 0, {}, {}},                           // a child block without children
        {DetailedGenre(3), 0, {}, {}},                           // no child block
        {DetailedGenre(4), 0, {}, {}},                           // not in the catalogue
        {DetailedGenre(1, 5), 0, {}, {}},
    };
    for (const Case& c : cases) {
        CArray<PoiGenreEntry> out;
        EXPECT_EQ(m_Layer->GetGenreTree(c.code, CString(path), out), c.result) << c.code;
        std::vector<CString> names;
        std::vector<int> children;
        for (const PoiGenreEntry& entry : out) {
            names.push_back(entry.name);
            children.push_back(entry.hasChildren);
        }
        EXPECT_EQ(names, c.names) << c.code;
        EXPECT_EQ(children, c.hasChildren) << c.code;
    }
    CArray<PoiGenreEntry> entries;
    m_Layer->GetGenreTree(DetailedGenre(1, 1), CString(path), entries);
    ASSERT_EQ(entries.GetSize(), 2);
    // The code comes back one level to a byte, with the fourth left at 0.
    EXPECT_EQ(std::vector<int>(entries[1].code, entries[1].code + 4), (std::vector<int>{1, 1, 2, 0}));
    EXPECT_EQ(m_Layer->GetGenreTree(0, kMissingPath, entries), POI_SEARCH_INDEX_FAILED);

    std::vector<std::uint32_t> offsets;
    const std::u16string listPath = u"\\Storage Card\\POI\\LIST.DAT";
    // The writer fills in where each list starts; reading from the second start must give its two
    // entries and nothing of the first list.
    WriteBytes(listPath, PoiEntryListBytes({{{1, 2, 3}}, {{4, 5, 6}, {7, 8, 9}}}, &offsets));
    CArray<PoiListEntry> list;
    EXPECT_EQ(m_Layer->ReadEntryList(static_cast<std::int32_t>(offsets[1]), CString(listPath), list), 2);
    EXPECT_EQ(list[1].first, 7u);
    EXPECT_EQ(list[1].second, 8u);
    EXPECT_EQ(list[1].third, 9u);
    // Neither a negative offset nor one 15 bytes past the start of the last list yields entries.
    // Both give 0, while the failure code is kept for a file that will not open.
    EXPECT_EQ(m_Layer->ReadEntryList(-1, CString(listPath), list), 0);
    EXPECT_EQ(m_Layer->ReadEntryList(static_cast<std::int32_t>(offsets[1]) + 15, CString(listPath), list), 0);
    EXPECT_EQ(m_Layer->ReadEntryList(0, kMissingPath, list), POI_SEARCH_INDEX_FAILED);
}

// ---- Sort orders and offset lists

TEST(PoiCompareTest, OrdersByReadingNameAndDistance) {
    PoiRecord a;
    PoiRecord b;
    struct Case {
        const char16_t* first;
        const char16_t* second;
        int result;
    };
    // Texts compare by character code, and a text that begins with the other one is the greater.
    // U+FF01 must sort after U+30A2; taken as signed 16-bit numbers the order would be reversed.
    for (const Case& c : {Case{u"アイ", u"アウ", -1}, Case{u"アイ", u"アイ", 0}, Case{u"アイウ", u"アイ", 1},
                          Case{u"\xFF01", u"ア", 1}, Case{u"", u"ア", -1}}) {
        a.reading = a.name = c.first;
        b.reading = b.name = c.second;
        EXPECT_EQ(CPoi::CompareByReading(a, b), c.result) << c.result;
        EXPECT_EQ(CPoi::CompareByName(a, b), c.result);
    }
    // A negative distance checks that the comparison is signed: read as unsigned, -5 would be far
    // greater than 3.
    a.distance = -5;
    b.distance = 3;
    EXPECT_EQ(CPoi::CompareByDistance(a, b), -1);
    EXPECT_EQ(CPoi::CompareByDistance(b, a), 1);
    EXPECT_EQ(CPoi::CompareByDistance(a, a), 0);
}

TEST(OffsetListTest, IntersectionsOfSortedLists) {
    struct Case {
        OffsetList a;
        OffsetList b;
        std::size_t limit;
        OffsetList result;
    };
    // Both inputs are ascending, which the intersection relies on. With a limit of 2 the common
    // entries 2, 3 and 9 are cut to the first two.
    const Case cases[] = {
        {{}, {}, OFFSET_LIST_NO_LIMIT, {}},
        {{1, 2, 3}, {}, OFFSET_LIST_NO_LIMIT, {}},
        {{}, {1, 2, 3}, OFFSET_LIST_NO_LIMIT, {}},
        {{1, 3, 5}, {2, 4, 6}, OFFSET_LIST_NO_LIMIT, {}},
        {{1, 2, 3, 7, 9}, {2, 3, 4, 9}, OFFSET_LIST_NO_LIMIT, {2, 3, 9}},
        {{1, 2, 3, 7, 9}, {2, 3, 4, 9}, 2, {2, 3}},
        {{5}, {5}, OFFSET_LIST_NO_LIMIT, {5}},
    };
    for (const Case& c : cases) {
        // The old entry must be gone from the result, also when the intersection is empty.
        OffsetList out{42};
        EXPECT_TRUE(IntersectOffsets(c.a, c.b, c.limit, out));
        EXPECT_EQ(out, c.result);
        // The output may be the first input itself, so the intersection must not overwrite entries
        // it has still to read.
        OffsetList inPlace = c.a;
        EXPECT_TRUE(IntersectOffsets(inPlace, c.b, c.limit, inPlace));
        EXPECT_EQ(inPlace, c.result);
    }
    EXPECT_EQ(IntersectionLimit(0), OFFSET_LIST_NO_LIMIT);
    EXPECT_EQ(IntersectionLimit(-3), OFFSET_LIST_NO_LIMIT);
    EXPECT_EQ(IntersectionLimit(7), 7u);

    // As a signed number 0x80000000 is the lowest there is, so it comes before 0; in unsigned
    // order it would be last.
    OffsetList list{9, 0x80000000u, 3, 0};
    SortOffsets(list); // as signed numbers
    EXPECT_EQ(list, (OffsetList{0x80000000u, 0, 3, 9}));

    // A result that cannot be held fails the intersection.
    OffsetList out{1};
    // Built before the guard below, because making the lists needs memory too.
    const OffsetList both{1, 2};
    {
        // Lets allocations fail until the end of the block, so the check after it runs with memory
        // available again.
        const CAllocationFailureGuard failing(0);
        EXPECT_FALSE(IntersectOffsets(both, both, OFFSET_LIST_NO_LIMIT, out));
    }
    // The old entry is gone and no partial result is left, so a caller that overlooks the return
    // value finds an empty list.
    EXPECT_TRUE(out.empty());
}

} // namespace
