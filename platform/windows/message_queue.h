// The user-interface thread's message queue.
//
// One thread runs the user interface: the first that makes a window or asks for a message. Messages
// are taken in this order: messages sent from other threads (served at once), posted messages and input
// in the order they came, WM_QUIT once the posted messages are gone, WM_PAINT for a window with an update
// region, and last WM_TIMER for a timer that fell due (one message however many periods passed).
#pragma once

#include "platform/windows/window_messages.h"

#include <cstdint>

// Posted without a window, from any thread, to ask that the program end as its own close would:
// dispatching it posts WM_CLOSE to the main frame (GetMainFrameWindow, platform/windows/win_app.h).
constexpr UINT WM_CLOSE_MAIN_FRAME = 0xC001;
// Posted without a window, from any thread, when a device came or went: dispatching it sends
// WM_DEVICECHANGE with the same wParam (a DBT_ event) to every live window, top-level windows first.
constexpr UINT WM_BROADCAST_DEVICE_CHANGE = 0xC002;
// Posted without a window, from any thread, when a second start of the program asked for the running
// one: dispatching it brings the main frame to the foreground.
constexpr UINT WM_RAISE_MAIN_FRAME = 0xC003;

// Safe from any thread. FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist; a null
// window posts a message of the thread, which DispatchMessage gives to nobody.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a message without a window to the user-interface thread's queue; FALSE with
// ERROR_INVALID_THREAD_ID for any other thread, which has no queue.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// On the user-interface thread a direct call of the window procedure (re-entrant); from another thread
// the call is handed to the user-interface thread, which makes it when it next looks for a message, and
// the caller waits for the result. 0 for a window that does not exist.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for a message; FALSE when it is WM_QUIT. hwnd (with its child windows) and the message range
// (0, 0: all) filter what is taken; WM_QUIT passes every filter.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// As GetMessage without waiting; PM_REMOVE takes the message out of the queue.
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// When no message is waiting, waits once in the front end (until a post, input or a timer's due time, or
// a step of a scripted front end) and returns; returns at once when a message is waiting.
BOOL WaitMessage();
// Posts WM_CHAR for a key press that stands for a character.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of the message's window, or the timer procedure of a WM_TIMER.
LRESULT DispatchMessage(const MSG* msg);
// Makes the loops end: the next look for a message after the posted ones finds WM_QUIT.
void PostQuitMessage(int exitCode);

// ---- For the window layer and the front ends

// Is the caller the user-interface thread? The first caller becomes it when there is none.
bool OnUiThread();
// Posts input on behalf of a front end; a mouse move replaces a mouse move to the same window that is
// still waiting at the end of the queue.
void PostInput(const MSG& msg);
// Counts every post; a front end waits until the count differs from a mark (timeoutMs -1: no limit).
std::uint64_t PostCount();
void WaitForPost(std::uint64_t mark, int timeoutMs);
// Drops the posted messages of a window that is being destroyed.
void PurgeWindowMessages(HWND hwnd);
// Drops every message and forgets the user-interface thread (for a fresh start, as in tests).
void ResetMessageQueue();
