/*
 * Draws outlined text and the dashed and ticked polylines of the map. The text functions paint
 * shifted copies before the final text. Both polyline functions leave the stepping along the
 * points to WalkPolyline and pass it callbacks that draw at the places it reports and answer the
 * distance to use next.
 */
#include "common/map_drawing_primitives.h"

#include "common/navi_common.h"
#include "common/polyline_walk.h"
#include "platform/draw/cdc.h"

namespace {

// The right and bottom edges lie outside, as is usual for a RECT, so an empty rectangle holds no
// point.
bool Inside(const RECT& clip, POINT point) {
    return clip.left <= point.x && point.x < clip.right && clip.top <= point.y && point.y < clip.bottom;
}

} // namespace

int DrawOutlinedChars(CDC* dc, LPCWSTR text, int length, CRect* rect, UINT format, COLORREF textColour,
                      COLORREF outlineColour) {
    // The outline copies one pixel above, right, below and left; each step moves from the previous place.
    static constexpr POINT kSteps[] = {{0, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    dc->SetTextColor(outlineColour);
    for (const POINT step : kSteps) {
        rect->OffsetRect(step.x, step.y);
        dc->DrawText(text, length, rect, format);
    }
    dc->SetTextColor(textColour);
    // The steps put the copies at (0, -1), (1, 0), (0, 1) and (-1, 0) from the start, so one pixel
    // to the right restores the caller's rectangle. The text must come last to cover the copies.
    rect->OffsetRect(1, 0);
    // The 2 adds the outline's rows above and below to the height DrawText answers.
    return dc->DrawText(text, length, rect, format) + 2;
}

int DrawOutlinedText(CDC* dc, const CString& text, CRect* rect, UINT format, COLORREF textColour,
                     COLORREF outlineColour) {
    return DrawOutlinedChars(dc, text, text.GetLength(), rect, format, textColour, outlineColour);
}

void CNaviCommon::DrawDashedPolyline(CDC* dc, const POINT* points, int count, int first, int second,
                                     const RECT* clip) {
    if (!dc || !points || count < 1 || !clip)
        return;
    dc->MoveTo(points[0]);
    // Without a positive length the pattern would never advance.
    if (first < 0 || second < 0 || (first == 0 && second == 0))
        return;
    POINT previous = points[0];
    bool previousInside = Inside(*clip, previous);
    bool drawing = true;
    // A piece is drawn when one of its ends lies in the clip rectangle.
    auto piece = [&](POINT current) {
        const bool currentInside = Inside(*clip, current);
        if (drawing && (currentInside || previousInside)) {
            dc->MoveTo(previous);
            dc->LineTo(current);
        }
        // The end is remembered for gaps too, so that the next dash starts where the gap stopped.
        previous = current;
        previousInside = currentInside;
    };
    polyline_walk::WalkPolyline(
        points, count, first, first + second, *clip,
        [&](POINT at, POINT, POINT, int) {
            piece(at);
            const int next = drawing ? first : second;
            drawing = !drawing;
            return next;
        },
        // The piece runs on into the next segment.
        piece);
}

void CNaviCommon::DrawTickedPolyline(CDC* dc, const POINT* points, int count, int half, int interval,
                                     const RECT* clip) {
    if (!dc || !points || !clip || interval < 1)
        return;
    // The first distance is half the interval: for 20 it is 10, and the callback then answers 20
    // after each tick, drawn or not.
    polyline_walk::WalkPolyline(
        points, count, interval / 2, interval, *clip,
        [&](POINT centre, POINT from, POINT to, int length) {
            if (Inside(*clip, centre)) {
                // Scales the segment's direction to half a tick; swapping x and y and negating one
                // of them below turns it by a right angle. With from (0, 0), to (8, 0), length 8
                // and half 4, scale is 0.5, ox 0 and oy 4, so the tick runs from 4 below the
                // centre to 4 above.
                const float scale = static_cast<float>(half) / static_cast<float>(length);
                const int ox =
                    static_cast<int>((static_cast<float>(to.y) - static_cast<float>(from.y)) * scale);
                const int oy =
                    static_cast<int>((static_cast<float>(to.x) - static_cast<float>(from.x)) * scale);
                dc->MoveTo(centre.x - ox, centre.y + oy);
                dc->LineTo(centre.x + ox, centre.y - oy);
            }
            return interval;
        },
        // The spacing carries into the next segment.
        [](POINT) {});
}
