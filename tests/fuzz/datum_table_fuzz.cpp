// The datum table file: loaded, then searched by conversions around the meshes of the seeds.
#include "common/datum_grid.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/datum_table_writer.h"

namespace {
// Loads each input into a new grid and converts three points in both directions; the results are
// dropped, as only the run matters.
constexpr const char16_t* kPath = u"\\Storage Card\\map_data\\TKY2JGD.TBL";
}

std::vector<std::string> FuzzSeeds() {
    // The seeds hold these four meshes, the first alone, a count of 7 for four, and another header
    // key.
    const std::vector<DatumShift> meshes = {
        {533935, 11.6, -11.6}, {533936, 11.7, -11.5}, {533945, 11.5, -11.7}, {533946, 11.6, -11.6}};
    return {AsSeed(DatumTableBytes(meshes)), AsSeed(DatumTableBytes({meshes[0]})),
            AsSeed(DatumTableBytes(meshes, {.declaredCount = 7})),
            AsSeed(DatumTableBytes(meshes, {.headerKey = 533940}))};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    CDatumGrid grid;
    grid.Load(kPath);
    double latitude = 0;
    double longitude = 0;
    // By the standard mesh codes, 35.65 at 139.75 lies in 533936, 35.7 in 533946 and 36.0 in
    // 543906, which no seed holds.
    for (const double north : {35.65, 35.7, 36.0}) {
        grid.TokyoToJgd(north, 139.75, &latitude, &longitude);
        grid.JgdToTokyo(north, 139.75, &latitude, &longitude);
    }
}
