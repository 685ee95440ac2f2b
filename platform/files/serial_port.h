// Serial ports through HANDLEs: the device's communication calls on a host terminal device (termios).
//
// CreateFile opens a port by its device name ("COM1:", or "\\.\COM1:"), which
// platform/files/serial_port_names.h maps to a host device. Only a character device that is a terminal is
// opened, and only exclusively (no other open in this or another process while it is held); it is put into
// raw mode (no echo, no line editing, no character translation, modem lines ignored) and keeps the rate and
// framing it had until SetCommState changes them.
//
// ReadFile and WriteFile honour the port's time-outs as the device does, in real time: they wait for the
// host's terminal, not for the program's clock.
//
// A port whose device went away (unplugged, hung up) stays open for the program and fails every call that
// needs the device with ERROR_GEN_FAILURE; the time-outs stay its own. Such a call, at most once a second
// of the tick count, looks up the port's name again and opens the device behind it when there is one again
// (by the same rules as CreateFile), with the rate and framing that SetCommState set last: from then on
// the port works on the new device. The look-up does not wait for the device.
#pragma once

#include "platform/base/wintypes.h"

#include <string_view>

constexpr DWORD MAXDWORD = 0xFFFFFFFF;

// Parity.
constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE MARKPARITY = 3;
constexpr BYTE SPACEPARITY = 4;
// Stop bits.
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;

// The port's device control block: the settings that the program reads and changes.
struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    BYTE ByteSize; // 5 to 8
    BYTE Parity;
    BYTE StopBits;
};
using LPDCB = DCB*;

// Time-outs in milliseconds. Reads: the interval is the longest pause between two bytes once the first
// has come (0: no limit); the total limit of a read is multiplier x bytes asked for + constant (both 0: no
// limit). An interval of MAXDWORD with both totals 0 answers at once with what is there; with the
// multiplier MAXDWORD too and a constant between, it waits up to the constant for the first byte. Writes:
// multiplier x bytes + constant (both 0: no limit).
struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

// The bytes waiting in the port's queues.
struct COMSTAT {
    DWORD cbInQue;  // received, not read yet
    DWORD cbOutQue; // written, not sent yet
};
using LPCOMSTAT = COMSTAT*;

BOOL GetCommState(HANDLE port, LPDCB dcb);
// Applies rate, byte size, parity and stop bits. A rate the host's terminals cannot run (0 among them,
// which would hang the line up), a byte size outside 5 to 8, an unknown parity or 1.5 stop bits fail with
// ERROR_INVALID_PARAMETER and leave the port as it was.
BOOL SetCommState(HANDLE port, LPDCB dcb);
// Whether SetCommState takes the rate: one the host's terminals run, 0 excluded.
bool IsSerialPortRate(DWORD baud);
// A port starts with every time-out 0 (reads and writes wait until done).
BOOL GetCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts);
BOOL SetCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts);
// Reports the port's line errors (none are kept on this host: 0) and, when stat is given, its queues; fails
// (ERROR_GEN_FAILURE) when the device went away.
BOOL ClearCommError(HANDLE port, LPDWORD errors, LPCOMSTAT stat);

// The device name opener of CreateFile for ports (see SetDeviceNameOpener): opens an existing port for
// reading and writing. ERROR_FILE_NOT_FOUND when the name has no host device or the device does not exist,
// ERROR_ACCESS_DENIED when it is not a terminal or is held by another open, ERROR_INVALID_PARAMETER for a
// creation other than OPEN_EXISTING.
HANDLE OpenSerialPort(std::u16string_view name, DWORD access, DWORD share, DWORD creation);
