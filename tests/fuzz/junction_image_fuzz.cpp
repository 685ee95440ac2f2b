// The junction-picture files (highway entrances, branches, grade crossings): the input is read as each of
// the three, and each layer asks for the picture of the junctions along a route through its first mesh.
#include "road/junction_images.h"
#include "tests/fuzz/junction_fuzz_route.h"
#include "tools/writers/junction_image_writer.h"

// Tries the same bytes as three file kinds in turn, each written to its own path and opened by its
// own layer. There is one seed per kind, so each seed also serves as a foreign file for the other
// two layers. A refusal gives a null layer and skips only that block, so the remaining kinds are
// still tried. The records name nodes 1 to 3 of the route's mesh, where the queries can meet them.
std::vector<std::string> FuzzSeeds() {
    const NodeRef n1 = FuzzRouteNode(1);
    const NodeRef n2 = FuzzRouteNode(2);
    const NodeRef n3 = FuzzRouteNode(3);
    EnterImageRecord enter{1, n3, {n2}, u"E1", {}, {}};
    EnterImageRecord damagedEnter = enter;
    // Both stored numbers are negative, while the copy keeps the real name and node list of the
    // sound record.
    damagedEnter.storedNameLength = -7;
    damagedEnter.storedItemCount = -1;
    const BranchImageRecord branch{{n3}, u"B1", {}};
    const GradeImageRecord grade{n1, {n3}, u"G1", std::int8_t{127}};
    // The damaged entrance record stands before the sound one, so a reader has to get past it to
    // reach the other. The second branch record has an empty node list.
    return {AsSeed(EnterImageFileBytes({{kFuzzRouteMesh, 2, 0, {damagedEnter, enter}, {}}})),
            AsSeed(BranchImageFileBytes({{kFuzzRouteMesh, 2, 0, {branch, {{}, u"B0", {}}}, {}}})),
            AsSeed(GradeImageFileBytes({{kFuzzRouteMesh, 2, 0, {grade}, std::uint8_t{9}}}))};
}

void FuzzOne(std::string_view bytes) {
    // The layer lives only within this if, so it is destroyed before the next kind is opened.
    if (auto layer = OpenFuzzLayer<CHighWayEnter>(kHighwayEnterFilePath, bytes)) {
        AskAlongFuzzRoute(*layer, [&](RoutePosition first, std::int32_t last, std::int32_t direction,
                                      const CRouteNodePoints* route) {
            // Each of the two queries gets a fresh result, so nothing carries over from the
            // backward one to the forward one.
            JunctionImageInfo info;
            layer->GetEnterImage(first, last, direction, route, &info);
        });
    }
    if (auto layer = OpenFuzzLayer<CBranch>(kBranchFilePath, bytes)) {
        AskAlongFuzzRoute(*layer, [&](RoutePosition first, std::int32_t last, std::int32_t direction,
                                      const CRouteNodePoints* route) {
            JunctionImageInfo info;
            layer->GetBranchImage(first, last, direction, route, &info);
        });
    }
    if (auto layer = OpenFuzzLayer<CGrade>(kGradeFilePath, bytes)) {
        AskAlongFuzzRoute(*layer, [&](RoutePosition first, std::int32_t last, std::int32_t direction,
                                      const CRouteNodePoints* route) {
            JunctionImageInfo info;
            layer->GetGradeImage(first, last, direction, route, &info);
        });
    }
}
