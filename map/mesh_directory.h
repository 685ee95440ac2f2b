// The look-up that every mesh-indexed file shares: its directory of entries sorted ascending by mesh code.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The position of the entry with the mesh code among count entries sorted by their meshCode field, or -1.
template <typename Entry>
std::int32_t FindMeshInDirectory(const Entry* entries, std::size_t count, std::uint32_t meshCode) {
    if (entries == nullptr || count == 0) {
        return -1;
    }
    const Entry* end = entries + count;
    const Entry* found = std::lower_bound(
        entries, end, meshCode, [](const Entry& entry, std::uint32_t code) { return entry.meshCode < code; });
    return found != end && found->meshCode == meshCode ? static_cast<std::int32_t>(found - entries) : -1;
}
