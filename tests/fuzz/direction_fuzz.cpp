// The direction-name file: the sign texts of the junctions along a route through the file's first mesh.
#include "road/direction_names.h"
#include "tests/fuzz/junction_fuzz_route.h"
#include "tools/writers/direction_file_writer.h"

// Opens the input as a direction layer and asks it for signs twice along the fuzz route, backward
// and forward. The seeds use the route's own mesh and node 3, so the queries have records to meet.
// An input the layer refuses ends there, which is a normal outcome.
std::vector<std::string> FuzzSeeds() {
    const NodeRef n3 = FuzzRouteNode(3);
    DirectionSign sign{n3, 1, 2, 1, {}, u"東京", u"Tokyo", {}};
    // Node 9 is not on the route, whose nodes are 0 to 3.
    DirectionSign other{NodeRef{9, n3.meshCode}, 3, 4, 12, {n3}, u"横浜", u"", {}};
    const DirectionJunction junction{kFuzzRouteMesh, 1, 2, {sign, sign, other}, {}};
    DirectionJunction damaged = junction;
    // The last record claims a sign length of 255, and the junction 40 records instead of three.
    damaged.records[2].storedSignLength = 255;
    damaged.storedCount = 40;
    return {AsSeed(DirectionFileBytes({junction})), AsSeed(DirectionFileBytes({damaged}))};
}

void FuzzOne(std::string_view bytes) {
    auto layer = OpenFuzzLayer<CDirection>(kDirectionFilePath, bytes);
    if (layer == nullptr) {
        return;
    }
    AskAlongFuzzRoute(*layer, [&](RoutePosition first, std::int32_t last, std::int32_t direction,
                                  const CRouteNodePoints* route) {
        DirectionInfo info;
        layer->GetDirectionInfo(first, last, direction, route, &info);
    });
}
