// Key events injected as if they came from the device's keys.
#pragma once

#include "platform/base/wintypes.h"

constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
// No key click (the device's keys click; a host's do not, so the flag changes nothing here).
constexpr DWORD KEYEVENTF_SILENT = 0x0004;

// Injects one key press (or, with KEYEVENTF_KEYUP, release). The device's power-off key VK_OFF is not the
// host's: its press asks the program to end the way its own close does (WM_CLOSE_MAIN_FRAME, so the
// settings are committed on the way out), and its release does nothing. The host is never powered off or
// suspended. Every other key goes to the topmost visible and enabled window, as typed input does.
// User-interface thread.
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);
