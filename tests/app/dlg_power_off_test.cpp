// The power-off countdown, opened by the battery watch of a screen when external power is removed.
#include "app/dlg_power_off.h"
#include "skin/search_end_codes.h"
#include "tests/skin/skin_screen_test_support.h"

#include <gtest/gtest.h>
#include <optional>

using namespace skin_screen_test;

namespace {

constexpr COLORREF kDigits = RGB(255, 153, 0);
const CRect kDigitsBox(140, 220, 240, 280);
// A point on the countdown's button.
constexpr int kButtonX = 407;
constexpr int kButtonY = 418;

class PowerOffTest : public SkinDialogTest {
protected:
    void SetUp() override {
        CDlgPowerOff::RegisterWithBatteryWatch();
        screen.build = [](CTestSkinScreen& s) { s.WatchBattery(); };
    }
    void TearDown() override { CSkinDialogBase::SetPowerOffDialogFactory(nullptr); }

    // The screen opens at t0 and its battery timer falls at t0 + 3 s, 6 s, ...: power goes at t0 and the
    // countdown opens at t0 + 3 s.
    void OpenCountdown() {
        fe.Power(AC_LINE_OFFLINE, 60);
        fe.Wait(3000);
    }
    // Queues a wait up to that many milliseconds after the countdown opened.
    void WaitUntil(DWORD sinceOpening) {
        fe.Wait(sinceOpening - m_queued);
        m_queued = sinceOpening;
    }
    // The leftmost column of the digits, if any are shown.
    std::optional<int> DigitsLeft() const {
        for (int x = kDigitsBox.left; x < kDigitsBox.right; ++x)
            for (int y = kDigitsBox.top; y < kDigitsBox.bottom; ++y)
                if (At(x, y) == kDigits)
                    return x;
        return std::nullopt;
    }
    // The screen's own battery icon, when the countdown does not cover it.
    COLORREF Icon() const { return At(kBatteryX + 16, kBatteryY + 10); }

    const std::vector<std::string> kOnce = {"power-off opening", "power-off closed 3", "power-off closing"};

private:
    DWORD m_queued = 0;
};

} // namespace

TEST_F(PowerOffTest, CountsDownThenShowsTheSplashAndPressesThePowerOffKey) {
    OpenCountdown();
    std::optional<int> fifteen, nine, none;
    WaitUntil(100);
    fe.Then([&] {
        EXPECT_EQ(At(10, 10), kPowerOffBack);
        EXPECT_EQ(At(kButtonX, kButtonY), kPowerOffButton);
        fifteen = DigitsLeft();
    });
    // The first tick, a second after opening, still shows 15; the seventh shows 9.
    WaitUntil(7100);
    fe.Then([&] { nine = DigitsLeft(); });
    WaitUntil(15900);
    fe.Then([&] { EXPECT_EQ(At(10, 10), kPowerOffBack); });
    // The tick that shows 0 starts the splash picture, without the button and the digits.
    WaitUntil(16100);
    fe.Then([&] {
        EXPECT_EQ(At(10, 10), kSplash);
        EXPECT_EQ(At(kButtonX, kButtonY), kSplash);
        none = DigitsLeft();
    });
    WaitUntil(17900);
    fe.Then([&] { EXPECT_TRUE(screen.events == std::vector<std::string>{"power-off opening"}); });
    // Two seconds later the power-off key ends the program through its own close: the main frame (here
    // the screen) is closed. This step comes too late if it did not.
    WaitUntil(19000);
    EXPECT_EQ(Run(99), IDCANCEL);
    EXPECT_EQ(screen.events, kOnce);
    ASSERT_TRUE(fifteen && nine);
    // " 9": a blank before the digit.
    EXPECT_GE(*nine - *fifteen, 10);
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(world.Clicks(), 1);
}

TEST_F(PowerOffTest, ClosesAtTheNextTickWhenExternalPowerReturns) {
    OpenCountdown();
    WaitUntil(5500);
    fe.Power(AC_LINE_ONLINE, 100);
    WaitUntil(5900);
    fe.Then([&] {
        EXPECT_EQ(At(10, 10), kPowerOffBack);
        EXPECT_EQ(world.Clicks(), 0);
    });
    WaitUntil(6100);
    fe.Then([&] {
        EXPECT_EQ(At(10, 10), kBackdrop);
        EXPECT_EQ(screen.events, kOnce);
        EXPECT_EQ(world.Clicks(), 1);
        EXPECT_EQ(Icon(), BatteryColour(6));
    });
    // A later removal opens it again.
    fe.Power(AC_LINE_OFFLINE, 30);
    WaitUntil(9100);
    fe.Then([&] { EXPECT_EQ(At(10, 10), kPowerOffBack); });
    fe.Tap(kButtonX, kButtonY);
    EXPECT_EQ(Run(99), 99);
    EXPECT_EQ(screen.events.size(), 6u);
}

TEST_F(PowerOffTest, TheButtonClosesItAndTheDeviceStaysOn) {
    OpenCountdown();
    WaitUntil(5000);
    fe.Tap(kButtonX, kButtonY);
    fe.Then([&] {
        EXPECT_EQ(screen.events, kOnce);
        EXPECT_EQ(world.Clicks(), 1);
        EXPECT_EQ(Icon(), BatteryColour(3));
    });
    // Still on battery: the same removal opens no second countdown.
    fe.Wait(20000);
    EXPECT_EQ(Run(99), 99);
    EXPECT_EQ(screen.events, kOnce);
}

TEST_F(PowerOffTest, NestedScreensShowOneCountdownForOneRemoval) {
    // A screen opened over the first one 1.5 s later, watching the battery too: its timer sees the removal
    // 1.5 s after the first one's.
    CTestSkinScreen upper(&world.common, &screen);
    upper.build = [](CTestSkinScreen& s) { s.WatchBattery(); };
    fe.Wait(1500);
    fe.Then([&] { upper.DoModal(); });
    fe.Power(AC_LINE_OFFLINE, 60);
    // Both timers see the removal (at 3 s and 4.5 s); the countdown that opened first is closed at once.
    fe.Wait(1700);
    fe.Tap(kButtonX, kButtonY);
    fe.Wait(10000);
    fe.Then([&] { EXPECT_EQ(screen.events.size() + upper.events.size(), 3u); });
    fe.Power(AC_LINE_ONLINE, 100);
    fe.Wait(3000);
    fe.Power(AC_LINE_OFFLINE, 60);
    fe.Wait(3100);
    fe.Tap(kButtonX, kButtonY);
    fe.Wait(10000);
    fe.Then([&] { upper.EndDialog(SEARCH_END_BACK); });
    EXPECT_EQ(Run(99), 99);
    EXPECT_EQ(screen.events.size() + upper.events.size(), 6u);
}
