// The walking parameter file: loaded, then its tables used by the walking models.
#include "common/navi_common.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/walk_parameters_writer.h"

namespace {
// Loads each input into one long-lived CNaviCommon, calls the walking functions with fixed
// arguments, and frees the tables again.
constexpr const char16_t* kPath = u"\\DATA\\WALK.CSV";
}

std::vector<std::string> FuzzSeeds() {
    WalkParameterFile comments = StandardWalkParameters();
    comments.leadingLines = {"# sex and age", "", "#"};
    WalkParameterFile short_ = StandardWalkParameters();
    // Leaves this seed with 14 gradient factors and no extra weight.
    short_.gradientFactors.resize(14);
    short_.extraWeight.reset();
    return {WalkParameterBytes(StandardWalkParameters()), WalkParameterBytes(comments),
            WalkParameterBytes(short_)};
}

void FuzzOne(std::string_view bytes) {
    static CNaviCommon common;
    FuzzDevice().WriteFile(kPath, bytes);
    // The result is not looked at, so the functions below also run after a failed load.
    common.LoadWalkParameters(kPath);
    for (const double grade : {-70.0, -10.0, 0.0, 7.0, 65.0}) {
        common.GetGradientSpeed(4.0, grade);
    }
    common.GetWalkEnergyForSpeed(100.0, 4.0, 0.0, 12.0, 60.0);
    common.GetBasalMetabolism(1, 60, 170, 40);
    common.GetSexAgeValue(2, 70);
    // The object outlives this call; freeing keeps one input's tables from reaching the next.
    common.FreeWalkParameters();
}
