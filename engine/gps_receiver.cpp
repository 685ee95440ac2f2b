#include "engine/gps_receiver.h"

#include "platform/base/clock.h"
#include "platform/base/code_page.h"
#include "platform/base/exceptions.h"
#include "platform/base/kernel_object.h"
#include "platform/base/last_error.h"
#include "platform/base/threads.h"
#include "platform/files/cfile.h"
#include "platform/files/file_handles.h"
#include "platform/files/serial_port.h"
#include "platform/windows/timers.h"

#include <climits>
#include <cstring>
#include <string>

CGpsReceiver* CGpsReceiver::s_Polled = nullptr;

namespace {

constexpr std::string_view kPollMarker = "@\n";
constexpr std::string_view kPortFailedRecord = "[E]@\n";
// The id asked for; a timer without a window gets a fresh one.
constexpr UINT_PTR kPollTimerId = 1;

// Makes room behind the first `length` bytes for `extra` more and a NUL. When the buffer cannot grow it is
// released and the answer is false.
bool MakeRoom(std::vector<char>* buffer, int length, std::size_t extra) {
    const std::size_t needed = static_cast<std::size_t>(length) + extra + 1;
    if (buffer->size() >= needed)
        return true;
    try {
        buffer->resize(needed);
        return true;
    } catch (CMemoryException&) {
        std::vector<char>().swap(*buffer);
        return false;
    }
}

bool IsPortHandle(HANDLE port) {
    return port && port != INVALID_HANDLE_VALUE;
}

} // namespace

CGpsReceiver::CGpsReceiver(CNaviCommon* common) : m_Common(common) {
    Reset();
    m_ExactRead = 1;
}

CGpsReceiver::~CGpsReceiver() {
    Close();
    if (s_Polled == this)
        s_Polled = nullptr;
}

void CGpsReceiver::Reset() {
    // What a reset forgets it also lets go of, so that opening an open receiver leaves no timer polling
    // and no port held.
    if (m_TimerId != 0)
        KillTimer(nullptr, m_TimerId);
    ClosePort();
    m_LogFile.Close();

    m_Running = 0;
    m_Polling = 0;
    m_Thread = nullptr;
    m_Callback = nullptr;
    m_CallbackArg = nullptr;
    m_NewData = 0;
    m_TimerId = 0;
    m_Interval = 500;
    ResetFix(&m_WorkFix);
    ResetFix(&m_Fix);
    m_GotGga = m_GotRmc = m_GotGsv = 0;
    m_GsvIndex = 0;
    m_GsvBase = 0;
    m_PortFailed = false;
    m_NoReception = true;
    m_LookingForPort = false;
    CSingleLock lock(&m_Lock, TRUE);
    std::vector<char>().swap(m_FeedBuf);
    m_FeedLen = 0;
}

int CGpsReceiver::Open(const CString& portOrMode, const CString& path, GpsFixCallback callback,
                       void* callbackArgument, DWORD baudRate, BYTE byteSize, BYTE parity, BYTE stopBits) {
    Reset();
    m_Callback = callback;
    m_CallbackArg = callbackArgument;
    if (portOrMode.CompareNoCase(u"replay") == 0) {
        m_Mode = kModeReplay;
        if (!m_LogFile.Open(path, CTextFile::kRead, CTextFile::kLineEndLf))
            return 0;
    } else if (portOrMode.CompareNoCase(u"memory") == 0) {
        m_Mode = kModeMemory;
        m_LogPath = path;
    } else {
        m_Mode = path.IsEmpty() ? kModePort : kModePortWithLog;
        if (!path.IsEmpty())
            m_LogPath = path;
        m_PortName = portOrMode;
        m_BaudRate = baudRate;
        m_ByteSize = byteSize;
        m_Parity = parity;
        m_StopBits = stopBits;
        if (!OpenPort(portOrMode, baudRate, byteSize, parity, stopBits)) {
            if (m_PortRefused)
                return 0;
            // The device is not there yet (a receiver plugged in later): polls look for it.
            m_LookingForPort = true;
            m_PortTryTick = GetTickCount();
        }
    }
    if (m_Mode == kModePortWithLog || m_Mode == kModeMemory) {
        CFileStatus status;
        CSingleLock lock(&m_Lock, TRUE);
        m_LogSize = !m_LogPath.IsEmpty() && CFile::GetStatus(m_LogPath, status)
                        ? static_cast<std::int64_t>(status.m_size)
                        : 0;
    }
    m_Running = 1;
    m_Polling = 1;
    s_Polled = this;
    StartTimer();
    return 1;
}

int CGpsReceiver::Close() {
    if (m_TimerId != 0) {
        KillTimer(nullptr, m_TimerId);
        m_TimerId = 0;
    }
    if (m_Thread) {
        // A polling thread ends at its next look at m_Running; its object is created without auto-delete.
        m_Running = 0;
        while (WaitForSingleObject(m_Thread->m_hThread, 100) == WAIT_TIMEOUT) {
        }
        delete m_Thread;
        m_Thread = nullptr;
    }
    m_Running = 0;
    m_LookingForPort = false;
    ClosePort();
    m_LogFile.Close();
    CSingleLock lock(&m_Lock, TRUE);
    std::vector<char>().swap(m_FeedBuf);
    m_FeedLen = 0;
    return 1;
}

void CGpsReceiver::StartTimer() {
    m_TimerId = SetTimer(nullptr, kPollTimerId, static_cast<UINT>(m_Interval), TimerProc);
    // The receiver was not listened to while the timer stood: the time without a fix counts from now.
    m_LastFixTick = GetTickCount();
}

void CGpsReceiver::EnablePolling(int on) {
    if (m_Polling != 1)
        return;
    if (on == 1) {
        if (m_TimerId == 0)
            StartTimer();
    } else if (m_TimerId != 0) {
        KillTimer(nullptr, m_TimerId);
        m_TimerId = 0;
    }
}

void CGpsReceiver::TimerProc(HWND hwnd, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
    CGpsReceiver* receiver = s_Polled;
    if (receiver && receiver->m_Running == 1) {
        receiver->Poll();
        return;
    }
    KillTimer(hwnd, id);
    if (receiver)
        receiver->m_Polling = 0;
}

UINT CGpsReceiver::ThreadProc(LPVOID param) {
    auto* receiver = static_cast<CGpsReceiver*>(param);
    receiver->m_Polling = 1;
    while (receiver->m_Running == 1) {
        receiver->Poll();
        Sleep(static_cast<DWORD>(receiver->m_Interval));
    }
    receiver->m_Polling = 0;
    return 0;
}

void CGpsReceiver::Poll() {
    m_LineLen = ReadInput(&m_LineBuf, m_LineLen);
    if (ParseLines()) {
        m_NoReception = false;
        m_LastFixTick = GetTickCount();
    } else if (m_Mode == kModePort || m_Mode == kModePortWithLog)
        CheckReception();
}

void CGpsReceiver::CheckReception() {
    // Bytes that make no fix (lines failing their checksums, a wrong rate, satellite sentences alone) are
    // no reception either: only a fix counts.
    if (m_NoReception || (!m_PortFailed && GetTickCount() - m_LastFixTick < kSilenceMs))
        return;
    // What was gathered towards the next fix is as old as the last fix.
    ResetFix(&m_WorkFix);
    m_GotGga = m_GotRmc = m_GotGsv = 0;
    ResetFix(&m_Fix);
    m_NoReception = true;
    if (m_Callback)
        m_Callback(m_CallbackArg, &m_Fix);
}

int CGpsReceiver::ReadInput(std::vector<char>* buffer, int length) {
    switch (m_Mode) {
    case kModePort:
    case kModePortWithLog:
        return ReadPort(buffer, length);
    case kModeReplay:
        return ReadReplay(buffer, length);
    case kModeMemory:
        return ReadFeed(buffer, length);
    default:
        return 0;
    }
}

void CGpsReceiver::LookForPort() {
    if (!m_LookingForPort || GetTickCount() - m_PortTryTick < kPortLookMs)
        return;
    m_PortTryTick = GetTickCount();
    // A port that opens but does not take the settings never will: it is not looked for again.
    if (OpenPort(m_PortName, m_BaudRate, m_ByteSize, m_Parity, m_StopBits) || m_PortRefused)
        m_LookingForPort = false;
}

int CGpsReceiver::ReadPort(std::vector<char>* buffer, int length) {
    const bool logged = m_Mode == kModePortWithLog;
    LookForPort();
    COMSTAT status{};
    DWORD errors = 0;
    // A port not open yet fails as one whose device went away.
    m_PortFailed = !IsPortHandle(m_Port) || !ClearCommError(m_Port, &errors, &status);
    if (m_PortFailed) {
        if (logged)
            AppendLogRecord({}, kPortFailedRecord);
        return 0;
    }
    std::size_t got = 0;
    if (m_ExactRead) {
        // Only the bytes already queued: the read does not wait for the port.
        const DWORD queued = status.cbInQue;
        if (queued < 1 || !MakeRoom(buffer, length, queued)) {
            if (logged)
                AppendLogRecord({}, kPollMarker);
            return 0;
        }
        DWORD done = 0;
        ReadFile(m_Port, buffer->data() + length, queued, &done, nullptr);
        got = done;
    } else {
        // Blind reads, each bounded by the port's time-outs, and the poll bounded as a whole.
        const DWORD started = GetTickCount();
        for (;;) {
            if (!MakeRoom(buffer, length, got + static_cast<std::size_t>(kChunkSize))) {
                if (logged)
                    AppendLogRecord({}, kPollMarker);
                return 0;
            }
            DWORD done = 0;
            const BOOL read = ReadFile(m_Port, buffer->data() + length + got, kChunkSize, &done, nullptr);
            got += done;
            if (!read || done < static_cast<DWORD>(kChunkSize) ||
                got >= static_cast<std::size_t>(kMaxChunkedBytesPerPoll) ||
                GetTickCount() - started >= kChunkedPollBudgetMs)
                break;
        }
    }
    if (!MakeRoom(buffer, length, got))
        return 0;
    (*buffer)[static_cast<std::size_t>(length) + got] = '\0';
    if (logged)
        AppendLogRecord(std::string_view(buffer->data() + length, got), kPollMarker);
    return length + static_cast<int>(got);
}

int CGpsReceiver::ReadReplay(std::vector<char>* buffer, int length) {
    // One recorded poll: its lines up to the one that ends with the poll marker.
    std::string line;
    while (m_LogFile.ReadLineBytes(line)) {
        const bool pollEnds = !line.empty() && line.back() == '@';
        if (pollEnds)
            line.pop_back();
        if (!MakeRoom(buffer, length, line.size() + 1))
            return 0;
        std::memcpy(buffer->data() + length, line.data(), line.size());
        length += static_cast<int>(line.size());
        if (pollEnds)
            break;
        (*buffer)[static_cast<std::size_t>(length++)] = '\n';
    }
    if (!MakeRoom(buffer, length, 0))
        return 0;
    (*buffer)[static_cast<std::size_t>(length)] = '\0';
    return length;
}

int CGpsReceiver::ReadFeed(std::vector<char>* buffer, int length) {
    CSingleLock lock(&m_Lock, TRUE);
    if (!MakeRoom(buffer, length, static_cast<std::size_t>(m_FeedLen))) {
        m_FeedLen = 0;
        return 0;
    }
    if (m_FeedLen > 0) {
        std::memcpy(buffer->data() + length, m_FeedBuf.data(), static_cast<std::size_t>(m_FeedLen));
        length += m_FeedLen;
        m_FeedLen = 0; // the queue's storage stays for the next feed
    }
    (*buffer)[static_cast<std::size_t>(length)] = '\0';
    return length;
}

void CGpsReceiver::FeedText(const char* bytes, int count) {
    if (!bytes || count <= 0)
        return;
    CSingleLock lock(&m_Lock, TRUE);
    if (count > INT_MAX - m_FeedLen)
        return;
    const std::size_t needed = static_cast<std::size_t>(m_FeedLen) + static_cast<std::size_t>(count);
    try {
        if (m_FeedBuf.size() < needed)
            m_FeedBuf.resize(needed);
    } catch (CMemoryException&) {
        return;
    }
    std::memcpy(m_FeedBuf.data() + m_FeedLen, bytes, static_cast<std::size_t>(count));
    m_FeedLen += count;
    AppendLogRecord(std::string_view(bytes, static_cast<std::size_t>(count)), kPollMarker);
}

void CGpsReceiver::AppendLogRecord(std::string_view data, std::string_view marker) {
    CSingleLock lock(&m_Lock, TRUE);
    if (m_LogPath.IsEmpty())
        return;
    // Every byte goes in, a NUL too: the log must replay to the fixes that the port gave.
    const auto size = static_cast<std::int64_t>(data.size() + marker.size());
    if (m_LogSize + size > kRawLogLimit)
        return;
    CFile log;
    if (!log.Open(m_LogPath,
                  CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary))
        return;
    ULONGLONG end = 0;
    try {
        end = log.SeekToEnd();
    } catch (CFileException& e) {
        e.Delete();
        return;
    }
    try {
        if (!data.empty())
            log.Write(data.data(), static_cast<UINT>(data.size()));
        log.Write(marker.data(), static_cast<UINT>(marker.size()));
        log.Flush();
        // The record is on the medium: a close that fails cannot take it away.
        m_LogSize += size;
        log.Close();
    } catch (CFileException& e) {
        e.Delete();
        // A full medium took part of the record, or none of it may have reached it: the log goes back to
        // where it ended.
        try {
            if (log.m_hFile != INVALID_HANDLE_VALUE)
                log.SetLength(end);
        } catch (CFileException& again) {
            again.Delete();
        }
        log.Abort();
    }
}

void CGpsReceiver::SendCommand(const CString& text) {
    CSingleLock lock(&m_Lock, TRUE);
    if (!IsPortHandle(m_Port))
        return;
    const std::string bytes = StringToAnsi(text);
    DWORD written = 0;
    WriteFile(m_Port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int CGpsReceiver::OpenPort(const CString& name, DWORD baudRate, BYTE byteSize, BYTE parity, BYTE stopBits) {
    if (m_Mode == kModeReplay)
        return 0;
    m_PortRefused = false;
    CString port = name;
    m_ExactRead = 1;
    if (!port.IsEmpty() && port[0] == u'*') {
        m_ExactRead = 0;
        port = port.Mid(1);
    }
    if (port.IsEmpty() || port[port.GetLength() - 1] != u':')
        port += u':';
    HANDLE handle = CreateFile(port, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        handle = CreateFile(u"\\\\.\\" + port, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_Port = nullptr;
        return 0;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    COMMTIMEOUTS timeouts{};
    bool configured = GetCommState(handle, &dcb);
    if (configured) {
        dcb.BaudRate = baudRate;
        dcb.ByteSize = byteSize;
        dcb.Parity = parity;
        dcb.StopBits = stopBits;
        configured = SetCommState(handle, &dcb) && GetCommTimeouts(handle, &timeouts);
    }
    if (configured) {
        // Reads end soon after the line pauses and within a tenth of a second in any case, so that a
        // chunked poll of a silent receiver returns long before the next poll is due.
        timeouts.ReadIntervalTimeout = kReadIntervalTimeoutMs;
        timeouts.ReadTotalTimeoutMultiplier = 0;
        timeouts.ReadTotalTimeoutConstant = kReadTotalTimeoutMs;
        configured = SetCommTimeouts(handle, &timeouts);
    }
    if (!configured) {
        m_PortRefused = GetLastError() == ERROR_INVALID_PARAMETER;
        CloseHandle(handle);
        m_Port = nullptr;
        return 0;
    }
    CSingleLock lock(&m_Lock, TRUE);
    m_Port = handle;
    return 1;
}

void CGpsReceiver::ClosePort() {
    // Under the lock, so that a command being written from another thread finishes on this port first.
    CSingleLock lock(&m_Lock, TRUE);
    if (IsPortHandle(m_Port))
        CloseHandle(m_Port);
    m_Port = nullptr;
}
