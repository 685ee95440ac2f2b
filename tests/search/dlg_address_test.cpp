// The address search on the sample world: the prefecture 東都, its cities and the districts of 青葉市 down to
// their chome and house numbers.
#include "search/dlg_address.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/skin_toggle.h"
#include "tests/search/finder_screen_scene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

using namespace search_test;

namespace {

// 中央, the middle district of 青葉市: chome n lies 300 n east of it, house h of a chome 20 h east of the
// chome and 40 north.
constexpr std::int32_t kChuoX = 5250;
constexpr std::int32_t kChuoY = 5750;

class CAddressUnderTest : public CDlgAddress {
public:
    using CDlgAddress::CDlgAddress;
    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> rows;
        for (const CSkinButton* row : m_SkinBtnRow)
            rows.emplace_back(static_cast<const char16_t*>(row->GetText()));
        return rows;
    }
    // The group labels shown, "" where hidden.
    std::vector<std::u16string> Groups() const {
        std::vector<std::u16string> groups;
        for (const CSkinButton* group : m_SkinBtnGroup)
            groups.emplace_back(group->IsVisible() ? static_cast<const char16_t*>(group->GetText()) : u"");
        return groups;
    }
    std::u16string Path() const { return static_cast<const char16_t*>(m_SkinPicPath->GetText()); }
    std::u16string Entry() const { return static_cast<const char16_t*>(m_SkinInput->GetInputText()); }
    void SetEntry(const CString& text) { m_SkinInput->SetText(text); }
    std::u16string KeyCaption(int key) const {
        return static_cast<const char16_t*>(m_SkinTglKey[key]->GetText());
    }
    bool KeyVisible(int key) const { return m_SkinTglKey[key]->IsVisible(); }
    bool RowEnabled(int row) const { return m_SkinBtnRow[row]->IsEnabled(); }
    // The captions of the index keys shown, read row by row from the top, each row from the left; with
    // whether they fill the two columns from the top left without a gap.
    std::vector<std::u16string> KeysInReadingOrder(bool* withoutGap) const {
        std::map<std::pair<int, int>, std::u16string> byPlace;
        for (const CSkinToggle* key : m_SkinTglKey)
            if (key->IsVisible())
                byPlace[{key->GetY(), key->GetX()}] = static_cast<const char16_t*>(key->GetText());
        std::vector<std::u16string> keys;
        *withoutGap = true;
        for (const auto& [place, caption] : byPlace) {
            const int p = static_cast<int>(keys.size());
            *withoutGap = *withoutGap && place == std::pair(125 + 71 * (p / 2), 595 + 100 * (p % 2));
            keys.push_back(caption);
        }
        return keys;
    }
    bool ViewMapEnabled() const { return m_SkinBtnViewMap->IsEnabled(); }
};

class AddressTest : public FinderScreenTest {
protected:
    std::unique_ptr<CAddressUnderTest> screen =
        std::make_unique<CAddressUnderTest>(&world.common, world.engine.get(), &world.frame);

    void TapRow(int r) { fe.Tap(240, 125 + 71 * r + 33); }
    // Key i of the twelve where the screen puts it: two columns, the わ key in the ninth place, the hyphen
    // and delete keys of the keypad to the left.
    void Key(int i) {
        int x = 595 + 100 * (i % 2);
        int y = 125 + 71 * (i / 2);
        if (i == 10)
            x = 695, y = 409;
        else if (i == 9)
            x = 495, y = 409;
        else if (i == 11)
            x = 495, y = 338;
        fe.Tap(x + 48, y + 33);
    }
    // Index key i (1 to 8) of the English lists: ABC to WXYZ two to a row from the top, in order.
    void LetterKey(int i) { fe.Tap(595 + 100 * ((i - 1) % 2) + 48, 125 + 71 * ((i - 1) / 2) + 33); }
    void ViewMap() { fe.Tap(680, 90); }
    void Back() { fe.Tap(690, 35); }
    void NextPage() { fe.Tap(535, 344); }
    void PrevPage() { fe.Tap(535, 217); }
    void FirstLastPage() { fe.Tap(535, 441); }
    // A fresh screen, as the main menu opens it, walked down by the entries at these places of the
    // prefecture and city lists (the next-page button up to the entry's page, then its row).
    void OpenAndWalkDown(std::initializer_list<int> places) {
        screen = std::make_unique<CAddressUnderTest>(&world.common, world.engine.get(), &world.frame);
        for (const int n : places) {
            for (int page = 0; page < n / RESULT_ROWS_PER_PAGE; ++page)
                NextPage();
            TapRow(n % RESULT_ROWS_PER_PAGE);
        }
    }
    // From the prefecture list to the entry of 青葉市 中央.
    void WalkToChuo() {
        TapRow(0); // 東都
        TapRow(0); // 青葉市
        Key(3);    // た: 中央
        TapRow(0);
    }
};

TEST_F(AddressTest, AnAddressOfTheCityIsFoundDownToItsHouseNumber) {
    Shot("address_prefectures.png");
    fe.Then([&] {
        EXPECT_EQ(screen->GetLevel(), ADDRESS_LEVEL_PREFECTURE);
        EXPECT_EQ(screen->Rows()[0], u"東都");
        EXPECT_EQ(screen->Groups()[0], u"た");
        // The lit key is the row of the only prefecture, not the あ row the list has none of.
        EXPECT_EQ(screen->GetActiveKey(ADDRESS_LEVEL_PREFECTURE), 3);
        EXPECT_FALSE(screen->ViewMapEnabled());
    });
    TapRow(0);
    fe.Then([&] {
        // Grouped by the kana rows of the readings: あおばし, かわべまち, さくらいまち, ひがしはままち,
        // まつばらまち.
        const std::vector<std::u16string> cities = {u"青葉市", u"川辺町", u"桜井町", u"東浜町", u"松原町"};
        EXPECT_EQ(screen->Rows(), cities);
        const std::vector<std::u16string> groups = {u"あ", u"か", u"さ", u"は", u"ま"};
        EXPECT_EQ(screen->Groups(), groups);
        EXPECT_EQ(screen->Path(), u"東都> ");
        EXPECT_EQ(screen->GetActiveKey(ADDRESS_LEVEL_CITY), 0);
    });
    Shot("address_cities.png");
    TapRow(0);
    fe.Then([&] {
        // Only the first kana row with towns is loaded, its key on: 駅前 (えきまえ).
        EXPECT_EQ(screen->GetLevel(), ADDRESS_LEVEL_TOWN);
        EXPECT_EQ(screen->GetList(ADDRESS_LEVEL_TOWN).GetSize(), 1);
        EXPECT_EQ(screen->Rows()[0], u"駅前");
        EXPECT_EQ(screen->Rows()[1], u"");
        EXPECT_EQ(screen->GetActiveKey(ADDRESS_LEVEL_TOWN), 0);
        EXPECT_TRUE(screen->ViewMapEnabled());
        EXPECT_EQ(screen->Path(), u"東都> 青葉市> ");
    });
    Key(3);
    fe.Then([&] {
        // The key loads its own row in place of the first.
        EXPECT_EQ(screen->GetList(ADDRESS_LEVEL_TOWN).GetSize(), 1);
        EXPECT_EQ(screen->Rows()[0], u"中央");
        EXPECT_EQ(screen->GetActiveKey(ADDRESS_LEVEL_TOWN), 3);
    });
    Shot("address_towns.png");
    TapRow(0);
    fe.Then([&] {
        EXPECT_EQ(screen->GetLevel(), ADDRESS_LEVEL_ENTRY);
        EXPECT_EQ(screen->Path(), u"東都>青葉市>中央>");
        EXPECT_EQ(screen->KeyCaption(9), u"－");
        EXPECT_EQ(screen->KeyCaption(11), u"←");
        EXPECT_TRUE(screen->KeyVisible(11));
    });
    // 2 - 3, a wrong 4 taken back.
    Key(1);
    Key(9);
    Key(3);
    Key(11);
    Key(2);
    fe.Then([&] { EXPECT_EQ(screen->Entry(), u"2-3"); });
    Shot("address_entry.png");
    ViewMap();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    const auto [chosen, point, name, text] = ResultOf(*screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(name, CString(u"中央2-3"));
    EXPECT_EQ(text, CString(u"Chuo2-3"));
    EXPECT_EQ(point.x, kChuoX + 600 + 60);
    EXPECT_EQ(point.y, kChuoY + 40);
}

struct EntryCase {
    const char16_t* typed;
    const char16_t* name;
    MapPoint point;
};

TEST_F(AddressTest, TheEntryFindsTheDeepestPartOfTheAddressThatExists) {
    const EntryCase cases[] = {
        {u"--2---3--", u"中央2-3", {kChuoX + 660, kChuoY + 40}},
        // What follows a second hyphen is not looked at.
        {u"2-3-5", u"中央2-3", {kChuoX + 660, kChuoY + 40}},
        {u"3", u"中央3", {kChuoX + 900, kChuoY}},
        // A house number that is not there: the chome.
        {u"3-9", u"中央3", {kChuoX + 900, kChuoY}},
        // A chome that is not there: the town, the house number not looked up.
        {u"9-3", u"中央", {kChuoX, kChuoY}},
        {u"", u"中央", {kChuoX, kChuoY}},
        {u"-", u"中央", {kChuoX, kChuoY}},
    };
    WalkToChuo();
    bool first = true;
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(ToUtf8(CString(c.typed)));
        // The object runs again on the entry: it opens empty, never with a key the user did not press.
        fe.Then([&] {
            EXPECT_EQ(screen->GetLevel(), ADDRESS_LEVEL_ENTRY);
            if (!first) {
                EXPECT_EQ(screen->Entry(), u"");
            }
            screen->SetEntry(c.typed);
        });
        ViewMap();
        EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
        const auto [chosen, point, name, text] = ResultOf(*screen);
        EXPECT_TRUE(chosen);
        EXPECT_EQ(name, CString(c.name));
        EXPECT_EQ(point.x, c.point.x);
        EXPECT_EQ(point.y, c.point.y);
        first = false;
    }
}

TEST_F(AddressTest, BackClimbsOneLevelAndKeepsEachListAsItWas) {
    TapRow(0);
    TapRow(0);
    Key(10); // わ: 若葉町
    TapRow(0);
    Back();
    fe.Then([&] {
        EXPECT_EQ(screen->GetLevel(), ADDRESS_LEVEL_TOWN);
        EXPECT_EQ(screen->Rows()[0], u"若葉町");
        EXPECT_EQ(screen->GetActiveKey(ADDRESS_LEVEL_TOWN), 10);
        EXPECT_EQ(screen->KeyCaption(10), u"わ");
        EXPECT_FALSE(screen->KeyVisible(9));
    });
    // The view-map button on the town list: the chosen city.
    ViewMap();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    EXPECT_EQ(ResultOf(*screen).name, CString(u"青葉市"));

    // Run again on the town list: back to the cities, the prefectures, then the end.
    Back();
    fe.Then([&] {
        EXPECT_EQ(screen->GetLevel(), ADDRESS_LEVEL_CITY);
        EXPECT_EQ(screen->Rows()[1], u"川辺町");
    });
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

// Every row a user can tap reads, in Japanese and in English (the entries' Latin names), on the prefecture
// and city lists and on every kana row of every city's towns; and in English, too, an address is found down
// to its house number.
TEST_F(AddressTest, EveryRowThatCanBeTappedReadsInBothLanguagesDownToTheHouseNumber) {
    constexpr int kCities = 5;
    for (const int language : {LANG_JAPANESE, LANG_ENGLISH}) {
        SCOPED_TRACE(language);
        const bool english = language == LANG_ENGLISH;
        world.common.SetLanguage(language);
        screen = std::make_unique<CAddressUnderTest>(&world.common, world.engine.get(), &world.frame);
        int rowsRead = 0;
        const auto everyRowReads = [&](std::string where) {
            fe.Then([&, where] {
                SCOPED_TRACE(where);
                for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
                    if (!screen->RowEnabled(r))
                        continue;
                    const std::u16string text = screen->Rows()[r];
                    EXPECT_FALSE(text.empty()) << "row " << r;
                    if (english) {
                        EXPECT_TRUE(std::ranges::all_of(text, [](char16_t c) { return c < 0x80; }))
                            << "row " << r << ": " << ToUtf8(CString(text));
                    }
                    ++rowsRead;
                }
            });
        };
        everyRowReads("prefectures");
        TapRow(0);
        everyRowReads("cities");
        for (int city = 0; city < kCities; ++city) {
            TapRow(city);
            everyRowReads("city " + std::to_string(city));
            for (int key = 0; key < KANA_INDEX_KEYS; ++key) {
                // The keys the language shows: the kana rows, or ABC to WXYZ in their places.
                const bool shown = english ? key >= 1 && key <= 8 : key != 9 && key != 11;
                if (!shown)
                    continue;
                if (english)
                    LetterKey(key);
                else
                    Key(key);
                everyRowReads("city " + std::to_string(city) + " key " + std::to_string(key));
            }
            Back();
        }
        fe.Then([&] { EXPECT_GT(rowsRead, 2 + kCities); });
        if (english) {
            fe.Then([&] {
                bool withoutGap = false;
                const std::vector<std::u16string> letters = {u"ABC", u"DEF",  u"GHI", u"JKL",
                                                             u"MNO", u"PQRS", u"TUV", u"WXYZ"};
                EXPECT_EQ(screen->KeysInReadingOrder(&withoutGap), letters);
                EXPECT_TRUE(withoutGap);
            });
            Shot("address_cities_english.png");
        }

        // 青葉市, the た row (in English the key GHI in its place), 中央, 2-3. In English the list holds
        // every row and the key jumps to the page of 中央, the third town.
        TapRow(0);
        const int chuoRow = english ? 2 : 0;
        if (english)
            LetterKey(3);
        else
            Key(3);
        if (english) {
            fe.Then([&] {
                EXPECT_EQ(screen->Rows()[chuoRow], u"Chuo");
                EXPECT_EQ(screen->KeyCaption(3), u"GHI");
            });
            Shot("address_towns_english.png");
        }
        TapRow(chuoRow);
        Key(1);
        Key(9);
        Key(2);
        if (english)
            Shot("address_entry_english.png");
        ViewMap();
        EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
        const auto [chosen, point, name, text] = ResultOf(*screen);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(name, CString(u"中央2-3"));
        EXPECT_EQ(text, CString(u"Chuo2-3"));
        EXPECT_EQ(point.x, kChuoX + 660);
        EXPECT_EQ(point.y, kChuoY + 40);
    }
}

// What an English list row reads for an entry: its Latin name, its name where it has none.
std::u16string EnglishRow(const AddressItem& item) {
    return static_cast<const char16_t*>(item.secondText.IsEmpty() ? item.name : item.secondText);
}

std::vector<AddressItem> Copy(const CArray<AddressItem>& list) {
    return {list.begin(), list.end()};
}

// In English the town list holds every kana row and the letter keys jump to their rows, as on the prefecture
// and city lists: every town of every city, those of the あ and わ rows too, is reached with the keys and the
// page buttons, and chosen it leads to its house-number entry (with nothing below it, to its own point).
TEST_F(AddressTest, InEnglishEveryTownOfEveryCityIsReachedByTheLetterKeysAndThePages) {
    world.common.SetLanguage(LANG_ENGLISH);
    const CKanaIndex kana;
    constexpr int kLetterKeys[] = {1, 2, 3, 4, 5, 6, 7, 8};
    constexpr int kWxyz = 8;

    std::vector<AddressItem> prefectures;
    OpenAndWalkDown({});
    fe.Then([&] { prefectures = Copy(screen->GetList(ADDRESS_LEVEL_PREFECTURE)); });
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    ASSERT_FALSE(prefectures.empty());

    int townsChosen = 0;
    for (int p = 0; p < static_cast<int>(prefectures.size()); ++p) {
        std::vector<AddressItem> cities;
        OpenAndWalkDown({p});
        fe.Then([&] { cities = Copy(screen->GetList(ADDRESS_LEVEL_CITY)); });
        Back();
        Back();
        EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);

        for (int c = 0; c < static_cast<int>(cities.size()); ++c) {
            const AddressItem& city = cities[c];
            SCOPED_TRACE(ToUtf8(city.name));
            // The address data's own answer: every town of the city, and the first town of each kana row.
            CArray<AddressItem> all;
            world.engine->GetAddressList(CString(), ADDRESS_LEVEL_TOWN, city.childRef, 0, all);
            const std::vector<AddressItem> towns = Copy(all);
            std::vector<std::u16string> firstOfRow(KANA_INDEX_KEYS);
            for (int k = 0; k < KANA_INDEX_KEYS; ++k) {
                CArray<AddressItem> row;
                if (!kana.GetRow(k).IsEmpty())
                    world.engine->GetAddressList(kana.GetRow(k), ADDRESS_LEVEL_TOWN, city.childRef, 0, row);
                if (!row.IsEmpty())
                    firstOfRow[k] = EnglishRow(row[0]);
            }
            const int pages =
                (static_cast<int>(towns.size()) + RESULT_ROWS_PER_PAGE - 1) / RESULT_ROWS_PER_PAGE;
            const bool pictures = p == 0 && c == 0;

            // Every page with the page buttons; then each letter key.
            std::map<int, std::vector<std::u16string>> shown;
            std::map<int, int> keyPage;
            int pageBefore = 0;
            const auto record = [&] {
                fe.Then([&] { shown[screen->GetPage(ADDRESS_LEVEL_TOWN)] = screen->Rows(); });
            };
            OpenAndWalkDown({p, c});
            record();
            fe.Then([&] {
                EXPECT_EQ(screen->Path(),
                          static_cast<const char16_t*>(prefectures[p].name + u"> " + city.name + u"> "));
                EXPECT_TRUE(screen->ViewMapEnabled());
                EXPECT_EQ(screen->Groups(), std::vector<std::u16string>(RESULT_ROWS_PER_PAGE));
            });
            if (pictures)
                Shot("address_towns_english_first.png");
            for (int page = 1; page < pages; ++page) {
                NextPage();
                record();
            }
            if (pictures)
                Shot("address_towns_english_last.png");
            // Past the last page nothing moves; the first / last button goes back to the first page.
            NextPage();
            fe.Then([&] { EXPECT_EQ(screen->GetPage(ADDRESS_LEVEL_TOWN), std::max(pages - 1, 0)); });
            FirstLastPage();
            fe.Then([&] { EXPECT_EQ(screen->GetPage(ADDRESS_LEVEL_TOWN), 0); });
            for (const int k : kLetterKeys) {
                LetterKey(k);
                fe.Then([&, k] {
                    SCOPED_TRACE(ToUtf8(std::u16string_view(screen->KeyCaption(k))));
                    const int page = screen->GetPage(ADDRESS_LEVEL_TOWN);
                    EXPECT_EQ(screen->GetActiveKey(ADDRESS_LEVEL_TOWN), k);
                    // The key's row, or the next one with towns, begins on the page shown; with no towns from
                    // the key's row on the page stays.
                    const auto row = std::find_if(firstOfRow.begin() + k, firstOfRow.end(),
                                                  [](const std::u16string& first) { return !first.empty(); });
                    if (row != firstOfRow.end()) {
                        const std::vector<std::u16string> rows = screen->Rows();
                        EXPECT_NE(std::ranges::find(rows, *row), rows.end())
                            << ToUtf8(std::u16string_view(*row));
                    } else {
                        EXPECT_EQ(page, pageBefore);
                    }
                    keyPage[k] = page;
                    pageBefore = page;
                });
                if (pictures && (k == 3 || k == kWxyz))
                    Shot(k == 3 ? "address_towns_english_jump.png" : "address_towns_english_wxyz.png");
            }
            Back();
            Back();
            Back();
            EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);

            // Each town on exactly one page.
            int rowsShown = 0;
            for (const auto& [page, rows] : shown)
                rowsShown +=
                    static_cast<int>(std::ranges::count_if(rows, [](const auto& r) { return !r.empty(); }));
            EXPECT_EQ(rowsShown, static_cast<int>(towns.size()));

            // Each town chosen on a screen of its own: from the page the last letter key leads to, the page
            // buttons to the town's page, its row; then the view-map button on its house-number entry.
            for (const AddressItem& town : towns) {
                SCOPED_TRACE(ToUtf8(town.name));
                int townPage = -1;
                int townRow = -1;
                for (const auto& [page, rows] : shown)
                    if (const auto at = std::ranges::find(rows, EnglishRow(town)); at != rows.end()) {
                        townPage = page;
                        townRow = static_cast<int>(at - rows.begin());
                    }
                ASSERT_GE(townPage, 0) << "not on any page";
                OpenAndWalkDown({p, c});
                LetterKey(kWxyz);
                for (int page = keyPage[kWxyz]; page < townPage; ++page)
                    NextPage();
                for (int page = keyPage[kWxyz]; page > townPage; --page)
                    PrevPage();
                fe.Then([&] { EXPECT_EQ(screen->Rows()[townRow], EnglishRow(town)); });
                TapRow(townRow);
                if (town.childRef >= 0) {
                    fe.Then([&] { EXPECT_EQ(screen->GetLevel(), ADDRESS_LEVEL_ENTRY); });
                    ViewMap();
                }
                EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
                const auto [chosen, point, name, text] = ResultOf(*screen);
                EXPECT_TRUE(chosen);
                EXPECT_EQ(name, town.name);
                EXPECT_EQ(text, town.secondText);
                EXPECT_EQ(point.x, town.position.x);
                EXPECT_EQ(point.y, town.position.y);
                ++townsChosen;
            }
        }
    }
    // The sample world's six districts of 青葉市, two of each town and the three outlying districts of
    // 川辺町 and 桜井町.
    EXPECT_EQ(townsChosen, 17);
}

TEST_F(AddressTest, AKanaKeyOfTheCityListJumpsToItsRowOrTheNextOne) {
    TapRow(0);
    // や has no city: the key jumps to the next row that has one, ら has none after it and stays.
    Key(7);
    fe.Then([&] {
        EXPECT_EQ(screen->GetPage(ADDRESS_LEVEL_CITY), 0);
        EXPECT_EQ(screen->GetActiveKey(ADDRESS_LEVEL_CITY), 7);
    });
    // A town row without towns shows the no-data row.
    TapRow(0);
    Key(4);
    fe.Then([&] {
        EXPECT_EQ(screen->Rows()[0], u"錦町");
        EXPECT_EQ(screen->Groups()[0], u"な");
    });
    Key(1);
    fe.Then([&] { EXPECT_EQ(screen->Rows()[0], u"該当データはありません"); });
    Shot("address_no_town.png");
    fe.Then([&] { screen->EndDialog(SEARCH_END_BACK); });
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

} // namespace
