#include "common/navi_common.h"
#include "platform/files/file_handles.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tools/writers/wave_writer.h"

#include <string>

namespace {

const char16_t kClick[] = u"\\Storage Card\\SYSTEM\\VOICE\\click.wav";

// 100 ms of 16-bit mono at 8000 Hz, every sample the given value.
std::string Click(std::int16_t value, std::optional<std::uint32_t> dataSize = std::nullopt) {
    WaveFileDesc layout;
    layout.samplesPerSec = 8000;
    layout.samples = Pcm16(std::vector<std::int16_t>(800, value));
    layout.dataSize = dataSize;
    const std::vector<std::uint8_t> bytes = WriteWave(layout);
    return std::string(bytes.begin(), bytes.end());
}

class ClickSoundTest : public AudioTest {
protected:
    std::vector<PlayedSound> PlayedAfter(DWORD milliseconds) {
        m_Sink->Advance(milliseconds);
        return m_Sink->Played();
    }

    CTempDevice m_Device;
    CNaviCommon m_Common;
};

} // namespace

TEST_F(ClickSoundTest, TheSwitchSilencesTheClickUnlessItIsExactlyOne) {
    m_Device.WriteFile(kClick, Click(700));
    ASSERT_EQ(m_Common.LoadClickSound(kClick), 1);
    EXPECT_EQ(m_Common.IsSoundOn(), 1);

    m_Common.PlayClickSound();
    auto played = PlayedAfter(150);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].source, SoundSource::PlaySound);
    EXPECT_TRUE(played[0].completed);
    EXPECT_EQ(played[0].samples, Pcm16(std::vector<std::int16_t>(800, 700)));

    for (const std::int32_t value : {0, 2, -1}) {
        m_Common.SetSoundOn(value);
        EXPECT_EQ(m_Common.IsSoundOn(), value);
        m_Common.PlayClickSound();
        EXPECT_EQ(PlayedAfter(150).size(), 1u) << value;
    }
    // Back on, without loading the file again.
    m_Common.SetSoundOn(1);
    m_Common.PlayClickSound();
    EXPECT_EQ(PlayedAfter(150).size(), 2u);
}

TEST_F(ClickSoundTest, ASecondTapWhileTheFirstClickSoundsIsDropped) {
    m_Device.WriteFile(kClick, Click(700));
    ASSERT_EQ(m_Common.LoadClickSound(kClick), 1);
    m_Common.PlayClickSound();
    m_Sink->Advance(30);
    m_Common.PlayClickSound();
    const auto played = PlayedAfter(150);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].completed);
}

TEST_F(ClickSoundTest, WithoutAPlayableClickFileNoClickSounds) {
    // Missing: nothing is loaded and the answer is 0.
    EXPECT_EQ(m_Common.LoadClickSound(kClick), 0);
    m_Common.PlayClickSound();
    EXPECT_TRUE(PlayedAfter(150).empty());

    // Damaged (the samples overrun the file) or not WAVE: the file was opened, so the answer is 1, but no
    // click is kept for PlaySound to read beyond the block.
    for (const std::string& bytes : {Click(700, 100000), std::string("not a sound file")}) {
        m_Device.WriteFile(kClick, bytes);
        EXPECT_EQ(m_Common.LoadClickSound(kClick), 1);
        m_Common.PlayClickSound();
        EXPECT_TRUE(PlayedAfter(150).empty());
    }
}

TEST_F(ClickSoundTest, AClickFileHeldOpenElsewhereKeepsTheOldClick) {
    m_Device.WriteFile(kClick, Click(700));
    ASSERT_EQ(m_Common.LoadClickSound(kClick), 1);
    const HANDLE holder = CreateFileW(kClick, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(m_Common.LoadClickSound(kClick), 0);
    CloseHandle(holder);
    m_Common.PlayClickSound();
    EXPECT_EQ(PlayedAfter(150).size(), 1u);
}

// The click plays from the block asynchronously: freeing or replacing the block stops it first
// (AddressSanitizer would report a read of the freed block otherwise).
TEST_F(ClickSoundTest, FreeingOrReplacingTheClickStopsItFirst) {
    m_Device.WriteFile(kClick, Click(700));
    ASSERT_EQ(m_Common.LoadClickSound(kClick), 1);
    m_Common.PlayClickSound();
    m_Sink->Advance(20);
    m_Common.FreeClickSound();
    auto played = PlayedAfter(150);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FALSE(played[0].completed);
    m_Common.PlayClickSound(); // nothing held
    EXPECT_EQ(PlayedAfter(150).size(), 1u);

    ASSERT_EQ(m_Common.LoadClickSound(kClick), 1);
    m_Common.PlayClickSound();
    m_Sink->Advance(20);
    m_Device.WriteFile(kClick, Click(900));
    ASSERT_EQ(m_Common.LoadClickSound(kClick), 1);
    m_Common.PlayClickSound();
    played = PlayedAfter(150);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_FALSE(played[1].completed);
    EXPECT_EQ(played[2].samples, Pcm16(std::vector<std::int16_t>(800, 900)));

    // A click that sounds while its owner goes is stopped too.
    {
        CNaviCommon owner;
        ASSERT_EQ(owner.LoadClickSound(kClick), 1);
        owner.PlayClickSound();
        m_Sink->Advance(20);
    }
    played = PlayedAfter(150);
    ASSERT_EQ(played.size(), 4u);
    EXPECT_FALSE(played[3].completed);
}
