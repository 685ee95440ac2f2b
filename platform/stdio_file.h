// The C run-time's stream open by device path. The stream is an ordinary FILE*, so fread, fwrite, fseek,
// ftell, fflush and fclose work on it as usual, with 64-bit positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

// Modes "r", "w", "a", each optionally with "+" and "b" or "t" ("rb", "wb", "ab", "r+b", "rb+", ...).
// Text mode reads and writes the bytes unchanged. The stream shares reading and writing with other opens,
// so it fails only against an open that refuses sharing. Answers null with errno and the last error set
// when the file cannot be opened.
FILE* _wfopen(const char16_t* path, const char16_t* mode);

// Helpers of the binary file readers on such a stream.
// Whether all size bytes were read.
inline bool ReadExactly(FILE* file, void* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file) == size;
}
// Positions the stream at a byte offset from its start.
inline bool SeekTo(FILE* file, std::uint64_t offset) {
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}
// The size of the file in bytes, or -1; the position is left at the end.
inline std::int64_t StreamSize(FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(ftello(file));
}
