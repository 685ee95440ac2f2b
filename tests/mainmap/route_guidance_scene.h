// What the route and guidance tests of the main map share: the map scene with the program's generated skin,
// the engine on the sample world's data files, a voice archive for each language whose prompts each have a
// length of their own (so that the recording sink tells which prompt played, in order), GPS fixes handed to
// the map as its GPS listener hands them on, and a pump for the route search worker's completion message.
#pragma once

#include "engine/gps_receiver.h"
#include "engine/program_data_paths.h"
#include "platform/audio/audio_output.h"
#include "platform/windows/message_queue.h"
#include "points/point_file.h"
#include "tests/fixtures/engine_route_points.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/nmea_fix_sentences.h"
#include "tests/fixtures/program_folder.h"
#include "tests/mainmap/main_map_scene.h"
#include "tools/voice/voice_table.h"
#include "tools/writers/wave_writer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace main_map_test {

// Every prompt of the program's voice table, guidance prompts among them; prompt i is 100 × (i + 1) samples
// long.
inline const std::vector<std::u16string>& RoutePrompts() {
    static const std::vector<std::u16string> prompts = [] {
        std::vector<std::u16string> names;
        for (const VoicePrompt& prompt : VoicePrompts()) {
            const std::string name(prompt.name);
            names.emplace_back(name.begin(), name.end());
        }
        return names;
    }();
    return prompts;
}

inline bool SamePoints(const std::vector<MapPoint>& a, const std::vector<MapPoint>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](MapPoint p, MapPoint q) { return p.x == q.x && p.y == q.y; });
}

inline std::filesystem::path SourceRoot() {
    const char* source = std::getenv("MAPLARK_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::path(MAPLARK_SOURCE_ROOT);
}

// The protected pop-up message of the skin base, read through a member pointer named in a derived class.
struct PopupMessageAccess : CDlgMainMap {
    static constexpr auto kMessage = &PopupMessageAccess::m_SkinTextPopupMessage;
    static constexpr auto kShown = &PopupMessageAccess::m_SkinPicPopupFrame;
};

class RouteGuidanceScene : public MainMapScene {
protected:
    static constexpr const char16_t* kVoiceArchive = u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT";
    static constexpr const char16_t* kEnglishVoiceArchive = u"\\Storage Card\\SYSTEM\\VOICE\\EN\\QXVOICE.DAT";
    static constexpr const char16_t* kClick = u"\\Storage Card\\SYSTEM\\VOICE\\click.wav";

    static void SetUpTestSuite() {
        MainMapScene::SetUpTestSuite();
        s_Device->WriteFile(u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT",
                            CDeviceFiles::ReadHostFile(SourceRoot() / "sample-data/SYSTEM/BITMAP/QXIMG.DAT"));
        // One archive a language, the same prompts in each.
        for (const auto& [path, prefix] :
             {std::pair{kVoiceArchive, u"J_"}, std::pair{kEnglishVoiceArchive, u"E_"}}) {
            PackArchiveDesc voices;
            for (std::size_t i = 0; i < RoutePrompts().size(); ++i) {
                WaveFileDesc wave;
                // Short in time (the length in bytes tells the prompt), so that waiting for them is quick.
                wave.samplesPerSec = 32000;
                wave.samples = Pcm16(std::vector<std::int16_t>(100 * (i + 1), 1000));
                voices.members.push_back({prefix + RoutePrompts()[i], WriteWave(wave), {}, {}});
            }
            const std::vector<std::uint8_t> archive = WritePackArchive(voices);
            s_Device->WriteFile(path, std::string(archive.begin(), archive.end()));
        }
        WaveFileDesc click;
        click.samplesPerSec = 8000;
        click.samples = Pcm16(std::vector<std::int16_t>(80, 7));
        const std::vector<std::uint8_t> clickBytes = WriteWave(click);
        s_Device->WriteFile(kClick, std::string(clickBytes.begin(), clickBytes.end()));
    }

    RouteGuidanceScene() {
        UseEngine();
        m_Common.SetVoiceArchive(LANG_JAPANESE, kVoiceArchive);
        m_Common.SetVoiceArchive(LANG_ENGLISH, kEnglishVoiceArchive);
        m_Common.LoadClickSound(kClick);
        m_Common.SetSoundOn(TRUE);
        NullSinkOptions options;
        options.rate = 8000;
        m_Sink = std::make_shared<CNullAudioSink>(options);
        SetAudioBackend(m_Sink);
        ClearRouteFiles();
    }
    ~RouteGuidanceScene() override {
        m_Engine->CancelSearch();
        m_Map.reset();
        m_Common.StopVoice(VOICE_STOP_STOP);
        SetAudioBackend(nullptr);
    }

    // The engine on the sample world's data with a receiver fed by the test; each fix it publishes goes to
    // the map as its GPS listener hands it on.
    void UseEngine() {
        UseProgramDataPaths(m_Common, *m_Engine);
        EXPECT_EQ(m_Engine->CreateGps(GPS_CREATE), 1);
        EXPECT_EQ(m_Engine->OpenGps(u"memory", u"", &HandOn, this, 4800), 1);
    }
    static void HandOn(void* self, GpsFix* fix) {
        auto* scene = static_cast<RouteGuidanceScene*>(self);
        if (!scene->m_Map)
            return;
        scene->m_Map->m_GpsPoint = fix->mapPoint;
        CDlgMainMap::OnGpsFix(scene->m_Map.get(), fix);
    }
    // Sends the fix's sentences to the receiver at its tick; its poll publishes the fix.
    void Receive(const TrackFix& f) {
        if (f.tick > fe.Now())
            fe.AdvanceClock(f.tick - fe.Now());
        const std::string text = SentencesOf(f.fix);
        m_Engine->FeedGpsText(text.data(), static_cast<int>(text.size()));
        m_Engine->GetGps()->Poll();
    }

    // The point files and the saved routes go, so that each test starts as at the first start.
    void ClearRouteFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(s_Device->HostPath(u"\\Storage Card\\tmp\\MARK"), ignored);
        std::filesystem::create_directories(s_Device->HostPath(u"\\Storage Card\\tmp\\MARK"), ignored);
        for (const char16_t* name : {u"LastRouteData.dat", u"LastRouteWalkData.dat", u"LastRouteData.dat_tmp",
                                     u"LastRouteWalkData.dat_tmp"})
            std::filesystem::remove(s_Device->HostPath(std::u16string(u"\\Storage Card\\tmp\\") + name),
                                    ignored);
    }
    bool SavedRouteExists(const char16_t* name) const {
        return std::filesystem::exists(s_Device->HostPath(std::u16string(u"\\Storage Card\\tmp\\") + name));
    }

    // The prompts heard so far, in order (a buffer of a prompt played in several counts once).
    std::vector<std::u16string> Heard() {
        WaitUntilQuiet();
        std::vector<std::u16string> heard;
        for (const PlayedSound& sound : m_Sink->Played()) {
            // A prompt may be cut off before it sounded (the next one replaces it): its length tells it.
            const int index = static_cast<int>(sound.length) / 200 - 1;
            if (sound.source != SoundSource::WaveOut || sound.length % 200 != 0 || index < 0 ||
                index >= static_cast<int>(RoutePrompts().size()))
                continue;
            if (heard.empty() || heard.back() != RoutePrompts()[index])
                heard.push_back(RoutePrompts()[index]);
        }
        return heard;
    }
    // Forgets what was heard, once a prompt that still plays has ended (it would be heard later otherwise).
    void ForgetHeard() {
        WaitUntilQuiet();
        m_Sink->ClearPlayed();
    }
    // The prompts play on the voice player's threads: what was asked for has been heard once nothing plays
    // and the sink has taken nothing new for a while (a bound keeps a broken player from hanging).
    void WaitUntilQuiet() {
        std::size_t count = m_Sink->Played().size();
        int quiet = 0;
        for (int step = 0; step < 250 && quiet < 10; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::size_t now = m_Sink->Played().size();
            quiet = now == count && m_Common.IsVoicePlaying() == 0 && m_Common.IsVoiceListPlaying() == 0
                        ? quiet + 1
                        : 0;
            count = now;
        }
    }

    // Hands fixes to the map as its GPS listener does while a route is requested or followed: standing
    // at the point, a second apart.
    void FixesAt(MapPoint point, int count) {
        CFixTrack track = Track();
        track.Drive({point, MapPoint{point.x + 30, point.y}}, 20.0).Stand(count);
        for (int i = 0; i < count; ++i)
            Receive(track.Fixes()[static_cast<std::size_t>(i)]);
    }
    // A track that starts after every fix handed so far.
    CFixTrack Track() {
        FixTrackOptions options;
        options.startTime = 1700000000 + m_FixSeconds;
        options.startTick = fe.Now() + 1000;
        m_FixSeconds += 3600;
        return CFixTrack(m_Common, options);
    }
    // Delivers posted messages (the search worker's completion among them) until the condition holds.
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 20000) {
        for (int waited = 0; waited < milliseconds; waited += 5) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    CString PopupMessage() const { return ((*m_Map).*PopupMessageAccess::kMessage)->GetText(); }
    bool PopupShown() const { return ((*m_Map).*PopupMessageAccess::kShown)->IsVisible(); }
    void Shot(const char* name) {
        Repaint();
        EXPECT_TRUE(fe.SaveScreenPng((m_Pictures / name).string()));
    }

    // The map centre on a point, the goal set there by its button (no toll-road question at this scale).
    void SetGoalAt(MapPoint point) {
        m_Map->m_MapCenter = point;
        CDlgMainMap::OnClickSetGoal(m_Map.get(), 0, 0, 0, -1, m_Map->m_SkinBtnSetGoal);
    }
    // The route request of the panel's condition, as the real-guidance button hands it over, and the first
    // fixes at the start that let the controller search.
    void RequestFrom(MapPoint start) {
        m_Map->m_Demo = 0;
        m_Map->StartRouteRequest(m_Map->m_RouteKind, FALSE);
        FixesAt(start, 3);
    }

    CPictureFolder m_Pictures{"main_map_route_guidance"};

private:
    std::shared_ptr<CNullAudioSink> m_Sink;
    std::int64_t m_FixSeconds = 0;
};

} // namespace main_map_test
