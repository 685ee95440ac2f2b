// Each search and stored-point screen as it opens, in the generated skin on the sample program folder, in
// Japanese and in English: pictures of both for a person to look at, and the layout check of every picture
// (overlaps, texts that run out) in both languages.
#include "common/common_services.h"
#include "points/dlg_goal_history.h"
#include "points/dlg_regist_point.h"
#include "points/dlg_route_info.h"
#include "search/dlg_address.h"
#include "search/dlg_campsite.h"
#include "search/dlg_facility.h"
#include "search/dlg_guidebook.h"
#include "search/dlg_lat_lon.h"
#include "search/dlg_local_facility.h"
#include "search/dlg_tel.h"
#include "skin/search_end_codes.h"
#include "skin/soft_key_tables.h"
#include "tests/points/stored_point_scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

using namespace stored_point_test;

namespace {

class ScreenLanguagesTest : public StoredPointTest {
protected:
    // Opens the screen, takes its picture and leaves it as its back button does.
    void OpenAndShoot(CDialog& screen, const std::string& picture) {
        Shot(picture.c_str());
        fe.Then([&screen] { screen.EndDialog(SEARCH_END_BACK); });
        EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK) << picture;
    }
    template <class Screen>
    void Open(const std::string& name, const char* suffix) {
        Screen screen(&common, engine, &frame);
        OpenAndShoot(screen, name + suffix);
    }
};

} // namespace

TEST_F(ScreenLanguagesTest, EachScreenOpensInJapaneseAndInEnglish) {
    for (const auto& [language, suffix] :
         {std::pair{LANG_JAPANESE, "_ja.png"}, std::pair{LANG_ENGLISH, "_en.png"}}) {
        common.SetLanguage(language);
        Open<CDlgTel>("open_tel", suffix);
        Open<CDlgLatLon>("open_latlon", suffix);
        Open<CDlgLocalFacility>("open_nearby", suffix);
        Open<CDlgAddress>("open_address", suffix);
        Open<CDlgFacility>("open_facility", suffix);
        Open<CDlgCampsite>("open_campsite", suffix);
        Open<CDlgGuidebook>("open_guidebook", suffix);
        {
            CDlgRegistPoint screen(&common, engine, &frame, REGIST_MODE_LIST);
            OpenAndShoot(screen, std::string("open_regist_list") + suffix);
        }
        Open<CDlgGoalHistory>("open_history", suffix);
        Open<CDlgRouteInfo>("open_route_info", suffix);
    }
}

// States further in, in the generated skin: the travel guide's detail with the hit's reading and name over
// the title, a sight's detail and photo, a hot spring's detail with its two telephone numbers and an inn's
// detail, the city hall found by its number, the address lists and the house-number entry, and the
// facility-name keyboard, in both languages (in English the address rows read the entries' Latin names and
// the letters stand as a keypad).
TEST_F(ScreenLanguagesTest, DeeperStatesReadInJapaneseAndInEnglish) {
    struct Keys {
        SoftKeyTable table;
    };
    const auto hiragana = std::make_unique<Keys>();
    FillSoftKeyTable(KEYBOARD_HIRAGANA_TABLE, hiragana->table);
    const auto tableKey = [&](char16_t kana) {
        for (int k = 0; k < SOFT_KEY_COUNT; ++k)
            if (hiragana->table[k][0] == CString(std::u16string(1, kana)))
                fe.Tap(20 + 76 * (k / 5) + 36, 135 + 67 * (k % 5) + 31);
    };
    for (const auto& [language, suffix] :
         {std::pair{LANG_JAPANESE, "_ja.png"}, std::pair{LANG_ENGLISH, "_en.png"}}) {
        common.SetLanguage(language);
        // Items found by name and opened from their row of hits (the first at 161, 70 apart): a sight of the
        // city; the items of 東浜町 and 桜井町 whose names and texts say what stands where they lie (a field
        // of flowers inland, its photo without water, a hot spring in the town with its two telephone
        // numbers, an inn in the town away from the lake).
        const struct {
            std::u16string_view typed;
            int row;
            bool photo;
            const char* picture;
        } details[] = {{u"あおは゛", 1, false, "guidebook_detail"},
                       {u"ひか゛しはま", 0, false, "guidebook_detail_fields"},
                       {u"ひか゛しはま", 0, true, "guidebook_photo_fields"},
                       {u"ひか゛しはま", 1, false, "guidebook_detail_phones"},
                       {u"さくらいのやと゛", 0, false, "guidebook_detail_inn"}};
        for (const auto& detail : details) {
            CDlgGuidebook screen(&common, engine, &frame);
            fe.Tap(562, 205); // by name
            for (const char16_t kana : detail.typed)
                tableKey(kana);
            fe.Tap(741, 95); // search
            fe.Tap(632, 161 + 70 * detail.row);
            if (detail.photo)
                fe.Tap(742, 123);
            OpenAndShoot(screen, detail.picture + std::string(suffix));
        }
        {
            CDlgTel screen(&common, engine, &frame);
            for (const char c : std::string_view("046-100-1111")) {
                const int k = c == '-' ? 9 : c == '0' ? 10 : c - '1';
                fe.Tap(250 + 100 * (k % 3) + 48, 200 + 69 * (k / 3) + 33);
            }
            fe.Tap(650, 110); // search
            fe.Then([&screen] { EXPECT_TRUE(screen.IsFound()); });
            OpenAndShoot(screen, std::string("tel_found") + suffix);
        }
        {
            CDlgAddress screen(&common, engine, &frame);
            fe.Tap(240, 158); // 東都
            Shot((std::string("address_cities") + suffix).c_str());
            fe.Tap(240, 158); // 青葉市
            // The た row: its kana key, or GHI, which stands one place further up in English: 中央, alone
            // on its row's list in Japanese, the third town of the whole list in English.
            fe.Tap(language == LANG_ENGLISH ? 643 : 743, 229);
            Shot((std::string("address_towns") + suffix).c_str());
            fe.Tap(240, language == LANG_ENGLISH ? 300 : 158);
            OpenAndShoot(screen, std::string("address_entry") + suffix);
        }
        {
            CDlgFacility screen(&common, engine, &frame);
            fe.Tap(550, 385); // 飲食店
            OpenAndShoot(screen, std::string("facility_keyboard") + suffix);
        }
    }
}
