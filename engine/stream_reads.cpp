/*
 * Measures an open stream and reads from it at absolute offsets, checking each range against the
 * size the caller passes in.
 */
#include "engine/stream_reads.h"

#include <sys/types.h>

std::int64_t StreamSize(FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(ftello(file));
}

bool ReadStreamAt(FILE* file, std::uint64_t fileSize, std::uint64_t offset, void* buffer, std::size_t size) {
    // Subtracting after the offset test avoids offset + size, which could wrap around.
    if (file == nullptr || offset > fileSize || size > fileSize - offset) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(buffer, 1, size, file) == size;
}
