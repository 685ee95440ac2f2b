// Draws masked sprites, a photo, outlined labels and dashed and ticked lines over a coloured map-like
// background and writes the result as a PNG for a person to look at (its path is printed in the log).
#include "common/map_drawing_primitives.h"
#include "common/navi_common.h"
#include "common/sprite.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_png.h"
#include "platform/draw/gdi_text.h"
#include "tests/common/picture_file.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/jpeg_writer.h"

#include <cairo.h>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLand = RGB(214, 236, 196);
constexpr COLORREF kWater = RGB(150, 190, 240);

// A map pin 24 x 32: a round head with a white dot, narrowing to a point at the bottom centre.
bool InPin(int x, int y) {
    const double dx = x - 11.5, dy = y - 11.5;
    if (dx * dx + dy * dy <= 11.5 * 11.5)
        return true;
    return y > 11 && std::abs(dx) <= (31 - y) * 0.45;
}
bool InPinDot(int x, int y) {
    const double dx = x - 11.5, dy = y - 11.0;
    return dx * dx + dy * dy <= 16;
}

// A vehicle arrow 32 x 32 pointing up, with a dark rim.
bool InArrow(int x, int y) {
    const double half = (y - 1) * 0.5;
    return y >= 1 && y <= 30 && std::abs(x - 15.5) <= half &&
           !(y > 22 && std::abs(x - 15.5) < (y - 22) * 1.6);
}

struct Pictures {
    Pictures() {
        for (COLORREF colour : {RGB(220, 40, 40), RGB(40, 90, 220), RGB(240, 160, 0)}) {
            // The picture is white where the background shows; the mask white where the pin covers it.
            pins.push_back(file.Add(WriteBmp(24, 32, 24, [colour](int x, int y) {
                return !InPin(x, y) ? kWhite : InPinDot(x, y) ? kWhite : colour;
            })));
        }
        pinMask = file.Add(WriteBmp(24, 32, 1, [](int x, int y) { return InPin(x, y) ? 1u : 0u; },
                                    {Quad(kBlack), Quad(kWhite)}));
        arrow = file.Add(WriteBmp(32, 32, 8,
                                  [](int x, int y) {
                                      return !InArrow(x, y) ? 0u : InArrow(x, y + 2) ? 1u : 2u;
                                  },
                                  {Quad(kWhite), Quad(RGB(30, 160, 60)), Quad(RGB(0, 60, 20))}));
        arrowMask = file.Add(WriteBmp(
            32, 32, 4, [](int x, int y) { return InArrow(x, y) ? 15u : 0u; },
            [] {
                std::vector<RGBQUAD> table(16, Quad(kBlack));
                table[15] = Quad(kWhite);
                return table;
            }()));
        photo = file.Add(WriteJpeg(120, 80, [](int x, int y) {
            return y < 50 ? RGB(120 + y, 170 + y, 250) : RGB(60 + x / 3, 120 + (x * y) % 40, 50);
        }));
    }
    PictureFile file;
    std::vector<std::int32_t> pins;
    std::int32_t pinMask, arrow, arrowMask, photo;
};

} // namespace

TEST(SpriteSheetTest, SpritesAndOutlinedTextsOverAMapPng) {
    Pictures pictures;
    CImageCache cache;
    TestCanvas canvas(480, 320, kLand);
    CDC* dc = CDC::FromHandle(canvas.dc);
    CNaviCommon common;

    // Water, roads: a dashed ferry line, a ticked embankment, a plain road.
    CBrush water(kWater);
    CPen shore(PS_SOLID, 1, RGB(90, 130, 200));
    dc->SelectObject(&water);
    CPen* oldPen = dc->SelectObject(&shore);
    const POINT lake[] = {{300, 0}, {480, 0}, {480, 200}, {420, 230}, {350, 160}, {320, 90}};
    dc->Polygon(lake, 6);
    CPen road(PS_SOLID, 5, RGB(255, 250, 220));
    dc->SelectObject(&road);
    const POINT roadLine[] = {{0, 250}, {200, 210}, {330, 300}, {480, 290}};
    dc->Polyline(roadLine, 4);
    CPen ferry(PS_SOLID, 1, RGB(0, 60, 160));
    dc->SelectObject(&ferry);
    const RECT all{0, 0, 480, 320};
    const POINT ferryLine[] = {{340, 20}, {400, 80}, {470, 120}};
    common.DrawDashedPolyline(dc, ferryLine, 3, 4, 4, &all);
    CPen embankment(PS_SOLID, 1, RGB(120, 80, 40));
    dc->SelectObject(&embankment);
    const POINT bank[] = {{20, 60}, {140, 40}, {260, 90}};
    dc->Polyline(bank, 3);
    common.DrawTickedPolyline(dc, bank, 3, 3, 8, &all);
    dc->SelectObject(oldPen);

    // The photo as a plain sprite, once as it is and once stretched.
    CSprite photo(&cache, pictures.file.Get(), pictures.photo, -1);
    photo.Draw(dc, 20, 110);
    photo.StretchDraw(dc, 160, 110, 60, 40);

    // Pins stand on their point; the vehicle arrow is centred.
    std::vector<std::unique_ptr<CSprite>> pins;
    const POINT places[] = {{90, 80}, {250, 150}, {380, 260}, {60, 300}, {200, 60}};
    for (int i = 0; i < 5; ++i) {
        pins.push_back(
            std::make_unique<CSprite>(&cache, pictures.file.Get(), pictures.pins[i % 3], pictures.pinMask));
        pins.back()->SetAnchor(5);
        pins.back()->Draw(dc, places[i].x, places[i].y);
    }
    CSprite vehicle(&cache, pictures.file.Get(), pictures.arrow, pictures.arrowMask);
    vehicle.SetAnchor(4);
    vehicle.Draw(dc, 200, 220);

    // Labels outlined in white, and a caption in white outlined in dark green.
    CFont label, caption;
    label.CreateFont(16, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                     u"ＭＳ ゴシック");
    caption.CreateFont(26, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                       u"ＭＳ ゴシック");
    CFont* oldFont = dc->SelectObject(&label);
    dc->SetBkMode(TRANSPARENT);
    CRect lakeLabel(330, 170, 470, 190);
    DrawOutlinedText(dc, u"芦ノ湖 Lake", &lakeLabel, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX, RGB(0, 60, 160),
                     kWhite);
    CRect roadLabel(10, 226, 200, 246);
    DrawOutlinedText(dc, u"国道1号 Route 1", &roadLabel, DT_SINGLELINE | DT_NOPREFIX, RGB(90, 60, 0), kWhite);
    dc->SelectObject(&caption);
    CRect title(0, 4, 300, 34);
    DrawOutlinedText(dc, u"目的地まで 12.5km", &title, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX, kWhite,
                     RGB(0, 90, 40));
    dc->SelectObject(oldFont);

    // The background shows through beside the pin's point, the pin's colour covers its head.
    EXPECT_EQ(canvas.At(90 - 11, 80 - 1), kLand);
    EXPECT_EQ(canvas.At(90 - 6, 80 - 26), RGB(220, 40, 40));
    EXPECT_EQ(canvas.At(200, 224), RGB(30, 160, 60));
    EXPECT_TRUE(pins[0]->HitTest(90, 80 - 20));
    EXPECT_FALSE(pins[0]->HitTest(90 - 11, 80 - 1));
    for (auto& pin : pins)
        pin.reset();

    const CPictureFolder folder("maplark_sprites");
    const std::filesystem::path path = folder / "sprites_and_texts.png";
    ASSERT_TRUE(WriteBitmapPng(canvas.bitmap, path.string()));
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.string().c_str());
    EXPECT_EQ(cairo_image_surface_get_width(back), 480);
    EXPECT_EQ(cairo_image_surface_get_height(back), 320);
    cairo_surface_destroy(back);
}
