// The destination history on the sample world: the destinations of earlier routes newest first with their
// dates, chosen to be shown on the map, and deleted in the delete mode; the registered points sharing the
// file are left alone.
#include "platform/files/file_fault_injection.h"
#include "points/dlg_goal_history.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/common/save_failure_walk.h"
#include "tests/points/stored_point_scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace stored_point_test;

namespace {

// Reads the screen's controls through the members it inherits, so the tests compare what is
// displayed and not only the stored points.
class CGoalHistoryUnderTest : public CDlgGoalHistory {
public:
    using CDlgGoalHistory::CDlgGoalHistory;
    // "name | date" of each row as the screen shows it.
    std::vector<std::u16string> Rows() const {
        // Rows without a destination are included with empty texts, so a blank row reads as " | "
        // and the result has one entry per row of the page.
        std::vector<std::u16string> rows;
        for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r)
            rows.push_back(std::u16string(m_SkinBtnList[r]->GetText().GetString()) + u" | " +
                           m_SkinTxtListDate[r]->GetText().GetString());
        return rows;
    }
    bool RowEnabled(int row) const { return m_SkinBtnList[row]->IsEnabled(); }
    bool RowChecked(int row) const { return m_SkinBtnListSel[row]->GetCheck(); }
    CString PageLabel() const { return m_SkinTxtPage->GetText(); }
    bool RemoveEnabled() const { return m_SkinBtnRemoveHist->IsEnabled(); }
    bool PopupShown() const { return m_SkinPicPopupFrame != nullptr && m_SkinPicPopupFrame->IsVisible(); }
    CString Guide() const { return m_SkinTxtGuide->GetText(); }
    CString PopupMessage() const { return m_SkinTextPopupMessage->GetText(); }
};

// A point inside row r: rows are 71 apart, so row 3 is tapped at y 103 + 213 = 316.
POINT Row(int r) {
    return {340, 103 + 71 * r};
}
constexpr POINT kNextPage = {740, 287};
constexpr POINT kFirstLast = {740, 385};
// The same button enters the delete mode, asks for the confirmation when something is marked, and
// leaves the mode when nothing is.
constexpr POINT kRemove = {742, 450};
constexpr POINT kSelectAll = {642, 450};

std::u16string Number(int n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// Destination n of the history, set on day n of December at 09:05.
PointFileRecord Destination(int n) {
    const std::u16string day = n < 10 ? u"0" + Number(n) : Number(n);
    return Goal(u"目的地" + Number(n), u"2026/12/" + day + u" 09:05", CityPoint(100 * n, 200));
}

class GoalHistoryTest : public StoredPointTest {
protected:
    std::unique_ptr<CGoalHistoryUnderTest> Make() {
        return std::make_unique<CGoalHistoryUnderTest>(&common, engine, &frame);
    }
    // Registered points between the destinations, as the main map leaves them.
    static std::vector<PointFileRecord> History(int destinations) {
        // Destinations are written oldest first, the reverse of the list on the screen, with a
        // shop after every fourth. History(7) gives the home point, seven destinations and one
        // shop; History(120) gives 30 shops.
        std::vector<PointFileRecord> records = {Pin(u"自宅", u"自宅", CityPoint(5000, 5750))};
        for (int n = 1; n <= destinations; ++n) {
            records.push_back(Destination(n));
            if (n % 4 == 0)
                records.push_back(Pin(u"店" + Number(n), u"買い物", CityPoint(300, 300 + n)));
        }
        return records;
    }
    // Names come back as stored, with "||" and the date, and in file order.
    std::vector<std::u16string> Destinations() { return NamesIn(u"GOAL"); }
};

TEST_F(GoalHistoryTest, DestinationsAreListedNewestFirstAndAChosenOneIsShownWithoutItsDate) {
    WritePins(History(12));
    auto history = Make();
    // Taps and checks are queued here and run inside DoModal below, so the lambdas use the open
    // screen, and what they capture must last until DoModal returns.
    fe.Then([&] {
        const std::vector<std::u16string> page1 = {
            u"目的地12 | 2026/12/12 09:05", u"目的地11 | 2026/12/11 09:05", u"目的地10 | 2026/12/10 09:05",
            u"目的地9 | 2026/12/09 09:05", u"目的地8 | 2026/12/08 09:05"};
        EXPECT_EQ(history->Rows(), page1);
        EXPECT_EQ(history->PageLabel(), CString(u"1/3"));
    });
    Shot("history.png");
    Tap(kNextPage);
    fe.Then([&] { EXPECT_EQ(history->PageLabel(), CString(u"2/3")); });
    Tap(kFirstLast);
    fe.Then([&] {
        const std::vector<std::u16string> page3 = {u"目的地2 | 2026/12/02 09:05",
                                                   u"目的地1 | 2026/12/01 09:05", u" | ", u" | ", u" | "};
        EXPECT_EQ(history->Rows(), page3);
        EXPECT_EQ(history->PageLabel(), CString(u"3/3"));
        EXPECT_FALSE(history->RowEnabled(2));
    });
    // Row 3 is blank on the last page and its tap must do nothing. Row 1 holds the oldest
    // destination, and choosing it ends the screen.
    Tap(Row(3));
    Tap(Row(1));
    EXPECT_EQ(history->DoModal(), SEARCH_END_SHOW_POINT);
    MapPoint point{};
    CString name;
    CString text;
    ASSERT_TRUE(history->GetResult(&point, name, text));
    EXPECT_EQ(name, CString(u"目的地1"));
    EXPECT_EQ(text, CString(u"目的地1"));
    EXPECT_EQ(Xy(point), Xy(CityPoint(100, 200)));
}

TEST_F(GoalHistoryTest, MarkedDestinationsOnTwoPagesAreDeletedAfterTheConfirmation) {
    WritePins(History(7));
    auto history = Make();
    Tap(kRemove);
    fe.Then([&] {
        EXPECT_TRUE(history->IsDeleteMode());
        EXPECT_EQ(history->Guide(), CString(u"消去するリストを選択して[消去実行]"));
    });
    // Marks go by place in the whole list, newest first: row 0 of the first page is 0, and row 1
    // of the second is 5 + 1 = 6, the oldest of the seven.
    Tap(Row(0));
    Tap(kNextPage);
    Tap(Row(1));
    fe.Then([&] {
        EXPECT_TRUE(history->IsMarked(0));
        EXPECT_TRUE(history->IsMarked(6));
        EXPECT_TRUE(history->RowChecked(1));
    });
    Shot("history_delete_mode.png");
    Tap(kRemove);
    fe.Then([&] { EXPECT_TRUE(history->PopupShown()); });
    Shot("history_delete_confirm.png");
    // Cancel keeps the marks and the delete mode.
    Tap(kPopupCancel);
    fe.Then([&] {
        EXPECT_FALSE(history->PopupShown());
        EXPECT_TRUE(history->IsDeleteMode());
        EXPECT_TRUE(history->IsMarked(6));
        // Marking and cancelling leave the file alone; it changes after the confirmation.
        EXPECT_EQ(Destinations().size(), 7u);
    });
    Tap(kRemove);
    Tap(kPopupOk);
    fe.Then([&] {
        EXPECT_FALSE(history->IsDeleteMode());
        // Saved at once: the newest and the oldest are gone, the registered points stay.
        const std::vector<std::u16string> left = {u"目的地2||2026/12/02 09:05", u"目的地3||2026/12/03 09:05",
                                                  u"目的地4||2026/12/04 09:05", u"目的地5||2026/12/05 09:05",
                                                  u"目的地6||2026/12/06 09:05"};
        EXPECT_EQ(Destinations(), left);
        EXPECT_EQ(NamesIn(u"自宅"), std::vector<std::u16string>{u"自宅"});
        EXPECT_EQ(NamesIn(u"買い物"), std::vector<std::u16string>{u"店4"});
        // Five left: the second page has gone.
        EXPECT_EQ(history->GetPage(), 0);
        EXPECT_EQ(history->PageLabel(), CString(u"1/1"));
    });
    // With nothing marked the remove button leaves the delete mode without a question.
    Tap(kRemove);
    // The tap before this enters the delete mode again with no marks left over; this one leaves
    // it.
    Tap(kRemove);
    fe.Then([&] {
        EXPECT_FALSE(history->PopupShown());
        EXPECT_FALSE(history->IsDeleteMode());
    });
    // Back in the delete mode returns to browsing; back in browsing ends the screen.
    Tap(kRemove);
    Tap(kBack);
    fe.Then([&] { EXPECT_FALSE(history->IsDeleteMode()); });
    Tap(kBack);
    EXPECT_EQ(history->DoModal(), SEARCH_END_BACK);
}

// A refused Move is not among the steps, because by then the old file is already deleted and the
// new list waits under the temporary name. Each pass opens a fresh screen on the same seven
// destinations, which works only as long as the pass before left the file untouched.
TEST_F(GoalHistoryTest, ADeletionThatCouldNotBeSavedIsReportedAndEveryDestinationStays) {
    WritePins(History(7));
    const std::vector<std::u16string> stored = Destinations();
    // A full flash refuses a step of the save before the old file is replaced: the old file stands.
    for (const FileFault step : {FileFault::Write, FileFault::Flush, FileFault::Close, FileFault::Delete}) {
        SCOPED_TRACE(std::string("the flash refusing its ") + FileFaultName(step));
        auto history = Make();
        Tap(kRemove);
        Tap(Row(0));
        Tap(Row(2));
        Tap(kRemove);
        // Declared outside the steps because one step creates it and a later one asks whether it
        // fired. It starts just before the OK tap, so opening the screen and marking rows run
        // without a fault.
        std::unique_ptr<CFileFaultInjection> fault;
        fe.Then([&] {
            fault = std::make_unique<CFileFaultInjection>(step, 1, ERROR_DISK_FULL,
                                                          FileFaultOptions{.lasting = true});
        });
        Tap(kPopupOk);
        fe.Then([&] {
            EXPECT_TRUE(fault->Fired());
            // Ends the fault before the stored points are read again below.
            fault.reset();
            EXPECT_TRUE(history->PopupShown());
            EXPECT_EQ(history->PopupMessage(), CString(u"選択履歴を\n消去できませんでした。"));
            EXPECT_FALSE(history->IsDeleteMode());
            EXPECT_EQ(Destinations(), stored);
            // The list shows what is stored, newest first.
            EXPECT_EQ(history->GetPointList().size(), 7u);
            EXPECT_EQ(history->Rows()[0], u"目的地7 | 2026/12/07 09:05");
        });
        if (step == FileFault::Write)
            Shot("history_not_saved.png");
        Tap(kPopupCentre);
        fe.Then([&] { EXPECT_FALSE(history->PopupShown()); });
        Tap(kBack);
        EXPECT_EQ(history->DoModal(), SEARCH_END_BACK);
        // Destroying the screen must not write the shortened list either, so the file is read once
        // more afterwards.
        history.reset();
        EXPECT_EQ(Destinations(), stored);
    }
}

TEST_F(GoalHistoryTest, AHistoryLongerThanAHundredIsClearedWholeAndLeavesBlankRows) {
    WritePins(History(120));
    auto history = Make();
    Tap(kRemove);
    Tap(kSelectAll);
    fe.Then([&] {
        // Select all reaches past the page shown: the last of the 120 destinations has index 119,
        // while 120 lies outside the list and stays unmarked.
        EXPECT_TRUE(history->IsMarked(119));
        EXPECT_FALSE(history->IsMarked(120));
    });
    Tap(kRemove);
    Tap(kPopupOk);
    fe.Then([&] {
        EXPECT_TRUE(Destinations().empty());
        EXPECT_EQ(NamesIn(u"買い物").size(), 30u);
        EXPECT_FALSE(history->IsDeleteMode());
        EXPECT_EQ(history->GetPage(), 0);
        EXPECT_EQ(history->Rows(), std::vector<std::u16string>(5, u" | "));
        // With nothing left the page label is empty instead of 1/1, and the remove button is
        // disabled.
        EXPECT_EQ(history->PageLabel(), CString());
        EXPECT_FALSE(history->RemoveEnabled());
    });
    Shot("history_cleared.png");
    Tap(kBack);
    EXPECT_EQ(history->DoModal(), SEARCH_END_BACK);
}

TEST_F(GoalHistoryTest, WithoutDestinationsOneDisabledRowSaysSoInTheDisplayLanguage) {
    for (const int language : {LANG_JAPANESE, LANG_ENGLISH}) {
        // Set before the screen is made, so each pass opens it in its own language.
        common.SetLanguage(language);
        auto history = Make();
        fe.Then([&] {
            EXPECT_EQ(history->Rows()[0],
                      language == LANG_JAPANESE ? u"該当データはありません | " : u"There are no data. | ");
            EXPECT_FALSE(history->RowEnabled(0));
            EXPECT_FALSE(history->RemoveEnabled());
            EXPECT_EQ(history->PageLabel(), CString());
        });
        if (language == LANG_JAPANESE)
            Shot("history_empty.png");
        // The notice stands in a row that would otherwise choose a destination. The tap on it must
        // not end the screen, or DoModal would answer SEARCH_END_SHOW_POINT instead of
        // SEARCH_END_BACK.
        Tap(Row(0));
        Tap(kBack);
        EXPECT_EQ(history->DoModal(), SEARCH_END_BACK);
    }
}

} // namespace
