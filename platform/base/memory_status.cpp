/*
 * Fills a MEMORYSTATUS from Linux's /proc text. GlobalMemoryStatus reads two files into stack
 * buffers and passes them to MemoryStatusFromProc, which picks out the kB lines and limits the
 * results to 32 bits. A file that cannot be opened yields empty text, so its figures count as 0.
 */
#include "platform/base/memory_status.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kVirtualSpace = 2ULL * 1024 * 1024 * 1024;

// The value of a "Name:   1234 kB" line in bytes, or nothing.
bool ReadKilobytes(std::string_view text, std::string_view name, std::uint64_t& bytes) {
    std::size_t at = 0;
    while (at < text.size()) {
        // A last line without a newline makes find answer npos, which min turns into the end of
        // the text.
        const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, lineEnd - at);
        at = lineEnd + 1;
        // Requiring the colon right after the name stops a longer name with the same beginning
        // from matching; the size test keeps that index inside the line.
        if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != ':')
            continue;
        std::uint64_t value = 0;
        bool digits = false;
        for (char ch : line.substr(name.size() + 1)) {
            if (ch >= '0' && ch <= '9') {
                value = value * 10 + static_cast<std::uint64_t>(ch - '0');
                digits = true;
            } else if (digits) {
                // Spaces before the number are skipped, and the first other character after it,
                // such as the one before "kB", ends it.
                break;
            }
        }
        bytes = value * 1024;
        // A matching line without digits counts as not found.
        return digits;
    }
    return false;
}

std::uint64_t Kilobytes(std::string_view text, std::string_view name) {
    std::uint64_t bytes = 0;
    return ReadKilobytes(text, name, bytes) ? bytes : 0;
}

DWORD Clamp(std::uint64_t bytes) {
    // Larger amounts saturate instead of wrapping: 8 GiB is reported as 0xFFFFFFFF, not 0.
    return static_cast<DWORD>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFULL));
}

// Reads a small /proc file into the buffer; the text read, empty on failure.
std::string_view ReadProcFile(const char* path, char* buffer, std::size_t size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::size_t total = 0;
    while (total < size) {
        // One read may deliver only part of the text, so reading goes on until end of file, an
        // error or a full buffer; an interrupted call is repeated.
        const ssize_t n = read(fd, buffer + total, size - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    close(fd);
    // The view points into the caller's buffer, which must outlive it; text beyond the buffer's
    // size is cut off.
    return {buffer, total};
}

} // namespace

void MemoryStatusFromProc(std::string_view meminfo, std::string_view processStatus, MEMORYSTATUS& status) {
    const std::uint64_t total = Kilobytes(meminfo, "MemTotal");
    std::uint64_t available = 0;
    // Kernels without a MemAvailable line get an estimate from free memory, buffers and page
    // cache.
    if (!ReadKilobytes(meminfo, "MemAvailable", available))
        available =
            Kilobytes(meminfo, "MemFree") + Kilobytes(meminfo, "Buffers") + Kilobytes(meminfo, "Cached");
    // Keeps total - available below from wrapping around in unsigned arithmetic.
    available = std::min(available, total);
    const std::uint64_t swapTotal = Kilobytes(meminfo, "SwapTotal");
    const std::uint64_t swapFree = std::min(Kilobytes(meminfo, "SwapFree"), swapTotal);
    const std::uint64_t resident = std::min(Kilobytes(processStatus, "VmRSS"), kVirtualSpace);

    status = MEMORYSTATUS{};
    status.dwLength = sizeof(MEMORYSTATUS);
    // Percentage in use, rounded down: 1000 kB in total with 250 kB available gives 75. The test
    // avoids dividing by zero when MemTotal was not found.
    status.dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
    status.dwTotalPhys = Clamp(total);
    status.dwAvailPhys = Clamp(available);
    status.dwTotalPageFile = Clamp(swapTotal);
    status.dwAvailPageFile = Clamp(swapFree);
    status.dwTotalVirtual = Clamp(kVirtualSpace);
    status.dwAvailVirtual = Clamp(kVirtualSpace - resident);
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status)
        return;
    char meminfo[8192];
    char processStatus[8192];
    MemoryStatusFromProc(ReadProcFile("/proc/meminfo", meminfo, sizeof meminfo),
                         ReadProcFile("/proc/self/status", processStatus, sizeof processStatus), *status);
}
