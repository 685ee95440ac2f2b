// The screens that the main map runs over itself, each in a modal loop of its own: the menu with a screen it
// opened, point registration and the GPS information. A handler of the map that fails while one of them
// runs ends it together with the map, as any failing handler ends the map: nothing of the screen stays
// usable over a map that is gone, the map is not shown again, and the settings are saved on the way out.
#include "app/dlg_main_menu.h"
#include "app/search_kinds.h"
#include "platform/base/alloc_hook.h"
#include "platform/windows/window_api.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "tests/mainmap/route_guidance_scene.h"

#include <functional>

using namespace main_map_test;

namespace {

constexpr POINT kMenuButton = {40, 450};

using NestedScreenFailureTest = RouteGuidanceScene;

TEST_F(NestedScreenFailureTest, AHandlerFailingUnderAScreenOfTheMapEndsTheScreenAndTheMap) {
    const MapPoint city = City();
    const MapPoint moved{city.x + 700, city.y - 300};
    // Each queues the steps that open its screen from the map.
    const struct {
        const char* name;
        std::function<void()> open;
    } screens[] = {
        {"the destination history inside the menu",
         [&] {
             fe.Tap(kMenuButton.x, kMenuButton.y);
             fe.Then([&] { m_Map->m_MainMenu->OnFeatureButton(SEARCH_KIND_HISTORY); });
         }},
        {"point registration",
         [&] { fe.Then([&] { CDlgMainMap::OnClickRegistPoint(m_Map.get(), 0, 0, 0, -1, nullptr); }); }},
        {"the GPS information",
         [&] { fe.Then([&] { CDlgMainMap::OnClickGpsInfo(m_Map.get(), 0, 0, 0, -1, nullptr); }); }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        HWND shown = nullptr;
        bool outlived = false;
        const INT_PTR result = Run([&] {
            fe.Then([&] { m_Map->m_MapCenter = moved; });
            screen.open();
            fe.Then([&] {
                shown = GetForegroundWindow();
                ASSERT_NE(shown, m_Map->GetSafeHwnd());
                // A handler of the map (the view button's here; a GPS fix or a timer alike) runs out of
                // memory while the screen is in front.
                {
                    const CAllocationFailureGuard failing(0);
                    CDlgMainMap::OnClickNorth(m_Map.get(), 0, 25, 85, -1, m_Map->m_SkinBtnNorth);
                }
                EXPECT_EQ(m_Map->m_HandlerFailed, 1);
            });
            // Reached only in a screen that outlived the failure, where a user could go on and choose a
            // destination that the closing map never takes: every loop ends so that the test goes on.
            fe.Then([&] {
                outlived = true;
                PostQuitMessage(0);
            });
        });
        fe.DropSteps();
        if (outlived) {
            MSG quit;
            while (PeekMessage(&quit, nullptr, 0, 0, PM_REMOVE)) {
            }
        }
        EXPECT_FALSE(outlived);
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(::IsWindow(shown));
        EXPECT_EQ(m_Map->m_MainMenu->GetSafeHwnd(), nullptr);
        // The handler that opened the screen stopped there: the map was not shown again.
        EXPECT_EQ(m_Map->m_Closing, 1);
        // What the settings file holds, read again.
        m_Common.SetConfigPath(u"");
        m_Common.SetConfigPath(m_Common.GetTmpPath() + u"CONFIG.DAT");
        EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_X"), moved.x);
        EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_Y"), moved.y);
    }
}

} // namespace
