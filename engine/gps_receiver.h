// CGpsReceiver: the program's one source of GPS fixes. It reads NMEA 0183 text from a serial port, or
// replays a raw recording of such text, or takes text that the program feeds it, and publishes each
// complete fix through a GpsFixCallback.
//
// It has no thread: a timer without a window polls it on the user-interface thread every 500 ms, so every
// modal loop keeps it going. Each poll reads what the input has (ReadInput), cuts it into sentences, reads
// them into the working fix and publishes (the parse stage, nmea_sentences.cpp).
//
// Input modes:
// - 0, port: the port's bytes. 1, port with raw log: the same, and every poll's bytes are appended to the
//   raw log followed by the poll marker "@\n" ("[E]@\n" in place of both when the port could not be
//   queried). The log is never truncated; it stops growing at kRawLogLimit bytes. A record that the medium
//   does not take whole is cut off again, so that a replay never runs one poll into the next.
// - 2, replay: a raw log played back poll by poll.
// - 3, memory feed: bytes given to FeedText, taken by the next poll.
//
// A receiver on a port that fails, or that has given no fix for kSilenceMs (silent, or sending only what
// makes none: lines failing their checksums, bytes at a wrong rate, satellite sentences alone), has no
// reception: the published fix becomes the fix of no data, and it is published once so that every screen
// shows it. A fix that says there is none (a void RMC, a GGA of quality 0) is a fix and shows as such. The
// port stays open meanwhile (a device that comes back is opened again below, platform/files/serial_port.h),
// and the next fix the receiver sends is published as any other. A port whose device is not there when the
// receiver opens is looked for at each poll, at most every kPortLookMs, and read from once it opens.
#pragma once

#include "common/gps_fix.h"
#include "common/text_file.h"
#include "platform/base/cstring.h"
#include "platform/base/sync.h"
#include "platform/windows/window_messages.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CNaviCommon;
class CWinThread;

class CGpsReceiver {
public:
    static constexpr int kModePort = 0;
    static constexpr int kModePortWithLog = 1;
    static constexpr int kModeReplay = 2;
    static constexpr int kModeMemory = 3;

    // Chunked reads: bytes asked for by one read, and at most per poll.
    static constexpr int kChunkSize = 1024;
    static constexpr int kMaxChunkedBytesPerPoll = 10240;
    // A line without its line feed that grows past this is not a sentence (one holds at most 82
    // characters) and is dropped up to its line feed.
    static constexpr int kMaxPendingLine = 1024;
    // The raw log stops growing here; records are kept whole.
    static constexpr std::int64_t kRawLogLimit = 32 * 1024 * 1024;
    // Port time-outs of chunked reads, and the time one poll may spend in them: far below the poll
    // interval, so that a silent receiver never holds the screens up.
    static constexpr DWORD kReadIntervalTimeoutMs = 50;
    static constexpr DWORD kReadTotalTimeoutMs = 100;
    static constexpr DWORD kChunkedPollBudgetMs = 200;
    // A receiver gives a fix every second: one that gave none for this long is not receiving.
    static constexpr DWORD kSilenceMs = 3000;
    // A port that could not be opened is tried again this often (tick count).
    static constexpr DWORD kPortLookMs = 1000;

    explicit CGpsReceiver(CNaviCommon* common);
    ~CGpsReceiver();
    CGpsReceiver(const CGpsReceiver&) = delete;
    CGpsReceiver& operator=(const CGpsReceiver&) = delete;

    // Clears the state: closed, no port, no callback, no new data, both fixes and the sentence marks reset,
    // no timer, interval 500 ms, the feed queue forgotten. The line buffer and the log path stay.
    void Reset();
    // portOrMode: a port name ("COM1", "COM1:", "*COM2" for chunked reads), or the word "replay" or
    // "memory" in any letter case. path: the raw log of a port (empty: none), the log to replay, or the log
    // of the memory feed (empty: none). Answers 1 when open and polling, 0 when the replay file cannot be
    // opened or the port does not take the rate and framing (the receiver then stays closed). A port that
    // cannot be opened (no device behind the name yet) leaves the receiver open and polling: each poll
    // looks for it, at most every kPortLookMs, as the port of an unplugged device looks for it again.
    int Open(const CString& portOrMode, const CString& path, GpsFixCallback callback, void* callbackArgument,
             DWORD baudRate, BYTE byteSize, BYTE parity, BYTE stopBits);
    // Stops polling and closes the port, the replay file and the feed queue. Always 1.
    int Close();

    int IsRunning() const { return m_Running; }
    // 1 from the first poll that published a fix until the receiver is opened again.
    int HasNewData() const { return m_NewData; }

    // Fields of the published fix.
    double GetLatitude() const { return m_Fix.latitude; }
    double GetLongitude() const { return m_Fix.longitude; }
    int GetSatellitesUsed() const { return m_Fix.satellitesUsed; }
    int GetSatellitesInView() const { return m_Fix.satellitesInView; }
    double GetSpeed() const { return m_Fix.speed; }
    double GetAltitude() const { return m_Fix.altitude; }
    double GetPdop() const { return m_Fix.pdop; }
    double GetHdop() const { return m_Fix.hdop; }
    double GetVdop() const { return m_Fix.vdop; }
    // 1 and the fix's time (UTC + 9 h) into *time when it is valid: after 1999, with satellites used.
    // Otherwise 0, *time untouched.
    int GetTime(std::int64_t* time) const;
    // index 0 .. satellites in view - 1 (below 32): that satellite into *out, answer 1. index -1: every
    // satellite in view (at most 32) into out[], answer their number. Any other index: 0.
    int GetSatellites(GpsSatellite* out, int index) const;
    // Reception level 0 (none) to 3 (good) of the published fix.
    int GetSignalLevel() const;

    // Starts (1) or stops (any other value) the polling timer, only while polling may run.
    void EnablePolling(int on);
    // Queues bytes for the memory feed (from any thread); with a log path they also go to that log as one
    // poll record.
    void FeedText(const char* bytes, int count);
    // Writes the text to the port in the device's ANSI code page (from any thread); failures are not
    // reported.
    void SendCommand(const CString& text);

    // One poll: the input of the poll, then the parse stage.
    void Poll();
    // Appends one poll's input to the buffer behind its first `length` bytes, NUL-terminated; answers the
    // new length. Port modes answer 0 (the kept bytes are dropped) when the port cannot be queried and, in
    // exact-count mode, when nothing is queued.
    int ReadInput(std::vector<char>* buffer, int length);
    // Opens and configures the port: 1, or 0 with no port (m_PortRefused tells whether an open port did
    // not take the settings).
    int OpenPort(const CString& name, DWORD baudRate, BYTE byteSize, BYTE parity, BYTE stopBits);
    void ClosePort();

    // The polling timer's procedure: polls the open receiver, or kills the timer.
    static void TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
    // The body of a polling thread: polls every interval while the receiver runs. No mode starts one.
    static UINT ThreadProc(LPVOID receiver);

    // Sets every field of the fix to its no-data value.
    static void ResetFix(GpsFix* fix);
    // The NMEA field tokenizer: with the start of a line, begins that line and answers its address field
    // ("$GPGGA"); with null, the next field of the line. Null when the line has no further field. Writes a
    // NUL over each separator it passes; the two checksum digits are never a field.
    static char* NextField(char* line);

private:
    // The parse stage after the poll's input was appended to m_LineBuf; true when it published a fix.
    bool ParseLines();
    // After a port poll that published nothing: a port that failed, or a receiver without a fix for
    // kSilenceMs, loses the reception.
    void CheckReception();
    // Opens the port named at Open that could not be opened yet, when the last try is kPortLookMs ago.
    void LookForPort();
    // Reads one checked sentence into the working fix; false when a field is out of range (then nothing
    // of it is taken).
    bool ReadSentence(char* line);
    bool ReadGga();
    bool ReadRmc();
    bool ReadGsa();
    // talker: the two letters of the sentence's satellite system.
    bool ReadGsv(const char* talker);
    // True for an address field of a satellite system whose GGA, RMC, GSA and GSV are read ("$GPGGA",
    // "$GNRMC", "$GLGSV", ...).
    static bool IsSatelliteTalker(const char* address);
    // Publishes the working fix when a GGA and an RMC came; true when it did.
    bool PublishIfComplete();
    // The input of one poll by mode.
    int ReadPort(std::vector<char>* buffer, int length);
    int ReadReplay(std::vector<char>* buffer, int length);
    int ReadFeed(std::vector<char>* buffer, int length);
    // Appends a poll record to the raw log at m_LogPath, whole or not at all.
    void AppendLogRecord(std::string_view data, std::string_view marker);
    void StartTimer();

    int m_Running = 0;
    int m_Polling = 0;
    CNaviCommon* m_Common;
    CString m_LogPath;
    int m_Mode = kModePort;
    CTextFile m_LogFile;
    HANDLE m_Port = nullptr;
    CWinThread* m_Thread = nullptr;
    GpsFixCallback m_Callback = nullptr;
    void* m_CallbackArg = nullptr;
    int m_NewData = 0;
    UINT_PTR m_TimerId = 0;
    int m_Interval = 500;
    int m_ExactRead = 1;
    GpsFix m_WorkFix;
    int m_GotGga = 0;
    int m_GotRmc = 0;
    int m_GotGsv = 0;
    CCriticalSection m_Lock;
    std::vector<char> m_FeedBuf;
    int m_FeedLen = 0;
    GpsFix m_Fix;
    std::vector<char> m_LineBuf;
    int m_LineLen = 0;
    int m_GsvIndex = 0;
    // The table entry of the current system's first satellite, and the talkers of the first system of the
    // fix and of the current one.
    int m_GsvBase = 0;
    char m_GsvFirstTalker[2] = {};
    char m_GsvTalker[2] = {};
    // An overlong line was dropped; its rest is skipped up to the next line feed.
    bool m_SkipToLineEnd = false;
    // Bytes in the raw log, so that it stops at kRawLogLimit; guarded by m_Lock.
    std::int64_t m_LogSize = 0;
    // The last poll of the port failed.
    bool m_PortFailed = false;
    // When the last fix was published, or polling (re)started; and whether m_Fix is the fix of no data
    // because the reception was lost (or no fix came yet), so that a loss is published once.
    DWORD m_LastFixTick = 0;
    bool m_NoReception = true;
    // The port and line settings given to Open, for a port looked for after it; whether it is looked for
    // (named, not open yet), and when it was tried last.
    CString m_PortName;
    DWORD m_BaudRate = 0;
    BYTE m_ByteSize = 0;
    BYTE m_Parity = 0;
    BYTE m_StopBits = 0;
    bool m_LookingForPort = false;
    DWORD m_PortTryTick = 0;
    // The last OpenPort opened the port, which did not take the rate or framing.
    bool m_PortRefused = false;

    // The receiver that the timer procedure polls.
    static CGpsReceiver* s_Polled;
};
