// What the address, facility-name and campsite search tests share: the search screens' suite with the
// bitmaps these screens add to the test skin (the region lists, the index keys, the 50-key keyboard, the
// name entry and its buttons), and the typing of a text on a screen's keyboard as a user taps it.
#pragma once

#include "skin/soft_key_tables.h"
#include "tests/search/search_screen_scene.h"

#include <memory>
#include <string>
#include <string_view>

namespace search_test {

constexpr COLORREF kRegionRow = RGB(60, 110, 60);
constexpr COLORREF kRegionRowOff = RGB(80, 90, 80);
constexpr COLORREF kResultRow = RGB(110, 60, 120);
constexpr COLORREF kResultRowOff = RGB(90, 80, 90);

inline std::vector<std::pair<std::u16string, std::string>> FinderSkin() {
    std::vector<std::pair<std::u16string, std::string>> skin = SearchSkin();
    std::vector<std::pair<std::u16string, std::string>> more = {
        {u"btn_result_list.bmp", Solid(475, 66, kRegionRow)},
        {u"btn_result_list_dn.bmp", Solid(475, 66, RGB(30, 55, 30))},
        {u"btn_result_list_disable.bmp", Solid(475, 66, kRegionRowOff)},
        {u"btn_result_list2.bmp", Solid(680, 66, kResultRow)},
        {u"btn_result_list2_dn.bmp", Solid(680, 66, RGB(55, 30, 60))},
        {u"btn_result_list2_disable.bmp", Solid(680, 66, kResultRowOff)},
        {u"btn_result_Grp.bmp", Solid(30, 30, RGB(230, 230, 200))},
        {u"btn_input_base_disable.bmp", Solid(96, 66, RGB(50, 50, 50))},
        {u"btn_input_base2.bmp", Solid(72, 63, RGB(70, 70, 90))},
        {u"btn_input_base2_dn.bmp", Solid(72, 63, RGB(200, 140, 40))},
        {u"btn_input_base2_disable.bmp", Solid(72, 63, RGB(50, 50, 50))},
        {u"img_addr_info.bmp", Solid(575, 50, RGB(30, 30, 60))},
        {u"img_guidebook_info.bmp", Solid(575, 50, RGB(30, 30, 60))},
        {u"img_input_address.bmp", Solid(370, 70, RGB(10, 10, 10))},
        {u"img_input_faci.bmp", Solid(675, 60, RGB(10, 10, 10))},
        {u"img_input_faci2.bmp", Solid(505, 60, RGB(10, 10, 10))},
        {u"J_btn_view_map_disable.bmp", Solid(205, 60, RGB(60, 60, 60))},
        {u"J_btn_search.bmp", Solid(108, 60, RGB(60, 130, 60))},
        {u"J_btn_search_dn.bmp", Solid(108, 60, RGB(30, 70, 30))},
        {u"J_btn_search_disable.bmp", Solid(108, 60, RGB(60, 60, 60))},
        {u"J_btn_input_clear.bmp", Solid(46, 46, RGB(160, 60, 60))},
        {u"J_btn_input_clear_dn.bmp", Solid(46, 46, RGB(80, 30, 30))},
        {u"J_btn_search_type.bmp", Solid(98, 46, RGB(90, 90, 90))},
        {u"J_btn_search_type_on.bmp", Solid(98, 46, RGB(220, 180, 40))},
        {u"J_btn_search_type_dn.bmp", Solid(98, 46, RGB(45, 45, 45))},
        {u"J_btn_StationMenu1.bmp", Solid(150, 60, RGB(40, 120, 200))},
        {u"J_btn_StationMenu1_dn.bmp", Solid(150, 60, RGB(20, 60, 100))},
        {u"J_btn_StationMenu2.bmp", Solid(150, 60, RGB(40, 200, 120))},
        {u"J_btn_StationMenu2_dn.bmp", Solid(150, 60, RGB(20, 100, 60))},
        {u"J_btn_StationMenu3.bmp", Solid(150, 60, RGB(200, 120, 40))},
        {u"J_btn_StationMenu3_dn.bmp", Solid(150, 60, RGB(100, 60, 20))},
        {u"btn_rrb_menu_1.bmp", Solid(275, 200, RGB(60, 120, 160))},
        {u"btn_rrb_menu_1_dn.bmp", Solid(275, 200, RGB(30, 60, 80))},
        {u"btn_rrb_menu_2.bmp", Solid(275, 200, RGB(160, 120, 60))},
        {u"btn_rrb_menu_2_dn.bmp", Solid(275, 200, RGB(80, 60, 30))},
    };
    AddEnglishSkin(more);
    skin.insert(skin.end(), more.begin(), more.end());
    return skin;
}

// The search screens' suite with the skin of FinderSkin in place of the plain search skin.
class FinderScreenTest : public SearchScreenTest {
protected:
    static void SetUpTestSuite() {
        SearchScreenTest::SetUpTestSuite();
        PackArchiveDesc archive;
        for (const auto& [name, bytes] : FinderSkin())
            archive.members.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
        const std::vector<std::uint8_t> bytes = WritePackArchive(archive);
        s_Device->WriteFile(kSkinArchive, std::string(bytes.begin(), bytes.end()));
    }

    // Taps the keys of a 50-key hiragana table (column k / 5 at x 20 + 76 * (k / 5), row k % 5 at
    // y 135 + 67 * (k % 5)) that type the text: each kana by its own key, a voiced kana by its plain key and
    // the voiced mark, a small kana by two presses of its key.
    void TypeOnTable(std::u16string_view text) {
        struct Keys {
            SoftKeyTable table;
        };
        const auto holder = std::make_unique<Keys>();
        SoftKeyTable& table = holder->table;
        FillSoftKeyTable(KEYBOARD_HIRAGANA_TABLE, table);
        const auto keyOf = [&table](char16_t c) {
            for (int k = 0; k < SOFT_KEY_COUNT; ++k)
                if (table[k][0] == CString(std::u16string(1, c)))
                    return k;
            return -1;
        };
        constexpr std::u16string_view small = u"ぁぃぅぇぉっゃゅょゎ";
        for (const char16_t c : text) {
            if (const int key = keyOf(c); key >= 0) {
                TapKey(key);
            } else if (small.find(c) != std::u16string_view::npos) {
                // ょ is the second press of よ (one code point after it).
                TapKey(keyOf(static_cast<char16_t>(c + 1)));
                TapKey(keyOf(static_cast<char16_t>(c + 1)));
            } else {
                // ば is は (one code point before it) and the voiced mark.
                TapKey(keyOf(static_cast<char16_t>(c - 1)));
                TapKey(keyOf(u'゛'));
            }
        }
    }

private:
    void TapKey(int k) {
        ASSERT_GE(k, 0);
        fe.Tap(20 + 76 * (k / 5) + 36, 135 + 67 * (k % 5) + 31);
    }
};

} // namespace search_test
