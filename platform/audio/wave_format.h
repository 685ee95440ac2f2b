// PCM sample formats and the RIFF/WAVE files that carry them: the format record that wave output opens a
// device with, and the parser that finds the format and the samples inside a WAVE image in memory.
#pragma once

#include "platform/base/wintypes.h"

#include <cstddef>

constexpr WORD WAVE_FORMAT_PCM = 1;

// The format record. In files it is 16 bytes (PCM) or 18 and more (with cbSize and that many bytes of
// extension after it); in memory this struct is naturally aligned.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

// The formats that the program's sound output plays: PCM with 8 (unsigned) or 16 (signed) bits, mono or
// stereo, 100 to 192000 frames a second, and a block size that matches channels and bits.
bool IsPlayablePcmFormat(const WAVEFORMATEX& format);

// Where the parts of a WAVE image lie. The samples point into the parsed image.
struct WaveFileView {
    WAVEFORMATEX format{};
    const BYTE* samples = nullptr;
    DWORD sampleBytes = 0;
};

// Walks the chunks of a RIFF/WAVE image of `size` bytes and answers the "fmt " and "data" chunks in view.
// Any number of other chunks may stand before, between or after them (padded to even sizes). Answers false
// when the image is not RIFF/WAVE, when a chunk before the ones wanted overruns the image, when either of
// them is missing or overruns it, or when the format is not playable PCM (IsPlayablePcmFormat). A RIFF size
// smaller than the image limits the walk; a larger one is limited to the image.
bool ParseWaveFile(const void* image, std::size_t size, WaveFileView& view);

// The extent of a WAVE image whose size is known only from its own RIFF header (8 + the RIFF size), as for
// a sound played from memory; 0 when the first 12 bytes are not a RIFF/WAVE header.
std::size_t WaveImageSize(const void* image);
