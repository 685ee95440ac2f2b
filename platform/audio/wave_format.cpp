/*
 * Reads a WAVE image held in memory without copying it, and decides which PCM formats may be
 * played. The parser checks the 12-byte header, walks the chunks until it has a format and
 * samples, then decodes the format record and tests it for playability. All multi-byte fields are
 * read as little-endian values at byte offsets.
 */
#include "platform/audio/wave_format.h"

#include "platform/base/little_endian.h"

#include <cstring>

namespace {

bool IsTag(const BYTE* p, const char (&tag)[5]) {
    return std::memcmp(p, tag, 4) == 0;
}

constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kPcmFormatSize = 16;

bool HasWaveHeader(const BYTE* p) {
    return IsTag(p, "RIFF") && IsTag(p + 8, "WAVE");
}

WAVEFORMATEX ReadFormat(const BYTE* body, DWORD bodySize) {
    WAVEFORMATEX format{};
    format.wFormatTag = ReadUInt16Le(body);
    format.nChannels = ReadUInt16Le(body + 2);
    format.nSamplesPerSec = ReadUInt32Le(body + 4);
    format.nAvgBytesPerSec = ReadUInt32Le(body + 8);
    format.nBlockAlign = ReadUInt16Le(body + 12);
    format.wBitsPerSample = ReadUInt16Le(body + 14);
    // Bodies of 16 or 17 bytes have no complete cbSize field, so it becomes 0. The caller must
    // ensure that the first 16 bytes exist.
    format.cbSize = bodySize >= kPcmFormatSize + 2 ? ReadUInt16Le(body + 16) : 0;
    return format;
}

} // namespace

bool IsPlayablePcmFormat(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) && format.nSamplesPerSec >= 100 &&
           format.nSamplesPerSec <= 192000 &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

bool ParseWaveFile(const void* image, std::size_t size, WaveFileView& view) {
    const auto* bytes = static_cast<const BYTE*>(image);
    if (bytes == nullptr || size < kRiffHeaderSize || !HasWaveHeader(bytes)) {
        return false;
    }
    // The RIFF size leaves out the tag and the size field itself, hence the 8.
    const std::size_t riffEnd = static_cast<std::size_t>(ReadUInt32Le(bytes + 4)) + 8;
    const std::size_t end = riffEnd < size ? riffEnd : size;
    // A RIFF size of 0 puts the end at 8, inside the header, and end - offset would wrap around in
    // the loop.
    if (end < kRiffHeaderSize) {
        return false;
    }

    const BYTE* format = nullptr;
    DWORD formatSize = 0;
    const BYTE* samples = nullptr;
    DWORD sampleBytes = 0;
    std::size_t offset = kRiffHeaderSize;
    while ((format == nullptr || samples == nullptr) && end - offset >= kChunkHeaderSize) {
        const BYTE* chunk = bytes + offset;
        const DWORD chunkSize = ReadUInt32Le(chunk + 4);
        const std::size_t body = offset + kChunkHeaderSize;
        // Comparing with the bytes left avoids a sum that a huge chunk size could overflow.
        if (chunkSize > end - body) {
            return false;
        }
        // The first chunk of each kind counts, in either order.
        if (IsTag(chunk, "fmt ") && format == nullptr) {
            format = bytes + body;
            formatSize = chunkSize;
        } else if (IsTag(chunk, "data") && samples == nullptr) {
            samples = bytes + body;
            sampleBytes = chunkSize;
        }
        // Chunks are padded to an even size; a pad byte past the end simply ends the walk.
        const std::size_t next = body + chunkSize + (chunkSize & 1);
        // Keeps offset at or below end, which the unsigned subtraction in the loop condition
        // needs.
        if (next > end) {
            break;
        }
        offset = next;
    }
    if (format == nullptr || samples == nullptr || formatSize < kPcmFormatSize) {
        return false;
    }
    const WAVEFORMATEX parsed = ReadFormat(format, formatSize);
    if (!IsPlayablePcmFormat(parsed)) {
        return false;
    }
    // The view is written only on success, so a failed parse leaves the caller's values alone.
    view.format = parsed;
    view.samples = samples;
    view.sampleBytes = sampleBytes;
    return true;
}

std::size_t WaveImageSize(const void* image) {
    const auto* bytes = static_cast<const BYTE*>(image);
    // There is no size to check here, so the caller must supply at least 12 readable bytes.
    if (bytes == nullptr || !HasWaveHeader(bytes)) {
        return 0;
    }
    return static_cast<std::size_t>(ReadUInt32Le(bytes + 4)) + 8;
}
