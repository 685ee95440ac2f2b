// Writes saved route files ("LastRouteData.dat", "LastRouteWalkData.dat") from a route record, field by
// field as the file lays them out, so that the route engine's reader is tested on real bytes and its
// writer is checked against them: a 196-byte head (start and goal endpoints of 80 bytes, move type,
// condition, point count, node count), the 48-byte nodes, then the 24-byte points with each point's link
// data as the byte offset of its node (48 x index) or -1. Padding bytes are zeros.
#pragma once

#include "route/route_records.h"
#include "tools/writers/little_endian_bytes.h"

#include <cstddef>
#include <cstdint>

// Where the counts and the records lie, for tests that damage a file.
inline constexpr std::size_t kSavedRoutePointCountAt = 188;
inline constexpr std::size_t kSavedRouteNodeCountAt = 192;
inline constexpr std::size_t kSavedRouteNodesAt = 196;
std::size_t SavedRoutePointAt(const RouteRecord& route, std::size_t point);
// The place of a point's node reference.
std::size_t SavedRouteNodeReferenceAt(const RouteRecord& route, std::size_t point);

// The bytes of the file that holds the route. A point whose node index lies outside the route's nodes is
// stored as a plain shape point.
LeBytes SavedRouteBytes(const RouteRecord& route);

// A route of two links (3 nodes with the final one) and 10 points whose fields hold values other than their
// defaults, negative ones, doubles with fractions, section flags and a "WAY" tag among them: for
// byte-exact comparisons.
RouteRecord SampleSavedRoute();
