// The main menu and its feature dispatcher: every button reaches its kind, the presets reach the screens,
// and the screens' end codes and results come back to the menu's caller.
#include "app/dlg_main_menu.h"
#include "app/feature_screen.h"
#include "platform/base/utf8.h"
#include "skin/search_end_codes.h"
#include "tests/app/app_test_world.h"

#include <utility>

using namespace app_test;

namespace {

// What a feature screen was handed when it ran.
struct FeatureRun {
    // The defaults of -1 are values that the tests below never expect, so a mode, radius or
    // station mode still at -1 in a recorded run shows that nothing was handed over for it.
    int kind = 0;
    int mode = -1;
    CWnd* parent = nullptr;
    MapPoint centre = {0, 0};
    double radius = -1.0;
    int stationMode = -1;
    std::vector<CString> routeTexts;
    std::vector<int> routeValues;
    MapPoint routeStart = {0, 0};
    MapPoint routeDestination = {0, 0};
};
// How the feature screens answer: their end code and the point they hold.
struct FeatureAnswer {
    // By default a screen closes with the back code and holds no point, since x is the missing
    // marker that CFakeFeature::GetResult tests. A test that needs a result sets the point as well
    // as the end code.
    int end = SEARCH_END_BACK;
    MapPoint point = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    CString name;
    CString text;
};

// Both are globals because the menu makes the screens itself and the test never holds one. A run
// is added when a screen opens, not when it is made, so a screen that is made but never shown
// appears in g_Lifetimes alone.
std::vector<FeatureRun> g_Runs;
FeatureAnswer g_Answer;
// "make <kind>" and "delete <kind>" of the feature screens, in order.
std::vector<std::string> g_Lifetimes;

// A screen of a feature that ends as soon as it opens, reading back its result with texts by reference
// as the search screens do.
template <int Kind>
class CFakeFeature : public CSkinDialog {
public:
    // The mode defaults to -1 so that a maker without a mode argument still compiles. The maker
    // with a trailing 0 in the presets test is seen here as mode 0.
    CFakeFeature(CCommonServices* common, CNaviEngine*, CWnd* parent, int mode = -1)
        : CSkinDialog(0, common, parent) {
        m_Run.kind = Kind;
        m_Run.mode = mode;
        m_Run.parent = parent;
        g_Lifetimes.push_back("make " + std::to_string(Kind));
    }
    ~CFakeFeature() override { g_Lifetimes.push_back("delete " + std::to_string(Kind)); }
    void SetSearchCenter(const MapPoint* centre, double radius) {
        m_Run.centre = *centre;
        m_Run.radius = radius;
    }
    void SetCurrentPosition(const MapPoint* position) { m_Run.centre = *position; }
    void SetStationMode(int firstScreen) { m_Run.stationMode = firstScreen; }
    // The four texts, the three numbers and the two points are kept in argument order. The tests
    // compare them by position, so swapped arguments show up as a mismatch. The points are copied
    // out, so the caller's pointers need not outlive the call.
    void SetRouteInfo(CString startName, CString startText, CString destinationName, CString destinationText,
                      int state, int demonstration, int kind, MapPoint* start, MapPoint* destination) {
        m_Run.routeTexts = {startName, startText, destinationName, destinationText};
        m_Run.routeValues = {state, demonstration, kind};
        m_Run.routeStart = *start;
        m_Run.routeDestination = *destination;
    }
    // The outputs are written even when the answer is FALSE, and x alone decides: a point whose x
    // is MAP_POINT_MISSING_X counts as no result whatever its y, name and text hold.
    BOOL GetResult(MapPoint* point, CString& name, CString& text) const {
        *point = g_Answer.point;
        name = g_Answer.name;
        text = g_Answer.text;
        return point->x != MAP_POINT_MISSING_X;
    }
    // The run is recorded here and not in the constructor, because the presets are applied between
    // making the screen and opening it. Ending the dialog during its own initialisation makes it
    // close without any tap, so a test needs no steps for it.
    BOOL OnInitDialog() override {
        CSkinDialog::OnInitDialog();
        g_Runs.push_back(m_Run);
        EndDialog(g_Answer.end);
        return TRUE;
    }

private:
    FeatureRun m_Run;
};

// The fold makes one registration per number in the sequence, each with its own CFakeFeature type.
// The kind has to be a template argument because the maker is a plain function pointer that cannot
// carry it.
template <int... Kinds>
void FakeEveryFeature(CDlgMainMenu& menu, std::integer_sequence<int, Kinds...>) {
    (menu.SetFeatureScreenMaker(Kinds, &MakeFeatureScreen<CFakeFeature<Kinds>>), ...);
}

// The centre of each feature button, with the kind it opens.
struct MenuButton {
    POINT at;
    int kind;
    // btn_menu_NN; 0 for the GPS information button.
    int image;
};
// The order matters: tests pick buttons by index (4 nearby, 5 address, 6 telephone, 11 settings,
// 12 GPS information), and the first test expects the runs in this same order. Add new entries at
// the end or adjust those indexes.
const MenuButton kMenuButtons[] = {
    {{106, 123}, SEARCH_KIND_TRAVEL_GUIDE, 11}, {{302, 123}, SEARCH_KIND_CAMPSITE, 12},
    {{498, 123}, SEARCH_KIND_STATION, 3},       {{694, 123}, SEARCH_KIND_FACILITY, 2},
    {{106, 235}, SEARCH_KIND_NEARBY, 4},        {{302, 235}, SEARCH_KIND_ADDRESS, 1},
    {{498, 235}, SEARCH_KIND_TEL, 5},           {{694, 235}, SEARCH_KIND_LATLON, 8},
    {{106, 347}, SEARCH_KIND_REGIST_POINT, 7},  {{302, 347}, SEARCH_KIND_HISTORY, 6},
    {{498, 347}, SEARCH_KIND_ROUTE_INFO, 9},    {{694, 347}, SEARCH_KIND_SETTING, 10},
    {{558, 440}, SEARCH_KIND_GPS_INFO, 0},
};
constexpr POINT kBackButton = {690, 32};
constexpr POINT kJumpNowPosButton = {560, 32};
constexpr POINT kEndButton = {717, 440};

class MainMenuTest : public AppScreenTest {
protected:
    // The records are globals that outlive a test, so each test starts by emptying them and
    // restoring the default answer. Otherwise the run counts and the lifetime list would include
    // an earlier test's screens.
    MainMenuTest() {
        g_Runs.clear();
        g_Lifetimes.clear();
        g_Answer = FeatureAnswer{};
    }
    void Tap(POINT at) { fe.Tap(at.x, at.y); }

    // One menu object serves the whole test, including tests that open it several times, so the
    // result and the screens it holds carry over from one opening to the next.
    CDlgMainMenu menu{&common, engine.get(), &owner};
};

TEST_F(MainMenuTest, EveryButtonOpensItsFeatureAndTheMenuStaysOpenAfterBack) {
    // These thirteen kinds match the thirteen entries of kMenuButtons. The numbers 11 and 12 are
    // left out; AKindWithoutAScreenLeavesTheMenuOpen uses them as numbers that open nothing.
    FakeEveryFeature(menu, std::integer_sequence<int, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15>{});
    Open(menu);
    fe.Then([&] {
        EXPECT_EQ(At(400, 460), kMenuBack);
        EXPECT_EQ(At(200, 30), kTitle);
        for (const MenuButton& button : kMenuButtons)
            EXPECT_EQ(At(button.at.x, button.at.y), button.image ? MenuColour(button.image) : kGpsInfo);
        EXPECT_EQ(At(kEndButton.x, kEndButton.y), kEnd);
        EXPECT_EQ(At(kBackButton.x, kBackButton.y), kBack);
        EXPECT_EQ(At(kJumpNowPosButton.x, kJumpNowPosButton.y), kJumpNowPos);
    });
    Shot("main_menu.png");
    for (const MenuButton& button : kMenuButtons)
        Tap(button.at);
    Tap(kBackButton);
    // A fallback step: if the back button failed to close the menu, this ends it with 99, so the
    // test fails on the code below and does not hang. The same step closes other tests here.
    fe.Then([&] { menu.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
    // This has to be an ASSERT: the loop below indexes kMenuButtons by the run number and would
    // read past its end if there were more runs than buttons.
    ASSERT_EQ(g_Runs.size(), std::size(kMenuButtons));
    for (std::size_t i = 0; i < g_Runs.size(); ++i) {
        EXPECT_EQ(g_Runs[i].kind, kMenuButtons[i].kind);
        // Opened over the menu.
        EXPECT_EQ(g_Runs[i].parent, &menu);
    }
}

TEST_F(MainMenuTest, TheMenusOwnButtonsEndItWithTheirCodes) {
    const std::pair<POINT, int> cases[] = {
        {kBackButton, SEARCH_END_BACK},
        {kEndButton, SEARCH_END_QUIT},
        {kJumpNowPosButton, SEARCH_END_CURRENT_POSITION},
    };
    for (const auto& [button, code] : cases) {
        Open(menu);
        Tap(button);
        fe.Then([&] { menu.EndDialog(99); });
        Run();
        EXPECT_EQ(result, code);
    }
}

TEST_F(MainMenuTest, OpeningPutsTheVolumeOnAStepOfTenAndStoresTheSoundSwitch) {
    // The volume is rounded down to a multiple of ten: 35 becomes 30, 100 stays, and 7 becomes 0.
    // The value 7 also marks the one round that runs with the sound off, which must be stored as
    // "NO".
    const std::pair<int, int> volumes[] = {{35, 30}, {100, 100}, {7, 0}};
    for (const auto& [before, after] : volumes) {
        common.SetVolume(before);
        common.SetSoundOn(before != 7);
        Open(menu);
        Tap(kBackButton);
        Run();
        EXPECT_EQ(common.GetVolume(), after);
        EXPECT_EQ(Setting(u"SOUND"), before != 7 ? u"YES" : u"NO");
    }
}

TEST_F(MainMenuTest, AScreensPointAndEndCodeComeBackThroughTheMenu) {
    FakeEveryFeature(menu, std::integer_sequence<int, 5, 14>{});
    // This replaces the maker just registered for the same kind with one that applies a preset.
    // Without the preset the recorded centre would stay at {0, 0} and the radius at -1.
    menu.SetFeatureScreenMaker(SEARCH_KIND_NEARBY, &MakeFeatureScreen<CFakeFeature<5>, PresetSearchCenter>);
    menu.SetFeatureScreenMaker(SEARCH_KIND_LATLON,
                               &MakeFeatureScreen<CFakeFeature<14>, PresetCurrentPosition>);
    MapPoint point{};
    // The texts start non-empty so that the check below proves GetResult clears them when no
    // screen has run yet.
    CString name = u"x";
    CString text = u"y";
    EXPECT_FALSE(menu.GetResult(&point, &name, &text));
    EXPECT_EQ(point.x, MAP_POINT_MISSING_X);
    EXPECT_EQ(point.y, MAP_POINT_MISSING_X);
    EXPECT_TRUE(name.IsEmpty() && text.IsEmpty());

    const MapPoint centre{1210000, 4230000};
    menu.SetCenterPoint(centre);
    // The fraction is dropped, not rounded: "1500.9" has to reach the screen as 1500.0.
    SetSetting(u"AREA_SEARCH_RADIUS", u"1500.9");
    g_Answer = {SEARCH_END_SHOW_POINT, {1211000, 4231000}, u"青葉市役所", u"青葉市中央1-1"};
    Open(menu);
    Tap(kMenuButtons[4].at);
    fe.Then([&] { menu.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_SHOW_POINT);
    ASSERT_EQ(g_Runs.size(), 1u);
    EXPECT_EQ(g_Runs[0].centre.x, centre.x);
    EXPECT_EQ(g_Runs[0].radius, 1500.0);
    EXPECT_TRUE(menu.GetResult(&point, &name, &text));
    EXPECT_EQ(point.x, 1211000);
    EXPECT_EQ(point.y, 4231000);
    EXPECT_EQ(name, u"青葉市役所");
    EXPECT_EQ(text, u"青葉市中央1-1");

    // The main map's own nearby search: no menu window, opened over the map; a screen that ends with
    // SEARCH_END_BACK still leaves its result.
    g_Answer = {SEARCH_END_BACK, {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}, CString(), CString()};
    int direct = 0;
    // OpenFeature runs the screen's own modal loop, so it is called from a step inside the owner's
    // loop. Ending the owner afterwards lets the DoModal below return.
    fe.Then([&] {
        direct = menu.OpenFeature(SEARCH_KIND_LATLON, &owner);
        owner.EndDialog(0);
    });
    owner.DoModal();
    EXPECT_EQ(direct, SEARCH_END_BACK);
    ASSERT_EQ(g_Runs.size(), 2u);
    EXPECT_EQ(g_Runs[1].kind, SEARCH_KIND_LATLON);
    EXPECT_EQ(g_Runs[1].parent, &owner);
    EXPECT_EQ(g_Runs[1].centre.y, centre.y);
    // The point from the first search must be gone: the later screen's empty answer replaces the
    // result even though it ended with the back code.
    EXPECT_FALSE(menu.GetResult(&point, &name, &text));
}

TEST_F(MainMenuTest, ThePresetsOfTheStationRegisteredPointAndRouteScreens) {
    menu.SetFeatureScreenMaker(SEARCH_KIND_STATION, &MakeFeatureScreen<CFakeFeature<4>, PresetStationMode>);
    // The trailing 0 is the mode passed to the screen's constructor. The check on g_Runs[1].mode
    // tells it apart from the default of -1.
    menu.SetFeatureScreenMaker(SEARCH_KIND_REGIST_POINT, &MakeFeatureScreen<CFakeFeature<6>, NoPreset, 0>);
    menu.SetFeatureScreenMaker(SEARCH_KIND_ROUTE_INFO, &MakeFeatureScreen<CFakeFeature<15>, PresetRouteInfo>);
    const MapPoint start{1200000, 4220000};
    const MapPoint destination{1250000, 4240000};
    // The numbers 2, 1 and 3 all differ, as do the four texts, so an exchanged pair cannot pass
    // unnoticed.
    menu.SetRouteInfo(u"自宅", u"青葉市", u"東浜駅", u"東浜町", 2, 1, 3, &start, &destination);
    g_Answer.end = SEARCH_END_SHOW_ROUTE;
    int codes[3] = {};
    fe.Then([&] {
        codes[0] = menu.OpenFeature(SEARCH_KIND_STATION, &owner);
        codes[1] = menu.OpenFeature(SEARCH_KIND_REGIST_POINT, &owner);
        codes[2] = menu.OpenFeature(SEARCH_KIND_ROUTE_INFO, &owner);
        owner.EndDialog(0);
    });
    owner.DoModal();
    EXPECT_EQ(codes[0], SEARCH_END_SHOW_ROUTE);
    ASSERT_EQ(g_Runs.size(), 3u);
    EXPECT_EQ(g_Runs[0].stationMode, 3);
    EXPECT_EQ(g_Runs[1].mode, 0);
    EXPECT_EQ(g_Runs[2].routeTexts, (std::vector<CString>{u"自宅", u"青葉市", u"東浜駅", u"東浜町"}));
    EXPECT_EQ(g_Runs[2].routeValues, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(g_Runs[2].routeStart.x, start.x);
    EXPECT_EQ(g_Runs[2].routeDestination.y, destination.y);
}

TEST_F(MainMenuTest, TheMenuKeepsTheLastScreenOfEachKindUntilALaterDispatchPassesIt) {
    FakeEveryFeature(menu, std::integer_sequence<int, 3, 5, 14>{});
    menu.SetFeatureScreenMaker(SEARCH_KIND_TRAVEL_GUIDE, nullptr);
    fe.Then([&] {
        menu.OpenFeature(SEARCH_KIND_LATLON, &owner);
        // Lower kinds' screens go before the new one is made, higher kinds' after it has closed.
        menu.OpenFeature(SEARCH_KIND_NEARBY, &owner);
        // The facility screen goes at the end of its own dispatch, at the station search's step.
        menu.OpenFeature(SEARCH_KIND_FACILITY, &owner);
        menu.OpenFeature(SEARCH_KIND_LATLON, &owner);
        // A kind without a screen stops at its own step: the screens of higher kinds stay.
        menu.OpenFeature(SEARCH_KIND_TRAVEL_GUIDE, &owner);
        owner.EndDialog(0);
    });
    owner.DoModal();
    // Kind 3 is deleted before kind 5 because the steps go up through the kinds. The list ends
    // with "make 14": the last dispatch has no maker, so it must neither make nor delete a screen.
    EXPECT_EQ(g_Lifetimes, (std::vector<std::string>{"make 14", "make 5", "delete 14", "make 3", "delete 3",
                                                     "delete 5", "make 14"}));
}

TEST_F(MainMenuTest, AKindWithoutAScreenLeavesTheMenuOpen) {
    // A kind whose screen cannot be made (here the address search's, taken away), and the numbers that name
    // no feature.
    menu.SetFeatureScreenMaker(SEARCH_KIND_ADDRESS, nullptr);
    Open(menu);
    // The kind is captured by value because the step runs later, inside Run(), when the loop
    // variable no longer exists.
    for (const int kind : {0, SEARCH_KIND_ADDRESS, 11, 12, 16, -1})
        fe.Then([&, kind] { EXPECT_EQ(menu.OpenFeature(kind, nullptr), SEARCH_END_BACK); });
    fe.Then([&] { EXPECT_EQ(At(400, 460), kMenuBack); });
    Tap(kMenuButtons[5].at);
    fe.Then([&] { EXPECT_EQ(At(400, 460), kMenuBack); });
    Tap(kEndButton);
    fe.Then([&] { menu.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_QUIT);
}

TEST_F(MainMenuTest, TheNearbySearchRadiusIsHeldToItsRange) {
    // Fractions are cut off, values above 100000 are held to 100000, and negative values, plain
    // text and "nan" all give 0.
    const std::pair<const char16_t*, double> cases[] = {
        {u"3000", 3000.0}, {u"1500.9", 1500.0}, {u"99999999", 100000.0},
        {u"-20", 0.0},     {u"abc", 0.0},       {u"nan", 0.0},
    };
    for (const auto& [setting, radius] : cases) {
        SetSetting(u"AREA_SEARCH_RADIUS", setting);
        EXPECT_EQ(ReadNearbySearchRadius(&common), radius) << ToUtf8(CString(setting));
    }
}

TEST_F(MainMenuTest, TheSettingsAndGpsScreensKeepTheResultAndPassTheirCodesOn) {
    menu.SetFeatureScreenMaker(SEARCH_KIND_TEL, &MakeFeatureScreen<CFakeFeature<2>>);
    // The screen ends with the back code yet holds a point, so the menu stays open and still keeps
    // the result. The settings and GPS screens opened next must leave it untouched.
    g_Answer = {SEARCH_END_BACK, {1211000, 4231000}, u"名前", u"住所"};
    Open(menu);
    Tap(kMenuButtons[6].at);
    // The real settings screen: back to the menu.
    Tap(kMenuButtons[11].at);
    fe.Then([&] { EXPECT_EQ(At(400, 460), kSettingBack); });
    Tap(kBackButton);
    fe.Then([&] { EXPECT_EQ(At(400, 460), kMenuBack); });
    // The GPS information screen, left by its current-position button: the menu ends with that code.
    Tap(kMenuButtons[12].at);
    // This tap lands on the GPS screen, not the menu, whose button of the same kind sits at the
    // same place. The fallback step below would give 99 if neither closed.
    Tap(kJumpNowPosButton);
    fe.Then([&] { menu.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_CURRENT_POSITION);
    MapPoint point{};
    CString name;
    CString text;
    // Still the telephone screen's answer, after two further screens have opened and closed.
    EXPECT_TRUE(menu.GetResult(&point, &name, &text));
    EXPECT_EQ(name, u"名前");
}

} // namespace
