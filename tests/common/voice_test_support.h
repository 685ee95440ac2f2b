// Helpers of the voice player tests: a voice archive of WAVE prompts on a temporary device, a record of the
// player's notifications, and ways to move the null sink's driven clock while the player works.
#pragma once

#include "common/common_services.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/wave_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline const char16_t kVoiceFolder[] = u"\\Storage Card\\SYSTEM\\VOICE\\JP\\";
inline const char16_t kVoiceArchive[] = u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT";

// A prompt of 16-bit mono samples at 8000 Hz, all of one value, so that the mixed output shows which
// prompt sounds.
inline WaveFileDesc PromptDesc(std::int16_t value, std::size_t frames) {
    WaveFileDesc layout;
    layout.samplesPerSec = 8000;
    layout.samples = Pcm16(std::vector<std::int16_t>(frames, value));
    return layout;
}

inline PackMember Member(const std::u16string& name, const WaveFileDesc& layout) {
    return {name, WriteWave(layout), {}, {}};
}

// The notification procedure is a plain function, so its record is the program's one.
class CVoiceEventLog {
public:
    static void Record(std::int32_t event) {
        std::lock_guard lock(Mutex());
        Events().push_back(event);
        Changed().notify_all();
    }
    static std::vector<std::int32_t> Get() {
        std::lock_guard lock(Mutex());
        return Events();
    }
    static void Clear() {
        std::lock_guard lock(Mutex());
        Events().clear();
    }
    // Waits for that many events; the limit only keeps a fault from hanging the test.
    static bool WaitFor(std::size_t count) {
        std::unique_lock lock(Mutex());
        return Changed().wait_for(lock, std::chrono::seconds(20), [&] { return Events().size() >= count; });
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::condition_variable& Changed() {
        static std::condition_variable changed;
        return changed;
    }
    static std::vector<std::int32_t>& Events() {
        static std::vector<std::int32_t> events;
        return events;
    }
};

// Moves the driven clock on another thread while it exists, for calls that wait for a prompt's end.
class CClockDriver {
public:
    explicit CClockDriver(CNullAudioSink& sink)
        : m_Thread([this, &sink] {
              while (!m_Stop.load()) {
                  sink.Advance(20);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~CClockDriver() {
        m_Stop.store(true);
        m_Thread.join();
    }
    CClockDriver(const CClockDriver&) = delete;
    CClockDriver& operator=(const CClockDriver&) = delete;

private:
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// Plays through the driven null sink with a voice archive registered in slot 0.
class VoiceTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        CVoiceEventLog::Clear();
        WriteArchive(ArchiveMembers());
        m_Services = std::make_unique<CCommonServices>();
        m_Services->SetVoiceArchive(LANG_JAPANESE, kVoiceArchive);
        m_Services->SetVoiceNotify(&CVoiceEventLog::Record);
    }

    void TearDown() override {
        m_Services.reset();
        AudioTest::TearDown();
    }

    // Short prompts of 400 ms that are played to their end, long ones of 10 s that are cut off.
    virtual std::vector<PackMember> ArchiveMembers() {
        return {
            Member(u"J_navi06.wav", PromptDesc(1000, 3200)), Member(u"J_navi07.wav", PromptDesc(2000, 3200)),
            Member(u"J_long1.wav", PromptDesc(3000, 80000)), Member(u"J_long2.wav", PromptDesc(4000, 80000))};
    }

    void WriteArchive(const std::vector<PackMember>& members) {
        const std::vector<std::uint8_t> bytes = WritePackArchive({members, {}});
        m_Device.WriteFile(kVoiceArchive, std::string(bytes.begin(), bytes.end()));
    }

    CString Path(const char16_t* name) { return m_Services->GetVoicePath(LANG_JAPANESE, name); }

    // Moves the clock in small steps until the condition holds; false when it never does.
    template <class Condition>
    bool DriveUntil(Condition condition) {
        for (int step = 0; step < 5000; ++step) {
            if (condition()) {
                return true;
            }
            m_Sink->Advance(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    // Whether the mixed output has carried a sample of that value.
    bool Heard(int value) const {
        const auto frames = Frames();
        return std::any_of(frames.begin(), frames.end(),
                           [&](const auto& frame) { return frame.first == value; });
    }

    CTempDevice m_Device;
    std::unique_ptr<CCommonServices> m_Services;
};
