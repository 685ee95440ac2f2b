#include "platform/audio/play_sound.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tools/writers/wave_writer.h"

#include <memory>

namespace {

using PlaySoundTest = AudioTest;

// A WAVE image of `frames` 16-bit mono frames at 8000 Hz, all of one value, with a fact chunk before the
// samples as click files often have.
std::vector<std::uint8_t> Click(std::size_t frames, std::int16_t value) {
    WaveFileDesc layout;
    layout.samplesPerSec = 8000;
    layout.samples = Pcm16(std::vector<std::int16_t>(frames, value));
    layout.chunksBeforeData = {{"fact", {0, 0, 0, 0}, std::nullopt}};
    return WriteWave(layout);
}

LPCWSTR Image(const std::vector<std::uint8_t>& bytes) {
    return reinterpret_cast<LPCWSTR>(bytes.data());
}

constexpr DWORD kClickFlags = SND_ASYNC | SND_MEMORY | SND_NOSTOP;

} // namespace

TEST_F(PlaySoundTest, PlaysAnImageFromMemoryAsynchronously) {
    const auto click = Click(400, 1234);
    ASSERT_TRUE(PlaySound(Image(click), nullptr, kClickFlags));
    m_Sink->Advance(50);
    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].source, SoundSource::PlaySound);
    EXPECT_TRUE(played[0].completed);
    EXPECT_EQ(played[0].format.nSamplesPerSec, 8000u);
    EXPECT_EQ(played[0].length, 800u);
    EXPECT_EQ(played[0].samples, Pcm16(std::vector<std::int16_t>(400, 1234)));
    EXPECT_EQ(Frames().at(399), std::make_pair(1234, 1234));
}

// SND_NOSTOP drops a sound that comes while another plays; without it the new sound cuts the old one off.
TEST_F(PlaySoundTest, OneSoundAtATime) {
    const auto first = Click(800, 100);
    const auto second = Click(800, 200);
    ASSERT_TRUE(PlaySound(Image(first), nullptr, kClickFlags));
    m_Sink->Advance(10);
    EXPECT_FALSE(PlaySound(Image(second), nullptr, kClickFlags));
    m_Sink->Advance(90);
    ASSERT_EQ(m_Sink->Played().size(), 1u);
    EXPECT_TRUE(m_Sink->Played()[0].completed);
    EXPECT_EQ(Frames().at(799).first, 100);

    // Once it has ended, the next click plays.
    m_Sink->ClearPlayed();
    ASSERT_TRUE(PlaySound(Image(first), nullptr, kClickFlags));
    m_Sink->Advance(10);
    ASSERT_TRUE(PlaySound(Image(second), nullptr, SND_ASYNC | SND_MEMORY));
    m_Sink->Advance(100);
    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_FALSE(played[0].completed);
    EXPECT_EQ(played[0].samples.size(), 160u);
    EXPECT_TRUE(played[1].completed);
    EXPECT_EQ(Frames().at(80).first, 200);
}

// The caller may free the image once PlaySound(nullptr) has returned (AddressSanitizer watches the rest).
TEST_F(PlaySoundTest, StoppingReleasesTheImage) {
    auto click = std::make_unique<std::vector<std::uint8_t>>(Click(800, 300));
    ASSERT_TRUE(PlaySound(Image(*click), nullptr, kClickFlags));
    m_Sink->Advance(20);
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    click.reset();
    m_Sink->Advance(100);
    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FALSE(played[0].completed);
    EXPECT_EQ(played[0].samples.size(), 320u);
    EXPECT_EQ(Frames().back(), std::make_pair(0, 0));
    // Stopping when nothing plays is harmless.
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
}

TEST_F(PlaySoundTest, RefusesWhatItCannotPlay) {
    const auto click = Click(10, 1);
    EXPECT_FALSE(PlaySound(Image(click), nullptr, SND_ASYNC)); // a name or file, not memory
    EXPECT_FALSE(PlaySound(Image(click), nullptr, SND_ASYNC | SND_MEMORY | 0x8 /* loop */));

    WaveFileDesc floatSound;
    floatSound.formatTag = 3;
    floatSound.bitsPerSample = 32;
    floatSound.samples.assign(16, 0);
    WaveFileDesc overrun;
    overrun.samples.assign(16, 0);
    overrun.dataSize = 1000;
    WaveFileDesc notWave;
    notWave.waveTag = "AVI ";
    for (const WaveFileDesc& layout : {floatSound, overrun, notWave}) {
        const auto image = WriteWave(layout);
        EXPECT_FALSE(PlaySound(Image(image), nullptr, kClickFlags));
    }
    m_Sink->Advance(10);
    EXPECT_TRUE(m_Sink->Played().empty());
}

// A click sounds over a voice prompt: both are mixed, and loud ones are clipped, not wrapped.
TEST_F(PlaySoundTest, SoundsOverWaveOutput) {
    const WAVEFORMATEX format = PcmFormat(1, 16, 8000);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    const std::vector<std::int16_t> prompt(400, 30000);
    WAVEHDR header = Buffer(prompt.data(), prompt.size() * 2);
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    const auto quiet = Click(100, -1000);
    const auto loud = Click(100, 10000);
    ASSERT_TRUE(PlaySound(Image(quiet), nullptr, kClickFlags));
    m_Sink->Advance(25);
    ASSERT_TRUE(PlaySound(Image(loud), nullptr, kClickFlags));
    m_Sink->Advance(25);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 400u);
    EXPECT_EQ(frames[0], std::make_pair(29000, 29000));
    EXPECT_EQ(frames[200], std::make_pair(32767, 32767));
    EXPECT_EQ(frames[399], std::make_pair(30000, 30000));
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// Without SND_ASYNC the call returns when the sound has ended.
TEST_F(PlaySoundTest, SynchronousSoundReturnsAtItsEnd) {
    NullSinkOptions options;
    options.speed = 20.0;
    Install(options);
    const auto click = Click(8000, 5);
    ASSERT_TRUE(PlaySound(Image(click), nullptr, SND_SYNC | SND_MEMORY));
    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].completed);
}
