/*
 * Loads a packed archive's directory into memory and finds members in it by binary search, handing
 * out the open stream and a position instead of member bytes. Open fills the stream, length,
 * directory and count together once every read has succeeded, and Close resets all four. Lookups
 * test only the count, so on a closed object they report failure without touching the directory.
 */
#include "common/pack_file.h"

#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The name as the directory stores it: lower case, UTF-16LE, cut to 40 characters, zero-filled.
void MakeKey(const CString& name, BYTE (&key)[PACK_NAME_BYTES]) {
    // Find compares all 80 bytes, so the zero tail is what keeps "ab" from matching "abc".
    std::memset(key, 0, sizeof key);
    const int chars = std::min(name.GetLength(), PACK_NAME_CHARS);
    const char16_t* text = name.GetString();
    for (int i = 0; i < chars; ++i) {
        const char16_t ch = ToLowerChar(text[i]);
        key[2 * i] = static_cast<BYTE>(ch & 0xFF);
        key[2 * i + 1] = static_cast<BYTE>(ch >> 8);
    }
}

} // namespace

CPackFile::CPackFile(const CString& path) {
    if (Open(path) == nullptr) {
        // The destructor does not run after this throw; Open has already closed any stream it got.
        AfxThrowUserException();
    }
}

CPackFile::~CPackFile() {
    Close();
}

FILE* CPackFile::Open(const CString& path) {
    // The previous archive goes first, so a failed Open leaves the object empty.
    Close();
    FILE* file = _wfopen(path, u"rb");
    if (file == nullptr) {
        return nullptr;
    }
    BYTE countBytes[2];
    if (std::fseek(file, PACK_HEADER_SIZE, SEEK_SET) != 0 ||
        std::fread(countBytes, sizeof countBytes, 1, file) != 1) {
        std::fclose(file);
        return nullptr;
    }
    const std::uint16_t count = ReadUInt16Le(countBytes);
    std::unique_ptr<PackDirectoryEntry[]> directory(new (std::nothrow) PackDirectoryEntry[count]);
    const std::int64_t length = directory ? BytesAfter(file, 0) : -1;
    // With a count of 0, fread returns 0, which equals the count, so an empty archive opens
    // successfully.
    if (!directory || length < 0 || std::fseek(file, PACK_HEADER_SIZE + 2, SEEK_SET) != 0 ||
        std::fread(directory.get(), sizeof(PackDirectoryEntry), count, file) != count) {
        std::fclose(file);
        return nullptr;
    }
    m_File = file;
    m_Length = length;
    m_Directory = std::move(directory);
    m_Count = count;
    return m_File;
}

void CPackFile::Close() {
    if (m_File != nullptr) {
        std::fclose(m_File);
        m_File = nullptr;
    }
    m_Directory.reset();
    m_Count = 0;
    m_Length = 0;
}

std::int32_t CPackFile::HeldBytes(std::int32_t offset, std::int32_t size) const {
    if (offset < 0 || size < 0 || offset >= m_Length) {
        return 0;
    }
    // The result never exceeds size, so the cast fits: length 1000, offset 900 and size 200 give
    // 100.
    return static_cast<std::int32_t>(std::min<std::int64_t>(size, m_Length - offset));
}

std::int32_t CPackFile::Find(const CString& name, FILE*& file, std::int32_t& offset,
                             std::int32_t& size) const {
    file = nullptr;
    offset = -1;
    size = -1;
    if (m_Count == 0) {
        return -1; // an empty directory has no entry to compare with
    }
    BYTE key[PACK_NAME_BYTES];
    MakeKey(name, key);

    // The first entry whose name is not below the key.
    int lo = 0;
    // Starting at the last index keeps lo valid even for a key above every name; the comparison
    // after the loop rejects that case.
    int hi = m_Count - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // Byte order is not character order: U+0100 is stored as 00 01 and sorts before "a", 61
        // 00.
        if (std::memcmp(key, m_Directory[mid].name, PACK_NAME_BYTES) <= 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    const PackDirectoryEntry& entry = m_Directory[lo];
    if (std::memcmp(key, entry.name, PACK_NAME_BYTES) != 0) {
        return -1;
    }
    file = m_File;
    // Offset and size are passed on as stored; HeldBytes limits them to the file.
    offset = ReadInt32Le(entry.offset);
    size = ReadInt32Le(entry.size);
    return 0;
}

std::int32_t CPackFile::FindMember(const CString& name, FILE*& file, std::int32_t& offset) const {
    std::int32_t size = 0;
    return Find(name, file, offset, size);
}

std::int32_t CPackFile::GetEntry(std::int32_t index, FILE*& file, CString& name, std::int32_t& offset,
                                 std::int32_t& size) const {
    if (index < 0 || index >= m_Count) {
        file = nullptr;
        name.Empty();
        offset = -1;
        size = -1;
        return -1;
    }
    const PackDirectoryEntry& entry = m_Directory[index];
    int chars = 0;
    // Both bytes must be zero to end the name, since "a" already has a zero high byte.
    while (chars < PACK_NAME_CHARS && (entry.name[2 * chars] != 0 || entry.name[2 * chars + 1] != 0)) {
        ++chars;
    }
    file = m_File;
    name = CString::FromUtf16Le(entry.name, static_cast<std::size_t>(2 * chars));
    offset = ReadInt32Le(entry.offset);
    size = ReadInt32Le(entry.size);
    return 0;
}
