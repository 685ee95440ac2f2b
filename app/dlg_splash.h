// The splash screen of the start-up: one full-screen picture that closes itself after three seconds or at
// the first tap on it. It ends with SEARCH_END_BACK.
#pragma once

#include "skin/skin_dialog.h"

class CNaviEngine;
class CSkinPicture;

// The splash's window timer and how long it stays.
constexpr UINT_PTR TIMER_SPLASH_END = 1;
constexpr UINT SPLASH_SHOW_MS = 3000;

class CDlgSplash : public CSkinDialog {
public:
    static constexpr UINT IDD = 104;

    // The engine is kept but not used.
    CDlgSplash(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgSplash() override;

    // Builds the picture and starts the timer. A splash whose picture cannot be made ends at once, so that
    // the start-up never waits on it.
    BOOL OnInitDialog() override;
    // The canvas with the picture, and the timer; FALSE when the picture cannot be made (no timer then).
    BOOL SetSkin();
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    // A tap on the picture: click sound, and the splash ends.
    void OnTap();
    static void SplashClickCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);

protected:
    [[maybe_unused]] CNaviEngine* m_Engine;
    CSkinPicture* m_SkinPicSplash = nullptr;
};
