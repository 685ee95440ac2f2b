// The latitude-longitude search in the generated skin, as a user sees it: each digit under its own pair
// of arrows, and the notice of an unknown position readable above its button.
#include "search/dlg_lat_lon.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "tests/fixtures/skinned_screen.h"
#include "tools/writers/sample_world.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const MapPoint kCity{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y};
constexpr POINT kBack = {690, 32};
// The OK button of the 400 x 150 notice in the middle of the screen.
constexpr POINT kPopupOk = {400, 280};

// The screen with the pop-up's controls in reach.
class CLatLonUnderTest : public CDlgLatLon {
public:
    using CDlgLatLon::CDlgLatLon;
    CRect TitleRect() const { return *m_SkinPicPopupTitle->GetRect(); }
    CRect FrameRect() const { return *m_SkinPicPopupFrame->GetRect(); }
    CRect OkRect() const { return *m_SkinBtnPopup[1]->GetRect(); }
    bool OkShown() const { return m_SkinBtnPopup[1]->IsVisible(); }
};

class LatLonSkinTest : public SkinnedScreenTest {
protected:
    CLatLonUnderTest screen{&common, engine, &frame};
};

TEST_F(LatLonSkinTest, EachDigitStandsBetweenItsArrows) {
    screen.SetCurrentPosition(&kCity);
    fe.Then([&] {
        for (int d = 0; d < LATLON_DIGIT_FIELDS; ++d) {
            const int j = d % LATLON_LONGITUDE_FIELD;
            const bool latitude = d < LATLON_LONGITUDE_FIELD;
            const int arrowLeft = j == 0 ? 264 : 383 + 70 * (j - 1);
            const int arrowTop = latitude ? 88 : 248;
            const int fieldTop = latitude ? 127 : 285;
            // The arrow's own symbol marks its middle; the next pair of arrows starts 70 pixels on.
            const int arrowMiddle = WhiteMiddle(CRect(arrowLeft, arrowTop, arrowLeft + 66, arrowTop + 38));
            // The whole degrees run up to the decimal point; a decimal is looked for a little either side of
            // its arrows, short of the degree mark after the last one.
            const CRect digits = j == 0 ? CRect(240, fieldTop, 340, fieldTop + 60)
                                        : CRect(arrowLeft - 8, fieldTop, arrowLeft + 52, fieldTop + 60);
            const int digitMiddle = WhiteMiddle(digits);
            ASSERT_NE(arrowMiddle, -1) << "field " << d;
            ASSERT_NE(digitMiddle, -1) << "field " << d;
            EXPECT_NEAR(digitMiddle, arrowMiddle, j == 0 ? 10 : 4) << "field " << d;
        }
    });
    Shot("latlon_skin_start.png");
    Tap(kBack);
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST_F(LatLonSkinTest, TheNoticeOfAnUnknownPositionReadsAboveItsButton) {
    const MapPoint none{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    screen.SetCurrentPosition(&none);
    fe.Then([&] {
        ASSERT_TRUE(screen.OkShown());
        const CRect ok = screen.OkRect();
        const CRect frame = screen.FrameRect();
        const CRect title = screen.TitleRect();
        // The words lie between the title bar and the button: beside the button, none run down past its
        // top (the button would cover the middle of such a line).
        const auto [leftFirst, leftLast] =
            WhiteRows(CRect(frame.left + 16, title.bottom, ok.left, ok.bottom));
        const auto [rightFirst, rightLast] =
            WhiteRows(CRect(ok.right, title.bottom, frame.right - 16, ok.bottom));
        EXPECT_GE(leftFirst, title.bottom);
        EXPECT_LT(std::max(leftLast, rightLast), ok.top);
        EXPECT_GE(leftLast - leftFirst, 12);
        EXPECT_GE(rightLast - rightFirst, 12);
    });
    Shot("latlon_skin_no_position.png");
    Tap(kPopupOk);
    Tap(kBack);
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

} // namespace
