// The destination history: the destinations set before, newest first, each row with the destination's name
// and the date and time it was set. A row shows the destination on the map; the delete mode marks rows and
// erases them after a confirmation.
//
// The history is the "GOAL" entries of "POINTPIN.DAT" (the main map appends one for each new destination,
// its name "destination||yyyy/mm/dd hh:mm"); the screen opens its own point file at every opening, saves it
// after a deletion and writes it again when it goes.
#pragma once

#include "points/stored_point_dialog.h"

#include <array>

class CSkinText;
class CSkinToggle;

// A history name longer than this is drawn in a narrower fallback font.
constexpr int HISTORY_NAME_FIT_LENGTH = 40;

class CDlgGoalHistory : public CStoredPointDialog {
public:
    static constexpr UINT IDD = 105;

    CDlgGoalHistory(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgGoalHistory() override;

    // Each handler plays the click sound first.
    void OnListRow(int row);
    void OnNextPage();
    void OnPrevPage();
    void OnFirstLastPage();
    void OnAutoRepeat(int phase, int direction) override;
    // Browse mode: the screen ends. Delete mode: back to browsing.
    void OnBackButton();
    // In the delete mode with a mark set: the confirmation. Otherwise the delete mode flips; entering it
    // clears the marks.
    void OnRemoveButton();
    void OnSelectAll();
    void OnClearAll();
    void OnDeleteConfirmed();

    bool IsDeleteMode() const { return m_DeleteMode; }
    int GetPage() const { return m_Pages.GetPage(); }
    const std::vector<PointListItem>& GetPointList() const { return m_PointList; }
    // The mark of a list item; false outside the list.
    bool IsMarked(int item) const;

protected:
    void CreateControls() override;
    void InitScreen() override;
    void OnDestroyScreen() override;

    void ShowScreen();
    void ShowListPage(int page);
    // The "GOAL" entries of the file from the last to the first; marks for each of them, all clear.
    void FillHistory();
    int ItemCount() const { return static_cast<int>(m_PointList.size()); }
    bool IsRealItem(int item) const;

    static void ListRowCallback(CWnd*, WPARAM, int, int, int userValue, CSkinControl*);
    static void NextPageCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void PrevPageCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void FirstLastCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void BackCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void RemoveCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void SelectAllCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void ClearAllCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void DeleteOkCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);

    std::vector<PointListItem> m_PointList;
    CResultPages m_Pages;
    std::unique_ptr<CPointFile> m_PointFile;

    std::array<CSkinButton*, RESULT_ROWS_PER_PAGE> m_SkinBtnList{};
    std::array<CSkinToggle*, RESULT_ROWS_PER_PAGE> m_SkinBtnListSel{};
    std::array<CSkinText*, RESULT_ROWS_PER_PAGE> m_SkinTxtListDate{};
    CSkinButton* m_SkinBtnRemoveHist = nullptr;
    CSkinText* m_SkinTxtGuide = nullptr;
    CSkinButton* m_SkinBtnRemoveSelAll = nullptr;
    CSkinButton* m_SkinBtnRemoveSelCls = nullptr;

    bool m_DeleteMode = false;
    // One mark per list item, as many as the list holds: every destination of the history can be marked,
    // however long the history setting lets it grow.
    std::vector<bool> m_Marks;
};
