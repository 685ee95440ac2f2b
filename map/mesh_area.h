// The second-level meshes around a point, for the layers that look for data within a radius.
#pragma once

#include "common/navi_common.h"
#include "map/map_viewport.h"

#include <cstdint>

// Calls visit(meshCode) for every second-level mesh that the square of +-radius around the centre touches,
// row by row from the south-west. The square's edges are held inside the 32-bit range.
template <typename Visit>
void ForEachMeshAround(const CNaviCommon& common, MapPoint centre, std::int32_t radius, Visit visit) {
    const auto edge = [](std::int64_t value) { return SaturateToInt32(value); };
    std::uint32_t code = 0;
    std::int32_t inX = 0;
    std::int32_t inY = 0;
    std::int32_t firstColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t lastColumn = 0;
    std::int32_t lastRow = 0;
    common.GetMeshRange(&centre, edge(static_cast<std::int64_t>(centre.x) - radius),
                        edge(static_cast<std::int64_t>(centre.y) + radius),
                        edge(static_cast<std::int64_t>(centre.x) + radius),
                        edge(static_cast<std::int64_t>(centre.y) - radius), 2, &code, &inX, &inY,
                        &firstColumn, &firstRow, &lastColumn, &lastRow);
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            visit(common.MoveMeshCode(code, column, row, 2));
        }
    }
}
