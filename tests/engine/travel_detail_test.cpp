// The detail records of the three categories read field by field, damaged details, the texts that stand for
// coded values, and the items' photos from the photo archives.
#include "common/image_object.h"
#include "tests/engine/travel_scene.h"
#include "tools/writers/little_endian_bytes.h"
#include "tools/writers/travel_sample.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Writes a guide of six items to a temporary device and checks that the layer gives back the
// details and photos that went in. The fixture keeps the descriptions it wrote, and the tests
// compare against them. An item's number leads to its offset in the data file, the record read
// there yields a category and a detail offset, and these two select the detail; the photo is
// fetched from the same record. The last test has a bare fixture of its own and reaches a sample
// guide's items through the search instead.
constexpr std::uint32_t kMesh = 533946;

// Texts that name their place: "<prefix><n>" for the n-th text, from 1.
template <std::size_t N>
std::array<std::u16string, N> NumberedTexts(const std::u16string& prefix) {
    std::array<std::u16string, N> texts;
    for (std::size_t i = 0; i < N; ++i) {
        // Two full-width digits, tens before units: i = 0 gives "０１" and i = 9 gives "１０". One
        // character for the tens is enough up to 99 texts. Since each text carries its number, a
        // reader that shifts by one field shows up.
        texts[i] = prefix + std::u16string(1, static_cast<char16_t>(u'０' + (i + 1) / 10)) +
                   std::u16string(1, static_cast<char16_t>(u'０' + (i + 1) % 10));
    }
    return texts;
}

template <std::size_t N>
void ExpectTexts(const std::array<CString, N>& read, const std::array<std::u16string, N>& written) {
    for (std::size_t i = 0; i < N; ++i) {
        // EXPECT rather than ASSERT, so one run reports each text that differs; the number printed
        // counts from 1, as the texts themselves do.
        EXPECT_EQ(read[i], CString(written[i])) << "text " << i + 1;
    }
}

class TravelDetailTest : public TravelScene {
protected:
    // A guide of one item of each category with its detail; an empty text in the middle of each.
    void SetUp() override {
        TravelItem sight = Item(InMesh(kMesh, 100, 100), u"滝見台");
        m_Sight.texts = NumberedTexts<14>(u"観");
        // The emptied text must come back empty without moving the ones after it, so a zero length
        // in the middle of a record is covered for each category.
        m_Sight.texts[SIGHT_ACCESS_2].clear();
        m_Sight.parking = TRAVEL_PARKING_AVAILABLE;
        sight.detail = m_Sight;
        sight.photo = u"taki.jpg";

        TravelItem lodging = Item(InMesh(kMesh, 200, 200), u"山の湯旅館", TRAVEL_LODGING);
        m_Lodging.texts = NumberedTexts<19>(u"宿");
        m_Lodging.texts[LODGING_FEE_2].clear();
        m_Lodging.parking = TRAVEL_PARKING_AVAILABLE;
        m_Lodging.parkingCapacity = 12;
        m_Lodging.floors = 4;
        // One count for each room kind. 0 and 0xFFFF stand among ordinary counts, and both must
        // come back as the plain numbers written.
        m_Lodging.rooms = {10, 2, 0xFFFF, 3, 4, 0, 9, 19};
        m_Lodging.cottages = 5;
        m_Lodging.silverStar = 1;
        m_Lodging.values = {7, 0xFFFFFFFF, 1234567};
        lodging.detail = m_Lodging;
        lodging.photo = u"yado.jpg";

        TravelItem spring = Item(InMesh(kMesh, 300, 300), u"川原湯", TRAVEL_HOT_SPRING);
        m_Spring.texts = NumberedTexts<20>(u"湯");
        m_Spring.texts[HOT_SPRING_TELEPHONE_2].clear();
        m_Spring.values = {42};
        spring.detail = m_Spring;
        spring.photo = u"kawara.jpg";

        TravelItem missingPhoto = Item(InMesh(kMesh, 400, 400), u"写真なし");
        missingPhoto.photo = u"nothere.jpg";
        TravelItem noPhoto = Item(InMesh(kMesh, 500, 500), u"名無し", TRAVEL_LODGING);
        TravelItem damagedPhoto = Item(InMesh(kMesh, 600, 600), u"壊れた写真", TRAVEL_HOT_SPRING);
        damagedPhoto.photo = u"broken.jpg";

        // This order fixes the item numbers used by the tests: 0 to 2 have a detail and a good
        // photo, 3 names a photo its archive lacks, 4 names none and 5 names one that cannot be
        // decoded.
        for (const TravelItem& item : {sight, lodging, spring, missingPhoto, noPhoto, damagedPhoto}) {
            m_Data.Add(item);
        }
        OpenGuide(m_Data, [](const TravelItem& item) {
            if (item.name == u"写真なし") {
                return std::string(); // the archive lacks the photo the item names
            }
            // The damaged photo begins with the JPEG start bytes FF D8, but no picture follows.
            // The space after \xD8 also ends the escape, which would otherwise take in any
            // hexadecimal digit behind it.
            return item.name == u"壊れた写真" ? std::string("\xFF\xD8 not a picture") : SmallPhoto(item);
        });
    }
    TravelResult Result(std::size_t item) {
        TravelResult result;
        // ASSERT_EQ leaves its function with a plain return, which a function that returns a value
        // does not allow, so a failed read is reported here and the default record is handed on.
        EXPECT_EQ(m_Layer->ReadResult(static_cast<std::int32_t>(m_Data.OffsetOf(item)), result), 1);
        return result;
    }
    // The detail of an item as its result names it.
    int Detail(std::size_t item, TravelDetail& out) {
        const TravelResult result = Result(item);
        return m_Layer->GetDetail(static_cast<std::int8_t>(result.category), result.detailOffset, out);
    }

    CTravelDataWriter m_Data;
    TravelSightDesc m_Sight;
    TravelLodgingDesc m_Lodging;
    TravelHotSpringDesc m_Spring;
};

} // namespace

TEST_F(TravelDetailTest, SightseeingDetailFieldByField) {
    TravelDetail detail;
    ASSERT_EQ(Detail(0, detail), 1);
    const auto* sight = std::get_if<TravelSightDetail>(&detail);
    ASSERT_NE(sight, nullptr);
    ExpectTexts(sight->texts, m_Sight.texts);
    EXPECT_EQ(sight->parking, TRAVEL_PARKING_AVAILABLE);
}

TEST_F(TravelDetailTest, LodgingDetailFieldByField) {
    TravelDetail detail;
    ASSERT_EQ(Detail(1, detail), 1);
    const auto* lodging = std::get_if<TravelLodgingDetail>(&detail);
    ASSERT_NE(lodging, nullptr);
    ExpectTexts(lodging->texts, m_Lodging.texts);
    EXPECT_EQ(lodging->parking, TRAVEL_PARKING_AVAILABLE);
    EXPECT_EQ(lodging->parkingCapacity, 12);
    EXPECT_EQ(lodging->floors, 4);
    EXPECT_EQ(lodging->rooms, (std::array<std::uint16_t, ROOM_KIND_COUNT>{10, 2, 0xFFFF, 3, 4, 0, 9, 19}));
    EXPECT_EQ(lodging->cottages, 5);
    EXPECT_EQ(lodging->silverStar, 1);
    EXPECT_EQ(lodging->values, (std::vector<std::uint32_t>{7, 0xFFFFFFFF, 1234567}));
}

TEST_F(TravelDetailTest, HotSpringDetailFieldByField) {
    TravelDetail detail;
    ASSERT_EQ(Detail(2, detail), 1);
    const auto* spring = std::get_if<TravelHotSpringDetail>(&detail);
    ASSERT_NE(spring, nullptr);
    ExpectTexts(spring->texts, m_Spring.texts);
    EXPECT_EQ(spring->values, std::vector<std::uint32_t>{42});
}

TEST_F(TravelDetailTest, DetailsThatCannotBeReadLeaveTheRecordUntouched) {
    const std::int32_t lodgingAt = static_cast<std::int32_t>(m_Data.DetailOffsetOf(1));
    ByteVector bytes = m_Data.Bytes();
    const std::int32_t fileSize = static_cast<std::int32_t>(bytes.size());
    struct Case {
        const char* legend;
        std::int8_t category;
        std::int32_t offset;
    };
    const Case cases[] = {
        {"category 3", 3, lodgingAt},
        {"negative category", -1, lodgingAt},
        {"negative offset", TRAVEL_LODGING, -4},
        {"head beyond the file", TRAVEL_LODGING, fileSize - 10},
        {"offset past the file", TRAVEL_LODGING, fileSize + 100},
    };
    for (const Case& c : cases) {
        TravelDetail detail = TravelSightDetail{};
        // A value to recognise afterwards: a failed call must keep both the alternative held and
        // its content, so 7 has to survive. For the lodging cases this also shows that no empty
        // lodging detail was put in its place.
        std::get<TravelSightDetail>(detail).parking = 7;
        EXPECT_EQ(m_Layer->GetDetail(c.category, c.offset, detail), 0) << c.legend;
        ASSERT_TRUE(std::holds_alternative<TravelSightDetail>(detail)) << c.legend;
        EXPECT_EQ(std::get<TravelSightDetail>(detail).parking, 7) << c.legend;
    }

    // Lengths and counts that reach beyond the file: the hot spring's detail is the file's last record.
    const std::size_t springAt = m_Data.DetailOffsetOf(2);
    // The detail's head begins with 20 text lengths of two bytes each. Text 20 therefore has its
    // length at 19 * 2 = 38, and the count of trailing values follows at 20 * 2 = 40.
    for (const std::size_t field : {springAt + 38 /* text 20 */, springAt + 40 /* trailing values */}) {
        // Each round starts from the intact bytes, so only one field is damaged at a time.
        ByteVector damaged = bytes;
        PatchLe<std::uint16_t>(damaged, field, 0xFFFF);
        WriteBytes(kDataPath, damaged);
        Reopen();
        TravelDetail detail;
        EXPECT_EQ(m_Layer->GetDetail(TRAVEL_HOT_SPRING, static_cast<std::int32_t>(springAt), detail), 0)
            << field;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(detail));
    }
}

TEST_F(TravelDetailTest, CodedValuesAsTheScreenShowsThem) {
    struct Case {
        std::uint8_t parking;
        std::uint16_t capacity;
        const char16_t* text;
    };
    // A capacity appears only when it is stated and parking exists: 0 is a stated number and gives
    // "(0台)", while the 12 beside "なし" is dropped. A parking code outside the two known ones gives
    // an empty text.
    for (const Case& c : {Case{TRAVEL_PARKING_AVAILABLE, TRAVEL_NOT_STATED_U16, u"駐車場：あり"},
                          Case{TRAVEL_PARKING_AVAILABLE, 12, u"駐車場：あり(12台)"},
                          Case{TRAVEL_PARKING_AVAILABLE, 0, u"駐車場：あり(0台)"},
                          Case{TRAVEL_PARKING_NONE, 12, u"駐車場：なし"}, Case{2, 12, u""}}) {
        EXPECT_EQ(TravelParkingText(c.parking, c.capacity), CString(c.text))
            << int(c.parking) << " " << c.capacity;
    }
    EXPECT_EQ(TravelSilverStarText(1), CString(u"登録あり"));
    EXPECT_EQ(TravelSilverStarText(0), CString(u"登録なし"));
    EXPECT_EQ(TravelSilverStarText(TRAVEL_NOT_STATED_U8), CString());
}

TEST_F(TravelDetailTest, PhotosComeFromTheArchiveOfTheirCategory) {
    struct Case {
        std::size_t item;
        const char16_t* path;
        bool found;
    };
    // The path depends on the record alone: items 3 and 5 have one although no picture can be had
    // from it. Only an item without a photo name gets an empty path.
    const Case cases[] = {
        {0, u"\\Storage Card\\GUIDEBOOK\\S\\taki.jpg", true},
        {1, u"\\Storage Card\\GUIDEBOOK\\H\\yado.jpg", true},
        {2, u"\\Storage Card\\GUIDEBOOK\\O\\kawara.jpg", true},
        {3, u"\\Storage Card\\GUIDEBOOK\\S\\nothere.jpg", false},
        {4, u"", false},
        {5, u"\\Storage Card\\GUIDEBOOK\\O\\broken.jpg", false}, // cannot be decoded
    };
    for (const Case& c : cases) {
        const TravelResult item = Result(c.item);
        EXPECT_EQ(m_Layer->GetPhotoPath(item), CString(c.path)) << c.item;
        CImageObject* photo = m_Layer->GetPhoto(item);
        EXPECT_EQ(photo != nullptr, c.found) << c.item;
        if (photo != nullptr) {
            // The width follows from the name's length: 滝見台 has three characters, so 8 + 3 = 11
            // pixels, and 山の湯旅館 has five, so 13.
            EXPECT_EQ(photo->GetWidth(), PhotoWidth(m_Data.Items()[c.item])) << c.item;
            EXPECT_EQ(photo->GetHeight(), 12);
            // A photo handed out by GetPhoto goes back to the image cache, and only when there is
            // one.
            m_Common.m_ImageCache.ReleaseImage(photo);
        }
    }
}

namespace {

// Kept apart from TravelDetailTest so that its six-item guide is not written first.
class TravelSampleTest : public TravelScene {};

} // namespace

TEST_F(TravelSampleTest, EveryItemOfTheSampleGuideIsFoundWithItsDetailAndPhoto) {
    const CTravelDataWriter guide = SampleTravelGuide(m_Common, kMesh, 2, 2, 5);
    OpenGuide(guide, SampleTravelPhoto);
    for (std::size_t i = 0; i < guide.Items().size(); ++i) {
        const TravelItem& written = guide.Items()[i];
        CArray<TravelResult> found;
        ASSERT_EQ(m_Layer->Search(written.category, kCategoryPath,
                                  static_cast<std::uint8_t>(written.prefecture),
                                  written.city.value_or(TRAVEL_NO_CITY), kRegionPath, TRAVEL_NO_GUIDE_CODE,
                                  u"", written.reading, kReadingPath, 0, found),
                  1);
        // Category, region and reading may fit more than one item, so the item is picked out of
        // the results by its code.
        const auto item = std::find_if(found.begin(), found.end(), [&](const TravelResult& result) {
            return result.code == CString(std::u16string(written.code.begin(), written.code.end()));
        });
        ASSERT_NE(item, found.end()) << i;
        TravelDetail detail;
        ASSERT_EQ(m_Layer->GetDetail(static_cast<std::int8_t>(item->category), item->detailOffset, detail),
                  1);
        // Alternative 0 is the empty state and the three details follow in category order, so
        // category 2 must give index 3.
        EXPECT_EQ(detail.index(), std::size_t{1} + written.category) << i;
        CImageObject* photo = m_Layer->GetPhoto(*item);
        ASSERT_NE(photo, nullptr) << i;
        EXPECT_EQ(photo->GetWidth(), 16);
        m_Common.m_ImageCache.ReleaseImage(photo);
    }
    const std::u16string catalogue = std::u16string(kFolder) + u"CODE.DAT";
    WriteBytes(catalogue, TravelCodeCatalogueBytes(SampleTravelCodeCatalogue()));
    CArray<TravelCodeEntry> themes;
    // The catalogue's path is passed with the call, so the file can be written after the layer was
    // opened.
    ASSERT_EQ(m_Layer->GetCodeTree(2000000, catalogue, themes), 1);
    EXPECT_EQ(themes.GetSize(), 3);
}
