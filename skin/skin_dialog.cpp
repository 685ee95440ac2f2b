/*
 * Routes a screen's window messages and shared button taps into CSkinDialogBase. What the screen's
 * own handlers leave reaches DefWindowProc, where FilterMessage acts first and the framework
 * follows unless the message was marked handled. Taps arrive at static callbacks, which call a
 * member handler through RunGuarded. OnInitDialog must run before a screen creates its canvas or
 * starts timers, because both use m_Owner.
 */
#include "skin/skin_dialog.h"

#include "common/common_services.h"
#include "platform/base/exceptions.h"
#include "skin/search_end_codes.h"
#include "skin/skin_canvas.h"

CSkinDialog::CSkinDialog(UINT templateId, CCommonServices* common, CWnd* parent)
    : CDialog(templateId, parent) {
    m_Common = common;
}

// Bases are destroyed in reverse order of declaration, so CSkinDialogBase deletes the canvas while
// the CDialog part still exists.
CSkinDialog::~CSkinDialog() = default;

BOOL CSkinDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Owner = this;
    return TRUE;
}

LRESULT CSkinDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    BOOL handled = FALSE;
    const LRESULT result = FilterMessage(message, wParam, lParam, &handled);
    // Timers and touches go on to the framework even though the filter has acted on them; its
    // result is then dropped.
    return handled ? result : CDialog::DefWindowProc(message, wParam, lParam);
}

void CSkinDialog::OnTimer(UINT_PTR id) {
    // Calling CSkinDialogBase::OnTimer here as well would run each base timer action twice.
    CDialog::OnTimer(id);
}

void CSkinDialog::OnDestroy() {
    CDialog::OnDestroy();
    ExitWhenCardRemoved();
}

void CSkinDialog::PlayClickSound() {
    if (m_Common)
        m_Common->PlayClickSound();
}

// ---- Shared handlers

void CSkinDialog::OnBack() {
    PlayClickSound();
    EndDialog(SEARCH_END_BACK);
}

void CSkinDialog::OnNextPagePressed() {
    StartAutoRepeat(AUTO_REPEAT_FIRST_DELAY_MS, AUTO_REPEAT_INTERVAL_MS, +1);
}

void CSkinDialog::OnPrevPagePressed() {
    StartAutoRepeat(AUTO_REPEAT_FIRST_DELAY_MS, AUTO_REPEAT_INTERVAL_MS, -1);
}

void CSkinDialog::OnClickSound() {
    PlayClickSound();
}

void CSkinDialog::OnConfirmCancel() {
    PlayClickSound();
    HideConfirmPopup();
}

void CSkinDialog::OnBackWait() {
    PlayClickSound();
    ShowWaitIcon();
    EndDialog(SEARCH_END_BACK);
}

void CSkinDialog::OnJumpNowPos() {
    PlayClickSound();
    ShowWaitIcon();
    EndDialog(SEARCH_END_CURRENT_POSITION);
}

void CSkinDialog::OnKeyboardKey(int key) {
    PlayClickSound();
    // Without the qualifier this call would recurse into itself without end.
    CSkinDialogBase::OnKeyboardKey(key);
    if (m_Canvas)
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CSkinDialog::BackButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSkinDialog::OnBack);
}

void CSkinDialog::NextPageButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSkinDialog::OnNextPagePressed);
}

void CSkinDialog::PrevPageButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSkinDialog::OnPrevPagePressed);
}

void CSkinDialog::ClickSoundCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSkinDialog::OnClickSound);
}

void CSkinDialog::ConfirmCancelButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSkinDialog::OnConfirmCancel);
}

void CSkinDialog::BackWaitButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSkinDialog::OnBackWait);
}

void CSkinDialog::JumpNowPosButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSkinDialog::OnJumpNowPos);
}

void CSkinDialog::KeyboardKeyCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    // The key index is the control's one shared user value, so setting another callback on a key
    // button must pass the same index.
    RunGuarded(owner, &CSkinDialog::OnKeyboardKey, userValue);
}
