/*
 * Mixes the open wave streams and the single PlaySound sound into 16-bit stereo whenever the
 * installed back end asks for frames. Render walks the streams, PlayStream moves each through its
 * queue, and Finish reports a used buffer to the back end, marks its header and queues a message
 * that a separate thread delivers. m_Lock guards the streams, levels and callback queue; it is
 * released while a callback or the levels keeper runs. m_BackendLock serialises changes of back
 * end and is taken before m_Lock, never after it.
 */
#include "platform/audio/audio_engine.h"

#include "platform/base/thread_reach.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace {

constexpr float kRangeDecibels = 40.0f;

// Brings both sample widths to the 16-bit range. 8-bit samples are unsigned around 128, so 0
// becomes -32768, 128 becomes 0 and 255 becomes 32512; 16-bit samples are little-endian, so the
// bytes 0x34, 0x12 give 4660.
template <int Bits>
float SampleAt(const BYTE* p) {
    if constexpr (Bits == 8) {
        return static_cast<float>((p[0] - 128) * 256);
    } else {
        return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
    }
}

// Mixes `count` output frames of one segment, starting at `position` (32.32 frames into it) and moving
// by `step` source frames per output frame, with linear interpolation between neighbouring frames.
template <int Bits, int Channels>
void MixFrames(const AudioSegment& segment, std::uint64_t position, std::uint64_t step, std::size_t count,
               float* mix, float gainLeft, float gainRight) {
    constexpr int kSampleBytes = Bits / 8;
    constexpr int kFrameBytes = kSampleBytes * Channels;
    // 2 to the power of -32: turns the low half of the position into a fraction, so 0x80000000
    // becomes 0.5.
    constexpr float kFraction = 1.0f / 4294967296.0f;
    for (std::size_t i = 0; i < count; ++i, position += step) {
        const auto index = static_cast<DWORD>(position >> 32);
        const float t = static_cast<float>(position & 0xFFFFFFFFu) * kFraction;
        const BYTE* a = segment.data + static_cast<std::size_t>(index) * kFrameBytes;
        // The last frame is its own neighbour, so interpolation never reads past the segment.
        const BYTE* b = index + 1 < segment.frames ? a + kFrameBytes : a;
        const float left = SampleAt<Bits>(a) + (SampleAt<Bits>(b) - SampleAt<Bits>(a)) * t;
        float right = left;
        if constexpr (Channels == 2) {
            right = SampleAt<Bits>(a + kSampleBytes) +
                    (SampleAt<Bits>(b + kSampleBytes) - SampleAt<Bits>(a + kSampleBytes)) * t;
        }
        mix[2 * i] += left * gainLeft;
        mix[2 * i + 1] += right * gainRight;
    }
}

void MixSegment(const WAVEFORMATEX& format, const AudioSegment& segment, std::uint64_t position,
                std::uint64_t step, std::size_t count, float* mix, float gainLeft, float gainRight) {
    // Only 8 or 16 bits and one or two channels may arrive here: every other width would be read
    // as 16-bit and every other channel count as mono.
    const bool stereo = format.nChannels == 2;
    if (format.wBitsPerSample == 8) {
        (stereo ? MixFrames<8, 2> : MixFrames<8, 1>)(segment, position, step, count, mix, gainLeft,
                                                     gainRight);
    } else {
        (stereo ? MixFrames<16, 2> : MixFrames<16, 1>)(segment, position, step, count, mix, gainLeft,
                                                       gainRight);
    }
}

std::shared_ptr<CAudioBackend> DefaultBackend() {
    NullSinkOptions options;
    // Without recording, the sink keeps no copies of played buffers, which would otherwise pile up
    // for as long as the program runs.
    options.record = false;
    return std::make_shared<CNullAudioSink>(options);
}

} // namespace

float GainOfLevel(WORD level) {
    if (level == 0) {
        return 0.0f;
    }
    if (level == 0xFFFF) {
        return 1.0f;
    }
    // Level 32768 gives about -20 dB, a factor near 0.1. The formula would give 0.01 at level 0,
    // so silence needs its own case above.
    const float decibels = kRangeDecibels * (static_cast<float>(level) / 65535.0f - 1.0f);
    return std::pow(10.0f, decibels / 20.0f);
}

CAudioEngine& CAudioEngine::Get() {
    NoteThreadReached();
    static CAudioEngine engine;
    return engine;
}

void CAudioEngine::SetLevelsKeeper(LevelsKeeper keeper) {
    auto lock = Lock();
    m_LevelsKeeper = std::move(keeper);
}

void CAudioEngine::LevelsChanged(std::unique_lock<std::mutex>& lock) {
    const AudioLevels levels = m_Levels;
    const std::uint64_t change = ++m_LevelsChange;
    // The copy lets the keeper be replaced by another thread while this one is still being called.
    // The caller gets its lock back released.
    LevelsKeeper keeper = m_LevelsKeeper;
    lock.unlock();
    if (keeper) {
        keeper(levels, change);
    }
}

CAudioEngine::CAudioEngine() {
    m_CallbackThread = std::thread([this] { DeliverCallbacks(); });
    // Set after the thread has started, which is early enough: no callback can run before one is
    // queued, and that needs the finished engine.
    m_CallbackThreadId = m_CallbackThread.get_id();
}

CAudioEngine::~CAudioEngine() {
    std::shared_ptr<CAudioBackend> backend;
    {
        std::lock_guard install(m_BackendLock);
        std::lock_guard lock(m_Lock);
        // Taking the back end out first makes its late Render calls answer silence. It is then
        // stopped without m_Lock, and only afterwards is the callback thread told to quit, so
        // messages from the last render are still delivered.
        backend = std::move(m_Backend);
    }
    if (backend) {
        backend->Stop();
    }
    {
        std::lock_guard lock(m_Lock);
        m_Quit = true;
    }
    m_CallbackQueued.notify_all();
    m_CallbackThread.join();
}

void CAudioEngine::EnsureBackend() {
    // Held over both the check and the installation, so two threads cannot each install a default.
    std::lock_guard install(m_BackendLock);
    {
        std::lock_guard lock(m_Lock);
        if (m_Backend) {
            return;
        }
    }
    Install(DefaultBackend());
}

void CAudioEngine::SetBackend(std::shared_ptr<CAudioBackend> backend) {
    std::lock_guard install(m_BackendLock);
    Install(backend ? std::move(backend) : DefaultBackend());
}

// Called with m_BackendLock held. The back ends are stopped and started outside m_Lock, because stopping
// waits for a render that takes it.
void CAudioEngine::Install(std::shared_ptr<CAudioBackend> backend) {
    std::shared_ptr<CAudioBackend> previous;
    {
        std::lock_guard lock(m_Lock);
        // Swapped before the old back end stops, so from here on its renders are refused and two
        // back ends never move the same sounds.
        previous = std::exchange(m_Backend, backend);
    }
    if (previous) {
        previous->Stop();
    }
    backend->Start();
}

void CAudioEngine::WakeBackend() {
    // Runs with m_Lock held, so a back end's Wake must not render or wait for a render.
    if (m_Backend) {
        m_Backend->Wake();
    }
}

bool CAudioEngine::Render(CAudioBackend& caller, std::int16_t* out, std::size_t frames, int rate) {
    std::lock_guard lock(m_Lock);
    // A replaced back end may still ask once more; it gets silence and moves nothing. A rate of 0
    // would divide by zero in PlayStream.
    if (&caller != m_Backend.get() || rate <= 0) {
        if (out != nullptr) {
            std::fill_n(out, frames * AUDIO_OUTPUT_CHANNELS, std::int16_t{0});
        }
        return false;
    }
    const bool muted = m_Levels.speakerMute || m_Levels.waveLineMute;
    // The factors multiply: speaker and wave line both at 32768 give about 0.1 * 0.1 = 0.01.
    const float gain =
        muted ? 0.0f : GainOfLevel(m_Levels.speakerVolume) * GainOfLevel(m_Levels.waveLineVolume);
    const float gainLeft = gain * GainOfLevel(LOWORD(m_Levels.waveOutVolume));
    const float gainRight = gain * GainOfLevel(HIWORD(m_Levels.waveOutVolume));
    float* mix = nullptr;
    if (out != nullptr) {
        m_Mix.assign(frames * AUDIO_OUTPUT_CHANNELS, 0.0f);
        // Silence needs no mixing; the sounds only move on.
        if (gainLeft > 0.0f || gainRight > 0.0f) {
            mix = m_Mix.data();
        }
    }
    for (const auto& stream : m_Streams) {
        PlayStream(*stream, frames, rate, mix, gainLeft, gainRight);
    }
    // The copy keeps the sound alive: Finish may reset m_Sound while PlayStream is still using it.
    if (const auto sound = m_Sound) {
        PlayStream(*sound, frames, rate, mix, gainLeft, gainRight);
    }
    if (out != nullptr) {
        // Streams are summed without a limit, so loud ones can leave the 16-bit range: 30000 +
        // 10000 is cut to 32767 instead of wrapping.
        std::transform(m_Mix.begin(), m_Mix.end(), out, [](float sample) {
            return static_cast<std::int16_t>(std::clamp(std::lrint(sample), -32768L, 32767L));
        });
    }
    return m_Sound != nullptr || std::any_of(m_Streams.begin(), m_Streams.end(),
                                             [](const auto& stream) { return !stream->queue.empty(); });
}

void CAudioEngine::PlayStream(AudioStream& stream, std::size_t frames, int rate, float* mix, float gainLeft,
                              float gainRight) {
    // Source frames per output frame in 32.32: 22050 Hz played at 44100 gives 0x80000000, half a
    // frame. The format's rate must be above zero, because untilEnd divides by step.
    const std::uint64_t step =
        (static_cast<std::uint64_t>(stream.format.nSamplesPerSec) << 32) / static_cast<std::uint64_t>(rate);
    std::size_t done = 0;
    while (!stream.queue.empty()) {
        const AudioSegment& segment = stream.queue.front();
        const std::uint64_t end = static_cast<std::uint64_t>(segment.frames) << 32;
        // Tested before the frame count, so a buffer used up by the last output frame is finished
        // in this render, and an empty buffer is finished even when no frames are asked for.
        if (stream.position >= end) {
            // The fraction beyond the end carries into the next buffer, so buffers join without a seam.
            stream.position -= end;
            // A copy, because pop_front destroys the element that segment refers to.
            const AudioSegment finished = segment;
            stream.queue.pop_front();
            Finish(stream, finished, finished.frames, true);
            continue;
        }
        if (done == frames) {
            break;
        }
        const std::uint64_t remaining = end - stream.position;
        // Rounded up to the output frames that start inside the buffer: with 1 frame remaining and
        // a step of 0.75 it is 2, which ends half a frame beyond the end.
        const std::uint64_t untilEnd = remaining / step + (remaining % step != 0 ? 1 : 0);
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(untilEnd, frames - done));
        if (mix != nullptr) {
            MixSegment(stream.format, segment, stream.position, step, count,
                       mix + done * AUDIO_OUTPUT_CHANNELS, gainLeft, gainRight);
        }
        stream.position += step * count;
        done += count;
    }
    if (stream.queue.empty()) {
        stream.position = 0;
    }
}

void CAudioEngine::Finish(AudioStream& stream, const AudioSegment& segment, DWORD playedFrames,
                          bool completed) {
    if (m_Backend) {
        // Reported before WHDR_DONE is set, because from then on the owner may release or refill
        // the data.
        m_Backend->OnPlayed(stream.source, stream.format, segment.data,
                            static_cast<std::size_t>(playedFrames) * stream.format.nBlockAlign,
                            segment.length, completed);
    }
    if (segment.header != nullptr) {
        // Atomic because the owner may poll the flags without the lock. They change before the
        // message is queued, so the callback finds the buffer done.
        std::atomic_ref<DWORD> flags(segment.header->dwFlags);
        flags.store((flags.load() & ~WHDR_INQUEUE) | WHDR_DONE);
        Notify(stream.shared_from_this(), WOM_DONE, reinterpret_cast<DWORD_PTR>(segment.header));
    }
    if (&stream == m_Sound.get()) {
        EndSound();
    }
}

HWAVEOUT CAudioEngine::AddStream(std::shared_ptr<AudioStream> stream) {
    // Handle values are never reused within a run, so a stale handle never reaches a newer device.
    stream->handle = reinterpret_cast<HWAVEOUT>(m_NextHandle);
    m_NextHandle += 4;
    m_Streams.push_back(std::move(stream));
    return m_Streams.back()->handle;
}

std::shared_ptr<AudioStream> CAudioEngine::FindStream(HWAVEOUT handle) const {
    const auto it = std::find_if(m_Streams.begin(), m_Streams.end(),
                                 [handle](const auto& stream) { return stream->handle == handle; });
    return it == m_Streams.end() ? nullptr : *it;
}

void CAudioEngine::RemoveStream(HWAVEOUT handle) {
    // Messages still queued hold their own reference, so the stream outlives its removal until
    // they are delivered.
    std::erase_if(m_Streams, [handle](const auto& stream) { return stream->handle == handle; });
}

void CAudioEngine::Queue(AudioStream& stream, const AudioSegment& segment) {
    stream.queue.push_back(segment);
    WakeBackend();
}

void CAudioEngine::Cut(AudioStream& stream) {
    const std::deque<AudioSegment> queue = std::exchange(stream.queue, {});
    // Only the front buffer has been started, so the others report 0 played frames. A position of
    // 100.5 counts as 100.
    auto played = static_cast<DWORD>(stream.position >> 32);
    stream.position = 0;
    for (const AudioSegment& segment : queue) {
        Finish(stream, segment, std::min(played, segment.frames), false);
        played = 0;
    }
}

void CAudioEngine::Notify(const std::shared_ptr<AudioStream>& stream, UINT message, DWORD_PTR param1) {
    if (stream->callback == nullptr) {
        return;
    }
    // Counted when queued, not when called, so WaitDelivered also covers messages still in line.
    ++stream->undelivered;
    m_Callbacks.push_back({stream, message, param1});
    m_CallbackQueued.notify_one();
}

void CAudioEngine::DeliverCallbacks() {
    std::unique_lock lock(m_Lock);
    for (;;) {
        m_CallbackQueued.wait(lock, [this] { return m_Quit || !m_Callbacks.empty(); });
        // Quitting waits for an empty queue, so messages already queued are delivered first.
        if (m_Callbacks.empty()) {
            return;
        }
        const Callback callback = std::move(m_Callbacks.front());
        m_Callbacks.pop_front();
        // The message has left the queue but is not delivered yet; without this count
        // WaitAllDelivered could return during the callback.
        ++m_CallbacksInFlight;
        // Released so that the callback can itself call functions that take the lock.
        lock.unlock();
        const AudioStream& stream = *callback.stream;
        stream.callback(stream.handle, callback.message, stream.instance, callback.param1, 0);
        lock.lock();
        --callback.stream->undelivered;
        --m_CallbacksInFlight;
        m_CallbackDelivered.notify_all();
    }
}

void CAudioEngine::WaitDelivered(std::unique_lock<std::mutex>& lock, const AudioStream& stream) {
    // A callback waiting here for its own return would never wake.
    if (!IsCallbackThread()) {
        m_CallbackDelivered.wait(lock, [&stream] { return stream.undelivered == 0; });
    }
}

void CAudioEngine::WaitAllDelivered(std::unique_lock<std::mutex>& lock) {
    if (!IsCallbackThread()) {
        m_CallbackDelivered.wait(lock, [this] { return m_Callbacks.empty() && m_CallbacksInFlight == 0; });
    }
}

std::uint64_t CAudioEngine::StartSound(std::shared_ptr<AudioStream> sound) {
    StopSound();
    m_Sound = std::move(sound);
    m_SoundSerial = ++m_LastSerial;
    WakeBackend();
    return m_SoundSerial;
}

void CAudioEngine::StopSound() {
    if (const auto sound = m_Sound) {
        Cut(*sound);
        // Cutting a queued buffer already ends the sound through Finish; this covers a sound whose
        // queue is empty.
        EndSound();
    }
}

void CAudioEngine::EndSound() {
    m_Sound.reset();
    m_SoundSerial = 0;
    m_SoundEnded.notify_all();
}

void CAudioEngine::WaitSoundEnded(std::unique_lock<std::mutex>& lock, std::uint64_t serial) {
    // Compares with the caller's serial, not with 0, because a new sound may start before the
    // waiter runs: 5 can become 0 and then 6 unseen.
    m_SoundEnded.wait(lock, [this, serial] { return m_SoundSerial != serial; });
}

bool CAudioBackend::RenderAudio(std::int16_t* out, std::size_t frames, int rate) {
    return CAudioEngine::Get().Render(*this, out, frames, rate);
}

void SetAudioBackend(std::shared_ptr<CAudioBackend> backend) {
    CAudioEngine::Get().SetBackend(std::move(backend));
}

void WaitForWaveCallbacks() {
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    engine.WaitAllDelivered(lock);
}
