// The device's power status: whether it runs on external power, and how full its battery is.
//
// The figures come from a power supply source: by default the host's own power supplies in sysfs
// (platform/devices/sysfs_power_supply.h), in headless runs a status that the run sets (the headless front
// end installs one), in tests whatever they install. A host without a battery reads as on external power.
#pragma once

#include "platform/base/wintypes.h"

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

// The charge-level bits of BatteryFlag for a percentage (0 to 100); BATTERY_FLAG_UNKNOWN above 100.
BYTE BatteryLevelFlag(int percent);

// A power status that its owner sets: on external power with a full battery until told otherwise.
class CScriptedPowerSupply : public CPowerSupplySource {
public:
    // A percentage above 100 is not known.
    void Set(BYTE acLineStatus, BYTE batteryLifePercent);
    SYSTEM_POWER_STATUS_EX2 ReadPowerStatus() override;
    // How often the status has been read.
    int Reads() const { return m_reads; }

private:
    SYSTEM_POWER_STATUS_EX2 m_status{AC_LINE_ONLINE, BATTERY_FLAG_HIGH, 100};
    int m_reads = 0;
};
