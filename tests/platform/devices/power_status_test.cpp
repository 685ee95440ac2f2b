/*
 * Checks the power figures given to the application and the handling of the power-off key. The
 * first part writes a sysfs class folder from a list of supplies and reads it back through
 * CSysfsPowerSupply, one row for each kind of host. The next part installs scripted sources
 * beneath GetSystemPowerStatusEx2; InstallPowerSupplySource answers the source it replaces, and a
 * test must put that one back before its own goes out of scope. The last part sends key events to
 * a frame and counts the messages that arrive.
 */
#include "platform/devices/power_status.h"
#include "platform/devices/sysfs_power_supply.h"
#include "platform/windows/keyboard_event.h"
#include "tests/platform/windows/window_test_support.h"
#include "tools/writers/power_supply_writer.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The supplies to write and the three figures expected from them; the legend only names the row
// when a check fails.
struct SysfsCase {
    const char* legend;
    std::vector<PowerSupplyDesc> supplies;
    BYTE acLine;
    BYTE flag;
    BYTE percent;
};

// Works on its own copy, so calls can be nested and the supply passed in stays as it was. An
// attribute already present is changed in place, which keeps its name from being listed twice; a
// new one goes to the end.
PowerSupplyDesc With(PowerSupplyDesc supply, const std::string& attribute, const std::string& value) {
    for (auto& [name, text] : supply.attributes) {
        if (name == attribute) {
            text = value;
            return supply;
        }
    }
    supply.attributes.emplace_back(attribute, value);
    return supply;
}

// Lets a row leave an attribute out altogether, which is a different case from one that is present
// but empty or unreadable.
PowerSupplyDesc Without(PowerSupplyDesc supply, const std::string& attribute) {
    std::erase_if(supply.attributes, [&](const auto& entry) { return entry.first == attribute; });
    return supply;
}

// The scope marks a battery that feeds a peripheral, so its 10 percent must not be taken for the
// host's own charge.
const PowerSupplyDesc kMouse = With(BatterySupply("hidpp_battery_0", 10, "Discharging"), "scope", "Device");

class SysfsPowerSupplyTest : public testing::TestWithParam<SysfsCase> {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the six X's, so it needs a writable string, and
        // the folder's path is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "maplark-power-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_P(SysfsPowerSupplyTest, ReadsTheHostsSupplies) {
    const SysfsCase& c = GetParam();
    WritePowerSupplyClass(m_folder / "power_supply", c.supplies);
    const SYSTEM_POWER_STATUS_EX2 status = CSysfsPowerSupply(m_folder / "power_supply").ReadPowerStatus();
    EXPECT_EQ(status.ACLineStatus, c.acLine) << c.legend;
    // The charge bits follow the percentage: the rows expect HIGH at 75, 80 and 100, no bit at 50
    // and 55, LOW at 20, and LOW together with CRITICAL at 3. CHARGING is added on top of these.
    EXPECT_EQ(status.BatteryFlag, c.flag) << c.legend;
    EXPECT_EQ(status.BatteryLifePercent, c.percent) << c.legend;
}

constexpr BYTE kNoBattery = BATTERY_FLAG_NO_BATTERY;
constexpr BYTE kUnknown = BATTERY_PERCENTAGE_UNKNOWN;

// Without a battery of its own, a host counts as externally powered even if its adapter is out.
// With a battery, one supply online is enough, be it mains or USB; if no adapter is listed, the
// battery's status decides. Batteries at 40 and 61 average 50.5 and give 50, while 2999 of 4000 is
// 74.975 percent and gives 75. A capacity of 250 is capped at 100, and the battery beside it, with
// a full figure of 0, is left out; counted as empty it would halve the result.
INSTANTIATE_TEST_SUITE_P(
    Hosts, SysfsPowerSupplyTest,
    testing::Values(
        SysfsCase{"no supplies at all", {}, AC_LINE_ONLINE, kNoBattery, kUnknown},
        SysfsCase{"a desktop's unplugged adapter and no battery",
                  {MainsSupply("AC", false)},
                  AC_LINE_ONLINE,
                  kNoBattery,
                  kUnknown},
        SysfsCase{"only a mouse's battery", {kMouse}, AC_LINE_ONLINE, kNoBattery, kUnknown},
        SysfsCase{"a battery that is not there",
                  {MainsSupply("AC", false), With(BatterySupply("BAT0", 50, "Discharging"), "present", "0")},
                  AC_LINE_ONLINE,
                  kNoBattery,
                  kUnknown},
        SysfsCase{"a laptop charging",
                  {MainsSupply("AC", true), BatterySupply("BAT0", 80, "Charging"), kMouse},
                  AC_LINE_ONLINE,
                  BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING,
                  80},
        SysfsCase{"a laptop unplugged",
                  {MainsSupply("AC", false), BatterySupply("BAT0", 55, "Discharging")},
                  AC_LINE_OFFLINE,
                  0,
                  55},
        SysfsCase{"fed through USB-C while the mains adapter is out",
                  {MainsSupply("AC", false),
                   BatterySupply("BAT0", 20, "Charging"),
                   {"ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "1"}}}},
                  AC_LINE_ONLINE,
                  BATTERY_FLAG_LOW | BATTERY_FLAG_CHARGING,
                  20},
        SysfsCase{"no adapter listed, battery draining",
                  {BatterySupply("BAT0", 3, "Discharging")},
                  AC_LINE_OFFLINE,
                  BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL,
                  3},
        SysfsCase{"no adapter listed, battery full",
                  {BatterySupply("BAT0", 100, "Full")},
                  AC_LINE_ONLINE,
                  BATTERY_FLAG_HIGH,
                  100},
        SysfsCase{"no adapter listed, battery says nothing",
                  {BatterySupply("BAT0", 50, "Unknown")},
                  AC_LINE_UNKNOWN,
                  0,
                  50},
        SysfsCase{"two batteries",
                  {MainsSupply("AC", false), BatterySupply("BAT0", 40, "Discharging"),
                   BatterySupply("BAT1", 61, "Discharging")},
                  AC_LINE_OFFLINE,
                  0,
                  50},
        SysfsCase{
            "energy figures in place of a capacity",
            {MainsSupply("AC", false), With(With(Without(BatterySupply("BAT0", 0, "Discharging"), "capacity"),
                                                 "energy_now", "31000000"),
                                            "energy_full", "62000000")},
            AC_LINE_OFFLINE,
            0,
            50},
        SysfsCase{
            "charge figures in place of a capacity",
            {MainsSupply("AC", false),
             With(With(Without(BatterySupply("BAT0", 0, "Discharging"), "capacity"), "charge_now", "2999"),
                  "charge_full", "4000")},
            AC_LINE_OFFLINE,
            BATTERY_FLAG_HIGH,
            75},
        SysfsCase{"a battery without any charge figure",
                  {MainsSupply("AC", false), With(BatterySupply("BAT0", 0, "Discharging"), "capacity", "abc"),
                   With(BatterySupply("BAT1", 0, "Discharging"), "capacity", "")},
                  AC_LINE_OFFLINE,
                  BATTERY_FLAG_UNKNOWN,
                  kUnknown},
        SysfsCase{"figures out of range",
                  {MainsSupply("AC", false), BatterySupply("BAT0", 250, "Discharging"),
                   With(With(Without(BatterySupply("BAT1", 0, "Discharging"), "capacity"), "energy_now", "9"),
                        "energy_full", "0")},
                  AC_LINE_OFFLINE,
                  BATTERY_FLAG_HIGH,
                  100}),
    [](const testing::TestParamInfo<SysfsCase>& info) { return "Case" + std::to_string(info.index); });

// A folder that does not exist reads like one with no supplies in it, and not as an error.
TEST(SysfsPowerSupply, AMissingClassFolderIsAHostWithoutBattery) {
    const SYSTEM_POWER_STATUS_EX2 status =
        CSysfsPowerSupply("/nonexistent/maplark/power_supply").ReadPowerStatus();
    EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
    EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_NO_BATTERY);
}

TEST(PowerStatus, ComesFromTheInstalledSourceAfresh) {
    SYSTEM_POWER_STATUS_EX2 status;
    // A null record or one a byte too small is refused with 0; an accepted call answers the size
    // of the record.
    EXPECT_EQ(GetSystemPowerStatusEx2(nullptr, sizeof status, TRUE), 0u);
    EXPECT_EQ(GetSystemPowerStatusEx2(&status, sizeof status - 1, TRUE), 0u);
    CScriptedPowerSupply power;
    // The source found here is kept so that the last line can restore it while the scripted one
    // still exists.
    CPowerSupplySource* const host = InstallPowerSupplySource(&power);
    power.Set(AC_LINE_OFFLINE, 42);
    ASSERT_EQ(GetSystemPowerStatusEx2(&status, sizeof status, FALSE), sizeof status);
    EXPECT_EQ(status.ACLineStatus, AC_LINE_OFFLINE);
    EXPECT_EQ(status.BatteryLifePercent, 42);
    EXPECT_EQ(status.BatteryFlag, 0);
    // 200 is no percentage, so the charge is reported as unknown and the battery flag goes with
    // it.
    power.Set(AC_LINE_UNKNOWN, 200);
    GetSystemPowerStatusEx2(&status, sizeof status, FALSE);
    EXPECT_EQ(status.ACLineStatus, AC_LINE_UNKNOWN);
    EXPECT_EQ(status.BatteryLifePercent, BATTERY_PERCENTAGE_UNKNOWN);
    EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_UNKNOWN);
    // Two accepted calls made two reads, although both passed FALSE as the last argument: nothing
    // is kept from one call to the next.
    EXPECT_EQ(power.Reads(), 2);
    EXPECT_EQ(InstallPowerSupplySource(host), &power);
}

TEST(PowerStatus, AHeadlessRunIsOnExternalPowerUntilItSaysOtherwise) {
    CScriptedPowerSupply outer;
    CPowerSupplySource* const host = InstallPowerSupplySource(&outer);
    // The outer source says offline, so the online state seen first inside the block can come only
    // from the front end's own source.
    outer.Set(AC_LINE_OFFLINE, 10);
    std::vector<BYTE> seen;
    {
        CHeadlessFrontEnd fe;
        auto look = [&] {
            SYSTEM_POWER_STATUS_EX2 status;
            GetSystemPowerStatusEx2(&status, sizeof status, TRUE);
            seen.push_back(status.ACLineStatus);
        };
        // The order of the steps matters: the first look has to come before the power change and
        // the second after it.
        fe.Then(look);
        fe.Power(AC_LINE_OFFLINE, 50);
        fe.Then(look);
        fe.RunUntilIdle();
        // Takes effect at once, so the direct look sees it without another run.
        fe.SetPowerStatus(AC_LINE_UNKNOWN, 255);
        look();
    }
    EXPECT_EQ(seen, (std::vector<BYTE>{AC_LINE_ONLINE, AC_LINE_OFFLINE, AC_LINE_UNKNOWN}));
    // The front end put back what it found.
    EXPECT_EQ(InstallPowerSupplySource(host), &outer);
}

// ---- The power-off key

using PowerOffKeyTest = WindowLayerTest;

TEST_F(PowerOffKeyTest, ClosesTheMainFrameAndNothingElse) {
    CProbeWnd frame;
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 800, 480)));
    // A press and a release are sent, as a real key would, and the pair must lead to one close and
    // not two.
    keybd_event(static_cast<BYTE>(VK_OFF), 0, KEYEVENTF_SILENT, 0);
    keybd_event(static_cast<BYTE>(VK_OFF), 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    Drain();
    // One close (the frame's default handling destroys it); the key itself never reaches a window.
    EXPECT_EQ(frame.Count(WM_CLOSE), 1);
    EXPECT_EQ(frame.Count(WM_KEYDOWN), 0);
    EXPECT_EQ(frame.Count(WM_KEYUP), 0);
    // The C++ object outlives its window, and its handle is cleared.
    EXPECT_EQ(frame.m_hWnd, nullptr);
}

TEST_F(PowerOffKeyTest, OtherKeysGoToTheActiveWindow) {
    CProbeWnd frame;
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 800, 480)));
    // The counterpart to the test above: an ordinary key sent the same way does arrive, so the
    // zero counts there come from the power-off key and not from keys failing to reach the frame.
    keybd_event(static_cast<BYTE>(VK_F4), 0, 0, 0);
    keybd_event(static_cast<BYTE>(VK_F4), 0, KEYEVENTF_KEYUP, 0);
    Drain();
    ASSERT_EQ(frame.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(frame.Count(WM_KEYUP), 1);
    EXPECT_EQ(frame.Count(WM_CLOSE), 0);
}

} // namespace
