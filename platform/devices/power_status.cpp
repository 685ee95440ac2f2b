/*
 * Answers the device's power status from one replaceable source. The installed pointer is looked
 * up at each query, and null selects the sysfs reader.
 */
#include "platform/devices/power_status.h"

#include "platform/devices/sysfs_power_supply.h"

namespace {

// Returning the pointer by reference lets InstallPowerSupplySource replace it.
CPowerSupplySource*& InstalledSource() {
    static CPowerSupplySource* installed = nullptr;
    return installed;
}

// Built at the first query without an installed source and never destroyed, so a query during
// program exit still finds it.
CPowerSupplySource& HostSource() {
    static CSysfsPowerSupply& host = *new CSysfsPowerSupply;
    return host;
}

} // namespace

DWORD GetSystemPowerStatusEx2(SYSTEM_POWER_STATUS_EX2* status, DWORD length, BOOL /*update*/) {
    if (!status || length < sizeof(SYSTEM_POWER_STATUS_EX2))
        return 0;
    CPowerSupplySource* source = InstalledSource();
    *status = (source ? *source : HostSource()).ReadPowerStatus();
    return sizeof(SYSTEM_POWER_STATUS_EX2);
}

CPowerSupplySource* InstallPowerSupplySource(CPowerSupplySource* source) {
    CPowerSupplySource* previous = InstalledSource();
    InstalledSource() = source;
    return previous;
}

BYTE BatteryLevelFlag(int percent) {
    if (percent < 0 || percent > 100)
        return BATTERY_FLAG_UNKNOWN;
    // The bits add up: 4 % gives LOW and CRITICAL (0x06), while 33 to 66 % leaves 0.
    BYTE flag = 0;
    if (percent > 66)
        flag |= BATTERY_FLAG_HIGH;
    if (percent < 33)
        flag |= BATTERY_FLAG_LOW;
    if (percent < 5)
        flag |= BATTERY_FLAG_CRITICAL;
    return flag;
}

void CScriptedPowerSupply::Set(BYTE acLineStatus, BYTE batteryLifePercent) {
    m_status.ACLineStatus = acLineStatus;
    m_status.BatteryLifePercent = batteryLifePercent > 100 ? BATTERY_PERCENTAGE_UNKNOWN : batteryLifePercent;
    // Gets the raw value, so 120 makes the flag unknown as well as the percentage.
    m_status.BatteryFlag = BatteryLevelFlag(batteryLifePercent);
}

SYSTEM_POWER_STATUS_EX2 CScriptedPowerSupply::ReadPowerStatus() {
    ++m_reads;
    return m_status;
}
