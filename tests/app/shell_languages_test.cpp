// The shell's screens as they open, in the generated skin on the sample program folder, in Japanese and in
// English: pictures of both for a person to look at, and the layout check of every picture (overlaps,
// texts that run out) in both languages.
#include "app/dlg_gps_info.h"
#include "app/dlg_main_menu.h"
#include "app/dlg_setting.h"
#include "tests/fixtures/skinned_screen.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

constexpr int kLeft = 77;

class ShellLanguagesTest : public SkinnedScreenTest {
protected:
    // Opens the screen, takes its picture and ends it.
    template <class Screen>
    void Open(const std::string& picture) {
        Screen screen(&common, engine, &frame);
        Shot(picture.c_str());
        fe.Then([&screen] { screen.EndDialog(kLeft); });
        EXPECT_EQ(screen.DoModal(), kLeft) << picture;
    }
};

} // namespace

TEST_F(ShellLanguagesTest, EachScreenOpensInJapaneseAndInEnglish) {
    for (const auto& [language, suffix] : {std::pair{LANG_JAPANESE, std::string("_ja.png")},
                                           std::pair{LANG_ENGLISH, std::string("_en.png")}}) {
        common.SetLanguage(language);
        Open<CDlgMainMenu>("open_main_menu" + suffix);
        Open<CDlgSetting>("open_setting" + suffix);
        Open<CDlgGpsInfo>("open_gps_info" + suffix);
    }
}
