// Single records read straight from the road data file (under the file lock) and the road name file (without
// a lock). Each record, with its variable part, must lie inside its mesh's table and inside the file.
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"
#include "road/road_network.h"

#include <algorithm>

namespace {

// Text fields are at most 255 bytes.
constexpr int kTextBuffer = 512;

} // namespace

// Turns an offset within a mesh's table into a place in the file. For a table at 1000 of size 200
// and an offset of 50, fileOffset becomes 1050 and room 150, the bytes left up to the table's end.
// Callers check the variable part of a record against room, since only the head is checked here.
bool CRoadNetwork::PlaceRecord(std::int32_t directoryIndex, int tableIndex, std::int32_t offset,
                               std::uint32_t headSize, RecordPlace* place) const {
    const RoadMeshEntry* entry = GetMeshEntry(directoryIndex);
    if (m_pDataFile == nullptr || entry == nullptr || offset < 0) {
        return false;
    }
    // Table index 6 selects node info and 7 shapes; each other value falls through to the
    // sections, for which the caller below passes 8.
    const RoadWholeTable& table = tableIndex == 6   ? entry->nodeInfo
                                  : tableIndex == 7 ? entry->shapes
                                                    : entry->sections;
    const auto start = static_cast<std::uint32_t>(offset);
    // The first comparison guards the second: with start beyond the size, the unsigned subtraction
    // would wrap to a large value and pass.
    if (start > table.size || table.size - start < headSize) {
        return false;
    }
    *place = RecordPlace{static_cast<std::uint64_t>(table.offset) + start,
                         static_cast<std::uint64_t>(table.size) - start};
    // The place is already filled in when this last test fails, so it may be used only after a
    // true result.
    return InDataFile(place->fileOffset, place->room);
}

// Each output may be null. Without a data file the outputs stay untouched, whereas a bad offset or
// a failed read sets them to zero and empty text. The result is 1 only when everything asked for
// was read.
int CRoadNetwork::ReadNodeInfo(std::int32_t directoryIndex, std::int32_t nodeInfoOffset, std::int32_t* x,
                               std::int32_t* y, CString* name) {
    if (m_pDataFile == nullptr) {
        return 0;
    }
    const auto unread = [&] {
        if (x != nullptr) {
            *x = 0;
        }
        if (y != nullptr) {
            *y = 0;
        }
        if (name != nullptr) {
            name->Empty();
        }
        return 0;
    };
    RecordPlace place{};
    if (!PlaceRecord(directoryIndex, 6, nodeInfoOffset, ROAD_NODE_INFO_HEAD_SIZE, &place)) {
        return unread();
    }
    std::uint8_t bytes[ROAD_NODE_INFO_HEAD_SIZE + kTextBuffer];
    {
        // The name is read from where the head read stopped, so one lock must span both; another
        // reader moving the stream in between would yield foreign bytes. Decoding works on the
        // local buffer and needs no lock.
        CSingleLock fileLock(&m_FileLock, TRUE);
        if (!ReadAt(place.fileOffset, bytes, ROAD_NODE_INFO_HEAD_SIZE)) {
            return unread();
        }
        const std::uint8_t length = bytes[4];
        // The length is a single byte, so it fits the text buffer whatever the file holds.
        // PlaceRecord has made sure that room covers the head, which keeps the subtraction from
        // wrapping. A caller that passes no name skips both the check and the read.
        if (name != nullptr && length > 0 &&
            (length > place.room - ROAD_NODE_INFO_HEAD_SIZE ||
             !ReadExactly(m_pDataFile, bytes + ROAD_NODE_INFO_HEAD_SIZE, length))) {
            return unread();
        }
    }
    if (x != nullptr) {
        *x = ReadUInt16Le(bytes);
    }
    if (y != nullptr) {
        *y = ReadUInt16Le(bytes + 2);
    }
    if (name != nullptr) {
        *name = RoadText(bytes + ROAD_NODE_INFO_HEAD_SIZE, bytes[4]);
    }
    return 1;
}

// With null points only the header is delivered. Otherwise 1 means that all points were copied.
// For a shape of 10 points and maxPoints 4, the first 4 are copied and the result is 0, but the
// header is filled in and tells the caller the size to come back with.
int CRoadNetwork::ReadLinkShape(std::int32_t directoryIndex, std::int32_t shapeOffset,
                                LinkShapeHeader* header, LinkShapePoint* points, int maxPoints) {
    RecordPlace place{};
    if (header == nullptr || !PlaceRecord(directoryIndex, 7, shapeOffset, ROAD_SHAPE_HEAD_SIZE, &place)) {
        return 0;
    }
    CSingleLock fileLock(&m_FileLock, TRUE);
    std::uint8_t head[ROAD_SHAPE_HEAD_SIZE];
    if (!ReadAt(place.fileOffset, head, sizeof head)) {
        return 0;
    }
    const LinkShapeHeader read = DecodeLinkShapeHeader(head);
    *header = read;
    if (points == nullptr) {
        return 1;
    }
    // A negative maxPoints counts as 0, so nothing is written to points.
    const int wanted = std::min<int>(read.pointCount, std::max(maxPoints, 0));
    const std::size_t bytes = 4 * static_cast<std::size_t>(wanted);
    if (bytes > place.room - ROAD_SHAPE_HEAD_SIZE) {
        return 0;
    }
    std::uint8_t buffer[4 * 256];
    // The fixed buffer holds 256 points, so 600 points are read as 256, 256 and 88. The reads
    // follow on from the head under the same lock. If a later batch fails, the points of the
    // earlier ones have already been written.
    for (int done = 0; done < wanted;) {
        const int n = std::min(wanted - done, 256);
        if (!ReadExactly(m_pDataFile, buffer, 4 * static_cast<std::size_t>(n))) {
            return 0;
        }
        // The raw buffer is dressed as a shape so that Point does the decoding. Its index counts
        // from the start of the batch, hence done + i on the output side.
        const LinkShape batch{read, buffer, nullptr, nullptr};
        for (int i = 0; i < n; ++i) {
            points[done + i] = batch.Point(i);
        }
        done += n;
    }
    return wanted == read.pointCount ? 1 : 0;
}

// Passing null sections fetches just the count, which lets a caller size its array first.
// Otherwise the array must hold as many entries as the record has, up to 255. The count is written
// only on success.
int CRoadNetwork::ReadLinkSections(std::int32_t directoryIndex, std::int32_t sectionOffset,
                                   std::uint8_t* count, LinkSection* sections) {
    RecordPlace place{};
    if (count == nullptr || !PlaceRecord(directoryIndex, 8, sectionOffset, 1, &place)) {
        return 0;
    }
    CSingleLock fileLock(&m_FileLock, TRUE);
    // One count byte and 255 sections of 3 bytes make 766 bytes, the largest record a one-byte
    // count can describe.
    std::uint8_t bytes[1 + 3 * 255];
    if (!ReadAt(place.fileOffset, bytes, 1)) {
        return 0;
    }
    const std::size_t listBytes = 3 * static_cast<std::size_t>(bytes[0]);
    if (sections != nullptr &&
        (listBytes > place.room - 1 || !ReadExactly(m_pDataFile, bytes + 1, listBytes))) {
        return 0;
    }
    *count = bytes[0];
    if (sections != nullptr) {
        const LinkSectionList list{bytes[0], bytes + 1};
        for (int i = 0; i < list.count; ++i) {
            sections[i] = list.At(i);
        }
    }
    return 1;
}

// An absent name, stored with length 0, is a success with empty text. On failure the caller's
// string keeps its old value.
int CRoadNetwork::ReadLinkName(std::int32_t directoryIndex, std::int32_t shapeOffset, int which,
                               CString* name) {
    RecordPlace place{};
    if (name == nullptr || (which != 0 && which != 1) ||
        !PlaceRecord(directoryIndex, 7, shapeOffset, ROAD_SHAPE_HEAD_SIZE, &place)) {
        return 0;
    }
    CSingleLock fileLock(&m_FileLock, TRUE);
    std::uint8_t head[ROAD_SHAPE_HEAD_SIZE];
    if (!ReadAt(place.fileOffset, head, sizeof head)) {
        return 0;
    }
    const LinkShapeHeader header = DecodeLinkShapeHeader(head);
    const std::uint8_t length = which == 0 ? header.name0Length : header.name1Length;
    if (length == 0) {
        name->Empty();
        return 1;
    }
    // Behind the head: the points, name 0, name 1.
    const std::uint64_t skip =
        4 * static_cast<std::uint64_t>(header.pointCount) + (which == 1 ? header.name0Length : 0);
    std::uint8_t text[kTextBuffer];
    // With 3 points and a name 0 of 10 bytes, name 1 starts 12 + 10 = 22 bytes behind the head.
    // Room is reduced by the head because skip is counted from the head's end.
    if (skip + length > place.room - ROAD_SHAPE_HEAD_SIZE ||
        !ReadAt(place.fileOffset + ROAD_SHAPE_HEAD_SIZE + skip, text, length)) {
        return 0;
    }
    *name = RoadText(text, length);
    return 1;
}

// Seek and reads share the position of m_pNameFile and take no lock, so calls from several threads
// must be kept apart by the caller. As in ReadNodeInfo, outputs may be null and are cleared on
// failure, except when there is no name file.
int CRoadNetwork::ReadName(std::int32_t nameOffset, std::uint16_t* code, CString* name) {
    if (m_pNameFile == nullptr) {
        return 0;
    }
    const auto unread = [&] {
        if (code != nullptr) {
            *code = 0;
        }
        if (name != nullptr) {
            name->Empty();
        }
        return 0;
    };
    const auto offset = static_cast<std::uint64_t>(nameOffset);
    // The sign is tested first because a negative offset has become a huge unsigned value, and
    // adding the head size to it could wrap to a small one.
    if (nameOffset < 0 || offset + ROAD_NAME_HEAD_SIZE > m_nNameFileSize) {
        return unread();
    }
    std::uint8_t bytes[ROAD_NAME_HEAD_SIZE + kTextBuffer];
    if (!SeekTo(m_pNameFile, offset) || !ReadExactly(m_pNameFile, bytes, ROAD_NAME_HEAD_SIZE)) {
        return unread();
    }
    const std::uint8_t length = bytes[2];
    // The head holds the code in bytes 0 and 1 and the text length in byte 2. The text has to end
    // inside the file, and it is read straight after the head without another seek.
    if (name != nullptr && length > 0 &&
        (offset + ROAD_NAME_HEAD_SIZE + length > m_nNameFileSize ||
         !ReadExactly(m_pNameFile, bytes + ROAD_NAME_HEAD_SIZE, length))) {
        return unread();
    }
    if (code != nullptr) {
        *code = ReadUInt16Le(bytes);
    }
    if (name != nullptr) {
        *name = RoadText(bytes + ROAD_NAME_HEAD_SIZE, length);
    }
    return 1;
}
