/*
 * Checks that removing and restoring the storage card's folder reaches windows as WM_DEVICECHANGE,
 * with the kind of change in wParam. Each test sets up a temporary device and its windows,
 * installs the watch with a poll period, changes the folder on disk and pumps messages until the
 * notice arrives. The watch is uninstalled at the end of each test.
 */
#include "platform/files/device_paths.h"
#include "platform/windows/storage_card_watch.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/windows/window_test_support.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

using StorageCardWatchTest = WindowLayerTest;

// Handles messages until the condition holds; false after five seconds without it.
template <class Condition>
bool PumpUntil(Condition condition) {
    // The deadline is looked at only when the queue is empty, so messages already waiting are
    // handled before the wait gives up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        } else if (std::chrono::steady_clock::now() > deadline) {
            return false;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return true;
}

TEST_F(StorageCardWatchTest, PullingTheCardReachesTheRunningScreenAndEveryWindow) {
    CTempDevice device;
    CProbeWnd frame, view;
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(view.CreateChild(CRect(0, 0, 800, 480), &frame));
    // A poll period longer than the test: the removal is noticed at once.
    ASSERT_TRUE(InstallStorageCardWatch(60000));

    CTestDialog screen("screen", &view);
    std::vector<WPARAM> screenEvents;
    // The card is pulled from the dialog's initialisation, so the notice has to arrive while
    // DoModal is running its own loop.
    screen.onInit = [&](CTestDialog&) { fs::remove_all(device.Card()); };
    screen.onMessage = [&](CTestDialog& dialog, UINT message, WPARAM wParam,
                           LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DEVICECHANGE) {
            screenEvents.push_back(wParam);
            // Ending the dialog from the notice ties DoModal's IDCANCEL result to the message
            // having reached the screen.
            dialog.EndDialog(IDCANCEL);
        }
        return std::nullopt;
    };
    EXPECT_EQ(screen.DoModal(), IDCANCEL);
    EXPECT_EQ(screenEvents, std::vector<WPARAM>{DBT_DEVICEREMOVECOMPLETE});
    ASSERT_TRUE(PumpUntil([&] { return view.Count(WM_DEVICECHANGE) > 0; }));
    for (CProbeWnd* window : {&frame, &view}) {
        // Exactly one notice each: a window that was told twice fails here. The next check also
        // needs it to be the latest message the window saw.
        ASSERT_EQ(window->Count(WM_DEVICECHANGE), 1);
        EXPECT_EQ(window->seen.back().wParam, DBT_DEVICEREMOVECOMPLETE);
    }
    UninstallStorageCardWatch();
}

TEST_F(StorageCardWatchTest, ACardPutBackIsAnArrivalAndAnotherFolderIsNoRemoval) {
    CTempDevice device;
    CProbeWnd frame;
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(InstallStorageCardWatch(20));
    // Rebuilds the list from the frame's recorded messages on every call, keeping their order, so
    // a waiting condition always sees the current state.
    auto events = [&] {
        std::vector<WPARAM> seen;
        for (const auto& s : frame.seen) {
            if (s.message == WM_DEVICECHANGE) {
                seen.push_back(s.wParam);
            }
        }
        return seen;
    };
    fs::remove_all(device.Card());
    // The removal must be reported before the folder is made again; otherwise both changes could
    // fall between two polls and go unnoticed.
    ASSERT_TRUE(PumpUntil([&] { return events().size() == 1; }));
    fs::create_directories(device.Card());
    ASSERT_TRUE(PumpUntil([&] { return events().size() == 2; }));
    EXPECT_EQ(events(), (std::vector<WPARAM>{DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEARRIVAL}));

    // Setting a missing folder as the card is no removal of the card that was there.
    SetProgramFolder(device.Base() / "elsewhere");
    // Ten poll periods of 20 ms, time enough for a wrong removal notice to be raised.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    PumpUntil([] { return true; });
    UninstallStorageCardWatch();
    // Handles whatever was still queued, so a late notice would show up in the final count.
    WindowLayerTest::Drain();
    EXPECT_EQ(events().size(), 2u);
}

} // namespace
