// CBoundedFile: a binary file open for reading whose reads at a position check the file's length first, so
// that a count or an offset taken from the file itself can never lead a read past its end. Every data
// reader that seeks through a file request by request reads through it: the address, telephone and
// address-name data, the point layers' data files and the index files beside them.
#pragma once

#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

class CBoundedFile {
public:
    CBoundedFile() = default;
    CBoundedFile(const CBoundedFile&) = delete;
    CBoundedFile& operator=(const CBoundedFile&) = delete;

    // Opens the file for binary reading, closing the one held before; false when it will not open, its
    // length cannot be found or the path is empty (which names no file).
    bool Open(const CString& path);
    void Close();
    bool IsOpen() const { return m_File != nullptr; }
    std::uint64_t GetLength() const { return m_Length; }

    // True when count records of recordSize bytes from the position lie wholly inside the file. Negative
    // positions and counts never do.
    bool Holds(std::int64_t position, std::int64_t count, std::uint64_t recordSize) const;
    // Reads size bytes at the position: true when they lie inside the file and were read whole (reading
    // nothing inside the file succeeds).
    bool ReadAt(std::int64_t position, void* buffer, std::size_t size);
    // Reads byteLength bytes of UTF-16LE text at the position (an odd last byte is not a character).
    bool ReadTextAt(std::int64_t position, std::size_t byteLength, CString* text);

private:
    struct Closer {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<FILE, Closer> m_File;
    std::uint64_t m_Length = 0;
};
