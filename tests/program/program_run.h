// The program run headless as a user runs it, on a copy of the sample program folder: the fixture of the
// start-up tests and the journeys through the program. Every test starts as on a new device (nothing on the
// flash yet); the script is queued on the front end, then Run starts the program and answers its exit code.
#pragma once

#include "mainmap/dlg_main_map.h"
#include "platform/audio/audio_output.h"
#include "platform/windows/frame_wnd.h"
#include "platform/windows/headless_front_end.h"
#include "platform/windows/window_api.h"
#include "points/dlg_regist_point.h"
#include "program/trail_pilot_app.h"
#include "program/trail_pilot_view.h"
#include "tests/fixtures/program_folder.h"
#include "tests/program/program_taps.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CProgramRunTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_Folder = std::make_unique<CProgramFolder>(); }
    static void TearDownTestSuite() { s_Folder.reset(); }

    void SetUp() override {
        std::filesystem::remove_all(Device().Root() / "ResidentFlash");
        // The prompts play far faster than real time: the ones the program waits for (those of a guidance's
        // start) take a moment of the test's time, not seconds of it. A test that listens to them installs a
        // sink of its own.
        SetAudioBackend(std::make_shared<CNullAudioSink>(NullSinkOptions{.speed = 200.0, .record = false}));
        fe.emplace();
    }
    void TearDown() override {
        fe.reset();
        SetAudioBackend(nullptr);
    }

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
    // From the map, the menu's registered points: the list as it shows them.
    void OpenThePointList(std::vector<PointListItem>& points) {
        Tap(program_taps::kMapMenu);
        Tap(program_taps::kMenuPoints);
        fe->Wait(1000);
        fe->Then([&points] {
            ASSERT_NE(InFront<CDlgRegistPoint>(), nullptr);
            points = InFront<CDlgRegistPoint>()->GetPointList();
        });
    }
    // Runs the program on the queued script, with the settings given to the launcher; the program is
    // closed when the script ends. The next run's script goes to a new front end.
    int Run(CTrailPilotApp::LaunchSettings settings = {}) {
        fe->SetCloseWhenDone(true);
        int code = 0;
        {
            CTrailPilotApp application;
            application.SetLaunchSettings(std::move(settings));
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
