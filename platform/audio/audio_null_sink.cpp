/*
 * Stands in for an audio device: it takes the mixed sound at the pace of a clock and can keep what
 * was played. A thread turns elapsed time into frames and pulls them through RenderAudio; with a
 * driven clock there is no thread and Advance moves the sounds. The engine calls Wake and OnPlayed
 * under its own lock, and these take m_ClockLock and m_RecordLock, so neither may be held around
 * RenderAudio.
 */
#include "platform/audio/audio_output.h"
#include "platform/base/thread_reach.h"

#include <algorithm>
#include <chrono>

namespace {

// Real-time clock step; the sounds move on by the time that really passed.
constexpr auto kTick = std::chrono::milliseconds(5);
// Frames mixed at a time when the output is captured.
constexpr std::size_t kChunkFrames = 4096;

} // namespace

CNullAudioSink::CNullAudioSink(const NullSinkOptions& options) : m_Options(options) {}

CNullAudioSink::~CNullAudioSink() {
    // Destroying a thread that is still joinable would terminate the program.
    Stop();
}

void CNullAudioSink::Start() {
    NoteThreadReached();
    if (m_Options.drivenClock) {
        return;
    }
    std::lock_guard lock(m_ClockLock);
    // A second Start leaves the running clock alone; after a Stop, m_Quit has to be cleared or the
    // new thread would end at once.
    if (!m_Clock.joinable()) {
        m_Quit = false;
        m_Clock = std::thread([this] { Run(); });
    }
}

void CNullAudioSink::Stop() {
    {
        std::lock_guard lock(m_ClockLock);
        m_Quit = true;
    }
    m_ClockWake.notify_all();
    if (m_Clock.joinable()) {
        m_Clock.join();
    }
}

void CNullAudioSink::Wake() {
    {
        std::lock_guard lock(m_ClockLock);
        ++m_Wakes;
    }
    m_ClockWake.notify_all();
}

// While something plays, moves the sounds on every tick by the time that passed (times the speed); sleeps
// while nothing does. It starts by playing, for sounds may already be under way when it is installed.
void CNullAudioSink::Run() {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        std::uint64_t seen = 0;
        auto last = Clock::now();
        double due = 0.0;
        for (bool playing = true; playing;) {
            {
                std::unique_lock lock(m_ClockLock);
                if (m_ClockWake.wait_for(lock, kTick, [this] { return m_Quit; })) {
                    return;
                }
                // Read before rendering, so a Wake that arrives during Play makes m_Wakes differ
                // from seen and the sleep below ends at once.
                seen = m_Wakes;
            }
            const auto now = Clock::now();
            due += std::chrono::duration<double>(now - last).count() * m_Options.speed * m_Options.rate;
            last = now;
            const auto frames = static_cast<std::size_t>(due);
            // The part frame is kept for the next tick: 5 ms at 44100 Hz and speed 1 is 220.5
            // frames, so 220 play and 0.5 stays.
            due -= static_cast<double>(frames);
            playing = Play(frames);
        }
        std::unique_lock lock(m_ClockLock);
        m_ClockWake.wait(lock, [&] { return m_Quit || m_Wakes != seen; });
        if (m_Quit) {
            return;
        }
    }
}

bool CNullAudioSink::Play(std::size_t frames) {
    if (!m_Options.captureOutput) {
        return RenderAudio(nullptr, frames, m_Options.rate);
    }
    bool playing = false;
    // Runs once even for 0 frames, so the answer still comes from the engine. 10000 frames go as
    // 4096, 4096 and 1808.
    do {
        const std::size_t count = std::min(frames, kChunkFrames);
        m_Chunk.resize(count * AUDIO_OUTPUT_CHANNELS);
        playing = RenderAudio(m_Chunk.data(), count, m_Options.rate);
        std::lock_guard lock(m_RecordLock);
        m_Output.insert(m_Output.end(), m_Chunk.begin(), m_Chunk.end());
        frames -= count;
    } while (frames > 0);
    return playing;
}

void CNullAudioSink::Advance(DWORD milliseconds) {
    // Multiplied before dividing; a part frame is dropped, so 15 ms at 22050 Hz is 330 frames.
    AdvanceFrames(static_cast<std::size_t>(milliseconds) * static_cast<std::size_t>(m_Options.rate) / 1000);
}

void CNullAudioSink::AdvanceFrames(std::size_t frames) {
    Play(frames);
    WaitForWaveCallbacks();
}

void CNullAudioSink::OnPlayed(SoundSource source, const WAVEFORMATEX& format, const BYTE* samples,
                              std::size_t playedBytes, DWORD length, bool completed) {
    if (!m_Options.record) {
        return;
    }
    PlayedSound sound;
    sound.source = source;
    sound.format = format;
    // Copied because the buffer goes back to its owner after this call.
    sound.samples.assign(samples, samples + playedBytes);
    sound.length = length;
    sound.completed = completed;
    std::lock_guard lock(m_RecordLock);
    m_Played.push_back(std::move(sound));
}

std::vector<PlayedSound> CNullAudioSink::Played() const {
    std::lock_guard lock(m_RecordLock);
    return m_Played;
}

void CNullAudioSink::ClearPlayed() {
    std::lock_guard lock(m_RecordLock);
    m_Played.clear();
    m_Output.clear();
}

std::vector<std::int16_t> CNullAudioSink::Output() const {
    std::lock_guard lock(m_RecordLock);
    return m_Output;
}
