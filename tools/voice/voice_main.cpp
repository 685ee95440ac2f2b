// Speaks every prompt of the voice table with espeak-ng's Japanese voice and packs the prompts into the
// voice archive; writes the click sound beside it:
//   maplark_voice_speaker <voice archive> <click.wav> <cache folder>
// Each prompt is kept in the cache folder under a name made from its text and the speech settings, so a
// rebuild speaks only the prompts whose text changed. The speech engine runs as several processes at once,
// started with an argument list (no shell).
#include "tools/voice/voice_table.h"
#include "tools/writers/pack_archive_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kVoice = "ja";
constexpr const char* kSpeed = "165";
constexpr const char* kPitch = "45";
constexpr int kParallel = 3;
constexpr std::uint32_t kClickRate = 22050;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void Put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// A plain 44-byte-header WAVE of 16-bit mono samples.
std::string Wave(std::uint32_t rate, const std::string& samples) {
    std::string out = "RIFF";
    Put32(out, static_cast<std::uint32_t>(36 + samples.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, static_cast<std::uint32_t>(samples.size()));
    return out + samples;
}

// The speech engine's file rewritten with a plain header: its rate and the samples of its data chunk
// (the engine may leave the chunk's size unset while it streams). Empty when the file is not 16-bit mono.
std::string Normalised(const std::string& bytes) {
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::string();
    std::uint32_t rate = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        std::uint32_t size = Get32(bytes, at + 4);
        if (id == "fmt ") {
            const bool pcm16 = bytes[at + 8] == 1 && bytes[at + 10] == 1 && bytes[at + 22] == 16;
            if (!pcm16)
                return std::string();
            rate = Get32(bytes, at + 12);
        } else if (id == "data" && rate != 0) {
            const std::size_t available = bytes.size() - at - 8;
            std::string samples =
                bytes.substr(at + 8, std::min<std::size_t>(size, available) & ~std::size_t{1});
            return Wave(rate, samples);
        }
        at += 8 + size + (size & 1);
    }
    return std::string();
}

// A short, soft tick: a 2 kHz tone that dies away within 25 ms.
std::string Click() {
    std::string samples;
    const int count = static_cast<int>(kClickRate * 25 / 1000);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kClickRate;
        const double value = std::sin(2 * 3.14159265358979 * 2000 * t) * std::exp(-t * 220) * 0.6;
        Put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767)));
    }
    return Wave(kClickRate, samples);
}

std::string CacheName(const VoicePrompt& prompt) {
    const std::string key = std::string(kVoice) + '|' + kSpeed + '|' + kPitch + '|' + prompt.kana;
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.wav", std::hash<std::string>{}(key));
    return name;
}

pid_t Speak(const VoicePrompt& prompt, const std::filesystem::path& out) {
    const std::string file = out.string();
    std::vector<std::string> args = {"espeak-ng", "-v",   kVoice, "-s", kSpeed,
                                     "-p",        kPitch, "-w",   file, prompt.kana};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

bool Finished(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <voice archive> <click.wav> <cache folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path cache = argv[3];
    std::filesystem::create_directories(cache);
    std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path());
    std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path());

    // Speak the prompts that the cache lacks, a few at a time.
    std::vector<std::pair<pid_t, std::filesystem::path>> running;
    bool failed = false;
    auto reap = [&] {
        const auto [pid, part] = running.front();
        running.erase(running.begin());
        if (!Finished(pid)) {
            failed = true;
            return;
        }
        std::filesystem::path done = part;
        done.replace_extension("");
        std::filesystem::rename(part, done);
    };
    int spoken = 0;
    for (const VoicePrompt& prompt : VoicePrompts()) {
        const std::filesystem::path cached = cache / CacheName(prompt);
        if (std::filesystem::exists(cached))
            continue;
        if (running.size() >= kParallel)
            reap();
        std::filesystem::path part = cached;
        part += ".part";
        const pid_t pid = Speak(prompt, part);
        if (pid < 0) {
            std::fprintf(stderr, "cannot run espeak-ng\n");
            return 1;
        }
        running.emplace_back(pid, part);
        ++spoken;
    }
    while (!running.empty())
        reap();
    if (failed) {
        std::fprintf(stderr, "espeak-ng failed\n");
        return 1;
    }

    PackArchiveDesc archive;
    for (const VoicePrompt& prompt : VoicePrompts()) {
        const std::string wave = Normalised(ReadFile(cache / CacheName(prompt)));
        if (wave.empty()) {
            std::fprintf(stderr, "no speech for %s\n", prompt.name);
            return 1;
        }
        const std::string name = std::string(kVoicePrefix) + prompt.name;
        archive.members.push_back({std::u16string(name.begin(), name.end()),
                                   std::vector<std::uint8_t>(wave.begin(), wave.end()),
                                   {},
                                   {}});
    }
    if (!WritePackArchiveFile(argv[1], archive) || !WriteFile(argv[2], Click())) {
        std::fprintf(stderr, "cannot write the voice files\n");
        return 1;
    }
    std::printf("%zu prompts (%d spoken now) written to %s\n", archive.members.size(), spoken, argv[1]);
    return 0;
}
