/*
 * Finds a telephone number's record by a binary search that reads the index entries straight from
 * the file. OpenFile sets m_Count, the number of entries FindNumber may search; a match leads to a
 * record of a fixed head followed by the name and address texts. With no file open the count is 0
 * and every lookup returns 0.
 */
#include "engine/telephone_data.h"

#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"

#include <algorithm>

CTel::CTel(CNaviCommon* common, CString path) : m_pCommon(common) {
    // Only an unreadable header throws; a file that will not open gives -1 and leaves an object
    // without entries.
    if (OpenFile(path) == 0) {
        AfxThrowUserException();
    }
}

CTel::~CTel() {
    CloseFile();
}

int CTel::OpenFile(CString path) {
    CloseFile();
    if (!m_File.Open(path)) {
        return -1;
    }
    std::uint8_t header[TEL_HEADER_SIZE];
    if (!m_File.ReadAt(0, header, sizeof header)) {
        CloseFile();
        return 0;
    }
    // Only the entries that lie in the file are searched.
    const std::uint64_t fits = (m_File.GetLength() - TEL_HEADER_SIZE) / TEL_INDEX_ENTRY_SIZE;
    // A header count of 1000 in a file with room for 600 entries becomes 600.
    m_Count = static_cast<std::uint32_t>(std::min<std::uint64_t>(ReadUInt32Le(header + TEL_COUNT_AT), fits));
    return 1;
}

void CTel::CloseFile() {
    m_File.Close();
    m_Count = 0;
}

bool CTel::ReadIndexEntry(std::uint32_t index, std::uint64_t* number, std::uint32_t* recordOffset) {
    std::uint8_t entry[TEL_INDEX_ENTRY_SIZE];
    if (!m_File.ReadAt(
            static_cast<std::int64_t>(TEL_HEADER_SIZE + std::uint64_t{index} * TEL_INDEX_ENTRY_SIZE), entry,
            sizeof entry)) {
        return false;
    }
    *number = ReadUInt64Le(entry);
    *recordOffset = ReadUInt32Le(entry + 8);
    return true;
}

int CTel::FindNumber(std::uint64_t number, TelRecord* record) {
    if (m_Count == 0) {
        return 0;
    }
    // The first entry whose number is not below the one wanted, or the last entry.
    std::uint32_t low = 0;
    // Cannot wrap, as a count of zero has returned already. With 10, 20 and 30, looking for 20
    // probes entry 1, then entry 0, and ends at 1.
    std::uint32_t high = m_Count - 1;
    std::uint64_t entryNumber = 0;
    std::uint32_t recordOffset = 0;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (!ReadIndexEntry(middle, &entryNumber, &recordOffset)) {
            return 0;
        }
        if (number > entryNumber) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // Read again because the last probe may have been a different entry.
    if (!ReadIndexEntry(low, &entryNumber, &recordOffset) || entryNumber != number) {
        return 0;
    }
    std::uint8_t head[TEL_RECORD_HEAD_SIZE];
    if (!m_File.ReadAt(recordOffset, head, sizeof head)) {
        return 0;
    }
    // Filled locally, so the caller's record stays unchanged when a text cannot be read.
    TelRecord found;
    found.position = ReadMapPointLe(head);
    found.attrByte = head[10];
    found.attrWord = ReadUInt16Le(head + 11);
    const std::int64_t nameAt = std::int64_t{recordOffset} + static_cast<std::int64_t>(TEL_RECORD_HEAD_SIZE);
    // Bytes 8 and 9 of the head are the text lengths: with 5 and 12, the address starts 5 bytes
    // after the name.
    if (!m_File.ReadTextAt(nameAt, head[8], &found.name) ||
        !m_File.ReadTextAt(nameAt + head[8], head[9], &found.address)) {
        return 0;
    }
    *record = found;
    return 1;
}
