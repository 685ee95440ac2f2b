// What the stored-point screens share on top of the search screens' frame: the rows of a stored-point list,
// the "POINTPIN.DAT" point file of the working folder with the skin folder for its flags, the page controls
// of a list at a column of the screen, and the OK / Cancel confirmation pop-up.
#pragma once

#include "common/map_point.h"
#include "points/point_file.h"
#include "search/result_pages.h"
#include "search/search_dialog.h"

class CSkinText;

#include <memory>
#include <vector>

// One row of a stored-point list: the point's index in its file (-1 for the no-data row), its name and its
// position.
struct PointListItem {
    int index = -1;
    CString name;
    MapPoint position = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
};

// Where the page controls of a list stand: the label, the previous and next buttons and the first / last
// button, all in one column.
struct PageControlPlaces {
    int x;
    int labelY;
    int previousY;
    int nextY;
    int firstLastY;
};

class CStoredPointDialog : public CSearchDialog {
public:
    using CSearchDialog::CSearchDialog;

    // The working folder's "MARK\POINTPIN.DAT", its flags named in the program folder's skin folder.
    static std::unique_ptr<CPointFile> OpenPointPin(CCommonServices* common);
    // Saves the file; when that fails the list in memory goes back to what the file holds, so that a change
    // that was not stored is never shown as stored. False on failure.
    static bool SaveOrReload(CPointFile& file);

protected:
    // The page label (22/700, white, centred) and the three page buttons at the column; the clicks go to the
    // screen's handlers, the presses of the previous and next buttons arm the fast scroll. All start hidden.
    void CreateListPageControls(CResultPages& pages, const PageControlPlaces& places,
                                SkinEventCallback previousClick, SkinEventCallback nextClick,
                                SkinEventCallback firstLastClick);
    // Forgets the page controls when the canvas goes.
    void ForgetListPageControls(CResultPages& pages);
    // The 433 x 230 confirmation with OK on the left and Cancel on the right, the message in two centred
    // lines, over the dialog frame. Does not repaint.
    void ShowOkCancelConfirm(const CString& title, const CString& message, SkinEventCallback ok,
                             SkinEventCallback cancel);
    // The same pop-up with one OK button in the middle, which only closes it.
    void ShowNotice(const CString& title, const CString& message);
    // "確認" or "Confirmation".
    CString ConfirmTitle() const;
    // The full name of a flag file of a stored point: the skin folder and the name; empty stays empty.
    CString FlagPath(const CString& fileName) const;

    // The page controls, on the canvas.
    CSkinText* m_SkinTxtPage = nullptr;
    CSkinButton* m_SkinBtnNextPage = nullptr;
    CSkinButton* m_SkinBtnPrevPage = nullptr;
    CSkinButton* m_SkinBtnNextPrev = nullptr;
};
