// Map-code zone tables ("MC_Zone.tbl"): loaded into a converter made once on a sound table, then codes of
// the first and last zones turned into positions and back, a few fixed positions turned into codes, and the
// codes written as text.
#include "engine/map_code.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/map_code_zone_writer.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr const char16_t* kSoundPath = u"\\Storage Card\\mapcode\\SOUND.tbl";
constexpr const char16_t* kPath = u"\\Storage Card\\mapcode\\MC_Zone.tbl";

// Four zones in two rows from 35 N 139 E, then one that overlaps them.
std::vector<MapCodeZone> SampleZones() {
    std::vector<MapCodeZone> zones = MapCodeZoneGrid(35.0, 139.0, 2, 2);
    zones.push_back({35.125, 139.125});
    return zones;
}

CMapCode& Converter() {
    static const std::unique_ptr<CMapCode> converter = [] {
        WriteMapCodeZoneTable(FuzzDevice(), kSoundPath, SampleZones());
        return std::make_unique<CMapCode>(nullptr, CString(kSoundPath));
    }();
    return *converter;
}

// The code of a position and, when it has one, the code's position and text.
void ToCodeAndBack(const CMapCode& converter, double latitude, double longitude) {
    int zone = 0;
    int part1 = 0;
    int part2 = 0;
    int digit1 = 0;
    int digit2 = 0;
    if (converter.LatLonToCode(latitude, longitude, &zone, &part1, &part2, &digit1, &digit2) != 0) {
        return;
    }
    converter.CodeToLatLon(zone, part1, part2, digit1, digit2, &latitude, &longitude);
    CString text;
    converter.FormatCodeWithDigits(text, zone, part1, part2, digit1, digit2);
    converter.FormatCode(text, zone, part1, part2);
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    return {AsSeed(MapCodeZoneTableBytes(SampleZones())),
            AsSeed(MapCodeZoneTableBytes(SampleZones(), MAP_CODE_ZONE_COUNT - 1)),
            AsSeed(MapCodeZoneTableBytes(MapCodeZoneGrid(40.0, 140.0, 1, 2), MAP_CODE_ZONE_COUNT + 2)),
            AsSeed(MapCodeZoneTableBytes({{nan, 139.0}, {-infinity, infinity}, {1e300, -1e300}}))};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    CMapCode& converter = Converter();
    try {
        if (converter.LoadZoneTable(CString(kPath)) != 0) {
            return;
        }
        for (const int zone : {0, 1, 4, MAP_CODE_ZONE_COUNT - 1}) {
            double latitude = 0.0;
            double longitude = 0.0;
            if (converter.CodeToLatLon(zone, 123, 456, 3, 7, &latitude, &longitude) == 0) {
                ToCodeAndBack(converter, latitude, longitude);
            }
            if (converter.CodeToLatLon(zone, 899, 899, -1, -1, &latitude, &longitude) == 0) {
                ToCodeAndBack(converter, latitude, longitude);
            }
        }
        ToCodeAndBack(converter, 35.1, 139.1);
        ToCodeAndBack(converter, 35.25, 139.25);
    } catch (CException& e) {
        e.Delete();
    }
}
