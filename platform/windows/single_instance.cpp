#include "platform/windows/single_instance.h"

#include "platform/base/last_error.h"
#include "platform/base/thread_reach.h"
#include "platform/base/utf8.h"
#include "platform/files/device_path_resolver.h"
#include "platform/windows/message_queue.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kAnswerWaitMs = 2000;

// The guard's files for a name: characters that a file name cannot carry safely become '_'.
fs::path GuardFolder() {
    return DeviceRootForUse() / ".instance";
}

std::string FileStem(LPCWSTR name) {
    std::string stem = ToUtf8(std::u16string_view(name ? name : u""));
    for (char& c : stem) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!plain) {
            c = '_';
        }
    }
    return stem.empty() ? std::string("_") : stem;
}

bool SocketAddress(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// The held guard: the locked file, and the listener that answers second starts.
class CInstanceGuardObject : public CKernelObject {
public:
    explicit CInstanceGuardObject(int lockFd) : m_lockFd(lockFd) {}
    ~CInstanceGuardObject() override {
        if (m_listener.joinable()) {
            close(m_stopWrite);
            m_listener.join();
            close(m_stopRead);
        }
        if (m_listenFd >= 0) {
            close(m_listenFd);
            unlink(m_socketPath.c_str());
        }
        if (m_lockFd >= 0) {
            close(m_lockFd); // gives the lock up
        }
    }
    CInstanceGuardObject(const CInstanceGuardObject&) = delete;
    CInstanceGuardObject& operator=(const CInstanceGuardObject&) = delete;

    // Without a socket the guard still holds; a second start then only cannot raise this one.
    void Listen(const fs::path& socketPath) {
        sockaddr_un address;
        if (m_lockFd < 0 || !SocketAddress(socketPath, address)) {
            return;
        }
        // Holding the lock, this process owns the name: a socket file left by a crashed holder goes.
        unlink(socketPath.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int stop[2];
        if (fd < 0) {
            return;
        }
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, 4) != 0 || pipe2(stop, O_CLOEXEC) != 0) {
            close(fd);
            return;
        }
        m_listenFd = fd;
        m_socketPath = socketPath;
        m_stopRead = stop[0];
        m_stopWrite = stop[1];
        m_listener = std::thread([this] { Serve(); });
    }

private:
    void Serve() {
        for (;;) {
            pollfd fds[2] = {{m_stopRead, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (fds[0].revents != 0) {
                return;
            }
            const int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            // The request is the connection itself; the answer says it was taken.
            PostMessage(nullptr, WM_RAISE_MAIN_FRAME, 0, 0);
            const char taken = 1;
            if (send(client, &taken, 1, MSG_NOSIGNAL) < 0) {
                // The asking start has gone; the frame is raised all the same.
            }
            close(client);
        }
    }

    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_stopRead = -1;
    int m_stopWrite = -1;
    fs::path m_socketPath;
    std::thread m_listener;
};

// The file the guard locks, opened; -1 with errno set when there is none to lock. A device root that takes
// no file (mounted read only, or its folders without write permission) still runs a program that keeps its
// one copy: a lock file that an earlier run made is locked through a read-only open, which writes nothing,
// and without one the device root's folder itself is locked. Every start on one root takes the same one of
// the two, since only the run that makes the lock file can change which. O_NOFOLLOW: a link planted in
// place of the lock file never redirects the open elsewhere.
int OpenGuardFile(const fs::path& folder, const std::string& stem) {
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path lockPath = folder / (stem + ".lock");
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        return fd;
    }
    // ENOENT: the guard's folder could not be made.
    if (errno != EROFS && errno != EACCES && errno != EPERM && errno != ENOENT) {
        return -1;
    }
    fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    return open(folder.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

HANDLE CreateInstanceMutex(LPCWSTR name) {
    NoteThreadReached();
    const fs::path folder = GuardFolder();
    const std::string stem = FileStem(name);
    const int fd = OpenGuardFile(folder, stem);
    if (fd < 0) {
        SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        const HANDLE handle = RegisterHandle(std::make_shared<CInstanceGuardObject>(-1));
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    auto guard = std::make_shared<CInstanceGuardObject>(fd);
    guard->Listen(folder / (stem + ".sock"));
    const HANDLE handle = RegisterHandle(std::move(guard));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL ActivateRunningInstance(LPCWSTR name) {
    NoteThreadReached();
    sockaddr_un address;
    if (!SocketAddress(GuardFolder() / (FileStem(name) + ".sock"), address)) {
        return FALSE;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return FALSE;
    }
    BOOL taken = FALSE;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        pollfd answer{fd, POLLIN, 0};
        char byte = 0;
        taken = poll(&answer, 1, kAnswerWaitMs) == 1 && recv(fd, &byte, 1, 0) == 1 ? TRUE : FALSE;
    }
    close(fd);
    return taken;
}
