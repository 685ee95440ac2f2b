// The voice archive and click sound that the build speaks: every prompt of the voice table plays through
// the voice player to its end as 16-bit speech of a plausible length, and the click loads.
#include "platform/audio/wave_format.h"
#include "tests/app/skin_data_support.h"
#include "tests/common/voice_test_support.h"
#include "tools/voice/voice_table.h"

#include <gtest/gtest.h>

namespace {

class VoiceArchiveTest : public VoiceTest {
protected:
    std::vector<PackMember> ArchiveMembers() override { return {}; }

    void SetUp() override {
        VoiceTest::SetUp();
        CopySampleFile(m_Device, "SYSTEM/VOICE/JP/QXVOICE.DAT", kVoiceArchivePath);
        m_Services->SetVoiceArchive(LANG_JAPANESE, kVoiceArchivePath);
    }
};

} // namespace

TEST_F(VoiceArchiveTest, EveryPromptPlaysToItsEnd) {
    for (const VoicePrompt& prompt : VoicePrompts()) {
        SCOPED_TRACE(prompt.name);
        const std::u16string name(prompt.name, prompt.name + std::char_traits<char>::length(prompt.name));
        CVoiceEventLog::Clear();
        m_Sink->ClearPlayed();
        m_Services->PlayVoice(Path(name.c_str()), VOICE_PLAY_ASYNC);
        ASSERT_TRUE(DriveUntil([] { return CVoiceEventLog::Get().size() == 2; }));
        const auto played = m_Sink->Played();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_TRUE(played[0].completed);
        EXPECT_EQ(played[0].format.wBitsPerSample, 16);
        EXPECT_EQ(played[0].format.nChannels, 1);
        // Spoken words: at least half a second, at most ten.
        const double seconds = static_cast<double>(played[0].samples.size()) / played[0].format.nBlockAlign /
                               played[0].format.nSamplesPerSec;
        EXPECT_GT(seconds, 0.5);
        EXPECT_LT(seconds, 10.0);
    }
}

TEST_F(VoiceArchiveTest, TheClickIsAShortPlayableWave) {
    CopySampleFile(m_Device, "SYSTEM/VOICE/click.wav", kClickPath);
    ASSERT_NE(m_Services->LoadClickSound(kClickPath), 0);
    m_Services->SetSoundOn(TRUE);
    m_Services->PlayClickSound();
    ASSERT_TRUE(DriveUntil([&] { return !m_Sink->Played().empty(); }));
    EXPECT_EQ(m_Sink->Played()[0].source, SoundSource::PlaySound);
    const std::string bytes = CDeviceFiles::ReadHostFile(SampleProgramFolder() / "SYSTEM/VOICE/click.wav");
    WaveFileView view;
    ASSERT_TRUE(ParseWaveFile(bytes.data(), bytes.size(), view));
    EXPECT_EQ(view.format.wBitsPerSample, 16);
    const double seconds = static_cast<double>(view.sampleBytes) / view.format.nAvgBytesPerSec;
    EXPECT_GT(seconds, 0.005);
    EXPECT_LT(seconds, 0.1);
}
