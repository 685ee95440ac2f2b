// CConfigFile: the program's settings store, bound to one binary key/value file ("CONFIG.DAT"). It loads
// the file when it is made, is changed in memory through the typed setters of CConfigStore, and is written
// back by Save or, when it holds unsaved changes, by its destructor. Saving goes through path + "_tmp"
// (common/safe_file_save.h); loading falls back to that twin when the file itself cannot be opened.
//
// File format, numbers little-endian: an 80-byte header, then the entries one after the other.
//   header: 0 uint32 date of the save as YYMMDD; 4 uint16 YYMM; 6 zero; 7 uint32 entry count (unaligned);
//           11..79 zero. Readers use only the count.
//   entry:  uint8 key bytes k, uint8 value bytes v, k bytes of UTF-16LE key, v bytes of UTF-16LE value
//           (v = 0 for an empty value and for a comment entry, whose key begins with "#"). A key or value
//           read from a file ends at its first NUL character; the units after it are dropped.
// A key or value therefore holds at most 127 UTF-16 units; longer texts are cut to that length (never
// inside a surrogate pair) when they are written.
#pragma once

#include "common/config_store.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The 80-byte header of the settings file, which the point list files share.
struct SaveFileHeader {
    static constexpr std::size_t kSize = 80;
    static constexpr std::size_t kCountOffset = 7;

    // The header of a file saved now with count entries, dated with the current local date.
    static std::array<std::uint8_t, kSize> Make(std::uint32_t count);
    // The entry count of a header.
    static std::uint32_t ReadCount(const std::array<std::uint8_t, kSize>& header);
};

class CConfigFile final : public CConfigStore {
public:
    // The longest key or value, in UTF-16 units, that one length byte of the file can describe.
    static constexpr int kLongestText = 127;

    // Loads the file (a missing file gives an empty store with an empty path); the store starts unchanged.
    explicit CConfigFile(const CString& path);
    // A store of the settings file held in memory, read as Load reads a file, and saved to the path given.
    // Without a path it is never saved by itself.
    explicit CConfigFile(const std::vector<std::uint8_t>& bytes, const CString& path = CString());
    // Saves when the store holds unsaved changes.
    ~CConfigFile();

    // Replaces the content with the file's, or with its "_tmp" twin when the file cannot be opened. Answers
    // 1 when one of them was read (the path is then the one given, also when the twin was read), 0 when
    // neither opens (the store is then empty and its path empty). Reading stops at the end of the file, so a
    // damaged or cut file keeps the entries that were read whole.
    int Load(const CString& path);
    // Writes the binary file (see CConfigStore::Write; Save is the store's).
    int Write(const CString& path) const override;

private:
    // Reads the entries from the stream and ends the load with the path.
    void ReadEntries(FILE* stream, const CString& path);
    // The bytes of the file, dated with the current local date.
    std::vector<std::uint8_t> Serialize() const;
};
