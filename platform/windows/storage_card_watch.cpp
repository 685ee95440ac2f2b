/*
 * A background thread compares the program folder with what it found at its previous look and
 * posts a message when the folder has gone or come back. Each wait ends by the stop pipe, an
 * inotify event or the poll period, and the thread then looks at the folder afresh: inotify only
 * shortens the wait, it never decides the outcome. Installation fills the Watch before the thread
 * starts, and the thread only reads it.
 */
#include "platform/windows/storage_card_watch.h"

#include "platform/base/thread_reach.h"
#include "platform/files/device_paths.h"
#include "platform/windows/message_queue.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Watch {
    int stopRead = -1;
    int stopWrite = -1;
    int inotifyFd = -1;
    DWORD pollMs = kStorageCardPollMs;
    // What the watch started from, taken before the installation returns.
    std::filesystem::path folder;
    bool present = false;
    int watchId = -1;
    std::thread thread;
};

std::mutex g_mutex;
Watch* g_watch = nullptr;

bool IsFolder(const fs::path& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

// Watches the folder itself for its removal; -1 when there is nothing to watch.
int Arm(int inotifyFd, int oldWatch, const fs::path& folder, bool present) {
    if (inotifyFd < 0) {
        return -1;
    }
    // A renamed folder keeps its old watch, so that one is dropped before another is added.
    if (oldWatch >= 0) {
        inotify_rm_watch(inotifyFd, oldWatch); // fails harmlessly when the kernel dropped it already
    }
    if (!present) {
        return -1;
    }
    // The folder can vanish between the caller's look and this call. The answer is then -1, and
    // the poll period still covers the folder.
    return inotify_add_watch(inotifyFd, folder.c_str(),
                             IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_ONLYDIR);
}

void Drain(int fd) {
    alignas(inotify_event) char buffer[4096];
    // Ends only because the descriptor is non-blocking: read fails once the queue is empty. Events
    // left unread would make the next poll return at once.
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

void Run(const Watch& watch) {
    fs::path folder = watch.folder;
    bool present = watch.present;
    int watchId = watch.watchId;
    for (;;) {
        pollfd fds[2] = {{watch.stopRead, POLLIN, 0}, {watch.inotifyFd, POLLIN, 0}};
        const int count = poll(fds, watch.inotifyFd >= 0 ? 2 : 1, static_cast<int>(watch.pollMs));
        if (count < 0 && errno != EINTR) {
            return;
        }
        // Closing the write end shows as a hang-up, not as data, so any event counts as the stop.
        // After EINTR both fields are still 0 and the pass becomes an early look.
        if (fds[0].revents != 0) {
            return;
        }
        if (watch.inotifyFd >= 0 && fds[1].revents != 0) {
            Drain(watch.inotifyFd);
        }
        const fs::path now = GetProgramFolder();
        const bool nowPresent = IsFolder(now);
        if (now == folder && present != nowPresent) {
            PostMessage(nullptr, WM_BROADCAST_DEVICE_CHANGE,
                        nowPresent ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, 0);
        }
        if (now != folder || present != nowPresent) {
            // Another folder set as the card is a new card, not a removal.
            watchId = Arm(watch.inotifyFd, watchId, now, nowPresent);
        }
        folder = now;
        present = nowPresent;
    }
}

} // namespace

bool InstallStorageCardWatch(DWORD pollMs) {
    NoteThreadReached();
    std::lock_guard lock(g_mutex);
    if (g_watch) {
        return true;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    auto* watch = new Watch;
    watch->stopRead = fds[0];
    watch->stopWrite = fds[1];
    // Without inotify the poll alone notices the removal.
    watch->inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watch->pollMs = pollMs;
    watch->folder = GetProgramFolder();
    watch->present = IsFolder(watch->folder);
    watch->watchId = Arm(watch->inotifyFd, -1, watch->folder, watch->present);
    // The thread holds a reference to the heap object, which stays valid because the
    // uninstallation joins before it deletes.
    watch->thread = std::thread(Run, std::cref(*watch));
    g_watch = watch;
    return true;
}

void UninstallStorageCardWatch() {
    std::lock_guard lock(g_mutex);
    Watch* watch = g_watch;
    if (!watch) {
        return;
    }
    close(watch->stopWrite); // wakes the thread
    // Joining under g_mutex cannot deadlock, since Run never takes it. The descriptors that the
    // thread polls are closed only after it has ended.
    watch->thread.join();
    close(watch->stopRead);
    if (watch->inotifyFd >= 0) {
        close(watch->inotifyFd);
    }
    delete watch;
    g_watch = nullptr;
}
