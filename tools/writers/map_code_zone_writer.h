// Writes map-code zone tables ("MC_Zone.tbl"): MAP_CODE_ZONE_COUNT records of two little-endian doubles,
// the latitude of a zone's south edge and the longitude of its west edge. The zones given come first;
// the rest of the table is filled with zones far off the globe, which no position falls into. The number
// of records can be set to write short or long files.
#pragma once

#include "engine/map_code.h"
#include "tools/writers/device_files.h"
#include "tools/writers/little_endian_bytes.h"

#include <optional>
#include <string_view>
#include <vector>

// The corner of the filler zones.
constexpr double MAP_CODE_FILLER_EDGE = -1000.0;

LeBytes MapCodeZoneTableBytes(const std::vector<MapCodeZone>& zones,
                              std::optional<std::size_t> recordCount = std::nullopt);

void WriteMapCodeZoneTable(const CDeviceFiles& device, std::u16string_view devicePath,
                           const std::vector<MapCodeZone>& zones,
                           std::optional<std::size_t> recordCount = std::nullopt);

// The zones of a block rows x columns zones large from its south-west corner, row by row from the south
// and west to east in each row.
std::vector<MapCodeZone> MapCodeZoneGrid(double south, double west, int rows, int columns);
