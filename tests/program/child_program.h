// The built program started as a user starts it: a child process with its own environment, its standard
// error kept, and killed by the test's end when it still runs; optionally with a folder of the host mounted
// read only for it alone, as a device root bind-mounted read only.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace child_program {

using Clock = std::chrono::steady_clock;

// In the calling process (a child about to run the program): a mount namespace of its own, in which the
// folder is bound onto itself read only. System calls only, so that a forked child may call it.
inline bool MountReadOnlyHere(const char* folder) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder, folder, nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
           mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// Whether this process may mount a folder read only for a child (root with the right to mount, as in a
// plain container or on a host; not in a container that withholds it).
inline bool CanMountReadOnly(const std::filesystem::path& folder) {
    const std::string path = folder.string();
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(MountReadOnlyHere(path.c_str()) ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program as a child process, its standard error kept; killed by the test's end when it still runs.
class CChildProgram {
public:
    // `display` empty: no display variable at all (nor SDL's driver choice), as on a machine without one.
    // `readOnlyMount` not empty: the program sees that folder mounted read only (CanMountReadOnly).
    CChildProgram(const std::vector<std::string>& arguments, const std::string& display,
                  const std::filesystem::path& readOnlyMount = {}) {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view entry = *variable;
            const bool dropped = entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
                                 entry.starts_with("SDL_VIDEODRIVER=") ||
                                 entry.starts_with("MAPLARK_DEVICE_ROOT=");
            if (!dropped) {
                environment.emplace_back(entry);
            }
        }
        if (!display.empty()) {
            environment.push_back("DISPLAY=" + display);
        }
        std::vector<char*> env;
        for (std::string& entry : environment) {
            env.push_back(entry.data());
        }
        env.push_back(nullptr);
        std::vector<std::string> args = {MAPLARK_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : args) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        if (readOnlyMount.empty()) {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
            if (posix_spawn(&m_pid, MAPLARK_PROGRAM, &actions, nullptr, argv.data(), env.data()) != 0) {
                m_pid = -1;
            }
            posix_spawn_file_actions_destroy(&actions);
        } else {
            m_pid = SpawnWithReadOnlyFolder(readOnlyMount, fds[1], argv.data(), env.data());
        }
        close(fds[1]);
        m_errors = fds[0];
        m_started = Clock::now();
    }
    ~CChildProgram() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_errors >= 0) {
            close(m_errors);
        }
    }
    CChildProgram(const CChildProgram&) = delete;
    CChildProgram& operator=(const CChildProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal) const { kill(m_pid, signal); }

    // Waits until the program has ended or the time is up, reading its standard error meanwhile.
    bool WaitForEnd(Clock::duration limit) {
        const auto until = Clock::now() + limit;
        while (!m_ended) {
            Read(20);
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                m_took = Clock::now() - m_started;
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                while (Read(0)) {
                }
            } else if (Clock::now() > until) {
                return false;
            }
        }
        return true;
    }
    // Reads standard error until the text appears or the time is up.
    bool WaitForError(std::string_view text, Clock::duration limit) {
        const auto until = Clock::now() + limit;
        while (m_stderr.find(text) == std::string::npos && Clock::now() < until && !m_ended) {
            Read(50);
        }
        return m_stderr.find(text) != std::string::npos;
    }

    int Code() const { return m_code; }
    Clock::duration Took() const { return m_took; }
    const std::string& Errors() const { return m_stderr; }

private:
    // Forks a child that mounts the folder read only in a mount namespace of its own and runs the program
    // there, its standard output gone and its standard error into the pipe; the other processes see the
    // folder as it was. Between the fork and the program only system calls run.
    static pid_t SpawnWithReadOnlyFolder(const std::filesystem::path& folder, int errorPipe,
                                         char* const* argv, char* const* env) {
        const std::string path = folder.string();
        const pid_t pid = fork();
        if (pid != 0) {
            return pid;
        }
        const int devNull = open("/dev/null", O_WRONLY);
        const bool mounted = MountReadOnlyHere(path.c_str());
        if (devNull < 0 || !mounted || dup2(devNull, 1) < 0 || dup2(errorPipe, 2) < 0) {
            _exit(126);
        }
        execve(MAPLARK_PROGRAM, argv, env);
        _exit(127);
    }
    bool Read(int timeoutMs) {
        pollfd ready{m_errors, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) != 1) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = read(m_errors, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        m_stderr.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_errors = -1;
    bool m_ended = false;
    int m_code = -1;
    std::string m_stderr;
    Clock::time_point m_started;
    Clock::duration m_took{};
};

} // namespace child_program
