// The program on a device whose flash takes no file (mounted read only, or full): it runs on the settings and
// the points the flash holds, or on the factory ones where it holds none, as a user sees it: in the stored
// language, at the stored view, with sound and the receiver, and a route searched from the receiver's fix.
// The stored settings stay byte for byte as they were.
#include "app/dlg_main_menu.h"
#include "common/config_file.h"
#include "common/file_scrambler.h"
#include "engine/navi_engine.h"
#include "platform/files/file_fault_injection.h"
#include "points/dlg_regist_point.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/program/program_run.h"
#include "tests/program/replayed_receiver.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace program_taps;

// The flash folder of the device, which holds the working folder.
constexpr const char16_t* kFlash = u"\\ResidentFlash";
// A place in the sample city on a street, where the replayed receiver stands.
constexpr MapPoint kCityStreet{4000, 5000};

class ReadOnlyFlashTest : public CProgramRunTest {
protected:
    void TearDown() override {
        CProgramRunTest::TearDown();
        StopReplaying(Device());
    }

    // A run that stores the settings given and ends from the menu, as the user leaves the map.
    void StoreAndEnd(CTrailPilotApp::LaunchSettings settings) {
        ToTheMap();
        Tap(kMapMenu);
        Tap(kMenuEnd);
        ASSERT_EQ(Run(std::move(settings)), 0);
    }
    static std::string StoredCopy() { return CDeviceFiles::ReadHostFile(Working("SYSCONFIG.DAT")); }
    // A setting of the stored copy.
    static int StoredNumber(const char16_t* key) {
        std::vector<std::uint8_t> settings;
        EXPECT_TRUE(
            CFileScrambler().ReadScrambled(CString(kProgramWorkingFolder) + u"SYSCONFIG.DAT", settings));
        return CConfigFile(settings).GetInt(key);
    }
    // What the program in front runs with: language, sound, receiver, and the map's view.
    struct RunState {
        int language = -1;
        int sound = -1;
        int receiver = -1;
        int birdView = -1;
        int scale = -1;
        int night = -1;
        MapPoint centre{};
        int moveType = -1;
    };
    void ReadRunState(RunState& state) {
        fe->Then([&state] {
            ASSERT_NE(View(), nullptr);
            ASSERT_NE(MainMap(), nullptr);
            state = {View()->GetCommon()->GetLanguage(),
                     View()->GetCommon()->IsSoundOn(),
                     View()->GetEngine()->IsGpsRunning(),
                     MainMap()->m_BirdView,
                     MainMap()->m_ScaleNo,
                     MainMap()->m_Night,
                     MainMap()->m_MapCenter,
                     MainMap()->m_MoveType};
        });
    }

    CPictureFolder pictures{"read_only_flash"};
    std::string Picture(const char* name) const { return (pictures / name).string(); }
};

TEST_F(ReadOnlyFlashTest, AStartOnAReadOnlyFlashRunsOnTheStoredSettingsAndGuidesFromTheReceiver) {
    StoreAndEnd({{u"LANG", u"ENGLISH"}});
    const std::string stored = StoredCopy();
    const MapPoint storedCentre{StoredNumber(u"LAST_VIEW_X"), StoredNumber(u"LAST_VIEW_Y")};
    ReplayAtTheComingStarts(Device(), StandingAt(kCityStreet, 600));

    RunState state;
    {
        const CReadOnlyFolderInjection flash(kFlash);
        ToTheMap(Picture("read_only_flash"));
        ReadRunState(state);
        // A goal in 松原町, and guidance asked for: the route is searched from the receiver's fix.
        program_steps::SetGoalInTheTown(*fe);
        Tap(kConditionStartGuidance);
        fe->Wait(500);
        program_steps::AwaitRouteShown(*fe);
        fe->Then([] {
            ASSERT_NE(MainMap(), nullptr);
            EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_ROUTE_INFO);
            EXPECT_GT(MainMap()->GetRemainingDistance(), 0.0);
        });
        fe->Shot(Picture("read_only_flash_route.png"));
        EXPECT_EQ(Run(), 0);
    }
    EXPECT_EQ(state.language, 1) << "English";
    EXPECT_EQ(state.sound, 1);
    EXPECT_EQ(state.receiver, 1);
    EXPECT_EQ(state.birdView, 0) << "the flat map";
    EXPECT_EQ(state.scale, StoredNumber(u"SCALE_NO"));
    EXPECT_EQ(state.night, 0);
    EXPECT_EQ(state.centre.x, storedCentre.x);
    EXPECT_EQ(state.centre.y, storedCentre.y);
    EXPECT_EQ(state.moveType, MOVE_TYPE_CAR);
    EXPECT_EQ(StoredCopy(), stored);
    EXPECT_FALSE(fs::exists(Working("CONFIG.DAT")));

    // The night colours stored by a run on a flash that takes files, then a start on the read-only flash.
    StoreAndEnd({{u"DAY_NIGHT_COND", u"NIGHT"}});
    {
        const CReadOnlyFolderInjection flash(kFlash);
        ToTheMap(Picture("read_only_flash_night"));
        ReadRunState(state);
        EXPECT_EQ(Run(), 0);
    }
    EXPECT_EQ(state.language, 1);
    EXPECT_EQ(state.night, 1);
    EXPECT_EQ(state.birdView, 0);
}

// A first start on a flash that takes nothing: the factory settings, and the factory's registered points in
// their list.
TEST_F(ReadOnlyFlashTest, AFirstStartOnAReadOnlyFlashTakesTheFactorySettingsAndPoints) {
    fs::create_directories(Device().Root() / "ResidentFlash");
    ReplayAtTheComingStarts(Device(), StandingAt(kCityStreet, 600));
    std::vector<PointListItem> points;
    RunState state;
    {
        const CReadOnlyFolderInjection flash(kFlash);
        ToTheMap();
        ReadRunState(state);
        OpenThePointList(points);
        fe->Shot(Picture("read_only_flash_first_points.png"));
        EXPECT_EQ(Run(), 0);
    }
    EXPECT_EQ(state.language, 0);
    EXPECT_EQ(state.sound, 1);
    EXPECT_EQ(state.receiver, 1);
    EXPECT_EQ(state.birdView, 0);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(std::u16string(points[0].name.View()), u"自宅");
    EXPECT_FALSE(fs::exists(Device().Root() / "ResidentFlash" / "KT-482"));
}

} // namespace
