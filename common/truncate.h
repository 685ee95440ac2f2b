// Truncation of floating-point results to integers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero and saturates at the ends of the 32-bit range (NaN gives 0), as the device's
// processor converts; a plain cast of a value outside the range would be undefined.
inline std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}
