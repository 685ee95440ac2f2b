/*
 * Ties one open stream to the length measured at opening; range checks and positioned reads then
 * work from that stored length.
 */
#include "common/bounded_file.h"

#include "platform/files/stdio_file.h"

#include <vector>

bool CBoundedFile::Open(const CString& path) {
    Close();
    if (path.IsEmpty()) {
        return false;
    }
    // The local owner closes the file on the failure return below, so a failed Open leaves the
    // object closed with length 0.
    std::unique_ptr<FILE, Closer> file(_wfopen(path, u"rb"));
    const std::int64_t length = file ? StreamSize(file.get()) : -1;
    if (length < 0) {
        return false;
    }
    m_Length = static_cast<std::uint64_t>(length);
    m_File = std::move(file);
    return true;
}

void CBoundedFile::Close() {
    m_File.reset();
    m_Length = 0;
}

bool CBoundedFile::Holds(std::int64_t position, std::int64_t count, std::uint64_t recordSize) const {
    if (position < 0 || count < 0 || static_cast<std::uint64_t>(position) > m_Length) {
        return false;
    }
    // The test above keeps this subtraction from wrapping. With length 100, position 90 and
    // recordSize 4, room is 10 and 10 / 4 gives 2: two records fit, three do not.
    const std::uint64_t room = m_Length - static_cast<std::uint64_t>(position);
    // Compared by division, so that no product of a count and a size taken from a file can overflow.
    return recordSize == 0 || static_cast<std::uint64_t>(count) <= room / recordSize;
}

bool CBoundedFile::ReadAt(std::int64_t position, void* buffer, std::size_t size) {
    return m_File && position >= 0 &&
           ReadStreamAt(m_File.get(), m_Length, static_cast<std::uint64_t>(position), buffer, size);
}

bool CBoundedFile::ReadTextAt(std::int64_t position, std::size_t byteLength, CString* text) {
    std::vector<std::uint8_t> bytes(byteLength);
    if (!ReadAt(position, bytes.data(), bytes.size())) {
        return false;
    }
    *text = CString::FromUtf16Le(bytes.data(), bytes.size());
    return true;
}
