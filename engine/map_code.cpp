/*
 * Converts positions to map codes and back by splitting a quarter-degree zone into ever smaller
 * squares. The constructor loads the table of zone corners, and both conversions depend on it:
 * with no zones loaded, each of them returns -1. Encoding finds the zone, takes whole seconds for
 * the two parts and thirds of the remaining fraction for the digits. Decoding validates the fields
 * and adds the same steps back onto the corner. The two digit tables are inverses of each other
 * and must be changed together.
 */
#include "engine/map_code.h"

#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr double SECONDS_PER_DEGREE = 3600.0;
constexpr int ZONE_SECONDS = 900;
constexpr int CELL_SECONDS = 30;
// Added to a position decoded with digits, in seconds, so that it lies near the middle of its 1/9-second
// cell rather than on its corner.
constexpr double DIGIT_CELL_CENTRE = 0.05555;

// The third (0..2) that a fraction of 0 up to 1 falls into, and the fraction left inside that third.
int Third(double fraction, double* rest) {
    // A fraction of 0.5 gives 1.5, so third 1 with 0.5 left over, which can be split again for the
    // next digit. The clamp keeps the result usable in an index into nine cells.
    const double scaled = fraction * 3.0;
    const int third = std::clamp(static_cast<int>(scaled), 0, 2);
    *rest = scaled - third;
    return third;
}

} // namespace

CMapCode::CMapCode(CNaviCommon* common, CString tablePath)
    : m_pCommon(common), m_DigitOfCell{5, 6, 7, 8, 0, 1, 2, 3, 4}, m_CellOfDigit{4, 5, 6, 7, 8, 0, 1, 2, 3} {
    // Every failure code ends in the same exception, lack of memory included, since LoadZoneTable
    // has by then deleted the memory exception and returned -2.
    if (LoadZoneTable(tablePath) != 0) {
        AfxThrowUserException();
    }
}

CMapCode::~CMapCode() = default;

int CMapCode::LoadZoneTable(CString path) {
    // The old zones are released before the file is tried, so a failed reload leaves no zones
    // rather than the previous ones.
    std::vector<MapCodeZone>().swap(m_Zones);
    try {
        const std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path, u"rb"), &std::fclose);
        if (!file) {
            return -1;
        }
        std::vector<MapCodeZone> zones;
        zones.reserve(MAP_CODE_ZONE_COUNT);
        std::uint8_t record[MAP_CODE_ZONE_RECORD_SIZE];
        for (int i = 0; i < MAP_CODE_ZONE_COUNT; ++i) {
            // Records gather in a local vector, and a short read returns before m_Zones is
            // touched, so a partial table is never kept.
            if (std::fread(record, 1, sizeof record, file.get()) != sizeof record) {
                return -3;
            }
            zones.push_back({ReadDoubleLe(record), ReadDoubleLe(record + 8)});
        }
        m_Zones = std::move(zones);
        return 0;
    } catch (CMemoryException& e) {
        e.Delete();
        return -2;
    }
}

int CMapCode::LatLonToCode(double latitude, double longitude, int* zone, int* part1, int* part2, int* digit1,
                           int* digit2) const {
    // The first zone that holds the position; a zone's north and east edges belong to the zones beyond, so
    // a point on them never gets seconds of 900.
    const auto found = std::find_if(m_Zones.begin(), m_Zones.end(), [&](const MapCodeZone& z) {
        // The lower bounds are inclusive and the upper ones exclusive. A NaN coordinate fails
        // these comparisons and so finds no zone.
        return z.south <= latitude && latitude < z.south + MAP_CODE_ZONE_SIZE_DEGREES &&
               z.west <= longitude && longitude < z.west + MAP_CODE_ZONE_SIZE_DEGREES;
    });
    if (found == m_Zones.end()) {
        return -1;
    }
    // Seconds from the zone's corner. Rounding can carry a position just inside the north or east edge to
    // 900.0 seconds: it is kept inside the zone's last cell.
    const double lastInside = std::nextafter(static_cast<double>(ZONE_SECONDS), 0.0);
    const double a = std::min((latitude - found->south) * SECONDS_PER_DEGREE, lastInside);
    const double b = std::min((longitude - found->west) * SECONDS_PER_DEGREE, lastInside);
    // For 125.5 seconds north and 47.25 east of the corner, the whole seconds are 125 and 47. Part
    // 1 is 4 x 30 + 1 = 121 and part 2 is 5 x 30 + 17 = 167.
    const int latSeconds = static_cast<int>(a);
    const int lonSeconds = static_cast<int>(b);
    *zone = static_cast<int>(found - m_Zones.begin());
    *part1 = latSeconds / CELL_SECONDS * CELL_SECONDS + lonSeconds / CELL_SECONDS;
    *part2 = latSeconds % CELL_SECONDS * CELL_SECONDS + lonSeconds % CELL_SECONDS;
    if (digit1 != nullptr && digit2 != nullptr) {
        double latRest = 0.0;
        double lonRest = 0.0;
        // Continuing with fractions 0.5 and 0.25, the first thirds are 1 and 0, cell 3, digit 8.
        // The remainders 0.5 and 0.75 give thirds 1 and 2, cell 5, digit 1.
        const int k1 = Third(a - latSeconds, &latRest);
        const int k2 = Third(b - lonSeconds, &lonRest);
        double unused = 0.0;
        const int m1 = Third(latRest, &unused);
        const int m2 = Third(lonRest, &unused);
        *digit1 = m_DigitOfCell[static_cast<std::size_t>(k1 * 3 + k2)];
        *digit2 = m_DigitOfCell[static_cast<std::size_t>(m1 * 3 + m2)];
    }
    return 0;
}

int CMapCode::CodeToLatLon(int zone, int part1, int part2, int digit1, int digit2, double* latitude,
                           double* longitude) const {
    if (zone < 0 || zone >= static_cast<int>(m_Zones.size())) {
        return -1;
    }
    if (part1 < 0 || part1 >= ZONE_SECONDS) {
        return -2;
    }
    if (part2 < 0 || part2 >= ZONE_SECONDS) {
        return -3;
    }
    if (digit1 < -1 || digit1 > 8) {
        return -4;
    }
    if (digit2 < -1 || digit2 > 8) {
        return -5;
    }
    const MapCodeZone& z = m_Zones[static_cast<std::size_t>(zone)];
    // The divisions inside the brackets are integer ones and must come before the division by the
    // floating-point constant. Parts 121 and 167 give back 4 x 30 + 5 = 125 seconds north and 1 x
    // 30 + 17 = 47 east.
    double lat =
        z.south + ((part1 / CELL_SECONDS) * CELL_SECONDS + part2 / CELL_SECONDS) / SECONDS_PER_DEGREE;
    double lon = z.west + ((part1 % CELL_SECONDS) * CELL_SECONDS + part2 % CELL_SECONDS) / SECONDS_PER_DEGREE;
    // If either digit is -1, the other is ignored as well and the result is the corner of the
    // 1-second cell.
    if (digit1 >= 0 && digit2 >= 0) {
        const int i1 = m_CellOfDigit[static_cast<std::size_t>(digit1)];
        const int i2 = m_CellOfDigit[static_cast<std::size_t>(digit2)];
        // Digits 8 and 1 map back to cells 3 and 5, which adds 1/3 + 1/9 + 0.05555, about 0.5
        // seconds, to the latitude.
        lat += ((i1 / 3) / 3.0 + (i2 / 3) / 9.0 + DIGIT_CELL_CENTRE) / SECONDS_PER_DEGREE;
        lon += ((i1 % 3) / 3.0 + (i2 % 3) / 9.0 + DIGIT_CELL_CENTRE) / SECONDS_PER_DEGREE;
    }
    *latitude = lat;
    *longitude = lon;
    return 0;
}

void CMapCode::FormatCode(CString& text, int zone, int part1, int part2) const {
    if (zone != 0) {
        text.Format(u"%d %03d %03d", zone, part1, part2);
    } else {
        text.Format(u"%03d %03d", part1, part2);
    }
}

void CMapCode::FormatCodeWithDigits(CString& text, int zone, int part1, int part2, int digit1,
                                    int digit2) const {
    // The digits are printed as given, so both must be 0 to 8 for the two-character form; a -1
    // would appear with its sign.
    if (zone != 0) {
        text.Format(u"%d %03d %03d * %d%d", zone, part1, part2, digit1, digit2);
    } else {
        text.Format(u"%03d %03d * %d%d", part1, part2, digit1, digit2);
    }
}
