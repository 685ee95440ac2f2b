// Where the program's sound goes. The layer mixes every open wave output device and the sound of PlaySound
// in software, with the program's own volume and mute settings (waveOutSetVolume and the mixer controls),
// and a back end pulls the mixed sound at its own pace:
// - CSdlAudioOutput plays it on the host's default audio device through SDL2 (the window front end);
// - CNullAudioSink plays it silently, in real time, faster, or on a clock that a test drives, and records
//   what was played. Without a back end set, a real-time null sink that keeps no record is used.
#pragma once

#include "platform/audio/wave_format.h"
#include "platform/base/wintypes.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

enum class SoundSource { WaveOut, PlaySound };

// The layer's mixed output: interleaved signed 16-bit stereo at the back end's rate.
constexpr int AUDIO_OUTPUT_CHANNELS = 2;

class CAudioBackend {
public:
    virtual ~CAudioBackend() = default;

protected:
    friend class CAudioEngine;

    // Begins pulling sound with RenderAudio. Called when the back end is installed.
    virtual void Start() = 0;
    // Stops pulling; once it returns, RenderAudio is not called again. Called when it is replaced.
    virtual void Stop() = 0;
    // Something began to play (a buffer written, a sound started): a back end that idles may resume.
    virtual void Wake() {}
    // A buffer or sound ended, played to its end (completed) or cut off. `samples` holds the bytes that
    // were played (whole frames from its start), valid during the call only; `length` is its whole size.
    // Called under the mixer's lock: it must be quick and call no audio function.
    virtual void OnPlayed(SoundSource source, const WAVEFORMATEX& format, const BYTE* samples,
                          std::size_t playedBytes, DWORD length, bool completed) {}

    // Plays `frames` frames at `rate` frames a second: mixes them into `out` (AUDIO_OUTPUT_CHANNELS
    // interleaved samples a frame) or, with a null `out`, only moves the sounds on. Buffers that end are
    // handed back. Answers whether anything is still playing. A back end that is not installed gets silence.
    bool RenderAudio(std::int16_t* out, std::size_t frames, int rate);
};

// Installs a back end (null: a fresh real-time null sink without a record), stopping the previous one.
// Open devices and a playing sound go on playing through the new one.
void SetAudioBackend(std::shared_ptr<CAudioBackend> backend);

// Waits until every wave output callback due so far has been delivered (not when called from a callback).
void WaitForWaveCallbacks();

// One buffer or sound as the null sink played it.
struct PlayedSound {
    SoundSource source = SoundSource::WaveOut;
    WAVEFORMATEX format{};
    std::vector<BYTE> samples; // what was played, whole frames from the start
    DWORD length = 0;          // the size of the buffer or sound, in bytes
    bool completed = false;    // played to its end; false when it was cut off
};

struct NullSinkOptions {
    bool drivenClock = false;   // time stands still but for Advance (from another thread than a waiter's)
    double speed = 1.0;         // real-time clock: seconds of sound played per second
    int rate = 48000;           // frames per second of the mixed output
    bool record = true;         // keep a PlayedSound for every buffer and sound
    bool captureOutput = false; // keep the mixed output
};

class CNullAudioSink : public CAudioBackend {
public:
    CNullAudioSink() : CNullAudioSink(NullSinkOptions{}) {}
    explicit CNullAudioSink(const NullSinkOptions& options);
    ~CNullAudioSink() override;
    CNullAudioSink(const CNullAudioSink&) = delete;
    CNullAudioSink& operator=(const CNullAudioSink&) = delete;

    // Driven clock: plays that much sound, then waits until the callbacks that it caused have been
    // delivered.
    void Advance(DWORD milliseconds);
    void AdvanceFrames(std::size_t frames);

    std::vector<PlayedSound> Played() const;
    void ClearPlayed();
    // The captured mixed output (captureOutput), interleaved left and right.
    std::vector<std::int16_t> Output() const;
    int Rate() const { return m_Options.rate; }

protected:
    void Start() override;
    void Stop() override;
    void Wake() override;
    void OnPlayed(SoundSource source, const WAVEFORMATEX& format, const BYTE* samples,
                  std::size_t playedBytes, DWORD length, bool completed) override;

private:
    void Run();
    bool Play(std::size_t frames);

    const NullSinkOptions m_Options;
    mutable std::mutex m_RecordLock;
    std::vector<PlayedSound> m_Played;
    std::vector<std::int16_t> m_Output;
    std::vector<std::int16_t> m_Chunk;

    std::mutex m_ClockLock;
    std::condition_variable m_ClockWake;
    std::uint64_t m_Wakes = 0;
    bool m_Quit = false;
    std::thread m_Clock;
};

class CSdlAudioOutput : public CAudioBackend {
public:
    // Opens the host's default audio device (signed 16-bit stereo, 48000 frames a second; SDL converts
    // for the hardware), paused until installed; null when no device opens.
    static std::shared_ptr<CSdlAudioOutput> Open();
    ~CSdlAudioOutput() override;
    CSdlAudioOutput(const CSdlAudioOutput&) = delete;
    CSdlAudioOutput& operator=(const CSdlAudioOutput&) = delete;

    int Rate() const { return m_Rate; }

protected:
    void Start() override;
    void Stop() override;

private:
    CSdlAudioOutput() = default;
    static void Callback(void* self, std::uint8_t* stream, int length);

    std::uint32_t m_Device = 0;
    int m_Rate = 48000;
};

// Installs SDL2 output when the host has an audio device and answers true; otherwise installs a real-time
// null sink and answers false.
bool UseSdlAudio();
