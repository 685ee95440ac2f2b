/*
 * Describes power supplies as names with attribute lists and stores them either as a folder tree,
 * one file per attribute, or as text of "name/attribute=value" lines. PowerSupplyClassFromText
 * reads that text back, relying on the lines of one supply standing together.
 */
#include "tools/writers/power_supply_writer.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

PowerSupplyDesc MainsSupply(const std::string& name, bool online) {
    return {name, {{"type", "Mains"}, {"online", online ? "1" : "0"}}};
}

PowerSupplyDesc BatterySupply(const std::string& name, int capacity, const std::string& status) {
    return {name,
            {{"type", "Battery"},
             {"present", "1"},
             {"scope", "System"},
             {"capacity", std::to_string(capacity)},
             {"status", status}}};
}

void WritePowerSupplyClass(const fs::path& folder, const std::vector<PowerSupplyDesc>& supplies) {
    fs::create_directories(folder);
    for (const PowerSupplyDesc& supply : supplies) {
        const fs::path supplyFolder = folder / supply.name;
        fs::create_directories(supplyFolder);
        // Each value ends in a newline, as in sysfs; attribute files already there under other
        // names stay.
        for (const auto& [attribute, value] : supply.attributes)
            std::ofstream(supplyFolder / attribute, std::ios::binary | std::ios::trunc) << value << '\n';
    }
}

std::string PowerSupplyClassText(const std::vector<PowerSupplyDesc>& supplies) {
    std::string text;
    // A supply without attributes yields no line, so it does not come back from the text.
    for (const PowerSupplyDesc& supply : supplies)
        for (const auto& [attribute, value] : supply.attributes)
            text += supply.name + "/" + attribute + "=" + value + "\n";
    return text;
}

std::vector<PowerSupplyDesc> PowerSupplyClassFromText(const std::string& text) {
    std::vector<PowerSupplyDesc> supplies;
    std::size_t at = 0;
    while (at < text.size()) {
        // A last line without a newline ends at the end of the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t slash = line.find('/');
        // The search starts at the slash, so an equals sign in the name does no harm, and later
        // ones stay in the value.
        const std::size_t equals = line.find('=', slash == std::string::npos ? 0 : slash);
        if (slash == std::string::npos || equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, slash);
        const std::string attribute = line.substr(slash + 1, equals - slash - 1);
        // A name that returns after another supply's lines opens a new entry.
        if (supplies.empty() || supplies.back().name != name)
            supplies.push_back({name, {}});
        supplies.back().attributes.emplace_back(attribute, line.substr(equals + 1));
    }
    return supplies;
}
