// Wave output: the device's calls for playing PCM buffers. A device is opened with a format and, usually,
// a callback function; buffers are prepared, written (queued), played in order and handed back with
// WHDR_DONE and a WOM_DONE message. The sound goes to the program's own software mixer (audio_output.h),
// which any number of open devices and PlaySound share.
//
// Callbacks run on the layer's callback thread, one at a time, in the order the events happened. A
// callback must not call the wave output functions, and those functions must not be called while holding a
// lock that a callback takes: waveOutReset and waveOutClose wait until the callbacks of their device have
// been delivered. After waveOutReset returns, every buffer it handed back has had its WOM_DONE; after
// waveOutClose returns, the callback is never called again for that device.
#pragma once

#include "platform/audio/multimedia.h"
#include "platform/audio/wave_format.h"
#include "platform/base/wintypes.h"

// An open wave output device; the value identifies it only (never reused within a run).
using HWAVEOUT = struct HWAVEOUT__*;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFF;

constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Messages to the callback. WOM_DONE carries the finished WAVEHDR* as dwParam1.
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

// WAVEHDR flags. Loop flags are accepted and a buffer plays once, which is what a loop count of 1 asks.
constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
constexpr DWORD WHDR_ENDLOOP = 0x00000008;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

// One buffer of samples in the device's format. It and its data must stay untouched while it is queued
// (from waveOutWrite until WHDR_DONE is set). The layer changes dwFlags from its own threads as one atomic
// word: a caller that polls WHDR_DONE reads dwFlags through std::atomic_ref.
struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

using WAVEOUTPROC = void (*)(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                             DWORD_PTR dwParam2);

// Opens the one output device (uDeviceID 0 or WAVE_MAPPER) for a playable PCM format (IsPlayablePcmFormat,
// else WAVERR_BADFORMAT). fdwOpen is CALLBACK_FUNCTION with dwCallback a WAVEOUTPROC, or CALLBACK_NULL;
// WOM_OPEN follows on the callback thread.
MMRESULT waveOutOpen(HWAVEOUT* phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen);
// Fails with WAVERR_STILLPLAYING while buffers are queued; WOM_CLOSE is delivered before it returns.
MMRESULT waveOutClose(HWAVEOUT hwo);
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh);
// WAVERR_STILLPLAYING while the buffer is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh);
// Queues a prepared buffer (WAVERR_UNPREPARED otherwise) behind those already queued.
MMRESULT waveOutWrite(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh);
// Stops the device and hands every queued buffer back (WHDR_DONE and WOM_DONE) at once.
MMRESULT waveOutReset(HWAVEOUT hwo);

// The output volume, left channel in the low word and right in the high word, 0 (silent) to 0xFFFF (full).
// It is the program's own gain (the host's mixer is never changed), shared by every device and PlaySound;
// hwo is device 0 (a null handle) or an open device. Starts at full volume. Levels are heard on a
// logarithmic scale: every step of the value changes the loudness by the same number of decibels.
MMRESULT waveOutGetVolume(HWAVEOUT hwo, DWORD* pdwVolume);
MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume);
