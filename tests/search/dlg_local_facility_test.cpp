// The nearby-facility search on the sample world: the sample city's facilities of one genre around its
// middle, nearest first with their distances.
#include "common/gps_fix.h"
#include "search/dlg_local_facility.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "tests/search/search_screen_scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace search_test;

namespace {

// Runs the nearby-facility screen on the sample world and checks its rows, pages, pixels and the
// place handed back. A test sets a search centre and radius, queues taps and checks on fe, and
// DoModal then plays them; a tap on a genre starts the search, whose records are shown five to a
// page. Back on the list returns to the genres and Back there ends the dialog, which is why many
// tests tap it twice. A screen object keeps its list and page between runs, so tests that compare
// settings make a new one for each.
const MapPoint kCity{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y};
// Positions on the genre grid, not genre codes: the records carry POI_GENRE_ values, which
// GetGenreInfo gives for a position.
constexpr int kRestaurants = 13;
constexpr int kAllGenres = 0;

// The screen with its rows' texts readable.
class CLocalFacilityUnderTest : public CDlgLocalFacility {
public:
    using CDlgLocalFacility::CDlgLocalFacility;
    // "name | distance", as the row shows them.
    std::u16string Row(int row) const {
        const CSkinButton* button = m_SkinBtnRow[row];
        return std::u16string(static_cast<const char16_t*>(button->GetCaptionItem(0)->text)) + u" | " +
               static_cast<const char16_t*>(button->GetCaptionItem(2)->text);
    }
    bool RowEnabled(int row) const { return m_SkinBtnRow[row]->IsEnabled(); }
};

class NearbyTest : public SearchScreenTest {
protected:
    std::unique_ptr<CLocalFacilityUnderTest> screen = Make();

    std::unique_ptr<CLocalFacilityUnderTest> Make() {
        return std::make_unique<CLocalFacilityUnderTest>(&world.common, world.engine.get(), &world.frame);
    }
    void Genre(int g) { fe.Tap(7 + 155 * (g % 5) + 75, 88 + 120 * (g / 5) + 57); }
    void TapRow(int r) { fe.Tap(340, 125 + 71 * r + 33); }
    void Next() { fe.Tap(740, 344); }
    void Previous() { fe.Tap(740, 217); }
    void FirstLast() { fe.Tap(740, 441); }
    void Back() { fe.Tap(690, 35); }
    // The page label's middle is white text on the background; the label itself is read from the pages.
    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> rows;
        for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r)
            rows.push_back(screen->Row(r));
        return rows;
    }
};

TEST_F(NearbyTest, TheCitysRestaurantsAreListedNearestFirstWithTheirDistances) {
    screen->SetSearchCenter(&kCity, 3000.0);
    Shot("nearby_genres.png");
    Genre(kRestaurants);
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), NEARBY_SCREEN_LIST);
        // Distances in whole metres, truncated; from 1000 m on in tenths of a kilometre, truncated.
        const std::vector<std::u16string> page1 = {u"中央食堂 | 212m", u"青葉そば | 921m", u"青葉食堂 | 984m",
                                                   u"青葉珈琲店 | 1.3km", u"錦町食堂 | 2.6km"};
        EXPECT_EQ(Rows(), page1);
        EXPECT_EQ(At(20, 140), kRow);
    });
    Shot("nearby_list.png");
    Next();
    fe.Then([&] {
        // All five rows are compared although the page has one record, so texts left over from the
        // first page would show up here.
        const std::vector<std::u16string> page2 = {u"駅前食堂 | 2.9km", u" | ", u" | ", u" | ", u" | "};
        EXPECT_EQ(Rows(), page2);
        EXPECT_TRUE(screen->RowEnabled(0));
        EXPECT_FALSE(screen->RowEnabled(1));
        EXPECT_EQ(At(20, 140 + 71), kRowOff);
        EXPECT_EQ(screen->GetPage(), 1);
    });
    Shot("nearby_list_page2.png");
    // Row 1 is disabled, so this tap must do nothing; if it chose something, the name checked
    // below would not be the one of row 0.
    TapRow(1);
    TapRow(0);
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    const auto [chosen, point, name, reading] = ResultOf(*screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(name, CString(u"駅前食堂"));
    EXPECT_EQ(reading, CString(u"エキマエショクドウ"));
    EXPECT_EQ(point.x, 4750 - 150);
    EXPECT_EQ(point.y, 2750 + 150);
}

TEST_F(NearbyTest, EveryRecordOfAGenreIsOfThatGenreAndTheDistancesNeverFall) {
    screen->SetSearchCenter(&kCity, 100000.0);
    Genre(kRestaurants);
    fe.Then([&] {
        const CArray<PoiRecord>& list = screen->GetResultList();
        // Three restaurants in each town within 100 km (all but 東浜町) and one in each of the city's six
        // districts.
        ASSERT_EQ(list.GetSize(), 18);
        // The 18 are four towns with three each plus the six districts. A failed ASSERT leaves
        // only this lambda, and the queued Back taps still follow.
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            EXPECT_EQ(list[i].genre, POI_GENRE_RESTAURANT);
            if (i > 0) {
                EXPECT_GE(list[i].distance, list[i - 1].distance);
            }
        }
    });
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

struct RadiusCase {
    double radius;
    int records; // 0: the no-data row
};

// The 3000 m list has four restaurants up to 1.3 km and two more at 2.6 and 2.9 km, hence 4
// records for 1500.9 and 6 for 3000. The huge and the infinite radius find the same 18 as 100000
// does, while a negative one and NaN find nothing.
TEST_F(NearbyTest, TheRadiusSettingIsHeldToTheRangeTheSearchSupports) {
    const RadiusCase cases[] = {
        {1500.9, 4},
        {3000.0, 6},
        // Beyond the search's reach: the widest search, not an integer out of range.
        {1.0e12, 18},
        {std::numeric_limits<double>::infinity(), 18},
        {-5.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        auto nearby = Make();
        nearby->SetSearchCenter(&kCity, c.radius);
        Genre(kRestaurants);
        // The lambda refers to c and nearby of this pass, which holds because DoModal runs it
        // before the pass ends.
        fe.Then([&] {
            const CArray<PoiRecord>& list = nearby->GetResultList();
            if (c.records == 0) {
                // Finding nothing leaves one placeholder record with a negative id, so a list size
                // of 1 alone does not mean a hit.
                ASSERT_EQ(list.GetSize(), 1);
                EXPECT_LT(list[0].id, 0);
                EXPECT_EQ(nearby->Row(0), u"該当データはありません | ");
                EXPECT_FALSE(nearby->RowEnabled(0));
            } else {
                EXPECT_EQ(list.GetSize(), c.records);
            }
        });
        Back();
        Back();
        EXPECT_EQ(nearby->DoModal(), SEARCH_END_BACK);
    }
}

TEST_F(NearbyTest, WithoutAPositionTheListSaysSoInTheDisplayLanguage) {
    const MapPoint none{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    for (const int language : {LANG_JAPANESE, LANG_ENGLISH}) {
        world.common.SetLanguage(language);
        auto nearby = Make();
        nearby->SetSearchCenter(&none, 3000.0);
        Genre(kRestaurants);
        fe.Then([&] {
            EXPECT_EQ(nearby->Row(0),
                      language == LANG_JAPANESE ? u"現在位置不明 | " : u"now confirming a position. | ");
            EXPECT_FALSE(nearby->RowEnabled(0));
            EXPECT_EQ(At(20, 140), kRowOff);
        });
        if (language == LANG_JAPANESE)
            Shot("nearby_no_position.png");
        Back();
        Back();
        EXPECT_EQ(nearby->DoModal(), SEARCH_END_BACK);
    }
}

TEST_F(NearbyTest, WithoutACentreTheSearchTakesRouteFollowingsNewestPosition) {
    const MapPoint none{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    screen->SetSearchCenter(&none, 3000.0);
    // Fixes at the middle of the city, published while the screen is open.
    fe.Then([&] { world.PublishFixesAt(kCity, 3); });
    // The genre tap starts the search, so it has to come after the fixes; before them no position
    // would be known.
    Genre(kRestaurants);
    fe.Then([&] {
        const CArray<PoiRecord>& list = screen->GetResultList();
        ASSERT_GE(list.GetSize(), 1);
        EXPECT_EQ(list[0].name, CString(u"中央食堂"));
    });
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

TEST_F(NearbyTest, InEnglishTheRowsShowTheReadingsUnderTheJapaneseGenre) {
    world.common.SetLanguage(LANG_ENGLISH);
    screen->SetSearchCenter(&kCity, 3000.0);
    Genre(kRestaurants);
    // This is the facility listed as 中央食堂 in Japanese, at the same 212 m: the language changes the
    // text, not the search.
    fe.Then([&] { EXPECT_EQ(screen->Row(0), u"チュウオウショクドウ | 212m"); });
    Shot("nearby_list_english.png");
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

TEST_F(NearbyTest, BackReturnsToTheGenresAndARunAgainOpensWhereTheScreenWasLeft) {
    screen->SetSearchCenter(&kCity, 3000.0);
    Genre(kRestaurants);
    Next();
    Back();
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), NEARBY_SCREEN_GENRE);
        EXPECT_EQ(screen->GetResultList().GetSize(), 6);
    });
    Genre(kRestaurants);
    Next();
    // Ending from the script leaves the screen on the second page of the list; a Back tap would
    // first return to the genres, and the second run would open there.
    fe.Then([&] { screen->EndDialog(SEARCH_END_BACK); });
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);

    // Run again around another centre: the previous list and page, not searched again.
    const MapPoint east{SAMPLE_WORLD_CITY_X + 60000, SAMPLE_WORLD_CITY_Y};
    screen->SetSearchCenter(&east, 3000.0);
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), NEARBY_SCREEN_LIST);
        EXPECT_EQ(screen->GetPage(), 1);
        // 2.9 km is still the distance from the first centre, which shows that nothing was
        // searched again around the new one.
        EXPECT_EQ(screen->Row(0), u"駅前食堂 | 2.9km");
    });
    // A new genre choice searches around the new centre: 川辺町's restaurants.
    Back();
    Genre(kRestaurants);
    fe.Then([&] {
        EXPECT_EQ(screen->GetPage(), 0);
        EXPECT_EQ(screen->GetResultList()[0].name.Left(2), CString(u"川辺"));
    });
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

TEST_F(NearbyTest, AHeldPageButtonScrollsTenPagesAStepWithoutAClick) {
    screen->SetSearchCenter(&kCity, 100000.0);
    Genre(kAllGenres);
    fe.Then([&] {
        // Every facility within 100 km (東浜町 lies beyond): nine pages.
        EXPECT_EQ(screen->GetResultList().GetSize(), 44);
        EXPECT_EQ(world.Clicks(), 1);
    });
    Next();
    fe.Then([&] {
        EXPECT_EQ(screen->GetPage(), 1);
        EXPECT_EQ(world.Clicks(), 2);
    });
    // Held for 999 the page stays at 1, and by 1001 it has moved: 1 + 10 = 11 lies past the end,
    // and 44 records at five a page end at page 8, so it stops there. The release then neither
    // turns a page nor counts as a click.
    fe.Press(740, 344);
    fe.Wait(999);
    fe.Then([&] { EXPECT_EQ(screen->GetPage(), 1); });
    fe.Wait(2);
    fe.Then([&] { EXPECT_EQ(screen->GetPage(), 8); });
    fe.Release(740, 344);
    fe.Then([&] {
        EXPECT_EQ(screen->GetPage(), 8);
        EXPECT_EQ(world.Clicks(), 2);
    });
    Shot("nearby_last_page.png");
    // The first / last button: from the last page to the first, from any other to the last.
    FirstLast();
    fe.Then([&] { EXPECT_EQ(screen->GetPage(), 0); });
    FirstLast();
    fe.Then([&] { EXPECT_EQ(screen->GetPage(), 8); });
    Previous();
    fe.Then([&] { EXPECT_EQ(screen->GetPage(), 7); });
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

TEST_F(NearbyTest, ARowOutsideTheListEndsItsHandlerQuietly) {
    screen->SetSearchCenter(&kCity, 3000.0);
    Genre(kRestaurants);
    // Row 4 of page 2 is item 9 of a list of 6: the handler stops at the list and the screen stays.
    Next();
    fe.Then([&] {
        // Called directly because a tap does not reach a disabled row; with page 1 and row 4 the
        // item is 1 * 5 + 4 = 9.
        CLocalFacilityUnderTest::ResultRowButtonCallback(screen.get(), 0, 0, 0, 4, nullptr);
        EXPECT_EQ(screen->GetScreen(), NEARBY_SCREEN_LIST);
        EXPECT_FALSE(ResultOf(*screen).chosen);
    });
    TapRow(0);
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    EXPECT_EQ(ResultOf(*screen).name, CString(u"駅前食堂"));
}

TEST(NearbyGenresTest, TheGenreTableGivesLabelsAndCodes) {
    // The unknown index 15 is asked for first, while both outputs still hold these start values,
    // so an untouched output can be told from a written one; the later calls overwrite both.
    CString label = u"unchanged";
    std::uint8_t code = 77;
    CDlgLocalFacility::GetGenreInfo(15, label, code);
    EXPECT_EQ(label, CString(u"unchanged"));
    EXPECT_EQ(code, 77);
    CDlgLocalFacility::GetGenreInfo(0, label, code);
    EXPECT_EQ(label, CString(u"全ジャンル"));
    // The code is an unsigned byte, so -1 is stored as 255; without the cast the comparison with
    // -1 would fail.
    EXPECT_EQ(static_cast<std::int8_t>(code), -1);
    CDlgLocalFacility::GetGenreInfo(4, label, code);
    EXPECT_EQ(label, CString(u"病院・医療施設"));
    EXPECT_EQ(code, POI_GENRE_HOSPITAL);
}

} // namespace
