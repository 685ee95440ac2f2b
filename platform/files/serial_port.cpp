#include "platform/files/serial_port.h"

#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/files/device_path_resolver.h"
#include "platform/files/file_handles.h"
#include "platform/files/host_file.h"
#include "platform/files/serial_port_names.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A device that went away is looked for again this often (tick count).
constexpr DWORD kReopenIntervalMs = 1000;

struct Rate {
    DWORD baud;
    speed_t speed;
};

// The rates a host terminal can run; B0 is left out, as it hangs the line up.
constexpr Rate kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

std::optional<speed_t> SpeedOf(DWORD baud) {
    for (const Rate& rate : kRates) {
        if (rate.baud == baud)
            return rate.speed;
    }
    return std::nullopt;
}

DWORD BaudOf(speed_t speed) {
    for (const Rate& rate : kRates) {
        if (rate.speed == speed)
            return rate.baud;
    }
    return 0;
}

// Milliseconds from now until the time point, rounded up so that a wait does not end just before it; 0
// once it has passed.
int MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 0x7FFFFFFF));
}

std::optional<Clock::time_point> Earlier(std::optional<Clock::time_point> a,
                                         std::optional<Clock::time_point> b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

// A host terminal opened for a port, held exclusively while it is open.
class CHeldTerminal {
public:
    explicit CHeldTerminal(CHostDescriptor descriptor) : m_fd(std::move(descriptor)) {}
    ~CHeldTerminal() {
        // Others may open the terminal again once this open is gone.
        ::ioctl(m_fd.Get(), TIOCNXCL);
    }
    CHeldTerminal(const CHeldTerminal&) = delete;
    CHeldTerminal& operator=(const CHeldTerminal&) = delete;

    int Get() const { return m_fd.Get(); }

private:
    CHostDescriptor m_fd;
};

// Opens the host terminal that the port name stands for now, in raw mode and exclusively; null with the
// error in *error when it cannot.
std::shared_ptr<CHeldTerminal> OpenTerminal(std::u16string_view name, DWORD access, DWORD* error) {
    const auto refuse = [error](DWORD code) {
        *error = code;
        return nullptr;
    };
    const std::filesystem::path device = SerialPortDeviceOf(name);
    if (device.empty())
        return refuse(ERROR_FILE_NOT_FOUND);
    // The device is checked before it is opened, as opening some devices (a disk, a tape) does things.
    struct stat named {};
    if (::stat(device.c_str(), &named) != 0)
        return refuse(Win32ErrorFromErrno(errno));
    if (!S_ISCHR(named.st_mode))
        return refuse(ERROR_ACCESS_DENIED);
    int flags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const bool reads = access & GENERIC_READ;
    const bool writes = access & GENERIC_WRITE;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    CHostDescriptor fd(::open(device.c_str(), flags));
    if (!fd.Valid())
        return refuse(Win32ErrorFromErrno(errno));
    // The open must have reached the device that was checked, and that device must be a terminal.
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != named.st_rdev ||
        !::isatty(fd.Get()))
        return refuse(ERROR_ACCESS_DENIED);
    // Held exclusively: the lock keeps out every other open (this process's too), TIOCEXCL other programs
    // that do not lock.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return refuse(ERROR_ACCESS_DENIED);
    termios settings{};
    if (::tcgetattr(fd.Get(), &settings) != 0)
        return refuse(ERROR_ACCESS_DENIED);
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd.Get(), TCSANOW, &settings) != 0)
        return refuse(Win32ErrorFromErrno(errno));
    ::ioctl(fd.Get(), TIOCEXCL);
    return std::make_shared<CHeldTerminal>(std::move(fd));
}

// Waits until the descriptor is ready for the events, at most until `until` (none: no limit). Answers 1
// when ready, 0 when the time ran out and -1 when the device went away.
int WaitReady(int fd, short events, std::optional<Clock::time_point> until) {
    for (;;) {
        pollfd ready{fd, events, 0};
        const int result = ::poll(&ready, 1, until ? MillisecondsUntil(*until) : -1);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (result == 0)
            return 0;
        if ((ready.revents & (POLLERR | POLLNVAL)) ||
            ((ready.revents & POLLHUP) && !(ready.revents & events)))
            return -1;
        return 1;
    }
}

// An open port: the terminal of its name while the device is there. A call that finds the device gone lets
// the terminal go; later calls open the name again (at most every kReopenIntervalMs) until it is back.
class CSerialPort final : public CStreamObject {
public:
    CSerialPort(std::u16string_view name, DWORD access, std::shared_ptr<CHeldTerminal> terminal)
        : m_name(name), m_access(access), m_terminal(std::move(terminal)) {}

    BOOL Read(void* buffer, DWORD count, DWORD* done) override;
    BOOL Write(const void* buffer, DWORD count, DWORD* done) override;

    BOOL GetState(DCB* dcb);
    BOOL SetState(const DCB& dcb);
    COMMTIMEOUTS Timeouts() const {
        std::lock_guard lock(m_mutex);
        return m_timeouts;
    }
    void SetTimeouts(const COMMTIMEOUTS& timeouts) {
        std::lock_guard lock(m_mutex);
        m_timeouts = timeouts;
    }
    BOOL QueryQueues(COMSTAT* stat);

private:
    // The terminal of the port; null while its device is gone and has not come back.
    std::shared_ptr<CHeldTerminal> Terminal();
    // The terminal failed as a device that went away does: the port lets it go. Fails the call with
    // ERROR_GEN_FAILURE, `moved` bytes done.
    BOOL Lost(const std::shared_ptr<CHeldTerminal>& terminal, DWORD* done, DWORD moved);

    const std::u16string m_name;
    const DWORD m_access;
    mutable std::mutex m_mutex; // guards the members below
    std::shared_ptr<CHeldTerminal> m_terminal;
    DWORD m_lostTick = 0;       // when the device went away, or the last try to open it again
    std::optional<DCB> m_state; // as SetCommState set it last
    COMMTIMEOUTS m_timeouts{};
};

BOOL Gone(DWORD* done, DWORD moved) {
    if (done)
        *done = moved;
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
}

// Whether a host terminal can run the rate and framing.
bool IsValidState(const DCB& dcb) {
    return SpeedOf(dcb.BaudRate) && dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.Parity <= SPACEPARITY &&
           (dcb.StopBits == ONESTOPBIT || dcb.StopBits == TWOSTOPBITS);
}

// Sets rate and framing on the terminal; ERROR_SUCCESS, or the error of the failure.
DWORD ApplyState(int fd, const DCB& dcb) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (!IsValidState(dcb))
        return ERROR_INVALID_PARAMETER;
    const speed_t speed = *SpeedOf(dcb.BaudRate);
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return ERROR_GEN_FAILURE;
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    settings.c_cflag |= kSizes[dcb.ByteSize - 5];
    if (dcb.Parity != NOPARITY)
        settings.c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY || dcb.Parity == MARKPARITY)
        settings.c_cflag |= PARODD;
    if (dcb.Parity == MARKPARITY || dcb.Parity == SPACEPARITY)
        settings.c_cflag |= CMSPAR;
    if (dcb.StopBits == TWOSTOPBITS)
        settings.c_cflag |= CSTOPB;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0)
        return ERROR_INVALID_PARAMETER;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        return errno == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_GEN_FAILURE;
    return ERROR_SUCCESS;
}

std::shared_ptr<CHeldTerminal> CSerialPort::Terminal() {
    std::lock_guard lock(m_mutex);
    if (!m_terminal && GetTickCount() - m_lostTick >= kReopenIntervalMs) {
        m_lostTick = GetTickCount();
        DWORD error = ERROR_SUCCESS;
        auto terminal = OpenTerminal(m_name, m_access, &error);
        if (terminal && (!m_state || ApplyState(terminal->Get(), *m_state) == ERROR_SUCCESS))
            m_terminal = std::move(terminal);
    }
    return m_terminal;
}

BOOL CSerialPort::Lost(const std::shared_ptr<CHeldTerminal>& terminal, DWORD* done, DWORD moved) {
    {
        std::lock_guard lock(m_mutex);
        if (terminal && m_terminal == terminal) {
            m_terminal.reset();
            m_lostTick = GetTickCount();
        }
    }
    return Gone(done, moved);
}

BOOL CSerialPort::Read(void* buffer, DWORD count, DWORD* done) {
    const COMMTIMEOUTS timeouts = Timeouts();
    const auto start = Clock::now();
    const bool answerAtOnce = timeouts.ReadIntervalTimeout == MAXDWORD &&
                              timeouts.ReadTotalTimeoutMultiplier == 0 &&
                              timeouts.ReadTotalTimeoutConstant == 0;
    const bool firstByteOnly =
        timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutMultiplier == MAXDWORD &&
        timeouts.ReadTotalTimeoutConstant != 0 && timeouts.ReadTotalTimeoutConstant != MAXDWORD;
    std::optional<Clock::time_point> deadline;
    std::optional<std::chrono::milliseconds> interval;
    if (firstByteOnly) {
        deadline = start + std::chrono::milliseconds(timeouts.ReadTotalTimeoutConstant);
    } else if (!answerAtOnce) {
        const std::uint64_t total =
            std::uint64_t{timeouts.ReadTotalTimeoutMultiplier} * count + timeouts.ReadTotalTimeoutConstant;
        if (total != 0)
            deadline = start + std::chrono::milliseconds(total);
        if (timeouts.ReadIntervalTimeout != 0 && timeouts.ReadIntervalTimeout != MAXDWORD)
            interval = std::chrono::milliseconds(timeouts.ReadIntervalTimeout);
    }

    const std::shared_ptr<CHeldTerminal> terminal = Terminal();
    if (!terminal)
        return Gone(done, 0);
    const int fd = terminal->Get();
    auto* bytes = static_cast<char*>(buffer);
    DWORD got = 0;
    Clock::time_point lastByte;
    // The device said it had bytes: a read that then finds none means it hung up.
    bool saidReady = false;
    while (got < count) {
        const ssize_t n = ::read(fd, bytes + got, count - got);
        if (n > 0) {
            got += static_cast<DWORD>(n);
            lastByte = Clock::now();
            saidReady = false;
            if (firstByteOnly)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A raw terminal answers 0 (or EAGAIN) while nothing has come; any other error means it is gone.
        if ((n < 0 && errno != EAGAIN) || saidReady)
            return Lost(terminal, done, got);
        if (answerAtOnce || (firstByteOnly && got > 0)) {
            if (WaitReady(fd, POLLIN, Clock::now()) < 0)
                return Lost(terminal, done, got);
            break;
        }
        std::optional<Clock::time_point> until = deadline;
        if (got > 0 && interval)
            until = Earlier(until, lastByte + *interval);
        if (until && Clock::now() >= *until)
            break;
        const int ready = WaitReady(fd, POLLIN, until);
        if (ready < 0)
            return Lost(terminal, done, got);
        saidReady = ready > 0;
    }
    if (done)
        *done = got;
    return TRUE;
}

BOOL CSerialPort::Write(const void* buffer, DWORD count, DWORD* done) {
    const COMMTIMEOUTS timeouts = Timeouts();
    std::optional<Clock::time_point> deadline;
    const std::uint64_t total =
        std::uint64_t{timeouts.WriteTotalTimeoutMultiplier} * count + timeouts.WriteTotalTimeoutConstant;
    if (total != 0)
        deadline = Clock::now() + std::chrono::milliseconds(total);

    const std::shared_ptr<CHeldTerminal> terminal = Terminal();
    if (!terminal)
        return Gone(done, 0);
    const int fd = terminal->Get();
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD sent = 0;
    while (sent < count) {
        const ssize_t n = ::write(fd, bytes + sent, count - sent);
        if (n > 0) {
            sent += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN)
            return Lost(terminal, done, sent);
        const int ready = WaitReady(fd, POLLOUT, deadline);
        if (ready < 0)
            return Lost(terminal, done, sent);
        if (ready == 0)
            break; // the time-out ends the write with what was sent
    }
    if (done)
        *done = sent;
    return TRUE;
}

BOOL CSerialPort::GetState(DCB* dcb) {
    const std::shared_ptr<CHeldTerminal> terminal = Terminal();
    termios settings{};
    if (!terminal || ::tcgetattr(terminal->Get(), &settings) != 0)
        return Lost(terminal, nullptr, 0);
    dcb->DCBlength = sizeof(DCB);
    dcb->BaudRate = BaudOf(::cfgetospeed(&settings));
    switch (settings.c_cflag & CSIZE) {
    case CS5:
        dcb->ByteSize = 5;
        break;
    case CS6:
        dcb->ByteSize = 6;
        break;
    case CS7:
        dcb->ByteSize = 7;
        break;
    default:
        dcb->ByteSize = 8;
        break;
    }
    if (!(settings.c_cflag & PARENB))
        dcb->Parity = NOPARITY;
    else if (settings.c_cflag & CMSPAR)
        dcb->Parity = (settings.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        dcb->Parity = (settings.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    dcb->StopBits = (settings.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    return TRUE;
}

BOOL CSerialPort::SetState(const DCB& dcb) {
    if (!IsValidState(dcb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::shared_ptr<CHeldTerminal> terminal = Terminal();
    if (!terminal)
        return Gone(nullptr, 0);
    const DWORD error = ApplyState(terminal->Get(), dcb);
    if (error == ERROR_GEN_FAILURE)
        return Lost(terminal, nullptr, 0);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    std::lock_guard lock(m_mutex);
    m_state = dcb;
    return TRUE;
}

BOOL CSerialPort::QueryQueues(COMSTAT* stat) {
    const std::shared_ptr<CHeldTerminal> terminal = Terminal();
    if (!terminal)
        return Gone(nullptr, 0);
    const int fd = terminal->Get();
    int received = 0;
    int unsent = 0;
    if (WaitReady(fd, POLLIN, Clock::now()) < 0 || ::ioctl(fd, FIONREAD, &received) != 0 ||
        ::ioctl(fd, TIOCOUTQ, &unsent) != 0)
        return Lost(terminal, nullptr, 0);
    if (stat) {
        stat->cbInQue = static_cast<DWORD>(std::max(received, 0));
        stat->cbOutQue = static_cast<DWORD>(std::max(unsent, 0));
    }
    return TRUE;
}

} // namespace

BOOL GetCommState(HANDLE port, LPDCB dcb) {
    const auto serial = CheckedHandleAs<CSerialPort>(port);
    if (serial && !dcb)
        SetLastError(ERROR_INVALID_PARAMETER);
    return serial && dcb && serial->GetState(dcb);
}

bool IsSerialPortRate(DWORD baud) {
    return SpeedOf(baud).has_value();
}

BOOL SetCommState(HANDLE port, LPDCB dcb) {
    const auto serial = CheckedHandleAs<CSerialPort>(port);
    if (serial && !dcb)
        SetLastError(ERROR_INVALID_PARAMETER);
    return serial && dcb && serial->SetState(*dcb);
}

BOOL GetCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts) {
    const auto serial = CheckedHandleAs<CSerialPort>(port);
    if (!serial || !timeouts)
        return FALSE;
    *timeouts = serial->Timeouts();
    return TRUE;
}

BOOL SetCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts) {
    const auto serial = CheckedHandleAs<CSerialPort>(port);
    if (!serial || !timeouts)
        return FALSE;
    serial->SetTimeouts(*timeouts);
    return TRUE;
}

BOOL ClearCommError(HANDLE port, LPDWORD errors, LPCOMSTAT stat) {
    const auto serial = CheckedHandleAs<CSerialPort>(port);
    if (!serial || !serial->QueryQueues(stat))
        return FALSE;
    if (errors)
        *errors = 0;
    return TRUE;
}

HANDLE OpenSerialPort(std::u16string_view name, DWORD access, DWORD /*share*/, DWORD creation) {
    if (creation != OPEN_EXISTING)
        return InvalidHandleWithError(ERROR_INVALID_PARAMETER);
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<CHeldTerminal> terminal = OpenTerminal(name, access, &error);
    if (!terminal)
        return InvalidHandleWithError(error);
    return RegisterHandle(std::make_shared<CSerialPort>(name, access, std::move(terminal)));
}
