// The voice-prompt player: one worker thread per prompt, which reads the prompt from its voice archive,
// plays it through wave output and waits for its end, a stop code or a time-out. The list player
// (voice_list_player.cpp) runs on the same workers and job operations with its own job list.
//
// Every wait of a player waits for its signal (VoiceSignal), never in steps of Sleep: on the virtual clock
// of the tests and scripted runs each such step would move the program's time on, however little real
// time passed.
#include "common/common_services.h"
#include "platform/audio/wave_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>

namespace {

// How long a worker waits beyond a prompt's own length for the device to report its end: a device that
// never reports it must not hold the worker, nor a caller that waits for the prompt, for ever. Measured on
// the host's clock, as the device plays.
constexpr std::chrono::milliseconds kPromptEndMargin{2000};

// Holds a job list's mutex for a scope.
class CJobListLock {
public:
    explicit CJobListLock(HANDLE mutex) : m_Mutex(mutex) { WaitForSingleObject(m_Mutex, INFINITE); }
    ~CJobListLock() { ReleaseMutex(m_Mutex); }
    CJobListLock(const CJobListLock&) = delete;
    CJobListLock& operator=(const CJobListLock&) = delete;

private:
    HANDLE m_Mutex;
};

int VoiceSlotOf(std::int32_t slot) {
    return slot >= 0 && slot < VOICE_SLOT_COUNT - 1 ? slot : VOICE_SLOT_COUNT - 1;
}

DWORD PlayMilliseconds(const WaveFileView& view) {
    const std::uint64_t bytesPerSecond =
        static_cast<std::uint64_t>(view.format.nSamplesPerSec) * view.format.nBlockAlign;
    return static_cast<DWORD>(static_cast<std::uint64_t>(view.sampleBytes) * 1000 / bytesPerSecond);
}

} // namespace

// What a worker is started with; it owns the record.
struct CCommonServices::VoiceWorkerStart {
    CCommonServices* self;
    VoicePlayer player;
    CStringArray sequence; // empty: the worker plays its job's path
};

CCommonServices::VoiceQueue CCommonServices::Queue(VoicePlayer player) {
    if (player == VoicePlayer::Prompt) {
        return {m_VoiceMutex, m_VoiceJobs,         m_VoiceStop,      m_VoiceSignal,
                &WaveOutProc, VOICE_EVENT_STARTED, VOICE_EVENT_ENDED};
    }
    return {m_ListMutex,           m_ListJobs,       m_ListStop,
            m_ListSignal,          &ListWaveOutProc, VOICE_EVENT_LIST_STARTED,
            VOICE_EVENT_LIST_ENDED};
}

void CCommonServices::PlayVoice(CString path, std::uint32_t flags) {
    if (IsSoundOn() == 0) {
        return;
    }
    if (path.IsEmpty()) {
        StopVoice(VOICE_STOP_STOP);
        return;
    }
    if (IsVoicePlaying()) {
        if (flags & VOICE_PLAY_NO_INTERRUPT) {
            return;
        }
        StopVoice(VOICE_STOP_REPLACED);
    }
    StartVoiceThread(VoicePlayer::Prompt, path);
    if (!(flags & VOICE_PLAY_ASYNC)) {
        WaitForWorkers(Queue(VoicePlayer::Prompt));
    }
}

CString CCommonServices::GetVoicePath(std::int32_t slot, CString name) {
    const int index = VoiceSlotOf(slot);
    return ExpandPath(GetLanguagePrefixOf(index) + name, m_VoiceFolder[index]);
}

void CCommonServices::SetVoiceArchive(std::int32_t slot, CString path) {
    const int index = VoiceSlotOf(slot);
    CString folder;
    CString name;
    SplitPath(path, folder, name);
    CSingleLock lock(&m_VoiceArchiveLock, TRUE);
    m_VoiceArchivePath[index] = path;
    m_VoiceFolder[index] = folder;
    m_VoiceArchive[index].reset();
    m_VoiceArchive[index] = std::make_unique<CPackFile>(path);
}

std::int32_t CCommonServices::IsVoicePlaying() const {
    return HasVoiceJobs(m_VoiceMutex, m_VoiceJobs) ? 1 : 0;
}

void CCommonServices::StopVoice(std::int32_t code) {
    StopPlayer(VoicePlayer::Prompt, code);
}

// The stop code wakes the workers that wait for their prompts' ends at once.
void CCommonServices::StopPlayer(VoicePlayer player, std::int32_t code) {
    const VoiceQueue queue = Queue(player);
    {
        std::lock_guard lock(queue.signal.mutex);
        queue.stop.store(code);
    }
    queue.signal.changed.notify_all();
    WaitForWorkers(queue);
    queue.stop.store(VOICE_STOP_NONE);
}

// Waits until the player's workers have removed their jobs and ended, so that no worker touches this object
// or sends a notification after the wait.
void CCommonServices::WaitForWorkers(const VoiceQueue& queue) {
    std::unique_lock lock(queue.signal.mutex);
    queue.signal.changed.wait(lock, [&] { return queue.signal.workers == 0; });
}

// A worker counts itself out with its very last touch of this object: the signal goes while the mutex is
// held, so a waiter that wakes finds the worker done with the object, which may go at once. Unlocking is
// the worker's last step, and a mutex may be destroyed as soon as it is unlocked.
void CCommonServices::CountWorker(const VoiceQueue& queue, int change) {
    std::lock_guard lock(queue.signal.mutex);
    queue.signal.workers += change;
    queue.signal.changed.notify_all();
}

// The job stands in the list before the worker runs, so that the player reads as playing as soon as the
// call that started it returns.
void CCommonServices::StartVoiceThread(VoicePlayer player, const CString& path, CStringArray sequence) {
    const VoiceQueue queue = Queue(player);
    auto start = std::make_unique<VoiceWorkerStart>(VoiceWorkerStart{this, player, std::move(sequence)});
    CWinThread* thread =
        AfxBeginThread(&VoiceThreadProc, start.get(), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (thread == nullptr) {
        return; // nothing plays
    }
    CountWorker(queue, +1);
    try {
        AddVoiceJob(queue, VoiceJob{thread, path, nullptr});
    } catch (CException&) {
        delete thread; // never resumed, it ends without running
        CountWorker(queue, -1);
        throw;
    }
    start.release();
    thread->m_bAutoDelete = TRUE;
    thread->ResumeThread();
}

UINT CCommonServices::VoiceThreadProc(LPVOID param) {
    const std::unique_ptr<VoiceWorkerStart> start(static_cast<VoiceWorkerStart*>(param));
    return start->self->RunVoiceWorker(start->player, start->sequence);
}

UINT CCommonServices::RunVoiceWorker(VoicePlayer player, const CStringArray& sequence) {
    const VoiceQueue queue = Queue(player);
    CWinThread* const thread = AfxGetThread();
    Notify(queue.startedEvent);
    std::int32_t result = 0;
    try {
        // A prompt's worker plays the path of its own job, which it finds by its thread.
        CStringArray own;
        if (sequence.IsEmpty()) {
            own.Add(JobOfThread(queue, thread).path);
        }
        for (const CString& path : sequence.IsEmpty() ? own : sequence) {
            result = PlayWaveFile(queue, thread, path);
            if (queue.stop.load() != VOICE_STOP_NONE) {
                break;
            }
        }
    } catch (CException& e) {
        e.Delete(); // out of memory: the prompt stays silent
        result = 0;
    }
    // The code is read before the job goes: the stopper resets it as soon as no job is left.
    const std::int32_t stop = queue.stop.load();
    const bool noneLeft = RemoveVoiceJob(queue, thread);
    if (stop != VOICE_STOP_REPLACED && noneLeft) {
        Notify(queue.endedEvent);
    }
    CountWorker(queue, -1); // the worker's last touch of this object
    return static_cast<UINT>(result);
}

void CCommonServices::Notify(std::int32_t event) const {
    if (const VoiceNotifyProc proc = m_VoiceNotify.load()) {
        proc(event);
    }
}

std::int32_t CCommonServices::PlayWaveFile(const VoiceQueue& queue, CWinThread* thread, const CString& path) {
    WaveMember member = LoadWaveFile(path);
    if (!member.data) {
        return 0;
    }
    WaveOutState state;
    if (!OpenWaveOut(queue, std::move(member), state)) {
        return 0;
    }
    SetVoiceJobDevice(queue, thread, &state);
    std::int32_t result = 0;
    if (waveOutWrite(state.device, &state.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
        WaitForPromptEnd(queue, state);
        result = 1;
    }
    CloseWaveOut(state);
    SetVoiceJobDevice(queue, thread, nullptr); // the state goes with this call
    return result;
}

// The device's end and a stop code signal the wait; the time-out runs on the host's clock, never on
// GetTickCount's, which a virtual clock may hold still or carry far ahead.
void CCommonServices::WaitForPromptEnd(const VoiceQueue& queue, const WaveOutState& state) {
    const auto limit = std::chrono::milliseconds(state.playMilliseconds) + kPromptEndMargin;
    std::unique_lock lock(queue.signal.mutex);
    queue.signal.changed.wait_for(
        lock, limit, [&] { return state.done.load() != 0 || queue.stop.load() != VOICE_STOP_NONE; });
}

// The member of the path's file name in the archive of the first slot whose folder equals the path's folder
// exactly; no data when there is none, it cannot be allocated or it does not lie within the archive.
CCommonServices::WaveMember CCommonServices::LoadWaveFile(const CString& path) {
    CString folder;
    CString name;
    SplitPath(path, folder, name);
    CSingleLock lock(&m_VoiceArchiveLock, TRUE);
    const auto slot = std::find(std::begin(m_VoiceFolder), std::end(m_VoiceFolder), folder);
    if (slot == std::end(m_VoiceFolder)) {
        return {};
    }
    const CPackFile* archive = m_VoiceArchive[slot - std::begin(m_VoiceFolder)].get();
    FILE* file = nullptr;
    std::int32_t offset = -1;
    std::int32_t size = -1;
    // The entry's size is believed only as far as the archive holds the bytes: nothing is allocated for
    // a member that runs past the archive's end.
    if (archive == nullptr || archive->Find(name, file, offset, size) != 0 || file == nullptr || offset < 0 ||
        size < 0 || archive->HeldBytes(offset, size) != size) {
        return {};
    }
    WaveMember member;
    member.data.reset(new (std::nothrow) BYTE[size == 0 ? 1 : static_cast<std::size_t>(size)]);
    member.size = static_cast<DWORD>(size);
    if (!member.data || std::fseek(file, offset, SEEK_SET) != 0 ||
        (size > 0 && std::fread(member.data.get(), static_cast<std::size_t>(size), 1, file) != 1)) {
        return {};
    }
    return member;
}

// Opens the device for the member's format and prepares its samples as one buffer; false (nothing open)
// when the member is not playable PCM WAVE whose chunks lie within it, or the device refuses.
bool CCommonServices::OpenWaveOut(const VoiceQueue& queue, WaveMember member, WaveOutState& state) {
    WaveFileView view;
    if (!ParseWaveFile(member.data.get(), member.size, view)) {
        return false;
    }
    if (waveOutOpen(&state.device, WAVE_MAPPER, &view.format, reinterpret_cast<DWORD_PTR>(queue.callback),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        state.device = nullptr;
        return false;
    }
    state.fileBuffer = std::move(member.data);
    state.header = WAVEHDR{};
    state.header.lpData = reinterpret_cast<LPSTR>(const_cast<BYTE*>(view.samples));
    state.header.dwBufferLength = view.sampleBytes;
    state.header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    state.header.dwLoops = 1;
    state.playMilliseconds = PlayMilliseconds(view);
    if (waveOutPrepareHeader(state.device, &state.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutClose(state.device);
        state.device = nullptr;
        state.fileBuffer.reset();
        return false;
    }
    return true;
}

// The reset hands a playing buffer back at once, so a stop cuts the prompt off where it is.
void CCommonServices::CloseWaveOut(WaveOutState& state) {
    waveOutReset(state.device);
    waveOutUnprepareHeader(state.device, &state.header, sizeof(WAVEHDR));
    waveOutClose(state.device);
    state.fileBuffer.reset();
}

void CCommonServices::WaveOutProc(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    if (message == WOM_DONE) {
        auto* self = reinterpret_cast<CCommonServices*>(instance);
        MarkVoiceJobDone(self->Queue(VoicePlayer::Prompt), device);
    }
}

void CCommonServices::ListWaveOutProc(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR,
                                      DWORD_PTR) {
    if (message == WOM_DONE) {
        auto* self = reinterpret_cast<CCommonServices*>(instance);
        MarkVoiceJobDone(self->Queue(VoicePlayer::List), device);
    }
}

void CCommonServices::AddVoiceJob(const VoiceQueue& queue, const VoiceJob& job) {
    CJobListLock lock(queue.mutex);
    queue.jobs.Add(job);
}

VoiceJob CCommonServices::GetVoiceJobOfThread(CWinThread* thread) {
    return JobOfThread(Queue(VoicePlayer::Prompt), thread);
}

VoiceJob CCommonServices::GetListJobOfThread(CWinThread* thread) {
    return JobOfThread(Queue(VoicePlayer::List), thread);
}

VoiceJob CCommonServices::JobOfThread(const VoiceQueue& queue, CWinThread* thread) {
    CJobListLock lock(queue.mutex);
    for (const VoiceJob& job : queue.jobs) {
        if (job.thread == thread) {
            return job;
        }
    }
    return VoiceJob{};
}

void CCommonServices::SetVoiceJobDevice(const VoiceQueue& queue, CWinThread* thread, WaveOutState* state) {
    CJobListLock lock(queue.mutex);
    for (VoiceJob& job : queue.jobs) {
        if (job.thread == thread) {
            job.device = state;
            return;
        }
    }
}

bool CCommonServices::RemoveVoiceJob(const VoiceQueue& queue, CWinThread* thread) {
    CJobListLock lock(queue.mutex);
    for (INT_PTR i = 0; i < queue.jobs.GetSize(); ++i) {
        if (queue.jobs[i].thread == thread) {
            queue.jobs.RemoveAt(i);
            break;
        }
    }
    return queue.jobs.IsEmpty();
}

// Called on the wave callback thread: it takes the list's mutex, which is why no worker holds it around a
// wave-output call. The worker is woken after the list's mutex is given back, so that no one holds the
// list's mutex and the signal's together.
void CCommonServices::MarkVoiceJobDone(const VoiceQueue& queue, HWAVEOUT device) {
    {
        CJobListLock lock(queue.mutex);
        const auto job = std::find_if(queue.jobs.begin(), queue.jobs.end(), [&](const VoiceJob& playing) {
            return playing.device != nullptr && playing.device->device == device;
        });
        if (job == queue.jobs.end()) {
            return;
        }
        job->device->done.store(1);
    }
    // The worker looks at the end under the signal's mutex: taking it orders this store before its look, or
    // its wait before this signal.
    std::lock_guard lock(queue.signal.mutex);
    queue.signal.changed.notify_all();
}

bool CCommonServices::HasVoiceJobs(HANDLE mutex, const CArray<VoiceJob>& jobs) {
    CJobListLock lock(mutex);
    return !jobs.IsEmpty();
}
