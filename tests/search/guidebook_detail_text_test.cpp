// The detail view's text of a travel item, block by block, and the place of its photo.
#include "search/guidebook_detail_text.h"
#include "tests/search/search_screen_scene.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The characters are copied within the return statement, while whatever GuidebookDetailText
// returned is still alive.
std::u16string Text(const TravelDetail& detail) {
    return static_cast<const char16_t*>(GuidebookDetailText(detail));
}

// Gives a record with nothing stated, for a test to fill in. std::get throws if the category's
// record were of another type, so a wrong pairing fails the test at once.
TravelSightDetail Sight() {
    return std::get<TravelSightDetail>(EmptyGuidebookDetail(TRAVEL_SIGHTSEEING));
}

TravelLodgingDetail Lodging() {
    return std::get<TravelLodgingDetail>(EmptyGuidebookDetail(TRAVEL_LODGING));
}

TravelHotSpringDetail HotSpring() {
    return std::get<TravelHotSpringDetail>(EmptyGuidebookDetail(TRAVEL_HOT_SPRING));
}

// Finds the part anywhere in the text. An empty part is found in every text, so it proves nothing
// as an expected part and always fails as an unwanted one.
bool Has(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

TEST(GuidebookDetailTextTest, AnUnreadRecordShowsOnlyItsCategoryHeading) {
    EXPECT_EQ(Text(EmptyGuidebookDetail(TRAVEL_SIGHTSEEING)), u"\n【観光】\n\n");
    EXPECT_EQ(Text(EmptyGuidebookDetail(TRAVEL_LODGING)), u"\n【宿泊】\n\n");
    EXPECT_EQ(Text(EmptyGuidebookDetail(TRAVEL_HOT_SPRING)), u"\n【温泉】\n\n");
    // 3 is none of the three categories: the variant then holds no record, and its text has not
    // even a heading.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(EmptyGuidebookDetail(3)));
    EXPECT_EQ(Text(EmptyGuidebookDetail(3)), u"");
}

TEST(GuidebookDetailTextTest, ASightShowsEachStatedBlockInOrder) {
    TravelSightDetail sight = Sight();
    // The name is filled in only to show that it stays out: the expected text below does not
    // contain it.
    sight.texts[SIGHT_NAME] = u"名前は出ない";
    sight.texts[SIGHT_INTRODUCTION] = u"湾を望む公園";
    sight.texts[SIGHT_POSTAL_CODE] = u"100-0001";
    sight.texts[SIGHT_ADDRESS] = u"東都青葉市本町1";
    sight.texts[SIGHT_TELEPHONE] = u"046-111-1111";
    sight.texts[SIGHT_TELEPHONE_BEFORE] = u"観光協会";
    sight.texts[SIGHT_ACCESS_2] = u"駅から徒歩5分";
    sight.parking = TRAVEL_PARKING_AVAILABLE;
    sight.texts[SIGHT_CLOSING_DAYS] = u"月曜日";
    // The whole text is compared, which fixes the order of the blocks and their blank lines as
    // well. Each block opens and closes with a line break, and one more ends the text. The
    // telephone label stands on its own line before the number.
    EXPECT_EQ(Text(sight), u"\n【観光】\n"
                           u"\n湾を望む公園\n"
                           u"\n■住所\n〒100-0001\n東都青葉市本町1\n"
                           u"\n■電話番号\n観光協会\n046-111-1111\n"
                           u"\n■アクセス\n駅から徒歩5分\n駐車場：あり\n"
                           u"\n■定休日\n月曜日\n"
                           u"\n");

    // The parking line belongs to the access block; without access it is not shown.
    sight.texts[SIGHT_ACCESS_2] = u"";
    sight.parking = TRAVEL_PARKING_NONE;
    EXPECT_FALSE(Has(Text(sight), u"駐車場"));
    // A postal code without an address is not shown either.
    sight.texts[SIGHT_ADDRESS] = u"";
    // The postal code set above is still in the record, so only the emptied address can have
    // removed its line.
    EXPECT_FALSE(Has(Text(sight), u"〒"));
}

struct LodgingCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and work only on
    // the record they are given.
    void (*fill)(TravelLodgingDetail&);
    std::u16string shown; // a part of the text
    std::u16string notShown;
};

// The fee block needs a fee and the parking line needs an access text; cards or parking alone add
// nothing. Zero counts as stated: floors = 0 prints 0階, while a record whose floors were never set
// has no such line.
TEST(GuidebookDetailTextTest, ALodgingShowsItsParkingFeesAndEquipmentOnlyWhenStated) {
    const LodgingCase cases[] = {
        {"parking with a capacity",
         [](TravelLodgingDetail& d) {
             d.texts[LODGING_ACCESS] = u"駅から5分";
             d.parking = 1;
             d.parkingCapacity = 30;
         },
         u"\n■アクセス\n駅から5分\n駐車場：あり(30台)\n", u"■設備"},
        {"parking without a capacity",
         [](TravelLodgingDetail& d) {
             // With no capacity stated the line ends right after あり, so the closing 台) of the
             // capacity must not appear.
             d.texts[LODGING_ACCESS] = u"駅から5分";
             d.parking = 1;
         },
         u"駐車場：あり\n", u"台)"},
        {"parking without access", [](TravelLodgingDetail& d) { d.parking = 1; }, u"\n【宿泊】\n\n",
         u"駐車場"},
        {"cards without a fee", [](TravelLodgingDetail& d) { d.texts[LODGING_CARDS] = u"VISA"; }, u"【宿泊】",
         u"対応カード"},
        {"a fee with cards",
         [](TravelLodgingDetail& d) {
             d.texts[LODGING_FEE_2] = u"素泊まり 6,500円";
             d.texts[LODGING_CARDS] = u"VISA";
         },
         u"\n■料金\n素泊まり 6,500円\n対応カード：VISA\n", u"■設備"},
        {"no floors", [](TravelLodgingDetail& d) { d.floors = 0; }, u"\n■設備\n建物階数：0階\n", u"室数"},
        {"rooms and cottages",
         [](TravelLodgingDetail& d) {
             d.texts[LODGING_STRUCTURE] = u"木造";
             // Six twin rooms and a total of 22 are printed as they are given, not added up, and
             // the kinds of room left unset get no line between them.
             d.rooms[ROOMS_TWIN] = 6;
             d.rooms[ROOMS_TOTAL] = 22;
             d.cottages = 2;
         },
         u"\n■設備\n建物構造：木造\n室数(ツイン)：6室\n室数(総数)：22室\nコテージ棟数：2棟\n", u"建物階数"},
        {"registered", [](TravelLodgingDetail& d) { d.silverStar = 1; }, u"\n■シルバースター\n登録あり\n\n",
         u"■設備"},
        {"not registered", [](TravelLodgingDetail& d) { d.silverStar = 0; }, u"登録なし", u"登録あり"},
    };
    for (const LodgingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh empty record, so no value of an earlier case can show up
        // in its text.
        TravelLodgingDetail lodging = Lodging();
        c.fill(lodging);
        const std::u16string text = Text(lodging);
        EXPECT_TRUE(Has(text, c.shown)) << ToUtf8(CString(text.c_str()));
        EXPECT_FALSE(Has(text, c.notShown)) << ToUtf8(CString(text.c_str()));
    }
}

TEST(GuidebookDetailTextTest, AHotSpringNumbersItsTelephonesOnlyWhenItHasTwo) {
    TravelHotSpringDetail spring = HotSpring();
    // Only the second telephone is filled, so the heading has no number. Once the first is set
    // too, the headings become １ and ２, and the label stays with the second.
    spring.texts[HOT_SPRING_TELEPHONE_2] = u"046-222-2222";
    spring.texts[HOT_SPRING_TELEPHONE_2_LABEL] = u"組合";
    EXPECT_TRUE(Has(Text(spring), u"\n■電話番号\n組合\n046-222-2222\n"));
    spring.texts[HOT_SPRING_TELEPHONE_1] = u"046-111-1111";
    EXPECT_TRUE(Has(Text(spring), u"\n■電話番号１\n046-111-1111\n\n■電話番号２\n組合\n046-222-2222\n"));

    // A temperature without a spring quality makes no information block.
    spring.texts[HOT_SPRING_TEMPERATURE] = u"42℃";
    EXPECT_FALSE(Has(Text(spring), u"■温泉情報"));
    spring.texts[HOT_SPRING_QUALITY] = u"単純温泉";
    spring.texts[HOT_SPRING_DAY_USE_FACILITIES] = u"2";
    spring.texts[HOT_SPRING_HEADLINE] = u"一行目";
    spring.texts[HOT_SPRING_INTRODUCTION] = u"二行目";
    spring.texts[HOT_SPRING_NOTE] = u"写真の説明";
    const std::u16string text = Text(spring);
    // Headline and introduction come straight after the category heading, each as a block of its
    // own without a ■ heading.
    EXPECT_TRUE(text.starts_with(u"\n【温泉】\n\n一行目\n\n二行目\n"));
    EXPECT_TRUE(Has(text, u"\n■温泉情報\n泉質：単純温泉\n泉温：42℃\n"));
    EXPECT_TRUE(Has(text, u"\n■関連施設\n日帰り温泉施設数：2\n"));
    EXPECT_FALSE(Has(text, u"写真の説明"));
    // The note is left out of the running text because it is handed out separately, as the caption
    // of the photo. A sight's empty record gives an empty caption.
    EXPECT_EQ(GuidebookPhotoCaption(spring), CString(u"写真の説明"));
    EXPECT_EQ(GuidebookPhotoCaption(Sight()), CString());
}

TEST(GuidebookPhotoPlaceTest, APhotoIsCentredBelowTheHeadAndShrunkOnlyWhenItDoesNotFit) {
    struct Case {
        // The picture's own size and the y at which the free area below the head begins; the
        // second line holds the expected place and size.
        int width, height, areaTop;
        int x, y, placedWidth, placedHeight;
    };
    // With areaTop 60 the area is 800 x 420. For 1024 x 768 the smaller of 800 / 1024 and 420 /
    // 768 counts, 0.546875, giving 560 x 420 at x = (800 - 560) / 2 = 120. For 1600 x 100 it is
    // 0.5, giving 800 x 50 at y = 60 + (420 - 50) / 2 = 245. An empty picture lands in the middle
    // of the area, at 400, 270.
    const Case cases[] = {
        {1024, 768, 60, 120, 60, 560, 420}, // shrunk by the height: 0.546875
        {640, 300, 60, 80, 120, 640, 300},  // fits: never enlarged
        {1600, 100, 60, 0, 245, 800, 50},   // shrunk by the width
        {800, 420, 60, 0, 60, 800, 420},    // just fits
        {0, 0, 60, 400, 270, 0, 0},         // no picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const GuidebookPhotoPlace place = PlaceGuidebookPhoto(c.width, c.height, c.areaTop);
        EXPECT_EQ(place.x, c.x);
        EXPECT_EQ(place.y, c.y);
        EXPECT_EQ(place.width, c.placedWidth);
        EXPECT_EQ(place.height, c.placedHeight);
    }
}

} // namespace
