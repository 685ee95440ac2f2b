// What a user hears while the program runs: the voice prompts the program plays go to a recording sink,
// and each recording is named by the member of the program folder's voice archive whose samples it plays.
#pragma once

#include "common/pack_file.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/wave_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CHeardPrompts {
public:
    // Installs the recording sink, which plays far faster than real time so that a prompt is over before
    // the virtual clock moves the program on; reads the prompts of the voice archive at the device path.
    explicit CHeardPrompts(const CString& voiceArchive) {
        NullSinkOptions options;
        options.rate = 8000;
        options.speed = 200.0;
        m_Sink = std::make_shared<CNullAudioSink>(options);
        SetAudioBackend(m_Sink);
        ReadPrompts(voiceArchive);
    }
    ~CHeardPrompts() { SetAudioBackend(nullptr); }
    CHeardPrompts(const CHeardPrompts&) = delete;
    CHeardPrompts& operator=(const CHeardPrompts&) = delete;

    // The prompts heard so far, in order, by their names in lower case ("navi12.wav"); a
    // prompt played in several buffers counts once.
    std::vector<std::u16string> Heard() const {
        std::vector<std::u16string> heard;
        for (const PlayedSound& sound : m_Sink->Played()) {
            if (sound.source != SoundSource::WaveOut)
                continue;
            const std::u16string name = NameOf(sound);
            if (!name.empty() && (heard.empty() || heard.back() != name))
                heard.push_back(name);
        }
        return heard;
    }
    void Forget() { m_Sink->ClearPlayed(); }

private:
    struct Prompt {
        std::u16string name;
        std::vector<BYTE> samples;
    };

    void ReadPrompts(const CString& path) {
        CPackFile archive(path);
        for (std::int32_t i = 0; i < archive.GetCount(); ++i) {
            FILE* file = nullptr;
            CString name;
            std::int32_t offset = 0;
            std::int32_t size = 0;
            if (archive.GetEntry(i, file, name, offset, size) != 0 || size <= 0)
                continue;
            std::vector<BYTE> image(static_cast<std::size_t>(size));
            WaveFileView view;
            if (std::fseek(file, offset, SEEK_SET) != 0 ||
                std::fread(image.data(), image.size(), 1, file) != 1 ||
                !ParseWaveFile(image.data(), image.size(), view))
                continue;
            // The archive keeps a prompt under its language's prefix; names are compared in lower case, as
            // the device's file names are.
            std::u16string stored(name.View());
            for (char16_t& c : stored)
                c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
            if (stored.starts_with(u"j_"))
                stored.erase(0, 2);
            m_Prompts.push_back({stored, std::vector<BYTE>(view.samples, view.samples + view.sampleBytes)});
        }
    }
    // The prompt of the same length whose samples start with what was played (a prompt cut off plays less).
    std::u16string NameOf(const PlayedSound& sound) const {
        for (const Prompt& prompt : m_Prompts) {
            if (prompt.samples.size() != sound.length || sound.samples.size() > prompt.samples.size())
                continue;
            if (std::equal(sound.samples.begin(), sound.samples.end(), prompt.samples.begin()))
                return prompt.name;
        }
        return {};
    }

    std::shared_ptr<CNullAudioSink> m_Sink;
    std::vector<Prompt> m_Prompts;
};
