/*
 * Builds the bytes of a zone table from a list of zones and writes them to the device;
 * MapCodeZoneGrid makes a regular list to pass in.
 */
#include "tools/writers/map_code_zone_writer.h"

#include <string>

LeBytes MapCodeZoneTableBytes(const std::vector<MapCodeZone>& zones, std::optional<std::size_t> recordCount) {
    // The count alone sets the length: three zones with a count of 2 lose the last one, with a
    // count of 5 they gain two fillers.
    const std::size_t count = recordCount.value_or(MAP_CODE_ZONE_COUNT);
    LeBytes bytes;
    bytes.reserve(count * MAP_CODE_ZONE_RECORD_SIZE);
    for (std::size_t i = 0; i < count; ++i) {
        const MapCodeZone zone =
            i < zones.size() ? zones[i] : MapCodeZone{MAP_CODE_FILLER_EDGE, MAP_CODE_FILLER_EDGE};
        AppendLe(bytes, zone.south);
        AppendLe(bytes, zone.west);
    }
    return bytes;
}

void WriteMapCodeZoneTable(const CDeviceFiles& device, std::u16string_view devicePath,
                           const std::vector<MapCodeZone>& zones, std::optional<std::size_t> recordCount) {
    const LeBytes bytes = MapCodeZoneTableBytes(zones, recordCount);
    device.WriteFile(devicePath, std::string(bytes.begin(), bytes.end()));
}

std::vector<MapCodeZone> MapCodeZoneGrid(double south, double west, int rows, int columns) {
    std::vector<MapCodeZone> zones;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Multiplying from the corner, not adding step by step, keeps rounding errors from
            // piling up.
            zones.push_back(
                {south + row * MAP_CODE_ZONE_SIZE_DEGREES, west + column * MAP_CODE_ZONE_SIZE_DEGREES});
        }
    }
    return zones;
}
