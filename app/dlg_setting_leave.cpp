// The two ways out of the settings screen behind a confirmation pop-up: the factory reset, which the
// start-up sequence performs after the screen has ended, and the hand-off to the updater.
#include "app/dlg_setting.h"
#include "app/updater_handoff.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "platform/base/clock.h"
#include "skin/search_end_codes.h"
#include "skin/skin_canvas.h"

namespace {

constexpr UINT kPopupMessageFormat = 0x2010; // DT_WORDBREAK | DT_EDITCONTROL

} // namespace

void CDlgSetting::ShowLeavePopup(int height, const CString& title, const CString& message,
                                 SkinEventCallback okCallback) {
    // A button of the pop-up in the display language: its image, pressed image and mask.
    auto button = [this](const CString& stem, SkinEventCallback callback) {
        return SkinPopupButton{GetLanguageBitmapPath(stem + u".bmp"),
                               GetLanguageBitmapPath(stem + u"_dn.bmp"),
                               GetLanguageBitmapPath(stem + u"_mask.bmp"), callback};
    };
    ShowConfirmPopup(560, height, title, message, button(u"btn_dialog_ok", okCallback), SkinPopupButton{},
                     button(u"btn_dialog_cancel", &CSkinDialog::ConfirmCancelButtonCallback),
                     GetBitmapPath(u"img_dialog_frame.bmp"), CString(), kPopupMessageFormat);
}

void CDlgSetting::ShowResetPopup() {
    ShowLeavePopup(220, u"初期化確認",
                   u"登録地点や目的地履歴も全て消去されます。\n出荷状態に戻してもよろしいですか？",
                   &ResetOkButtonCallback);
}

void CDlgSetting::ShowUpdatePopup() {
    ShowLeavePopup(270, u"アップデート確認",
                   u"アップデート用のメディアを使って、ソフトウェアおよび地図のアップデートを行ないます。"
                   u"アップデートを続ける場合は、スロットにメディアを入れてＯＫボタンを押してください。",
                   &UpdateOkButtonCallback);
}

void CDlgSetting::OnInitialize() {
    PlayClickSound();
    ShowResetPopup();
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgSetting::CloseLeavePopup() {
    PlayClickSound();
    HideConfirmPopup();
    // The pop-up is gone from the screen before the wait icon shows.
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    ShowWaitIcon();
}

void CDlgSetting::OnResetConfirmed() {
    CloseLeavePopup();
    EndDialog(SEARCH_END_FACTORY_RESET);
}

void CDlgSetting::OnUpdate() {
    PlayClickSound();
    ShowUpdatePopup();
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgSetting::OnUpdateConfirmed() {
    CloseLeavePopup();
    const CString updater = m_Common->m_Config ? m_Common->m_Config->GetString(u"UPDATE_PATH") : CString();
    if (HandOverToUpdater(*m_Common, updater)) {
        Sleep(UPDATE_START_WAIT_MS);
        EndDialog(SEARCH_END_QUIT);
        return;
    }
    // No updater to start (none there yet, not a program of the device's folders, or the hand-off could
    // not be written or started): wait, then ask again; the screen stays.
    Sleep(UPDATE_RETRY_WAIT_MS);
    HideWaitIcon();
    ShowUpdatePopup();
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}
