// The frame every search screen stands on: result pages, the kana index, the result contract, the
// current-position button, the GPS pass-through and the pulled storage card.
#include "common/gps_fix.h"
#include "search/dlg_lat_lon.h"
#include "search/dlg_local_facility.h"
#include "search/dlg_tel.h"
#include "search/kana_index.h"
#include "search/result_pages.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/search/search_screen_scene.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace search_test;

namespace {

// ---- Result pages

struct PageCase {
    int items;
    // Pages count from 0 here, while the label counts from 1: page 7 of 100 items reads 8/20.
    int page;
    const char16_t* label;
    bool previous;
    bool next;
    // One button serves both jumps, so it is enabled on every page as soon as there is more than
    // one.
    bool firstLast;
};

// A page holds five items, so five still make one page and the sixth opens a second. An empty list
// has no label at all rather than 1/1.
TEST(ResultPagesTest, LabelAndButtonsFollowTheListAndThePage) {
    const PageCase cases[] = {
        {0, 0, u"", false, false, false},    {5, 0, u"1/1", false, false, false},
        {6, 0, u"1/2", false, true, true},   {6, 1, u"2/2", true, false, true},
        {100, 7, u"8/20", true, true, true}, {100, 19, u"20/20", true, false, true},
    };
    for (const PageCase& c : cases) {
        // New controls for each case, so that no text or enabled state is left over from the one
        // before.
        CSkinText label(0, 0, 10, 10);
        CSkinButton previous(0, 0);
        CSkinButton next(0, 0);
        CSkinButton firstLast(0, 0);
        CResultPages pages;
        pages.SetControls(&label, &previous, &next, &firstLast);
        pages.SetPage(c.page);
        pages.UpdateControls(c.items, false);
        SCOPED_TRACE(testing::Message() << c.items << " items, page " << c.page);
        EXPECT_EQ(label.GetText(), CString(c.label));
        EXPECT_EQ(previous.IsEnabled(), c.previous);
        EXPECT_EQ(next.IsEnabled(), c.next);
        EXPECT_EQ(firstLast.IsEnabled(), c.firstLast);
    }
}

TEST(ResultPagesTest, APlaceholderRowShowsNoLabelAndNoNextPage) {
    CSkinText label(0, 0, 10, 10);
    CSkinButton next(0, 0);
    CResultPages pages;
    // Controls that a screen does not have are passed as null; here there is neither a previous
    // nor a first/last button.
    pages.SetControls(&label, nullptr, &next, nullptr);
    // The single item is a placeholder and not a result, which the second argument says. Without
    // it one item would be labelled 1/1.
    pages.UpdateControls(1, true);
    EXPECT_EQ(label.GetText(), CString());
    EXPECT_FALSE(next.IsEnabled());
}

TEST(ResultPagesTest, StepsFastScrollAndTheFirstLastJumpStopAtTheEnds) {
    CResultPages pages;
    EXPECT_EQ(CResultPages::PageCount(0), 0);
    EXPECT_EQ(CResultPages::PageCount(5), 1);
    EXPECT_EQ(CResultPages::PageCount(6), 2);
    EXPECT_FALSE(pages.Step(-1, 100));
    // A fast scroll moves ten pages and stops at the end: of 20 pages it goes from 0 to 10, then
    // to 19 instead of 20. It returns false once the page cannot change, and also for direction 0.
    EXPECT_TRUE(pages.FastScroll(+1, 100));
    EXPECT_EQ(pages.GetPage(), 10);
    EXPECT_TRUE(pages.FastScroll(+1, 100));
    EXPECT_EQ(pages.GetPage(), 19);
    EXPECT_FALSE(pages.FastScroll(+1, 100));
    EXPECT_FALSE(pages.FastScroll(0, 100));
    // From the last page the button leads to the first; from page 3, as below, it leads to the
    // last.
    pages.FirstOrLast(100);
    EXPECT_EQ(pages.GetPage(), 0);
    pages.SetPage(3);
    pages.FirstOrLast(100);
    EXPECT_EQ(pages.GetPage(), 19);
    EXPECT_TRUE(pages.FastScroll(-1, 100));
    EXPECT_EQ(pages.GetPage(), 9);
    pages.SetPage(0);
    // An empty list has no last page, so the jump must leave the page at 0 and not at -1.
    pages.FirstOrLast(0);
    EXPECT_EQ(pages.GetPage(), 0);
}

// ---- Kana index

CStringArray Labels(std::initializer_list<const char16_t*> labels) {
    CStringArray out;
    for (const char16_t* label : labels)
        out.Add(label);
    return out;
}

TEST(KanaIndexTest, GroupLabelsShowAtTheFirstEntryOfARowOnAPage) {
    // Seven あ entries, then か and さ: page 1 starts inside the あ row and shows its label again.
    const CStringArray labels =
        Labels({u"あ", u"あ", u"あ", u"あ", u"あ", u"あ", u"あ", u"か", u"さ", u"さ"});
    const CString onPage0[] = {u"あ", u"", u"", u"", u""};
    const CString onPage1[] = {u"あ", u"", u"か", u"さ", u""};
    for (int row = 0; row < 5; ++row) {
        // The entry is page * 5 + row. Row 0 of page 1 is entry 5, which shows あ again although
        // entry 4 has it too; row 1 is entry 6 and stays empty because the row above carries the
        // label.
        EXPECT_EQ(CKanaIndex::GroupLabelOnPage(labels, 0, row), onPage0[row]) << row;
        EXPECT_EQ(CKanaIndex::GroupLabelOnPage(labels, 1, row), onPage1[row]) << row;
    }
    // Page 2 would begin at entry 10, past the ten labels, and gives an empty text.
    EXPECT_EQ(CKanaIndex::GroupLabelOnPage(labels, 2, 0), CString());
}

TEST(KanaIndexTest, AKeyJumpsToItsRowOrTheNextRowThatHasEntries) {
    const CKanaIndex index;
    // Twelve あ entries, six か, then は: は lies on page 3.
    CStringArray labels;
    // あ takes entries 0 to 11 and か 12 to 17, which leaves は at entry 18. At five to a page か
    // starts on page 12 / 5 = 2 and は on 18 / 5 = 3.
    for (int i = 0; i < 12; ++i)
        labels.Add(u"あ");
    for (int i = 0; i < 6; ++i)
        labels.Add(u"か");
    labels.Add(u"は");
    EXPECT_EQ(index.JumpPage(labels, 0), 0);
    EXPECT_EQ(index.JumpPage(labels, 1), 2);
    // さ, た and な have no entries: the jump lands on は.
    EXPECT_EQ(index.JumpPage(labels, 2), 3);
    // Key 5 is は itself, so it gives the same page as the empty rows before it.
    EXPECT_EQ(index.JumpPage(labels, 5), 3);
    // Nothing at ま or later; empty keys and keys outside the table move nothing.
    EXPECT_EQ(index.JumpPage(labels, 6), -1);
    EXPECT_EQ(index.JumpPage(labels, 12), -1);
    EXPECT_EQ(index.JumpPage(CStringArray(), 0), -1);
    // An empty head (key 9) is below every label: the first page.
    EXPECT_EQ(index.JumpPage(labels, 9), 0);
}

TEST(KanaIndexTest, TheIndexKeysShowOnlyTheChosenRow) {
    CSkinToggle keys[KANA_INDEX_KEYS];
    CSkinToggle* pointers[KANA_INDEX_KEYS];
    for (int k = 0; k < KANA_INDEX_KEYS; ++k) {
        pointers[k] = &keys[k];
        // All keys are switched on first, so the test sees the others being switched off and not
        // merely left off.
        keys[k].SetCheck(true);
    }
    CKanaIndex::CheckIndexKey(pointers, 4);
    for (int k = 0; k < KANA_INDEX_KEYS; ++k)
        EXPECT_EQ(keys[k].GetCheck(), k == 4) << k;
}

using FrameTest = SearchScreenTest;

TEST_F(FrameTest, ARegionListIsLoadedRowByRowWithItsRowLabels) {
    CArray<AddressItem> prefectures;
    // The list of prefectures comes first, because the childRef of its entry is what leads to the
    // cities below.
    ASSERT_EQ(world.engine->GetAddressList(u"", 0, 0, 1, prefectures), 0);
    ASSERT_EQ(prefectures.GetSize(), 1);
    const CKanaIndex index;
    CArray<AddressItem> cities;
    CStringArray labels;
    // The return value is the number of entries loaded, and cities and labels are filled side by
    // side: labels[i] belongs to cities[i].
    ASSERT_EQ(index.LoadRegionList(world.engine.get(), 1, prefectures[0].childRef, 1, cities, labels), 5);
    // あおばし, かわべまち, さくらいまち, ひがしはままち, まつばらまち.
    const CString names[] = {u"青葉市", u"川辺町", u"桜井町", u"東浜町", u"松原町"};
    // The names are written in kanji, so the row follows from the reading: ひがしはままち stands under は,
    // although ひ is not the head of its row.
    const CString heads[] = {u"あ", u"か", u"さ", u"は", u"ま"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cities[i].name, names[i]);
        EXPECT_EQ(labels[i], heads[i]);
    }
    // Key 6 is ま; 松原町 is entry 4, still on the first page.
    EXPECT_EQ(index.JumpPage(labels, 6), 0);
}

// ---- The frame on every screen

// One screen of each kind, as the dispatcher makes and presets it.
struct ScreenKind {
    const char* name;
    // Builds a new screen on the given world. Returning the base class lets one loop run the same
    // checks on every kind.
    std::function<std::unique_ptr<CSearchDialog>(SearchWorld&)> make;
};

// Screens are given the address of this point, and at namespace scope it outlives all of them.
const MapPoint kCity{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y};

std::vector<ScreenKind> ScreenKinds() {
    return {
        {"telephone",
         [](SearchWorld& w) { return std::make_unique<CDlgTel>(&w.common, w.engine.get(), &w.frame); }},
        {"latlon",
         [](SearchWorld& w) {
             auto screen = std::make_unique<CDlgLatLon>(&w.common, w.engine.get(), &w.frame);
             screen->SetCurrentPosition(&kCity);
             return screen;
         }},
        {"nearby",
         [](SearchWorld& w) {
             auto screen = std::make_unique<CDlgLocalFacility>(&w.common, w.engine.get(), &w.frame);
             screen->SetSearchCenter(&kCity, 3000.0);
             return screen;
         }},
    };
}

TEST_F(FrameTest, TheCurrentPositionButtonEndsEveryScreenWithTheWaitPictureShown) {
    int clicks = 0;
    for (const ScreenKind& kind : ScreenKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CSearchDialog> screen = kind.make(world);
        fe.Tap(560, 35);
        EXPECT_EQ(screen->DoModal(), SEARCH_END_CURRENT_POSITION);
        EXPECT_EQ(At(400, 240), kWait);
        // The count runs on over the loop: all screens share one world, and each tap on the button
        // must add exactly one click.
        EXPECT_EQ(world.Clicks(), ++clicks);
        // The outputs start with values that are not the expected ones, so the checks show that
        // GetResult overwrites them even when it returns false.
        MapPoint point{0, 0};
        CString name = u"x";
        CString text = u"y";
        EXPECT_FALSE(screen->GetResult(&point, name, text));
        EXPECT_EQ(point.x, MAP_POINT_MISSING_X);
        EXPECT_EQ(point.y, MAP_POINT_MISSING_X);
        EXPECT_EQ(name, CString());
        EXPECT_EQ(text, CString());
    }
}

TEST_F(FrameTest, EveryScreenOpensWithItsHeadAndBatteryIconAndEndsWithBack) {
    for (const ScreenKind& kind : ScreenKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CSearchDialog> screen = kind.make(world);
        fe.Then([&] {
            // One pixel each from the background, the title bar, the current-position button, the
            // back button and the battery icon, told apart by their skin colours.
            EXPECT_EQ(At(5, 470), kBack);
            EXPECT_EQ(At(300, 20), RGB(30, 70, 120));
            EXPECT_EQ(At(520, 20), RGB(60, 130, 60));
            EXPECT_EQ(At(650, 20), RGB(140, 60, 60));
            EXPECT_EQ(At(770, 20), RGB(60, 200, 100));
        });
        fe.Tap(690, 35);
        EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    }
}

TEST_F(FrameTest, OnlyTheScreensThatCoverGuidanceListenToTheGpsWhileTheyAreOpen) {
    // In the order of ScreenKinds: telephone, latitude and longitude, nearby. A kind added or
    // moved there needs its number here.
    const int listening[] = {0, 1, 1};
    int i = 0;
    for (const ScreenKind& kind : ScreenKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CSearchDialog> screen = kind.make(world);
        // Looks while the screen is open. The step may refer to i because DoModal runs it before i
        // is raised.
        fe.Then([&] { EXPECT_EQ(world.common.GetGpsListenerCount(), listening[i]); });
        fe.Tap(690, 35);
        screen->DoModal();
        // A closed screen must have taken itself off the list, or it would go on being notified
        // after it is destroyed.
        EXPECT_EQ(world.common.GetGpsListenerCount(), 0);
        ++i;
    }
}

TEST_F(FrameTest, AFixPublishedWhileAScreenIsOpenReachesRouteFollowing) {
    CDlgLatLon screen(&world.common, world.engine.get(), &world.frame);
    screen.SetCurrentPosition(&kCity);
    // Published from a step, so the fixes arrive while the screen is open. Three are sent because
    // route following takes a position only from the second on.
    fe.Then([&] { world.PublishFixesAt(kCity, 3); });
    fe.Tap(690, 35);
    screen.DoModal();
    MatchedPosition matched;
    EXPECT_EQ(world.engine->GetMatchedPosition(&matched, 0), 1);
    EXPECT_EQ(matched.point.x, kCity.x);
    EXPECT_EQ(matched.point.y, kCity.y);
    // Closed, the screen passes nothing on.
    world.PublishFixesAt(MapPoint{kCity.x + 500, kCity.y}, 3);
    // These fixes lie 500 further along x. The matched position staying at the city shows that
    // nothing passes them on any more.
    world.engine->GetMatchedPosition(&matched, 0);
    EXPECT_EQ(matched.point.x, kCity.x);
}

// A device without the sample world and without the skin: the program before its data and bitmaps are
// there.
class BareDeviceTest : public testing::Test {
protected:
    // A device for each test, declared before any world is made on it, and without the sample
    // world's files.
    CTempDevice device;
};

TEST_F(BareDeviceTest, ScreensWithoutTheirBitmapsOpenAndDrawTheirTexts) {
    SearchWorld w(false);
    CPictureFolder pictures("search-screens");
    int opened = 0;
    for (const ScreenKind& kind : ScreenKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CSearchDialog> screen = kind.make(w);
        w.fe.Shot((pictures / (std::string("search_no_skin_") + kind.name + ".png")).string());
        w.fe.Then([&] {
            // Counts the steps that really ran, so a screen that returned without running its
            // script would show in the final count.
            ++opened;
            screen->EndDialog(SEARCH_END_BACK);
        });
        EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
    }
    EXPECT_EQ(opened, 3);
}

TEST_F(BareDeviceTest, AScreenThatClosesAfterTheCardWasPulledEndsTheProcess) {
    // In this style the child process runs the test program anew up to this test instead of going
    // on from a plain fork, which matters once a process has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process. The close itself must end it with code 0; if DoModal
    // returned, the child would leave with 9 and the test would fail.
    EXPECT_EXIT(
        {
            SearchWorld w(false);
            CDlgTel screen(&w.common, w.engine.get(), &w.frame);
            w.fe.Then([&] {
                // The card's folder is removed before EndDialog, so the screen finds it gone when
                // it closes.
                std::filesystem::remove_all(device.Card());
                screen.EndDialog(SEARCH_END_BACK);
            });
            screen.DoModal();
            std::_Exit(9);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
