// The saved route file ("LastRouteData.dat", "LastRouteWalkData.dat"): one route, little-endian, without
// signature, version or checksum, f64 values as IEEE 754 doubles.
//
//   0    80      start RouteEndpoint
//   80   80      goal RouteEndpoint
//   160  4       i32 move type
//   164  24      SearchCondition (six i32)
//   188  4       i32 point count P
//   192  4       i32 node count N
//   196  48 x N  the RouteNode array
//   ...  24 x P  the RoutePoint array
//
// The file is exactly 196 + 48 N + 24 P bytes long. The records are laid out as in memory
// (route/route_records.h), padding bytes written as zeros and ignored on reading, except that a point's link
// data is stored as the byte offset of its RouteNode from the start of the node array (48 x node index), or
// -1 on a plain shape point.
#pragma once

#include "route/route_records.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t ROUTE_FILE_ENDPOINT_SIZE = 80;
constexpr std::size_t ROUTE_FILE_CONDITION_SIZE = 24;
constexpr std::size_t ROUTE_FILE_HEADER_SIZE = 196;
constexpr std::size_t ROUTE_FILE_NODE_SIZE = 48;
constexpr std::size_t ROUTE_FILE_POINT_SIZE = 24;
constexpr std::int32_t ROUTE_FILE_NO_NODE = -1; // the node reference of a plain shape point

// The first 196 bytes of the file.
struct RouteFileHeader {
    RouteEndpoint start;
    RouteEndpoint goal;
    std::int32_t moveType = 0;
    SearchCondition condition;
    std::int32_t pointCount = 0;
    std::int32_t nodeCount = 0;
};

// The byte length of a file with these counts (negative counts have none: 0).
constexpr std::uint64_t RouteFileSize(std::int64_t pointCount, std::int64_t nodeCount) {
    return pointCount < 0 || nodeCount < 0
               ? 0
               : ROUTE_FILE_HEADER_SIZE + ROUTE_FILE_NODE_SIZE * static_cast<std::uint64_t>(nodeCount) +
                     ROUTE_FILE_POINT_SIZE * static_cast<std::uint64_t>(pointCount);
}
