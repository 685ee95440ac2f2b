// How far apart two colours read: the contrast ratio of the web's accessibility guidelines, from 1 (the
// same) to 21 (black on white); 4.5 : 1 is their mark for small text, 3 : 1 for lines and symbols.
#pragma once

#include "platform/base/wintypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

inline double ContrastRatio(COLORREF a, COLORREF b) {
    const auto relative = [](COLORREF colour) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) +
               0.0722 * linear(GetBValue(colour));
    };
    const double la = relative(a);
    const double lb = relative(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour as "#rrggbb", for messages.
inline std::string Hex(COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}
