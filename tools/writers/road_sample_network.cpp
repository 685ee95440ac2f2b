/*
 * Builds the shared sample network from two texts that CRoadSketch reads over one grid: a drawing
 * that places the letters and a table that defines links, nodes and bans.
 */
#include "tools/writers/road_sample_network.h"

RoadSketchGrid FourMeshGrid() {
    return RoadSketchGrid{533946, {1000, 1000}, 2000};
}

CRoadSketch FourMeshNetwork() {
    // The dashes and bars only guide the eye; a link exists through its table line alone.
    return CRoadSketch(R"(
        J--------K
        |
        H-P------I
        | |
          |
          |
        L-N----S-M
          |    |
          |    T-x
        U-V      W
    )",
                       R"(
        HPI  class=0 name=名神高速 code=1 junction=京都東 junction_back=大津 section=1:0:1
        PNV  class=2 name="Route 1" code=101
        LNS  class=4 name="Route 4"
        SM   class=4 name="Route 4" oneway
        JH   class=6
        ST   class=6 oneway=back
        JK   class=8
        TxW  class=8 name=坂道 length=4321
        UV   class=7 closed
        N    name=中央交差点 penalty kind=2
        P    name=Interchange kind=3
        ban  L N V
        ban  M S N time=0700-0900 days=5
        ban  P N L
    )",
                       FourMeshGrid());
}
