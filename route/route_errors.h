// Result codes of the route search (0 is success) and the message that ends a threaded search.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/windows/window_messages.h"

#include <cstdint>

constexpr std::int32_t ROUTE_ERR_NOT_REACHED = -1215;      // the queue ran empty after a junction
constexpr std::int32_t ROUTE_ERR_NO_ROAD_AT_START = -1216; // no suitable link near the start
constexpr std::int32_t ROUTE_ERR_NO_ROAD_AT_GOAL = -1217;  // no suitable link near the goal
constexpr std::int32_t ROUTE_ERR_GOAL_ONE_WAY = -1218;     // ran empty before a one-way goal link
constexpr std::int32_t ROUTE_ERR_STUCK_AT_START = -1219;   // ran empty without meeting a junction
constexpr std::int32_t ROUTE_ERR_NO_MEMORY = -1225;        // an allocation failed
constexpr std::int32_t ROUTE_ERR_NO_CURRENT_ROUTE = -1226; // re-route without a selected route
constexpr std::int32_t ROUTE_ERR_JOIN_FAILED = -1227;      // the re-routed part does not join the old route
constexpr std::int32_t ROUTE_ERR_ENDPOINT_NOT_IN_NETWORK = -1230; // a matched link lies outside the network
constexpr std::int32_t ROUTE_ERR_BUSY = -1240;                    // a search or re-route is running
constexpr std::int32_t ROUTE_ERR_CORRIDOR_VERSION = -1250;        // the corridor file is of other road data
constexpr std::int32_t ROUTE_ERR_REVISION_VERSION = -1251;        // the revision file is of other road data
constexpr std::int32_t ROUTE_ERR_VIA_POINTS = -1260;              // via points are not searched
constexpr std::int32_t ROUTE_ERR_CANCELLED = -1299;               // the cancel flag was set

// Posted to the requesting window when a threaded search or re-route ends: wParam the result code,
// lParam ROUTE_COMPLETE_TAG.
constexpr UINT ROUTE_COMPLETE_MSG = WM_USER + 1;
constexpr LPARAM ROUTE_COMPLETE_TAG = 123;
