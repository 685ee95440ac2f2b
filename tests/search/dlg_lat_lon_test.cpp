// The latitude-longitude search: digits stepped with their buttons, the datum conversion both ways, and the
// point handed back.
#include "search/dlg_lat_lon.h"
#include "skin/search_end_codes.h"
#include "skin/skin_text.h"
#include "tests/search/search_screen_scene.h"

#include <gtest/gtest.h>
#include <string>

using namespace search_test;

namespace {

// Plays queued taps against a latitude-longitude search and checks the field texts, a few pixels
// and the point handed back. Fields 0 to 4 hold the latitude and 5 to 9 the longitude, with whole
// degrees in 0 and 5 and one decimal in each of the others. A test queues its taps and checks on
// fe, DoModal then plays them, and the result is read after it returns. Map points are in the
// Tokyo datum while the fields show JGD2000, so expected values go through the conversions of
// world.common.
const MapPoint kCity{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y};

// The screen with a way to put any text into a field, as a position far off the ranges would.
class CLatLonUnderTest : public CDlgLatLon {
public:
    using CDlgLatLon::CDlgLatLon;
    void SetDigitText(int digit, const CString& text) { m_SkinTextDigit[digit]->SetText(text); }
};

class LatLonTest : public SearchScreenTest {
protected:
    CLatLonUnderTest screen{&world.common, world.engine.get(), &world.frame};

    // Fields 0 and 5 share the first column and the decimals follow 70 pixels apart: field 6 gives
    // (6 - 1) % 5 = 0 and x = 383, field 9 gives 3 and x = 593.
    static int ButtonX(int d) { return (d == 0 || d == 5) ? 264 : 383 + 70 * ((d - 1) % 5); }
    // The tap lands in the middle of a 66 x 38 arrow, hence + 33 and + 19; the latitude arrows
    // start at y = 88 and the longitude ones at 248.
    void Up(int d, int times = 1) {
        for (int i = 0; i < times; ++i)
            fe.Tap(ButtonX(d) + 33, (d < 5 ? 88 : 248) + 19);
    }
    void Down(int d, int times = 1) {
        for (int i = 0; i < times; ++i)
            fe.Tap(ButtonX(d) + 33, (d < 5 ? 188 : 348) + 19);
    }
    void ViewMap() { fe.Tap(690, 440); }
    void GetLatLon() { fe.Tap(110, 445); }
    void Back() { fe.Tap(690, 35); }
    void PopupOk() { fe.Tap(400, 270); }

    // The fields' texts as "35.6812 139.7667".
    std::u16string Fields() const {
        std::u16string text;
        for (int d = 0; d < LATLON_DIGIT_FIELDS; ++d) {
            if (d == 5)
                text += u" ";
            text += static_cast<const char16_t*>(screen.GetDigitText(d));
            if (d == 0 || d == 5)
                text += u".";
        }
        return text;
    }
    // What the fields show for a point: its JGD2000 degrees with four decimals.
    std::u16string Shown(const MapPoint& point) {
        double latitude = 0.0;
        double longitude = 0.0;
        double jgdLatitude = 0.0;
        double jgdLongitude = 0.0;
        world.common.PointToLatLon(&point, &latitude, &longitude);
        world.common.TokyoToJgd(latitude, longitude, &jgdLatitude, &jgdLongitude);
        CString text;
        text.Format(u"%.04f %.04f", jgdLatitude, jgdLongitude);
        return static_cast<const char16_t*>(text);
    }
};

TEST_F(LatLonTest, TheFieldsShowTheStartingPositionInJgdDegrees) {
    screen.SetCurrentPosition(&kCity);
    fe.Then([&] { EXPECT_EQ(Fields(), Shown(kCity)); });
    Shot("latlon_start.png");
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST_F(LatLonTest, ACoordinateTypedDigitByDigitIsHandedBackAsATokyoDatumPoint) {
    // Start from 20.0000 136.0000, the bottom of both ranges.
    double latitude = 0.0;
    double longitude = 0.0;
    // The fields show JGD2000 but the screen takes a Tokyo datum point, so the start is converted
    // backwards; the fields must round to exactly 20.0000 and 136.0000 for the tap counts below to
    // add up.
    world.common.JgdToTokyo(20.0, 136.0, &latitude, &longitude);
    MapPoint start{0, 0};
    world.common.LatLonToPoint(latitude, longitude, &start);
    screen.SetCurrentPosition(&start);
    fe.Then([&] { ASSERT_EQ(Fields(), u"20.0000 136.0000"); });
    // From zero, the taps on a decimal equal its digit; the whole degrees need 35 - 20 = 15 and
    // 139 - 136 = 3.
    Up(0, 15);
    Up(1, 6);
    Up(2, 8);
    Up(3, 1);
    Up(4, 2);
    Up(5, 3);
    Up(6, 7);
    Up(7, 6);
    Up(8, 6);
    Up(9, 7);
    fe.Then([&] { EXPECT_EQ(Fields(), u"35.6812 139.7667"); });
    Shot("latlon_typed.png");
    ViewMap();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_SHOW_POINT);

    const auto [chosen, point, name, text] = ResultOf(screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(name, CString(u"緯度35.6812 経度139.7667"));
    EXPECT_EQ(text, name);
    world.common.JgdToTokyo(35.6812, 139.7667, &latitude, &longitude);
    MapPoint expected{0, 0};
    world.common.LatLonToPoint(latitude, longitude, &expected);
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
    // The datum shift moved the point.
    MapPoint unshifted{0, 0};
    // If the conversion did nothing, the two comparisons above would still hold, because the
    // expected point uses it too; this check rules that out.
    world.common.LatLonToPoint(35.6812, 139.7667, &unshifted);
    EXPECT_TRUE(point.x != unshifted.x || point.y != unshifted.y);
}

struct StepCase {
    int digit;
    const char16_t* from;
    int step;
    const char16_t* to;
};

// Stepping up does not wrap a value that is still below the range, while stepping down does: 135 +
// 1 gives 136, but 135 - 1 = 134 is below 136 and becomes 153. An empty latitude therefore steps
// up to 1 and stays there, although the range starts at 20.
TEST_F(LatLonTest, EachFieldStepsInsideItsRangeAndWrapsAtItsEnds) {
    const StepCase cases[] = {
        {0, u"44", +1, u"45"},
        {0, u"45", +1, u"20"},
        {0, u"21", -1, u"20"},
        {0, u"20", -1, u"45"},
        {5, u"152", +1, u"153"},
        {5, u"153", +1, u"136"},
        {5, u"137", -1, u"136"},
        {5, u"136", -1, u"153"},
        {3, u"9", +1, u"0"},
        {3, u"0", -1, u"9"},
        {8, u"4", +1, u"5"},
        {8, u"4", -1, u"3"},
        // A value outside the range (taken from a position) steps into it; an empty field reads 0.
        {5, u"135", +1, u"136"},
        {5, u"135", -1, u"153"},
        {0, u"", +1, u"1"},
    };
    screen.SetCurrentPosition(&kCity);
    fe.Then([&] {
        for (const StepCase& c : cases) {
            screen.SetDigitText(c.digit, c.from);
            if (c.step > 0)
                screen.OnDigitUp(c.digit);
            else
                screen.OnDigitDown(c.digit);
            EXPECT_EQ(screen.GetDigitText(c.digit), CString(c.to))
                << "field " << c.digit << ", step " << c.step;
        }
    });
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST_F(LatLonTest, WithoutAnyPositionANoticeShowsAndViewMapDoesNothing) {
    const MapPoint none{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    screen.SetCurrentPosition(&none);
    fe.Then([&] {
        EXPECT_EQ(Fields(), u". .");
        EXPECT_EQ(At(205, 170), kPopupFrame);
    });
    Shot("latlon_no_position.png");
    PopupOk();
    // The same pixel shows the notice's frame colour while it is open and the screen's own colour
    // after OK, so it tells whether the notice is up.
    fe.Then([&] { EXPECT_EQ(At(205, 170), RGB(40, 60, 90)); });
    ViewMap();
    GetLatLon();
    fe.Then([&] { EXPECT_EQ(At(205, 170), kPopupFrame); });
    PopupOk();
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
    const auto [chosen, point, name, text] = ResultOf(screen);
    EXPECT_FALSE(chosen);
}

TEST_F(LatLonTest, APointFarOutsideTheMapIsRefusedWithANotice) {
    // 10.5 degrees north: nothing of the map lies there.
    MapPoint south{0, 0};
    // 10.5 is far enough from a whole degree that the datum shift cannot change the 10 expected in
    // field 0.
    world.common.LatLonToPoint(10.5, 139.5, &south);
    screen.SetCurrentPosition(&south);
    fe.Then([&] { EXPECT_EQ(screen.GetDigitText(0), CString(u"10")); });
    ViewMap();
    fe.Then([&] { EXPECT_EQ(At(205, 170), kPopupFrame); });
    Shot("latlon_outside_map.png");
    PopupOk();
    // Stepped down, the degrees wrap into the range and the point is taken.
    Down(0);
    ViewMap();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_SHOW_POINT);
    const auto [chosen, point, name, text] = ResultOf(screen);
    ASSERT_TRUE(chosen);
    // 10 - 1 = 9 lies below 20, so the degrees wrap to 45; five characters are enough to check
    // that, whatever the decimals are.
    EXPECT_EQ(name.Left(5), CString(u"緯度45."));
}

TEST_F(LatLonTest, TheTakePositionButtonGoesBackToTheStartingPosition) {
    screen.SetCurrentPosition(&kCity);
    Up(0, 3);
    Down(7, 2);
    // Without this check the test would pass even if the taps above had changed nothing.
    fe.Then([&] { EXPECT_NE(Fields(), Shown(kCity)); });
    GetLatLon();
    fe.Then([&] { EXPECT_EQ(Fields(), Shown(kCity)); });
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

} // namespace
