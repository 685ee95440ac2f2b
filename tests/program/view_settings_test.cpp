// The settings on disk across runs: working copies made at start from the stored copies or the factory
// copy, a new settings version, the point files provided, the language, and the commit at shut-down.
#include "app/updater_handoff.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "platform/files/file_fault_injection.h"
#include "program/trail_pilot_view.h"
#include "tests/fixtures/ended_process.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/config_file_writer.h"
#include "tools/writers/pack_archive_writer.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::u16string kWorking = u"\\ResidentFlash\\KT-482\\SYSTEM\\TMP\\";
const std::u16string kFactory = u"\\Storage Card\\INIT\\";

std::string Settings(std::vector<ConfigFileEntry> entries) {
    return WriteConfigFile({std::move(entries)});
}
std::string Stored(std::vector<ConfigFileEntry> entries) {
    return ScrambleConfigFile(Settings(std::move(entries)));
}

class ViewSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // What the program cannot start without (its contents do not matter here).
        const std::vector<std::uint8_t> archive = WritePackArchive({});
        for (const char16_t* path : {u"SYSTEM\\BITMAP\\QXIMG.DAT", u"SYSTEM\\VOICE\\JP\\QXVOICE.DAT"}) {
            device.WriteFile(std::u16string(u"\\Storage Card\\") + path,
                             std::string(archive.begin(), archive.end()));
        }
        device.WriteFile(u"\\Storage Card\\ROAD\\LAYER\\QXLINF.DAT", "style sheet");
        device.WriteFile(kFactory + u"SYSCONFIG.DAT", ScrambleConfigFile(kFactorySettings));
        for (const char16_t* name : {u"POINTPIN.DAT", u"POINTGOAL.DAT", u"POINTSTART.DAT", u"POINTWAY.DAT"}) {
            device.WriteFile(kFactory + name, std::string("factory ") + ToNarrow(name));
        }
    }
    static std::string ToNarrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }
    static std::u16string ToWide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

    fs::path Host(const std::u16string& path) const { return device.HostPath(path); }
    bool Exists(const std::u16string& path) const { return fs::exists(Host(path)); }
    std::string Read(const std::u16string& path) const { return CDeviceFiles::ReadHostFile(Host(path)); }
    // The settings that the view's store holds.
    static CString Setting(const CTrailPilotView& view, const char16_t* key) {
        return view.GetCommon()->m_Config->GetString(key);
    }
    // One run without a window: constructed (folders, settings, engine) and destroyed (commit).
    std::unique_ptr<CTrailPilotView> Start() { return std::make_unique<CTrailPilotView>(); }

    const std::string kFactorySettings =
        Settings({{u"SETTING_VERSION", u"3"}, {u"LANG", u"JAPANESE"}, {u"SOUND", u"YES"}});
    CTempDevice device;
};

TEST_F(ViewSettingsTest, FirstStartMakesTheFoldersAndTakesTheFactorySettingsAndPoints) {
    auto view = Start();
    for (const char16_t* folder : {u"", u"MARK", u"GPSPHOTO"}) {
        EXPECT_TRUE(fs::is_directory(Host(kWorking + folder))) << ToNarrow(folder);
    }
    EXPECT_EQ(Setting(*view, u"SETTING_VERSION"), u"3");
    EXPECT_EQ(Read(kWorking + u"MARK\\POINTWAY.DAT"), "factory POINTWAY.DAT");
    EXPECT_EQ(view->GetCommon()->GetLanguage(), 0);
    // The plain factory copy for the updater, whole, and no temporary file left beside it.
    EXPECT_EQ(Read(kFactory + u"CONFIG.DAT"), kFactorySettings);
    std::set<std::string> factoryFolder;
    for (const auto& entry : fs::directory_iterator(Host(kFactory))) {
        factoryFolder.insert(entry.path().filename().string());
    }
    EXPECT_EQ(factoryFolder, (std::set<std::string>{"CONFIG.DAT", "POINTGOAL.DAT", "POINTPIN.DAT",
                                                    "POINTSTART.DAT", "POINTWAY.DAT", "SYSCONFIG.DAT"}));

    view->GetCommon()->m_Config->SetString(u"SOUND", u"NO");
    view->GetCommon()->m_Config->Save();
    view.reset();
    // After a clean shut-down only the stored copies are left.
    EXPECT_FALSE(Exists(kWorking + u"CONFIG.DAT"));
    EXPECT_FALSE(Exists(kFactory + u"CONFIG.DAT"));
    EXPECT_TRUE(Exists(kWorking + u"SYSCONFIG.DAT"));

    auto again = Start();
    EXPECT_EQ(Setting(*again, u"SOUND"), u"NO");
}

// The plain factory copy lies in the program folder, where another copy of the program on the same folder
// may delete it or be rewriting it at any moment; the factory settings never depend on it.
TEST_F(ViewSettingsTest, EveryStartTakesTheWholeFactorySettingsWhateverBecomesOfThePlainFactoryCopy) {
    {
        // The plain copy cannot be put in place: the factory settings come all the same, on a first start
        // and over an older settings version.
        const CFileFaultInjection lostPlainCopy(FileFault::Move, 1);
        auto view = Start();
        EXPECT_TRUE(lostPlainCopy.Fired());
        EXPECT_EQ(Setting(*view, u"SETTING_VERSION"), u"3");
        EXPECT_EQ(Setting(*view, u"SOUND"), u"YES");
    }
    fs::remove_all(Host(kWorking));
    device.WriteFile(kWorking + u"SYSCONFIG.DAT", Stored({{u"SETTING_VERSION", u"2"}, {u"SOUND", u"NO"}}));
    {
        // The stored user copy is made plain first: the second move is the factory copy's.
        const CFileFaultInjection lostPlainCopy(FileFault::Move, 2);
        auto view = Start();
        EXPECT_TRUE(lostPlainCopy.Fired());
        EXPECT_EQ(Setting(*view, u"SETTING_VERSION"), u"3");
        EXPECT_EQ(Setting(*view, u"SOUND"), u"YES");
    }
    // A factory folder that holds only a plain copy: that copy is the factory settings.
    fs::remove_all(Host(kWorking));
    fs::remove(Host(kFactory + u"SYSCONFIG.DAT"));
    device.WriteFile(kFactory + u"CONFIG.DAT", kFactorySettings);
    auto view = Start();
    EXPECT_EQ(Setting(*view, u"SETTING_VERSION"), u"3");
    EXPECT_EQ(Setting(*view, u"SOUND"), u"YES");
}

// A copy of the program ended between writing the plain factory copy under its process id and moving it into
// place leaves that file in INIT: a later start removes it, and never the file of a copy that runs.
TEST_F(ViewSettingsTest, AStartRemovesThePlainFactoryCopiesLeftByCopiesThatNoLongerRun) {
    const std::u16string abandoned = kFactory + u"CONFIG.DAT_tmp" + ToWide(std::to_string(EndedProcessId()));
    const std::u16string running = kFactory + u"CONFIG.DAT_tmp" + ToWide(std::to_string(getppid()));
    device.WriteFile(abandoned, "cut short");
    device.WriteFile(running, "being written");
    {
        // The leftover cannot be removed: the start goes on all the same.
        const CFileFaultInjection stuck(FileFault::Delete, 1);
        auto view = Start();
        EXPECT_TRUE(stuck.Fired());
        EXPECT_TRUE(Exists(abandoned));
        EXPECT_EQ(Setting(*view, u"SOUND"), u"YES");
        EXPECT_EQ(Read(kFactory + u"CONFIG.DAT"), kFactorySettings);
    }
    auto view = Start();
    EXPECT_FALSE(Exists(abandoned));
    EXPECT_EQ(Read(running), "being written");
    EXPECT_EQ(Read(kFactory + u"CONFIG.DAT"), kFactorySettings);
}

TEST_F(ViewSettingsTest, ANewFactoryVersionReplacesTheUserSettingsButNotThePoints) {
    device.WriteFile(kWorking + u"SYSCONFIG.DAT", Stored({{u"SETTING_VERSION", u"2"}, {u"SOUND", u"NO"}}));
    device.WriteFile(kWorking + u"MARK\\POINTPIN.DAT", "user points");
    auto view = Start();
    EXPECT_EQ(Setting(*view, u"SETTING_VERSION"), u"3");
    EXPECT_EQ(Setting(*view, u"SOUND"), u"YES");
    EXPECT_EQ(Read(kWorking + u"MARK\\POINTPIN.DAT"), "user points");
}

TEST_F(ViewSettingsTest, EqualVersionsKeepTheUserSettings) {
    device.WriteFile(kWorking + u"SYSCONFIG.DAT", Stored({{u"SETTING_VERSION", u"3"}, {u"SOUND", u"NO"}}));
    auto view = Start();
    EXPECT_EQ(Setting(*view, u"SOUND"), u"NO");
}

TEST_F(ViewSettingsTest, OnlyTheExactValueEnglishSelectsEnglish) {
    const struct {
        const char16_t* value;
        int language;
    } cases[] = {{u"ENGLISH", 1}, {u"English", 0}, {u"ENGLISH ", 0}, {u"", 0}};
    for (const auto& c : cases) {
        device.WriteFile(kWorking + u"SYSCONFIG.DAT",
                         Stored({{u"SETTING_VERSION", u"3"}, {u"LANG", c.value}}));
        auto view = Start();
        EXPECT_EQ(view->GetCommon()->GetLanguage(), c.language) << ToNarrow(c.value);
    }
}

TEST_F(ViewSettingsTest, ARunThatDidNotEndInOrderKeepsItsNewerWorkingCopy) {
    device.WriteFile(kWorking + u"SYSCONFIG.DAT", Stored({{u"SETTING_VERSION", u"3"}, {u"SOUND", u"YES"}}));
    // The killed run saved its change into the working copy after the stored copy was last written.
    device.WriteFile(kWorking + u"CONFIG.DAT", Settings({{u"SETTING_VERSION", u"3"}, {u"SOUND", u"NO"}}));
    fs::last_write_time(Host(kWorking + u"SYSCONFIG.DAT"),
                        fs::last_write_time(Host(kWorking + u"CONFIG.DAT")) - std::chrono::minutes(5));
    auto view = Start();
    EXPECT_EQ(Setting(*view, u"SOUND"), u"NO");
}

TEST_F(ViewSettingsTest, ADamagedOrOlderWorkingCopyGivesWayToTheStoredCopy) {
    device.WriteFile(kWorking + u"SYSCONFIG.DAT", Stored({{u"SETTING_VERSION", u"3"}, {u"SOUND", u"NO"}}));
    device.WriteFile(kWorking + u"CONFIG.DAT", "not a settings file");
    {
        auto view = Start();
        EXPECT_EQ(Setting(*view, u"SOUND"), u"NO");
    }
    device.WriteFile(kWorking + u"CONFIG.DAT", Settings({{u"SETTING_VERSION", u"3"}, {u"SOUND", u"YES"}}));
    fs::last_write_time(Host(kWorking + u"CONFIG.DAT"),
                        fs::last_write_time(Host(kWorking + u"SYSCONFIG.DAT")) - std::chrono::minutes(5));
    auto view = Start();
    EXPECT_EQ(Setting(*view, u"SOUND"), u"NO");
}

TEST_F(ViewSettingsTest, AFailedCommitKeepsTheWorkingCopyForTheNextStart) {
    auto view = Start();
    view->GetCommon()->m_Config->SetString(u"SOUND", u"NO");
    view->GetCommon()->m_Config->Save();
    // The stored copy's place is taken by a folder: the commit cannot write it.
    fs::create_directories(Host(kWorking + u"SYSCONFIG.DAT"));
    view.reset();
    EXPECT_TRUE(Exists(kWorking + u"CONFIG.DAT"));
    fs::remove(Host(kWorking + u"SYSCONFIG.DAT"));
    auto again = Start();
    EXPECT_EQ(Setting(*again, u"SOUND"), u"NO");
}

// A flash that takes no file, full or mounted read only, still gives the run the settings it stores: they
// are read from the stored copy, or from the factory copy where there is none. A change cannot be saved
// there, and the stored copy stays as it was.
TEST_F(ViewSettingsTest, AFlashThatTakesNoWorkingCopyRunsOnTheStoredSettingsAndKeepsThem) {
    const std::string stored = Stored(
        {{u"SETTING_VERSION", u"3"}, {u"LANG", u"ENGLISH"}, {u"SOUND", u"NO"}, {u"GPS_COM_PORT", u"COM2:"}});
    const struct {
        const char* legend;
        DWORD error;
        bool storedCopy;
    } cases[] = {
        {"read only", ERROR_ACCESS_DENIED, true},
        {"full", ERROR_DISK_FULL, true},
        {"read only, before any run stored settings", ERROR_ACCESS_DENIED, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(Host(kWorking));
        fs::create_directories(Host(kWorking));
        if (c.storedCopy) {
            device.WriteFile(kWorking + u"SYSCONFIG.DAT", stored);
        }
        {
            const CReadOnlyFolderInjection flash(u"\\ResidentFlash", c.error);
            auto view = Start();
            EXPECT_FALSE(Exists(kWorking + u"CONFIG.DAT")) << c.legend;
            EXPECT_EQ(view->GetCommon()->GetLanguage(), c.storedCopy ? 1 : 0) << c.legend;
            EXPECT_EQ(Setting(*view, u"SOUND"), c.storedCopy ? u"NO" : u"YES") << c.legend;
            EXPECT_EQ(Setting(*view, u"SETTING_VERSION"), u"3") << c.legend;
            // A change is the run's, though it cannot be saved.
            view->GetCommon()->m_Config->SetString(u"LANG", u"JAPANESE");
            EXPECT_EQ(view->GetCommon()->m_Config->Save(), 0) << c.legend;
            EXPECT_EQ(Setting(*view, u"LANG"), u"JAPANESE") << c.legend;
        }
        EXPECT_FALSE(Exists(kWorking + u"CONFIG.DAT")) << c.legend;
        if (c.storedCopy) {
            EXPECT_EQ(Read(kWorking + u"SYSCONFIG.DAT"), stored) << c.legend;
        } else {
            EXPECT_FALSE(Exists(kWorking + u"SYSCONFIG.DAT")) << c.legend;
        }
    }
}

// A start that could not write the working copy leaves the one an earlier run left beside the stored copy:
// however the flash fares by the shut-down, that older copy never takes the stored copy's place.
TEST_F(ViewSettingsTest, AWorkingCopyTheStartCouldNotReplaceIsNeverCommitted) {
    const std::string stored = Stored({{u"SETTING_VERSION", u"3"}, {u"LANG", u"ENGLISH"}});
    const std::string older = Settings({{u"SETTING_VERSION", u"3"}, {u"LANG", u"JAPANESE"}});
    const auto leaveOlderCopy = [&] {
        device.WriteFile(kWorking + u"SYSCONFIG.DAT", stored);
        device.WriteFile(kWorking + u"CONFIG.DAT", older);
        fs::last_write_time(Host(kWorking + u"CONFIG.DAT"),
                            fs::last_write_time(Host(kWorking + u"SYSCONFIG.DAT")) - std::chrono::minutes(5));
    };
    leaveOlderCopy();
    {
        // The flash stays read only: nothing is committed.
        const CReadOnlyFolderInjection flash(u"\\ResidentFlash");
        auto view = Start();
        EXPECT_EQ(view->GetCommon()->GetLanguage(), 1);
    }
    EXPECT_EQ(Read(kWorking + u"SYSCONFIG.DAT"), stored);
    EXPECT_EQ(Read(kWorking + u"CONFIG.DAT"), older);

    // The flash takes files again by the shut-down (the write at the start failed once): the run's own
    // settings are committed, with the change it made.
    leaveOlderCopy();
    {
        auto view = [&] {
            // The working copy is the first file the start writes.
            const CFileFaultInjection full(FileFault::Write, 1, ERROR_DISK_FULL);
            auto started = Start();
            EXPECT_TRUE(full.Fired());
            return started;
        }();
        EXPECT_EQ(Read(kWorking + u"CONFIG.DAT"), older);
        view->GetCommon()->m_Config->SetString(u"SOUND", u"NO");
    }
    EXPECT_FALSE(Exists(kWorking + u"CONFIG.DAT"));
    auto again = Start();
    EXPECT_EQ(again->GetCommon()->GetLanguage(), 1);
    EXPECT_EQ(Setting(*again, u"SOUND"), u"NO");
}

TEST_F(ViewSettingsTest, AnExistingPointFileIsNeverOverwrittenByTheFactoryOne) {
    device.WriteFile(kWorking + u"MARK\\POINTGOAL.DAT", "my goal");
    auto view = Start();
    EXPECT_EQ(Read(kWorking + u"MARK\\POINTGOAL.DAT"), "my goal");
    EXPECT_EQ(Read(kWorking + u"MARK\\POINTSTART.DAT"), "factory POINTSTART.DAT");
}

} // namespace

namespace {

TEST_F(ViewSettingsTest, TheFactorySettingsHandedToTheUpdaterOutliveTheShutDown) {
    device.WriteFile(u"\\Storage Card\\UPDATE\\update.sh", "#!/bin/sh\nexit 0\n");
    fs::permissions(Host(u"\\Storage Card\\UPDATE\\update.sh"), fs::perms::owner_all);
    auto view = Start();
    ASSERT_TRUE(HandOverToUpdater(*view->GetCommon(), u"\\Storage Card\\UPDATE\\update.sh"));
    view.reset();
    EXPECT_TRUE(Exists(kFactory + u"CONFIG.DAT"));
    ForgetUpdaterHandOffs();
}

} // namespace
