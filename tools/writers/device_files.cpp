#include "tools/writers/device_files.h"

#include "platform/base/utf8.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;

CDeviceFiles::CDeviceFiles(fs::path card, fs::path root) : m_card(std::move(card)), m_root(std::move(root)) {}

fs::path CDeviceFiles::HostPath(std::u16string_view devicePath) const {
    constexpr std::u16string_view card = u"\\Storage Card\\";
    const bool onCard = devicePath.starts_with(card);
    const std::u16string_view rest = onCard ? devicePath.substr(card.size()) : devicePath;
    std::string relative = ToUtf8(rest);
    for (char& ch : relative) {
        if (ch == '\\')
            ch = '/';
    }
    return (onCard ? m_card : m_root) / fs::path(relative).relative_path();
}

void CDeviceFiles::WriteFile(std::u16string_view devicePath, std::string_view bytes) const {
    const fs::path path = HostPath(devicePath);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string CDeviceFiles::ReadHostFile(const fs::path& path) {
    // In one read: the tests read whole data files, and a character at a time cost them a fifth of their
    // time.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) {
        // Empty, or a file that does not know its size (a pipe, /proc): read as it comes.
        in.clear();
        in.seekg(0);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
