// Each layout allowance names the test that shows it, and that test must exist: an allowance shown by no
// test would never be asked to excuse a fault, and so never fail when it names no overlap any more.
#include "tests/screen_checks/screen_layout_check.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(ScreenLayoutAllowanceTest, OneShownByATestItsProgramDoesNotRegisterFails) {
    const std::set<std::string> programs{"skin", "app", "mainmap"};
    const std::set<std::string> registered{"PanelTest.ShowsTheBoards", "PanelTest.ShowsTheLanes"};
    const struct {
        const char* shownBy;
        const char* shownIn;
        bool fails;
    } cases[] = {
        {"PanelTest.ShowsTheBoards", "skin", false},
        {"PanelTest.ShowsTheBoard", "skin", true},      // misspelt, or the test renamed since
        {"PaneTest.ShowsTheBoards", "skin", true},      // the suite's name
        {"", "skin", true},                             // no test at all
        {"GpsTest.WaitsForAFix", "app", false},         // another program's test: that program tells
        {"PanelTest.ShowsTheBoards", "mainmapp", true}, // a program that checks no screens
        {"PanelTest.ShowsTheBoards", "", true},
    };
    for (const auto& c : cases) {
        const std::vector<ScreenLayoutAllowance> allowances{
            {"panel_*", "img_lane_strip.bmp", "IMAGE at 403,66 ", "the board lies over the strip", c.shownBy,
             c.shownIn}};
        const std::vector<std::string> messages =
            AllowancesShownByNoTest(allowances, "skin", registered, programs);
        SCOPED_TRACE(std::string(c.shownIn) + ": " + c.shownBy);
        ASSERT_EQ(messages.size(), c.fails ? 1u : 0u);
        if (c.fails) {
            // The message names the allowance and the test.
            for (const char* part :
                 {"panel_*", "img_lane_strip.bmp", "IMAGE at 403,66 ", c.shownBy, c.shownIn})
                EXPECT_NE(messages[0].find(part), std::string::npos) << messages[0] << "\n  lacks " << part;
        }
    }
}
