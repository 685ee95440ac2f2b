// The facility-name and station searches on the sample world: a name typed in hiragana on the 50-key table
// finds the facilities whose katakana reading holds it, sorted by reading.
#include "search/dlg_facility.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/search/finder_screen_scene.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace search_test;

namespace {

constexpr int kRestaurants = 13;
constexpr int kPublic = 1;

class CFacilityUnderTest : public CDlgFacility {
public:
    using CDlgFacility::CDlgFacility;
    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> rows;
        for (const CSkinButton* row : m_SkinBtnRow)
            rows.emplace_back(static_cast<const char16_t*>(row->GetText()));
        return rows;
    }
    bool RowEnabled(int row) const { return m_SkinBtnRow[row]->IsEnabled(); }
    std::u16string Heading() const { return static_cast<const char16_t*>(m_SkinTextHeading->GetText()); }
    int InputX() const { return m_SkinInput->GetX(); }
    std::u16string Entry() const { return static_cast<const char16_t*>(m_SkinInput->GetInputText()); }
    // The captions of the keys shown, row by row from the top as they stand, each row from the left; and
    // whether every row starts at the grid's left edge and keeps the grid's pitch.
    std::vector<std::vector<std::u16string>> KeyRows(bool* onTheGrid) const {
        std::map<int, std::map<int, std::u16string>> byPlace;
        for (const CSkinButton* key : m_SkinBtnKey)
            if (key->IsVisible())
                byPlace[key->GetY()][key->GetX()] = static_cast<const char16_t*>(key->GetText());
        std::vector<std::vector<std::u16string>> rows;
        *onTheGrid = true;
        int expectedY = 135;
        for (const auto& [y, row] : byPlace) {
            *onTheGrid = *onTheGrid && y == expectedY;
            expectedY += 67;
            int expectedX = 20;
            rows.emplace_back();
            for (const auto& [x, caption] : row) {
                *onTheGrid = *onTheGrid && x == expectedX;
                expectedX += 76;
                rows.back().push_back(caption);
            }
        }
        return rows;
    }
};

class FacilityTest : public FinderScreenTest {
protected:
    std::unique_ptr<CFacilityUnderTest> screen = Make();

    std::unique_ptr<CFacilityUnderTest> Make() {
        return std::make_unique<CFacilityUnderTest>(&world.common, world.engine.get(), &world.frame);
    }
    void Genre(int g) { fe.Tap(10 + 155 * (g % 5) + 75, 88 + 120 * (g / 5) + 57); }
    void Search() { fe.Tap(740, 95); }
    void SearchType() { fe.Tap(632, 100); }
    void Clear() { fe.Tap(556, 100); }
    void StationKind() { fe.Tap(95, 95); }
    void TapRow(int r) { fe.Tap(340, 125 + 71 * r + 33); }
    void Back() { fe.Tap(690, 35); }
};

TEST_F(FacilityTest, AFacilityIsFoundByATypedNameInItsGenre) {
    Shot("facility_genres.png");
    Genre(kRestaurants);
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), FACILITY_SCREEN_KEYWORD);
        EXPECT_EQ(screen->Heading(), u"飲食店> ");
        // The input line starts behind the heading's text.
        EXPECT_GT(screen->InputX(), 10);
    });
    TypeOnTable(u"あおば");
    Shot("facility_keyword.png");
    Search();
    fe.Then([&] {
        // The city's restaurants whose reading holds アオバ, by reading.
        const std::vector<std::u16string> rows = {u"青葉珈琲店", u"青葉食堂", u"青葉そば", u"", u""};
        EXPECT_EQ(screen->Rows(), rows);
        EXPECT_EQ(screen->Heading(), u"飲食店> 「あおば」で検索");
        EXPECT_FALSE(screen->RowEnabled(3));
    });
    Shot("facility_list.png");
    TapRow(1);
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    const auto [chosen, point, name, reading] = ResultOf(*screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(name, CString(u"青葉食堂"));
    EXPECT_EQ(reading, CString(u"アオバショクドウ"));
    EXPECT_EQ(point.x, SAMPLE_WORLD_CITY_X - 400);
    EXPECT_EQ(point.y, SAMPLE_WORLD_CITY_Y - 900);
}

TEST_F(FacilityTest, TheSearchTypeOffKeepsOnlyTheReadingsThatBeginWithTheName) {
    Genre(0);
    TypeOnTable(u"しょくどう");
    Search();
    fe.Then([&] {
        // Every 食堂 and every district's 食堂 hold ショクドウ; none begins with it.
        EXPECT_GT(screen->GetResultList().GetSize(), 5);
    });
    Back();
    SearchType();
    Search();
    fe.Then([&] {
        ASSERT_EQ(screen->GetResultList().GetSize(), 1);
        EXPECT_LT(screen->GetResultList()[0].id, 0);
        EXPECT_EQ(screen->Rows()[0], u"該当データはありません");
        EXPECT_FALSE(screen->RowEnabled(0));
    });
    Shot("facility_no_data.png");
    Back();
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

TEST_F(FacilityTest, StationsInterchangesAndAirportsAreFoundByName) {
    struct KindCase {
        int kind;
        std::vector<std::u16string> rows;
    };
    const KindCase cases[] = {
        {STATION_KIND_STATION, {u"青葉駅", u"", u"", u"", u""}},
        {STATION_KIND_INTERCHANGE, {u"青葉IC", u"青葉東IC", u"", u"", u""}},
        {STATION_KIND_AIRPORT, {u"青葉空港", u"", u"", u"", u""}},
    };
    screen->SetStationMode(FACILITY_SCREEN_STATION_KEYWORD);
    TypeOnTable(u"あおば");
    for (const KindCase& c : cases) {
        if (c.kind != STATION_KIND_STATION)
            StationKind();
        Search();
        fe.Then([&] {
            EXPECT_EQ(screen->GetStationKind(), c.kind);
            EXPECT_EQ(screen->Rows(), c.rows);
        });
        if (c.kind == STATION_KIND_INTERCHANGE)
            Shot("station_interchanges.png");
        Back();
    }
    fe.Then([&] { EXPECT_EQ(screen->Heading(), u""); });
    Search();
    fe.Then([&] { EXPECT_EQ(screen->Heading(), u"空港> 「あおば」で検索"); });
    TapRow(0);
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    EXPECT_EQ(ResultOf(*screen).name, CString(u"青葉空港"));

    // Run again: the list and the typed name are kept; back from the station entry ends the screen.
    fe.Then([&] { EXPECT_EQ(screen->GetScreen(), FACILITY_SCREEN_LIST); });
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

// In English the Latin multi-tap letters stand on the grid of 50 keys as a keypad, in order, on the
// facility-name and the station screens alike, and each key types where it stands.
TEST_F(FacilityTest, InEnglishTheLetterKeysStandAsAKeypadInOrder) {
    world.common.SetLanguage(LANG_ENGLISH);
    const std::vector<std::vector<std::u16string>> keypad = {
        {u"ABC", u"DEF", u"GHI"}, {u"JKL", u"MNO", u"PQRS"}, {u"TUV", u"WXYZ", u"←"}};
    const auto tap = [&](int column, int row) { fe.Tap(20 + 76 * column + 36, 135 + 67 * row + 31); };
    for (const bool station : {false, true}) {
        SCOPED_TRACE(station ? "station" : "facility");
        if (station) {
            screen = Make();
            screen->SetStationMode(FACILITY_SCREEN_STATION_KEYWORD);
        } else {
            Genre(kRestaurants);
        }
        fe.Then([&] {
            bool onTheGrid = false;
            EXPECT_EQ(screen->KeyRows(&onTheGrid), keypad);
            EXPECT_TRUE(onTheGrid);
        });
        tap(0, 2); // TUV: T
        tap(1, 2); // WXYZ: W, and again X
        tap(1, 2);
        fe.Then([&] { EXPECT_EQ(screen->Entry(), u"TX"); });
        Shot(station ? "station_keypad_english.png" : "facility_keypad_english.png");
        tap(2, 2); // ←
        fe.Then([&] {
            EXPECT_EQ(screen->Entry(), u"T");
            screen->EndDialog(SEARCH_END_BACK);
        });
        EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    }
}

TEST_F(FacilityTest, ASearchThatCannotRunNeverShowsThePreviousHitsUnderTheNewHeading) {
    Genre(kRestaurants);
    TypeOnTable(u"あおば");
    Search();
    fe.Then([&] { EXPECT_EQ(screen->GetResultList().GetSize(), 3); });
    Back();
    Back();
    // The point data goes (the engine cannot open it any more): the search fails and leaves its list alone.
    fe.Then([&] { world.engine->SetPoiPath(u"\\Storage Card\\nowhere\\QXPOI.DAT"); });
    Genre(kPublic);
    Clear();
    TypeOnTable(u"あおば");
    Search();
    fe.Then([&] {
        ASSERT_EQ(screen->GetResultList().GetSize(), 1);
        EXPECT_EQ(screen->Rows()[0], u"該当データはありません");
        EXPECT_EQ(screen->Heading(), u"公共施設・トイレ> 「あおば」で検索");
    });
    fe.Then([&] { screen->EndDialog(SEARCH_END_BACK); });
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

} // namespace
