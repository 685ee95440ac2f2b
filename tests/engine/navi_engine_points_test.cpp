// Point data through the engine on the sample world: every POI, travel-guide, address, address-name,
// telephone and map-code service answers through the engine, opening or building what it needs on first
// use; and the engine's failure answers when a layer or reader cannot be made.
#include "engine/map_code.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "tests/engine/sample_world_scene.h"
#include "tools/writers/poi_data_writer.h"
#include "tools/writers/telephone_file_writer.h"

#include <cmath>

namespace {

// The four index paths are handed to the searches with each call, while the POI file itself is set
// on the engine with SetPoiPath.
constexpr const char16_t* kReadingIndex = u"\\Storage Card\\POI\\QXPOI.IDX";
constexpr const char16_t* kGenreIndex = u"\\Storage Card\\POI\\POICATE.IDX";
constexpr const char16_t* kAreaIndex = u"\\Storage Card\\POI\\POIADDR.IDX";
constexpr const char16_t* kDetailedGenreIndex = u"\\Storage Card\\POI\\POIGENRE.IDX";
// Used in two roles: as an engine path, so that a layer or reader cannot be made, and as the index
// argument of a single call on a layer that is open. The expected answers differ between the two.
constexpr const char16_t* kMissing = u"\\Storage Card\\nowhere\\missing.dat";

// The tests share one city position, around which the nearby searches run and from which map codes
// and address names are taken.
class PointDataThroughEngineTest : public SampleWorldScene {
protected:
    // A telephone file of known numbers beside the sample world's.
    void UseTelephoneNumbers() {
        // The file is written before its path is set. Setting the path does not build the reader;
        // the next FindTelNumber does, which the allocation test below relies on.
        WriteTelFile(Device(), kNumbers, TelFileDesc{SampleTelSubscribers()});
        m_Engine->SetTelPath(kNumbers);
    }

    static constexpr const char16_t* kNumbers = u"\\Storage Card\\tel_data\\numbers.dat";
    const MapPoint m_City{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y};
};

TEST_F(PointDataThroughEngineTest, EveryPoiSearchOpensTheLayerAndAnswers) {
    // Shows that the search below is what opens the layer, not the setup of the scene.
    EXPECT_EQ(m_Engine->GetPoi(), nullptr);
    CArray<PoiRecord> nearby;
    ASSERT_EQ(m_Engine->SearchPoiNearby(m_City, 20000, -1, 10, nearby), 1);
    EXPECT_NE(m_Engine->GetPoi(), nullptr);
    ASSERT_GT(nearby.GetSize(), 0);
    // The reading, genre and class code of a record that is known to exist drive the searches
    // below, so each positive expectation has at least this record to find.
    const PoiRecord& sample = nearby[0];
    const CString keyword = sample.reading.Left(2);

    CArray<PoiRecord> found;
    EXPECT_GT(m_Engine->SearchPoiByKeyword(keyword, u"ignored", kReadingIndex, 0, found), 0);
    for (int i = 0; i < found.GetSize(); ++i) {
        // Find gives a position, so 0 or more means that the keyword occurs anywhere in the
        // reading, not only at its beginning.
        EXPECT_GE(found[i].reading.Find(keyword), 0);
    }
    EXPECT_GT(m_Engine->SearchPoiByKeywordInGenre(keyword, sample.genre, u"ignored", kReadingIndex,
                                                  kGenreIndex, 0, found),
              0);
    for (int i = 0; i < found.GetSize(); ++i) {
        EXPECT_EQ(found[i].genre, sample.genre);
    }
    EXPECT_GT(m_Engine->SearchPoiByKeywordGenreArea(keyword, kReadingIndex, sample.genre, kGenreIndex, 0,
                                                    kAreaIndex, 0, found),
              0);
    // This search answers 1 for success rather than a number of hits, so the hits are counted in
    // the array afterwards.
    EXPECT_EQ(m_Engine->SearchPoiByCriteria(sample.genre, kGenreIndex, 0, kAreaIndex, 0, kDetailedGenreIndex,
                                            keyword, kReadingIndex, 0, 0, found),
              1);
    EXPECT_GT(found.GetSize(), 0);
    // Genre 1 is not taken from the sample record, so nothing may match. Only a negative answer,
    // which stands for failure, is ruled out here and in the next call.
    EXPECT_GE(m_Engine->CountPoiByDetailedGenreArea(1, kDetailedGenreIndex, 0, kAreaIndex, 0), 0);
    EXPECT_GE(m_Engine->SearchPoiByDetailedGenreArea(1, kDetailedGenreIndex, 13, kAreaIndex, 0, found), 0);
    EXPECT_EQ(m_Engine->SearchPoiNearbyByClass(m_City, 20000, sample.classCode, POI_ANY_SUB_CLASS, found), 1);
    EXPECT_GT(found.GetSize(), 0);
    // The layer's own answers come back unchanged: files that will not open.
    CArray<PoiGenreEntry> genres;
    // With the layer open, an index that will not open gives -3. The same call gives -1 when the
    // layer itself is absent, as the next test shows, so a caller can tell the two apart.
    EXPECT_EQ(m_Engine->GetPoiGenreTree(0, kMissing, genres), -3);
    CArray<PoiListEntry> entries;
    EXPECT_EQ(m_Engine->ReadPoiEntryList(0, kMissing, entries), -3);
}

TEST_F(PointDataThroughEngineTest, WithoutThePoiFileEverySearchFailsAndNothingIsOpened) {
    m_Engine->SetPoiPath(kMissing);
    CArray<PoiRecord> found;
    CArray<PoiGenreEntry> genres;
    CArray<PoiListEntry> entries;
    EXPECT_EQ(m_Engine->SearchPoiByKeyword(u"ア", u"", kReadingIndex, 0, found), -1);
    EXPECT_EQ(m_Engine->SearchPoiByKeywordInGenre(u"ア", 1, u"", kReadingIndex, kGenreIndex, 0, found), -1);
    EXPECT_EQ(
        m_Engine->SearchPoiByKeywordGenreArea(u"ア", kReadingIndex, 1, kGenreIndex, 0, kAreaIndex, 0, found),
        -1);
    EXPECT_EQ(m_Engine->SearchPoiByCriteria(1, kGenreIndex, 0, kAreaIndex, 0, kDetailedGenreIndex, u"ア",
                                            kReadingIndex, 0, 0, found),
              -1);
    EXPECT_EQ(m_Engine->CountPoiByDetailedGenreArea(1, kDetailedGenreIndex, 0, kAreaIndex, 0), -1);
    EXPECT_EQ(m_Engine->SearchPoiByDetailedGenreArea(1, kDetailedGenreIndex, 0, kAreaIndex, 0, found), -1);
    EXPECT_EQ(m_Engine->GetPoiGenreTree(0, kMissing, genres), -1);
    EXPECT_EQ(m_Engine->ReadPoiEntryList(0, kMissing, entries), -1);
    // The two nearby searches report the absent layer as 0, unlike the index searches above with
    // their -1.
    EXPECT_EQ(m_Engine->SearchPoiNearby(m_City, 1000, -1, 10, found), 0);
    EXPECT_EQ(m_Engine->SearchPoiNearbyByClass(m_City, 1000, 1, POI_ANY_SUB_CLASS, found), 0);
    MapPoint nearest{};
    // -2.0 means there is no layer to search. It is distinct from -1.0, which the next test gets
    // when the layer is open but nothing suitable lies in range.
    EXPECT_EQ(m_Engine->FindNearestPoiOfClass(&m_City, &nearest, -1), -2.0);
    EXPECT_EQ(m_Engine->GetPoi(), nullptr);
    // The file's existence is looked at when the path is set: one that appears later is not opened.
    EXPECT_EQ(m_Engine->SearchPoiNearby(m_City, 1000, -1, 10, found), 0);
}

TEST_F(PointDataThroughEngineTest, TheNearestPoiOfItsClassIsLookedForWithinFiveHundredUnitsByDefault) {
    CPoiDataWriter poi(1);
    std::uint32_t mesh = 0;
    // One mesh code, that of the city position, is used for every point added below, including
    // those shifted east of it.
    m_Common.GetMeshCode(m_City.x, m_City.y, 2, &mesh, nullptr, nullptr);
    const auto add = [&](std::int32_t dx, std::uint16_t classCode) {
        PoiPoint point;
        point.mesh = mesh;
        point.classCode = classCode;
        point.subClass = 255;
        point.genre = 1;
        // Points move along x only, so the distance from the city is dx itself: 700 east gives
        // exactly 700.0.
        point.position = MapPoint{m_City.x + dx, m_City.y};
        point.name = u"駐車場";
        point.reading = u"チュウシャジョウ";
        poi.Add(point);
    };
    add(700, 8001);
    // A nearer point of another class. It must be passed over: were it counted, the first search
    // would find it at 200 and the second would answer 200.0 instead of 700.0.
    add(200, 8002);
    const ByteVector bytes = poi.Bytes();
    Device().WriteFile(u"\\Storage Card\\poi_data\\parking.dat", std::string(bytes.begin(), bytes.end()));
    m_Engine->SetPoiPath(u"\\Storage Card\\poi_data\\parking.dat");
    MapPoint nearest{};
    // A range of -1 selects the default of 500. The 8001 point at 700 lies outside it, so the
    // answer is -1.0; with the range of 1000 below it is found.
    EXPECT_EQ(m_Engine->FindNearestPoiOfClass(&m_City, &nearest, -1), -1.0);
    EXPECT_EQ(m_Engine->FindNearestPoiOfClass(&m_City, &nearest, 1000), 700.0);
    EXPECT_EQ(nearest.x, m_City.x + 700);
    add(450, 8001);
    const ByteVector more = poi.Bytes();
    Device().WriteFile(u"\\Storage Card\\poi_data\\parking.dat", std::string(more.begin(), more.end()));
    // The path is unchanged, but setting it again makes the engine drop the open layer, so the
    // next search reads the rewritten file. The new point at 450 is inside the default 500 and
    // nearer than the one at 700.
    m_Engine->SetPoiPath(u"\\Storage Card\\poi_data\\parking.dat");
    EXPECT_EQ(m_Engine->FindNearestPoiOfClass(&m_City, &nearest, -1), 450.0);
    EXPECT_EQ(nearest.x, m_City.x + 450);
}

TEST_F(PointDataThroughEngineTest, TheTravelGuideAnswersThroughTheEngine) {
    CArray<TravelResult> items;
    ASSERT_EQ(m_Engine->SearchTravelNearby(m_City, 30000, TRAVEL_ALL_CATEGORIES, 5, items), 1);
    ASSERT_GT(items.GetSize(), 0);
    TravelDetail detail;
    // A detail is addressed by the category and offset of a search result, so a result has to be
    // found first.
    EXPECT_EQ(
        m_Engine->GetTravelDetail(static_cast<std::int8_t>(items[0].category), items[0].detailOffset, detail),
        1);
    CArray<TravelResult> found;
    // Every criterion but the reading is given its "none" value or an empty string, so the reading
    // of the item found above is what selects.
    EXPECT_EQ(m_Engine->SearchTravel(TRAVEL_NO_CATEGORY, u"", TRAVEL_NO_PREFECTURE, TRAVEL_NO_CITY, u"",
                                     TRAVEL_NO_GUIDE_CODE, u"", items[0].reading,
                                     u"\\Storage Card\\GUIDEBOOK\\GUIDEBOOK.IDX", 0, found),
              1);
    ASSERT_GT(found.GetSize(), 0);
    EXPECT_EQ(found[0].reading, items[0].reading);
    TravelResult read;
    EXPECT_EQ(m_Engine->ReadTravelResult(-1, read), 0);
    CArray<TravelCodeEntry> codes;
    // The travel layer answers 0 for an index that will not open, where the POI layer answers -3.
    EXPECT_EQ(m_Engine->GetTravelCodeTree(0, kMissing, codes), 0);

    m_Engine->SetTravelPath(kMissing);
    EXPECT_EQ(m_Engine->SearchTravelNearby(m_City, 30000, TRAVEL_ALL_CATEGORIES, 5, items), 0);
    EXPECT_EQ(m_Engine->GetTravelDetail(0, 0, detail), 0);
    // The two failed calls above each needed the layer and left none behind.
    EXPECT_EQ(m_Engine->GetTravel(), nullptr);
}

TEST_F(PointDataThroughEngineTest, AddressesNamesNumbersAndMapCodesAnswerThroughTheEngine) {
    CArray<AddressItem> prefectures;
    // Success is 0 for the address list and its items, but 1 for address names, telephone numbers
    // and map codes further down.
    ASSERT_EQ(m_Engine->GetAddressList(u"", 0, 0, 1, prefectures), 0);
    ASSERT_GT(prefectures.GetSize(), 0);
    EXPECT_EQ(m_Engine->CountAddressList(u"", 0, 0, 1), prefectures.GetSize());
    AddressItem prefecture;
    EXPECT_EQ(m_Engine->FindAddressItem(prefectures[0].areaCode, 0, 0, &prefecture), 0);
    EXPECT_EQ(prefecture.name, prefectures[0].name);

    // The city's address begins with its prefecture.
    MapPoint city = m_City;
    AddressNameRecord name;
    ASSERT_EQ(m_Engine->GetAddressNameAt(&city, &name), 1);
    // Holds because the city lies in the first prefecture of the list.
    EXPECT_EQ(name.text1a, prefectures[0].name);

    UseTelephoneNumbers();
    TelRecord station;
    ASSERT_EQ(m_Engine->FindTelNumber(312345678, &station), 1);
    EXPECT_EQ(station.name, u"東京駅");

    int zone = 0;
    int part1 = 0;
    int part2 = 0;
    int digit1 = 0;
    int digit2 = 0;
    ASSERT_EQ(m_Engine->PointToMapCode(&m_City, &zone, &part1, &part2, &digit1, &digit2), 1);
    MapPoint back{};
    ASSERT_EQ(m_Engine->MapCodeToPoint(zone, part1, part2, digit1, digit2, &back), 1);
    // A ninth of a second of arc is about four map units.
    EXPECT_LE(std::abs(back.x - m_City.x), 8);
    EXPECT_LE(std::abs(back.y - m_City.y), 8);
    // The zone and both parts come from a valid code, so the refusal is due to the digit 9 alone.
    EXPECT_EQ(m_Engine->MapCodeToPoint(zone, part1, part2, 9, 0, &back), 0);
    CString text;
    EXPECT_FALSE(m_Engine->FormatMapCode(text, zone, part1, part2).IsEmpty());
    EXPECT_GT(m_Engine->FormatMapCodeWithDigits(text, zone, part1, part2, digit1, digit2).GetLength(), 9);
}

TEST_F(PointDataThroughEngineTest, AReaderWhoseFileCannotBeReadThrowsToTheCallerAndIsTriedAgain) {
    m_Engine->SetAddressPath(kMissing);
    CArray<AddressItem> items;
    // The setter accepted the missing path; the exception comes from the first call that needs the
    // reader.
    EXPECT_THROW(m_Engine->GetAddressList(u"", 0, 0, 1, items), CUserException);
    // A missing telephone file leaves a reader that finds nothing.
    m_Engine->SetTelPath(kMissing);
    TelRecord record;
    EXPECT_EQ(m_Engine->FindTelNumber(312345678, &record), 0);
    m_Engine->SetAddressNamePaths(kMissing, kMissing);
    MapPoint city = m_City;
    AddressNameRecord name;
    EXPECT_THROW(m_Engine->GetAddressNameAt(&city, &name), CUserException);
    m_Engine->SetMapCodePath(kMissing);
    CString text = u"old";
    EXPECT_THROW(m_Engine->FormatMapCode(text, 1, 2, 3), CUserException);
    // The failed construction leaves no half-built reader behind.
    EXPECT_EQ(m_Engine->GetMapCode(), nullptr);

    m_Engine->SetAddressPath(u"\\Storage Card\\DATA\\ADDRESS\\ADDRDATA.DAT");
    // The earlier exception does not stick: once a readable path is set, the next call builds the
    // reader and counts the one prefecture.
    EXPECT_EQ(m_Engine->CountAddressList(u"", 0, 0, 1), 1);
}

TEST_F(PointDataThroughEngineTest, AReaderThatCannotBeAllocatedGivesTheFailureAnswer) {
    // Created before the failure is armed, so that the text's own allocation is not the one that
    // fails. Its old content also shows that the failing call clears it.
    CString text = u"old";
    FailOneAllocationAfter(0);
    m_Engine->FormatMapCode(text, 1, 2, 3);
    // Disarmed before the checks, which could allocate memory themselves.
    StopFailingAllocations();
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(m_Engine->GetMapCode(), nullptr);
    int zone = 0;
    FailOneAllocationAfter(0);
    // One variable serves for all five outputs because only the answer matters here.
    EXPECT_EQ(m_Engine->PointToMapCode(&m_City, &zone, &zone, &zone, &zone, &zone), 0);
    FailOneAllocationAfter(0);
    // To the caller this 0 looks the same as an empty list, just as the telephone search below
    // answers 0 both for this failure and for an unknown number.
    EXPECT_EQ(m_Engine->CountAddressList(u"", 0, 0, 1), 0);
    // Done before the next failure is armed, since writing the file would otherwise use it up.
    UseTelephoneNumbers();
    TelRecord record;
    FailOneAllocationAfter(0);
    EXPECT_EQ(m_Engine->FindTelNumber(312345678, &record), 0);
    StopFailingAllocations();
    // The next call builds them.
    EXPECT_EQ(m_Engine->FindTelNumber(312345678, &record), 1);
    EXPECT_FALSE(m_Engine->FormatMapCode(text, 1, 2, 3).IsEmpty());
}

} // namespace
