// The C run-time's stream open by device path. The stream is an ordinary FILE*, so fread, fwrite, fseek,
// ftell, fflush and fclose work on it as usual, with 64-bit positions.
#pragma once

#include <cstdint>
#include <cstdio>

// Modes "r", "w", "a", each optionally with "+" and "b" or "t" ("rb", "wb", "ab", "r+b", "rb+", ...).
// Text mode reads and writes the bytes unchanged. The stream shares reading and writing with other opens,
// so it fails only against an open that refuses sharing. Answers null with errno and the last error set
// when the file cannot be opened.
FILE* _wfopen(const char16_t* path, const char16_t* mode);

// The bytes from offset to the end of the stream; -1 when the stream cannot tell or ends before offset.
// Leaves the position at the end.
std::int64_t BytesAfter(FILE* file, long offset);
