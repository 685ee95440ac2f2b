// The four-mesh sample road network for harnesses of readers that work on road data (the revision and
// corridor files): written once on the fuzzing device and open for the whole run.
#pragma once

#include "common/navi_common.h"
#include "road/road_network.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/road_sample_network.h"

#include <memory>

inline CNaviCommon& SampleCommon() {
    static CNaviCommon common;
    return common;
}

inline const CRoadSketch& SampleSketch() {
    static const CRoadSketch sample = FourMeshNetwork();
    return sample;
}

inline CRoadNetwork& SampleRoad() {
    static const std::unique_ptr<CRoadNetwork> road = [] {
        SampleSketch().Write(FuzzDevice());
        return std::make_unique<CRoadNetwork>(&SampleCommon(), CString(kRoadDataPath),
                                              CString(kRoadNamePath));
    }();
    return *road;
}
