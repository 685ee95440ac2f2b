/*
 * Sorts the meshes by key and writes them as rows of three 32-bit words behind a header row of the
 * same shape. Shifts are converted from seconds to whole micro-arc-seconds on the way.
 */
#include "tools/writers/datum_table_writer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr std::size_t RECORD_SIZE = 12;

void AppendInt32Le(std::vector<std::uint8_t>& bytes, std::int32_t value) {
    // Shifting the unsigned form gives the two's complement bytes of negative values.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

std::int32_t MicroArcSeconds(double seconds) {
    // Rounds to the nearest unit: 12.5 seconds become 12500000. The 32-bit result holds shifts up
    // to about 2147 seconds either way.
    return static_cast<std::int32_t>(std::lround(seconds * 1000000.0));
}

} // namespace

std::vector<std::uint8_t> DatumTableBytes(std::vector<DatumShift> meshes, const DatumTableOptions& options) {
    // Meshes with equal keys end up in no particular order.
    std::sort(meshes.begin(), meshes.end(),
              [](const DatumShift& a, const DatumShift& b) { return a.key < b.key; });
    std::vector<std::uint8_t> bytes;
    bytes.reserve((meshes.size() + 1) * RECORD_SIZE);
    AppendInt32Le(bytes, options.headerKey);
    AppendInt32Le(bytes, 0);
    // The header counts as a record, so three meshes give 4.
    AppendInt32Le(bytes, options.declaredCount.value_or(static_cast<std::int32_t>(meshes.size() + 1)));
    for (const DatumShift& mesh : meshes) {
        AppendInt32Le(bytes, mesh.key);
        AppendInt32Le(bytes, MicroArcSeconds(mesh.latSeconds));
        AppendInt32Le(bytes, MicroArcSeconds(mesh.lonSeconds));
    }
    return bytes;
}

void WriteDatumTable(const CDeviceFiles& device, std::u16string_view devicePath,
                     std::vector<DatumShift> meshes, const DatumTableOptions& options) {
    const std::vector<std::uint8_t> bytes = DatumTableBytes(std::move(meshes), options);
    device.WriteFile(devicePath, std::string(bytes.begin(), bytes.end()));
}
