/*
 * Wraps a WAVE image in memory as a stream of one segment and hands it to the audio engine, which
 * plays it and ends it.
 */
#include "platform/audio/play_sound.h"

#include "platform/audio/audio_engine.h"
#include "platform/audio/wave_format.h"

BOOL PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound) {
    auto& engine = CAudioEngine::Get();
    if (pszSound == nullptr) {
        auto lock = engine.Lock();
        engine.StopSound();
        return TRUE;
    }
    constexpr DWORD kKnownFlags = SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_NOSTOP;
    if ((fdwSound & SND_MEMORY) == 0 || (fdwSound & ~kKnownFlags) != 0) {
        return FALSE;
    }
    const void* image = pszSound;
    WaveFileView view;
    if (!ParseWaveFile(image, WaveImageSize(image), view)) {
        return FALSE;
    }
    auto sound = std::make_shared<AudioStream>();
    sound->source = SoundSource::PlaySound;
    sound->format = view.format;
    AudioSegment segment;
    segment.data = view.samples;
    segment.length = view.sampleBytes;
    // Whole frames only: 10 bytes at 4 bytes a frame give 2.
    segment.frames = view.sampleBytes / view.format.nBlockAlign;
    sound->queue.push_back(segment);

    engine.EnsureBackend();
    // The SND_NOSTOP check and the start share one hold of the lock, so no other thread's sound
    // can begin between them.
    auto lock = engine.Lock();
    if ((fdwSound & SND_NOSTOP) != 0 && engine.IsSoundPlaying()) {
        return FALSE;
    }
    const std::uint64_t serial = engine.StartSound(std::move(sound));
    // SND_SYNC is 0, so waiting is the default; the serial ties the wait to this sound.
    if ((fdwSound & SND_ASYNC) == 0) {
        engine.WaitSoundEnded(lock, serial);
    }
    return TRUE;
}
