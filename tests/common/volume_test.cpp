/*
 * Checks how CCommonServices spreads one volume percentage over two levels, the mixer's speaker
 * line and the wave output, and reads it back. Setting opens the mixer fully and puts the
 * percentage into the wave output; reading multiplies both levels. The tests write one side
 * through the audio fixture or the waveOut calls and look at the other. The mute switches of the
 * two are checked as separate states.
 */
#include "common/common_services.h"
#include "common/volume.h"
#include "tests/platform/audio/audio_test_support.h"

namespace {

class VolumeTest : public AudioTest {
protected:
    // The volume is packed: low word left channel, high word right, so the expected values below
    // repeat one 16-bit level.
    static DWORD WaveOutVolume() {
        DWORD volume = 0;
        waveOutGetVolume(nullptr, &volume);
        return volume;
    }

    CCommonServices m_Services;
};

} // namespace

TEST_F(VolumeTest, SetVolumeCarriesThePercentageByTheWaveOutputVolume) {
    SetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME, 0x4000);
    // Each channel gets the percentage of 0xFFFF with halves rounded up: 10 gives 6553.5, hence
    // 6554 or 0x199A. Values outside 0 to 100 are clamped.
    const std::pair<std::int32_t, DWORD> cases[] = {
        {50, 0x80008000}, {0, 0}, {100, 0xFFFFFFFF}, {10, 0x199A199A}, {150, 0xFFFFFFFF}, {-5, 0}};
    for (const auto& [percent, volume] : cases) {
        m_Services.SetVolume(percent); // works before any GetVolume
        EXPECT_EQ(WaveOutVolume(), volume) << percent;
        EXPECT_EQ(GetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME),
                  0xFFFFu)
            << "the mixer is pinned at full scale";
    }
}

TEST_F(VolumeTest, VolumeRoundTripsInStepsOfTheVolumeKeys) {
    for (std::int32_t percent = 0; percent <= 100; percent += 10) {
        m_Services.SetVolume(percent);
        EXPECT_EQ(m_Services.GetVolume(), percent);
    }
    // Stepping down from the top by the keys' 10 lands on every step.
    m_Services.SetVolume(100);
    // Each step starts from the volume read back, so a rounding loss would add up. 90 is stored as
    // 58982 of 65535 and reads as 90 again; 58981 would lie just below it.
    for (std::int32_t expected = 90; expected >= 0; expected -= 10) {
        m_Services.SetVolume(m_Services.GetVolume() - 10);
        EXPECT_EQ(m_Services.GetVolume(), expected);
    }
}

TEST_F(VolumeTest, GetVolumeMultipliesMixerAndWaveOutputLevels) {
    const struct {
        DWORD speakers;
        DWORD waveOut;
        std::int32_t expected;
    } cases[] = {
        {0xFFFF, 0xFFFF8000, 100}, // the louder channel counts
        {0xFFFF, 100, 1},          // on, however quiet, never reads as off
        {0x8000, 0xFFFFFFFF, 50},  {0x8000, 0x80008000, 25}, {0, 0xFFFFFFFF, 0}, {0xFFFF, 0, 0},
    };
    for (const auto& c : cases) {
        SetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME, c.speakers);
        waveOutSetVolume(nullptr, c.waveOut);
        EXPECT_EQ(m_Services.GetVolume(), c.expected) << std::hex << c.speakers << " " << c.waveOut;
    }
}

TEST(MixerLevelFractionTest, AControlWithoutARangeStandsAtFullScale) {
    // The fraction is (value - minimum) / (maximum - minimum), held within 0 and 1: 200 in 100 to
    // 300 gives 0.5. Equal or reversed bounds give 1.0, so no division by zero arises.
    const struct {
        DWORD minimum;
        DWORD maximum;
        DWORD value;
        double expected;
    } cases[] = {
        {0, 0xFFFF, 0xFFFF, 1.0}, {0, 0xFFFF, 0, 0.0},  {100, 300, 200, 0.5}, {100, 300, 50, 0.0},
        {100, 300, 900, 1.0},     {500, 500, 500, 1.0}, {0, 0, 0, 1.0},       {10, 5, 7, 1.0},
    };
    for (const auto& c : cases) {
        MIXERCONTROL control{};
        control.Bounds.dwMinimum = c.minimum;
        control.Bounds.dwMaximum = c.maximum;
        EXPECT_DOUBLE_EQ(MixerLevelFraction(control, c.value), c.expected) << c.minimum << ".." << c.maximum;
    }
}

TEST_F(VolumeTest, MuteSwitchesOfSpeakersAndWaveOutput) {
    EXPECT_EQ(m_Services.GetSpeakerMute(), 0);
    EXPECT_EQ(m_Services.GetWaveOutMute(), 0);
    m_Services.SetSpeakerMute(1);
    EXPECT_EQ(m_Services.GetSpeakerMute(), 1);
    EXPECT_EQ(m_Services.GetWaveOutMute(), 0);
    // With the wave output muted first, the speaker call with 2 is seen to clear its own switch
    // alone.
    m_Services.SetWaveOutMute(1);
    m_Services.SetSpeakerMute(2); // only 1 switches the mute on
    EXPECT_EQ(m_Services.GetSpeakerMute(), 0);
    EXPECT_EQ(m_Services.GetWaveOutMute(), 1);
    m_Services.SetWaveOutMute(0);
    EXPECT_EQ(m_Services.GetWaveOutMute(), 0);

    // A closed mixer is opened again on use.
    m_Services.CloseMixer();
    m_Services.SetSpeakerMute(1);
    EXPECT_EQ(m_Services.GetSpeakerMute(), 1);
    m_Services.SetSpeakerMute(0);
}
