// CPackFile: one packed archive ("QXIMG.DAT" of an image folder, "QXVOICE.DAT" of a voice language). The
// file holds an 80-byte header, a 16-bit entry count, a directory of 88-byte entries sorted by name, and the
// members' bytes wherever the entries point. The directory is read once and searched in memory; members are
// read by their callers through the archive's one open stream.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <cstdio>
#include <memory>

// One directory entry as stored: the member name in UTF-16LE, lower case, zero-filled (no terminator when
// it has 40 characters), then the member's offset from the start of the file and its size, both int32
// little-endian. Entries are sorted by the 80 name bytes compared as unsigned bytes.
struct PackDirectoryEntry {
    BYTE name[80];
    BYTE offset[4];
    BYTE size[4];
};
static_assert(sizeof(PackDirectoryEntry) == 88);

constexpr int PACK_HEADER_SIZE = 80;
constexpr int PACK_NAME_BYTES = 80;
constexpr int PACK_NAME_CHARS = 40;

class CPackFile {
public:
    // Opens the archive and reads its directory; throws CUserException when it cannot (missing, short or
    // unreadable), so an object exists only for an archive whose directory was read completely.
    explicit CPackFile(const CString& path);
    virtual ~CPackFile();
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    // Opens the file with mode "rb", reads the entry count and the whole directory and measures the file;
    // answers the stream, which the object keeps, or null (nothing kept) when the file cannot be opened,
    // read or measured, or the directory cannot be allocated.
    FILE* Open(const CString& path);
    // Closes the stream when it is open and frees the directory.
    void Close();

    // Looks the member up by name, without regard to case; a name of more than 40 characters is compared by
    // its first 40. Answers 0 with the archive's stream, the member's offset and size; -1 with a null stream,
    // offset -1 and size -1 when the directory has no such member. The stream is shared by every member:
    // a reader seeks to the offset before it reads and must not interleave with another reader.
    std::int32_t Find(const CString& name, FILE*& file, std::int32_t& offset, std::int32_t& size) const;
    // Find without the size.
    std::int32_t FindMember(const CString& name, FILE*& file, std::int32_t& offset) const;

    std::int32_t GetCount() const { return m_Count; }
    // The bytes of a member at offset with the size its entry gives that the archive really holds: the size
    // cut at the end of the file. 0 for a negative offset or size and for an offset at or past the end. A
    // reader sizes its memory and checks the member's content against this, never against the entry alone.
    std::int32_t HeldBytes(std::int32_t offset, std::int32_t size) const;
    // Entry `index` of the directory: 0 with the stream, the stored name (up to its first NUL) and the
    // member's offset and size; -1 with a null stream, an empty name and -1 for an index outside 0..n-1.
    std::int32_t GetEntry(std::int32_t index, FILE*& file, CString& name, std::int32_t& offset,
                          std::int32_t& size) const;

private:
    FILE* m_File = nullptr;
    std::unique_ptr<PackDirectoryEntry[]> m_Directory;
    std::uint16_t m_Count = 0;
    std::int64_t m_Length = 0; // of the file, measured when it was opened
};
