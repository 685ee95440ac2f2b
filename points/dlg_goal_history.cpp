/*
 * Lets the user browse past destinations and erase marked ones. InitScreen opens the point file,
 * FillHistory copies its goal entries into m_PointList, and ShowScreen lays out the current mode
 * and has ShowListPage draw one page. Clicks arrive in static callbacks, which RunGuarded turns
 * into calls of the handlers. m_DeleteMode decides what a row click means: choosing the point, or
 * flipping its entry in m_Marks, which runs parallel to m_PointList. After a deletion FillHistory
 * has to run again, because the file indices kept in the list no longer fit the file.
 */
#include "points/dlg_goal_history.h"

#include "common/common_services.h"
#include "points/point_categories.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"

#include <algorithm>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGuideColour = RGB(255, 230, 100);
// One line, top-aligned, left-aligned: the name sits above the date.
constexpr UINT kRowFormat = 0x20;
// Row r starts at kRowY + kRowPitch * r, so row 2 lies at 70 + 71 * 2 = 212. Buttons, toggles and
// dates share the pitch.
constexpr int kRowY = 70;
constexpr int kRowPitch = 71;
// The narrower font of a long name shares this width between its characters.
constexpr int kLongNameWidth = 650;

const PageControlPlaces kPagePlaces = {690, 66, 100, 227, 352};

} // namespace

CDlgGoalHistory::CDlgGoalHistory(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CStoredPointDialog(IDD, common, engine, parent) {}

CDlgGoalHistory::~CDlgGoalHistory() = default;

// The bounds test also covers the placeholder row: InitScreen adds it after FillHistory has sized
// m_Marks, so it has no entry there and counts as unmarked.
bool CDlgGoalHistory::IsMarked(int item) const {
    return item >= 0 && item < static_cast<int>(m_Marks.size()) && m_Marks[item];
}

// The placeholder carries index -1, so it fails here although it lies inside the list.
bool CDlgGoalHistory::IsRealItem(int item) const {
    return item >= 0 && item < ItemCount() && m_PointList[item].index >= 0;
}

void CDlgGoalHistory::FillHistory() {
    m_PointList.clear();
    // Counting down leaves the file indices in m_PointList in descending order, which
    // OnDeleteConfirmed depends on.
    for (int i = m_PointFile->GetCount() - 1; i >= 0; --i)
        if (m_PointFile->GetCategory(i) == kPointCategoryGoal)
            m_PointList.push_back({i, m_PointFile->GetName(i), m_PointFile->GetPoint(i)});
    // A mark belongs to a list position, not to a file entry, so old marks would point at other
    // destinations once the list is rebuilt.
    m_Marks.assign(m_PointList.size(), false);
}

void CDlgGoalHistory::CreateControls() {
    CreateFrameControls(u"目的地履歴検索", &CDlgGoalHistory::BackCallback);
    CreateListPageControls(m_Pages, kPagePlaces, &CDlgGoalHistory::PrevPageCallback,
                           &CDlgGoalHistory::NextPageCallback, &CDlgGoalHistory::FirstLastCallback);

    // Shared by the buttons and the toggles, so a name keeps its place and look when the mode
    // changes.
    auto rowText = [](CSkinControl* row) {
        SetSearchFont(row, 24, 700);
        SetSearchFallbackFont(row, 24, 8, 400);
        row->SetTextColor(kWhite);
        row->SetTextFormat(kRowFormat);
        row->SetMargins(5, 5, 18, 0);
    };
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        auto* row =
            AddControl(new CSkinButton(5, kRowY + kRowPitch * r, GetBitmapPath(u"btn_result_list2.bmp"),
                                       CString(), GetBitmapPath(u"btn_result_list2_dn.bmp"), CString()));
        row->SetDisabledImage(GetBitmapPath(u"btn_result_list2_disable.bmp"));
        rowText(row);
        row->SetDisabledTextColor(kWhite);
        // Stays disabled until ShowListPage puts a real entry on the row.
        row->SetEnabled(false);
        // The row number comes back as userValue in ListRowCallback and tells OnListRow which row
        // was clicked.
        row->SetClickCallback(&CDlgGoalHistory::ListRowCallback, r);
        m_SkinBtnList[r] = row;
    }
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        // Each toggle has the same position as the button of its row; ShowScreen shows one or the
        // other.
        auto* toggle =
            AddControl(new CSkinToggle(5, kRowY + kRowPitch * r, GetBitmapPath(u"btn_result_list_hist.bmp"),
                                       CString(), GetBitmapPath(u"btn_result_list_hist_on.bmp"), CString(),
                                       GetBitmapPath(u"btn_result_list_hist_dn.bmp"), CString()));
        toggle->SetDisabledImage(GetBitmapPath(u"btn_result_list_hist_disable.bmp"));
        rowText(toggle);
        toggle->SetClickCallback(&CDlgGoalHistory::ListRowCallback, r);
        m_SkinBtnListSel[r] = toggle;
    }
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        // 118 is 48 below the first row's top at 70. The date of row 1 lies at 118 + 71 = 189, in
        // the row that starts at 141.
        auto* date = AddControl(new CSkinText(15, 118 + kRowPitch * r, 130, 20));
        SetSearchFont(date, 14, 700);
        date->SetTextColor(kWhite);
        date->SetTextFormat(kRowFormat);
        date->SetMargins(0, 0, 0, 0);
        // The date lies within the row, so it answers a click with the same callback and row
        // number as the row itself.
        date->SetClickCallback(&CDlgGoalHistory::ListRowCallback, r);
        m_SkinTxtListDate[r] = date;
    }

    m_SkinBtnRemoveHist =
        AddControl(new CSkinButton(690, 425, GetWordBitmapPath(u"btn_remove_hist.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_remove_hist_dn.bmp"), CString()));
    m_SkinBtnRemoveHist->SetDisabledImage(GetWordBitmapPath(u"btn_remove_hist_disable.bmp"));
    m_SkinBtnRemoveHist->SetClickCallback(&CDlgGoalHistory::RemoveCallback, -1);

    m_SkinTxtGuide = AddControl(new CSkinText(10, 425, 534, 45));
    SetSearchFont(m_SkinTxtGuide, 26, 700);
    m_SkinTxtGuide->SetTextColor(kGuideColour);
    m_SkinTxtGuide->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinTxtGuide->SetMargins(0, 0, 0, 0);
    m_SkinTxtGuide->SetVisible(true);

    m_SkinBtnRemoveSelAll =
        AddControl(new CSkinButton(600, 425, GetWordBitmapPath(u"btn_remove_sel_all.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_remove_sel_all_dn.bmp"), CString()));
    m_SkinBtnRemoveSelAll->SetClickCallback(&CDlgGoalHistory::SelectAllCallback, -1);
    m_SkinBtnRemoveSelCls =
        AddControl(new CSkinButton(515, 425, GetWordBitmapPath(u"btn_remove_sel_cls.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_remove_sel_cls_dn.bmp"), CString()));
    m_SkinBtnRemoveSelCls->SetClickCallback(&CDlgGoalHistory::ClearAllCallback, -1);

    CreateConfirmPopup();
    FinishFrameControls();
    // The screen comes up browsing, even if it was destroyed in the delete mode.
    m_DeleteMode = false;
}

void CDlgGoalHistory::InitScreen() {
    m_PointFile = OpenPointPin(m_Common);
    FillHistory();
    // An empty history shows one row with the no-data text. Index -1 says that no file entry
    // stands behind it, and both IsRealItem and ShowListPage test for that.
    if (m_PointList.empty())
        m_PointList.push_back(
            {-1, NoDataText(m_Common->GetLanguage()), {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}});
    ShowScreen();
}

void CDlgGoalHistory::OnDestroyScreen() {
    // Deleting the file writes it.
    m_PointFile.reset();
    ForgetListPageControls(m_Pages);
    // The pointers are only dropped; nothing is deleted through them. ShowScreen uses them
    // unchecked, so CreateControls has to fill them again before it runs.
    m_SkinBtnList.fill(nullptr);
    m_SkinBtnListSel.fill(nullptr);
    m_SkinTxtListDate.fill(nullptr);
    m_SkinBtnRemoveHist = nullptr;
    m_SkinTxtGuide = nullptr;
    m_SkinBtnRemoveSelAll = nullptr;
    m_SkinBtnRemoveSelCls = nullptr;
    // The opener ends the wait cursor once the screen has gone.
    BeginWaitCursor();
}

// Sets up every control for the current m_DeleteMode. Handlers change the mode or the marks first
// and then call this, so it can also be called when the mode stays the same.
void CDlgGoalHistory::ShowScreen() {
    ShowFrameControls(true);
    m_Pages.ShowControls(true);
    m_SkinBtnRemoveHist->SetVisible(true);
    m_SkinTxtGuide->SetVisible(true);
    for (CSkinText* date : m_SkinTxtListDate)
        date->SetVisible(true);
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        m_SkinBtnList[r]->SetVisible(!m_DeleteMode);
        m_SkinBtnListSel[r]->SetVisible(m_DeleteMode);
    }
    // One button serves both modes and only swaps its pictures: in the delete mode the base name
    // gives btn_remove_exe.bmp and btn_remove_exe_dn.bmp.
    const CString button = m_DeleteMode ? CString(u"btn_remove_exe") : CString(u"btn_remove_hist");
    m_SkinBtnRemoveHist->SetImages(GetWordBitmapPath(button + u".bmp"), CString(),
                                   GetWordBitmapPath(button + u"_dn.bmp"), CString());
    m_SkinTxtGuide->SetText(m_DeleteMode ? CString(u"消去するリストを選択して[消去実行]") : CString());
    m_SkinBtnRemoveSelAll->SetVisible(m_DeleteMode);
    m_SkinBtnRemoveSelCls->SetVisible(m_DeleteMode);
    ShowListPage(m_Pages.GetPage());
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgGoalHistory::ShowListPage(int page) {
    // Starts disabled and is enabled by the first real row below, so a page with nothing but the
    // placeholder or blank rows offers no deletion.
    m_SkinBtnRemoveHist->SetEnabled(false);
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        // Pages count from 0: row 2 of page 1 shows item RESULT_ROWS_PER_PAGE + 2.
        const int i = page * RESULT_ROWS_PER_PAGE + r;
        CSkinButton* row = m_SkinBtnList[r];
        CSkinToggle* toggle = m_SkinBtnListSel[r];
        // Rows past the end are blanked, as they may still hold the text of the page drawn before.
        if (i >= ItemCount()) {
            row->SetText(CString());
            toggle->SetText(CString());
            m_SkinTxtListDate[r]->SetText(CString());
            row->SetEnabled(false);
            toggle->SetEnabled(false);
            continue;
        }
        const PointListItem& item = m_PointList[i];
        CString name;
        GetTextBeforeSeparator(name, item.name);
        CString date;
        GetTextAfterSeparator(date, item.name);
        // The length is above HISTORY_NAME_FIT_LENGTH here, so the division cannot be by zero. A
        // name of 50 characters gets the width 650 / 50 = 13, one of 65 gets 10.
        if (name.GetLength() > HISTORY_NAME_FIT_LENGTH)
            SetSearchFallbackFont(row, 24, kLongNameWidth / name.GetLength(), 400);
        row->SetText(name);
        toggle->SetText(name);
        // The check comes from m_Marks at each drawing, so marks survive paging although the
        // toggles are reused.
        toggle->SetCheck(IsMarked(i));
        m_SkinTxtListDate[r]->SetText(date);
        const bool real = item.index >= 0;
        row->SetEnabled(real);
        toggle->SetEnabled(real);
        if (real)
            m_SkinBtnRemoveHist->SetEnabled(true);
    }
    // Looking at the first item is enough, because the placeholder is added to an empty list only.
    // The count is tested first, since front() on an empty vector is undefined.
    const bool placeholderOnly = ItemCount() > 0 && m_PointList.front().index < 0;
    m_Pages.UpdateControls(ItemCount(), placeholderOnly);
}

void CDlgGoalHistory::OnListRow(int row) {
    PlayClickSound();
    const int i = m_Pages.ItemOf(row);
    // Blank rows and the placeholder end here. Past this test the item also has an entry in
    // m_Marks, so it can be indexed below without a check.
    if (!IsRealItem(i))
        return;
    if (!m_DeleteMode) {
        const PointListItem& item = m_PointList[i];
        CString name;
        GetTextBeforeSeparator(name, item.name);
        // The name goes out without the date part that the stored entry carries.
        ChoosePoint(item.position, name, name);
        return;
    }
    m_Marks[i] = !m_Marks[i];
    // The toggle is set from the mark, which makes m_Marks the one state that counts.
    m_SkinBtnListSel[row]->SetCheck(m_Marks[i]);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgGoalHistory::OnNextPage() {
    if (ClickPageStep(m_Pages, +1, ItemCount())) {
        ShowListPage(m_Pages.GetPage());
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
}

void CDlgGoalHistory::OnPrevPage() {
    if (ClickPageStep(m_Pages, -1, ItemCount())) {
        ShowListPage(m_Pages.GetPage());
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
}

void CDlgGoalHistory::OnFirstLastPage() {
    ClickFirstOrLast(m_Pages, ItemCount());
    ShowListPage(m_Pages.GetPage());
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// The phase is ignored. Without a canvas there is nothing to redraw, so the call ends before the
// page can move.
void CDlgGoalHistory::OnAutoRepeat(int, int direction) {
    if (m_Canvas == nullptr)
        return;
    if (m_Pages.FastScroll(direction, ItemCount())) {
        ShowListPage(m_Pages.GetPage());
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
}

void CDlgGoalHistory::OnBackButton() {
    PlayClickSound();
    if (!m_DeleteMode) {
        EndDialog(SEARCH_END_BACK);
        return;
    }
    // The marks are left as they are; OnRemoveButton clears them when the delete mode is entered
    // again.
    m_DeleteMode = false;
    ShowScreen();
}

void CDlgGoalHistory::OnRemoveButton() {
    PlayClickSound();
    // With no mark set there is nothing to confirm, so the same button falls through and leaves
    // the delete mode.
    if (m_DeleteMode && std::find(m_Marks.begin(), m_Marks.end(), true) != m_Marks.end()) {
        ShowOkCancelConfirm(ConfirmTitle(),
                            IsJapanese() ? CString(u"選択履歴を消去します。\nよろしいですか？")
                                         : CString(u"delete it ?"),
                            &CDlgGoalHistory::DeleteOkCallback, &CSkinDialog::ConfirmCancelButtonCallback);
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
        return;
    }
    m_DeleteMode = !m_DeleteMode;
    if (m_DeleteMode)
        std::fill(m_Marks.begin(), m_Marks.end(), false);
    ShowScreen();
}

void CDlgGoalHistory::OnSelectAll() {
    PlayClickSound();
    // Marks the items of all pages, not just the one on display.
    std::fill(m_Marks.begin(), m_Marks.end(), true);
    ShowScreen();
}

void CDlgGoalHistory::OnClearAll() {
    PlayClickSound();
    std::fill(m_Marks.begin(), m_Marks.end(), false);
    ShowScreen();
}

void CDlgGoalHistory::OnDeleteConfirmed() {
    PlayClickSound();
    // The list runs from the highest file index down, so removing in list order shifts no index still to go.
    for (int i = 0; i < ItemCount(); ++i)
        if (IsMarked(i) && m_PointList[i].index >= 0)
            m_PointFile->Remove(m_PointList[i].index);
    // Needed before ShowScreen below, which would otherwise come back with the toggles.
    m_DeleteMode = false;
    // A deletion that could not be stored is not shown as done: the list shows what the file holds.
    const bool saved = SaveOrReload(*m_PointFile);
    // Rebuilt whether or not the save worked, because removing or reloading entries makes the old
    // indices and marks stale.
    FillHistory();
    // Deleting can take away the page on display: if it was page 2 and the last one is now 1, page
    // 1 is shown. The max keeps an empty list on page 0.
    const int lastPage = std::max(0, (ItemCount() - 1) / RESULT_ROWS_PER_PAGE);
    if (m_Pages.GetPage() > lastPage)
        m_Pages.SetPage(lastPage);
    HideConfirmPopup();
    ShowScreen();
    if (!saved) {
        // Raised last, over a list that already matches the file. ShowScreen has redrawn before
        // the notice existed, hence the second redraw.
        ShowNotice(ConfirmTitle(), IsJapanese() ? CString(u"選択履歴を\n消去できませんでした。")
                                                : CString(u"The history could not\nbe deleted."));
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
}

// The callbacks are static, so the object is reached through owner: RunGuarded calls the given
// handler on it. Only this one passes the user value on, as the row number.
void CDlgGoalHistory::ListRowCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnListRow, userValue);
}
void CDlgGoalHistory::NextPageCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnNextPage);
}
void CDlgGoalHistory::PrevPageCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnPrevPage);
}
void CDlgGoalHistory::FirstLastCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnFirstLastPage);
}
void CDlgGoalHistory::BackCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnBackButton);
}
void CDlgGoalHistory::RemoveCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnRemoveButton);
}
void CDlgGoalHistory::SelectAllCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnSelectAll);
}
void CDlgGoalHistory::ClearAllCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnClearAll);
}
// Reached from the OK button of the confirmation. The cancel button goes to the callback of
// CSkinDialog instead, so no handler of this class deletes anything then.
void CDlgGoalHistory::DeleteOkCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGoalHistory::OnDeleteConfirmed);
}
