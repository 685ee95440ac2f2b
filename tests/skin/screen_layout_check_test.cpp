#include "platform/base/utf8.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/screen_checks/screen_layout_check.h"
#include "tests/skin/skin_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace skin_test;

namespace {

using ScreenLayoutCheckTest = SkinScreenTest;

CSkinButton* MakeButton(int x, int y) {
    return new CSkinButton(x, y, SkinName(u"btn.bmp"), SkinName(u"btn_mask.bmp"), SkinName(u"btn_on.bmp"),
                           SkinName(u"btn_mask.bmp"));
}

CSkinText* MakeText(int x, int y, int width, int height, const char16_t* text, UINT format) {
    auto* label = new CSkinText(x, y, width, height);
    label->SetText(text);
    label->SetTextFormat(format);
    return label;
}

std::vector<std::string> Describe(const std::vector<ScreenLayoutFault>& faults) {
    std::vector<std::string> out;
    for (const ScreenLayoutFault& fault : faults)
        out.push_back(fault.what + " | " + fault.lower + " | " + fault.upper);
    return out;
}

} // namespace

// A screen laid out well: buttons on a full-screen backdrop, a caption inside its button, a label whose text
// fits, a label that wraps within its height, a small badge on a row beside the row's text.
TEST_F(ScreenLayoutCheckTest, FindsNothingOnAScreenWhoseControlsKeepApart) {
    std::vector<ScreenLayoutFault> faults{{"not", "checked", "yet"}};
    screen.build = [&](CSkinTestScreen& s) {
        CSkinPicture* backdrop = s.Add(new CSkinPicture(0, 0, SkinName(u"backdrop.bmp"), CString()));
        backdrop->SetRect(0, 0, 800, 480);
        CSkinButton* row = s.Add(new CSkinButton(100, 100, SkinName(u"btn_wide.bmp"), CString(),
                                                 SkinName(u"btn_wide_on.bmp"), CString()));
        row->SetFont(kGothic, 20, 0, 700, 0, 3);
        row->SetMargins(40, 0, 0, 0);
        row->SetTextFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        row->SetText(u"青葉市");
        s.Add(new CSkinPicture(104, 110, SkinName(u"icon.bmp"), SkinName(u"icon_mask.bmp")));
        s.Add(MakeButton(300, 100))->SetText(u"OK");
        CSkinText* label =
            s.Add(MakeText(100, 200, 300, 30, u"現在位置", DT_LEFT | DT_VCENTER | DT_SINGLELINE));
        label->SetFont(kGothic, 20, 0, 400, 0, 3);
        CSkinText* wrapped = s.Add(MakeText(
            100, 260, 200, 70, u"現在位置が不明です。地図を確かめてください。", DT_CENTER | DT_WORDBREAK));
        wrapped->SetFont(kGothic, 20, 0, 400, 0, 3);
        s.Canvas().Redraw(SKIN_REDRAW_ALL);
    };
    fe.Then([&] { faults = FindScreenLayoutFaults(); });
    Run();
    EXPECT_EQ(Describe(faults), std::vector<std::string>{});
}

TEST_F(ScreenLayoutCheckTest, FindsOverlapsCoveredTextsAndTextsThatRunOut) {
    std::vector<ScreenLayoutFault> faults;
    screen.build = [&](CSkinTestScreen& s) {
        // Two buttons that overlap partly.
        s.Add(MakeButton(100, 100));
        s.Add(MakeButton(150, 120));
        // A badge laid over the first letters of a row's name.
        CSkinButton* row = s.Add(new CSkinButton(100, 300, SkinName(u"btn_wide.bmp"), CString(),
                                                 SkinName(u"btn_wide_on.bmp"), CString()));
        row->SetFont(kGothic, 20, 0, 700, 0, 3);
        row->SetMargins(5, 0, 0, 0);
        row->SetTextFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        row->SetText(u"青葉市");
        s.Add(new CSkinPicture(104, 310, SkinName(u"icon.bmp"), SkinName(u"icon_mask.bmp")));
        // A message that does not fit its width on one line, and one that wraps past its height.
        s.Add(MakeText(400, 100, 60, 30, u"現在位置が不明です。", DT_LEFT | DT_VCENTER | DT_SINGLELINE))
            ->SetFont(kGothic, 20, 0, 400, 0, 3);
        s.Add(MakeText(400, 200, 100, 24, u"現在位置が不明です。", DT_LEFT | DT_WORDBREAK))
            ->SetFont(kGothic, 20, 0, 400, 0, 3);
        // Two labels whose letters fall on each other.
        s.Add(MakeText(600, 100, 150, 30, u"東浜町", DT_LEFT | DT_SINGLELINE))
            ->SetFont(kGothic, 20, 0, 400, 0, 3);
        s.Add(MakeText(620, 105, 150, 30, u"松原町", DT_LEFT | DT_SINGLELINE))
            ->SetFont(kGothic, 20, 0, 400, 0, 3);
        // A hidden button over everything counts for nothing.
        CSkinButton* hidden = MakeButton(120, 110);
        s.Canvas().AddControl(hidden);
        s.Canvas().Redraw(SKIN_REDRAW_ALL);
    };
    fe.Then([&] { faults = FindScreenLayoutFaults(); });
    Run();
    const std::vector<std::string> found = Describe(faults);
    auto has = [&](const std::string& what, const std::string& lower, const std::string& upper) {
        return std::any_of(faults.begin(), faults.end(), [&](const ScreenLayoutFault& f) {
            return f.what == what && f.lower.find(lower) != std::string::npos &&
                   (upper.empty() ? f.upper.empty() : f.upper.find(upper) != std::string::npos);
        });
    };
    EXPECT_TRUE(has("the two overlap", "btn.bmp at 100,100", "btn.bmp at 150,120"))
        << testing::PrintToString(found);
    EXPECT_TRUE(has("the upper one covers the text of the lower one", "\"青葉市\"", "icon.bmp"))
        << testing::PrintToString(found);
    EXPECT_TRUE(has("its text runs out of it", "at 400,100", "")) << testing::PrintToString(found);
    EXPECT_TRUE(has("its text runs out of it", "at 400,200", "")) << testing::PrintToString(found);
    EXPECT_TRUE(has("texts drawn over each other", "東浜町", "松原町")) << testing::PrintToString(found);
    EXPECT_EQ(found.size(), 5u) << testing::PrintToString(found);
}

// A badge inside a row passes, but not over the check box that the skin draws in the row's picture (the
// destination history's row has its box at the right end), and only where the row shows one: a disabled
// row, which cannot be ticked, has none. Nor may the row's own text run over its box.
TEST_F(ScreenLayoutCheckTest, FindsAPictureOrATextOverTheCheckBoxOfARow) {
    std::vector<ScreenLayoutFault> faults;
    screen.build = [&](CSkinTestScreen& s) {
        const auto row = [&](int y, bool enabled, const std::u16string& text) {
            // The skin table's picture, at the table's size (the test skin has no picture of that name).
            auto* toggle = s.Add(new CSkinToggle(5, y, SkinName(u"btn_result_list_hist.bmp"), CString(),
                                                 SkinName(u"btn_result_list_hist_on.bmp"), CString(),
                                                 SkinName(u"btn_result_list_hist_dn.bmp"), CString()));
            toggle->SetRect(5, y, 680, 66);
            toggle->SetEnabled(enabled);
            toggle->SetFont(kGothic, 20, 0, 700, 0, 3);
            toggle->SetMargins(5, 5, 0, 0);
            toggle->SetTextFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            toggle->SetText(text.c_str());
        };
        const auto badge = [&](int x, int y) {
            s.Add(new CSkinPicture(x, y, SkinName(u"icon.bmp"), SkinName(u"icon_mask.bmp")));
        };
        row(70, true, u"");
        badge(640, 87); // on the box: 5 + 680 - 12 - 33 = 640, 16 down
        row(141, true, u"");
        badge(10, 158); // at the row's left end
        row(212, false, u"");
        badge(640, 229);                            // where a box would be
        row(283, false, std::u16string(32, u'青')); // to x 650, where a box would be
        row(354, true, std::u16string(30, u'青'));  // to x 610
        row(425, true, std::u16string(32, u'青'));  // to x 650, over the box
        s.Canvas().Redraw(SKIN_REDRAW_ALL);
    };
    fe.Then([&] { faults = FindScreenLayoutFaults(); });
    Run();
    const std::vector<std::string> found = Describe(faults);
    ASSERT_EQ(found.size(), 2u) << testing::PrintToString(found);
    EXPECT_EQ(found[0], "its text runs over its check box | TOGGLE btn_result_list_hist.bmp \"" +
                            ToUtf8(CString(std::u16string(32, u'青').c_str())) + "\" at 5,425 680x66 | ");
    EXPECT_EQ(found[1], "the upper one lies over the check box of the lower one | TOGGLE "
                        "btn_result_list_hist.bmp at 5,70 680x66 | PICTURE icon.bmp at 640,87 32x32");
}

// Each allowance excuses the fault of its picture between its two controls and no other: another picture,
// another control beneath or another one above fails the check. Each names the test whose pictures show
// the overlap; the screen checks fail that test's program when the allowance excuses nothing there.
TEST(ScreenLayoutAllowanceTest, NamesAFaultByPictureAndBothControls) {
    const std::string stranger = "PICTURE img_nothing_here.bmp at 1,1 1x1";
    const auto nameOf = [](const std::string& pattern) {
        return !pattern.empty() && pattern.back() == '*' ? pattern.substr(0, pattern.size() - 1) + "x.png"
                                                         : pattern;
    };
    const auto excuses = [](const ScreenLayoutAllowance& allowance, const ScreenLayoutFault& fault,
                            const std::string& picture) {
        const std::vector<const ScreenLayoutAllowance*> found = AllowancesOf(fault, picture);
        return std::find(found.begin(), found.end(), &allowance) != found.end();
    };
    for (const ScreenLayoutAllowance& allowance : ScreenLayoutAllowances()) {
        const std::string lower = allowance.lower;
        const std::string upper = allowance.upper;
        SCOPED_TRACE(std::string(allowance.picture) + " | " + lower + " | " + upper);
        ASSERT_NE(*allowance.picture, 0);
        // The overlap it names, as the check reports it.
        const ScreenLayoutFault fault{"PICTURE " + lower + " at 0,0 10x10",
                                      upper.empty() ? "" : "BUTTON " + upper + " at 5,5 10x10",
                                      "the two overlap"};
        const std::string picture = nameOf(allowance.picture);
        EXPECT_TRUE(excuses(allowance, fault, picture));
        EXPECT_TRUE(IsAllowed(fault, picture));
        if (std::string(allowance.picture) != "*") {
            EXPECT_FALSE(excuses(allowance, fault, "nothing_allows_this.png"));
        }
        if (!lower.empty()) {
            EXPECT_FALSE(excuses(allowance, {stranger, fault.upper, fault.what}, picture));
        }
        EXPECT_FALSE(excuses(allowance, {fault.lower, upper.empty() ? stranger : "", fault.what}, picture));
        if (!upper.empty()) {
            EXPECT_FALSE(excuses(allowance, {fault.lower, stranger, fault.what}, picture));
        }
        // The test that shows the overlap, by its suite and name.
        const std::string test = allowance.shownBy;
        const std::size_t dot = test.find('.');
        EXPECT_TRUE(dot != std::string::npos && dot > 0 && dot + 1 < test.size() &&
                    test.find_first_of("*?: ") == std::string::npos)
            << "shown by \"" << test << "\"";
    }
}
