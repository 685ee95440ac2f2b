// The shell's screens as they open, in the generated skin on the sample program folder, in Japanese and in
// English: pictures of both for a person to look at, and the layout check of every picture (overlaps,
// texts that run out) in both languages.
#include "app/dlg_gps_info.h"
#include "app/dlg_main_menu.h"
#include "app/dlg_setting.h"
#include "platform/audio/audio_output.h"
#include "platform/windows/headless_front_end.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/program_folder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kLeft = 77;

class ShellLanguagesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_Folder = std::make_unique<CProgramFolder>(); }
    static void TearDownTestSuite() { s_Folder.reset(); }

    ShellLanguagesTest() {
        NullSinkOptions options;
        options.drivenClock = true;
        options.rate = 8000;
        SetAudioBackend(std::make_shared<CNullAudioSink>(options));
        frame.CreateEx(0, nullptr, u"Maplark", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 480), nullptr);
        common.SaveWindowRect(&frame);
    }
    ~ShellLanguagesTest() override {
        frame.DestroyWindow();
        SetAudioBackend(nullptr);
    }

    // Opens the screen, takes its picture and ends it.
    template <class Screen>
    void Open(const std::string& picture) {
        Screen screen(&common, engine, &frame);
        fe.Shot((pictures / picture).string());
        fe.Then([&screen] { screen.EndDialog(kLeft); });
        EXPECT_EQ(screen.DoModal(), kLeft) << picture;
    }

    CHeadlessFrontEnd fe;
    CProgramSetup setup;
    CCommonServices& common = setup.m_Common;
    CNaviEngine* engine = setup.m_Engine.get();
    CWnd frame;
    CPictureFolder pictures{"shell-languages"};

    static inline std::unique_ptr<CProgramFolder> s_Folder;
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
