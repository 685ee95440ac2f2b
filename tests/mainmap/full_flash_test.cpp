// Every write that the main map's handlers make to the flash, made again on a flash that has filled up:
// the goal, start and history files of the route points, the route request, the settings, their stored copy
// and the saved route at the start of guidance, the settings of a view button, the track log of the fixes,
// the stop of guidance, and the registered points and settings around the menu. Whichever step of a save the
// full flash refuses, the map goes on as it would have, and what the flash held before stays as it was.
#include "app/dlg_main_menu.h"
#include "platform/files/file_fault_injection.h"
#include "platform/windows/window_api.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "tests/mainmap/guided_drive_scene.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace main_map_test;

namespace {

namespace fs = std::filesystem;

// Where the map's menu button lies, and the route-condition pop-up's buttons for ordinary roads and for the
// guidance.
constexpr POINT kMenuAt = {40, 450};
constexpr POINT kConditionNormal = {538, 257};
constexpr POINT kConditionGuidance = {607, 355};

class FullFlashTest : public GuidedDriveScene {
protected:
    FullFlashTest() {
        std::error_code ignored;
        fs::remove_all(Working() / "GPSPHOTO", ignored);
        fs::create_directories(Working() / "GPSPHOTO", ignored);
    }

    static fs::path Working() { return s_Device->HostPath(u"\\Storage Card\\tmp"); }
    // Every file of the working folder with its bytes.
    static std::map<fs::path, std::string> Flash() {
        std::map<fs::path, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Working()))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), Working())] = CTempDevice::ReadHostFile(entry.path());
        return files;
    }

    // Goal and start set by their buttons, the route requested from the start and guidance started on it, a
    // view button, a few fixes along the route, and guidance stopped; the map must stay open at every step.
    void GuideAndStop(MapPoint start, MapPoint goal) {
        CDlgMainMap& map = *m_Map;
        SetGoalAt(goal);
        ASSERT_EQ(map.m_Closing, 0) << "goal";
        map.m_MapCenter = start;
        map.SetStart(POINT_ROAD_ANY);
        ASSERT_EQ(map.m_Closing, 0) << "start";
        RequestFrom(start);
        ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
        CDlgMainMap::OnClickStartNavi(&map, 0, 0, 0, -1, map.m_SkinBtnStartNavi);
        ASSERT_EQ(map.m_NaviState, NAVI_STATE_GUIDANCE);
        ASSERT_EQ(map.m_Closing, 0) << "guidance started";
        CDlgMainMap::OnClickNorth(&map, 0, 0, 0, -1, map.m_SkinBtnNorth);
        ASSERT_EQ(map.m_Closing, 0) << "view button";
        const std::vector<MapPoint> route = RoutePoints();
        ASSERT_GT(route.size(), 2u);
        CFixTrack track = Track();
        track.Drive({route[0], route[1]}, 30.0);
        for (const TrackFix& f : track.Fixes()) {
            Receive(f);
            ASSERT_EQ(map.m_Closing, 0) << "fixes";
        }
        CDlgMainMap::OnClickNowPos(&map, 0, 0, 0, -1, map.m_SkinBtnNaviEnd);
        EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);
        EXPECT_EQ(map.m_GpsLogRunning, 0);
        EXPECT_EQ(map.m_Closing, 0) << "guidance stopped";
    }
};

} // namespace

TEST_F(FullFlashTest, TheMapGoesOnAndWhatTheFlashHeldStaysWhicheverStepOfASaveAFullFlashRefuses) {
    struct Case {
        FileFault fault;
        const char* legend;
    };
    const Case cases[] = {{FileFault::Write, "writes"},
                          {FileFault::Flush, "flushes"},
                          {FileFault::Close, "closes"},
                          {FileFault::Delete, "deletes"},
                          {FileFault::Move, "moves"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("the full flash refuses its ") + c.legend);
        ClearRouteFiles();
        std::map<fs::path, std::string> stored;
        std::unique_ptr<CFileFaultInjection> full;
        Run([&] {
            fe.Then([&] {
                Set(u"GET_GPS_LOG", u"YES");
                // A first guidance on a flash with room stores every file.
                GuideAndStop(kCityStart, kCityGoal);
                if (HasFatalFailure())
                    return;
                stored = Flash();
                for (const char* name :
                     {"CONFIG.DAT", "SYSCONFIG.DAT", "LastRouteData.dat", "MARK/POINTGOAL.DAT",
                      "MARK/POINTSTART.DAT", "MARK/POINTPIN.DAT", "GPSPHOTO/gps0001.log"})
                    EXPECT_EQ(stored.count(name), 1u) << name;
                // The second, to another goal, on a full flash.
                full = std::make_unique<CFileFaultInjection>(c.fault, 1, ERROR_DISK_FULL,
                                                             FileFaultOptions{.lasting = true});
                GuideAndStop(kCityStart, MapPoint{kCityGoal.x - 800, kCityGoal.y + 400});
            });
            // The menu and back: the map stores the registered points before it and the settings after it.
            fe.Tap(kMenuAt.x, kMenuAt.y);
            fe.Then([&] {
                ASSERT_EQ(GetForegroundWindow(), m_Map->m_MainMenu->GetSafeHwnd());
                m_Map->m_MainMenu->OnEndWith(SEARCH_END_BACK);
            });
            fe.Then([&] {
                ASSERT_NE(full, nullptr);
                EXPECT_EQ(m_Map->m_Closing, 0) << "menu";
                EXPECT_EQ(GetForegroundWindow(), m_Map->GetSafeHwnd());
                EXPECT_TRUE(full->Fired());
                // Each file holds what it held, but for the saved route. Only a refused move leaves a file
                // under its "_tmp" name: the old file was deleted and the new one, whole, waits there for the
                // next load and save.
                const std::map<fs::path, std::string> now = Flash();
                for (const auto& [name, bytes] : stored) {
                    const auto found = now.find(name);
                    if (found != now.end()) {
                        EXPECT_TRUE(found->second == bytes) << name << " changed";
                        continue;
                    }
                    // The saved route goes with a guidance whose route or goal the flash did not take, so
                    // that a restart cannot offer the earlier guidance's route in its place, nor resume one
                    // towards the earlier goal.
                    if (name == "LastRouteData.dat")
                        continue;
                    EXPECT_EQ(c.fault, FileFault::Move) << name << " gone";
                    EXPECT_EQ(now.count(fs::path(name.string() + "_tmp")), 1u) << name << " gone";
                }
                full.reset();
            });
        });
        fe.DropSteps();
        full.reset();
        // A map that closed left the steps of its run behind.
        if (HasFatalFailure())
            return;
    }
}

namespace {

// What a flash that takes nothing loses, as the user makes it: a goal from a search, which the destination
// history keeps, and a setting changed in the menu's screens. Each is told once a run, in the display
// language, with a picture of each notice; a second loss of the same kind is not told again.
class FullFlashNoticeTest : public FullFlashTest {
protected:
    struct Texts {
        const char16_t* history;
        const char16_t* settings;
    };
    void TellsOnce(int language, const Texts& texts, const std::string& pictures) {
        m_Common.SetLanguage(language);
        std::unique_ptr<CReadOnlyFolderInjection> full;
        const auto goalFromASearch = [&](MapPoint at) {
            g_ChosenPointName = u"青葉市役所";
            SetGoalAt(at);
        };
        // The menu opened and left with the setting changed, as the settings screen changes it.
        const auto settingInTheMenu = [&](const char16_t* sound) {
            fe.Tap(kMenuAt.x, kMenuAt.y);
            fe.Then([&, sound] {
                ASSERT_EQ(GetForegroundWindow(), m_Map->m_MainMenu->GetSafeHwnd());
                Set(u"SOUND", sound);
                m_Map->m_MainMenu->OnEndWith(SEARCH_END_BACK);
            });
        };
        Run([&] {
            fe.Then([&] {
                full = std::make_unique<CReadOnlyFolderInjection>(u"\\Storage Card\\tmp", ERROR_DISK_FULL);
            });
            settingInTheMenu(u"NO");
            fe.Then([&] {
                EXPECT_TRUE(PopupShown());
                EXPECT_EQ(PopupMessage(), CString(texts.settings));
                Shot((pictures + "_settings.png").c_str());
            });
            fe.Wait(3500);
            settingInTheMenu(u"YES");
            fe.Then([&] {
                EXPECT_FALSE(PopupShown()) << "told once";
                goalFromASearch(kCityGoal);
                EXPECT_TRUE(PopupShown());
                EXPECT_EQ(PopupMessage(), CString(texts.history));
                Shot((pictures + "_history.png").c_str());
            });
            fe.Wait(3500);
            fe.Then([&] {
                EXPECT_FALSE(PopupShown()) << "the notice closes by itself";
                goalFromASearch(MapPoint{kCityGoal.x - 800, kCityGoal.y + 400});
                EXPECT_FALSE(PopupShown()) << "told once";
                EXPECT_EQ(m_Map->m_Closing, 0);
            });
        });
        full.reset();
    }
};

} // namespace

namespace {

// The notice that a goal's history entry was not kept comes as the route-condition pop-up opens: it stands
// where it covers none of the pop-up's controls (nor any other that takes taps), and the user's taps on them
// while it shows reach them: a route condition, then the guidance, whose search starts.
class HistoryNoticeTest : public FullFlashNoticeTest {
protected:
    // The controls that show and take taps, the map and the notice's own aside, which the notice meets.
    std::vector<std::string> Covered() const {
        const RECT* notice = ((*m_Map).*PopupMessageAccess::kShown)->GetRect();
        std::vector<std::string> covered;
        for (int i = 0; i < m_Map->GetCanvas()->GetControlCount(); ++i) {
            const CSkinControl* control = m_Map->GetCanvas()->GetControl(i);
            const RECT* r = control->GetRect();
            const bool tapped = control->GetClickCallback() || control->GetPressCallback();
            const bool meets = r->left < notice->right && notice->left < r->right &&
                               r->top < notice->bottom && notice->top < r->bottom;
            if (control != m_Map->m_SkinMapImage && control->IsVisible() && tapped && meets)
                covered.push_back("the control at " + std::to_string(r->left) + "," + std::to_string(r->top));
        }
        return covered;
    }
    void TapsReachThePopUp(int language, const std::string& picture) {
        m_Common.SetLanguage(language);
        std::unique_ptr<CReadOnlyFolderInjection> full;
        Run([&] {
            fe.Then([&] {
                full = std::make_unique<CReadOnlyFolderInjection>(u"\\Storage Card\\tmp", ERROR_DISK_FULL);
                g_ChosenPointName = u"青葉市役所";
                SetGoalAt(kCityGoal);
                ASSERT_EQ(m_Map->m_MapMode, MAP_MODE_ROUTE_CONDITION);
                ASSERT_TRUE(PopupShown());
                EXPECT_TRUE(Covered().empty()) << Covered().front();
                Shot(picture.c_str());
            });
            fe.Tap(kConditionNormal.x, kConditionNormal.y);
            fe.Then([&] {
                EXPECT_TRUE(PopupShown()) << "the notice still shows";
                EXPECT_EQ(m_Map->m_RouteKind, NAVI_COND_NORMAL);
            });
            fe.Tap(kConditionGuidance.x, kConditionGuidance.y);
            fe.Then([&] {
                EXPECT_NE(m_Map->m_MapMode, MAP_MODE_ROUTE_CONDITION)
                    << "the guidance's search did not start";
                m_Engine->CancelSearch();
            });
        });
        full.reset();
    }
};

} // namespace

TEST_F(HistoryNoticeTest, TheHistoryNoticeBesideTheRouteConditionsLetsTheirTapsThroughInJapanese) {
    TapsReachThePopUp(0, "not_saved_history_conditions_ja.png");
}

TEST_F(HistoryNoticeTest, TheHistoryNoticeBesideTheRouteConditionsLetsTheirTapsThroughInEnglish) {
    TapsReachThePopUp(1, "not_saved_history_conditions_en.png");
}

TEST_F(FullFlashNoticeTest, AHistoryEntryAndASettingTheFlashDidNotTakeAreToldOnceInJapanese) {
    TellsOnce(0, {u"\n目的地履歴を\n保存できませんでした。", u"\n設定を\n保存できませんでした。"},
              "not_saved_ja");
}

TEST_F(FullFlashNoticeTest, AHistoryEntryAndASettingTheFlashDidNotTakeAreToldOnceInEnglish) {
    TellsOnce(1, {u"\nThe destination history\ncould not be saved.", u"\nThe settings could not\nbe saved."},
              "not_saved_en");
}
