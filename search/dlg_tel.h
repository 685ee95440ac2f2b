// The telephone-number search: the user types a number on a twelve-key pad, the screen looks it up in the
// telephone data and shows the name of the place found on a button that, tapped, ends the screen with the
// place. Japanese texts only. A screen run again shows the last number and the last result.
#pragma once

#include "engine/telephone_data.h"
#include "search/search_dialog.h"

class CSkinInput;

constexpr int TEL_PAD_KEYS = 12;
// The most characters the number line holds.
constexpr int TEL_NUMBER_MAX_LENGTH = 13;

class CDlgTel : public CSearchDialog {
public:
    static constexpr UINT IDD = 135;

    CDlgTel(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgTel() override;

    // A pad key: the keyboard types it on the number line; a result shown goes.
    void OnKey(int key);
    // Looks the number up (hyphens removed, read as a decimal number).
    void OnSearch();
    // Empties the number line and the result.
    void OnClear();
    // The result button: the screen ends with the place found.
    void OnViewMap();

    static void KeyButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void SearchButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    static void ClearButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void ViewMapButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);

    // The number on the line, committed and pending text.
    CString GetNumberText() const;
    bool IsFound() const { return m_Found != 0; }

protected:
    void CreateControls() override;
    // The last result as it was, and the number kept from the last run on the line.
    void InitScreen() override;
    // Keeps the number on the line for the next run.
    void OnDestroyScreen() override;

private:
    // Shows the screen's controls, the result button enabled while found, and the record's name and address
    // as the result's texts.
    void ShowResult(int found);

    int m_Found = 0;
    TelRecord m_Record;
    CString m_SavedNumber;

    CSkinButton* m_SkinBtnKey[TEL_PAD_KEYS] = {};
    CSkinPicture* m_SkinPicInputFrame = nullptr;
    CSkinInput* m_SkinInput = nullptr;
    CSkinButton* m_SkinBtnSearch = nullptr;
    CSkinButton* m_SkinBtnResult = nullptr;
    CSkinButton* m_SkinBtnClear = nullptr;
};
