// Writes datum table files ("TKY2JGD.TBL", "TKYJGD.DAT"): 12-byte little-endian records, the first a header
// whose third word counts the records (itself included), the others sorted by mesh key. The count can be
// overridden to write damaged files.
#pragma once

#include "tools/writers/device_files.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// One mesh of a table, its shifts in arc-seconds (stored as micro-arc-seconds).
struct DatumShift {
    std::int32_t key;
    double latSeconds;
    double lonSeconds;
};

struct DatumTableOptions {
    // Header key word; it must not exceed the smallest key, as the header is searched with the records.
    std::int32_t headerKey = 0;
    // Record count written in place of the true one.
    std::optional<std::int32_t> declaredCount;
};

// The bytes of a table file holding the meshes in ascending key order.
std::vector<std::uint8_t> DatumTableBytes(std::vector<DatumShift> meshes,
                                          const DatumTableOptions& options = {});

// Writes the table to a device path of the temporary device.
void WriteDatumTable(const CDeviceFiles& device, std::u16string_view devicePath,
                     std::vector<DatumShift> meshes, const DatumTableOptions& options = {});
