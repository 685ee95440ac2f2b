#include "platform/audio/kept_audio_levels.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/audio/audio_test_support.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

class KeptAudioLevelsTest : public AudioTest {
protected:
    void TearDown() override {
        StopKeepingAudioLevels();
        AudioTest::TearDown();
    }
    fs::path Kept() const { return device.Root() / "ResidentFlash" / "AudioLevels.txt"; }
    void WriteKept(const std::string& text) const {
        fs::create_directories(Kept().parent_path());
        std::ofstream(Kept(), std::ios::binary) << text;
    }
    static DWORD WaveOutVolume() {
        DWORD volume = 0;
        waveOutGetVolume(nullptr, &volume);
        return volume;
    }

    CTempDevice device;
};

TEST_F(KeptAudioLevelsTest, EveryChangeIsKeptAndReadAtTheNextStart) {
    EXPECT_FALSE(KeepAudioLevels()) << "a new device has kept nothing";
    ASSERT_EQ(waveOutSetVolume(nullptr, 0x80008000), MMSYSERR_NOERROR);
    SetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_MUTE, 1);
    StopKeepingAudioLevels();
    // Changes after the end are not kept.
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
    SetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_MUTE, 0);

    EXPECT_TRUE(KeepAudioLevels());
    EXPECT_EQ(WaveOutVolume(), 0x80008000u);
    EXPECT_EQ(GetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_MUTE), 1u);
    EXPECT_FALSE(fs::exists(Kept().string() + ".tmp")) << "the file is written beside itself and moved";
}

// A flash that does not take the new file: the levels kept before stay, and no part of the new file is left
// beside them. A full medium refuses the bytes at the flush (the file beside it stands for one through a
// link to /dev/full); a folder in the way of the move refuses the move.
TEST_F(KeptAudioLevelsTest, ALevelsFileTheFlashDoesNotTakeLeavesTheKeptOneAndNothingBeside) {
    const fs::path beside = Kept().string() + ".tmp";
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "the move refused");
        fs::remove_all(Kept().parent_path());
        WriteKept("wave_out 1234\n");
        if (full) {
            fs::create_symlink("/dev/full", beside);
        } else {
            fs::remove(Kept());
            fs::create_directories(Kept() / "in the way");
        }
        KeepAudioLevels();
        waveOutSetVolume(nullptr, 0x80008000);
        StopKeepingAudioLevels();
        EXPECT_FALSE(fs::exists(fs::symlink_status(beside)));
        if (full) {
            EXPECT_EQ(CTempDevice::ReadHostFile(Kept()), "wave_out 1234\n");
        }
    }
}

// A damaged file: what can be read of it counts, the rest keeps its value.
TEST_F(KeptAudioLevelsTest, LevelsThatCannotBeReadKeepTheirValues) {
    const struct {
        const char* text;
        DWORD waveOut;
        DWORD speaker;
    } cases[] = {
        {"wave_out 1234\nspeaker 4000\n", 1234, 4000},
        {"speaker 70000\nwave_out -1\n", 0xFFFFFFFF, 0xFFFF},
        {"wave_out 99999999999\nspeaker 12x\n", 0xFFFFFFFF, 0xFFFF},
        {"wave_out  5\nspeakers 5\n\xff\xfe", 0xFFFFFFFF, 0xFFFF},
        {"", 0xFFFFFFFF, 0xFFFF},
    };
    for (const auto& c : cases) {
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
        SetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME, 0xFFFF);
        WriteKept(c.text);
        EXPECT_TRUE(KeepAudioLevels()) << c.text;
        StopKeepingAudioLevels();
        EXPECT_EQ(WaveOutVolume(), c.waveOut) << c.text;
        EXPECT_EQ(GetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME),
                  c.speaker)
            << c.text;
    }
}

// Two changes on two threads: the first one's levels reach the writer only after the second one's were
// written (the engine hands them on after it let its lock go). The file ends with the last levels set.
TEST_F(KeptAudioLevelsTest, TheLastLevelsSetAreKeptWhenTwoChangesRace) {
    constexpr DWORD kFirst = 0x11111111;
    constexpr DWORD kSecond = 0x22222222;
    KeepAudioLevels();
    std::mutex mutex;
    std::condition_variable turn;
    bool firstHeld = false;
    bool secondKept = false;
    // The writer, with the first change held back at its door until the second one has been kept.
    CAudioEngine::Get().SetLevelsKeeper([&](const AudioLevels& levels, std::uint64_t change) {
        if (levels.waveOutVolume == kFirst) {
            std::unique_lock lock(mutex);
            firstHeld = true;
            turn.notify_all();
            turn.wait(lock, [&] { return secondKept; });
        }
        WriteKeptAudioLevels(levels, change);
    });
    std::thread first([] { waveOutSetVolume(nullptr, kFirst); });
    {
        std::unique_lock lock(mutex);
        turn.wait(lock, [&] { return firstHeld; });
    }
    waveOutSetVolume(nullptr, kSecond);
    {
        std::lock_guard lock(mutex);
        secondKept = true;
    }
    turn.notify_all();
    first.join();
    StopKeepingAudioLevels();

    waveOutSetVolume(nullptr, 0);
    EXPECT_TRUE(KeepAudioLevels());
    EXPECT_EQ(WaveOutVolume(), kSecond);
}

} // namespace
