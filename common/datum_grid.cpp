// The datum table of CDatumGrid and the conversions between the Tokyo datum and JGD2000.
#include "common/datum_grid.h"

#include "common/truncate.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr double PI = 3.141592653589793;
constexpr double MICRO_ARC_SECONDS = 1000000.0;

// Shift of the Tokyo datum's centre to the JGD2000 (GRS80) centre, in metres.
constexpr double SHIFT_X = -146.414;
constexpr double SHIFT_Y = 507.337;
constexpr double SHIFT_Z = 680.507;

struct Geocentric {
    double x;
    double y;
    double z;
};

Geocentric ToGeocentric(const EllipsoidParameters& e, double phi, double lambda, double height) {
    const double a = e.a * 1000.0;
    const double sinPhi = std::sin(phi);
    const double n = a / std::sqrt(1.0 - e.e2 * sinPhi * sinPhi);
    return {(n + height) * std::cos(phi) * std::cos(lambda), (n + height) * std::cos(phi) * std::sin(lambda),
            (n * (1.0 - e.e2) + height) * sinPhi};
}

Geocentric Shifted(const Geocentric& g, double sign) {
    return {g.x + sign * SHIFT_X, g.y + sign * SHIFT_Y, g.z + sign * SHIFT_Z};
}

// Geodetic latitude, longitude (radians) and height (metres) of a geocentric position, in closed form.
// A position on the polar axis has no longitude; the outputs then stay 0.
void ToGeodetic(const EllipsoidParameters& e, const Geocentric& g, double* phi, double* lambda,
                double* height) {
    *phi = 0.0;
    *lambda = 0.0;
    *height = 0.0;
    const double p = std::sqrt(g.x * g.x + g.y * g.y);
    if (p == 0.0) {
        return;
    }
    *lambda = std::atan2(g.y, g.x);
    const double r = std::sqrt(p * p + g.z * g.z);
    const double a = e.a * 1000.0;
    const double f = 1.0 / e.inverseFlattening;
    const double mu = std::atan((g.z / p) * ((1.0 - f) + e.e2 * a / r));
    const double sinMu = std::sin(mu);
    const double cosMu = std::cos(mu);
    *phi = std::atan((g.z * (1.0 - f) + e.e2 * a * sinMu * sinMu * sinMu) /
                     ((1.0 - f) * (p - e.e2 * a * cosMu * cosMu * cosMu)));
    const double sinPhi = std::sin(*phi);
    *height = p * std::cos(*phi) + g.z * sinPhi - a * std::sqrt(1.0 - e.e2 * sinPhi * sinPhi);
}

double ToRadians(double degrees) {
    return degrees / 180.0 * PI;
}

double ToDegrees(double radians) {
    return radians / PI * 180.0;
}

} // namespace

CDatumGrid::CDatumGrid() {
    // The geocentric shift needs the ellipsoids even when no table is ever read.
    InitEllipsoids();
}

CDatumGrid::CDatumGrid(CString /*path*/) : CDatumGrid() {}

void CDatumGrid::Load(CString path) {
    // The table held before goes first, so that two tables never take memory at once.
    std::vector<DatumShiftRecord>().swap(m_Table);
    if (!ReadTableFile(path)) {
        std::vector<DatumShiftRecord>().swap(m_Table);
    }
}

bool CDatumGrid::ReadTableFile(const CString& path) {
    InitEllipsoids();
    const std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path, u"rb"), &std::fclose);
    if (!file) {
        return false;
    }
    // The header's third word counts the records, the header itself included: the whole array from the
    // header on is one table sorted by key.
    std::uint8_t header[DATUM_RECORD_SIZE];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
        return false;
    }
    const std::int32_t count = ReadInt32Le(header + 8);
    if (count < 1) {
        return false;
    }
    // A count the file cannot hold is refused before anything is allocated for it.
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        return false;
    }
    const long fileSize = std::ftell(file.get());
    if (fileSize < 0 ||
        static_cast<std::size_t>(count) > static_cast<std::size_t>(fileSize) / DATUM_RECORD_SIZE ||
        std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return false;
    }
    try {
        m_Table.resize(static_cast<std::size_t>(count));
    } catch (CMemoryException& e) {
        e.Delete();
        return false;
    }
    if (std::fread(m_Table.data(), DATUM_RECORD_SIZE, m_Table.size(), file.get()) != m_Table.size()) {
        return false;
    }
    // The records were read as they lie in the file, little-endian.
    for (DatumShiftRecord& record : m_Table) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
        record = {ReadInt32Le(bytes), ReadInt32Le(bytes + 4), ReadInt32Le(bytes + 8)};
    }
    return true;
}

int CDatumGrid::Lookup(std::int32_t key, double* latShift, double* lonShift) const {
    if (m_Table.empty()) {
        return 0;
    }
    // First record whose key is not below the one asked for, or the last record.
    const auto last = m_Table.end() - 1;
    const auto found =
        std::lower_bound(m_Table.begin(), last, key,
                         [](const DatumShiftRecord& record, std::int32_t k) { return record.key < k; });
    *latShift = found->latShift / MICRO_ARC_SECONDS;
    *lonShift = found->lonShift / MICRO_ARC_SECONDS;
    return found->key == key ? 1 : 0;
}

int CDatumGrid::GetMeshKey(double latitude, double longitude, std::uint32_t* key, double* secondsNorth,
                           double* secondsEast) const {
    const double latSeconds = latitude * 3600.0;
    const double lonSeconds = longitude * 3600.0;
    const double yy = std::trunc(latSeconds / 2400.0);
    const double degrees = std::trunc(longitude);
    const double y = std::trunc((latSeconds - yy * 2400.0) / 300.0);
    const double x = std::trunc((lonSeconds - degrees * 3600.0) / 450.0);
    *key = static_cast<std::uint32_t>(TruncateToInt32((yy * 100.0 + degrees - 100.0) * 100.0 + y * 10.0 + x));

    // Seconds inside the third-level cell (30 by 45 seconds).
    const double north = latSeconds - std::trunc(latSeconds / 300.0) * 300.0;
    *secondsNorth = north - std::trunc(north / 30.0) * 30.0;
    const double east = lonSeconds - std::trunc(lonSeconds / 450.0) * 450.0;
    *secondsEast = east - std::trunc(east / 45.0) * 45.0;
    return 0;
}

int CDatumGrid::GetNeighbourKey(int columns, int rows, std::int32_t key, std::int32_t* outKey) const {
    // Second-level column and row of the key YYXXyx, moved, then split again: the moves carry into the
    // first-level digits.
    const int column = (key / 100 % 100) * 8 + key % 10 + columns;
    const int row = (key / 10000) * 8 + key / 10 % 10 + rows;
    const auto floorDiv = [](int value) { return value >= 0 ? value / 8 : -((7 - value) / 8); };
    const int xx = floorDiv(column);
    const int yy = floorDiv(row);
    *outKey = yy * 10000 + xx * 100 + (row - yy * 8) * 10 + (column - xx * 8);
    return 0;
}

bool CDatumGrid::FindShift(double latitude, double longitude, double* latShift, double* lonShift) const {
    if (m_Table.empty()) {
        return false;
    }
    std::uint32_t key = 0;
    double secondsNorth = 0.0;
    double secondsEast = 0.0;
    GetMeshKey(latitude, longitude, &key, &secondsNorth, &secondsEast);
    double lat = 0.0;
    double lon = 0.0;
    if (Lookup(static_cast<std::int32_t>(key), &lat, &lon) == 0) {
        // The nearest covered mesh around the point, row by row from the south-west; the first one wins.
        bool found = false;
        for (int rows = -1; rows <= 1 && !found; ++rows) {
            for (int columns = -1; columns <= 1 && !found; ++columns) {
                std::int32_t neighbour = 0;
                GetNeighbourKey(columns, rows, static_cast<std::int32_t>(key), &neighbour);
                found = Lookup(neighbour, &lat, &lon) != 0;
            }
        }
        if (!found) {
            return false;
        }
    }
    *latShift = lat;
    *lonShift = lon;
    return true;
}

bool CDatumGrid::ShiftByTable(double latitude, double longitude, double direction, double* outLatitude,
                              double* outLongitude) const {
    double latShift = 0.0;
    double lonShift = 0.0;
    if (!FindShift(latitude, longitude, &latShift, &lonShift)) {
        return false;
    }
    *outLatitude = latitude + direction * latShift / 3600.0;
    *outLongitude = longitude + direction * lonShift / 3600.0;
    return true;
}

int CDatumGrid::TokyoToJgd(double latitude, double longitude, double* outLatitude,
                           double* outLongitude) const {
    if (ShiftByTable(latitude, longitude, 1.0, outLatitude, outLongitude)) {
        return 1;
    }
    TokyoToJgdByShift(latitude, longitude, outLatitude, outLongitude);
    return 0;
}

int CDatumGrid::JgdToTokyo(double latitude, double longitude, double* outLatitude,
                           double* outLongitude) const {
    if (ShiftByTable(latitude, longitude, -1.0, outLatitude, outLongitude)) {
        return 1;
    }
    JgdToTokyoByShift(latitude, longitude, outLatitude, outLongitude);
    return 0;
}

void CDatumGrid::TokyoToJgdByShift(double latitude, double longitude, double* outLatitude,
                                   double* outLongitude) const {
    const Geocentric tokyo = ToGeocentric(m_Bessel, ToRadians(latitude), ToRadians(longitude), 0.0);
    double phi = 0.0;
    double lambda = 0.0;
    double height = 0.0;
    ToGeodetic(m_Grs80, Shifted(tokyo, 1.0), &phi, &lambda, &height);
    *outLatitude = ToDegrees(phi);
    *outLongitude = ToDegrees(lambda);
}

void CDatumGrid::JgdToTokyoByShift(double latitude, double longitude, double* outLatitude,
                                   double* outLongitude) const {
    const double phi = ToRadians(latitude);
    const double lambda = ToRadians(longitude);
    double tokyoPhi = 0.0;
    double tokyoLambda = 0.0;
    double tokyoHeight = 0.0;
    ToGeodetic(m_Bessel, Shifted(ToGeocentric(m_Grs80, phi, lambda, 0.0), -1.0), &tokyoPhi, &tokyoLambda,
               &tokyoHeight);
    // Again from below the GRS80 surface by the height found, so that the result lies on the Bessel surface.
    ToGeodetic(m_Bessel, Shifted(ToGeocentric(m_Grs80, phi, lambda, -tokyoHeight), -1.0), &tokyoPhi,
               &tokyoLambda, &tokyoHeight);
    *outLatitude = ToDegrees(tokyoPhi);
    *outLongitude = ToDegrees(tokyoLambda);
}
