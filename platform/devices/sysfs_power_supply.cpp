/*
 * Condenses a folder of power supplies into one status record. ReadPowerStatus walks the folder
 * once and lets AddBattery and AddLineSupply add to a Survey; only then do LineStatus and
 * BatteryFlag judge the totals. The tallies are sums and or-ed flags, so the order in which the
 * folder lists its supplies does not matter. An attribute that is missing or malformed travels as
 * nullopt, which keeps it apart from a real 0. Nothing is cached between reads.
 */
#include "platform/devices/sysfs_power_supply.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Attributes are a line of text; anything longer than this is not one of the attributes read here.
constexpr std::size_t kAttributeLimit = 64;

// The attribute's text without surrounding white space; nothing when it cannot be read.
std::optional<std::string> ReadAttribute(const fs::path& supply, const char* name) {
    // O_NONBLOCK keeps the open from waiting should the path name a FIFO, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = open((supply / name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    char buffer[kAttributeLimit];
    // One read is made, so a longer text is cut at the limit rather than refused. An empty
    // attribute gives an empty string, not nullopt.
    const ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    if (got < 0)
        return std::nullopt;
    std::string_view text(buffer, static_cast<std::size_t>(got));
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The whole text must be one decimal number: "85" gives 85, while "85%", an empty text or a value
// too large for long long gives nullopt.
std::optional<long long> ReadNumber(const fs::path& supply, const char* name) {
    const std::optional<std::string> text = ReadAttribute(supply, name);
    if (!text)
        return std::nullopt;
    long long value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// now / full in percent, when both are there and full is positive.
std::optional<int> Ratio(const fs::path& supply, const char* nowName, const char* fullName) {
    const std::optional<long long> now = ReadNumber(supply, nowName);
    const std::optional<long long> full = ReadNumber(supply, fullName);
    if (!now || !full || *full <= 0 || *now < 0)
        return std::nullopt;
    // Working in double keeps now * 100 from overflowing. 2345 of 5000 is 46.9 and rounds to 47; a
    // battery above its full figure is capped at 100 before the cast.
    const double percent = std::round(static_cast<double>(*now) * 100.0 / static_cast<double>(*full));
    return static_cast<int>(std::min(percent, 100.0));
}

std::optional<int> BatteryPercent(const fs::path& supply) {
    if (const std::optional<long long> capacity = ReadNumber(supply, "capacity"))
        return static_cast<int>(std::clamp<long long>(*capacity, 0, 100));
    if (const std::optional<int> energy = Ratio(supply, "energy_now", "energy_full"))
        return energy;
    return Ratio(supply, "charge_now", "charge_full");
}

// Running totals over all supplies. percentCount is kept apart from batteries because a battery
// may give no percentage, and it must not pull the mean down.
struct Survey {
    int batteries = 0;
    int percentSum = 0;
    int percentCount = 0;
    bool charging = false;
    bool discharging = false;
    // Charging, Full or Not charging: a battery that is not being drained.
    bool fed = false;
    int lineSupplies = 0;
    bool lineOnline = false;
};

void AddBattery(const fs::path& supply, Survey& survey) {
    // A missing "present" is nullopt, which does not equal 0, so such a battery still counts.
    if (ReadNumber(supply, "present") == 0)
        return;
    ++survey.batteries;
    if (const std::optional<int> percent = BatteryPercent(supply)) {
        survey.percentSum += *percent;
        ++survey.percentCount;
    }
    // Without a readable status the battery is counted but sets none of the three flags.
    const std::string status = ReadAttribute(supply, "status").value_or("");
    survey.charging = survey.charging || status == "Charging";
    survey.discharging = survey.discharging || status == "Discharging";
    survey.fed = survey.fed || status == "Charging" || status == "Full" || status == "Not charging";
}

void AddLineSupply(const fs::path& supply, Survey& survey) {
    // A supply that does not say is left out of lineSupplies; counting it would make LineStatus
    // answer offline instead of asking the batteries.
    const std::optional<long long> online = ReadNumber(supply, "online");
    if (!online)
        return;
    ++survey.lineSupplies;
    survey.lineOnline = survey.lineOnline || *online != 0;
}

BYTE LineStatus(const Survey& survey) {
    if (survey.batteries == 0 || survey.lineOnline)
        return AC_LINE_ONLINE;
    if (survey.lineSupplies > 0)
        return AC_LINE_OFFLINE;
    // Draining wins over feeding: with one battery Discharging and another Full the answer is
    // offline.
    if (survey.discharging)
        return AC_LINE_OFFLINE;
    return survey.fed ? AC_LINE_ONLINE : AC_LINE_UNKNOWN;
}

BYTE BatteryFlag(const Survey& survey, int percent) {
    if (survey.batteries == 0)
        return BATTERY_FLAG_NO_BATTERY;
    const BYTE level = BatteryLevelFlag(percent);
    // The unknown value has all bits set already, so charging is not added to it. At 80 % and
    // charging the result is 0x01 | 0x08 = 0x09.
    if (level == BATTERY_FLAG_UNKNOWN)
        return level;
    return survey.charging ? static_cast<BYTE>(level | BATTERY_FLAG_CHARGING) : level;
}

} // namespace

CSysfsPowerSupply::CSysfsPowerSupply(fs::path classFolder) : m_classFolder(std::move(classFolder)) {}

SYSTEM_POWER_STATUS_EX2 CSysfsPowerSupply::ReadPowerStatus() {
    Survey survey;
    std::error_code error;
    // The error_code forms do not throw for a folder that is missing or fails midway; the loop
    // ends and the supplies tallied so far are used.
    for (fs::directory_iterator it(m_classFolder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& supply = it->path();
        if (ReadAttribute(supply, "scope") == "Device")
            continue;
        const std::optional<std::string> type = ReadAttribute(supply, "type");
        if (!type)
            continue;
        if (*type == "Battery")
            AddBattery(supply, survey);
        else
            AddLineSupply(supply, survey);
    }
    // The mean is cut to a whole number: 50 and 75 give 125 / 2 = 62. The -1 stands for no figure
    // and makes BatteryLevelFlag answer unknown.
    const int percent = survey.percentCount > 0 ? survey.percentSum / survey.percentCount : -1;
    SYSTEM_POWER_STATUS_EX2 status;
    status.ACLineStatus = LineStatus(survey);
    status.BatteryFlag = BatteryFlag(survey, percent);
    status.BatteryLifePercent = percent < 0 ? BATTERY_PERCENTAGE_UNKNOWN : static_cast<BYTE>(percent);
    return status;
}
