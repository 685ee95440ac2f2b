#include "common/common_services.h"
#include "common/truncate.h"
#include "platform/draw/cdc.h"

#include <cmath>

namespace {

// Degrees to radians as the arrows have always turned: this factor lies two units in the last place below
// the double nearest to pi / 180, and the truncated offsets depend on it.
constexpr double kRadiansPerDegree = 0.01745329251994329;

// Gap between two words on a line, and the extra space between lines.
constexpr std::int32_t kWordGap = 5;
constexpr std::int32_t kLineGap = 2;

} // namespace

void CCommonServices::DrawArrow(CDC* dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::int32_t shaftHalfWidth, std::int32_t /*unused*/, COLORREF colour,
                                std::int32_t headLength, std::int32_t headHalfWidth) const {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double length = std::trunc(std::sqrt(dx * dx + dy * dy));
    // An arrow without length has no direction to point in.
    if (length == 0.0)
        return;
    const POINT from{x1, y1};
    const POINT tip{x2, y2};
    const double bearing = GetScreenBearing(&from, &tip);

    // The neck, where the head begins, headLength back from the tip.
    const std::int32_t neckX = x2 + TruncateToInt32(-dx / length * headLength);
    const std::int32_t neckY = y2 + TruncateToInt32(-dy / length * headLength);
    // Offsets to the right of the direction, for the shaft and for the head.
    const double across = (bearing + 90.0) * kRadiansPerDegree;
    const double rightX = std::sin(across);
    const double rightY = -std::cos(across);
    const std::int32_t shaftX = TruncateToInt32(rightX * shaftHalfWidth);
    const std::int32_t shaftY = TruncateToInt32(rightY * shaftHalfWidth);
    const std::int32_t headX = TruncateToInt32(rightX * headHalfWidth);
    const std::int32_t headY = TruncateToInt32(rightY * headHalfWidth);

    const POINT outline[7] = {
        {x1 + shaftX, y1 + shaftY},     {neckX + shaftX, neckY + shaftY},
        {neckX + headX, neckY + headY}, {x2, y2},
        {neckX - headX, neckY - headY}, {neckX - shaftX, neckY - shaftY},
        {x1 - shaftX, y1 - shaftY},
    };
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Polygon(outline, 7);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CCommonServices::DrawArrowAt(CDC* dc, std::int32_t centreX, std::int32_t centreY, std::int32_t radius,
                                  double heading, std::int32_t shaftHalfWidth, std::int32_t unused,
                                  COLORREF colour, std::int32_t headLength,
                                  std::int32_t headHalfWidth) const {
    const double back = (heading + 180.0) * kRadiansPerDegree;
    const double ahead = heading * kRadiansPerDegree;
    DrawArrow(dc, centreX + TruncateToInt32(std::sin(back) * radius),
              centreY - TruncateToInt32(std::cos(back) * radius),
              centreX + TruncateToInt32(std::sin(ahead) * radius),
              centreY - TruncateToInt32(std::cos(ahead) * radius), shaftHalfWidth, unused, colour, headLength,
              headHalfWidth);
}

std::int32_t CCommonServices::DrawWrappedWords(CDC* dc, RECT rect, const CString* words, std::int32_t count,
                                               std::int32_t draw) const {
    RECT cursor = rect;
    std::int32_t placed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const CSize size = dc->GetTextExtent(words[i]);
        // A word that no line can hold is passed over.
        if (size.cx >= rect.right - rect.left)
            continue;
        cursor.right = cursor.left + size.cx;
        if (cursor.right > rect.right) {
            cursor.left = rect.left;
            cursor.right = cursor.left + size.cx;
            cursor.top += size.cy + kLineGap;
            cursor.bottom = cursor.top + size.cy + kLineGap;
            if (cursor.bottom > rect.bottom)
                break;
        }
        if (draw == 1)
            dc->DrawText(words[i], &cursor, 0);
        cursor.left = cursor.right + kWordGap;
        ++placed;
    }
    return placed;
}

std::int32_t CCommonServices::RoundChartRange(double* max, double* min) const {
    if (*max == 0.0 && *min == 0.0)
        return 0;
    const double spread = std::fabs(*max - *min);
    // Equal ends give no step to round to.
    if (!(spread > 0.0) || !std::isfinite(spread))
        return 0;
    // A quotient of natural logarithms: for a spread of exactly 1000 it falls just below 3.
    const double exponent = std::floor(std::log(spread) / std::log(10.0));
    double multiple = 1.0;
    if (std::fabs(*min) < 10.0 || std::fabs(*max) < 10.0)
        multiple = 5.0;
    else if (spread < 100.0)
        multiple = 10.0;
    else if (spread < 1000.0)
        multiple = 5.0;
    const double step = multiple * std::pow(10.0, exponent - 1.0);
    *min = std::floor(*min / step + 0.0001) * step;
    *max = std::floor(*max / step + 0.9999) * step;
    return 1;
}

CString CCommonServices::FormatDistance(double metres) const {
    CString text;
    if (metres < 1000.0)
        text.Format(u"%dm", TruncateToInt32(metres));
    else if (metres < 10000.0)
        text.Format(u"%.1fkm", TruncateToInt32(metres / 100.0) / 10.0);
    else
        text.Format(u"%dkm", TruncateToInt32(metres / 1000.0));
    return text;
}
