/*
 * Builds the header and the text style that the shell's screens have in common. The title and
 * button methods create a control, add it to m_Canvas and only then style it or set its callback,
 * so the canvas must exist before they are called.
 */
#include "app/shell_screen.h"

#include "app/skin_texts.h"
#include "common/common_services.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_picture.h"

CString CShellScreen::GetLanguageBitmapPath(const CString& fileName) const {
    return GetBitmapPath(m_Common->GetLanguagePrefix() + fileName);
}

void CShellScreen::StyleText(CSkinControl* control, int height, UINT format, bool outlined) {
    control->SetFont(SKIN_TEXT_FACE, height, 0, 700, 0, 5);
    control->SetTextColor(SKIN_TEXT_WHITE);
    // Without the flag an outline colour set earlier stays as it is.
    if (outlined)
        control->SetOutlineColor(SKIN_TEXT_BLACK);
    control->SetTextFormat(format);
}

CSkinPicture* CShellScreen::AddTitle(const CString& text) {
    auto* title = new CSkinPicture(0, 5, GetBitmapPath(u"img_title.bmp"), CString());
    m_Canvas->AddControl(title);
    StyleText(title, 32, SKIN_TEXT_LINE_LEFT, true);
    title->SetMargins(30, 0, 0, 0);
    title->SetText(text);
    return title;
}

// A new language prefix needs its own copies of both bitmaps here and in AddBackButton; the
// title's bitmap is the same for every language.
CSkinButton* CShellScreen::AddJumpNowPosButton() {
    auto* button = new CSkinButton(500, 7, GetLanguageBitmapPath(u"btn_jump_now_pos_search.bmp"), CString(),
                                   GetLanguageBitmapPath(u"btn_jump_now_pos_search_dn.bmp"), CString());
    m_Canvas->AddControl(button);
    button->SetClickCallback(&CSkinDialog::JumpNowPosButtonCallback, -1);
    return button;
}

CSkinButton* CShellScreen::AddBackButton(SkinEventCallback callback) {
    auto* button = new CSkinButton(630, 7, GetLanguageBitmapPath(u"btn_back_search.bmp"), CString(),
                                   GetLanguageBitmapPath(u"btn_back_search_dn.bmp"), CString());
    m_Canvas->AddControl(button);
    button->SetClickCallback(callback, -1);
    return button;
}

void CShellScreen::AddBatteryIcon() {
    CreateBatteryIcon(760, 12);
    // The icon must exist before this update, which saves waiting a whole timer period for the
    // first one.
    UpdateBatteryIcon(TRUE);
    SetTimer(TIMER_BATTERY_ICON, BATTERY_ICON_PERIOD_MS);
}
