// COrbis: the speed-camera layer. Its file ("road_data\road.obs") has the frame of the road attribute files
// with pair keys (the node where a link is entered, the node where it is left); each key lists the cameras
// recorded on that link as fixed records of 18 bytes: {i32 x, i32 y, i32 value 1, i32 value 2, i8 value 3,
// i8 value 4}. Unlike the other attribute layers it does not walk the route: the caller names the mesh and
// the link by its two nodes.
#pragma once

#include "common/map_point.h"
#include "road/road_attribute_layer.h"

#include <cstdint>

constexpr std::uint32_t ORBIS_RECORD_SIZE = 18;
constexpr int ORBIS_LIST_SIZE = 16;

// One camera. The four further values are copied as stored (the last two sign-extended); the program
// passes them on without reading them.
struct OrbisEntry {
    MapPoint point{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
    std::int32_t value4 = 0;
};
static_assert(sizeof(OrbisEntry) == 24);

// The cameras of one link, in file order.
struct OrbisList {
    OrbisEntry entries[ORBIS_LIST_SIZE];
    std::int32_t count = 0;
};

class COrbis : public CRoadAttributeLayer {
public:
    // Opens the file; throws the framework's user exception when it cannot be opened.
    COrbis(CNaviCommon* common, const CString& path);

    // The cameras of the link entered at node key1 and left at node key2 of a mesh (an ordered pair: the
    // link travelled the other way is another key). 1 when the mesh's block is available, whether or not
    // the key has cameras, with the first 16 of them copied; 0 with count 0 when the block is not.
    int GetOrbis(std::uint32_t meshCode, std::int32_t key1, std::int32_t key2, OrbisList* out);
};
