/*
 * Builds the file in one pass over a sorted copy of the entries: the index is reserved as a block,
 * then each record is appended and its offset patched into the index. Overrides replace only the
 * stored numbers, so the records themselves are still written in full.
 */
#include "tools/writers/corridor_file_writer.h"

#include <algorithm>
#include <string>
#include <tuple>

std::uint32_t CorridorQuarterKey(std::uint32_t meshCode) {
    // Mesh 533945 gives 53390 + 2 + 1 = 53393: its row digit 4 lies in the northern half and its
    // column digit 5 in the eastern half.
    return (meshCode / 100) * 10 + ((meshCode % 100) / 40) * 2 + (meshCode % 10) / 4;
}

LeBytes CorridorFileBytes(const CorridorFileDesc& desc) {
    std::vector<CorridorEntryDesc> entries = desc.entries;
    // Entries with the same pair of keys keep the order given.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CorridorEntryDesc& a, const CorridorEntryDesc& b) {
                         return std::tie(a.startKey, a.goalKey) < std::tie(b.startKey, b.goalKey);
                     });
    const ByteVector header = RoadFileHeader(desc.version);
    LeBytes bytes(header.begin(), header.end());
    AppendLe(bytes, desc.declaredCount.value_or(static_cast<std::uint32_t>(entries.size())));
    const std::size_t indexAt = bytes.size();
    bytes.resize(indexAt + 12 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CorridorEntryDesc& entry = entries[i];
        // Counted from the start of the file and taken before the record is appended; behind the
        // 80-byte header and the count, a single entry's record is at 84 + 12 = 96.
        const auto offset = static_cast<std::uint32_t>(bytes.size());
        PatchLe(bytes, indexAt + 12 * i, entry.startKey);
        PatchLe(bytes, indexAt + 12 * i + 4, entry.goalKey);
        PatchLe(bytes, indexAt + 12 * i + 8, entry.declaredOffset.value_or(offset));
        AppendLe(bytes,
                 entry.declaredCount.value_or(static_cast<std::int16_t>(entry.directoryIndexes.size())));
        for (const std::int16_t index : entry.directoryIndexes) {
            AppendLe(bytes, index);
        }
    }
    if (desc.cutAfter && *desc.cutAfter < bytes.size()) {
        bytes.resize(*desc.cutAfter);
    }
    return bytes;
}

void WriteCorridorFile(const CDeviceFiles& device, const CorridorFileDesc& desc,
                       std::u16string_view devicePath) {
    const LeBytes bytes = CorridorFileBytes(desc);
    device.WriteFile(devicePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
