// The settings screen in the generated skin, as a user sees it: every group of choices under the name of
// what it sets, the volume and the version named beside them, and the volume's figure large enough to read.
#include "app/dlg_setting.h"
#include "skin/search_end_codes.h"
#include "tests/fixtures/skinned_screen.h"

#include <gtest/gtest.h>

namespace {

constexpr POINT kBack = {690, 32};

class SettingSkinTest : public SkinnedScreenTest {
protected:
    CDlgSetting screen{&common, engine, &frame};
};

TEST_F(SettingSkinTest, EveryGroupIsNamedAndTheVolumeFigureReads) {
    common.SetVolume(70);
    // Where the background names each group: above the column of its choices (four columns of 191
    // pixels from x 41, the upper groups' choices from y 118, the lower ones' from y 316), the version
    // above its text and the volume right of its buttons.
    struct Name {
        const char* what;
        CRect area;
    };
    const Name names[] = {
        {"day and night", CRect(41, 72, 221, 116)},  {"map view", CRect(232, 72, 412, 116)},
        {"crossing zoom", CRect(423, 72, 603, 116)}, {"destination line", CRect(614, 72, 794, 116)},
        {"map font size", CRect(41, 272, 221, 314)}, {"sound", CRect(232, 272, 412, 314)},
        {"version", CRect(423, 326, 603, 368)},      {"volume", CRect(386, 415, 422, 470)},
    };
    fe.Then([&] {
        for (const Name& name : names) {
            const auto [first, last] = WhiteRows(name.area);
            EXPECT_NE(first, -1) << name.what;
            // A line of text, not a rule: some rows high.
            EXPECT_GE(last - first, 10) << name.what;
        }
        // The figure under the volume's bars, in the picture between the two volume buttons (278, 415).
        const auto [first, last] = WhiteRows(CRect(280, 415, 336, 470));
        EXPECT_GE(last - first, 14) << "volume figure";
    });
    Shot("setting_skin.png");
    Tap(kBack);
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

} // namespace
