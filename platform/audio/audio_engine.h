// The program's software mixer behind wave output, the mixer controls and PlaySound: the open streams with
// their queued buffers, the volume settings, the installed back end that pulls the mixed sound, and the
// thread that delivers the wave output callbacks. Used by the layer's audio files only.
#pragma once

#include "platform/audio/audio_output.h"
#include "platform/audio/wave_out.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One queued buffer of a stream.
struct AudioSegment {
    const BYTE* data = nullptr;
    DWORD length = 0;          // bytes
    DWORD frames = 0;          // whole frames in it
    WAVEHDR* header = nullptr; // null for PlaySound's sound
};

// A wave output device, or the sound of PlaySound.
struct AudioStream : std::enable_shared_from_this<AudioStream> {
    SoundSource source = SoundSource::WaveOut;
    WAVEFORMATEX format{};
    std::deque<AudioSegment> queue;
    std::uint64_t position = 0; // frames into the front segment, 32.32 fixed point
    // Wave output only.
    HWAVEOUT handle = nullptr;
    WAVEOUTPROC callback = nullptr;
    DWORD_PTR instance = 0;
    int undelivered = 0; // callbacks queued and not yet returned
};

// The settings that make up the output gain. Levels are 0..0xFFFF.
struct AudioLevels {
    DWORD waveOutVolume = 0xFFFFFFFF; // left in the low word, right in the high word
    WORD speakerVolume = 0xFFFF;
    bool speakerMute = false;
    WORD waveLineVolume = 0xFFFF;
    bool waveLineMute = false;
};

// The amplitude factor of a level: 0 is silence, 0xFFFF is 1, and each step in between is the same
// number of decibels (40 dB over the range).
float GainOfLevel(WORD level);

class CAudioEngine {
public:
    static CAudioEngine& Get();
    ~CAudioEngine();
    CAudioEngine(const CAudioEngine&) = delete;
    CAudioEngine& operator=(const CAudioEngine&) = delete;

    // Everything below, but for the back end calls, runs under this lock.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_Lock); }

    // Makes sure a back end is installed (the default null sink when none was set). Call without the lock.
    void EnsureBackend();
    void SetBackend(std::shared_ptr<CAudioBackend> backend);
    bool Render(CAudioBackend& caller, std::int16_t* out, std::size_t frames, int rate);

    // Wave output streams, by handle.
    HWAVEOUT AddStream(std::shared_ptr<AudioStream> stream);
    std::shared_ptr<AudioStream> FindStream(HWAVEOUT handle) const;
    void RemoveStream(HWAVEOUT handle);
    // Queues a buffer and wakes the back end.
    void Queue(AudioStream& stream, const AudioSegment& segment);
    // Hands back every queued buffer as cut off.
    void Cut(AudioStream& stream);
    // Queues a callback message of a stream for the callback thread.
    void Notify(const std::shared_ptr<AudioStream>& stream, UINT message, DWORD_PTR param1);
    // Waits (releasing the lock meanwhile) until the stream's callbacks have been delivered; returns at once
    // on the callback thread itself.
    void WaitDelivered(std::unique_lock<std::mutex>& lock, const AudioStream& stream);
    void WaitAllDelivered(std::unique_lock<std::mutex>& lock);

    // PlaySound's one sound. StartSound answers its serial number; WaitSoundEnded waits until that sound
    // has ended or been replaced or stopped.
    bool IsSoundPlaying() const { return m_Sound != nullptr; }
    std::uint64_t StartSound(std::shared_ptr<AudioStream> sound);
    void StopSound();
    void WaitSoundEnded(std::unique_lock<std::mutex>& lock, std::uint64_t serial);

    AudioLevels& Levels() { return m_Levels; }
    // Who keeps the levels across runs (kept_audio_levels.h); empty: nobody.
    // It is handed a copy of the levels and the number of the change, which grows with every change: two
    // changes on two threads may reach it in either order, and the levels of the higher number are the
    // later ones.
    using LevelsKeeper = std::function<void(const AudioLevels&, std::uint64_t change)>;
    void SetLevelsKeeper(LevelsKeeper keeper);
    // After a setter changed Levels() under `lock`: numbers the change, gives the lock up and hands the
    // keeper a copy, so that a file written meanwhile never holds up the mixing.
    void LevelsChanged(std::unique_lock<std::mutex>& lock);

private:
    CAudioEngine();
    void DeliverCallbacks();
    bool IsCallbackThread() const { return std::this_thread::get_id() == m_CallbackThreadId; }
    void PlayStream(AudioStream& stream, std::size_t frames, int rate, float* mix, float gainLeft,
                    float gainRight);
    void Finish(AudioStream& stream, const AudioSegment& segment, DWORD playedFrames, bool completed);
    void EndSound();
    void Install(std::shared_ptr<CAudioBackend> backend);
    void WakeBackend();

    std::mutex m_Lock;
    std::vector<std::shared_ptr<AudioStream>> m_Streams;
    std::uintptr_t m_NextHandle = 0x2000;
    std::shared_ptr<AudioStream> m_Sound;
    std::uint64_t m_SoundSerial = 0; // of the sound that plays, 0 when none
    std::uint64_t m_LastSerial = 0;
    std::condition_variable m_SoundEnded;
    AudioLevels m_Levels;
    std::uint64_t m_LevelsChange = 0; // the number of the last change of m_Levels
    LevelsKeeper m_LevelsKeeper;
    std::vector<float> m_Mix;

    std::mutex m_BackendLock; // serialises installing back ends; taken before m_Lock
    std::shared_ptr<CAudioBackend> m_Backend;

    struct Callback {
        std::shared_ptr<AudioStream> stream;
        UINT message;
        DWORD_PTR param1;
    };
    std::deque<Callback> m_Callbacks;
    int m_CallbacksInFlight = 0;
    std::condition_variable m_CallbackQueued;
    std::condition_variable m_CallbackDelivered;
    bool m_Quit = false;
    std::thread m_CallbackThread;
    std::thread::id m_CallbackThreadId;
};
