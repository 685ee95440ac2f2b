// A memory DC with a 32-bit bitmap for drawing tests, and helpers that look at the drawn pixels.
#pragma once

#include "platform/draw/cdc.h"

#include <functional>
#include <ostream>

// Owns a DC and the bitmap selected into it. Both handles are public so that tests can pass them
// straight to GDI calls, and copying is deleted because two copies would free the same handles.
class TestCanvas {
public:
    TestCanvas(int width, int height, COLORREF background = RGB(255, 255, 255))
        : m_width(width), m_height(height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        m_old = SelectObject(dc, bitmap);
        Fill(background);
    }
    ~TestCanvas() {
        // The DC's first bitmap goes back in before the deletes, since GDI does not delete a
        // bitmap that is still selected.
        SelectObject(dc, m_old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    void Fill(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT all{0, 0, m_width, m_height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // The smallest rectangle holding every pixel that matches; empty when none does.
    RECT BoundsWhere(const std::function<bool(COLORREF)>& match) const {
        // Starts inside out, so the first match sets all four sides. Right and bottom are
        // exclusive: a single match at (3, 2) gives {3, 2, 4, 3}.
        RECT box{m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (match(At(x, y))) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        // Without a match right is still 0, so the inside-out box becomes the empty one.
        return box.right > box.left ? box : RECT{0, 0, 0, 0};
    }
    RECT BoundsOf(COLORREF colour) const {
        return BoundsWhere([colour](COLORREF c) { return c == colour; });
    }
    int Count(COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                n += At(x, y) == colour;
        return n;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;

private:
    int m_width, m_height;
    HGDIOBJ m_old = nullptr;
};

// Needed by EXPECT_EQ on RECT values, as the Windows struct has no comparison of its own.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// GoogleTest finds this by its name and prints the four sides in a failure message instead of raw
// bytes.
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
