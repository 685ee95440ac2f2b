/*
 * Turns a device path into a checked host program file, starts it as a child process and later
 * collects its exit code. SpawnProgram and IsProgramFile both go through ProgramFileOf, whose
 * empty result signals failure, so they apply the same checks and set the same errors. The process
 * id from SpawnProgram is what WaitForProgram needs; nothing else is kept between the calls.
 */
#include "platform/files/process_spawn.h"

#include "platform/base/last_error.h"
#include "platform/base/utf8.h"
#include "platform/files/device_path_resolver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Whether the path lies inside the folder, both already free of links and dots.
bool LiesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    // Comparing whole components rather than text keeps /card2/run out of /card, as card2 differs
    // from card. For /card/run the loop uses up / and card, and run is left over; a path equal to
    // the folder leaves nothing and is not inside.
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue; // the trailing separator of a folder
        if (p == path.end() || *p != *f)
            return false;
    }
    return p != path.end();
}

// The real file behind a resolved device path, once it is known to be a program inside its mapped folder;
// an empty path with the last error set otherwise.
std::filesystem::path ProgramFileOf(const CString& devicePath) {
    const ResolvedPath resolved = ResolveDevicePath(devicePath.View());
    if (!resolved.Ok()) {
        Fail(resolved.error);
        return {};
    }
    if (resolved.isMappedRoot) {
        Fail(ERROR_ACCESS_DENIED);
        return {};
    }
    if (!resolved.exists) {
        Fail(resolved.MissingError());
        return {};
    }
    std::error_code error;
    // LiesInside compares names only, so links must be resolved on both sides before it is asked.
    const std::filesystem::path real = std::filesystem::canonical(resolved.host, error);
    const std::filesystem::path root = std::filesystem::canonical(resolved.root, error);
    if (error) {
        Fail(ERROR_FILE_NOT_FOUND);
        return {};
    }
    if (!LiesInside(real, root)) {
        Fail(ERROR_ACCESS_DENIED);
        return {};
    }
    struct stat status {};
    if (stat(real.c_str(), &status) != 0) {
        Fail(Win32ErrorFromErrno(errno));
        return {};
    }
    // Folders carry execute bits too, as search permission, so the file type is tested as well.
    if (!S_ISREG(status.st_mode) || access(real.c_str(), X_OK) != 0) {
        Fail(ERROR_BAD_EXE_FORMAT);
        return {};
    }
    return real;
}

} // namespace

BOOL IsProgramFile(const CString& devicePath) {
    return ProgramFileOf(devicePath).empty() ? FALSE : TRUE;
}

BOOL SpawnProgram(const CString& devicePath, const std::vector<CString>& arguments, pid_t* processId) {
    const std::filesystem::path program = ProgramFileOf(devicePath);
    if (program.empty())
        return FALSE;

    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program.string());
    for (const CString& argument : arguments)
        texts.push_back(ToUtf8(argument));
    // The pointers are taken only once texts is complete, since a string moved by a growing vector
    // can leave an earlier data() pointer dangling.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // The program starts with the default signal handling and no blocked signal, whatever this one set.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number instead of setting errno.
    if (result != 0)
        return Fail(result == ENOEXEC || result == EACCES ? ERROR_BAD_EXE_FORMAT
                                                          : Win32ErrorFromErrno(result));
    if (processId)
        *processId = pid;
    return TRUE;
}

BOOL WaitForProgram(pid_t processId, DWORD timeoutMs, int* exitCode) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        // WNOHANG gives 0 while the program still runs. Success reaps the child, so its exit code
        // can be collected only once.
        const pid_t ended = waitpid(processId, &status, WNOHANG);
        if (ended == processId) {
            // A normal exit with 3 gives 3; an end by SIGKILL (9) gives 137.
            if (exitCode)
                *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return TRUE;
        }
        // The time is tested after waitpid, so a time-out of 0 still checks once.
        if (ended < 0 || std::chrono::steady_clock::now() >= giveUp)
            return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
