/*
 * Checks the life of drawing objects and device contexts: selecting, saving, describing and
 * deleting them, and writing pictures to PNG. The recurring rule is that a DC holds what is
 * selected into it, so an object can be deleted only once the DCs and their saved states have let
 * it go. Selecting answers the previous object, and tests use that answer to put things back. The
 * wrapper classes follow the same rule and add one of their own: the destructor deletes the
 * object.
 */
#include "gdi_test_canvas.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_png.h"
#include "platform/windows/screen_surface.h"
#include "tests/fixtures/picture_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(GdiObjectsTest, SelectionAnswersThePreviousObjectAndProtectsIt) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen)) << "a selected object is not deleted";
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)) << "a deleted handle is refused";
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects stay";
    EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);
    // A bitmap can be selected into one DC at a time.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HDC other = CreateCompatibleDC(dc);
    HGDIOBJ first = SelectObject(dc, bitmap);
    EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    // Selecting the old bitmap again is what releases this one for the other DC.
    SelectObject(dc, first);
    EXPECT_NE(SelectObject(other, bitmap), nullptr);
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(bitmap)) << "deleting the DC gives its bitmap free";
    DeleteDC(dc);
    EXPECT_FALSE(DeleteDC(dc));
}

// Device contexts are made and deleted on several threads at once (the image cache frees its sprites on the
// route search's thread while the screen draws): every one holds the stock objects and, here, one shared pen,
// and asks for the wrappers of the objects it swaps out. The pen stays held while a context on this thread
// holds it, and is free once that one lets it go; every thread gets the one wrapper of a stock object.
TEST(GdiObjectsTest, ContextsOnSeveralThreadsHoldTheirObjectsExactly) {
    CPen pen(PS_SOLID, 1, RGB(9, 8, 7));
    HDC keeper = CreateCompatibleDC(nullptr);
    SelectObject(keeper, pen);
    std::vector<std::thread> threads;
    // The size is fixed before the threads start: each gets a reference to its own element, so no
    // lock is needed, but growing the vector would leave those references dangling.
    std::vector<CGdiObject*> stockWrappers(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&pen, &wrapper = stockWrappers[t]] {
            for (int i = 0; i < 500; ++i) {
                CDC dc;
                dc.CreateCompatibleDC(nullptr);
                wrapper = dc.SelectObject(&pen);
                // In odd rounds the pen is swapped out before dc is destroyed, in even ones the
                // destructor has to let it go; both ways must give back the hold.
                if (i % 2)
                    dc.SelectStockObject(NULL_PEN);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (CGdiObject* wrapper : stockWrappers)
        EXPECT_EQ(wrapper, CGdiObject::FromHandle(GetStockObject(BLACK_PEN)));
    // Together these steps catch errors in either direction: a hold lost in the threads would let
    // this delete succeed, and a hold left over would make the later one fail after keeper has
    // dropped the pen.
    EXPECT_FALSE(DeleteObject(pen)) << "still held by the context of this thread";
    SelectObject(keeper, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(pen.DeleteObject()) << "every hold of the other threads was let go";
    DeleteDC(keeper);
}

TEST(GdiObjectsTest, DescriptionsOfObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAP bm{};
    HBITMAP empty = CreateCompatibleBitmap(dc, 0, 10);
    ASSERT_EQ(GetObject(empty, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 1) << "a zero size gives the 1 x 1 monochrome bitmap";
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HBITMAP screenLike = CreateBitmap(3, 2, 1, 32, nullptr);
    GetObject(screenLike, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, nullptr);
    // A depth of 24 bits is refused here, though a DIB section can have it.
    EXPECT_EQ(CreateBitmap(3, 2, 1, 24, nullptr), nullptr);
    LOGPEN lp{};
    HPEN pen = CreatePen(PS_SOLID, 5, RGB(9, 8, 7));
    EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(lp.lopnWidth.x, 5);
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    LOGFONTW lf{};
    EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf), static_cast<int>(sizeof(LOGFONTW)));
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    DeleteObject(screenLike);
    DeleteObject(pen);
    DeleteDC(dc);
}

TEST(GdiObjectsTest, SaveAndRestoreTheDrawingState) {
    TestCanvas canvas(10, 10);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ original = GetCurrentObject(canvas.dc, OBJ_PEN);
    const int level = SaveDC(canvas.dc);
    // The levels count up from 1. Level 1 keeps the original pen, text colour and clip, level 2
    // the red pen and the small clip region. Restoring -1 goes back to the newest level, a
    // positive number to that level, and the levels from there upwards are dropped.
    EXPECT_EQ(level, 1);
    SelectObject(canvas.dc, red);
    SetTextColor(canvas.dc, RGB(1, 1, 1));
    CRgn clip;
    clip.CreateRectRgn(0, 0, 1, 1);
    SelectClipRgn(canvas.dc, clip);
    EXPECT_EQ(SaveDC(canvas.dc), 2);
    SetBkMode(canvas.dc, TRANSPARENT);
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), red.m_hObject);
    EXPECT_TRUE(RestoreDC(canvas.dc, level));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), original);
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(255, 255, 255)) << "the clip region is gone";
    EXPECT_FALSE(RestoreDC(canvas.dc, 1)) << "that level was dropped";
    // Possible only because neither the DC nor a saved level still holds the pen.
    EXPECT_TRUE(red.DeleteObject());
}

TEST(GdiObjectsTest, WrappersForSelectedObjectsStayValid) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));
    CBitmap* old = dc.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(CBitmap::FromHandle(bitmap), &bitmap) << "the attached object";
    CPen pen(PS_SOLID, 2, RGB(0, 0, 255));
    CPen* stockPen = dc.SelectObject(&pen);
    EXPECT_EQ(stockPen, CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN))));
    // Locals are destroyed in reverse order, so pen and bitmap go before dc. Both have to be
    // swapped out first, here and below, or their destructors would meet objects that are still
    // selected.
    EXPECT_EQ(dc.SelectObject(stockPen), &pen);
    CGdiObject* previous = dc.SelectStockObject(NULL_BRUSH);
    EXPECT_EQ(previous->m_hObject, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);
    EXPECT_EQ(dc.SelectObject(old), &bitmap);
    // A wrapper's destructor deletes its object.
    HGDIOBJ handle;
    {
        CBrush brush(RGB(1, 2, 3));
        handle = brush.m_hObject;
        EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(handle), 0u);
}

TEST(GdiObjectsTest, SurfaceDCDrawsAtItsOriginWithinItsClip) {
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 60);
    // The clip is given relative to the origin: 40 x 30 at (30, 20) covers screen columns 30 to 69
    // and rows 20 to 49. The fill below reaches beyond it on each side, so pixels next to the
    // edges show whether it is cut.
    CSurfaceDC dc(screen, POINT{30, 20}, RECT{0, 0, 40, 30});
    ASSERT_NE(dc.m_hDC, nullptr);
    dc.FillSolidRect(-10, -10, 100, 100, RGB(0, 128, 255));
    dc.SetPixel(0, 0, RGB(1, 2, 3));
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(screen);
    const auto* data = cairo_image_surface_get_data(screen);
    const int stride = cairo_image_surface_get_stride(screen);
    auto at = [&](int x, int y) {
        // The words are 0x00RRGGBB, the reverse of a COLORREF: RGB(0, 128, 255) reads as
        // 0x000080FF.
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    };
    EXPECT_EQ(at(30, 20), 0x00010203u);
    EXPECT_EQ(at(31, 20), 0x000080FFu);
    EXPECT_EQ(at(69, 49), 0x000080FFu);
    EXPECT_EQ(at(70, 49), 0u) << "right of the clip";
    EXPECT_EQ(at(29, 20), 0u) << "left of the origin";
    EXPECT_EQ(dc.GetPixel(40, 0), CLR_INVALID);
    // A region limits it further, in the DC's coordinates.
    CRgn visible;
    visible.CreateRectRgn(0, 0, 5, 5);
    ASSERT_TRUE(SetSurfaceDCVisibleRgn(dc, visible));
    EXPECT_EQ(dc.GetPixel(6, 6), CLR_INVALID);
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(0, 128, 255));
    ASSERT_TRUE(SetSurfaceDCOrigin(dc, POINT{0, 0}));
    // The same DC coordinate now means screen pixel (0, 0), which nothing has painted; a new image
    // surface starts out zero.
    EXPECT_EQ(dc.GetPixel(0, 0), 0u);
    cairo_surface_destroy(screen); // the DC holds its own reference
    dc.SetPixel(1, 1, RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255));
}

TEST(GdiObjectsTest, SurfacesAndBitmapsWriteToPng) {
    const CPictureFolder folder("gdi_png_test");
    TestCanvas canvas(16, 8, RGB(255, 0, 0));
    const std::string bitmapPath = (folder / "bitmap.png").string();
    ASSERT_TRUE(WriteBitmapPng(canvas.bitmap, bitmapPath));
    ASSERT_TRUE(WriteDCPng(canvas.dc, (folder / "dc.png").string()));
    ASSERT_TRUE(WriteSurfacePng(GetScreenSurface(), (folder / "screen.png").string()));
    cairo_surface_t* back = cairo_image_surface_create_from_png(bitmapPath.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back), 16);
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(back));
    // The mask drops the top byte, which depends on the format chosen when the file is read, and
    // leaves red as 0xFF0000.
    EXPECT_EQ(*pixel & 0xFFFFFF, 0xFF0000u);
    cairo_surface_destroy(back);
    EXPECT_FALSE(WriteBitmapPng(nullptr, bitmapPath));
}
