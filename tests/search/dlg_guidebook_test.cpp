// The travel-guide search on the sample world's guide, driven by taps: items found by region, by category
// and by name, a description scrolled, photos shown (one the archive lacks) and an item handed back to the
// map.
#include "engine/program_data_paths.h"
#include "platform/base/utf8.h"
#include "search/dlg_guidebook.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "skin/soft_key_tables.h"
#include "tests/search/search_screen_scene.h"
#include "tools/writers/sample_world_directory.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace search_test;

namespace {

constexpr COLORREF kBackdrop = RGB(30, 30, 30);
constexpr COLORREF kDetailFrame = RGB(25, 55, 45);

// The test skin's pictures of this screen, at the sizes of the generated skin.
std::vector<std::pair<std::u16string, std::string>> GuidebookSkin() {
    std::vector<std::pair<std::u16string, std::string>> skin = {
        {u"img_guidebook_info.bmp", Solid(575, 50, RGB(50, 50, 90))},
        {u"btn_rrb_menu_1.bmp", Solid(275, 200, RGB(60, 120, 160))},
        {u"btn_rrb_menu_2.bmp", Solid(275, 200, RGB(160, 120, 60))},
        {u"btn_rrb_cate_1.bmp", Solid(250, 200, RGB(60, 150, 80))},
        {u"btn_rrb_cate_2.bmp", Solid(250, 200, RGB(150, 90, 60))},
        {u"btn_rrb_cate_3.bmp", Solid(250, 200, RGB(170, 70, 90))},
        {u"btn_input_base_disable.bmp", Solid(96, 66, RGB(50, 50, 50))},
        {u"btn_result_list.bmp", Solid(475, 66, kRow)},
        {u"btn_result_list_dn.bmp", Solid(475, 66, RGB(20, 45, 75))},
        {u"btn_result_list_disable.bmp", Solid(475, 66, kRowOff)},
        {u"btn_result_Grp.bmp", Solid(30, 30, RGB(230, 230, 200))},
        {u"img_input_faci.bmp", Solid(675, 60, RGB(10, 10, 10))},
        {u"btn_input_base2.bmp", Solid(72, 63, RGB(70, 70, 90))},
        {u"btn_input_base2_dn.bmp", Solid(72, 63, RGB(200, 140, 40))},
        {u"btn_input_base2_disable.bmp", Solid(72, 63, RGB(50, 50, 50))},
        {u"J_btn_input_clear.bmp", Solid(46, 46, RGB(140, 60, 60))},
        {u"J_btn_input_clear_dn.bmp", Solid(46, 46, RGB(70, 30, 30))},
        {u"J_btn_search_type.bmp", Solid(98, 46, RGB(90, 90, 90))},
        {u"J_btn_search_type_on.bmp", Solid(98, 46, RGB(60, 150, 60))},
        {u"J_btn_search_type_dn.bmp", Solid(98, 46, RGB(30, 70, 30))},
        {u"J_btn_search.bmp", Solid(108, 60, RGB(60, 130, 60))},
        {u"J_btn_search_dn.bmp", Solid(108, 60, RGB(30, 70, 30))},
        {u"btn_result_list4.bmp", Solid(570, 66, kRow)},
        {u"btn_result_list4_dn.bmp", Solid(570, 66, RGB(20, 45, 75))},
        {u"btn_result_list4_disable.bmp", Solid(570, 66, kRowOff)},
        {u"btn_detail.bmp", Solid(105, 66, RGB(60, 130, 130))},
        {u"btn_detail_dn.bmp", Solid(105, 66, RGB(30, 65, 65))},
        {u"btn_detail_disable.bmp", Solid(105, 66, RGB(60, 60, 60))},
        {u"img_detail_frame.bmp", Solid(680, 407, kDetailFrame)},
        {u"btn_view_image.bmp", Solid(105, 66, RGB(130, 100, 160))},
        {u"btn_view_image_dn.bmp", Solid(105, 66, RGB(65, 50, 80))},
        {u"btn_view_image_disable.bmp", Solid(105, 66, RGB(60, 60, 60))},
        {u"btn_view_map3.bmp", Solid(105, 52, RGB(60, 130, 60))},
        {u"btn_view_map3_dn.bmp", Solid(105, 52, RGB(30, 70, 30))},
        {u"img_mesh.bmp", Solid(800, 480, kBackdrop)},
    };
    AddEnglishSkin(skin);
    for (auto& entry : SearchSkin())
        skin.push_back(std::move(entry));
    return skin;
}

// The search screens' skin with this screen's pictures, and the click.
void WriteGuidebookSkin(const CDeviceFiles& device) {
    WriteSearchSkin(device);
    PackArchiveDesc archive;
    for (const auto& [name, bytes] : GuidebookSkin())
        archive.members.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
    const std::vector<std::uint8_t> bytes = WritePackArchive(archive);
    device.WriteFile(kSkinArchive, std::string(bytes.begin(), bytes.end()));
}

// The screen with its controls readable.
class CGuidebookUnderTest : public CDlgGuidebook {
public:
    using CDlgGuidebook::CDlgGuidebook;
    CString ResultRow(int r) const { return m_SkinBtnResultRow[r]->GetText(); }
    bool ResultRowEnabled(int r) const { return m_SkinBtnResultRow[r]->IsEnabled(); }
    bool DetailEnabled(int r) const { return m_SkinBtnDetail[r]->IsEnabled(); }
    CString RegionRow(int r) const { return m_SkinBtnRegionRow[r]->GetText(); }
    bool RegionRowEnabled(int r) const { return m_SkinBtnRegionRow[r]->IsEnabled(); }
    // The group label a row shows; empty when hidden.
    CString Group(int r) const {
        return m_SkinBtnGroup[r]->IsVisible() ? m_SkinBtnGroup[r]->GetText() : CString();
    }
    CString Crumb() const { return m_SkinPicCrumb->GetText(); }
    CString Title() const { return m_SkinPicTitle->GetText(); }
    CString PageLabel() const { return m_Pages.GetLabel()->GetText(); }
    bool NextEnabled() const { return m_Pages.GetNext()->IsEnabled(); }
    bool PrevEnabled() const { return m_Pages.GetPrevious()->IsEnabled(); }
    bool KanaChecked(int key) const { return m_SkinTglKana[key]->GetCheck(); }
    CString DetailText() const { return m_SkinTextDetail->GetText(); }
    CString DetailName() const { return m_SkinTextName->GetText(); }
    CString DetailReading() const { return m_SkinTextReading->GetText(); }
    CString Caption() const { return m_SkinTextCaption->GetText(); }
    bool ViewPhotoShown() const { return m_SkinBtnViewPhoto->IsVisible(); }
    RECT PhotoRect() const {
        return RECT{m_SkinPicPhoto->GetX(), m_SkinPicPhoto->GetY(), m_SkinPicPhoto->GetWidth(),
                    m_SkinPicPhoto->GetHeight()};
    }
};

class GuidebookTest : public SearchScreenTest {
protected:
    static void SetUpTestSuite() {
        SearchScreenTest::SetUpTestSuite();
        WriteGuidebookSkin(*s_Device);
    }

    GuidebookTest() {
        // The travel guide and its photo archives, as the start-up registers them.
        RegisterProgramArchives(world.common, *world.engine,
                                GetProgramDataPaths(world.common, world.common.GetAppPath()));
    }

    std::unique_ptr<CGuidebookUnderTest> screen =
        std::make_unique<CGuidebookUnderTest>(&world.common, world.engine.get(), &world.frame);

    void ByRegion() { fe.Tap(237, 205); }
    void ByName() { fe.Tap(562, 205); }
    void Category(int c) { fe.Tap(140 + 260 * c, 205); }
    void RegionRow(int r) { fe.Tap(240, 158 + 71 * r); }
    void Kana(int key) {
        // The わ key stands where the empty row's key would.
        const int place = key == 10 ? 9 : key;
        fe.Tap(595 + 100 * (place % 2) + 48, 125 + 71 * (place / 2) + 33);
    }
    void ResultRow(int r) { fe.Tap(290, 161 + 70 * r); }
    void Detail(int r) { fe.Tap(632, 161 + 70 * r); }
    void Next(int column = 690) { fe.Tap(column + 50, 344); }
    void FirstLast(int column = 690) { fe.Tap(column + 50, 441); }
    void Back() { fe.Tap(690, 35); }
    void ViewPhoto() { fe.Tap(742, 123); }
    void ViewMap() { fe.Tap(742, 450); }
    void SearchType() { fe.Tap(632, 100); }
    void Search() { fe.Tap(741, 95); }
    // Types kana on the hiragana table, a key each, the voiced mark as its own key.
    void Type(const std::u16string& kana) {
        struct Table {
            SoftKeyTable keys;
        };
        static const auto table = [] {
            auto hiragana = std::make_unique<Table>();
            FillSoftKeyTable(KEYBOARD_HIRAGANA_TABLE, hiragana->keys);
            return hiragana;
        }();
        for (const char16_t ch : kana) {
            int key = -1;
            for (int k = 0; k < SEARCH_TABLE_KEYS && key < 0; ++k)
                if (table->keys[k][0] == CString(std::u16string(1, ch).c_str()))
                    key = k;
            ASSERT_GE(key, 0) << "no key for the kana";
            fe.Tap(20 + 76 * (key / 5) + 36, 135 + 67 * (key % 5) + 31);
        }
    }
    std::vector<CString> Results() const {
        std::vector<CString> rows;
        for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r)
            rows.push_back(screen->ResultRow(r));
        return rows;
    }
    // Leaves the screen from wherever it stands.
    void EndBack() {
        fe.Then([&] { screen->EndDialog(SEARCH_END_BACK); });
    }
};

TEST_F(GuidebookTest, SightsAreFoundByCategoryPrefectureAndCity) {
    Shot("guidebook_menu.png");
    ByRegion();
    fe.Then([&] { EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_CATEGORY); });
    Shot("guidebook_category.png");
    Category(TRAVEL_CATEGORY_SIGHTSEEING);
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_PREFECTURE);
        EXPECT_EQ(screen->Title(), CString(u"都道府県選択"));
        EXPECT_EQ(screen->Crumb(), CString(u"観光>"));
        EXPECT_EQ(screen->RegionRow(0), CString(u"東都"));
        EXPECT_EQ(screen->Group(0), CString(u"た"));
        EXPECT_EQ(screen->PageLabel(), CString(u"1/1"));
        // The lit key is the row of the only prefecture, not the あ row the list has none of.
        EXPECT_TRUE(screen->KanaChecked(3));
        EXPECT_FALSE(screen->KanaChecked(0));
    });
    Shot("guidebook_prefectures.png");
    RegionRow(0);
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_CITY);
        EXPECT_EQ(screen->Crumb(), CString(u"観光> 東都>"));
        // The whole prefecture first, then the cities by the kana rows of their readings.
        const std::vector<CString> rows = {u"(指定なし)", u"青葉市", u"川辺町", u"桜井町", u"東浜町"};
        const std::vector<CString> groups = {u"＊", u"あ", u"か", u"さ", u"は"};
        for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
            EXPECT_EQ(screen->RegionRow(r), rows[r]);
            EXPECT_EQ(screen->Group(r), groups[r]);
        }
        EXPECT_EQ(screen->PageLabel(), CString(u"1/2"));
        EXPECT_TRUE(screen->KanaChecked(0));
    });
    Shot("guidebook_cities.png");
    RegionRow(1);
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_RESULTS);
        EXPECT_EQ(screen->Title(), CString(u"旅行ガイド検索結果"));
        EXPECT_EQ(screen->Crumb(), CString(u"観光> 東都> 青葉市 で検索"));
        // The city's three sights, by reading.
        const std::vector<CString> rows = {u"青葉海浜公園", u"青葉公園", u"青葉湾", u"", u""};
        EXPECT_EQ(Results(), rows);
        EXPECT_TRUE(screen->DetailEnabled(2));
        EXPECT_FALSE(screen->DetailEnabled(3));
        EXPECT_EQ(screen->PageLabel(), CString(u"1/1"));
    });
    Shot("guidebook_results.png");

    // Back to the cities, where the whole prefecture lists every sight of the guide.
    Back();
    fe.Then([&] { EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_CITY); });
    RegionRow(0);
    fe.Then([&] {
        EXPECT_EQ(screen->Crumb(), CString(u"観光> 東都 で検索"));
        EXPECT_EQ(screen->GetResultList().GetSize(), 8);
        EXPECT_EQ(screen->PageLabel(), CString(u"1/2"));
        for (INT_PTR i = 0; i < screen->GetResultList().GetSize(); ++i)
            EXPECT_EQ(screen->GetResultList()[i].category, TRAVEL_SIGHTSEEING);
    });
    FirstLast();
    fe.Then([&] {
        EXPECT_EQ(screen->GetResultPage(), 1);
        const std::vector<CString> rows = {u"東浜菜の花畑", u"松原城跡", u"緑川の滝", u"", u""};
        EXPECT_EQ(Results(), rows);
    });
    ResultRow(2);
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    const auto [chosen, point, name, reading] = ResultOf(*screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(name, CString(u"緑川の滝"));
    // The second text is the reading, not an address.
    EXPECT_EQ(reading, CString(u"ミドリカワノタキ"));
    EXPECT_EQ(point.x, 103000);
    EXPECT_EQ(point.y, 19200);
}

TEST_F(GuidebookTest, EachCategoryFindsItsOwnItemsAndTheKanaIndexJumpsToARow) {
    ByRegion();
    Category(TRAVEL_CATEGORY_HOT_SPRING);
    RegionRow(0);
    // The ま key: まつばらまち opens the second page.
    Kana(6);
    fe.Then([&] {
        EXPECT_TRUE(screen->KanaChecked(6));
        EXPECT_FALSE(screen->KanaChecked(0));
        EXPECT_EQ(screen->GetRegionPage(TRAVEL_SCREEN_CITY), 1);
        EXPECT_EQ(screen->RegionRow(0), CString(u"松原町"));
        EXPECT_EQ(screen->Group(0), CString(u"ま"));
    });
    // The な key has no city: the next row that has one, は, is on the first page.
    Kana(4);
    fe.Then([&] { EXPECT_EQ(screen->GetRegionPage(TRAVEL_SCREEN_CITY), 0); });
    Next(485);
    // No city after the ま row: the page stays, the key is on.
    Kana(10);
    fe.Then([&] {
        EXPECT_EQ(screen->GetRegionPage(TRAVEL_SCREEN_CITY), 1);
        EXPECT_TRUE(screen->KanaChecked(10));
    });
    Shot("guidebook_cities_page2.png");
    FirstLast(485);
    RegionRow(0);
    fe.Then([&] {
        EXPECT_EQ(screen->Crumb(), CString(u"温泉> 東都 で検索"));
        const std::vector<CString> rows = {u"北山温泉", u"桜井の湯", u"東浜の湯", u"松原の湯", u"みなと温泉"};
        EXPECT_EQ(Results(), rows);
    });
    // Back through the steps to the categories: lodgings in 東浜町.
    Back();
    Back();
    Back();
    fe.Then([&] { EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_CATEGORY); });
    Category(TRAVEL_CATEGORY_LODGING);
    RegionRow(0);
    RegionRow(4);
    fe.Then([&] {
        EXPECT_EQ(screen->Crumb(), CString(u"宿泊> 東都> 東浜町 で検索"));
        const std::vector<CString> rows = {u"東浜旅館", u"", u"", u"", u""};
        EXPECT_EQ(Results(), rows);
    });
    // The hot springs of the city.
    Back();
    Back();
    Back();
    Category(TRAVEL_CATEGORY_HOT_SPRING);
    RegionRow(0);
    RegionRow(1);
    fe.Then([&] {
        EXPECT_EQ(screen->Crumb(), CString(u"温泉> 東都> 青葉市 で検索"));
        const std::vector<CString> rows = {u"みなと温泉", u"", u"", u"", u""};
        EXPECT_EQ(Results(), rows);
    });
    Back();
    Back();
    Back();
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    EXPECT_FALSE(ResultOf(*screen).chosen);
}

// The region lists offer every city of the address data: each of them leads to items of every category,
// never to an empty list (whose one row, the placeholder that says so, belongs to no category).
TEST_F(GuidebookTest, EveryCityOfTheListsHasItemsOfEveryCategory) {
    struct Found {
        CString crumb;
        INT_PTR items = 0; // of the category chosen
        bool allOfTheCategory = true;
    };
    std::vector<Found> found;
    const auto look = [&](int category) {
        fe.Then([&, category] {
            Found f{screen->Crumb()};
            const auto& list = screen->GetResultList();
            for (INT_PTR i = 0; i < list.GetSize(); ++i) {
                const bool ofTheCategory = list[i].category == category;
                f.items += ofTheCategory ? 1 : 0;
                f.allOfTheCategory = f.allOfTheCategory && ofTheCategory;
            }
            found.push_back(f);
        });
    };
    ByRegion();
    for (int category = 0; category < 3; ++category) {
        Category(category);
        RegionRow(0);
        // 青葉市, 川辺町, 桜井町 and 東浜町 on the first page of cities, 松原町 on the second.
        for (int row = 1; row < 5; ++row) {
            RegionRow(row);
            look(category);
            Back();
        }
        Next(485);
        RegionRow(0);
        look(category);
        Back();
        FirstLast(485);
        Back();
        Back();
    }
    EndBack();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    ASSERT_EQ(found.size(), 15u);
    for (const Found& f : found) {
        EXPECT_GT(f.items, 0) << ToUtf8(std::u16string_view(f.crumb.GetString()));
        EXPECT_TRUE(f.allOfTheCategory) << ToUtf8(std::u16string_view(f.crumb.GetString()));
    }
    EXPECT_EQ(found[14].crumb, CString(u"温泉> 東都> 松原町 で検索"));
}

TEST_F(GuidebookTest, ItemsAreFoundByTheirReadingTypedInHiragana) {
    ByName();
    Type(u"あおは゛");
    fe.Then([&] { EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_KEYWORD); });
    Shot("guidebook_keyword.png");
    Search();
    fe.Then([&] {
        EXPECT_EQ(screen->Crumb(), CString(u"「あおば」 で検索"));
        const std::vector<CString> rows = {u"青葉海浜公園", u"青葉公園", u"青葉ホテル", u"青葉湾", u""};
        EXPECT_EQ(Results(), rows);
    });
    Shot("guidebook_name_results.png");
    // Back keeps the keyword's list; the line is cleared and a middle of the reading is looked for.
    Back();
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_KEYWORD);
        EXPECT_EQ(screen->GetResultList().GetSize(), 4);
    });
    fe.Tap(556, 100);
    Type(u"こうえん");
    Search();
    fe.Then([&] {
        const std::vector<CString> rows = {u"青葉海浜公園", u"青葉公園", u"", u"", u""};
        EXPECT_EQ(Results(), rows);
    });
    // With the search type off only readings that begin with the keyword stay.
    Back();
    SearchType();
    Search();
    // No hit: the placeholder row, which can be neither chosen nor opened.
    fe.Then([&] {
        EXPECT_EQ(screen->GetResultList().GetSize(), 1);
        EXPECT_EQ(screen->ResultRow(0), CString(u"該当データはありません"));
        EXPECT_FALSE(screen->ResultRowEnabled(0));
        EXPECT_FALSE(screen->DetailEnabled(0));
        EXPECT_EQ(screen->PageLabel(), CString());
        EXPECT_FALSE(screen->NextEnabled());
    });
    Shot("guidebook_no_results.png");
    ResultRow(0);
    Detail(0);
    fe.Then([&] { EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_RESULTS); });
    Back();
    fe.Tap(556, 100);
    Type(u"さくらい");
    Search();
    fe.Then([&] {
        const std::vector<CString> rows = {u"桜井湖", u"桜井の宿はなみずき", u"桜井の湯", u"", u""};
        EXPECT_EQ(Results(), rows);
    });
    // An empty keyword finds nothing.
    Back();
    fe.Tap(556, 100);
    Search();
    fe.Then([&] {
        EXPECT_EQ(screen->Crumb(), CString(u"「」 で検索"));
        EXPECT_FALSE(screen->ResultRowEnabled(0));
    });
    EndBack();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

TEST_F(GuidebookTest, ALongDescriptionScrollsAndThePhotoIsShrunkBelowTheHead) {
    ByName();
    Type(u"あおは゛");
    Search();
    Detail(1);
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_DETAIL);
        EXPECT_EQ(screen->Title(), CString());
        EXPECT_EQ(screen->DetailName(), CString(u"青葉公園"));
        EXPECT_EQ(screen->DetailReading(), CString(u"アオバコウエン"));
        const std::u16string text = static_cast<const char16_t*>(screen->DetailText());
        EXPECT_TRUE(text.starts_with(u"\n【観光】\n\n青葉公園は青葉市の中心部に"));
        EXPECT_NE(text.find(u"\n■住所\n〒100-0002\n" + SampleWorldPlaceNamed(u"青葉公園").address + u"\n"),
                  std::u16string::npos);
        EXPECT_NE(text.find(u"\n■アクセス\n最寄り駅：青葉駅\n"), std::u16string::npos);
        EXPECT_NE(text.find(u"駐車場：あり\n"), std::u16string::npos);
        EXPECT_TRUE(
            text.ends_with(u"\n■定休日\n毎週月曜日（祝日の場合は翌日）、年末年始（12月29日～1月3日）\n\n"));
        EXPECT_GT(screen->GetDetailTextHeight(), TRAVEL_DETAIL_VIEW_HEIGHT);
        EXPECT_EQ(screen->GetDetailOffset(), 0);
        EXPECT_FALSE(screen->PrevEnabled());
        EXPECT_TRUE(screen->NextEnabled());
        EXPECT_TRUE(screen->ViewPhotoShown());
        EXPECT_EQ(At(8, 300), kDetailFrame);
    });
    Shot("guidebook_detail.png");
    Next();
    fe.Then([&] {
        EXPECT_EQ(screen->GetDetailOffset(), TRAVEL_DETAIL_SCROLL_STEP);
        EXPECT_TRUE(screen->PrevEnabled());
    });
    // Held, the text moves a step every 20 ms after a second and stops at its last line.
    fe.Press(740, 344);
    fe.Wait(1000 + 20 * 200);
    fe.Release(740, 344);
    fe.Then([&] {
        EXPECT_EQ(screen->GetDetailOffset(), screen->GetDetailTextHeight() - TRAVEL_DETAIL_VIEW_HEIGHT);
        EXPECT_FALSE(screen->NextEnabled());
        EXPECT_TRUE(screen->PrevEnabled());
    });
    Shot("guidebook_detail_end.png");

    ViewPhoto();
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_PHOTO);
        // 1024 x 768 below the back button (bottom at 57): 423 / 768 of its size.
        const RECT photo = screen->PhotoRect();
        EXPECT_EQ(photo.left, 400 - 564 / 2);
        EXPECT_EQ(photo.top, 57);
        EXPECT_EQ(photo.right, 564);
        EXPECT_EQ(photo.bottom, 423);
        // The sky at the top of the photo, the backdrop beside it.
        const COLORREF sky = At(400, 66);
        EXPECT_GT(GetBValue(sky), 200) << std::hex << sky;
        EXPECT_EQ(At(60, 300), kBackdrop);
        EXPECT_EQ(screen->Caption(), CString());
    });
    Shot("guidebook_photo.png");
    // Back to the description where it was left, then to the list.
    Back();
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_DETAIL);
        EXPECT_EQ(screen->GetDetailOffset(), screen->GetDetailTextHeight() - TRAVEL_DETAIL_VIEW_HEIGHT);
    });
    Back();
    fe.Then([&] { EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_RESULTS); });
    // A photo that fits is not enlarged: the bay's 640 x 300 in the middle of the area.
    Detail(3);
    ViewPhoto();
    fe.Then([&] {
        const RECT photo = screen->PhotoRect();
        EXPECT_EQ(photo.left, 80);
        EXPECT_EQ(photo.top, 57 + (423 - 300) / 2);
        EXPECT_EQ(photo.right, 640);
        EXPECT_EQ(photo.bottom, 300);
    });
    Shot("guidebook_photo_bmp.png");
    EndBack();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

TEST_F(GuidebookTest, AMissingPhotoLeavesOnlyTheBackdropAndAHotSpringHasItsCaption) {
    ByName();
    // 東浜旅館, after 東浜菜の花畑 and 東浜の湯.
    Type(u"ひか゛しはま");
    Search();
    Detail(2);
    fe.Then([&] {
        const std::u16string text = static_cast<const char16_t*>(screen->DetailText());
        EXPECT_TRUE(text.starts_with(u"\n【宿泊】\n"));
        EXPECT_NE(text.find(u"\n■設備\n建物構造：鉄筋コンクリート造\n"), std::u16string::npos);
        EXPECT_TRUE(screen->ViewPhotoShown());
    });
    ViewPhoto();
    fe.Then([&] {
        const RECT photo = screen->PhotoRect();
        EXPECT_EQ(photo.left, 400);
        EXPECT_EQ(photo.top, 57 + 423 / 2);
        EXPECT_EQ(photo.right, 0);
        EXPECT_EQ(photo.bottom, 0);
        EXPECT_EQ(At(400, 300), kBackdrop);
    });
    Shot("guidebook_photo_missing.png");
    Back();
    Back();
    Back();
    fe.Tap(556, 100);
    Type(u"きたやまおんせん");
    Search();
    Detail(0);
    fe.Then([&] {
        EXPECT_EQ(screen->DetailName(), CString(u"北山温泉"));
        const std::u16string text = static_cast<const char16_t*>(screen->DetailText());
        EXPECT_NE(text.find(u"\n■電話番号１\n川辺町温泉組合\n"), std::u16string::npos);
        EXPECT_NE(text.find(u"\n■温泉情報\n泉質：単純温泉\n泉温：42.5℃\n"), std::u16string::npos);
    });
    ViewPhoto();
    fe.Then([&] { EXPECT_EQ(screen->Caption(), CString(u"北山温泉の露天風呂（川辺町）")); });
    Shot("guidebook_photo_caption.png");
    EndBack();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
}

TEST_F(GuidebookTest, TheDetailViewPutsItsItemOnTheMapAndARunAgainOpensWhereItEnded) {
    ByName();
    Type(u"さくらい");
    Search();
    Detail(0);
    ViewMap();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_SHOW_POINT);
    auto [chosen, point, name, reading] = ResultOf(*screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(name, CString(u"桜井湖"));
    EXPECT_EQ(reading, CString(u"サクライコ"));
    // The lake's sight on the national road north of its shore.
    EXPECT_EQ(point.x, 92500);
    EXPECT_EQ(point.y, 14700);

    // The same object run again: the detail of the same item, rebuilt.
    fe.Then([&] {
        EXPECT_EQ(screen->GetScreen(), TRAVEL_SCREEN_DETAIL);
        EXPECT_EQ(screen->DetailName(), CString(u"桜井湖"));
    });
    Back();
    Back();
    Back();
    Back();
    EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    EXPECT_EQ(ResultOf(*screen).name, CString(u"桜井湖"));
}

// A device with the skin but without the sample world: no address data and no travel guide.
class GuidebookBareDeviceTest : public testing::Test {
protected:
    CTempDevice device;
};

TEST_F(GuidebookBareDeviceTest, WithoutDataEachListShowsItsNoDataRow) {
    WriteGuidebookSkin(device);
    SearchWorld w;
    w.common.SetLanguage(LANG_ENGLISH);
    CGuidebookUnderTest screen(&w.common, w.engine.get(), &w.frame);
    CPictureFolder pictures("search-screens");
    w.fe.Tap(237, 205);
    w.fe.Tap(140, 205);
    w.fe.Then([&] {
        // The region list's row follows the display language; the wait picture has gone.
        EXPECT_EQ(screen.GetScreen(), TRAVEL_SCREEN_PREFECTURE);
        EXPECT_EQ(screen.RegionRow(0), CString(u"There are no data."));
        EXPECT_FALSE(screen.RegionRowEnabled(0));
        EXPECT_EQ(screen.PageLabel(), CString());
        EXPECT_FALSE(screen.NextEnabled());
        EXPECT_NE(w.fe.ScreenPixel(400, 240), kWait);
    });
    w.fe.Shot((pictures / "guidebook_no_data_english.png").string());
    w.fe.Tap(690, 35);
    w.fe.Tap(690, 35);
    w.fe.Tap(562, 205);
    w.fe.Tap(741, 95);
    w.fe.Then([&] {
        // The result list's placeholder is Japanese in every language.
        EXPECT_EQ(screen.GetScreen(), TRAVEL_SCREEN_RESULTS);
        EXPECT_EQ(screen.ResultRow(0), CString(u"該当データはありません"));
        EXPECT_FALSE(screen.ResultRowEnabled(0));
        screen.EndDialog(SEARCH_END_BACK);
    });
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST(GuidebookKeywordTest, HiraganaBecomeKatakanaAndEverythingElseStays) {
    EXPECT_EQ(CDlgGuidebook::ToKatakana(u"とうきょう"), CString(u"トウキョウ"));
    EXPECT_EQ(CDlgGuidebook::ToKatakana(u"ぁゖゝゞ"), CString(u"ァヶヽヾ"));
    EXPECT_EQ(CDlgGuidebook::ToKatakana(u"カナ漢字ABCー゛"), CString(u"カナ漢字ABCー゛"));
}

} // namespace
