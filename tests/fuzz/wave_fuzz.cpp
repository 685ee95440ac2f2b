// WAVE files: the chunk walk in memory, and the click sound loaded from a file.
#include "common/navi_common.h"
#include "platform/audio/wave_format.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/wave_writer.h"

#include <vector>

namespace {
// The same bytes take two ways: parsed in memory, with every sample byte of an accepted file read,
// and loaded from the device as the click sound. The seeds range from a plain file to one whose
// sizes are wrong.
constexpr const char16_t* kPath = u"\\Storage Card\\SYSTEM\\click.wav";
}

std::vector<std::string> FuzzSeeds() {
    WaveFileDesc mono16;
    mono16.samples = Pcm16({1000, -1000, 2000, -2000});
    WaveFileDesc stereo8;
    stereo8.channels = 2;
    stereo8.bitsPerSample = 8;
    stereo8.samples = std::vector<std::uint8_t>(16, 0xC0);
    WaveFileDesc chunky = mono16;
    chunky.writeCbSize = true;
    chunky.formatExtension = {1, 2, 3, 4};
    // Seven bytes is an odd length, which RIFF pads to an even one, so the walk must step over the
    // pad byte.
    chunky.chunksBeforeFormat = {{"JUNK", std::vector<std::uint8_t>(7, 0), std::nullopt}};
    chunky.chunksBeforeData = {{"fact", {0x2C, 1, 0, 0}, std::nullopt}};
    chunky.chunksAfterData = {{"cue ", std::vector<std::uint8_t>(12, 0), std::nullopt}};
    WaveFileDesc overlong = mono16;
    // The samples take 8 bytes, four of 16 bits, but the header claims 4000.
    overlong.dataSize = 4000;
    overlong.riffSize = 9;
    return {AsSeed(WriteWave(mono16)), AsSeed(WriteWave(stereo8)), AsSeed(WriteWave(chunky)),
            AsSeed(WriteWave(overlong))};
}

void FuzzOne(std::string_view bytes) {
    // A copy of its own, so that a read past the input is caught.
    const std::vector<BYTE> image(bytes.begin(), bytes.end());
    WaveFileView view;
    if (ParseWaveFile(image.data(), image.size(), view)) {
        // Volatile, so that the compiler cannot drop the reads.
        volatile BYTE sum = 0;
        for (DWORD i = 0; i < view.sampleBytes; ++i) {
            sum = sum + view.samples[i];
        }
    }
    // WaveImageSize gets no length, so the 12 bytes of a RIFF header are made sure of here.
    if (image.size() >= 12) {
        WaveImageSize(image.data());
    }
    static CNaviCommon common;
    FuzzDevice().WriteFile(kPath, bytes);
    common.LoadClickSound(kPath);
}
