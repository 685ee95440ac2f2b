/*
 * Checks the arguments of the wave output calls, turns failures into result codes and passes the
 * real work to the shared CAudioEngine. A handle is looked up under the engine's lock, which stays
 * held while the stream or a header changes. The flags in the caller's header carry a buffer's
 * state between calls: preparing sets the flag that writing demands, and writing marks the buffer
 * as queued. A device closes only once its queue is empty, which a reset brings about.
 */
#include "platform/audio/wave_out.h"

#include "platform/audio/audio_engine.h"

#include <atomic>

namespace {

// A null data pointer is accepted only with a length of 0, and a size larger than the struct
// passes.
bool IsHeaderArgument(const WAVEHDR* header, UINT size) {
    return header != nullptr && size >= sizeof(WAVEHDR) &&
           (header->lpData != nullptr || header->dwBufferLength == 0);
}

// The first checks of every call about a header: the device, then the header argument.
MMRESULT CheckHeaderCall(bool deviceOpen, const WAVEHDR* header, UINT size) {
    if (!deviceOpen) {
        return MMSYSERR_INVALHANDLE;
    }
    return IsHeaderArgument(header, size) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

std::atomic_ref<DWORD> Flags(WAVEHDR* header) {
    return std::atomic_ref<DWORD>(header->dwFlags);
}

// The device of a volume call: device 0 (a null handle) or an open device, which is the same one output.
MMRESULT CheckVolumeDevice(CAudioEngine& engine, HWAVEOUT hwo) {
    // The null test comes first, so device 0 needs no open stream.
    return hwo == nullptr || engine.FindStream(hwo) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

// Preparing and unpreparing a header: the same checks, then the prepared flag set or cleared. A queued
// header is refused either way.
MMRESULT SetPrepared(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh, bool prepared) {
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    // This must come before the flags are read, since it rejects a null header.
    if (const MMRESULT result = CheckHeaderCall(engine.FindStream(hwo) != nullptr, pwh, cbwh);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    if ((Flags(pwh).load() & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    if (prepared) {
        // Changes one bit and keeps the others, so preparing a header twice has no further effect.
        Flags(pwh).fetch_or(WHDR_PREPARED);
    } else {
        Flags(pwh).fetch_and(~WHDR_PREPARED);
    }
    return MMSYSERR_NOERROR;
}

} // namespace

MMRESULT waveOutOpen(HWAVEOUT* phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen) {
    // The checks run in a fixed order, and the first that fails decides the result: device, flags,
    // pointers, then format.
    if (uDeviceID != 0 && uDeviceID != WAVE_MAPPER) {
        return MMSYSERR_BADDEVICEID;
    }
    const DWORD callbackKind = fdwOpen & CALLBACK_TYPEMASK;
    if ((fdwOpen & ~CALLBACK_TYPEMASK) != 0 ||
        (callbackKind != CALLBACK_NULL && callbackKind != CALLBACK_FUNCTION)) {
        return MMSYSERR_INVALFLAG;
    }
    if (phwo == nullptr || pwfx == nullptr || (callbackKind == CALLBACK_FUNCTION && dwCallback == 0)) {
        return MMSYSERR_INVALPARAM;
    }
    if (!IsPlayablePcmFormat(*pwfx)) {
        return WAVERR_BADFORMAT;
    }
    auto& engine = CAudioEngine::Get();
    engine.EnsureBackend();
    // The stream is filled in before the lock is taken, as no other thread can reach it until
    // AddStream.
    auto stream = std::make_shared<AudioStream>();
    stream->source = SoundSource::WaveOut;
    stream->format = *pwfx;
    // Only the struct is copied, so no extension bytes follow it here.
    stream->format.cbSize = 0;
    if (callbackKind == CALLBACK_FUNCTION) {
        stream->callback = reinterpret_cast<WAVEOUTPROC>(dwCallback);
        stream->instance = dwInstance;
    }
    auto lock = engine.Lock();
    *phwo = engine.AddStream(stream);
    // The handle is already stored when WOM_OPEN is raised, and the lock is still held, so no
    // other call can queue a buffer ahead of that message.
    engine.Notify(stream, WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    const auto stream = engine.FindStream(hwo);
    if (!stream) {
        return MMSYSERR_INVALHANDLE;
    }
    if (!stream->queue.empty()) {
        return WAVERR_STILLPLAYING;
    }
    // The local pointer keeps the stream alive after its handle is gone, for the message and the
    // wait below.
    engine.RemoveStream(hwo);
    engine.Notify(stream, WOM_CLOSE, 0);
    engine.WaitDelivered(lock, *stream);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
    return SetPrepared(hwo, pwh, cbwh, true);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
    return SetPrepared(hwo, pwh, cbwh, false);
}

MMRESULT waveOutWrite(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    const auto stream = engine.FindStream(hwo);
    // A missing stream returns here, so the code below may dereference it.
    if (const MMRESULT result = CheckHeaderCall(stream != nullptr, pwh, cbwh); result != MMSYSERR_NOERROR) {
        return result;
    }
    const DWORD flags = Flags(pwh).load();
    if ((flags & WHDR_PREPARED) == 0) {
        return WAVERR_UNPREPARED;
    }
    if ((flags & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    // Clears the mark of an earlier play before queueing, so a caller polling a reused buffer does
    // not see it as finished: 0x03 (done, prepared) becomes 0x12 (prepared, queued).
    Flags(pwh).store((flags & ~WHDR_DONE) | WHDR_INQUEUE);
    AudioSegment segment;
    segment.data = reinterpret_cast<const BYTE*>(pwh->lpData);
    segment.length = pwh->dwBufferLength;
    // Counts whole frames: 10 bytes of 16-bit stereo give 10 / 4 = 2. The divisor is not zero,
    // because waveOutOpen admits only playable formats.
    segment.frames = pwh->dwBufferLength / stream->format.nBlockAlign;
    // The segment points at the caller's header and samples, so both must outlive the playing.
    segment.header = pwh;
    engine.Queue(*stream, segment);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    const auto stream = engine.FindStream(hwo);
    if (!stream) {
        return MMSYSERR_INVALHANDLE;
    }
    engine.Cut(*stream);
    // Waiting comes after the cut, so that it covers the messages for the buffers just handed
    // back.
    engine.WaitDelivered(lock, *stream);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT hwo, DWORD* pdwVolume) {
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    // A bad handle is reported ahead of a null result pointer.
    if (const MMRESULT result = CheckVolumeDevice(engine, hwo); result != MMSYSERR_NOERROR) {
        return result;
    }
    if (pdwVolume == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    *pdwVolume = engine.Levels().waveOutVolume;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume) {
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    if (const MMRESULT result = CheckVolumeDevice(engine, hwo); result != MMSYSERR_NOERROR) {
        return result;
    }
    // Both channels are replaced together: 0x8000FFFF sets the left to 0xFFFF and the right to
    // 0x8000. The value is stored before the engine is told that the levels changed.
    engine.Levels().waveOutVolume = dwVolume;
    engine.LevelsChanged(lock);
    return MMSYSERR_NOERROR;
}
