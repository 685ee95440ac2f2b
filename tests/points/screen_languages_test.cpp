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
#include "tests/points/stored_point_scene.h"

#include <gtest/gtest.h>
#include <string>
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
