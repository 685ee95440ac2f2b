// The C run-time's stream open by device path. The stream is an ordinary FILE*, so fread, fwrite, fseek,
// ftell, fflush and fclose work on it as usual, with 64-bit positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Modes "r", "w", "a", each optionally with "+" and "b" or "t" ("rb", "wb", "ab", "r+b", "rb+", ...).
// Text mode reads and writes the bytes unchanged. The stream shares reading and writing with other opens,
// so it fails only against an open that refuses sharing. Answers null with errno and the last error set
// when the file cannot be opened.
FILE* _wfopen(const char16_t* path, const char16_t* mode);

// Reads exactly size bytes at the stream's position: false on a short read.
bool ReadExactly(FILE* file, void* buffer, std::size_t size);
// Moves to a byte offset from the start: false when the stream cannot seek there.
bool SeekTo(FILE* file, std::uint64_t offset);
// The size of the stream's file in bytes, or -1; the position is left at the start.
std::int64_t StreamSize(FILE* file);
// Reads size bytes at the offset of a stream whose file has fileSize bytes; false when they do not all lie
// in the file or cannot be read, so that an offset or length read from a damaged file never leads a read
// past its end. Reading nothing inside the file succeeds.
bool ReadStreamAt(FILE* file, std::uint64_t fileSize, std::uint64_t offset, void* buffer, std::size_t size);
// The bytes from offset to the end of the stream; -1 when the stream cannot tell or ends before offset.
// Leaves the position at the end.
std::int64_t BytesAfter(FILE* file, long offset);
