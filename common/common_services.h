// CCommonServices: the object through which the screens reach the shared services of the program.
#pragma once

#include "common/navi_common.h"
#include "common/pack_file.h"
#include "common/voice_player.h"
#include "platform/audio/mixer.h"
#include "platform/base/arrays.h"
#include "platform/base/geometry_types.h"
#include "platform/base/sync.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CConfigFile;
class CConfigTextFile;
class CDC;
class CWnd;
// The fix record that the GPS receiver publishes; the listener list passes it on without reading it.
struct GpsFix;

// Display languages; one table of file-name prefixes serves them and the voice slots.
constexpr std::int32_t LANG_JAPANESE = 0;
constexpr std::int32_t LANG_ENGLISH = 1;
constexpr std::int32_t LANG_CHINESE = 2;

// Voice language slots 0..2 follow the languages; any other slot value is slot 3, whose prompts have no
// prefix.
constexpr int VOICE_SLOT_COUNT = 4;

// A screen's receiver of GPS fixes: called with the context it registered (the screen itself) and the
// published fix.
using GpsListenerProc = void (*)(void* context, void* gpsData);

class CCommonServices : public CNaviCommon {
public:
    CCommonServices();
    virtual ~CCommonServices();
    CCommonServices(const CCommonServices&) = delete;
    CCommonServices& operator=(const CCommonServices&) = delete;

    // ---- Settings stores

    // Binds the working settings store to a file: the store bound before is closed (and written when it
    // holds unsaved changes), and a store is loaded from the new path unless it is empty. An allocation
    // failure leaves no store.
    void SetConfigPath(const CString& path);
    // The same with the settings given in place of the file's, for a file that could not be written: the
    // store holds them and saves to the path.
    void SetConfig(const CString& path, const std::vector<std::uint8_t>& settings);
    CString GetConfigPath() const { return m_ConfigPath; }
    // The same for the text settings store.
    void SetTextConfigPath(const CString& path);
    CString GetTextConfigPath() const { return m_TextConfigPath; }

    // ---- Saves the flash did not take

    // What a failed save loses, each told to the user once a run.
    enum class UnsavedKind { Settings, History };
    // True the first time in the run that a save of the kind failed, false after it: the user is told once,
    // not at every later failed save.
    bool FirstSaveFailure(UnsavedKind kind);

    // ---- Language

    // Sets the display language without checking it; answers 1.
    std::int32_t SetLanguage(std::int32_t language);
    std::int32_t GetLanguage() const { return m_Language; }
    // The file-name prefix of the display language.
    CString GetLanguagePrefix() const { return GetLanguagePrefixOf(m_Language); }
    // "J_", "E_" and "C_" for Japanese, English and Chinese; "" for any other value.
    static CString GetLanguagePrefixOf(std::int32_t language);

    // ---- Window placement
    //
    // Every screen covers the one remembered rectangle. Windows without a handle are left alone.

    // 1: full-screen placement makes the window top-most; any other value: not top-most.
    void SetTopMost(std::int32_t topMost) { m_TopMost = topMost; }
    // Places the window at (0, 0) with size cx x cy, or the screen's size when either is 0, top-most by the
    // switch, and shows it. Answers 0.
    std::int32_t SetFullScreen(CWnd* window, std::int32_t cx, std::int32_t cy);
    // Resizes and shows the window: 0, 0 is the screen's size; -1, -1 the parent's. A window without parent
    // keeps its place and takes the top-most switch; one with a parent moves to the parent's top-left corner,
    // not top-most. Answers 1 when the parent's size was asked for and there is no parent (nothing changes),
    // else 0.
    std::int32_t SetWindowSize(CWnd* window, std::int32_t cx, std::int32_t cy);
    // Remembers the window's rectangle in screen coordinates.
    void SaveWindowRect(const CWnd* window);
    void SaveViewRect(const CWnd* window) { SaveWindowRect(window); }
    // Moves the window to the remembered rectangle and shows it; every window above it (its parent, that
    // one's parent, ...) takes the same rectangle without being shown.
    void RestoreWindowRect(CWnd* window) const;
    void RestoreViewRect(CWnd* window) const { RestoreWindowRect(window); }

    // ---- GPS listeners
    //
    // Everything here runs on the user-interface thread; the list has no lock. A notification calls, in
    // registration order, every listener that was registered when it began and is still registered when its
    // turn comes, each once. Listeners may add and remove listeners (themselves included) while they are
    // called, and may run a nested loop in which further fixes are delivered: a listener removed during a
    // notification is not called after its removal, one added during it is first called with the next fix,
    // and removing a listener never makes the walk skip another.

    // Appends a listener; a context may be registered more than once. When the list cannot grow, the
    // listener is not added and the list stays as it was.
    void AddGpsListener(void* context, GpsListenerProc proc);
    // Removes every listener registered with the context; the others keep their order.
    void RemoveGpsListener(void* context);
    void ClearGpsListeners();
    std::int32_t GetGpsListenerCount() const { return static_cast<std::int32_t>(m_GpsListeners.size()); }
    // The GPS receiver's fix callback: common is this object; passes the fix to every listener.
    static void NotifyGpsListeners(void* common, GpsFix* fix);

    // ---- Folder copy

    // Copies the folder tree below source into destination, which must not exist yet. 1 when done; 0 when a
    // destination folder cannot be created (an existing destination included) or lies inside the source.
    // Files that cannot be copied are passed over.
    std::int32_t CopyFolder(const CString& source, const CString& destination);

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
    // A copy of the prompt player's first job of the worker thread (its prompt's path, and the device record
    // while it plays); a job with a null thread when the thread has none. GetListJobOfThread is the list
    // player's twin. Each worker finds the prompt it is to play this way.
    VoiceJob GetVoiceJobOfThread(CWinThread* thread);
    VoiceJob GetListJobOfThread(CWinThread* thread);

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
    //
    // Drawing in screen pixels (y down) into the caller's DC, with the DC's current font; no state is kept.

    // Fills a 7-point arrow from (x1, y1) to its tip (x2, y2) in one colour: a shaft of half-width
    // shaftHalfWidth and a head headLength long and headHalfWidth wide on each side. The argument unused is
    // not read. Nothing is drawn when both points are the same.
    void DrawArrow(CDC* dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int32_t shaftHalfWidth, std::int32_t unused, COLORREF colour, std::int32_t headLength,
                   std::int32_t headHalfWidth) const;
    // The arrow through a centre point along a heading (degrees clockwise from up), from radius pixels
    // behind the centre to radius pixels ahead of it.
    void DrawArrowAt(CDC* dc, std::int32_t centreX, std::int32_t centreY, std::int32_t radius, double heading,
                     std::int32_t shaftHalfWidth, std::int32_t unused, COLORREF colour,
                     std::int32_t headLength, std::int32_t headHalfWidth) const;
    // Lays the words out left to right, 5 pixels apart, in lines inside the rectangle, each wrap moving down
    // by the wrapping word's height plus 2; draws them when draw is 1. A word at least as wide as the
    // rectangle is passed over; the layout ends when a wrapped line would pass the rectangle's bottom.
    // Answers the number of words placed.
    std::int32_t DrawWrappedWords(CDC* dc, RECT rect, const CString* words, std::int32_t count,
                                  std::int32_t draw) const;
    // Widens [min, max] outward to whole multiples of a step fitted to the range (a ten-thousandth of a
    // step of tolerance keeps ends already on a multiple). 1 when done; 0 when nothing was changed: both
    // ends 0, equal ends, or ends that are not finite.
    std::int32_t RoundChartRange(double* max, double* min) const;
    // "%dm" below 1000 m, "%.1fkm" (tenths truncated) below 10000 m, else "%dkm".
    CString FormatDistance(double metres) const;

    // ---- Romanised and English facility names

    // English display names built from the romanised reading of a Japanese name: offices, stations, ports,
    // roads and road facilities; and public facilities, schools, hospitals, banks, hotels, museums, shops
    // and the direction marks of station exits.
    CString GetEnglishPlaceName(const CString& japaneseName, const CString& romanisedName) const;
    CString GetEnglishFacilityName(const CString& japaneseName, const CString& romanisedName) const;

    // The working settings stores; screens read and write settings through them directly. Null while no
    // file is bound.
    CConfigFile* m_Config = nullptr;
    CConfigTextFile* m_TextConfig = nullptr;

private:
    // ---- Voice-prompt player and volume

    enum class VoicePlayer { Prompt, List };

    // What the waits of one player wait on: its live workers, counted from before a worker's job stands in
    // the list until after the worker removed it, and the signal of every change a wait looks for (a worker
    // ended, a device reported its end, a stop code was set). The count changes, and a stop code is set,
    // under the mutex, so that no signal falls between a waiter's look and its wait.
    struct VoiceSignal {
        std::mutex mutex;
        std::condition_variable changed;
        int workers = 0;
    };
    // The job list, its mutex, the stop code and the signal of one of the two players.
    struct VoiceQueue {
        HANDLE mutex;
        CArray<VoiceJob>& jobs;
        std::atomic<std::int32_t>& stop;
        VoiceSignal& signal;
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
    // Starts a worker with its job in the player's list: with no sequence it plays the job's path, which it
    // finds by its thread; with a sequence (the list player's one-after-another mode) it plays those paths
    // and its job's path stays empty.
    void StartVoiceThread(VoicePlayer player, const CString& path, CStringArray sequence = {});
    static UINT VoiceThreadProc(LPVOID param);
    UINT RunVoiceWorker(VoicePlayer player, const CStringArray& sequence);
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
    // Counts a worker in (+1) or out (-1) and signals the change.
    static void CountWorker(const VoiceQueue& queue, int change);

    // The job-list operations; each holds the list's mutex while it works, never longer.
    static void AddVoiceJob(const VoiceQueue& queue, const VoiceJob& job);
    static VoiceJob JobOfThread(const VoiceQueue& queue, CWinThread* thread);
    static void SetVoiceJobDevice(const VoiceQueue& queue, CWinThread* thread, WaveOutState* state);
    // Answers whether no job is left.
    static bool RemoveVoiceJob(const VoiceQueue& queue, CWinThread* thread);
    static void MarkVoiceJobDone(const VoiceQueue& queue, HWAVEOUT device);
    static bool HasVoiceJobs(HANDLE mutex, const CArray<VoiceJob>& jobs);

    // ---- GPS listeners

    struct GpsListener {
        GpsListenerProc proc;
        void* context;
    };
    // One notification in progress: the index of the next listener to call and the end of the listeners
    // it calls. Nested notifications chain outward; changes to the list keep every cursor on its listener.
    struct GpsNotification {
        std::size_t next;
        std::size_t end;
        GpsNotification* outer;
    };

    CString m_ConfigPath;
    CString m_TextConfigPath;
    // The kinds of failed save already told, one bit a kind.
    unsigned m_UnsavedTold = 0;
    std::int32_t m_Language = LANG_JAPANESE;
    // 1: full-screen placement makes the window top-most.
    std::int32_t m_TopMost = 1;
    // The remembered window rectangle in screen coordinates, which every screen takes.
    CRect m_SavedRect;
    HMIXER m_Mixer = nullptr;
    CString m_VoiceArchivePath[VOICE_SLOT_COUNT];
    CString m_VoiceFolder[VOICE_SLOT_COUNT];
    std::unique_ptr<CPackFile> m_VoiceArchive[VOICE_SLOT_COUNT];
    // Guards the slots against replacement while a worker reads a member, and serialises the seeks and
    // reads of the workers of both players on the archives' shared streams.
    CCriticalSection m_VoiceArchiveLock;
    std::vector<GpsListener> m_GpsListeners;
    GpsNotification* m_GpsNotifications = nullptr;
    std::atomic<VoiceNotifyProc> m_VoiceNotify{nullptr};
    HANDLE m_VoiceMutex = nullptr;
    CArray<VoiceJob> m_VoiceJobs;
    std::atomic<std::int32_t> m_VoiceStop{VOICE_STOP_NONE};
    VoiceSignal m_VoiceSignal;
    HANDLE m_ListMutex = nullptr;
    CArray<VoiceJob> m_ListJobs;
    std::atomic<std::int32_t> m_ListStop{VOICE_STOP_NONE};
    VoiceSignal m_ListSignal;
};
