// Text: a Japanese label drawn against measuring it, and a screen of 200 labels with the glyph cache warm
// against a cold cache, each as a ratio measured in the same run.
#include "bench_ratio.h"
#include "platform/draw/cdc.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_font_face.h"

#include <random>
#include <string>
#include <vector>

namespace {

struct Screen {
    Screen() {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 800, 480);
        oldBitmap = SelectObject(dc, bitmap);
        font = CreateFont(20, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ ゴシック");
        oldFont = SelectObject(dc, font);
        // Only glyph pixels are written; no background box is painted behind the text.
        SetBkMode(dc, TRANSPARENT);
    }
    // The original font and bitmap go back in first, because GDI does not delete objects still
    // selected into a DC.
    ~Screen() {
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HFONT font;
    HGDIOBJ oldBitmap, oldFont;
};

const std::u16string kLabel = u"東京都千代田区丸の内駅";

void BM_LabelDrawVsMeasure(benchmark::State& state) {
    Screen screen;
    RECT box{100, 100, 400, 130};
    // Drawing once before timing loads the label's glyphs, so neither side pays for the first use.
    // Without DT_CALCRECT the call leaves the box unchanged, and it can be reused.
    DrawText(screen.dc, kLabel.c_str(), 10, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RunRatio(
        state,
        [&] {
            SIZE size;
            GetTextExtentPoint32(screen.dc, kLabel.c_str(), 10, &size);
            benchmark::DoNotOptimize(size);
        },
        [&] { DrawText(screen.dc, kLabel.c_str(), 10, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER); });
}
BENCHMARK(BM_LabelDrawVsMeasure);

// 200 labels of place names at seeded positions, as a map screen shows them.
std::vector<std::pair<std::u16string, POINT>> Labels() {
    const char16_t* names[] = {u"新宿",           u"渋谷駅前",   u"池袋",          u"横浜みなとみらい",
                               u"さいたま新都心", u"千葉中央",   u"国道１６号",    u"首都高速都心環状線",
                               u"上野恩賜公園",   u"東京タワー", u"ＪＲ山手線",    u"羽田空港第２ターミナル",
                               u"浅草寺",         u"品川ＩＣ",   u"お台場海浜公園"};
    std::mt19937 random(42);
    // The bounds are inclusive: pick must end at the last index of names, 14 for 15 entries. A
    // 20-pixel line at y = 460 still fits the 480 rows, while a long name near x = 700 may run off
    // the right edge.
    std::uniform_int_distribution<int> x(0, 700), y(0, 460), pick(0, 14);
    std::vector<std::pair<std::u16string, POINT>> labels;
    for (int i = 0; i < 200; ++i)
        labels.emplace_back(names[pick(random)], POINT{x(random), y(random)});
    return labels;
}

void DrawLabels(HDC dc, const std::vector<std::pair<std::u16string, POINT>>& labels) {
    for (const auto& [text, at] : labels)
        TextOut(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
}

void BM_ScreenOfLabelsColdVsWarmCache(benchmark::State& state) {
    Screen screen;
    const auto labels = Labels();
    // This fills the glyph cache, so the warm side is warm from its first call.
    DrawLabels(screen.dc, labels);
    RunRatio(
        state, [&] { DrawLabels(screen.dc, labels); },
        [&] {
            // The flush is timed with the cold side. The drawing after it loads the glyphs again,
            // so a warm call that follows finds them cached, however the two sides are
            // interleaved.
            gdi::FlushGlyphCaches();
            DrawLabels(screen.dc, labels);
        });
}
BENCHMARK(BM_ScreenOfLabelsColdVsWarmCache);

} // namespace
