// CCommonServices: the object through which the screens reach the shared services of the program.
#pragma once

#include "common/navi_common.h"
#include "common/pack_file.h"
#include "common/voice_player.h"
#include "platform/arrays.h"
#include "platform/mixer.h"
#include "platform/sync.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Display languages; one table of file-name prefixes serves them and the voice slots.
constexpr std::int32_t LANG_JAPANESE = 0;
constexpr std::int32_t LANG_ENGLISH = 1;
constexpr std::int32_t LANG_CHINESE = 2;

// Voice language slots 0..2 follow the languages; any other slot value is slot 3, whose prompts have no
// prefix.
constexpr int VOICE_SLOT_COUNT = 4;

class CCommonServices : public CNaviCommon {
public:
    CCommonServices();
    virtual ~CCommonServices();
    CCommonServices(const CCommonServices&) = delete;
    CCommonServices& operator=(const CCommonServices&) = delete;

    // ---- Language

    // "J_", "E_" and "C_" for Japanese, English and Chinese; "" for any other value.
    static CString GetLanguagePrefixOf(std::int32_t language);

    // ---- Voice-prompt player and volume
    //
    // One prompt sounds at a time, on a worker thread of its own: a new prompt cuts off the one playing,
    // unless it asks not to interrupt, in which case it is dropped. Nothing plays while the sound switch is
    // off. The public operations are called on the user-interface thread; the notification procedure runs
    // on a worker and must not call the player.

    // Plays the prompt at the path (VOICE_PLAY_* flags); without VOICE_PLAY_ASYNC waits until it has ended
    // or was stopped. An empty path stops the prompt that plays.
    void PlayVoice(CString path, std::uint32_t flags);
    // The slot's archive folder followed by the slot's prefix and the name ("navi06.wav" of slot 0 is
    // "<folder>J_navi06.wav"), through ExpandPath.
    CString GetVoicePath(std::int32_t slot, CString name);
    // Registers the voice archive of a slot and opens it; an archive that cannot be read throws
    // CUserException and leaves the slot without an archive.
    void SetVoiceArchive(std::int32_t slot, CString path);
    // Null switches the notifications off.
    void SetVoiceNotify(VoiceNotifyProc proc) { m_VoiceNotify.store(proc); }
    std::int32_t IsVoicePlaying() const;
    // Stops the prompt that plays (VOICE_STOP_STOP or VOICE_STOP_REPLACED) and waits until its worker has
    // closed the device and ended.
    void StopVoice(std::int32_t code);

    // The output volume in percent (mixer level times wave-output level); 0 when the mixer's speakers
    // volume cannot be read.
    std::int32_t GetVolume();
    // Pins the mixer at full scale and carries the percentage (0..100) by the wave-output volume.
    void SetVolume(std::int32_t percent);
    std::int32_t GetSpeakerMute();
    void SetSpeakerMute(std::int32_t on);
    std::int32_t GetWaveOutMute();
    void SetWaveOutMute(std::int32_t on);
    void OpenMixer();
    void CloseMixer();

    // The list player: like PlayVoice for a list of paths. Mode 1 plays them all at once, each on a worker
    // of its own; any other mode plays them one after another on one worker. An empty or null list stops it.
    void PlayVoiceList(CStringArray* list, std::uint32_t flags, std::int32_t mode);
    void StopVoiceList(std::int32_t code);
    std::int32_t IsVoiceListPlaying() const;

    // ---- Screen drawing and formatting services

    // ---- Romanised and English facility names

    // English display names built from the romanised reading of a Japanese name: offices, stations, ports,
    // roads and road facilities; and public facilities, schools, hospitals, banks, hotels, museums, shops
    // and the direction marks of station exits.
    CString GetEnglishPlaceName(const CString& japaneseName, const CString& romanisedName) const;
    CString GetEnglishFacilityName(const CString& japaneseName, const CString& romanisedName) const;

private:
    // ---- Voice-prompt player and volume

    enum class VoicePlayer { Prompt, List };

    // The job list, its mutex, the stop code and the live workers of one of the two players.
    struct VoiceQueue {
        HANDLE mutex;
        CArray<VoiceJob>& jobs;
        std::atomic<std::int32_t>& stop;
        std::atomic<int>& workers;
        WAVEOUTPROC callback;
        std::int32_t startedEvent;
        std::int32_t endedEvent;
    };
    struct VoiceWorkerStart;
    // An archive member read whole.
    struct WaveMember {
        std::unique_ptr<BYTE[]> data;
        DWORD size = 0;
    };

    VoiceQueue Queue(VoicePlayer player);
    void StartVoiceWorker(VoicePlayer player, CStringArray paths, const CString& jobPath);
    static UINT VoiceThreadProc(LPVOID param);
    UINT RunVoiceWorker(VoicePlayer player, const CStringArray& paths);
    std::int32_t PlayWaveFile(const VoiceQueue& queue, CWinThread* thread, const CString& path);
    WaveMember LoadWaveFile(const CString& path);
    bool OpenWaveOut(const VoiceQueue& queue, WaveMember member, WaveOutState& state);
    static void CloseWaveOut(WaveOutState& state);
    static void WaitForPromptEnd(const VoiceQueue& queue, const WaveOutState& state);
    static void WaveOutProc(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR);
    static void ListWaveOutProc(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR);
    void Notify(std::int32_t event) const;
    void StopPlayer(VoicePlayer player, std::int32_t code);
    static void WaitForWorkers(const VoiceQueue& queue);

    // The job-list operations; each holds the list's mutex while it works, never longer.
    static void AddVoiceJob(const VoiceQueue& queue, const VoiceJob& job);
    static void SetVoiceJobDevice(const VoiceQueue& queue, CWinThread* thread, WaveOutState* state);
    // Answers whether no job is left.
    static bool RemoveVoiceJob(const VoiceQueue& queue, CWinThread* thread);
    static void MarkVoiceJobDone(const VoiceQueue& queue, HWAVEOUT device);
    static bool HasVoiceJobs(HANDLE mutex, const CArray<VoiceJob>& jobs);

    HMIXER m_Mixer = nullptr;
    CString m_VoiceArchivePath[VOICE_SLOT_COUNT];
    CString m_VoiceFolder[VOICE_SLOT_COUNT];
    std::unique_ptr<CPackFile> m_VoiceArchive[VOICE_SLOT_COUNT];
    // Guards the slots against replacement while a worker reads a member, and serialises the seeks and
    // reads of the workers of both players on the archives' shared streams.
    CCriticalSection m_VoiceArchiveLock;
    std::atomic<VoiceNotifyProc> m_VoiceNotify{nullptr};
    HANDLE m_VoiceMutex = nullptr;
    CArray<VoiceJob> m_VoiceJobs;
    std::atomic<std::int32_t> m_VoiceStop{VOICE_STOP_NONE};
    std::atomic<int> m_VoiceWorkers{0};
    HANDLE m_ListMutex = nullptr;
    CArray<VoiceJob> m_ListJobs;
    std::atomic<std::int32_t> m_ListStop{VOICE_STOP_NONE};
    std::atomic<int> m_ListWorkers{0};
};
