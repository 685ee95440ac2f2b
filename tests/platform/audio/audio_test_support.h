// Helpers of the audio tests: a recorder of wave output callbacks, a fixture that plays through a null
// sink and leaves the volume settings as it found them, and environment settings for SDL's drivers.
#pragma once

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wave_out.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Sets an environment variable for a scope (SDL_AUDIODRIVER "disk" stands in for a sound card).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_Name(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() { unsetenv(m_Name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_Name;
};

class CWaveCallbackLog {
public:
    struct Message {
        UINT message;
        WAVEHDR* header;
        std::thread::id thread;
    };

    static void Proc(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
        auto* log = reinterpret_cast<CWaveCallbackLog*>(instance);
        std::lock_guard lock(log->m_Lock);
        log->m_Messages.push_back({message, reinterpret_cast<WAVEHDR*>(param1), std::this_thread::get_id()});
        log->m_Changed.notify_all();
    }
    static DWORD_PTR Callback() { return reinterpret_cast<DWORD_PTR>(&Proc); }
    DWORD_PTR Instance() { return reinterpret_cast<DWORD_PTR>(this); }

    std::vector<Message> Messages() const {
        std::lock_guard lock(m_Lock);
        return m_Messages;
    }
    std::size_t Count(UINT message) const {
        std::lock_guard lock(m_Lock);
        return CountLocked(message);
    }
    // Waits for that many messages of a kind. The limit only keeps a fault from hanging the test.
    bool WaitFor(UINT message, std::size_t count) {
        std::unique_lock lock(m_Lock);
        return m_Changed.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return CountLocked(message) >= count; });
    }

private:
    std::size_t CountLocked(UINT message) const {
        std::size_t n = 0;
        for (const Message& m : m_Messages) {
            n += m.message == message ? 1 : 0;
        }
        return n;
    }

    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<Message> m_Messages;
};

inline WAVEFORMATEX PcmFormat(WORD channels, WORD bits, DWORD rate) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    format.wBitsPerSample = bits;
    return format;
}

// A prepared-to-be buffer over caller-owned bytes.
inline WAVEHDR Buffer(const void* data, std::size_t bytes) {
    WAVEHDR header{};
    header.lpData = static_cast<LPSTR>(const_cast<void*>(data));
    header.dwBufferLength = static_cast<DWORD>(bytes);
    return header;
}

inline DWORD FlagsOf(WAVEHDR& header) {
    return std::atomic_ref<DWORD>(header.dwFlags).load();
}

// A mixer control as the program finds it: the line by component type, then the control by type. The
// mixer is an open handle, or null for mixer 0.
struct MixerControl {
    DWORD lineId = 0;
    MIXERCONTROL info{};
};

inline DWORD MixerObjectFlag(HMIXEROBJ mixer) {
    return mixer ? MIXER_OBJECTF_HMIXER : MIXER_OBJECTF_MIXER;
}

inline MixerControl FindMixerControl(HMIXEROBJ mixer, DWORD componentType, DWORD controlType) {
    MixerControl found;
    MIXERLINE line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = componentType;
    EXPECT_EQ(mixerGetLineInfo(mixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE | MixerObjectFlag(mixer)),
              MMSYSERR_NOERROR);
    found.lineId = line.dwLineID;
    MIXERLINECONTROLS controls{};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = controlType;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(MIXERCONTROL);
    controls.pamxctrl = &found.info;
    EXPECT_EQ(
        mixerGetLineControls(mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE | MixerObjectFlag(mixer)),
        MMSYSERR_NOERROR);
    return found;
}

// The details of one value of a control (one channel, one item).
inline MIXERCONTROLDETAILS MixerValueDetails(DWORD controlId, DWORD* value) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(details);
    details.dwControlID = controlId;
    details.cChannels = 1;
    details.cbDetails = sizeof(DWORD);
    details.paDetails = value;
    return details;
}

inline DWORD GetMixerValue(HMIXEROBJ mixer, DWORD controlId) {
    DWORD value = 0xDEAD;
    MIXERCONTROLDETAILS details = MixerValueDetails(controlId, &value);
    EXPECT_EQ(
        mixerGetControlDetails(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE | MixerObjectFlag(mixer)),
        MMSYSERR_NOERROR);
    return value;
}

inline void SetMixerValue(HMIXEROBJ mixer, DWORD controlId, DWORD value) {
    MIXERCONTROLDETAILS details = MixerValueDetails(controlId, &value);
    EXPECT_EQ(
        mixerSetControlDetails(mixer, &details, MIXER_SETCONTROLDETAILSF_VALUE | MixerObjectFlag(mixer)),
        MMSYSERR_NOERROR);
}

// The value of a control of mixer 0, read or set without opening it.
inline DWORD GetMixerControl(DWORD componentType, DWORD controlType) {
    return GetMixerValue(nullptr, FindMixerControl(nullptr, componentType, controlType).info.dwControlID);
}

inline void SetMixerControl(DWORD componentType, DWORD controlType, DWORD value) {
    SetMixerValue(nullptr, FindMixerControl(nullptr, componentType, controlType).info.dwControlID, value);
}

// Plays through a null sink on a driven clock at 8000 frames a second (so sounds at that rate come out
// sample for sample), recording what was played and the mixed output.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        NullSinkOptions options;
        options.drivenClock = true;
        options.rate = 8000;
        options.captureOutput = true;
        Install(options);
    }

    void TearDown() override {
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
        SetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME, 0xFFFF);
        SetMixerControl(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_MUTE, 0);
        SetMixerControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_VOLUME, 0xFFFF);
        SetMixerControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_MUTE, 0);
        SetAudioBackend(nullptr);
    }

    void Install(const NullSinkOptions& options) {
        m_Sink = std::make_shared<CNullAudioSink>(options);
        SetAudioBackend(m_Sink);
    }

    // The mixed output so far as {left, right} frames.
    std::vector<std::pair<int, int>> Frames() const {
        const std::vector<std::int16_t> output = m_Sink->Output();
        std::vector<std::pair<int, int>> frames;
        for (std::size_t i = 0; i + 1 < output.size(); i += 2) {
            frames.emplace_back(output[i], output[i + 1]);
        }
        return frames;
    }

    std::shared_ptr<CNullAudioSink> m_Sink;
};
