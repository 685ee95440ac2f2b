/*
 * Fills the power status from an installed source, or from the host's when none is installed.
 */
#include "platform/power_status.h"

#include "platform/sysfs_power_supply.h"

namespace {

CPowerSupplySource*& InstalledSource() {
    static CPowerSupplySource* installed = nullptr;
    return installed;
}

CPowerSupplySource& HostSource() {
    // Created on first use and never deleted, so it stays usable during program exit.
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

// Takes no ownership: the source must outlive its installation, and null restores the host's.
CPowerSupplySource* InstallPowerSupplySource(CPowerSupplySource* source) {
    CPowerSupplySource* previous = InstalledSource();
    InstalledSource() = source;
    return previous;
}
