// The device's power status: whether it runs on external power, and how full its battery is.
//
// The figures come from a power supply source: by default the host's own power supplies in sysfs
// (platform/sysfs_power_supply.h); tests install a source of their own. A host without a battery reads as on
// external power.
#pragma once

#include "platform/wintypes.h"

// ACLineStatus.
constexpr BYTE AC_LINE_OFFLINE = 0x00;
constexpr BYTE AC_LINE_ONLINE = 0x01;
constexpr BYTE AC_LINE_BACKUP_POWER = 0x02;
constexpr BYTE AC_LINE_UNKNOWN = 0xFF;

// BatteryFlag: a combination of the charge level and charging, or one of the last two alone.
constexpr BYTE BATTERY_FLAG_HIGH = 0x01;     // more than 66 %
constexpr BYTE BATTERY_FLAG_LOW = 0x02;      // less than 33 %
constexpr BYTE BATTERY_FLAG_CRITICAL = 0x04; // less than 5 %
constexpr BYTE BATTERY_FLAG_CHARGING = 0x08;
constexpr BYTE BATTERY_FLAG_NO_BATTERY = 0x80;
constexpr BYTE BATTERY_FLAG_UNKNOWN = 0xFF;

// BatteryLifePercent when the charge is not known (no battery, or one that does not say).
constexpr BYTE BATTERY_PERCENTAGE_UNKNOWN = 0xFF;

struct SYSTEM_POWER_STATUS_EX2 {
    BYTE ACLineStatus = AC_LINE_UNKNOWN;
    BYTE BatteryFlag = BATTERY_FLAG_UNKNOWN;
    BYTE BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN; // 0 to 100
};

// Fills the record from the installed source. The figures are read afresh at every call, whatever update
// says. Answers the bytes written, or 0 for a null record or a length below the record's size.
DWORD GetSystemPowerStatusEx2(SYSTEM_POWER_STATUS_EX2* status, DWORD length, BOOL update);

// Where the power status comes from.
class CPowerSupplySource {
public:
    virtual ~CPowerSupplySource() = default;
    virtual SYSTEM_POWER_STATUS_EX2 ReadPowerStatus() = 0;
};

// Installs a source (null: the host's sysfs) and answers the previous one. The caller keeps ownership.
// User-interface thread.
CPowerSupplySource* InstallPowerSupplySource(CPowerSupplySource* source);
