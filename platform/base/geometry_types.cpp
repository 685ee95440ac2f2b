/*
 * Does the rectangle arithmetic on plain RECT values, to which the CRect methods forward. The BOOL
 * functions accept null pointers and answer FALSE for them, except IsRectEmpty, which counts null
 * as empty. Its idea of emptiness also decides the results of IntersectRect and UnionRect.
 */
#include "platform/base/geometry_types.h"

#include <algorithm>
#include <limits>
#include <utility>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* dst, const RECT* src) {
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
    // Inverted edges count as empty too, not only zero width or height.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT pt) {
    // The right and bottom edges are excluded: with left 0 and right 10, x = 9 is inside and x =
    // 10 is not.
    return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    // Each side moves, so the height grows by 2 * dy. Negative values shrink the rectangle, as
    // DeflateRect relies on, and can leave it inverted.
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    // Built in a local first, so dst may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch do not intersect: spans 0..10 and 10..20 give left 10 and right
    // 10, which is empty.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    // An empty rectangle adds nothing to the union, wherever its edges lie; without these cases
    // its coordinates would stretch the result.
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (IsRectEmpty(a)) {
        *dst = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    // Compares edges only, so two empty rectangles at different positions are unequal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

bool RectInRange(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, RECT* rect) {
    const std::int64_t edges[] = {left, top, left + width, top + height};
    // All four edges are checked before the output is written, which keeps it untouched on
    // failure.
    for (const std::int64_t edge : edges) {
        if (edge < std::numeric_limits<LONG>::min() || edge > std::numeric_limits<LONG>::max())
            return false;
    }
    *rect = RECT{static_cast<LONG>(edges[0]), static_cast<LONG>(edges[1]), static_cast<LONG>(edges[2]),
                 static_cast<LONG>(edges[3])};
    return true;
}

void CRect::NormalizeRect() {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}
