// The settings screen: six rows of mutually exclusive choices (day and night colours, map view, junction
// zoom, the line to the destination, map font size, sound), the volume, the program's version, and the
// buttons of the factory reset and of the hand-off to the updater, each behind a confirmation pop-up.
//
// The rows are read from the settings store when the screen opens and written back (in memory) when its
// window is destroyed, whatever ended it. The volume and the sound switch act at once. The screen ends with
// SEARCH_END_CURRENT_POSITION, SEARCH_END_BACK, SEARCH_END_QUIT (the updater was started) or
// SEARCH_END_FACTORY_RESET (the reset was confirmed).
#pragma once

#include "app/setting_rows.h"
#include "app/shell_screen.h"

#include <vector>

class CNaviEngine;
class CSkinButton;
class CSkinPicture;
class CSkinText;
class CSkinToggle;

// How long the screen waits before it asks again for a missing updater, and after starting one.
constexpr DWORD UPDATE_RETRY_WAIT_MS = 3000;
constexpr DWORD UPDATE_START_WAIT_MS = 1000;

class CDlgSetting : public CShellScreen {
public:
    static constexpr UINT IDD = 139;

    // The engine is not used.
    CDlgSetting(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgSetting() override;

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    const std::vector<SettingRow>& GetRows() const { return m_Rows; }

    // ---- Building

    void LoadSettings();
    void SetSkin();
    void ShowRows();
    void UpdateScreen();

    // ---- Handlers (slot = the row's slot 0 .. 5)

    void OnSelectPair1(int slot);
    void OnSelectPair2(int slot);
    void OnSelectTriple1(int slot);
    void OnSelectTriple2(int slot);
    void OnSelectTriple3(int slot);
    void OnVolumeUp();
    void OnVolumeDown();
    void OnInitialize();
    void OnResetConfirmed();
    void OnUpdate();
    void OnUpdateConfirmed();

    static void SelectPair1Callback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void SelectPair2Callback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void SelectTriple1Callback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void SelectTriple2Callback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void SelectTriple3Callback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void VolumeUpButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void VolumeDownButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                         CSkinControl* control);
    static void InitializeButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                         CSkinControl* control);
    static void ResetOkButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void UpdateButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    static void UpdateOkButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);

protected:
    // Selects a choice of a slot's pair (group 2) or triple (group 3): checks its toggle, unchecks the
    // others of the group, repaints; the sound row switches the sound.
    void SelectChoice(int slot, int group, int choice);
    // Sets the volume and shows its level.
    void ApplyVolume(int percent);
    void ShowVolumeLevel(int percent);
    // The confirmation of the reset or the update: OK with the callback given, and Cancel.
    void ShowLeavePopup(int height, const CString& title, const CString& message,
                        SkinEventCallback okCallback);
    void ShowResetPopup();
    // OK in either pop-up: the click, the pop-up goes and the wait icon shows.
    void CloseLeavePopup();
    void ShowUpdatePopup();

    std::vector<SettingRow> m_Rows;
    CSkinPicture* m_SkinPicSettingBack = nullptr;
    CSkinPicture* m_SkinPicTitle = nullptr;
    CSkinButton* m_SkinBtnJumpNowPos = nullptr;
    CSkinButton* m_SkinBtnBack = nullptr;
    CSkinToggle* m_SkinBtnSelPair1[SETTING_ROW_SLOTS] = {};
    CSkinToggle* m_SkinBtnSelPair2[SETTING_ROW_SLOTS] = {};
    CSkinToggle* m_SkinBtnSelTriple1[SETTING_ROW_SLOTS] = {};
    CSkinToggle* m_SkinBtnSelTriple2[SETTING_ROW_SLOTS] = {};
    CSkinToggle* m_SkinBtnSelTriple3[SETTING_ROW_SLOTS] = {};
    CSkinButton* m_SkinBtnVolUp = nullptr;
    CSkinButton* m_SkinBtnVolDown = nullptr;
    CSkinPicture* m_SkinPicVol = nullptr;
    CSkinText* m_TxtVer = nullptr;
    CSkinButton* m_SkinBtnInitialize = nullptr;
    CSkinButton* m_SkinBtnUpdate = nullptr;
};
