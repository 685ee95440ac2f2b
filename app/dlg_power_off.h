// The power-off countdown: the full-screen screen that the battery watch of the skin screens opens when
// external power is removed. It counts 15 seconds down in large digits; when external power comes back, or
// the user taps its button, it closes and the program goes on. When the count runs out it shows the splash
// picture for 2 seconds and then presses the device's power-off key, which ends the program cleanly (the
// host itself is never switched off). It ends with SEARCH_END_BACK on every path.
#pragma once

#include "skin/skin_dialog.h"

class CNaviEngine;
class CSkinButton;
class CSkinPicture;
class CSkinText;

// The countdown's window timers: the tick every second, and the switch-off after the splash picture.
constexpr UINT_PTR TIMER_POWER_OFF_COUNT = 100;
constexpr UINT_PTR TIMER_POWER_OFF_SWITCH = 101;
constexpr int POWER_OFF_COUNT_SECONDS = 15;

class CDlgPowerOff : public CSkinDialog {
public:
    static constexpr UINT IDD = 155;

    // The engine is not used; the battery watch passes none.
    CDlgPowerOff(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgPowerOff() override;

    // Makes the countdown that the battery watch of every skin screen runs (CSkinDialogBase).
    static std::unique_ptr<CDialog> CreateForBatteryWatch(CCommonServices* common, CWnd* parent);
    // Registers CreateForBatteryWatch with the skin screens; the program does it once at start.
    static void RegisterWithBatteryWatch();

    // Builds the screen and starts the countdown; a screen that cannot be built closes at once, and the
    // device stays on.
    BOOL OnInitDialog() override;
    // Builds the canvas with the picture, the button and the digits; 0 when the digits cannot be made.
    BOOL SetSkin();
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnPowerOffButton();
    static void PowerOffButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);

    int GetCount() const { return m_Count; }

private:
    void OnCountTick();
    void OnSwitchOff();

    [[maybe_unused]] CNaviEngine* m_Engine;
    // Seconds left.
    int m_Count = POWER_OFF_COUNT_SECONDS;
    CSkinPicture* m_SkinPicBack = nullptr;
    CSkinText* m_SkinTextCount = nullptr;
    CSkinButton* m_SkinBtnPowerOff = nullptr;
};
