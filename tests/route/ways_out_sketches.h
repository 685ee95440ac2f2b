// Drawn streets whose ways out of the roads round a car lead nowhere but one, shared by the start placement
// tests and the drives through the controller.
#pragma once

#include "tools/writers/road_sketch.h"

#include <string>

// A narrow street A-B-...-M east (100 units a link) with a short road at each of its nodes B to M that ends,
// and at M the road M-Z on to the goal too (unit 50).
inline const CRoadSketch& StreetOfDeadEndRoads() {
    static const CRoadSketch sketch(R"(
          N O P Q R S T U V W X Y
          | | | | | | | | | | | |
        A-B-C-D-E-F-G-H-I-J-K-L-M-------Z
    )",
                                    R"(
        ABCDEFGHIJKLM class=8
        BN class=4
        CO class=4
        DP class=4
        EQ class=4
        FR class=4
        GS class=4
        HT class=4
        IU class=4
        JV class=4
        KW class=4
        LX class=4
        MY class=4
        MZ class=4
    )",
                                    RoadSketchGrid{533946, {500, 500}, 50});
    return sketch;
}

// A way out B from which two one-way roads leave: B-C into C, which only one-way roads lead into, and B-Z on
// to the goal by G; a narrow street A-B leads there (unit 100). The table lists the roads at B in the order
// given.
inline CRoadSketch WayOutOfTwoOneWays(const std::string& roadsAtB) {
    return CRoadSketch(R"(
        A-------B-------C
                |       |
                |       |
                Z---G   D
    )",
                       "AB class=8\n" + roadsAtB + "DC class=4 oneway\nZG class=4\n");
}

// A one-way road H->G and a one-way narrow street I->G that both end at G; from H the narrow streets H-J and
// J-L, and the one-way narrow street L->O to the road O-U (unit 20).
inline const CRoadSketch& OneWaysThatEndAtG() {
    static const CRoadSketch sketch(R"(
        H-------J-------L
        |               |
        |               |
        |               |
        |               |
        G               O-------U
        |
        |
        |
        |
        I
    )",
                                    "GH class=4 oneway=back\nGI class=8 oneway=back\nHJ class=8\nJL class=8\n"
                                    "LO class=8 oneway\nOU class=6\n",
                                    RoadSketchGrid{533946, {500, 500}, 20});
    return sketch;
}
