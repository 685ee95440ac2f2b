// The sample world as a complete program folder (skin and voices included) on a temporary device, written
// once for every benchmark of the run that needs it, and made the program's folders again at each call:
// other benchmarks of the run set up devices of their own in between.
#pragma once

#include "platform/files/device_paths.h"
#include "tests/fixtures/program_folder.h"

inline const CTempDevice& SampleProgramDevice() {
    static const auto* folder = new CProgramFolder;
    SetProgramFolder(folder->Device().Card());
    SetDeviceRoot(folder->Device().Root());
    return folder->Device();
}
