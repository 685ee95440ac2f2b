// The program in a real window on a virtual X server, driven as a user drives it with a mouse: the
// start-up notice clicked away, the main map of the sample city shown, the menu opened and the program
// ended with its end button, with screenshots of the window on the way.
#include "app/dlg_attention.h"
#include "app/dlg_main_menu.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/clock.h"
#include "platform/windows/front_end.h"
#include "platform/windows/sdl_front_end.h"
#include "platform/windows/timers.h"
#include "platform/windows/window_api.h"
#include "program/trail_pilot_app.h"
#include "skin/search_end_codes.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/program_folder.h"
#include "tests/fixtures/virtual_display.h"

#include <SDL_syswm.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The user, on the program's own thread: a timer looks at the screen every 100 ms and does the next thing.
struct CUser {
    enum class Step { WaitForNotice, PointAtOk, WaitForMap, WaitForMenu, WaitForEnd, Done };
    Display* display = nullptr;
    Window window = 0;
    SDL_Window* sdlWindow = nullptr;
    std::string screenshot;
    std::string menuScreenshot;
    Step step = Step::WaitForNotice;
    DWORD since = 0;
    DWORD giveUp = 0;
    bool sawNotice = false;
    bool sawMap = false;
    bool sawMenu = false;
    bool gaveUp = false;
    bool shotTaken = false;
    unsigned long mapPixel = 0;

    void Look() {
        CWnd* front = CWnd::FromHandle(GetForegroundWindow());
        const DWORD now = GetTickCount();
        switch (step) {
        case Step::WaitForNotice:
            if (dynamic_cast<CDlgAttention*>(front) == nullptr) {
                since = now;
            } else if (now - since > 500) { // drawn and presented
                sawNotice = true;
                MovePointer(display, window, 400, 406);
                step = Step::PointAtOk;
            }
            break;
        case Step::PointAtOk:
            if (SDL_GetMouseFocus() == sdlWindow) {
                ClickButton(display);
                step = Step::WaitForMap;
                since = now;
            }
            break;
        case Step::WaitForMap:
            if (auto* map = dynamic_cast<CDlgMainMap*>(front); map == nullptr) {
                since = now;
            } else if (now - since > 1000) {
                sawMap = true;
                shotTaken = SaveWindowPng(display, window, 800, 480, screenshot);
                mapPixel = WindowPixel(display, window, 400, 200);
                Click(35, 452); // the menu button
                step = Step::WaitForMenu;
                since = now;
            }
            break;
        case Step::WaitForMenu:
            if (dynamic_cast<CDlgMainMenu*>(front) == nullptr) {
                since = now;
            } else if (now - since > 500) {
                sawMenu = SaveWindowPng(display, window, 800, 480, menuScreenshot);
                Click(717, 440); // the end button: the program ends by itself
                step = Step::WaitForEnd;
            }
            break;
        case Step::WaitForEnd:
        case Step::Done:
            break;
        }
        if (step != Step::Done && now > giveUp) {
            step = Step::Done;
            gaveUp = true;
            if (auto* map = dynamic_cast<CDlgMainMap*>(front))
                map->CloseMainMap();
            else if (auto* dialog = dynamic_cast<CDialog*>(front))
                dialog->EndDialog(SEARCH_END_QUIT);
        }
    }

    void Click(int x, int y) const {
        MovePointer(display, window, x, y);
        ClickButton(display);
    }
};

CUser* g_User = nullptr;
void UserLooks(HWND, UINT, UINT_PTR, DWORD) {
    g_User->Look();
}

TEST(SdlStartupTest, ANoticeClickedAwayWithTheMouseLeadsToTheMapOfTheSampleCityAndTheMenuEndsIt) {
    if (!XvfbInstalled()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    CProgramFolder folder;
    CPictureFolder pictures("sdl_startup");
    CVirtualDisplay xvfb;
    ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const CXErrorsIgnored ignored;

    CUser user;
    user.screenshot = (pictures.Path() / "sdl_startup_main_map.png").string();
    user.menuScreenshot = (pictures.Path() / "sdl_startup_menu.png").string();
    {
        CSdlFrontEnd fe;
        std::string error;
        ASSERT_TRUE(fe.Open("Maplark", error)) << error;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(fe.Window(), &info));
        user.window = info.info.x11.window;
        user.sdlWindow = fe.Window();
        user.display = XOpenDisplay(xvfb.Name().c_str());
        ASSERT_NE(user.display, nullptr);
        // A generous guard against a front end that hangs; it measures nothing.
        user.giveUp = GetTickCount() + 60000;
        g_User = &user;
        const UINT_PTR looking = SetTimer(nullptr, 0, 100, UserLooks);

        CTrailPilotApp application;
        EXPECT_EQ(AfxWinMain(), 0);

        KillTimer(nullptr, looking);
        g_User = nullptr;
        XCloseDisplay(user.display);
    }
    ResetWindowLayer();
    EXPECT_TRUE(user.sawNotice);
    EXPECT_TRUE(user.sawMap);
    EXPECT_TRUE(user.shotTaken);
    EXPECT_TRUE(user.sawMenu);
    EXPECT_FALSE(user.gaveUp) << "the menu's end button did not end the program";
    EXPECT_NE(user.mapPixel, 0x000000u) << "the window shows nothing where the map is";
}

} // namespace
