// Every test of this program fails on a picture that its screens ask for and no image archive holds.
#include "tests/fixtures/missing_picture_check.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool kPicturesChecked = InstallMissingPictureCheck();

} // namespace

// What the check lets pass: a picture of the generated skin that a test's own skin leaves out, and the
// entries of its list; anything else fails.
TEST(MissingPictureCheckTest, OnlyPicturesTheSkinHoldsOrTheListNamesPass) {
    EXPECT_TRUE(MatchesWildcard("*\\ROAD\\*", "\\Storage Card\\ROAD\\E\\e99w.bmp"));
    EXPECT_FALSE(MatchesWildcard("*\\ROAD\\*", "\\Storage Card\\SYSTEM\\BITMAP\\e99w.bmp"));
    EXPECT_TRUE(MatchesWildcard("Suite.*", "Suite.Test"));
    EXPECT_FALSE(MatchesWildcard("Suite", "Suite.Test"));

    EXPECT_TRUE(
        MissingPictureAllowed("AnyTest.Any", "\\Storage Card\\SYSTEM\\BITMAP\\J_btn_navi_route12.bmp"));
    EXPECT_TRUE(MissingPictureAllowed("AnyTest.Any", "\\Storage Card\\SYSTEM\\BITMAP\\btn_menu_01_MASK.bmp"));
    EXPECT_TRUE(MissingPictureAllowed("AnyTest.Any", "\\Storage Card\\SYSTEM\\BITMAP\\J_"));
    EXPECT_FALSE(
        MissingPictureAllowed("AnyTest.Any", "\\Storage Card\\SYSTEM\\BITMAP\\J_btn_navi_route14.bmp"));
    EXPECT_FALSE(MissingPictureAllowed("AnyTest.Any", "\\Storage Card\\SYSTEM\\BITMAP\\"));
    // A skin picture under another folder is not the skin's.
    EXPECT_FALSE(MissingPictureAllowed("AnyTest.Any", "\\Storage Card\\btn_menu_01.bmp"));
    EXPECT_FALSE(MissingPictureAllowed("AnyTest.Any", "\\Storage Card\\ROAD\\E\\e99w.bmp"));
    EXPECT_TRUE(MissingPictureAllowed("HighwayGuidanceTest.AMissingPictureLeavesThePanelWithoutIt",
                                      "\\Storage Card\\ROAD\\E\\e99w.bmp"));
}
