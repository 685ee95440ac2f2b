// The battery icon of the screens and the power-off countdown that opens when external power is removed.
#include "common/common_services.h"
#include "platform/base/exceptions.h"
#include "platform/devices/power_status.h"
#include "skin/skin_canvas.h"
#include "skin/skin_dialog_base.h"
#include "skin/skin_picture.h"

namespace {

const CString kBatteryMask = u"img_batte_mask.bmp";
// Every this many calls the battery icon is set again even when its name has not changed.
constexpr int kForcedIconCalls = 20;

// What every screen shares about the power-off countdown: one opens for each removal of external power,
// however many screens watch the battery, and never while one is open.
struct PowerOffWatch {
    PowerOffDialogFactory factory = nullptr;
    bool open = false;
    // A countdown has been opened since external power was last seen.
    bool removalAnswered = false;
};

PowerOffWatch& Watch() {
    static PowerOffWatch watch;
    return watch;
}

// External power, or a status the platform cannot tell (it reports 255 then): a device must not switch
// itself off on a reading it does not have.
bool OnExternalPower(const SYSTEM_POWER_STATUS_EX2& status) {
    return status.ACLineStatus == AC_LINE_ONLINE || status.ACLineStatus == AC_LINE_UNKNOWN ||
           status.BatteryLifePercent > 100;
}

SYSTEM_POWER_STATUS_EX2 ReadPowerStatus() {
    SYSTEM_POWER_STATUS_EX2 status;
    if (!GetSystemPowerStatusEx2(&status, sizeof status, TRUE))
        status = SYSTEM_POWER_STATUS_EX2{};
    return status;
}

const char16_t* BatteryIconOf(int percent) {
    if (percent < 20)
        return u"img_batte_00.bmp";
    if (percent < 40)
        return u"img_batte_01.bmp";
    if (percent < 60)
        return u"img_batte_02.bmp";
    if (percent < 75)
        return u"img_batte_03.bmp";
    if (percent < 90)
        return u"img_batte_04.bmp";
    return u"img_batte_05.bmp";
}

// Marks the one countdown that may be open.
class CPowerOffDialogScope {
public:
    CPowerOffDialogScope() { Watch().open = true; }
    ~CPowerOffDialogScope() { Watch().open = false; }
    CPowerOffDialogScope(const CPowerOffDialogScope&) = delete;
    CPowerOffDialogScope& operator=(const CPowerOffDialogScope&) = delete;
};

} // namespace

BOOL CSkinDialogBase::GetBatteryIconName(CString& name) {
    const SYSTEM_POWER_STATUS_EX2 status = ReadPowerStatus();
    const bool external = OnExternalPower(status);
    name = external ? BATTERY_ICON_ON_LINE : CString(BatteryIconOf(status.BatteryLifePercent));
    if (external)
        Watch().removalAnswered = false;
    if (++m_BatteryCallCount > kForcedIconCalls) {
        m_BatteryCallCount = 0;
        return TRUE;
    }
    return FALSE;
}

int CSkinDialogBase::GetBatteryPercent() {
    const SYSTEM_POWER_STATUS_EX2 status = ReadPowerStatus();
    return OnExternalPower(status) ? -1 : status.BatteryLifePercent;
}

void CSkinDialogBase::SetBatteryImages(const CString& name) {
    m_SkinPicPowerM->SetImages(GetBitmapPath(name), GetBitmapPath(kBatteryMask));
    m_SkinPicPowerM->SetDirty(true);
}

void CSkinDialogBase::CreateBatteryIcon(int x, int y) {
    CString name;
    GetBatteryIconName(name);
    CSkinPicture* icon = nullptr;
    try {
        icon = new CSkinPicture(x, y, GetBitmapPath(name), GetBitmapPath(kBatteryMask));
    } catch (CMemoryException&) {
        m_Common->ShowSystemError(u"メモリが足りません[MAIN_MAP][m_SkinPicPowerM]");
        throw;
    }
    m_Canvas->AddControl(icon);
    m_SkinPicPowerM = icon;
    m_BatteryIconName = name;
    icon->SetVisible(true);
}

void CSkinDialogBase::UpdateBatteryIcon(BOOL powerOffOnUnplug) {
    CString name;
    GetBatteryIconName(name);
    if (m_SkinPicPowerM) {
        SetBatteryImages(name);
        m_BatteryIconName = name;
    }
    m_PowerOffOnUnplug = powerOffOnUnplug;
}

void CSkinDialogBase::RefreshBatteryIcon() {
    CString name;
    const BOOL forced = GetBatteryIconName(name);
    if ((name == m_BatteryIconName && !forced) || !m_SkinPicPowerM)
        return;
    SetBatteryImages(name);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    const bool unplugged = m_BatteryIconName == BATTERY_ICON_ON_LINE && name != BATTERY_ICON_ON_LINE;
    // Recorded before the countdown opens: in its loop this screen's timer goes on expiring and must see
    // no change.
    m_BatteryIconName = name;
    // Every screen of the stack sees the removal at its own timer: the first one answers it for all.
    if (!unplugged || !m_PowerOffOnUnplug || Watch().open || Watch().removalAnswered)
        return;
    Watch().removalAnswered = true;
    OnPowerOffDialog(TRUE);
    const int result = RunPowerOffDialog();
    OnPowerOffDialogClosed(result);
    OnPowerOffDialog(FALSE);
}

int CSkinDialogBase::RunPowerOffDialog() {
    if (!Watch().factory || Watch().open)
        return -1;
    std::unique_ptr<CDialog> dialog;
    try {
        dialog = Watch().factory(m_Common, m_Owner);
    } catch (CMemoryException&) {
        return -1;
    }
    if (!dialog)
        return -1;
    CPowerOffDialogScope scope;
    return static_cast<int>(dialog->DoModal());
}

void CSkinDialogBase::SetPowerOffDialogFactory(PowerOffDialogFactory factory) {
    Watch().factory = factory;
}

bool CSkinDialogBase::IsPowerOffDialogOpen() {
    return Watch().open;
}
