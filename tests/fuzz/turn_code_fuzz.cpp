// The turn-code file: the turn codes of the junctions along a route through the file's first mesh.
#include "road/turn_codes.h"
#include "tests/fuzz/junction_fuzz_route.h"
#include "tools/writers/turn_code_writer.h"

namespace {
// The input is opened as a CTurnCode layer and asked for turn codes at the places
// AskAlongFuzzRoute supplies. The seeds hold one junction in the mesh of that shared route, so
// that the questions can meet it.
constexpr const char16_t* kPath = u"\\Storage Card\\road_data\\road.trn";
}

std::vector<std::string> FuzzSeeds() {
    const NodeRef n3 = FuzzRouteNode(3);
    const TurnCodeJunction junction{kFuzzRouteMesh,
                                    1,
                                    2,
                                    {{n3, 5, {}, {}},
                                     {n3, -1, {}, {}},
                                     {NodeRef{9, n3.meshCode}, 11, {n3}, {}},
                                     {n3, 2, {}, std::int8_t{-1}}},
                                    {}};
    TurnCodeJunction damaged = junction;
    // The stored count says 255 while the junction still has its four entries.
    damaged.storedCount = 255;
    return {AsSeed(TurnCodeFileBytes({junction})), AsSeed(TurnCodeFileBytes({damaged}))};
}

void FuzzOne(std::string_view bytes) {
    auto layer = OpenFuzzLayer<CTurnCode>(kPath, bytes);
    // An input that gives no layer ends here, with nothing to ask.
    if (layer == nullptr) {
        return;
    }
    AskAlongFuzzRoute(*layer, [&](RoutePosition first, std::int32_t last, std::int32_t direction,
                                  const CRouteNodePoints* route) {
        // A fresh result for each question, so none sees the answer of the one before.
        TurnCodeInfo info;
        layer->GetTurnCodes(first, last, direction, route, &info);
    });
}
