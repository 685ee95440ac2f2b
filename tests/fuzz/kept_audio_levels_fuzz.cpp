// The device's kept audio levels: read at start-up, then a change written back as the keeper writes it, and
// that file read again.
#include "platform/audio/kept_audio_levels.h"
#include "platform/audio/wave_out.h"
#include "tests/fuzz/fuzz_harness.h"

namespace {
constexpr const char16_t* kPath = u"\\ResidentFlash\\AudioLevels.txt";
} // namespace

// The keeper writes its file itself: the seeds are what it wrote, and damaged forms of it.
std::vector<std::string> FuzzSeeds() {
    KeepAudioLevels();
    waveOutSetVolume(nullptr, 0x80004000);
    StopKeepingAudioLevels();
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
    const std::string written = CDeviceFiles::ReadHostFile(FuzzDevice().HostPath(kPath));
    return {written, written.substr(0, written.size() / 2), "wave_out 99999999999\nspeaker -1\nwave_mute 2\n",
            "speaker_mute 1\r\nwave 65535\n\n\nwave_out"};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    KeepAudioLevels();
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    waveOutSetVolume(nullptr, volume ^ 1);
    StopKeepingAudioLevels();
    KeepAudioLevels();
    StopKeepingAudioLevels();
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
}
