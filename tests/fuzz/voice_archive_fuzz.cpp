// Voice archives: registered with a fresh voice player, whose prompts are then played to their end through a
// null sound output that plays a thousand times faster than real time. The player's waits run on a virtual
// clock, so a prompt that never ends costs no real time.
#include "common/common_services.h"
#include "platform/audio/audio_output.h"
#include "platform/base/clock.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/wave_writer.h"

#include <memory>

namespace {
constexpr const char16_t* kArchive = u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT";

PackMember Prompt(const std::u16string& name, std::int16_t value, std::size_t frames) {
    WaveFileDesc layout;
    layout.samplesPerSec = 8000;
    layout.samples = Pcm16(std::vector<std::int16_t>(frames, value));
    return {name, WriteWave(layout), {}, {}};
}

void UseFastSound() {
    static const bool installed = [] {
        SetAudioBackend(std::make_shared<CNullAudioSink>(NullSinkOptions{.speed = 1000.0, .record = false}));
        return true;
    }();
    (void)installed;
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    PackArchiveDesc archive{{Prompt(u"J_navi06.wav", 1000, 80), Prompt(u"J_navi07.wav", -2000, 40)}, {}};
    PackArchiveDesc overlong = archive;
    overlong.members[0].declaredSize = 100000;
    return {AsSeed(WritePackArchive(archive)), AsSeed(WritePackArchive(overlong))};
}

void FuzzOne(std::string_view bytes) {
    UseFastSound();
    static CVirtualClock clock;
    FuzzDevice().WriteFile(kArchive, bytes);
    CCommonServices services;
    services.SetSoundOn(1);
    try {
        services.SetVoiceArchive(LANG_JAPANESE, kArchive);
    } catch (CException& e) {
        e.Delete();
        return;
    }
    for (const char16_t* name : {u"navi06.wav", u"navi07.wav"}) {
        services.PlayVoice(services.GetVoicePath(LANG_JAPANESE, name), 0);
    }
}
