// PlaySound: plays a WAVE image held in memory, alongside the wave output devices (a click can sound over
// a voice prompt). One sound plays at a time.
//
// Memory rule: the layer reads the image while its sound plays. Before the caller frees or changes the
// image it stops the sound with PlaySound(nullptr, nullptr, 0); once that returns (or another sound has
// replaced it) the image is no longer read. An image's extent is taken from its own RIFF size; a caller
// that holds the image in a block of known size checks it once with ParseWaveFile (wave_format.h), which
// refuses an image whose chunks overrun the block.
#pragma once

#include "platform/base/wintypes.h"

constexpr DWORD SND_SYNC = 0x0000;      // return when the sound has ended
constexpr DWORD SND_ASYNC = 0x0001;     // return at once
constexpr DWORD SND_NODEFAULT = 0x0002; // no default sound on failure (there never is one)
constexpr DWORD SND_MEMORY = 0x0004;    // pszSound points to a WAVE image in memory
constexpr DWORD SND_NOSTOP = 0x0010;    // fail instead of cutting off a sound of PlaySound that plays

// pszSound null: stops the sound that plays and answers TRUE. Otherwise SND_MEMORY is required (sounds by
// name or file are not served); answers FALSE, playing nothing, when the image is not playable PCM WAVE
// (ParseWaveFile) or when SND_NOSTOP is given and a sound plays. A new sound cuts off the one playing.
BOOL PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);
inline BOOL PlaySound(LPCTSTR pszSound, HMODULE hmod, DWORD fdwSound) {
    return PlaySoundW(pszSound, hmod, fdwSound);
}
