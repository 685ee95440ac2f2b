// The registered-points screen: the user's points listed by category, each row with the point's own flag;
// a row shows the point on the map, opens it for editing or deletes it after a confirmation. The same
// dialog carries the register and edit panel (a name typed on the fifty-key keyboard, a category, one of
// fifty flags), so it has three modes: the list (opened from the main menu), the edit panel of a listed
// point, and the register panel for the point the main map shows (opened there after SetRegisterPoint).
//
// The points live in "POINTPIN.DAT" of the working folder's "MARK\", read and written through a point file
// of the screen's own; each change is saved at once, and the file is written again when the screen goes.
// A category holds at most MAX_REGIST_POINT_CNT points (100 when the setting is 0 or less); the home
// category "自宅" holds one point, which registering a new home replaces.
#pragma once

#include "points/point_categories.h"
#include "points/stored_point_dialog.h"

#include <array>

class CSkinInput;
class CSkinText;
class CSkinToggle;

constexpr int REGIST_MODE_LIST = 0;
constexpr int REGIST_MODE_EDIT = 1;
constexpr int REGIST_MODE_REGISTER = 2;

// The category toggles of the list: every category but the home, whose point is listed under "その他".
constexpr int REGIST_LIST_CATEGORIES = 6;
constexpr int REGIST_KEY_COUNT = 50;
constexpr int REGIST_FLAG_COUNT = 50;
// A name takes at most 32 bytes in the ANSI code page (given to the keyboard as -32).
constexpr int REGIST_NAME_MAX_BYTES = 32;
constexpr int REGIST_DEFAULT_POINT_LIMIT = 100;

class CDlgRegistPoint : public CStoredPointDialog {
public:
    static constexpr UINT IDD = 133;

    CDlgRegistPoint(CCommonServices* common, CNaviEngine* engine, CWnd* parent, int mode);
    ~CDlgRegistPoint() override;

    // The point the register panel stores and its proposed name (cut to 32 bytes); a point at x = 999999
    // takes route following's position when it has one.
    void SetRegisterPoint(const MapPoint& point, CString name);
    // The name without its last characters until it takes at most 32 bytes in the ANSI code page.
    static CString ShortenName(CString name);
    // The category text of a number; "その他" for any number outside 0..6.
    static CString GetCategoryName(int category);

    // ---- The list (each handler plays the click sound first)
    void OnBackButton();
    void OnNextPage();
    void OnPrevPage();
    void OnFirstLastPage();
    void OnAutoRepeat(int phase, int direction) override;
    // Lists the points of the category from the first page; sound only when a control asked.
    void ShowCategory(int category, bool sound = true);
    void OnListRow(int row);
    void OnEditSelectButton();
    void OnRemoveSelectButton();
    void ShowDeleteConfirm();
    void OnDeleteConfirmed();
    void OnDeleteCancelled();

    // ---- The register and edit panel
    // Sets the panel up for the category (c >= 7 is 0, c < 0 is 6): the name proposed or typed, or the
    // notice of a full category with the keyboard off.
    void SelectCategory(int category);
    void OnKeyboardModeButton();
    void OnClearButton();
    void OnCategoryButton();
    void OnFlagModeButton();
    void OnKeyButton(int key);
    void ShowRegisterConfirm();
    void OnRegisterConfirmed();

    // ---- State, for the opener and the tests
    int GetMode() const { return m_Mode; }
    int GetCategory() const { return m_Category; }
    int GetPage() const { return m_Pages.GetPage(); }
    int GetFlagNo() const { return m_FlagNo; }
    bool IsSelectMode() const { return m_SelectMode; }
    const std::vector<PointListItem>& GetPointList() const { return m_PointList; }
    // The entry's text with its pending character.
    CString GetEntryText() const;

protected:
    void CreateControls() override;
    void InitScreen() override;
    void OnDestroyScreen() override;

    // The layout of a mode.
    void SetScreenMode(int mode);
    void ShowListPage(int page);
    // The rows of the category in file order ("自宅" first for category 0), or the no-data row.
    void FillPointList(int category);
    // The entry takes the name; a name of 32 bytes or more keeps its last character pending.
    void SetNameText(const CString& name);
    // Opens the point of the row m_Selected in the edit panel.
    void OpenForEdit();
    // The most points a category may hold.
    int PointLimit() const;
    // Creates the point file on first use.
    CPointFile& PointFile();
    // Points whose category text is that of the category.
    int CountOfCategory(int category);
    // Lays out the fifty keys for m_KeyboardMode, the entry limited to 32 bytes.
    void ApplyKeyboard();
    // Shows or hides the register button and repaints it.
    void ShowSaveButton(bool visible);
    // Tries route following's position for a point that is missing.
    void SettlePosition();
    // The point to register is unknown: it is not stored, and the user is told so.
    void ShowNoPositionNotice();
    // Saves the point file; when that fails the list goes back to what the file holds. False on failure.
    bool SaveOrRestore();
    // A change could not be stored (the point file cannot be written): the user is told so.
    void ShowNotSavedNotice();

    // The static callbacks of the controls; each runs its handler guarded.
    static void BackCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void NextPageCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void PrevPageCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void FirstLastCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void ListRowCallback(CWnd*, WPARAM, int, int, int userValue, CSkinControl*);
    static void CategoryToggleCallback(CWnd*, WPARAM, int, int, int userValue, CSkinControl*);
    static void EditSelectCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void RemoveSelectCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void DeleteOkCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void DeleteCancelCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void KeyCallback(CWnd*, WPARAM, int, int, int userValue, CSkinControl*);
    static void KeyboardModeCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void ClearCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void SavePointCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void CategoryButtonCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void FlagModeCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void RegisterOkCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);

    int m_KeyboardMode = KEYBOARD_HIRAGANA_TABLE;
    int m_Mode = REGIST_MODE_LIST;
    std::vector<PointListItem> m_PointList;
    CResultPages m_Pages;
    int m_Selected = -1;
    std::unique_ptr<CPointFile> m_PointFile;
    int m_Category = POINT_CATEGORY_OTHER;
    int m_EditCategory = -1;

    CString m_ProposedName;
    BOOL m_NoPosition = FALSE;
    MapPoint m_RegisterPoint = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    BOOL m_NameTyped = FALSE;
    CString m_TypedName;

    std::array<CSkinButton*, RESULT_ROWS_PER_PAGE> m_SkinBtnList{};
    std::array<CSkinToggle*, RESULT_ROWS_PER_PAGE> m_SkinBtnListSel{};
    std::array<CSkinButton*, RESULT_ROWS_PER_PAGE> m_SkinBtnListIcon{};
    std::array<CSkinToggle*, REGIST_LIST_CATEGORIES> m_SkinBtnSelGrp{};
    CSkinPicture* m_SkinPicInputRegi = nullptr;
    CSkinInput* m_SkinInput = nullptr;
    std::array<CSkinButton*, REGIST_KEY_COUNT> m_SkinBtnKey{};
    CSkinButton* m_SkinBtnChangeInputType = nullptr;
    CSkinButton* m_SkinBtnInputClear = nullptr;
    CSkinButton* m_SkinBtnSavePoint = nullptr;
    CSkinButton* m_SkinBtnRegistGrp = nullptr;
    CSkinToggle* m_SkinBtnRegistIcon = nullptr;
    CSkinButton* m_SkinBtnFlag = nullptr;
    std::array<CSkinButton*, REGIST_FLAG_COUNT> m_SkinBtnFlagKey{};
    CSkinToggle* m_SkinBtnEditRegi = nullptr;
    CSkinToggle* m_SkinBtnRemoveRegi = nullptr;

    bool m_FlagChoice = false;
    int m_FlagNo = 0;
    bool m_SelectMode = false;
    bool m_SelectForEdit = false;
};
