// The lane file: the lanes of the junctions along a route through the file's first mesh.
#include "road/lane_info.h"
#include "tests/fuzz/junction_fuzz_route.h"
#include "tools/writers/lane_file_writer.h"

// Fills a lane layer in two steps, construction and then Open, and queries it only if Open
// succeeds. The seeds describe lanes at nodes 2 and 3 of the fuzz route, which the backward and
// forward queries follow.
std::vector<std::string> FuzzSeeds() {
    const NodeRef n2 = FuzzRouteNode(2);
    const NodeRef n3 = FuzzRouteNode(3);
    const LaneJunction junction{kFuzzRouteMesh,
                                1,
                                2,
                                {{n3, 1, 3, 1, 0, "110", {}, {}},
                                 {NodeRef{9, n3.meshCode}, 7, 3, 0, 1, "001", {n3}, {}},
                                 {n3, 3, 3, 0, 0, "011", {}, std::int8_t{-1}}},
                                {}};
    LaneJunction damaged = junction;
    // The count says 127 lanes while the lane string "110" still has three characters, and the
    // junction claims 200 records instead of three.
    damaged.records[0].laneCount = 127;
    damaged.records[0].arrow = 100;
    damaged.storedCount = 200;
    // A second junction under the same mesh code gives the first seed two junctions.
    const LaneJunction other{kFuzzRouteMesh, 2, 3, {{n2, 2, 2, 0, 0, "11", {}, {}}}, {}};
    return {AsSeed(LaneFileBytes({junction, other})), AsSeed(LaneFileBytes({damaged}))};
}

void FuzzOne(std::string_view bytes) {
    auto lane = std::make_unique<CLane>();
    FuzzDevice().WriteFile(kLaneFilePath, bytes);
    // Only a refusal by Open is caught; an exception from the queries below would escape and be
    // reported as a crash.
    try {
        lane->Open(&FuzzCommon(), CString(kLaneFilePath));
    } catch (CException& e) {
        e.Delete();
        return;
    }
    AskAlongFuzzRoute(*lane, [&](RoutePosition first, std::int32_t last, std::int32_t direction,
                                 const CRouteNodePoints* route) {
        LaneInfo info;
        lane->GetLaneInfo(first, last, direction, route, &info);
    });
}
