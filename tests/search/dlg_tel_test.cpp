// The telephone-number search on the sample world's telephone file, driven by taps on its pad.
#include "search/dlg_tel.h"
#include "skin/search_end_codes.h"
#include "tests/search/search_screen_scene.h"
#include "tools/writers/sample_world_directory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace search_test;

namespace {

const CString kNotFound = u"該当データはありません";
// 青葉市役所: the sample world's first subscriber, 046-100-1111, at the middle of the city.
const CString kCityHall = u"青葉市役所";

// Taps, shots and Then steps are queued on the headless front end and run in that order once
// DoModal is called. Each test therefore writes its whole script first and ends it with a tap that
// closes the screen.
class TelTest : public SearchScreenTest {
protected:
    // A member of the derived suite is destroyed before those of its base, so the screen goes
    // before the world whose services, engine and frame it was given.
    CDlgTel screen{&world.common, world.engine.get(), &world.frame};

    // The pad key that types the character.
    static int KeyOf(char c) {
        // The bottom row of the pad is hyphen, 0 and the delete key, so these three follow the
        // nine digits as keys 9, 10 and 11.
        if (c == '-')
            return 9;
        if (c == '0')
            return 10;
        if (c == '<')
            return 11;
        // '1' gives key 0 and '9' gives key 8. Typed texts must hold only digits, '-' and '<',
        // since another character would give a position off the pad.
        return c - '1';
    }
    void Type(const std::string& text) {
        for (const char c : text) {
            const int k = KeyOf(c);
            // Three keys to a row, 100 apart across and 69 down; 48 and 33 lead to the middle of a
            // 96 x 66 key. '5' is key 4, in column 1 and row 1, so the tap lands at 250 + 100 + 48
            // = 398 and 200 + 69 + 33 = 302.
            fe.Tap(250 + 100 * (k % 3) + 48, 200 + 69 * (k / 3) + 33);
        }
    }
    void Search() { fe.Tap(650, 110); }
    void TapResult() { fe.Tap(320, 174); }
    void Clear() { fe.Tap(600, 440); }
    void Back() { fe.Tap(690, 35); }
    // The name the result button shows, which is the result's name while no place was chosen.
    CString ResultButtonText() const { return ResultOf(screen).name; }
};

TEST_F(TelTest, ANumberOfTheTelephoneFileIsFoundAndHandedBack) {
    Type("046-100-1111");
    Shot("tel_typed.png");
    Search();
    fe.Then([&] {
        EXPECT_TRUE(screen.IsFound());
        EXPECT_EQ(ResultButtonText(), kCityHall);
        // This pixel lies on the result button, so its colour tells which bitmap is drawn: kRow
        // when it can be pressed, kRowOff when it is disabled.
        EXPECT_EQ(At(80, 160), kRow);
    });
    Shot("tel_found.png");
    TapResult();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_SHOW_POINT);
    EXPECT_EQ(At(400, 240), kWait);
    const auto [chosen, point, name, address] = ResultOf(screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(point.x, SAMPLE_WORLD_CITY_X);
    EXPECT_EQ(point.y, SAMPLE_WORLD_CITY_Y);
    EXPECT_EQ(name, kCityHall);
    EXPECT_EQ(address, CString(SampleWorldPlaceNamed(kCityHall.Str()).address));
}

// Every number of the sample world's places is found as written: the towns' four-digit area codes, the
// city's three-digit one.
TEST_F(TelTest, TheNumbersOfEveryPlaceAreFound) {
    std::vector<std::pair<std::string, CString>> numbers;
    for (const SampleWorldPlace& place : SampleWorldPlaces())
        if (!place.phone.empty())
            numbers.push_back({std::string(place.phone.begin(), place.phone.end()), CString(place.name)});
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(numbers.size(), 80u);
    EXPECT_EQ(SampleWorldPlaceNamed(u"青葉商店").phone, u"046-100-5001");
    EXPECT_EQ(SampleWorldPlaceNamed(u"東浜旅館").phone, u"0466-54-4296")
        << "its detail in the guide gives it";
    for (const auto& [number, name] : numbers) {
        // All numbers run through one opening of the screen, and the pad appends to what is there,
        // so each number starts from an emptied line.
        Clear();
        Type(number);
        Search();
        // The step runs in DoModal, when this loop is long over, so it carries its own copies of
        // the number and the name.
        fe.Then([&, number = number, name = name] {
            EXPECT_TRUE(screen.IsFound()) << number;
            EXPECT_EQ(ResultButtonText(), name) << number;
        });
    }
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST_F(TelTest, HyphensAndLeadingZerosDoNotChangeTheNumber) {
    // Without hyphens and leading zeros all four spellings come down to 461001111, the same as
    // 046-100-1111.
    const char* typings[] = {"0461001111", "461001111", "04-6100-1111", "00461001111"};
    for (const char* typing : typings) {
        Clear();
        Type(typing);
        Search();
        fe.Then([&, typing] {
            // Only the lookup drops hyphens and zeros; the line keeps the text exactly as it was
            // typed.
            EXPECT_EQ(screen.GetNumberText(), CString(std::u16string(typing, typing + std::strlen(typing))));
            EXPECT_EQ(ResultButtonText(), kCityHall) << typing;
        });
    }
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST_F(TelTest, AnUnknownNumberShowsTheNoDataTextOnADisabledButton) {
    Type("12345");
    Search();
    fe.Then([&] {
        EXPECT_FALSE(screen.IsFound());
        EXPECT_EQ(ResultButtonText(), kNotFound);
        EXPECT_EQ(At(80, 160), kRowOff);
    });
    Shot("tel_not_found.png");
    // The disabled button takes no tap; the number stays on the line.
    TapResult();
    fe.Then([&] { EXPECT_EQ(screen.GetNumberText(), CString(u"12345")); });
    // The next key takes the text away.
    Type("<");
    fe.Then([&] {
        EXPECT_EQ(ResultButtonText(), CString());
        EXPECT_EQ(screen.GetNumberText(), CString(u"1234"));
    });
    // An empty line looks up the number 0.
    Clear();
    Search();
    fe.Then([&] { EXPECT_EQ(ResultButtonText(), kNotFound); });
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
    const auto [chosen, point, name, text] = ResultOf(screen);
    EXPECT_FALSE(chosen);
}

TEST_F(TelTest, AKeyOrClearAfterAFindEmptiesAndDisablesTheResult) {
    // The first pass types one more digit after the find, the second taps Clear; both must take
    // the result away.
    for (const bool clear : {false, true}) {
        Clear();
        Type("0463-21-2222");
        Search();
        fe.Then([&] { EXPECT_EQ(ResultButtonText(), CString(u"松原駅")); });
        if (clear)
            Clear();
        else
            Type("3");
        fe.Then([&, clear] {
            EXPECT_FALSE(screen.IsFound());
            EXPECT_EQ(ResultButtonText(), CString());
            EXPECT_EQ(At(80, 160), kRowOff);
            // The found number has twelve characters, so the extra 3 still fits on the line as the
            // thirteenth.
            EXPECT_EQ(screen.GetNumberText(), CString(clear ? u"" : u"0463-21-22223"));
        });
    }
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST_F(TelTest, TheLineHoldsThirteenCharacters) {
    Type("0123456789-0123");
    fe.Then([&] { EXPECT_EQ(screen.GetNumberText(), CString(u"0123456789-03")); });
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST_F(TelTest, AScreenRunAgainShowsTheLastNumberAndResult) {
    Type("0464-32-3333");
    Search();
    Back();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);

    // These steps belong to a second DoModal on the same object, and nothing is typed before they
    // look.
    fe.Then([&] {
        EXPECT_EQ(screen.GetNumberText(), CString(u"0464-32-3333"));
        EXPECT_EQ(ResultButtonText(), CString(u"川辺病院"));
        EXPECT_EQ(At(80, 160), kRow);
    });
    TapResult();
    EXPECT_EQ(screen.DoModal(), SEARCH_END_SHOW_POINT);
    const auto [chosen, point, name, address] = ResultOf(screen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(name, CString(u"川辺病院"));
    EXPECT_EQ(point.x, 65000 + 300);
    EXPECT_EQ(point.y, 4000 + 1800);
}

} // namespace
