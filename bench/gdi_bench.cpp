// Drawing layer: blits, masked sprites, format conversion, wide polylines and filled polygons, each as a
// ratio against a reference measured in the same run.
#include "bench_ratio.h"
#include "platform/draw/cdc.h"
#include "tests/fixtures/bitmap_dc.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A white memory surface: a 32-bit bitmap, or a DIB section of the given depth.
struct Surface : BitmapDC {
    Surface(int width, int height) : BitmapDC(width, height) { Fill(RGB(255, 255, 255)); }
    // The base is built from a DIB header here, so a bitmap of a chosen depth, such as the 24-bit
    // source below, is painted white just like the default one.
    Surface(int width, int height, int bits) : BitmapDC(DibInfo(width, height, bits)) {
        Fill(RGB(255, 255, 255));
    }
};

constexpr int kWidth = 800, kHeight = 480;

// RunRatio takes the reference first and the subject second. Here both move one frame: 800 x 480 x
// 4 = 1,536,000 bytes.
void BM_BitBltScreenVsMemcpy(benchmark::State& state) {
    Surface src(kWidth, kHeight), dst(kWidth, kHeight);
    std::vector<std::uint8_t> a(kWidth * kHeight * 4, 1), b(a.size());
    RunRatio(
        state,
        [&] {
            std::memcpy(b.data(), a.data(), a.size());
            // Nothing reads the copy, so without this the compiler could drop the memcpy and leave
            // the reference empty.
            benchmark::DoNotOptimize(b.data());
        },
        [&] { BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY); });
}
BENCHMARK(BM_BitBltScreenVsMemcpy);

// The mask is ORed in, turning the screen white where the mask is white, then the picture is ANDed
// over it. Where the mask is black the screen survives only if the picture is white there. The two
// passes are timed together against one plain copy of the same square.
void BM_MaskedSpriteVsPlainBlit(benchmark::State& state) {
    Surface screen(kWidth, kHeight), picture(64, 64), mask(64, 64);
    RunRatio(
        state, [&] { BitBlt(screen.dc, 100, 100, 64, 64, picture.dc, 0, 0, SRCCOPY); },
        [&] {
            BitBlt(screen.dc, 100, 100, 64, 64, mask.dc, 0, 0, SRCPAINT);
            BitBlt(screen.dc, 100, 100, 64, 64, picture.dc, 0, 0, SRCAND);
        });
}
BENCHMARK(BM_MaskedSpriteVsPlainBlit);

void BM_Blit24To32VsBlit32To32(benchmark::State& state) {
    Surface source24(kWidth, kHeight, 24), source32(kWidth, kHeight), dst(kWidth, kHeight);
    RunRatio(
        state, [&] { BitBlt(dst.dc, 0, 0, kWidth, kHeight, source32.dc, 0, 0, SRCCOPY); },
        [&] { BitBlt(dst.dc, 0, 0, kWidth, kHeight, source24.dc, 0, 0, SRCCOPY); });
}
BENCHMARK(BM_Blit24To32VsBlit32To32);

std::vector<POINT> RandomWalk(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> step(-20, 20);
    std::vector<POINT> points(static_cast<std::size_t>(count));
    POINT p{400, 240};
    for (POINT& q : points) {
        // Clamping keeps the walk on the surface: from x = 795 a step of +12 gives 807, stored as
        // 799.
        p.x = std::clamp<LONG>(p.x + step(random), 0, kWidth - 1);
        p.y = std::clamp<LONG>(p.y + step(random), 0, kHeight - 1);
        q = p;
    }
    return points;
}

void BM_WidePolylineVsThinPolyline(benchmark::State& state) {
    Surface screen(kWidth, kHeight);
    const auto points = RandomWalk(1000, 7);
    CPen wide(PS_SOLID, 6, RGB(200, 0, 0)), thin(PS_SOLID, 1, RGB(200, 0, 0));
    RunRatio(
        state,
        [&] {
            // Both sides select and restore their pen inside the timed call, so that cost falls on
            // each and the ratio reflects the pen width alone.
            HGDIOBJ old = SelectObject(screen.dc, thin);
            Polyline(screen.dc, points.data(), static_cast<int>(points.size()));
            SelectObject(screen.dc, old);
        },
        [&] {
            HGDIOBJ old = SelectObject(screen.dc, wide);
            Polyline(screen.dc, points.data(), static_cast<int>(points.size()));
            SelectObject(screen.dc, old);
        });
}
BENCHMARK(BM_WidePolylineVsThinPolyline);

void BM_FilledPolygonVsFillRectOfItsBounds(benchmark::State& state) {
    Surface screen(kWidth, kHeight);
    std::vector<POINT> points(200);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(points.size());
        // Alternating radii make a star: i = 1 lands at (599, 246) and i = 50 at (400, 390). It
        // fills roughly 94,000 of the 160,000 pixels in the 400 x 400 bounds.
        const double r = (i % 2 ? 200.0 : 150.0);
        points[i] = POINT{static_cast<LONG>(400 + r * std::cos(a)), static_cast<LONG>(240 + r * std::sin(a))};
    }
    CBrush brush(RGB(0, 120, 0));
    HGDIOBJ oldBrush = SelectObject(screen.dc, brush);
    // The null pen leaves out the outline, so only the fill is timed.
    HGDIOBJ oldPen = SelectObject(screen.dc, GetStockObject(NULL_PEN));
    const RECT bounds{200, 40, 600, 440};
    RunRatio(
        state, [&] { FillRect(screen.dc, &bounds, brush); },
        [&] { Polygon(screen.dc, points.data(), static_cast<int>(points.size())); });
    // The brush is destroyed before the surface, so it must be out of the DC by then; GDI does not
    // delete a selected object.
    SelectObject(screen.dc, oldBrush);
    SelectObject(screen.dc, oldPen);
}
BENCHMARK(BM_FilledPolygonVsFillRectOfItsBounds);

} // namespace
