// Where a user taps on the program's screens, and the steps of the journeys that the tests and the benchmarks
// share, queued on a headless front end.
#pragma once

#include "mainmap/dlg_main_map.h"
#include "platform/windows/headless_front_end.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_api.h"
#include "route/route_engine.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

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
// The settings screen: the sound row's "off" choice, the volume's down button, the factory reset button and
// its pop-up's OK.
inline constexpr POINT kSettingSoundOff = {41 + 191 * 1 + 90, 316 + 50 * 1 + 22};
inline constexpr POINT kSettingVolumeDown = {253, 442};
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
// The point registration: the entry's clear key, the hiragana keys さ, く and ら, the register button and its
// confirmation's OK; the list of registered points: its second row.
inline constexpr POINT kRegisterClear = {527, 98};
inline constexpr POINT kKanaSa = {205, 165};
inline constexpr POINT kKanaKu = {130, 300};
inline constexpr POINT kKanaRa = {655, 165};
inline constexpr POINT kRegisterButton = {733, 93};
inline constexpr POINT kConfirmOk = {265, 307};
inline constexpr POINT kPointsRow1 = {240, 229};
// The main map's button that stops guidance.
inline constexpr POINT kStopGuidance = {40, 28};
// The same place outside guidance: the current position.
inline constexpr POINT kNowPosition = {40, 28};
// The resume offer's OK and cancel, at the next start after guidance that did not end.
inline constexpr POINT kResumeOk = {283, 307};
inline constexpr POINT kResumeCancel = {517, 307};
// The back button of the skin screens.
inline constexpr POINT kBack = {690, 32};
} // namespace program_taps

namespace program_steps {
using namespace program_taps;

inline void Tap(CHeadlessFrontEnd& fe, POINT at) {
    fe.Tap(at.x, at.y);
}
// The scale buttons, a step at a time: the map is drawn at each scale before the next tap.
inline void Zoom(CHeadlessFrontEnd& fe, POINT button, int steps) {
    for (int i = 0; i < steps; ++i) {
        Tap(fe, button);
        fe.Wait(300);
    }
}
// Route searches run on a thread of their own in real time while the script's clock is virtual: the script
// waits, handling the messages that come, until the map in front is ready (a minute at most). While a search
// runs the clock stands still, so that the search takes none of the program's time however long the machine
// takes over it (its end comes as a post); otherwise the program's timers go on, as a receiver's polls do.
inline void AwaitMainMap(CHeadlessFrontEnd& fe, std::function<bool(const CDlgMainMap&)> ready) {
    fe.Then([&fe, ready] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        const auto inFront = [] {
            return dynamic_cast<CDlgMainMap*>(CWnd::FromHandle(GetForegroundWindow()));
        };
        const auto searching = [&] {
            const CDlgMainMap* map = inFront();
            const CRouteEngine* routes =
                map != nullptr && map->m_Engine != nullptr ? map->m_Engine->GetRouteEngine() : nullptr;
            return routes != nullptr && routes->IsSearching();
        };
        while ((inFront() == nullptr || !ready(*inFront())) && std::chrono::steady_clock::now() < giveUp) {
            const std::uint64_t posts = PostCount();
            MSG msg;
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
            } else if (searching()) {
                WaitForPost(posts, 100);
            } else {
                fe.AdvanceClock(50);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    });
    fe.Wait(500);
}
// Until the route found is shown with its information.
inline void AwaitRouteShown(CHeadlessFrontEnd& fe) {
    AwaitMainMap(fe, [](const CDlgMainMap& map) { return map.m_MapMode == MAP_MODE_ROUTE_INFO; });
}
// From the start view: a tap a little west of the centre scrolls the map there, and the side menu makes it
// the start.
inline void SetStartByScrolling(CHeadlessFrontEnd& fe) {
    Tap(fe, kMapWestOfCentre);
    Tap(fe, kMapSideMenu);
    Tap(fe, kFoundPointStart);
    Tap(fe, kMapSideMenu);
}
// Out to the ten-kilometre scale, a tap on the town of 松原町, back in to see its streets, and the side
// menu makes it the goal: the route-condition pop-up opens.
inline void SetGoalInTheTown(CHeadlessFrontEnd& fe) {
    Zoom(fe, kMapWider, 7);
    Tap(fe, kTownAtWideScale);
    Zoom(fe, kMapCloser, 3);
    Tap(fe, kMapSideMenu);
    Tap(fe, kFoundPointGoal);
    fe.Wait(500);
}
// From the list of registered points: its second row made the goal, guidance asked for and started on the
// route found.
inline void GuideToSecondRegisteredPoint(CHeadlessFrontEnd& fe) {
    Tap(fe, kPointsRow1);
    fe.Wait(1000);
    Tap(fe, kFoundPointGoal);
    fe.Wait(1000);
    Tap(fe, kConditionStartGuidance);
    fe.Wait(500);
    AwaitRouteShown(fe);
    Tap(fe, kRouteInfoStart);
    fe.Wait(2000);
}
// The demonstration from the pop-up: the route searched, then started from the route information and set to
// the fastest of its five speeds. Its buttons show with its first step (its timer ticks every second), so
// the speed button is tapped once that has come.
inline void StartDemoAtTheFastestSpeed(CHeadlessFrontEnd& fe, const std::function<void()>& routeShown = {}) {
    Tap(fe, kConditionDemo);
    fe.Wait(500);
    AwaitRouteShown(fe);
    if (routeShown)
        fe.Then(routeShown);
    Tap(fe, kRouteInfoStart);
    fe.Wait(1000);
    for (int i = 0; i < 4; ++i)
        Tap(fe, kDemoSpeed);
}
// Long enough for the whole way from the city to the town at the fastest speed.
inline constexpr DWORD kDemoToTheTownMs = 600 * 1000;
} // namespace program_steps
