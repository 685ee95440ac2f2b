// The base class of every screen: a framework dialog whose whole client area is a skin canvas, joined to
// CSkinDialogBase. It passes every message that the screen's own handlers leave to the framework through
// the base's message filter, sets the base's owner when the dialog starts, ends the process when the screen
// is destroyed after the storage card was pulled, and holds the button handlers that screens share.
//
// A screen derives from CSkinDialog, builds its canvas and controls in OnInitDialog (after calling
// CSkinDialog::OnInitDialog) and registers the shared callbacks below on its buttons. A screen that handles
// WM_TIMER itself ends its handler with CSkinDialog::OnTimer, through which the base's timers run.
//
// The shared handlers are reached through static callbacks that cast the canvas's owner back to the screen;
// each catches the framework's exceptions, so that a failure leaves the screen open.
#pragma once

#include "platform/base/exceptions.h"
#include "platform/windows/dialog.h"
#include "skin/skin_dialog_base.h"

class CSkinDialog : public CDialog, public CSkinDialogBase {
public:
    CSkinDialog(UINT templateId, CCommonServices* common, CWnd* parent);
    ~CSkinDialog() override;

    BOOL OnInitDialog() override;
    // The base's message filter first; what it does not handle goes on to the framework.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The framework's timer handling, which reaches the base's timers through the message filter.
    void OnTimer(UINT_PTR id) override;
    // Ends the process at once when the program's folder has gone (the storage card was pulled).
    void OnDestroy() override;

    // ---- Shared handlers

    // Click sound, then the screen ends with SEARCH_END_BACK.
    void OnBack();
    // The press of a next-page or previous-page button: the auto-repeat starts, without a sound.
    void OnNextPagePressed();
    void OnPrevPagePressed();
    void OnClickSound();
    // Click sound, then the confirmation pop-up hides.
    void OnConfirmCancel();
    // Click sound, the wait icon, then the screen ends with SEARCH_END_BACK.
    void OnBackWait();
    // The current-position button: click sound, the wait icon, then the screen ends with
    // SEARCH_END_CURRENT_POSITION.
    void OnJumpNowPos();
    // A tap on a key of the on-screen keyboard: click sound, the base's CSkinDialogBase::OnKeyboardKey,
    // repaint. Hides the base's function of the same name; a screen that has played the click itself calls
    // that one.
    void OnKeyboardKey(int key);

    static void BackButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);
    static void NextPageButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void PrevPageButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void ClickSoundCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);
    static void ConfirmCancelButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                            CSkinControl* control);
    static void BackWaitButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void JumpNowPosButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                         CSkinControl* control);
    // The click callback of every key button of the on-screen keyboard, with the key index as user value.
    static void KeyboardKeyCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);

protected:
    // Plays the click sound of the common-services object.
    void PlayClickSound();
};

// Runs a handler of the screen that owns the canvas; a framework exception ends it quietly.
template <class Screen, class... Params, class... Args>
void RunGuarded(CWnd* owner, void (Screen::*handler)(Params...), Args... args) {
    try {
        (static_cast<Screen*>(owner)->*handler)(args...);
    } catch (CException& e) {
        e.Delete();
    }
}
