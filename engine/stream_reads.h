// Reads from the open data and index files of the point data, bounded by the file's size so that an
// offset or length read from a damaged file never leads a read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The size of the stream's file in bytes, or -1; the position is left at the end.
std::int64_t StreamSize(FILE* file);

// Reads size bytes at the offset of a stream whose file has fileSize bytes; false when they do not all lie
// in the file or cannot be read. Reading nothing inside the file succeeds.
bool ReadStreamAt(FILE* file, std::uint64_t fileSize, std::uint64_t offset, void* buffer, std::size_t size);
