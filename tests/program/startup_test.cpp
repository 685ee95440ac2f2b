// The program as a user starts it, headless: splash, start-up notice, main map; the settings kept across
// runs; one copy at a time; a program folder without its skin or style sheet.
#include "common/common_services.h"
#include "common/config_file.h"
#include "platform/windows/single_instance.h"
#include "skin/search_end_codes.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/program/program_run.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

namespace fs = std::filesystem;

class StartupTest : public CProgramRunTest {
protected:
    // Starts the program to the main map, runs `atMap` there, then ends the main map as its menu's end
    // button ends it. Answers the program's exit code.
    int RunToTheMap(const std::function<void(CDlgMainMap&)>& atMap, const std::string& shots = {}) {
        ToTheMap(shots);
        fe->Then([&] {
            CDlgMainMap* map = MainMap();
            ASSERT_NE(map, nullptr);
            atMap(*map);
            map->CloseMainMap();
        });
        return Run();
    }
};

TEST_F(StartupTest, StartsOnTheMainMapAndKeepsItsSettingsScrambledForTheNextStart) {
    CPictureFolder pictures("startup");
    bool sawMap = false;
    EXPECT_EQ(RunToTheMap(
                  [&](CDlgMainMap& map) {
                      sawMap = true;
                      ASSERT_NE(View(), nullptr);
                      View()->GetCommon()->m_Config->SetString(u"SOUND", u"NO");
                      View()->GetCommon()->m_Config->Save();
                      EXPECT_TRUE(map.IsWindowVisible());
                  },
                  (pictures.Path() / "startup").string()),
              0);
    EXPECT_TRUE(sawMap);
    // Stored scrambled, no plain copy left.
    EXPECT_TRUE(fs::exists(Working("SYSCONFIG.DAT")));
    EXPECT_FALSE(fs::exists(Working("CONFIG.DAT")));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(Working("SYSCONFIG.DAT")).find("SOUND"), std::string::npos);

    CString sound;
    RunToTheMap([&](CDlgMainMap&) { sound = View()->GetCommon()->m_Config->GetString(u"SOUND"); });
    EXPECT_EQ(sound, u"NO");
}

TEST_F(StartupTest, ASecondCopyEndsAtOnce) {
    HANDLE first = CreateInstanceMutex(kInstanceGuardName);
    ASSERT_NE(first, nullptr);
    CTrailPilotApp second;
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(second.FoundRunningInstance());
    EXPECT_FALSE(fs::exists(Working("CONFIG.DAT"))) << "the second copy touched the settings";
    CloseHandle(first);
}

} // namespace

namespace {

TEST_F(StartupTest, AFactoryResetBringsTheFactorySettingsAndPointsBackAndSkipsTheNotice) {
    // Outside the device: a link to it from the working folder must not lead the reset there.
    const fs::path outside = fs::path(testing::TempDir()) / "maplark_outside_the_device";
    fs::create_directories(outside);
    {
        std::ofstream keep(outside / "keep.txt");
        keep << "mine";
    }
    int passes = 0;
    CString soundAfterReset;
    ToTheMap();
    fe->Then([&] {
        ++passes;
        View()->GetCommon()->m_Config->SetString(u"SOUND", u"NO");
        View()->GetCommon()->m_Config->Save();
        fs::remove(Working("MARK") / "POINTPIN.DAT");
        fs::create_directory_symlink(outside, Working("elsewhere"));
        MainMap()->EndDialog(SEARCH_END_FACTORY_RESET);
    });
    // The next pass: the splash again, no notice, straight to the main map.
    fe->Wait(program_taps::kSplashMs + 1000);
    fe->Then([&] {
        ++passes;
        ASSERT_NE(MainMap(), nullptr);
        soundAfterReset = View()->GetCommon()->m_Config->GetString(u"SOUND");
        MainMap()->CloseMainMap();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(soundAfterReset, u"YES");
    EXPECT_TRUE(fs::exists(Working("MARK") / "POINTPIN.DAT"));
    EXPECT_FALSE(fs::exists(Working("elsewhere")));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(outside / "keep.txt"), "mine");
    fs::remove_all(outside);
}

TEST_F(StartupTest, AProgramFolderWithoutItsStyleSheetOrSkinSaysSoAndEndsWithAFailure) {
    for (const char* missing : {"ROAD/LAYER/QXLINF.DAT", "SYSTEM/BITMAP/QXIMG.DAT"}) {
        const fs::path file = Device().Card() / missing;
        const fs::path aside = file.string() + ".aside";
        fs::rename(file, aside);
        // The message box that names what is missing is answered with Enter.
        fe->Wait(500);
        fe->Key(VK_RETURN);
        const int code = Run();
        fs::rename(aside, file);
        EXPECT_EQ(code, 1) << missing;
        EXPECT_FALSE(fs::exists(Working("CONFIG.DAT"))) << missing;
    }
}

} // namespace

namespace {

TEST_F(StartupTest, AClosedWindowEndsTheRunningProgramWithoutAFailure) {
    ToTheMap();
    // The script ends here: the front end closes the program's frame while the main map runs.
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fs::exists(Working("SYSCONFIG.DAT")));
}

} // namespace
