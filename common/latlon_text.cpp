// Latitude and longitude as text: degrees, minutes, seconds and milli-seconds.
#include "common/navi_common.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t MILLI_SECONDS_PER_DEGREE = 3600000;

} // namespace

CString CNaviCommon::FormatDms(double degrees) const {
    // Truncated toward zero to whole milli-arc-seconds, never rounded: a value just below a second shows
    // the second below. The sign is dropped; FormatLatLon shows it as N/S or E/W.
    const double scaled = std::fabs(degrees * static_cast<double>(MILLI_SECONDS_PER_DEGREE));
    const std::int64_t v = std::isnan(scaled) ? 0 : static_cast<std::int64_t>(std::min(scaled, 9.0e18));
    CString text;
    text.Format(u"%d.%02d.%02d.%03d", static_cast<int>(v / MILLI_SECONDS_PER_DEGREE),
                static_cast<int>(v % MILLI_SECONDS_PER_DEGREE / 60000), static_cast<int>(v % 60000 / 1000),
                static_cast<int>(v % 1000));
    return text;
}

CString CNaviCommon::FormatLatLon(double latitude, double longitude) const {
    CString text;
    text.Format(u"%s%s %s%s", latitude >= 0 ? u"N" : u"S", FormatDms(latitude), longitude >= 0 ? u"E" : u"W",
                FormatDms(longitude));
    return text;
}
