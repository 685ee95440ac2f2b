// The voice prompts reach the host's sound device through SDL2: SDL's disk driver stands in for a sound card
// and writes the device's stream to a file.
#include "tests/common/voice_test_support.h"

#include <filesystem>
#include <fstream>

TEST(VoiceSdlTest, APromptFromTheArchiveReachesTheSdlDevice) {
    CTempDevice device;
    const std::vector<std::uint8_t> archive =
        WritePackArchive({{Member(u"J_navi06.wav",
                                  [] {
                                      WaveFileDesc layout =
                                          PromptDesc(1500, 4800); // 100 ms at the device's own rate
                                      layout.samplesPerSec = 48000;
                                      return layout;
                                  }())},
                          {}});
    device.WriteFile(kVoiceArchive, std::string(archive.begin(), archive.end()));
    const std::string file = (device.Base() / "out.raw").string();
    {
        ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
        ScopedEnvironment output("SDL_DISKAUDIOFILE", file);
        ASSERT_TRUE(UseSdlAudio());
        CCommonServices services;
        services.SetVoiceArchive(LANG_JAPANESE, kVoiceArchive);
        services.PlayVoice(services.GetVoicePath(LANG_JAPANESE, u"navi06.wav"), 0); // returns at its end
        SetAudioBackend(nullptr);
    }
    std::ifstream in(file, std::ios::binary);
    std::size_t promptFrames = 0;
    std::size_t otherFrames = 0;
    for (std::int16_t frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);) {
        promptFrames += frame[0] == 1500 && frame[1] == 1500 ? 1 : 0;
        otherFrames += (frame[0] != 1500 || frame[1] != 1500) && (frame[0] != 0 || frame[1] != 0) ? 1 : 0;
    }
    EXPECT_EQ(promptFrames, 4800u);
    EXPECT_EQ(otherFrames, 0u);
}
