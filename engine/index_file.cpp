/*
 * Looks up keys in sorted on-disk tables and reads the lists of record offsets they point to. Each
 * key function picks a table, supplies a comparison that matches the table's sort order, and
 * leaves the search to CIndexFile::Find, which returns the place of the list. ReadList then loads
 * that list as a separate step. Tables and lists are checked against the file's bounds before use,
 * and one that does not fit ends as "not found" or empty rather than as an error.
 */
#include "engine/index_file.h"

#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"

#include <cstring>

namespace {

constexpr std::uint64_t READING_TABLES_AT = 80;
constexpr std::uint64_t GENRE_COUNT_AT = 80;
constexpr std::uint64_t GENRE_ENTRIES_AT = 81;
constexpr std::uint64_t PREFECTURE_TABLE_AT = 80;
constexpr std::uint64_t CITY_TABLE_AT = 88;

int Sign(std::int64_t value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

IndexTable CIndexFile::ReadTable(std::uint64_t descriptorAt, std::size_t keySize) {
    IndexTable table;
    table.keySize = keySize;
    std::uint8_t descriptor[8];
    if (!ReadAt(descriptorAt, descriptor, sizeof descriptor)) {
        return table;
    }
    const std::uint64_t offset = ReadUInt32Le(descriptor);
    const std::uint32_t count = ReadUInt32Le(descriptor + 4);
    // Offset and count are taken over only when the whole table fits. Otherwise the count stays 0,
    // which Find answers with nothing.
    if (Holds(static_cast<std::int64_t>(offset), count, table.EntrySize())) {
        table.offset = offset;
        table.count = count;
    }
    return table;
}

std::optional<IndexListRef> CIndexFile::Find(const IndexTable& table, const IndexKeyCompare& compare) {
    // The entry buffer holds 16 bytes, enough for a key of 8 plus the list's count and offset. The
    // zero count has to be turned away here too, because count - 1 below would wrap.
    if (table.count == 0 || table.keySize > 8) {
        return std::nullopt;
    }
    std::uint8_t entry[16];
    const std::size_t entrySize = table.EntrySize();
    const auto readEntry = [&](std::uint32_t index) {
        // The index is widened before the multiplication so that the product is formed in 64 bits.
        return ReadAt(table.offset + static_cast<std::uint64_t>(index) * entrySize, entry, entrySize);
    };
    std::uint32_t low = 0;
    std::uint32_t high = table.count - 1;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (!readEntry(middle)) {
            return std::nullopt;
        }
        // An equal entry stays in the range, so the first of several equal keys wins. For keys 1 3
        // 3 7 9 and a sought 3, the middles are 2, 1 and 0, and the search ends at index 1.
        if (compare(entry) <= 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    // The buffer holds the last middle, not necessarily the entry at low, so the entry is read
    // again before the test for equality.
    if (!readEntry(low) || compare(entry) != 0) {
        return std::nullopt;
    }
    return IndexListRef{ReadUInt32Le(entry + table.keySize), ReadUInt32Le(entry + table.keySize + 4)};
}

int CIndexFile::ReadList(const IndexListRef& list, std::vector<std::uint32_t>& out) {
    out.clear();
    // This check comes before the allocation, so a damaged count cannot ask for more memory than
    // the file's size warrants.
    if (!Holds(list.offset, list.count, 4)) {
        return 0; // a list that reaches beyond the file selects nothing
    }
    if (list.count == 0) {
        return 0;
    }
    std::vector<std::uint8_t> raw;
    try {
        // Both buffers grow inside the try, so running out of memory in either one leaves out
        // empty.
        raw.resize(static_cast<std::size_t>(list.count) * 4);
        out.resize(list.count);
    } catch (CMemoryException& e) {
        e.Delete();
        out.clear();
        return INDEX_NO_MEMORY;
    }
    if (!ReadAt(list.offset, raw.data(), raw.size())) {
        out.clear();
        return 0;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = ReadUInt32Le(raw.data() + 4 * i);
    }
    return static_cast<int>(out.size());
}

std::optional<IndexListRef> FindReadingKey(CIndexFile& file, std::u16string_view key) {
    if (key.empty() || key.size() > 3) {
        return std::nullopt;
    }
    std::uint8_t bytes[6];
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The low byte goes first, as in the file. U+3042 becomes 42 30 and U+3101 becomes 01 31,
        // so U+3101 sorts first here although its character value is higher.
        bytes[2 * i] = static_cast<std::uint8_t>(key[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(key[i] >> 8);
    }
    return FindBytesKey(file, READING_TABLES_AT + 8 * (key.size() - 1), bytes, 2 * key.size());
}

std::optional<IndexListRef> FindSignedByteKey(CIndexFile& file, std::int8_t code) {
    std::uint8_t count = 0;
    if (!file.ReadAt(GENRE_COUNT_AT, &count, 1)) {
        return std::nullopt;
    }
    IndexTable table;
    table.keySize = 1;
    table.offset = GENRE_ENTRIES_AT;
    // The count is a signed byte: a negative one has no entries. The table must lie in the file.
    const auto entries = static_cast<std::int8_t>(count);
    // A count byte of 200 reads as -56 and leaves the table empty; at most 127 entries of 9 bytes
    // are possible.
    if (entries > 0 && file.Holds(GENRE_ENTRIES_AT, entries, table.EntrySize())) {
        table.count = static_cast<std::uint32_t>(entries);
    }
    return file.Find(table, [code](const std::uint8_t* entry) {
        return Sign(static_cast<std::int64_t>(code) - static_cast<std::int8_t>(entry[0]));
    });
}

std::optional<IndexListRef> FindAreaKey(CIndexFile& file, std::int8_t prefecture,
                                        std::optional<std::int16_t> city) {
    if (!city) {
        const IndexTable table = file.ReadTable(PREFECTURE_TABLE_AT, 1);
        return file.Find(table, [prefecture](const std::uint8_t* entry) {
            return Sign(static_cast<std::int64_t>(prefecture) - static_cast<std::int8_t>(entry[0]));
        });
    }
    // Prefecture 13 and city 101 give 13 x 65536 + 101 = 852069. The comparison below builds the
    // entry's number in the same way, which must stay so for the order to match.
    const std::int64_t key = static_cast<std::int64_t>(prefecture) * 65536 + *city;
    const IndexTable table = file.ReadTable(CITY_TABLE_AT, 3);
    return file.Find(table, [key](const std::uint8_t* entry) {
        return Sign(key - (static_cast<std::int64_t>(static_cast<std::int8_t>(entry[0])) * 65536 +
                           ReadInt16Le(entry + 1)));
    });
}

std::optional<IndexListRef> FindInt32Key(CIndexFile& file, std::uint64_t descriptorAt, std::int32_t code) {
    const IndexTable table = file.ReadTable(descriptorAt, 4);
    // The difference is taken in 64 bits; in 32 bits, 2147483647 minus -1 would overflow and spoil
    // the order.
    return file.Find(table, [code](const std::uint8_t* entry) {
        return Sign(static_cast<std::int64_t>(code) - ReadInt32Le(entry));
    });
}

std::optional<IndexListRef> FindBytesKey(CIndexFile& file, std::uint64_t descriptorAt,
                                         const std::uint8_t* key, std::size_t keySize) {
    const IndexTable table = file.ReadTable(descriptorAt, keySize);
    // The comparison keeps the key's pointer, not a copy, so the bytes must stay valid until Find
    // returns. A key size above 8 finds nothing.
    return file.Find(table,
                     [key, keySize](const std::uint8_t* entry) { return std::memcmp(key, entry, keySize); });
}
