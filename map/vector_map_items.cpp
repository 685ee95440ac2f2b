#include "map/vector_map_items.h"

#include "common/navi_common.h"

#include <string>

namespace {

constexpr int PEN_STYLE_DASHES = 4;
constexpr int PEN_STYLE_TICKS = 5;

} // namespace

void DrawStyledLine(CDC& dc, CNaviCommon& common, const CMapViewport& view, const POINT* points, int count,
                    int penStyle, int penPattern) {
    if (count < 2) {
        return;
    }
    const int low = penPattern & 0x0F;
    const int high = (penPattern >> 4) & 0x0F;
    const RECT clip = view.m_ScreenRect;
    switch (penStyle) {
    case PEN_STYLE_DASHES:
        common.DrawDashedPolyline(&dc, points, count, low, low, &clip);
        break;
    case PEN_STYLE_TICKS:
        common.DrawTickedPolyline(&dc, points, count, high, low, &clip);
        break;
    default:
        dc.Polyline(points, count);
        break;
    }
}

CString RecordText(const ShortText& text) {
    std::u16string characters(static_cast<std::size_t>(text.byteLength / 2), u'\0');
    for (std::size_t i = 0; i < characters.size(); ++i) {
        characters[i] = static_cast<char16_t>(text.text[2 * i] | (text.text[2 * i + 1] << 8));
    }
    return CString(std::move(characters));
}
