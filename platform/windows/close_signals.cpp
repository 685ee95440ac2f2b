#include "platform/windows/close_signals.h"

#include "platform/base/thread_reach.h"
#include "platform/windows/message_queue.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// The only state the handler touches: the pipe's write end.
volatile sig_atomic_t g_writeFd = -1;

struct Installation {
    int readFd = -1;
    int writeFd = -1;
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
    std::thread watcher;
};

std::mutex g_mutex;
// Left in place at exit when nobody uninstalls: the watcher may still run then.
Installation* g_installation = nullptr;

constexpr char kStop = 0;

void OnSignal(int signal) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    if (write(g_writeFd, &byte, 1) < 0) {
        // Nothing can be done inside a signal handler; a full pipe already holds a request.
    }
    errno = savedErrno;
}

void Watch(int readFd) {
    for (;;) {
        char byte = kStop;
        const ssize_t got = read(readFd, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || byte == kStop) {
            return;
        }
        PostMessage(nullptr, WM_CLOSE_MAIN_FRAME, 0, 0);
    }
}

} // namespace

bool InstallCloseSignals() {
    NoteThreadReached();
    std::lock_guard lock(g_mutex);
    if (g_installation) {
        return true;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    auto* installation = new Installation;
    installation->readFd = fds[0];
    installation->writeFd = fds[1];
    g_writeFd = fds[1];
    installation->watcher = std::thread(Watch, fds[0]);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &installation->previousInt);
    sigaction(SIGTERM, &action, &installation->previousTerm);
    g_installation = installation;
    return true;
}

void UninstallCloseSignals() {
    std::lock_guard lock(g_mutex);
    Installation* installation = g_installation;
    if (!installation) {
        return;
    }
    sigaction(SIGINT, &installation->previousInt, nullptr);
    sigaction(SIGTERM, &installation->previousTerm, nullptr);
    const char stop = kStop;
    if (write(installation->writeFd, &stop, 1) < 0) {
        // The watcher then ends when the write end closes below.
    }
    g_writeFd = -1;
    close(installation->writeFd);
    installation->watcher.join();
    close(installation->readFd);
    delete installation;
    g_installation = nullptr;
}
