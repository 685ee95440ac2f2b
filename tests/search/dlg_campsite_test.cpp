// The campsite and roadside-station search on the sample world: 東都's campsites and roadside stations by
// prefecture and city, and by a typed name.
#include "search/dlg_campsite.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_toggle.h"
#include "tests/search/finder_screen_scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace search_test;

namespace {

class CCampsiteUnderTest : public CDlgCampsite {
public:
    using CDlgCampsite::CDlgCampsite;
    std::vector<std::u16string> RegionRows() const { return Texts(m_SkinBtnRegion); }
    std::vector<std::u16string> ResultRows() const { return Texts(m_SkinBtnResult); }
    std::vector<std::u16string> Groups() const {
        std::vector<std::u16string> groups;
        for (const CSkinButton* group : m_SkinBtnGroup)
            groups.emplace_back(group->IsVisible() ? static_cast<const char16_t*>(group->GetText()) : u"");
        return groups;
    }
    std::u16string Crumb() const { return static_cast<const char16_t*>(m_SkinPicCrumb->GetText()); }
    bool ResultEnabled(int row) const { return m_SkinBtnResult[row]->IsEnabled(); }
    bool KanaChecked(int key) const { return m_SkinTglKana[key]->GetCheck(); }

private:
    static std::vector<std::u16string> Texts(CSkinButton* const (&rows)[RESULT_ROWS_PER_PAGE]) {
        std::vector<std::u16string> texts;
        for (const CSkinButton* row : rows)
            texts.emplace_back(static_cast<const char16_t*>(row->GetText()));
        return texts;
    }
};

class CampsiteTest : public FinderScreenTest {
protected:
    std::unique_ptr<CCampsiteUnderTest> screen =
        std::make_unique<CCampsiteUnderTest>(&world.common, world.engine.get(), &world.frame);

    void ByRegion() { fe.Tap(237, 205); }
    void ByName() { fe.Tap(562, 205); }
    void RegionRow(int r) { fe.Tap(240, 125 + 71 * r + 33); }
    void ResultRow(int r) { fe.Tap(340, 125 + 71 * r + 33); }
    void Next() { fe.Tap(535, 344); }
    void FirstLast() { fe.Tap(535, 441); }
    void Search() { fe.Tap(740, 95); }
    void SearchType() { fe.Tap(632, 100); }
    void Clear() { fe.Tap(556, 100); }
    void Back() { fe.Tap(690, 35); }
};

TEST_F(CampsiteTest, ACampsiteIsFoundByPrefectureAndCity) {
    Shot("campsite_menu.png");
    ByRegion();
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), CAMPSITE_SCREEN_PREFECTURE);
        EXPECT_EQ(screen->RegionRows()[0], u"東都");
        // The lit key is the row of the only prefecture (た), not the empty あ row.
        EXPECT_TRUE(screen->KanaChecked(3));
        EXPECT_FALSE(screen->KanaChecked(0));
    });
    RegionRow(0);
    fe.Then([&] {
        // The whole prefecture first, then the cities by kana row; the group label at each row's first
        // entry.
        const std::vector<std::u16string> cities = {u"(指定なし)", u"青葉市", u"川辺町", u"桜井町",
                                                    u"東浜町"};
        EXPECT_EQ(screen->RegionRows(), cities);
        const std::vector<std::u16string> groups = {u"＊", u"あ", u"か", u"さ", u"は"};
        EXPECT_EQ(screen->Groups(), groups);
        EXPECT_EQ(screen->Crumb(), u"東都>");
        EXPECT_TRUE(screen->KanaChecked(0));
    });
    Shot("campsite_cities.png");
    Next();
    fe.Then([&] {
        EXPECT_EQ(screen->GetPage(CAMPSITE_SCREEN_CITY), 1);
        EXPECT_EQ(screen->RegionRows()[0], u"松原町");
        EXPECT_EQ(screen->Groups()[0], u"ま");
    });
    // The first / last button: from the last page to the first, from any other to the last.
    FirstLast();
    fe.Then([&] { EXPECT_EQ(screen->GetPage(CAMPSITE_SCREEN_CITY), 0); });
    FirstLast();
    fe.Then([&] { EXPECT_EQ(screen->GetPage(CAMPSITE_SCREEN_CITY), 1); });
    // The さ key jumps back to the page of 桜井町, past the whole-prefecture entry.
    fe.Tap(595 + 48, 125 + 71 + 33);
    fe.Then([&] { EXPECT_EQ(screen->GetPage(CAMPSITE_SCREEN_CITY), 0); });
    RegionRow(2);
    fe.Then([&] {
        const std::vector<std::u16string> sites = {u"川辺オートキャンプ場", u"道の駅かわべ", u"", u"", u""};
        EXPECT_EQ(screen->ResultRows(), sites);
        EXPECT_EQ(screen->Crumb(), u"東都> 川辺町 で検索");
    });
    Shot("campsite_results.png");
    // Back to the city list as it was.
    Back();
    fe.Then([&] { EXPECT_EQ(screen->GetScreen(), CAMPSITE_SCREEN_CITY); });
    RegionRow(0);
    fe.Then([&] {
        // The whole prefecture: every campsite and roadside station, by reading.
        ASSERT_EQ(screen->GetResultList().GetSize(), 6);
        EXPECT_EQ(screen->ResultRows()[0], u"青葉キャンプ場");
        EXPECT_EQ(screen->Crumb(), u"東都 で検索");
    });
    ResultRow(1);
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    const auto [chosen, point, name, reading] = ResultOf(*screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(name, CString(u"川辺オートキャンプ場"));
    EXPECT_EQ(reading, CString(u"カワベオートキャンプジョウ"));
    EXPECT_EQ(point.x, 64000);
    EXPECT_EQ(point.y, 7000);
}

struct NameCase {
    const char16_t* typed;
    bool containing; // the search-type toggle as the test leaves it
    std::vector<std::u16string> rows;
};

TEST_F(CampsiteTest, ACampsiteIsFoundByName) {
    const NameCase cases[] = {
        {u"かわべ", true, {u"川辺オートキャンプ場", u"道の駅かわべ", u"", u"", u""}},
        // Off: only the readings that begin with カワベ.
        {u"かわべ", false, {u"川辺オートキャンプ場", u"", u"", u"", u""}},
        {u"みちのえき", true, {u"道の駅かわべ", u"道の駅ひがしはま", u"道の駅まつばら", u"", u""}},
        {u"ぬ", true, {u"該当データはありません", u"", u"", u"", u""}},
    };
    ByName();
    for (const NameCase& c : cases) {
        SCOPED_TRACE(ToUtf8(CString(c.typed)));
        // Every opening starts with the toggle on.
        if (!c.containing)
            SearchType();
        Clear();
        TypeOnTable(c.typed);
        Search();
        fe.Then([&] {
            EXPECT_EQ(screen->ResultRows(), c.rows);
            EXPECT_EQ(screen->Crumb(), u"「" + std::u16string(c.typed) + u"」 で検索");
        });
        if (c.rows[0] == u"該当データはありません") {
            fe.Then([&] { EXPECT_FALSE(screen->ResultEnabled(0)); });
            Shot("campsite_no_data.png");
        }
        // Back to the name entry; the screen ends to run again with the toggle on.
        Back();
        fe.Then([&] {
            EXPECT_EQ(screen->GetScreen(), CAMPSITE_SCREEN_NAME);
            screen->EndDialog(SEARCH_END_BACK);
        });
        EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    }
    Shot("campsite_name.png");
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

} // namespace
