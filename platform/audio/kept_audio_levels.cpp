#include "platform/audio/kept_audio_levels.h"

#include "platform/audio/audio_engine.h"
#include "platform/files/device_paths.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kKeptFile = u"\\ResidentFlash\\AudioLevels.txt";

// A decimal value of the line "name value", within 0..limit.
bool ReadValue(std::string_view text, std::string_view name, unsigned long long limit,
               unsigned long long& value) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ' ') {
            continue;
        }
        line.remove_prefix(name.size() + 1);
        unsigned long long read = 0;
        const auto [last, ec] = std::from_chars(line.data(), line.data() + line.size(), read);
        if (ec != std::errc() || last != line.data() + line.size() || read > limit) {
            return false;
        }
        value = read;
        return true;
    }
    return false;
}

std::string LevelsText(const AudioLevels& levels) {
    std::ostringstream text;
    text << "wave_out " << levels.waveOutVolume << "\nspeaker " << levels.speakerVolume << "\nspeaker_mute "
         << (levels.speakerMute ? 1 : 0) << "\nwave " << levels.waveLineVolume << "\nwave_mute "
         << (levels.waveLineMute ? 1 : 0) << "\n";
    return text.str();
}

std::mutex g_writing;
// The change whose levels were written last; guarded by g_writing.
std::uint64_t g_writtenChange = 0;

} // namespace

// Written beside itself first and then moved over the old file, so that a run ended at any moment leaves the
// old levels or the new ones. A flash that does not take the file (full, or read only) keeps the old levels
// and is left no part of the new file.
void WriteKeptAudioLevels(const AudioLevels& levels, std::uint64_t change) {
    std::lock_guard lock(g_writing);
    // The engine hands the levels on after it let its lock go: a change made meanwhile on another thread may
    // have been written first, and its levels are the ones to keep.
    if (change <= g_writtenChange) {
        return;
    }
    g_writtenChange = change;
    const fs::path path = HostPathOf(kKeptFile);
    if (path.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    fs::path partial = path;
    partial += ".tmp";
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << LevelsText(levels);
        written = static_cast<bool>(out.flush());
        out.close();
        written = written && !out.fail();
    }
    if (written) {
        fs::rename(partial, path, error);
    }
    if (!written || error) {
        fs::remove(partial, error);
    }
}

bool KeepAudioLevels() {
    auto& engine = CAudioEngine::Get();
    const fs::path path = HostPathOf(kKeptFile);
    std::ifstream in(path, std::ios::binary);
    bool read = false;
    if (!path.empty() && in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        auto lock = engine.Lock();
        AudioLevels& levels = engine.Levels();
        unsigned long long value = 0;
        constexpr auto kWord = std::numeric_limits<WORD>::max();
        if (ReadValue(text, "wave_out", std::numeric_limits<DWORD>::max(), value)) {
            levels.waveOutVolume = static_cast<DWORD>(value);
        }
        if (ReadValue(text, "speaker", kWord, value)) {
            levels.speakerVolume = static_cast<WORD>(value);
        }
        if (ReadValue(text, "speaker_mute", 1, value)) {
            levels.speakerMute = value != 0;
        }
        if (ReadValue(text, "wave", kWord, value)) {
            levels.waveLineVolume = static_cast<WORD>(value);
        }
        if (ReadValue(text, "wave_mute", 1, value)) {
            levels.waveLineMute = value != 0;
        }
        read = true;
    }
    engine.SetLevelsKeeper(WriteKeptAudioLevels);
    return read;
}

void StopKeepingAudioLevels() {
    CAudioEngine::Get().SetLevelsKeeper({});
}
