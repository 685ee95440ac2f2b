/*
 * Ties the life of the screen to a window timer that SetSkin starts once the picture is in place.
 * Timer and tap lead to the same end code, and each stops the timer before it ends the dialog. If
 * building fails, OnInitDialog ends the dialog itself.
 */
#include "app/dlg_splash.h"

#include "common/common_services.h"
#include "platform/base/exceptions.h"
#include "skin/search_end_codes.h"
#include "skin/skin_canvas.h"
#include "skin/skin_picture.h"

CDlgSplash::CDlgSplash(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSkinDialog(IDD, common, parent), m_Engine(engine) {}

CDlgSplash::~CDlgSplash() = default;

BOOL CDlgSplash::OnInitDialog() {
    try {
        CSkinDialog::OnInitDialog();
        m_Common->RestoreWindowRect(this);
        if (!SetSkin())
            EndDialog(SEARCH_END_BACK);
    } catch (CException& e) {
        e.Delete();
        // Without its timer the splash would never end.
        EndDialog(SEARCH_END_BACK);
    }
    EndWaitCursor();
    return TRUE;
}

BOOL CDlgSplash::SetSkin() {
    CreateCanvas();
    // Only a lack of memory is answered with FALSE; other exceptions go up to OnInitDialog, which
    // ends the splash as well.
    try {
        m_SkinPicSplash = new CSkinPicture(0, 0, GetBitmapPath(u"splash.bmp"), CString());
    } catch (CMemoryException& e) {
        e.Delete();
        return FALSE;
    }
    m_Canvas->AddControl(m_SkinPicSplash);
    m_SkinPicSplash->SetClickCallback(&CDlgSplash::SplashClickCallback, -1);
    m_SkinPicSplash->SetVisible(true);
    SetTimer(TIMER_SPLASH_END, SPLASH_SHOW_MS);
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    return TRUE;
}

void CDlgSplash::OnTimer(UINT_PTR id) {
    if (id == TIMER_SPLASH_END) {
        // A window timer repeats until it is killed, so it is stopped before the dialog ends.
        KillTimer(TIMER_SPLASH_END);
        EndDialog(SEARCH_END_BACK);
    }
    CSkinDialog::OnTimer(id);
}

void CDlgSplash::OnDestroy() {
    CSkinDialog::OnDestroy();
    DeleteCanvas();
    m_SkinPicSplash = nullptr;
}

void CDlgSplash::OnTap() {
    try {
        // If the click sound throws, the timer is still running and ends the splash later.
        PlayClickSound();
        KillTimer(TIMER_SPLASH_END);
        EndDialog(SEARCH_END_BACK);
    } catch (CException& e) {
        e.Delete();
    }
}

void CDlgSplash::SplashClickCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // The cast is unchecked, so this callback may only be used on controls owned by a CDlgSplash.
    static_cast<CDlgSplash*>(owner)->OnTap();
}
