// The host's power supplies as the kernel's power_supply class shows them: one folder per supply, each with
// small text attributes.
//
// - Supplies whose "scope" is "Device" (the battery of a mouse or a headset) do not power the host and are
//   passed over, as are batteries whose "present" is 0.
// - Every other supply that is not a battery (mains, USB, wireless, UPS) says in "online" whether it feeds
//   the host. When one of them is online the host is on external power; when there are such supplies and
//   none is online it is not. Without any, the batteries' "status" decides: Discharging means on battery,
//   Charging, Full or Not charging on external power, anything else unknown.
// - The charge is the mean of the batteries' percentages: "capacity", else "energy_now" over "energy_full",
//   else "charge_now" over "charge_full"; unknown when no battery gives one.
// - Without a battery the host is on external power, whatever its other supplies say.
// A missing or unreadable class folder holds no supplies.
#pragma once

#include "platform/devices/power_status.h"

#include <filesystem>

class CSysfsPowerSupply : public CPowerSupplySource {
public:
    explicit CSysfsPowerSupply(std::filesystem::path classFolder = "/sys/class/power_supply");

    SYSTEM_POWER_STATUS_EX2 ReadPowerStatus() override;

private:
    std::filesystem::path m_classFolder;
};
