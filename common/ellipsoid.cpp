// Ellipsoid constants, the transverse Mercator projection and the shape of a mesh on the ground.
#include "common/datum_grid.h"
#include "common/truncate.h"

#include <cmath>

namespace {

constexpr double PI = 3.141592653589793;

// GetUtmCentralMeridian and GetMeshAspect work in degrees; only the trigonometry in LatLonToUtm
// needs radians, so the conversion happens there and nowhere earlier.
double ToRadians(double degrees) {
    return degrees / 180.0 * PI;
}

// Derives every other constant from the semi-major axis a and the inverse flattening, so the two
// inputs must belong to the same ellipsoid. Lengths keep the unit of a, which is kilometres in
// InitEllipsoids; e2, secondE2 and the arc factors have no unit. The inverse flattening must not
// be zero, because it is a divisor.
void FillEllipsoid(EllipsoidParameters& p, double a, double inverseFlattening) {
    p.a = a;
    p.inverseFlattening = inverseFlattening;
    p.b = a - a / inverseFlattening;
    // This is f (2 - f) with f = 1 / inverseFlattening. For 298.257222101 it gives about
    // 0.00669438, the e2 that LatLonToUtm writes out as a constant.
    p.e2 = (2.0 * inverseFlattening - 1.0) / inverseFlattening / inverseFlattening;
    p.secondE2 = p.e2 / (1.0 - p.e2);
    p.aOneMinusE2 = a * (1.0 - p.e2);
    // Equal to a * a / b, the radius of curvature at the pole: about 6399.594 km for the first
    // ellipsoid below.
    p.c = a / std::sqrt(1.0 - p.e2);

    // Meridian arc M = a (1 - e2) (A phi - B/2 sin 2phi + C/4 sin 4phi - ... + I/16 sin 16phi).
    const double e2 = p.e2;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double e8 = e6 * e2;
    const double e10 = e8 * e2;
    const double e12 = e10 * e2;
    const double e14 = e12 * e2;
    const double e16 = e14 * e2;
    // Each factor is a power series in e2 cut off after e16. The first term moves up one power per
    // letter, from e2 in arcB to e16 in arcI, so arcI has a single term. With e2 = 0, a sphere,
    // arcA would be 1 and the others 0.
    p.arcA = 1.0 + 3.0 / 4.0 * e2 + 45.0 / 64.0 * e4 + 175.0 / 256.0 * e6 + 11025.0 / 16384.0 * e8 +
             43659.0 / 65536.0 * e10 + 693693.0 / 1048576.0 * e12 + 19324305.0 / 29360128.0 * e14 +
             4927697775.0 / 7516192768.0 * e16;
    p.arcB = 3.0 / 4.0 * e2 + 15.0 / 16.0 * e4 + 525.0 / 512.0 * e6 + 2205.0 / 2048.0 * e8 +
             72765.0 / 65536.0 * e10 + 297297.0 / 262144.0 * e12 + 135270135.0 / 117440512.0 * e14 +
             547521975.0 / 469762048.0 * e16;
    p.arcC = 15.0 / 64.0 * e4 + 105.0 / 256.0 * e6 + 2205.0 / 4096.0 * e8 + 10395.0 / 16384.0 * e10 +
             1486485.0 / 2097152.0 * e12 + 45090045.0 / 58720256.0 * e14 + 766530765.0 / 939524096.0 * e16;
    p.arcD = 35.0 / 512.0 * e6 + 315.0 / 2048.0 * e8 + 31185.0 / 131072.0 * e10 + 165165.0 / 524288.0 * e12 +
             45090045.0 / 117440512.0 * e14 + 209053845.0 / 469762048.0 * e16;
    p.arcE = 315.0 / 16384.0 * e8 + 3465.0 / 65536.0 * e10 + 99099.0 / 1048576.0 * e12 +
             4099095.0 / 29360128.0 * e14 + 348423075.0 / 1879048192.0 * e16;
    p.arcF = 693.0 / 131072.0 * e10 + 9009.0 / 524288.0 * e12 + 4099095.0 / 117440512.0 * e14 +
             26801775.0 / 469762048.0 * e16;
    p.arcG = 3003.0 / 2097152.0 * e12 + 315315.0 / 58720256.0 * e14 + 11486475.0 / 939524096.0 * e16;
    p.arcH = 45045.0 / 117440512.0 * e14 + 765765.0 / 469762048.0 * e16;
    p.arcI = 765765.0 / 7516192768.0 * e16;
}

} // namespace

void CDatumGrid::InitEllipsoids() {
    FillEllipsoid(m_Grs80, 6378.137, 298.257222101);
    FillEllipsoid(m_Bessel, 6377.397155, 299.152813);
}

int CDatumGrid::GetUtmCentralMeridian(double longitude, std::int16_t* centralMeridian) const {
    // Integer division drops the remainder, which puts whole degrees 138 to 143 into one zone: 139
    // / 6 * 6 + 3 = 141. A longitude of exactly 144 already belongs to the next zone and gives
    // 147.
    const auto degrees = static_cast<std::int16_t>(TruncateToInt32(longitude));
    *centralMeridian = static_cast<std::int16_t>(degrees / 6 * 6 + 3);
    return 0;
}

// Projects onto the zone of the central meridian passed in, even when the point lies outside it,
// and answers metres. It uses its own constants instead of m_Grs80, so it does not depend on
// InitEllipsoids having run.
int CDatumGrid::LatLonToUtm(double latitude, double longitude, std::int16_t centralMeridian, double* easting,
                            double* northing) const {
    // GRS80: semi-major axis (km), e2, e'2 and (1 - e2), with the meridian-arc factors of that ellipsoid.
    constexpr double a = 6378.137;
    constexpr double e2 = 0.006694380023018;
    constexpr double secondE2 = 0.006739496775598;
    constexpr double oneMinusE2 = 0.993305619976982;
    constexpr double scale = 0.9996;
    constexpr double falseEastingKm = 500.0;

    const double phi = ToRadians(latitude);
    const double dLambda = ToRadians(longitude) - ToRadians(centralMeridian);
    const double s = std::sin(phi);
    const double c = std::cos(phi);
    // From here t is the squared tangent of the latitude, aa the longitude difference scaled by
    // the cosine, cc the second eccentricity term and n the radius of curvature across the
    // meridian, in kilometres.
    const double t = std::tan(phi) * std::tan(phi);
    const double aa = dLambda * c;
    const double cc = secondE2 * c * c;
    const double n = a / std::sqrt(1.0 - e2 * s * s);

    // Length of the meridian from the equator to phi. The sine terms alternate in sign and are
    // divided by their own multiple of phi, as in the series in FillEllipsoid, but stop at 10 phi.
    const double m = (1.005052501813087 * phi - 0.005063108622224 * std::sin(2.0 * phi) / 2.0 +
                      1.0627590263e-5 * std::sin(4.0 * phi) / 4.0 - 2.0820379e-8 * std::sin(6.0 * phi) / 6.0 +
                      3.9324e-11 * std::sin(8.0 * phi) / 8.0 - 7.1e-14 * std::sin(10.0 * phi) / 10.0) *
                     a * oneMinusE2;

    // The northing and easting corrections are nested polynomials in a2. The divisors multiply up:
    // 2 * 12 = 24 for the fourth power of aa and 24 * 30 = 720 for the sixth. On the central
    // meridian aa is 0, which leaves the scaled arc as northing and 500000 m as easting.
    const double a2 = aa * aa;
    const double q = (61.0 - 58.0 * t + t * t + 270.0 * cc - 330.0 * t * cc) * a2 / 30.0 + 5.0 - t;
    const double r = ((q + 4.0 * cc) * a2 / 12.0 + 1.0) * n * s;
    *northing = scale * (r * dLambda * aa * 0.5 + m) * 1000.0;

    const double p =
        ((5.0 - 18.0 * t + t * t + 14.0 * cc - 58.0 * t * cc) * a2 * 0.05 + 1.0 - t + cc) * a2 / 6.0 + 1.0;
    *easting = (scale * p * n * aa + falseEastingKm) * 1000.0;
    return 0;
}

// Answers ground height divided by ground width. At 35 degrees north, near the central meridian, a
// mesh is about 9.2 km by 11.4 km, so the result is near 0.81. For a name that cannot be
// converted, the aspect stays 0 and the code from MeshNameToLatLon is passed on.
int CDatumGrid::GetMeshAspect(const char* name, double* aspect) const {
    *aspect = 0.0;
    double southLat = 0.0;
    double westLon = 0.0;
    const int result = MeshNameToLatLon(name, &southLat, &westLon);
    if (result != 0) {
        return result;
    }
    // One second-level mesh: 5 minutes of latitude by 7.5 minutes of longitude.
    const double northLat = southLat + 0.08333333333333333;
    const double eastLon = westLon + 0.125;
    std::int16_t centralMeridian = 0;
    // Both corners must use the zone of the west edge. For a mesh from 143.875 to 144.0 the east
    // edge alone would give 147 instead of 141, and eastings from two different origins cannot be
    // subtracted.
    GetUtmCentralMeridian(westLon, &centralMeridian);
    double westEasting = 0.0;
    double southNorthing = 0.0;
    double eastEasting = 0.0;
    double northNorthing = 0.0;
    LatLonToUtm(southLat, westLon, centralMeridian, &westEasting, &southNorthing);
    LatLonToUtm(northLat, eastLon, centralMeridian, &eastEasting, &northNorthing);
    *aspect = (northNorthing - southNorthing) / (eastEasting - westEasting);
    return 0;
}
