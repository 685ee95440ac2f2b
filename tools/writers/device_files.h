// Two host folders that stand for the device: "card" is the program folder (the storage card) and "root"
// the device root. The writers of the program's file formats put their files here by device path, whether
// for a test's temporary device (tests/fixtures/temp_device.h) or for the sample data that the build
// writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class CDeviceFiles {
public:
    CDeviceFiles(std::filesystem::path card, std::filesystem::path root);

    const std::filesystem::path& Card() const { return m_card; }
    const std::filesystem::path& Root() const { return m_root; }

    // The host path of a device path: below the card for a path that starts with "\Storage Card\", below
    // the root otherwise. Backslashes separate the components; the case is kept as given.
    std::filesystem::path HostPath(std::u16string_view devicePath) const;
    // Writes a host file (creating its folders) at the host path of the device path.
    void WriteFile(std::u16string_view devicePath, std::string_view bytes) const;
    // The bytes of a host file, or an empty string when it cannot be read.
    static std::string ReadHostFile(const std::filesystem::path& path);

private:
    std::filesystem::path m_card;
    std::filesystem::path m_root;
};
