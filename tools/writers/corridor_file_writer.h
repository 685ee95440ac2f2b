// Writes corridor files ("ROADROUTE.DAT"): the 80-byte header with the data version, the index of
// (start key, goal key, record offset) entries sorted by the two keys, then one record per entry: a count and
// that many indexes into the road data's mesh directory. Keys are second-level mesh codes, quarter keys
// (first-level code x 10 + quarter) or first-level codes. An entry's offset and count can be overridden, and
// the file cut short, to write damaged files.
#pragma once

#include "tools/writers/device_files.h"
#include "tools/writers/little_endian_bytes.h"
#include "tools/writers/road_data_writer.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Where the program looks for the file on the card.
inline constexpr const char16_t* kCorridorPath = u"\\Storage Card\\ROAD\\ROADROUTE.DAT";

struct CorridorEntryDesc {
    std::uint32_t startKey = 0;
    std::uint32_t goalKey = 0;
    std::vector<std::int16_t> directoryIndexes;  // the corridor's meshes in the road data's directory
    std::optional<std::uint32_t> declaredOffset; // written in place of the record's offset
    std::optional<std::int16_t> declaredCount;   // written in place of the record's count
};

struct CorridorFileDesc {
    RoadDataVersion version;
    std::vector<CorridorEntryDesc> entries;     // the index is sorted by the keys
    std::optional<std::uint32_t> declaredCount; // written in place of the number of index entries
    std::optional<std::size_t> cutAfter;        // keeps only this many bytes of the file
};

// The quarter key of a second-level mesh code: its first-level code x 10 + 0 south-west, 1 south-east,
// 2 north-west, 3 north-east.
std::uint32_t CorridorQuarterKey(std::uint32_t meshCode);

LeBytes CorridorFileBytes(const CorridorFileDesc& desc);

void WriteCorridorFile(const CDeviceFiles& device, const CorridorFileDesc& desc,
                       std::u16string_view devicePath = kCorridorPath);
