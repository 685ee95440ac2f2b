// The records and codes of the voice-prompt player of CCommonServices: a prompt job, the wave-output state
// of the worker that plays it, the play flags, the stop codes and the notification events.
#pragma once

#include "platform/audio/wave_out.h"
#include "platform/base/cstring.h"
#include "platform/base/threads.h"
#include "platform/base/wintypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Flags of PlayVoice and PlayVoiceList.
constexpr std::uint32_t VOICE_PLAY_ASYNC = 0x01;        // return at once instead of waiting for the end
constexpr std::uint32_t VOICE_PLAY_NO_INTERRUPT = 0x10; // while a prompt plays, drop this request

// Stop codes of StopVoice and StopVoiceList.
constexpr std::int32_t VOICE_STOP_NONE = 0;
constexpr std::int32_t VOICE_STOP_STOP = 1;     // stop playing
constexpr std::int32_t VOICE_STOP_REPLACED = 2; // stopped because another prompt takes its place

// Events of the notification procedure, which runs on the worker thread.
constexpr std::int32_t VOICE_EVENT_STARTED = 0;      // a prompt worker starts
constexpr std::int32_t VOICE_EVENT_ENDED = 1;        // a prompt worker ended, no prompt is left, not replaced
constexpr std::int32_t VOICE_EVENT_LIST_STARTED = 2; // the same for the list player
constexpr std::int32_t VOICE_EVENT_LIST_ENDED = 3;

using VoiceNotifyProc = void (*)(std::int32_t event);

// A worker's wave output while it plays one prompt. A job points to it while the device is open.
struct WaveOutState {
    HWAVEOUT device = nullptr;
    std::unique_ptr<BYTE[]> fileBuffer; // the whole archive member; freed when the device is closed
    WAVEHDR header{};
    DWORD playMilliseconds = 0;        // the length of the samples
    std::atomic<std::int32_t> done{0}; // set by the wave callback when the device has played the buffer
};

// One prompt (or list) being played, copied by value into and out of the job lists.
struct VoiceJob {
    CWinThread* thread = nullptr; // the worker
    CString path;                 // the prompt path; empty for the worker of a sequence
    WaveOutState* device = nullptr;
};
