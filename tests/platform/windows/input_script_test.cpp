/*
 * Follows an input script from its text to its effect on a running application. Parsing yields
 * either a list of ScriptStep values or one error that names the line; RunHeadlessScript then
 * plays a script file against the application object that exists at that time. The run is checked
 * from outside, by the tap count left in the screen object and by a picture that the script itself
 * saves.
 */
#include "platform/devices/power_status.h"
#include "platform/windows/input_script.h"
#include "platform/windows/win_app.h"
#include "platform/windows/window_dc.h"
#include "tests/platform/windows/window_test_support.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

TEST(InputScriptTest, ParsesEveryCommandAndSkipsCommentsAndBlankLines) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseInputScript("# start\n"
                                 "tap 10 20\r\n"
                                 "\n"
                                 "  press 1 2\n"
                                 "move -5 3\n"
                                 "release 7 8\n"
                                 "wait 1500\n"
                                 "shot /tmp/a screen.png\n"
                                 "power battery 35\n"
                                 "power unknown\n"
                                 "power on\n",
                                 steps, error))
        << error;
    // Eleven lines less the comment and the blank one. The carriage return after the tap and the
    // indent before the press must not disturb their values.
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Tap);
    EXPECT_EQ(steps[0].x, 10);
    EXPECT_EQ(steps[0].y, 20);
    EXPECT_EQ(steps[2].x, -5);
    EXPECT_EQ(steps[3].kind, ScriptStep::Kind::Release);
    EXPECT_EQ(steps[4].ms, 1500u);
    // The file name is the rest of the line, spaces included, so it needs no quotes.
    EXPECT_EQ(steps[5].file, "/tmp/a screen.png");
    // A power step keeps the line status in x and the battery percentage in y, with 255 where the
    // script gives no percentage.
    const std::pair<int, int> power[] = {
        {AC_LINE_OFFLINE, 35}, {AC_LINE_UNKNOWN, 255}, {AC_LINE_ONLINE, 255}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[6 + i].kind, ScriptStep::Kind::Power);
        EXPECT_EQ(std::make_pair(steps[6 + i].x, steps[6 + i].y), power[i]);
    }
}

TEST(InputScriptTest, ReportsTheLineOfAMalformedCommand) {
    const std::pair<const char*, const char*> cases[] = {
        {"tap 1 2\njump 3 4\n", "line 2: unknown command 'jump'"},
        {"tap 1\n", "line 1: expected two whole numbers x y"},
        {"tap 1 2 3\n", "line 1: expected two whole numbers x y"},
        {"press 1 x\n", "line 1: expected two whole numbers x y"},
        {"move 40000 1\n", "line 1: coordinates lie outside -32768 .. 32767"},
        {"\nwait -1\n", "line 2: expected a wait of 0 to 86400000 ms"},
        {"wait 99999999999999999999\n", "line 1: expected a wait of 0 to 86400000 ms"},
        {"shot   \n", "line 1: expected a file name"},
        {"power off\n", "line 1: expected power on, power battery 0 to 100, or power unknown"},
        {"power battery 101\n", "line 1: expected power on, power battery 0 to 100, or power unknown"},
        {"power battery\n", "line 1: expected power on, power battery 0 to 100, or power unknown"},
        {"power on 5\n", "line 1: expected nothing after the power status"},
    };
    for (const auto& [script, expected] : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseInputScript(script, steps, error)) << script;
        EXPECT_EQ(error, expected) << script;
    }
}

// A screen that counts taps and paints grey, lighter with each tap.
class CTapCounter : public CWnd {
public:
    int taps = 0;
    void OnLButtonUp(UINT, CPoint) override {
        ++taps;
        // Only marks the window for repainting; the new grey appears when OnPaint next runs.
        Invalidate();
    }
    void OnPaint() override {
        // Constructing CPaintDC also validates the window; without it WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        // Two taps give 80 in each channel. RGB keeps only the low byte, so the shade rises up to
        // six taps (240) and wraps at the seventh (280 becomes 24).
        dc.FillSolidRect(&client, RGB(taps * 40, taps * 40, taps * 40));
    }
};

// An application whose start-up shows the tap-counting screen as its main window.
class CScriptedApp : public CWinApp {
public:
    // A member, not a local of InitInstance, so the test can still read the taps after the window
    // has been destroyed.
    CTapCounter screen;
    BOOL InitInstance() override {
        screen.CreateEx(0, nullptr, u"Maplark", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 480), nullptr);
        m_pMainWnd = &screen;
        return TRUE;
    }
};

TEST(InputScriptTest, AScriptDrivesAHeadlessRunToItsEnd) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char folder[] = "/tmp/maplark-script-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string script = std::string(folder) + "/run.txt";
    const std::string shot = std::string(folder) + "/after two taps.png";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the run opens it.
    std::ofstream(script) << "tap 100 100\nwait 1000\ntap 200 200\nshot " << shot << "\n";

    CScriptedApp app;
    // The script runs out, the main frame is closed, and the program ends.
    EXPECT_EQ(RunHeadlessScript(script), 0);
    EXPECT_EQ(app.screen.m_hWnd, nullptr);
    EXPECT_EQ(app.screen.taps, 2);

    cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
    // Has to hold before the pixels are read, since a surface in error has no data to point at.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // Looks at the top left pixel and masks off the byte above the colour. Two taps of 40 make 80,
    // which is 0x50 in each channel.
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png)) & 0xFFFFFF,
              0x505050u);
    cairo_surface_destroy(png);
    std::remove(shot.c_str());
    std::remove(script.c_str());
    // rmdir removes only an empty folder, so both files are deleted first.
    rmdir(folder);
}

TEST(InputScriptTest, AMissingScriptIsReported) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(LoadInputScript("/nonexistent/maplark/script.txt", steps, error));
    EXPECT_EQ(error, "cannot read /nonexistent/maplark/script.txt");
    // The program ends as for any script that cannot be done, with exit code 1.
    EXPECT_EQ(RunHeadlessScript("/nonexistent/maplark/script.txt"), 1);
}

} // namespace
