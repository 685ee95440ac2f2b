/*
 * Keeps a process-wide table from normalised port names to host device paths, with environment
 * variables as the fallback. Setting and looking up both pass through SerialPortKeyOf, so
 * different spellings of a port meet in one entry.
 */
#include "platform/files/serial_port_names.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

constexpr std::u16string_view kDevicePrefix = u"\\\\.\\";

struct PortTable {
    std::mutex mutex;
    std::map<std::string, std::filesystem::path> devices;
};

PortTable& Table() {
    // Never deleted, so the mutex and map still exist for calls made during static destruction.
    static PortTable& table = *new PortTable;
    return table;
}

} // namespace

std::string SerialPortKeyOf(std::u16string_view portName) {
    if (portName.starts_with(kDevicePrefix))
        portName.remove_prefix(kDevicePrefix.size());
    // Only one colon is dropped: com1: becomes COM1, while com1:: keeps a colon and gives an empty
    // key.
    if (portName.ends_with(u':'))
        portName.remove_suffix(1);
    std::string key;
    for (const char16_t c : portName) {
        if (c >= u'a' && c <= u'z')
            key.push_back(static_cast<char>(c - u'a' + 'A'));
        else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            key.push_back(static_cast<char>(c));
        else
            return {};
    }
    return key;
}

void SetSerialPortDevice(std::u16string_view portName, const std::filesystem::path& hostDevice) {
    const std::string key = SerialPortKeyOf(portName);
    if (key.empty())
        return;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    if (hostDevice.empty())
        table.devices.erase(key);
    else
        table.devices[key] = hostDevice;
}

std::filesystem::path SerialPortDeviceOf(std::u16string_view portName) {
    const std::string key = SerialPortKeyOf(portName);
    if (key.empty())
        return {};
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        // The path is copied out under the lock, as another thread may change the entry
        // afterwards.
        if (auto it = table.devices.find(key); it != table.devices.end())
            return it->second;
    }
    const std::string variable = "MAPLARK_" + key;
    // A variable set to empty text counts as unset.
    if (const char* device = std::getenv(variable.c_str()); device && *device)
        return device;
    return {};
}
