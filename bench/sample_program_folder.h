// The sample world as a complete program folder (skin and voices included) on a temporary device, written
// once for every benchmark of the run that needs it: the device stays the program's until the run ends.
#pragma once

#include "tests/fixtures/program_folder.h"

inline const CTempDevice& SampleProgramDevice() {
    static const auto* folder = new CProgramFolder;
    return folder->Device();
}
