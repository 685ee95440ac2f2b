/*
 * Shows a countdown and, if nothing stops it, sends the power-off key. Two timers follow each
 * other: the count timer drives OnCountTick once a second, and at zero it gives way to the splash
 * timer, which leads to OnSwitchOff. Returning external power or a tap on the button ends the
 * dialog early, without the key. m_Count carries the state from tick to tick.
 */
#include "app/dlg_power_off.h"

#include "common/common_services.h"
#include "platform/base/exceptions.h"
#include "platform/windows/keyboard_event.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

namespace {

constexpr UINT kTickMs = 1000;
constexpr UINT kSplashMs = 2000;
const CString kDigitsFont = u"ＭＳ ゴシック";
constexpr COLORREF kDigitsColour = RGB(255, 153, 0);

} // namespace

CDlgPowerOff::CDlgPowerOff(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSkinDialog(IDD, common, parent), m_Engine(engine) {}

CDlgPowerOff::~CDlgPowerOff() = default;

std::unique_ptr<CDialog> CDlgPowerOff::CreateForBatteryWatch(CCommonServices* common, CWnd* parent) {
    // No engine is handed over; the methods here do not use m_Engine. The caller owns the dialog.
    return std::make_unique<CDlgPowerOff>(common, nullptr, parent);
}

void CDlgPowerOff::RegisterWithBatteryWatch() {
    // The base class gets a function that returns a plain CDialog, so it can open this dialog
    // without knowing its type.
    CSkinDialogBase::SetPowerOffDialogFactory(&CDlgPowerOff::CreateForBatteryWatch);
}

BOOL CDlgPowerOff::OnInitDialog() {
    try {
        CSkinDialog::OnInitDialog();
        m_Common->RestoreWindowRect(this);
        if (!SetSkin()) {
            EndDialog(SEARCH_END_BACK);
            return TRUE;
        }
        m_SkinPicBack->SetVisible(true);
        m_SkinBtnPowerOff->SetVisible(true);
        m_SkinTextCount->SetVisible(true);
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
        // The count is set before the timer starts, so the first tick finds a valid value.
        m_Count = POWER_OFF_COUNT_SECONDS;
        SetTimer(TIMER_POWER_OFF_COUNT, kTickMs);
    } catch (CException& e) {
        e.Delete();
        EndDialog(SEARCH_END_BACK);
    }
    return TRUE;
}

BOOL CDlgPowerOff::SetSkin() {
    CreateCanvas();
    const CString language = m_Common->GetLanguagePrefix();
    m_SkinPicBack = new CSkinPicture(0, 0, GetBitmapPath(u"img_poweroff_check.bmp"), CString());
    m_Canvas->AddControl(m_SkinPicBack);
    m_SkinBtnPowerOff = new CSkinButton(
        357, 393, GetBitmapPath(language + u"btn_poweroff.bmp"), GetBitmapPath(u"btn_mask_01.bmp"),
        GetBitmapPath(language + u"btn_poweroff_dn.bmp"), GetBitmapPath(u"btn_mask_01.bmp"));
    m_Canvas->AddControl(m_SkinBtnPowerOff);
    m_Canvas->SetControlClickCallback(m_SkinBtnPowerOff, &CDlgPowerOff::PowerOffButtonCallback);
    try {
        m_SkinTextCount = new CSkinText(140, 220, 100, 60);
    } catch (CMemoryException&) {
        // The failure is reported as 0, and OnInitDialog then ends the dialog before using the
        // missing text control.
        return 0;
    }
    m_Canvas->AddControl(m_SkinTextCount);
    m_SkinTextCount->SetFont(kDigitsFont, 44, 0, 700, 0, 5);
    m_SkinTextCount->SetTextFormat(0);
    m_SkinTextCount->SetTextColor(kDigitsColour);
    m_SkinTextCount->SetOutlineColor(RGB(0, 0, 0));
    m_SkinTextCount->SetVisible(true);
    // This text stands until the first tick, a second later, writes m_Count.
    m_SkinTextCount->SetText(u"15");
    return 1;
}

void CDlgPowerOff::OnTimer(UINT_PTR id) {
    if (id == TIMER_POWER_OFF_COUNT)
        OnCountTick();
    else if (id == TIMER_POWER_OFF_SWITCH)
        OnSwitchOff();
    // The base class sees each timer, including the two handled here.
    CSkinDialog::OnTimer(id);
}

void CDlgPowerOff::OnCountTick() {
    CString digits;
    // The count is shown before it is lowered, so a start of 3 shows 3, 2, 1, 0 on four ticks, and
    // the fourth goes on to the splash.
    digits.Format(u"%2d", m_Count);
    m_SkinTextCount->SetText(digits);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    if (GetBatteryPercent() == -1) {
        // External power is back.
        PlayClickSound();
        KillTimer(TIMER_POWER_OFF_COUNT);
        // EndDialog does not leave this method. A value above zero makes the test below return,
        // even if the count had already reached 0, so the splash and the key are skipped.
        m_Count = 20;
        EndDialog(SEARCH_END_BACK);
    }
    if (m_Count > 0) {
        --m_Count;
        return;
    }
    // Time is up: the splash picture without the button, then the power-off key.
    KillTimer(TIMER_POWER_OFF_COUNT);
    PlayClickSound();
    m_SkinTextCount->SetText(CString());
    m_SkinPicBack->SetImages(GetBitmapPath(u"splash.bmp"), CString());
    m_SkinPicBack->SetDirty(true);
    // Hidden so that the splash offers no button during its two seconds.
    m_SkinBtnPowerOff->SetVisible(false);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    SetTimer(TIMER_POWER_OFF_SWITCH, kSplashMs);
}

void CDlgPowerOff::OnSwitchOff() {
    // Window timers repeat, so this one is stopped before the key is sent. The press and the
    // release follow as a pair.
    KillTimer(TIMER_POWER_OFF_SWITCH);
    keybd_event(static_cast<BYTE>(VK_OFF), 0, KEYEVENTF_SILENT, 0);
    keybd_event(static_cast<BYTE>(VK_OFF), 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    EndDialog(SEARCH_END_BACK);
}

void CDlgPowerOff::OnDestroy() {
    try {
        CSkinDialog::OnDestroy();
        DeleteCanvas();
    } catch (CException& e) {
        e.Delete();
    }
}

void CDlgPowerOff::OnPowerOffButton() {
    try {
        PlayClickSound();
        // The button calls off the countdown and closes the dialog; it sends no key itself.
        KillTimer(TIMER_POWER_OFF_COUNT);
        EndDialog(SEARCH_END_BACK);
    } catch (CException& e) {
        e.Delete();
    }
}

void CDlgPowerOff::PowerOffButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // The cast is unchecked, so the callback may be set only on controls of this dialog.
    static_cast<CDlgPowerOff*>(owner)->OnPowerOffButton();
}
