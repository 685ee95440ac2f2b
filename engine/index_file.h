// The index files of the point data (points of interest and travel guide): small files beside a data file
// that map keys (readings, genres, areas, codes) to lists of record offsets in the data file.
//
// Every index file is little-endian and unaligned and starts with an 80-byte header that nothing reads.
// Its tables are found through descriptors {u32 table offset, u32 number of entries}; an entry is the key's
// bytes followed by {u32 number of offsets, u32 file offset of the list}, and the entries of a table are
// sorted ascending by key. A list is a run of u32 record offsets.
//
// The files come from the storage card, so nothing read from them is trusted: a table or a list that does
// not lie inside the file is treated as having no entries, and no count leads to an allocation larger than
// the file.
#pragma once

#include "common/bounded_file.h"
#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

constexpr std::uint64_t INDEX_HEADER_SIZE = 80;

// Results of the list look-ups shared by the searches.
constexpr int INDEX_OPEN_FAILED = -3;
constexpr int INDEX_NO_MEMORY = -1;

// Where a key's list lies.
struct IndexListRef {
    std::uint32_t count;
    std::uint32_t offset;
};

// A table of entries of one size: the key's bytes, then the list's count and offset.
struct IndexTable {
    std::uint64_t offset = 0;
    std::uint32_t count = 0;
    std::size_t keySize = 0;
    std::size_t EntrySize() const { return keySize + 8; }
};

// Compares the sought key with an entry's key bytes: negative, 0 or positive as the sought key is below,
// equal to or above the entry's.
using IndexKeyCompare = std::function<int(const std::uint8_t* entryKey)>;

// An index file open for reading; every read is bounded by the file (common/bounded_file.h).
class CIndexFile : public CBoundedFile {
public:
    // The table whose descriptor lies at the position; a table that does not lie whole in the file (or a
    // descriptor that cannot be read) has no entries.
    IndexTable ReadTable(std::uint64_t descriptorAt, std::size_t keySize);
    // The list of the key in the table: a binary search over the entries for the first entry that is not
    // below the key, which must equal it. Nothing when the key has no entry.
    std::optional<IndexListRef> Find(const IndexTable& table, const IndexKeyCompare& compare);
    // Reads a list, replacing the contents of out. INDEX_NO_MEMORY when it cannot be held; a list that does
    // not lie whole in the file reads as empty. Otherwise the number of offsets read.
    int ReadList(const IndexListRef& list, std::vector<std::uint32_t>& out);
};

// ---- Key look-ups of the index formats

// Reading index: tables of keys of 1, 2 and 3 UTF-16 characters (descriptors at 80, 88 and 96), compared
// byte-wise in their little-endian form. The key must have 1 to 3 characters.
std::optional<IndexListRef> FindReadingKey(CIndexFile& file, std::u16string_view key);
// Genre index: an i8 count of entries at 80 and entries {i8 code, count, offset} from 81, sorted by the
// code as a signed byte.
std::optional<IndexListRef> FindSignedByteKey(CIndexFile& file, std::int8_t code);
// Area index: the prefecture table (descriptor at 80, keys {i8 prefecture}) when no city is given, else the
// city table (descriptor at 88, keys {i8 prefecture, i16 city}) sorted by prefecture x 65536 + city.
std::optional<IndexListRef> FindAreaKey(CIndexFile& file, std::int8_t prefecture,
                                        std::optional<std::int16_t> city);
// A table of keys {i32 code}, sorted by the code as a signed number.
std::optional<IndexListRef> FindInt32Key(CIndexFile& file, std::uint64_t descriptorAt, std::int32_t code);
// A table of byte-string keys, compared byte-wise; the key's length is the table's key size.
std::optional<IndexListRef> FindBytesKey(CIndexFile& file, std::uint64_t descriptorAt,
                                         const std::uint8_t* key, std::size_t keySize);

// Opens the index file, finds a key with find (CIndexFile& -> std::optional<IndexListRef>) and reads its
// list as stored into out: the list's count; 0 when the key has no entry; INDEX_OPEN_FAILED or
// INDEX_NO_MEMORY.
template <class FindKey>
int ReadKeyList(const CString& path, FindKey find, std::vector<std::uint32_t>& out) {
    out.clear();
    CIndexFile file;
    if (!file.Open(path)) {
        return INDEX_OPEN_FAILED;
    }
    const std::optional<IndexListRef> list = find(file);
    return list ? file.ReadList(*list, out) : 0;
}
