#include "platform/audio/audio_output.h"
#include "platform/base/thread_reach.h"

#include <SDL.h>

std::shared_ptr<CSdlAudioOutput> CSdlAudioOutput::Open() {
    NoteThreadReached();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    // From here the object owns the subsystem reference and gives it back when it is destroyed.
    std::shared_ptr<CSdlAudioOutput> output(new CSdlAudioOutput());
    SDL_AudioSpec wanted{};
    wanted.freq = output->m_Rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AUDIO_OUTPUT_CHANNELS;
    wanted.samples = 1024;
    wanted.callback = &CSdlAudioOutput::Callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    output->m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->m_Device == 0) {
        return nullptr;
    }
    return output;
}

CSdlAudioOutput::~CSdlAudioOutput() {
    if (m_Device != 0) {
        SDL_CloseAudioDevice(m_Device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CSdlAudioOutput::Start() {
    SDL_PauseAudioDevice(m_Device, 0);
}

void CSdlAudioOutput::Stop() {
    SDL_PauseAudioDevice(m_Device, 1);
    // Taking the device's lock waits for a callback that runs; a paused device calls no more.
    SDL_LockAudioDevice(m_Device);
    SDL_UnlockAudioDevice(m_Device);
}

void CSdlAudioOutput::Callback(void* self, std::uint8_t* stream, int length) {
    auto* output = static_cast<CSdlAudioOutput*>(self);
    const auto frames = static_cast<std::size_t>(length) / (AUDIO_OUTPUT_CHANNELS * sizeof(std::int16_t));
    output->RenderAudio(reinterpret_cast<std::int16_t*>(stream), frames, output->m_Rate);
}

bool UseSdlAudio() {
    if (auto output = CSdlAudioOutput::Open()) {
        SetAudioBackend(std::move(output));
        return true;
    }
    SetAudioBackend(nullptr);
    return false;
}
