// The host's power supplies in sysfs: a class folder with any supplies and attribute texts.
#include "platform/devices/sysfs_power_supply.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/power_supply_writer.h"

#include <filesystem>

namespace {

// A folder or file name the harness may write: not empty, not "." or "..", no slash.
bool Writable(const std::string& name) {
    // The length counts bytes, not characters. An embedded NUL is refused because the host's file
    // calls would end the path there.
    return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    PowerSupplyDesc energy = BatterySupply("BAT1", 0, "Discharging");
    energy.attributes.emplace_back("energy_now", "31000000");
    energy.attributes.emplace_back("energy_full", "62000000");
    PowerSupplyDesc mouse = BatterySupply("hidpp_battery_0", 10, "Discharging");
    mouse.attributes.emplace_back("scope", "Device");
    // Beside ordinary supplies the seeds hold values out of range: a level of 250, a capacity of
    // -7, an empty status and a 20-digit number too large for 64 bits.
    return {
        PowerSupplyClassText({MainsSupply("AC", true), BatterySupply("BAT0", 80, "Charging")}),
        PowerSupplyClassText({MainsSupply("AC", false), BatterySupply("BAT0", 55, "Discharging"), energy}),
        PowerSupplyClassText({mouse, BatterySupply("BAT0", 250, "Full")}),
        PowerSupplyClassText({{"BAT0", {{"type", "Battery"}, {"capacity", "-7"}, {"status", ""}}},
                              {"USB", {{"type", "USB"}, {"online", "99999999999999999999"}}}}),
    };
}

void FuzzOne(std::string_view bytes) {
    const std::filesystem::path folder = FuzzDevice().Base() / "power_supply";
    // Without this, supplies written for an earlier input would still be in the folder and the
    // result would depend on the order of inputs.
    std::filesystem::remove_all(folder);
    std::vector<PowerSupplyDesc> supplies = PowerSupplyClassFromText(std::string(bytes));
    // Must come before the writing, since names from the input become parts of host paths: "../x"
    // would land outside the folder.
    std::erase_if(supplies, [](const PowerSupplyDesc& supply) { return !Writable(supply.name); });
    for (PowerSupplyDesc& supply : supplies)
        std::erase_if(supply.attributes, [](const auto& attribute) { return !Writable(attribute.first); });
    WritePowerSupplyClass(folder, supplies);
    // The status is dropped, and no exception is caught here.
    CSysfsPowerSupply(folder).ReadPowerStatus();
}
