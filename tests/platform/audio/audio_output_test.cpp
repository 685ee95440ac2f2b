#include "platform/audio/audio_output.h"
#include "tests/platform/audio/audio_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using AudioOutputTest = AudioTest;

// Opens a 16-bit mono device with a callback log.
HWAVEOUT OpenMono(CWaveCallbackLog& log, DWORD rate) {
    const WAVEFORMATEX format = PcmFormat(1, 16, rate);
    HWAVEOUT device = nullptr;
    EXPECT_EQ(waveOutOpen(&device, 0, &format, log.Callback(), log.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    return device;
}

void Play(HWAVEOUT device, WAVEHDR& header) {
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
}

void Close(HWAVEOUT device, WAVEHDR& header) {
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

} // namespace

// The default back end plays in real time: a buffer comes back after its duration.
TEST(NullSinkTest, DefaultSinkPlaysInRealTime) {
    SetAudioBackend(nullptr);
    CWaveCallbackLog log;
    const HWAVEOUT device = OpenMono(log, 8000);
    const std::vector<std::int16_t> samples(400, 1); // 50 ms
    WAVEHDR header = Buffer(samples.data(), samples.size() * 2);
    Play(device, header);
    EXPECT_TRUE(log.WaitFor(WOM_DONE, 1));
    Close(device, header);
}

// Sounds go on playing through a newly installed back end; a fast clock plays them sooner.
TEST_F(AudioOutputTest, PlayingSoundsMoveToTheNewBackEnd) {
    CWaveCallbackLog log;
    const HWAVEOUT device = OpenMono(log, 8000);
    const std::vector<std::int16_t> samples(16000, 9); // 2 s
    WAVEHDR header = Buffer(samples.data(), samples.size() * 2);
    Play(device, header);
    m_Sink->Advance(100);
    const auto driven = m_Sink;

    NullSinkOptions fast;
    fast.speed = 50.0;
    Install(fast);
    EXPECT_TRUE(log.WaitFor(WOM_DONE, 1));
    // The old sink no longer moves anything.
    driven->Advance(5000);
    EXPECT_TRUE(driven->Played().empty());
    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].completed);
    EXPECT_EQ(played[0].samples.size(), 32000u);
    Close(device, header);
}

// SDL's disk driver stands in for a sound card: it writes the device's stream to a file.
TEST(SdlAudioTest, PlaysThroughSdlWhereADeviceOpens) {
    std::string folder = testing::TempDir() + "sdl_audio_XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string file = folder + "/out.raw";
    {
        ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
        ScopedEnvironment output("SDL_DISKAUDIOFILE", file);
        ASSERT_TRUE(UseSdlAudio());
        CWaveCallbackLog log;
        const HWAVEOUT device = OpenMono(log, 48000);
        const std::vector<std::int16_t> tone(4800, 1000); // 100 ms
        const std::vector<std::int16_t> after(480, 0);
        WAVEHDR first = Buffer(tone.data(), tone.size() * 2);
        WAVEHDR second = Buffer(after.data(), after.size() * 2);
        Play(device, first);
        Play(device, second);
        // The second buffer ends in a later device period, after the first one's has been written.
        EXPECT_TRUE(log.WaitFor(WOM_DONE, 2));
        SetAudioBackend(nullptr);
        Close(device, first);
        EXPECT_EQ(waveOutUnprepareHeader(device, &second, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> stream;
    for (std::int16_t sample = 0; in.read(reinterpret_cast<char*>(&sample), sizeof(sample));) {
        stream.push_back(sample);
    }
    std::size_t toneFrames = 0;
    std::size_t otherFrames = 0;
    for (std::size_t i = 0; i + 1 < stream.size(); i += 2) {
        const bool isTone = stream[i] == 1000 && stream[i + 1] == 1000;
        toneFrames += isTone ? 1 : 0;
        otherFrames += !isTone && (stream[i] != 0 || stream[i + 1] != 0) ? 1 : 0;
    }
    EXPECT_EQ(toneFrames, 4800u);
    EXPECT_EQ(otherFrames, 0u);
    std::filesystem::remove_all(folder);
}

TEST(SdlAudioTest, FallsBackToTheNullSinkWithoutADevice) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no_such_driver");
    EXPECT_FALSE(UseSdlAudio());
    CWaveCallbackLog log;
    const HWAVEOUT device = OpenMono(log, 8000);
    const std::vector<std::int16_t> samples(80, 1);
    WAVEHDR header = Buffer(samples.data(), samples.size() * 2);
    Play(device, header);
    EXPECT_TRUE(log.WaitFor(WOM_DONE, 1));
    Close(device, header);
}
