// The program run headless as a user runs it, on a copy of the sample program folder: the fixture of the
// start-up tests and the journeys through the program. Every test starts as on a new device (nothing on the
// flash yet); the script is queued on the front end, then Run starts the program and answers its exit code.
#pragma once

#include "mainmap/dlg_main_map.h"
#include "platform/frame_wnd.h"
#include "platform/headless_front_end.h"
#include "platform/window_api.h"
#include "program/trail_pilot_app.h"
#include "program/trail_pilot_view.h"
#include "tests/fixtures/program_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

// Where a user taps, on the screens the journeys pass through.
namespace program_taps {
// The start-up notice's OK button, and the time the splash stays.
inline constexpr POINT kNoticeOk = {400, 406};
inline constexpr DWORD kSplashMs = 3000;
// The main map: its menu button, the side menu's button, the wider and closer scale buttons, a point a
// little west of the centre, and the town of 松原町 at the ten-kilometre scale from the city.
inline constexpr POINT kMapMenu = {35, 452};
inline constexpr POINT kMapSideMenu = {762, 452};
inline constexpr POINT kMapWider = {35, 318};
inline constexpr POINT kMapCloser = {35, 400};
inline constexpr POINT kMapWestOfCentre = {350, 240};
inline constexpr POINT kTownAtWideScale = {545, 241};
// The main menu: its address search, registered points, history, route information, settings and end
// buttons.
inline constexpr POINT kMenuAddress = {302, 235};
inline constexpr POINT kMenuPoints = {106, 347};
inline constexpr POINT kMenuHistory = {302, 347};
inline constexpr POINT kMenuRouteInfo = {498, 347};
inline constexpr POINT kMenuSetting = {694, 347};
inline constexpr POINT kMenuEnd = {717, 440};
// The settings screen: the sound row's "off" choice, the factory reset button and its pop-up's OK.
inline constexpr POINT kSettingSoundOff = {41 + 191 * 1 + 90, 316 + 50 * 1 + 22};
inline constexpr POINT kSettingInitialize = {699, 442};
inline constexpr POINT kSettingResetOk = {200, 304};
// The address search: its first row, the kana key た, the house-number keys 2, 3 and the hyphen, and the
// map button.
inline constexpr POINT kAddressRow0 = {240, 158};
inline constexpr POINT kAddressKanaTa = {743, 229};
inline constexpr POINT kAddressKey2 = {743, 158};
inline constexpr POINT kAddressKey3 = {643, 229};
inline constexpr POINT kAddressHyphen = {543, 442};
inline constexpr POINT kAddressShowMap = {680, 90};
// The map's side menu beside a found or scrolled-to point: route search, start, goal, register.
inline constexpr POINT kFoundPointRoute = {718, 115};
inline constexpr POINT kFoundPointStart = {718, 170};
inline constexpr POINT kFoundPointGoal = {718, 227};
inline constexpr POINT kFoundPointRegister = {718, 281};
// The route-condition pop-up: cancel, guidance and demonstration.
inline constexpr POINT kConditionCancel = {490, 355};
inline constexpr POINT kConditionStartGuidance = {606, 355};
inline constexpr POINT kConditionDemo = {723, 355};
// The route-information panel's guidance button.
inline constexpr POINT kRouteInfoStart = {703, 350};
// The demonstration's speed button.
inline constexpr POINT kDemoSpeed = {352, 397};
// The back button of the skin screens.
inline constexpr POINT kBack = {690, 32};
} // namespace program_taps

class CProgramRunTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_Folder = std::make_unique<CProgramFolder>(); }
    static void TearDownTestSuite() { s_Folder.reset(); }

    void SetUp() override {
        std::filesystem::remove_all(Device().Root() / "ResidentFlash");
        fe.emplace();
    }
    void TearDown() override { fe.reset(); }

    static const CTempDevice& Device() { return s_Folder->Device(); }
    // A file of the program's working folder on the host.
    static std::filesystem::path Working(const char* name) {
        return Device().HostPath(kProgramWorkingFolder) / name;
    }

    // The window in front, as the user sees it, when it is of the kind asked for.
    template <class Screen>
    static Screen* InFront() {
        return dynamic_cast<Screen*>(CWnd::FromHandle(GetForegroundWindow()));
    }
    static CDlgMainMap* MainMap() { return InFront<CDlgMainMap>(); }
    static CTrailPilotView* View() {
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FindWindow(nullptr, u"Maplark"));
        return frame != nullptr ? dynamic_cast<CTrailPilotView*>(frame->GetActiveView()) : nullptr;
    }

    void Tap(POINT at) { fe->Tap(at.x, at.y); }
    // The splash waited out and the notice tapped away, with a picture of each when shots names a stem.
    void ToTheMap(const std::string& shots = {}) {
        fe->Wait(program_taps::kSplashMs + 100);
        if (!shots.empty())
            fe->Shot(shots + "_notice.png");
        Tap(program_taps::kNoticeOk);
        fe->Wait(1000);
        if (!shots.empty())
            fe->Shot(shots + "_main_map.png");
    }
    // Runs the program on the queued script; the program is closed when the script ends. The next run's
    // script goes to a new front end.
    int Run() {
        fe->SetCloseWhenDone(true);
        int code = 0;
        {
            CTrailPilotApp application;
            code = AfxWinMain();
        }
        fe.reset();
        fe.emplace();
        return code;
    }

    static inline std::unique_ptr<CProgramFolder> s_Folder;
    // The front end of the run to come, on the virtual clock.
    std::optional<CHeadlessFrontEnd> fe;
};
