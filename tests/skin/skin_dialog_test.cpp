// The screens' shared base: message filter, auto-repeat, key commit, battery icon and the opening of the
// power-off countdown, the pulled storage card, and the shared handlers.
#include "platform/base/utf8.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "tests/skin/skin_screen_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace skin_screen_test;

namespace {

// A stand-in for the application's countdown: a small window in the corner that ends by itself half a
// second after it opened.
class CStubCountdown : public CSkinDialog {
public:
    CStubCountdown(CCommonServices* common, CWnd* parent) : CSkinDialog(0, common, parent) {}
    // Static because each countdown object is gone once it has closed, while the tests read the
    // count afterwards. SetUp puts it back to 0 for each test.
    static int opened;

    // Has the signature SetPowerOffDialogFactory expects. The caller gets ownership of the dialog
    // through the returned pointer.
    static std::unique_ptr<CDialog> Make(CCommonServices* common, CWnd* parent) {
        return std::make_unique<CStubCountdown>(common, parent);
    }
    BOOL OnInitDialog() override {
        CSkinDialog::OnInitDialog();
        // Kept tiny because a test reads the battery icon's pixel from the screen while the
        // countdown is still open.
        MoveWindow(0, 0, 10, 10);
        ++opened;
        SetTimer(1, 500);
        return TRUE;
    }
    // Timer 1 ends the dialog. The id is passed on to the base class in any case, so that the
    // base's own timers keep working in this window.
    void OnTimer(UINT_PTR id) override {
        if (id == 1)
            EndDialog(SEARCH_END_BACK);
        CSkinDialog::OnTimer(id);
    }
};
int CStubCountdown::opened = 0;

// Puts the stub in place of the real countdown for the length of one test. The factory is a static
// setting of CSkinDialogBase and would outlive the fixture, so TearDown clears it again; otherwise
// later tests in the same program would open the stub.
class BaseTest : public SkinDialogTest {
protected:
    void SetUp() override {
        CStubCountdown::opened = 0;
        CSkinDialogBase::SetPowerOffDialogFactory(&CStubCountdown::Make);
    }
    void TearDown() override { CSkinDialogBase::SetPowerOffDialogFactory(nullptr); }

    // The battery icon's colour on the screen.
    COLORREF Icon() const { return At(kBatteryX + 16, kBatteryY + 10); }
};

// ---- Texts

TEST(SkinDialogText, SplitsAtTheFirstSeparator) {
    struct Case {
        const char16_t* text;
        const char16_t* before;
        const char16_t* after;
    };
    // The separator is a pair of bars, so a single bar is ordinary text. Without a separator the
    // whole text counts as the part before it and the part after is empty. With several, the first
    // one splits and the rest stay in the second part.
    const Case cases[] = {
        {u"abc||def", u"abc", u"def"}, {u"abc", u"abc", u""},         {u"||def", u"", u"def"},
        {u"a||b||c", u"a", u"b||c"},   {u"a|b", u"a|b", u""},         {u"", u"", u""},
        {u"abc||", u"abc", u""},       {u"東京||駅", u"東京", u"駅"},
    };
    for (const Case& c : cases) {
        // Both outputs start with old text, so a helper that returned early without clearing its
        // output for an empty part would be caught.
        CString before = u"stale", after = u"stale";
        CSkinDialogBase::GetTextBeforeSeparator(before, c.text);
        CSkinDialogBase::GetTextAfterSeparator(after, c.text);
        EXPECT_EQ(before, CString(c.before)) << ToUtf8(c.text);
        EXPECT_EQ(after, CString(c.after)) << ToUtf8(c.text);
    }
}

// ---- Message filter

TEST_F(BaseTest, TheFilterSwallowsF4AndBackgroundErasingOnly) {
    struct Case {
        UINT message;
        WPARAM wParam;
        bool handled;
    };
    // F4 is swallowed on the way down, as a plain and as a system key, but its release passes. The
    // timer, mouse and paint rows show that ordinary messages are left to the normal handling.
    const Case cases[] = {
        {WM_KEYDOWN, VK_F4, true},      {WM_SYSKEYDOWN, VK_F4, true}, {WM_ERASEBKGND, 0, true},
        {WM_KEYDOWN, VK_RETURN, false}, {WM_KEYUP, VK_F4, false},     {WM_TIMER, 4711, false},
        {WM_LBUTTONUP, 0, false},       {WM_PAINT, 0, false},
    };
    for (const Case& c : cases) {
        // Starts as FALSE, so a message the filter passes over may leave it untouched. A swallowed
        // message must both set it and return 1.
        BOOL handled = FALSE;
        const LRESULT result = screen.FilterMessage(c.message, c.wParam, 0, &handled);
        EXPECT_EQ(handled != FALSE, c.handled) << std::hex << c.message;
        EXPECT_EQ(result, c.handled ? 1 : 0) << std::hex << c.message;
    }
}

// ---- Auto-repeat

struct RepeatCase {
    const char* legend;
    bool previous;                     // the previous-page button, else the next-page one
    DWORD holdMs;                      // from the press to the release
    bool releaseOff;                   // released away from the button
    std::vector<std::string> expected; // with the press at tick 0
};

class AutoRepeatTest : public BaseTest, public testing::WithParamInterface<RepeatCase> {};

// The click handler of a page button: one step unless repeats ran.
void OnPageClick(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // StopAutoRepeat does two jobs here: it tells whether repeats already ran during the hold, and
    // it puts the repeat state back to 0. A click that stepped regardless would turn one page too
    // many after a long hold.
    CTestSkinScreen& screen = CTestSkinScreen::Of(owner);
    screen.Note(screen.StopAutoRepeat() ? "click after repeats" : "click steps");
}

TEST_P(AutoRepeatTest, HoldingAPageButtonRepeatsAndATapStepsOnce) {
    const RepeatCase& c = GetParam();
    screen.build = [&](CTestSkinScreen& s) {
        CSkinButton* button = s.Add(new CSkinButton(300, 200, s.GetBitmapPath(u"btn_ok.bmp"), CString(),
                                                    s.GetBitmapPath(u"btn_ok_dn.bmp"), CString()));
        // The press callback starts the repeat and the click callback ends it, so a button needs
        // both. The direction is chosen by the press callback alone.
        button->SetPressCallback(
            c.previous ? &CSkinDialog::PrevPageButtonCallback : &CSkinDialog::NextPageButtonCallback, 0);
        button->SetClickCallback(&OnPageClick, 0);
    };
    DWORD pressed = 0;
    // Runs right before the press, so that the ticks noted by the repeats can be compared with the
    // start of the hold.
    fe.Then([&] { pressed = GetTickCount(); });
    fe.Press(350, 225);
    fe.Wait(c.holdMs);
    if (c.releaseOff)
        fe.Move(600, 400);
    // Released at (600, 400), the button gets no click, so OnPageClick and its StopAutoRepeat are
    // not reached.
    fe.Release(c.releaseOff ? 600 : 350, c.releaseOff ? 400 : 225);
    // Nothing more comes after the release.
    fe.Wait(2000);
    int state = -1;
    // Queued as the last step so that the state is read while the screen is still open. The
    // initial -1 would show that the step did not run.
    fe.Then([&] { state = screen.GetRepeatState(); });
    Run();
    std::vector<std::string> expected;
    for (const std::string& event : c.expected) {
        // Turns the times in the table into absolute ticks. With the press at tick 5000, "repeat 1
        // 1 at 1000" becomes "repeat 1 1 at 6000"; entries without " at " are taken as they are.
        const std::size_t at = event.find(" at ");
        expected.push_back(at == std::string::npos
                               ? event
                               : event.substr(0, at + 4) +
                                     std::to_string(pressed + std::stoul(event.substr(at + 4))));
    }
    EXPECT_EQ(screen.events, expected);
    // A release away from the button keeps the state for the next start or stop.
    EXPECT_EQ(state, c.releaseOff ? (c.holdMs >= 1000 ? 2 : 1) : 0);
}

// The first repeat comes 1000 ms after the press and later ones 500 ms apart, so 1700 ms gives two
// and 999 ms none. The second number of an event is the direction, 1 for next and -1 for previous.
// The tests are numbered because the legends contain spaces, which GoogleTest does not accept in
// names.
INSTANTIATE_TEST_SUITE_P(
    Holds, AutoRepeatTest,
    testing::Values(RepeatCase{"a tap", false, 300, false, {"click steps"}},
                    RepeatCase{"just short of the first repeat", false, 999, false, {"click steps"}},
                    RepeatCase{"held 1.7 s",
                               false,
                               1700,
                               false,
                               {"repeat 1 1 at 1000", "repeat 2 1 at 1500", "click after repeats"}},
                    RepeatCase{"the previous page held 1.2 s",
                               true,
                               1200,
                               false,
                               {"repeat 1 -1 at 1000", "click after repeats"}},
                    RepeatCase{
                        "held, then released off the button", false, 1200, true, {"repeat 1 1 at 1000"}},
                    RepeatCase{"a short press released off the button", false, 500, true, {}}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return "Case" + std::to_string(info.index); });

// ---- Key commit

TEST_F(BaseTest, ThePendingCharacterIsCommittedWhenTheKeyTimerRunsOut) {
    CSkinInput* input = nullptr;
    screen.build = [&](CTestSkinScreen& s) {
        input = s.Add(new CSkinInput(100, 100, 300, 40));
        // The commit goes to the input field m_Input points at, so it has to be set before the
        // timer runs out.
        s.m_Input = input;
    };
    // Does by hand what leaves a character waiting: the pending text, a pending key other than -1,
    // and the timer that commits it.
    auto pend = [&](const char16_t* character) {
        input->SetPendingText(character);
        screen.m_PendingKey = 2;
        screen.SetOwnerTimer(TIMER_KEY_COMMIT, KEY_COMMIT_DELAY_MS);
    };
    std::vector<CString> committed;
    fe.Then([&] { pend(u"か"); });
    fe.Wait(1199);
    // One millisecond before the delay is over. GetText leaves out the pending character, so the
    // text is still empty.
    fe.Then([&] { committed.push_back(input->GetText()); });
    fe.Wait(1);
    fe.Then([&] {
        committed.push_back(input->GetText());
        EXPECT_EQ(screen.m_PendingKey, -1);
        EXPECT_TRUE(input->GetPendingText().IsEmpty());
        // The timer ran once: a character pended now stays pending.
        input->SetPendingText(u"き");
    });
    fe.Wait(3000);
    // GetInputText includes the pending character, which is why the last entry holds both kana
    // while GetPendingText still returns the second one.
    fe.Then([&] { committed.push_back(input->GetInputText()); });
    Run();
    EXPECT_EQ(committed, (std::vector<CString>{u"", u"か", u"かき"}));
    EXPECT_EQ(input->GetPendingText(), CString(u"き"));
}

// ---- Battery

TEST_F(BaseTest, TheBatteryIconFollowsThePowerStatus) {
    struct Case {
        BYTE acLine;
        BYTE percent;
        const char16_t* icon;
        int batteryPercent;
    };
    // The pairs 19 and 20, and 74 and 75, lie on either side of a change of icon. External power
    // and unknown readings share one icon and report -1 as the percentage, and a level above 100
    // counts as unknown.
    const Case cases[] = {
        {AC_LINE_ONLINE, 50, u"img_batte_06.bmp", -1},
        {AC_LINE_OFFLINE, 0, u"img_batte_00.bmp", 0},
        {AC_LINE_OFFLINE, 19, u"img_batte_00.bmp", 19},
        {AC_LINE_OFFLINE, 20, u"img_batte_01.bmp", 20},
        {AC_LINE_OFFLINE, 40, u"img_batte_02.bmp", 40},
        {AC_LINE_OFFLINE, 74, u"img_batte_03.bmp", 74},
        {AC_LINE_OFFLINE, 75, u"img_batte_04.bmp", 75},
        {AC_LINE_OFFLINE, 90, u"img_batte_05.bmp", 90},
        {AC_LINE_OFFLINE, 100, u"img_batte_05.bmp", 100},
        {AC_LINE_BACKUP_POWER, 60, u"img_batte_03.bmp", 60},
        // A status the platform cannot tell counts as external power.
        {AC_LINE_UNKNOWN, 255, u"img_batte_06.bmp", -1},
        {AC_LINE_UNKNOWN, 30, u"img_batte_06.bmp", -1},
        {AC_LINE_OFFLINE, 255, u"img_batte_06.bmp", -1},
        {AC_LINE_OFFLINE, 101, u"img_batte_06.bmp", -1},
    };
    for (const Case& c : cases) {
        fe.SetPowerStatus(c.acLine, c.percent);
        CString name;
        screen.GetBatteryIconName(name);
        EXPECT_EQ(name, CString(c.icon)) << int(c.acLine) << " " << int(c.percent);
        EXPECT_EQ(screen.GetBatteryPercent(), c.batteryPercent) << int(c.acLine) << " " << int(c.percent);
    }
}

TEST_F(BaseTest, EveryTwentyFirstCallSetsTheIconAgain) {
    std::vector<int> forced;
    CString name;
    // Three full rounds, to show that the count starts again after each forced call and does not
    // stay at true from the 21st on.
    for (int call = 1; call <= 63; ++call) {
        if (screen.GetBatteryIconName(name))
            forced.push_back(call);
    }
    EXPECT_EQ(forced, (std::vector<int>{21, 42, 63}));
}

TEST_F(BaseTest, RemovingExternalPowerOpensTheCountdownOncePerRemoval) {
    screen.build = [](CTestSkinScreen& s) { s.WatchBattery(); };
    std::vector<COLORREF> icons;
    // Calling this reads nothing yet; it queues a step that takes the icon's colour at that point
    // of the script, so its place among the waits matters.
    auto look = [&] { fe.Then([&] { icons.push_back(Icon()); }); };
    look();
    fe.Power(AC_LINE_OFFLINE, 55);
    // Long enough for a battery check to see the removal, and short enough that the countdown,
    // open for 500 ms, has not closed. That is why just the opening event is expected here.
    fe.Wait(3100);
    look();
    fe.Then([&] { EXPECT_EQ(screen.events, (std::vector<std::string>{"power-off opening"})); });
    fe.Wait(600);
    // Still unplugged: no second countdown for the same removal.
    fe.Wait(6000);
    // Power has to return, and a check has to notice it, before another removal can open a second
    // countdown.
    fe.Power(AC_LINE_ONLINE, 100);
    fe.Wait(3000);
    look();
    fe.Power(AC_LINE_OFFLINE, 10);
    fe.Wait(3100);
    look();
    fe.Wait(600);
    Run();
    EXPECT_EQ(icons, (std::vector<COLORREF>{BatteryColour(6), BatteryColour(2), BatteryColour(6),
                                            BatteryColour(0)}));
    EXPECT_EQ(CStubCountdown::opened, 2);
    // The order is part of the rule: the opening is announced, then the dialog's result arrives,
    // then the closing follows.
    const std::vector<std::string> once = {"power-off opening", "power-off closed 3", "power-off closing"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(screen.events, twice);
}

struct NoCountdownCase {
    const char* legend;
    // False gives a screen that runs the battery timer but never calls WatchBattery, so the timer
    // alone must not lead to a countdown.
    bool icon;
    BOOL powerOffOnUnplug;
    BYTE acLine;
    BYTE percent;
};

class NoCountdownTest : public BaseTest, public testing::WithParamInterface<NoCountdownCase> {};

TEST_P(NoCountdownTest, OpensNoCountdown) {
    const NoCountdownCase& c = GetParam();
    screen.build = [&](CTestSkinScreen& s) {
        if (c.icon)
            s.WatchBattery(c.powerOffOnUnplug);
        else
            s.SetTimer(TIMER_BATTERY_ICON, BATTERY_ICON_PERIOD_MS);
    };
    fe.Power(c.acLine, c.percent);
    fe.Wait(10000);
    Run();
    EXPECT_EQ(CStubCountdown::opened, 0);
    // Not even the opening may be announced; the count of stub windows alone would miss that.
    EXPECT_TRUE(screen.events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NoCountdownTest,
    testing::Values(NoCountdownCase{"a screen without battery icon", false, TRUE, AC_LINE_OFFLINE, 50},
                    NoCountdownCase{"a screen that does not power off", true, FALSE, AC_LINE_OFFLINE, 50},
                    NoCountdownCase{"a status that is not known", true, TRUE, AC_LINE_UNKNOWN, 255},
                    NoCountdownCase{"a battery level that is not known", true, TRUE, AC_LINE_OFFLINE, 255}),
    [](const testing::TestParamInfo<NoCountdownCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(BaseTest, ACountdownThatCannotBeMadeClosesWithMinusOne) {
    // Takes away the stub that SetUp installed. The opening and closing events must still come as
    // a pair, with -1 as the result in between, so that whatever a screen does on opening can be
    // undone.
    CSkinDialogBase::SetPowerOffDialogFactory(nullptr);
    screen.build = [](CTestSkinScreen& s) { s.WatchBattery(); };
    fe.Power(AC_LINE_OFFLINE, 80);
    fe.Wait(3000);
    Run();
    EXPECT_EQ(screen.events,
              (std::vector<std::string>{"power-off opening", "power-off closed -1", "power-off closing"}));
}

TEST_F(BaseTest, NestedScreensOpenOneCountdownForOneRemoval) {
    CTestSkinScreen upper(&world.common, &screen);
    upper.build = [](CTestSkinScreen& s) { s.WatchBattery(); };
    screen.build = [](CTestSkinScreen& s) { s.WatchBattery(); };
    // The upper screen opens 1.5 s after the lower one, so their battery timers fall 1.5 s apart: the
    // countdown (half a second here) has closed when the second of them sees the removal.
    INT_PTR upperResult = 0;
    fe.Wait(1500);
    // DoModal does not return until the upper screen ends, so the steps queued after this one run
    // inside its message loop. The result is filled in once the later step calls EndDialog.
    fe.Then([&] { upperResult = upper.DoModal(); });
    fe.Power(AC_LINE_OFFLINE, 80);
    fe.Wait(8000);
    fe.Then([&] { upper.EndDialog(SEARCH_END_BACK); });
    EXPECT_EQ(Run(SEARCH_END_BACK), SEARCH_END_BACK);
    EXPECT_EQ(upperResult, SEARCH_END_BACK);
    EXPECT_EQ(CStubCountdown::opened, 1);
    // Either screen may be the one that sees the removal first, so the events of both are added:
    // one opening, one result and one closing between them.
    EXPECT_EQ(screen.events.size() + upper.events.size(), 3u);
}

// ---- The pulled storage card

TEST_F(BaseTest, ADeviceChangeWithTheCardInPlaceChangesNothing) {
    // The message by itself ends nothing. The card's folder still exists, so the screen stays open
    // and closes later with its normal code.
    fe.Then([&] { screen.SendMessage(WM_DEVICECHANGE, 0x8004, 0); });
    EXPECT_EQ(Run(SEARCH_END_BACK), SEARCH_END_BACK);
}

TEST_F(BaseTest, ThePulledCardEndsTheProgramAtOnce) {
    // In this style GoogleTest starts the test program afresh for each child process instead of
    // going on from a bare fork. The child is expected to leave with code 0; if Run returned
    // normally, the 9 after it would fail the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The device tells the screen, or the screen finds out when it closes.
    EXPECT_EXIT(
        {
            fe.Then([&] {
                // Deleting the card's folder stands for pulling the card. It has to happen before
                // the message, since the screen checks for the card when the message arrives.
                std::filesystem::remove_all(world.device.Card());
                screen.SendMessage(WM_DEVICECHANGE, 0x8004, 0);
            });
            Run(SEARCH_END_BACK);
            std::_Exit(9);
        },
        testing::ExitedWithCode(0), "");
    // No message is sent this time, so the missing card can be noticed only when the screen
    // closes.
    EXPECT_EXIT(
        {
            fe.Then([&] { std::filesystem::remove_all(world.device.Card()); });
            Run(SEARCH_END_BACK);
            std::_Exit(9);
        },
        testing::ExitedWithCode(0), "");
}

// ---- Shared handlers

TEST_F(BaseTest, TheBackButtonsClickAndEndTheScreen) {
    for (const SkinEventCallback back :
         {&CSkinDialog::BackButtonCallback, &CSkinDialog::BackWaitButtonCallback}) {
        CTestSkinScreen backScreen(&world.common);
        backScreen.build = [&](CTestSkinScreen& s) {
            // Made for both buttons, because the last check reads m_SkinPicWait in either round
            // and the waiting button shows it.
            s.CreateWaitIcon();
            CSkinButton* button = s.Add(new CSkinButton(300, 200, s.GetBitmapPath(u"btn_ok.bmp"), CString(),
                                                        s.GetBitmapPath(u"btn_ok_dn.bmp"), CString()));
            button->SetClickCallback(back, -1);
        };
        // The world is shared by both rounds and its count runs on, so each round compares with
        // the value from just before its own tap.
        const int clicksBefore = world.Clicks();
        fe.Tap(350, 225);
        EXPECT_EQ(backScreen.DoModal(), SEARCH_END_BACK);
        EXPECT_EQ(world.Clicks(), clicksBefore + 1);
        // Only the waiting back button shows the wait icon on its way out.
        EXPECT_EQ(backScreen.m_SkinPicWait->IsVisible(), back == &CSkinDialog::BackWaitButtonCallback);
    }
}

} // namespace
