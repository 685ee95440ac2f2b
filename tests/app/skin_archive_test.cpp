// The skin archive that the build draws: every picture of the skin table is in it and loads through the
// image cache at its size, masks cut out exactly the transparent ground, and a contact sheet of the whole
// skin is written for a person to look at (skin_contact_sheet.png in $MAPLARK_SAMPLE_DIR).
#include "common/image_cache.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_png.h"
#include "platform/draw/gdi_text.h"
#include "skin/skin_image_handle.h"
#include "tests/app/skin_data_support.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/fixtures/picture_folder.h"
#include "tools/skin/skin_pictures.h"
#include "tools/skin/skin_table.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

CString SkinPath(const std::string& name) {
    return CString(kSkinFolder) + CString(std::u16string(name.begin(), name.end()));
}

// The mask a picture is drawn through, or "" for an opaque one.
std::string MaskOf(const SkinMember& member) {
    const SkinBitmap& bitmap = *member.bitmap;
    if (bitmap.forms & SKIN_MASK) {
        const std::string base = member.name.substr(0, member.name.size() - 4 - member.form.size());
        return base + "_mask.bmp";
    }
    if (*bitmap.mask == 0)
        return std::string();
    return *bitmap.mask == '+' ? member.prefix + (bitmap.mask + 1) : std::string(bitmap.mask);
}

// Draws a picture stretched to (x, y, w, h), through its mask when it has one (OR the mask, AND the picture).
void DrawThroughMask(CDC* dc, CImageObject* image, CImageObject* mask, int x, int y, int w, int h) {
    if (mask) {
        mask->StretchDraw(dc, x, y, w, h, SRCPAINT);
        image->StretchDraw(dc, x, y, w, h, SRCAND);
    } else {
        image->StretchDraw(dc, x, y, w, h, SRCCOPY);
    }
}

// Writes a line of text in IPA Gothic at (x, y), transparently.
void WriteText(HDC dc, int height, int weight, COLORREF colour, int x, int y, const std::u16string& text) {
    HFONT font = CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, u"IPAGothic");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

// Whether a picture drawn without a mask shows its ground wherever its own shape leaves it transparent:
// drawn and under are the picture and that ground as the screen shows them, shape the picture without its
// ground (alpha 0 where nothing of it covers the pixel). A picture without any such point fails, since
// nothing of it would be checked.
testing::AssertionResult ShowsItsGroundWhereTransparent(HDC drawn, HDC under, cairo_surface_t* shape) {
    cairo_surface_flush(shape);
    const int width = cairo_image_surface_get_width(shape);
    const int height = cairo_image_surface_get_height(shape);
    int transparent = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shape) +
                                                                 y * cairo_image_surface_get_stride(shape));
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) != 0)
                continue;
            ++transparent;
            if (GetPixel(drawn, x, y) != GetPixel(under, x, y))
                return testing::AssertionFailure()
                       << "at " << x << ", " << y << " it shows " << std::hex << GetPixel(drawn, x, y)
                       << " over the ground's " << GetPixel(under, x, y);
        }
    }
    if (transparent == 0)
        return testing::AssertionFailure()
               << "its shape leaves no point transparent: there is nothing to check";
    return testing::AssertionSuccess() << transparent << " transparent points show the ground";
}

class SkinArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopySampleFile(m_Device, "SYSTEM/BITMAP/QXIMG.DAT", kSkinArchive);
        m_Cache.AddArchive(kSkinArchive);
    }

    CImageObject* Load(const std::string& name) { return m_Cache.GetImage(SkinPath(name)); }

    CTempDevice m_Device;
    CImageCache m_Cache;
};

} // namespace

TEST_F(SkinArchiveTest, EveryPictureOfTheTableLoadsAtItsSize) {
    const std::vector<SkinMember> members = SkinMembers();
    ASSERT_GT(members.size(), 1000u);
    for (const SkinMember& member : members) {
        SCOPED_TRACE(member.name);
        CImageObject* image = Load(member.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), member.bitmap->width);
        EXPECT_EQ(image->GetHeight(), member.bitmap->height);
        m_Cache.ReleaseImage(image);
    }
}

TEST_F(SkinArchiveTest, MasksKeepTheGroundWhereThePictureIsTransparent) {
    // Pictures whose corners are transparent and whose middle is not, drawn through their masks over a red
    // ground.
    const struct {
        const char* image;
        const char* mask;
        int x, y; // a point the picture covers
    } cases[] = {{"img_flag_03.bmp", "img_flag_03_mask.bmp", 20, 9},
                 {"J_btn_menu.bmp", "J_btn_menu_mask.bmp", 31, 25},
                 {"E_btn_zoomup_dn.bmp", "E_btn_menu_mask.bmp", 31, 25},
                 {"img_now_posi_car00_04.bmp", "img_now_posi_car00_04_mask.bmp", 61, 51},
                 {"img_batte_06.bmp", "img_batte_mask.bmp", 18, 14},
                 {"btn_change_north.bmp", "btn_change_heading_mask.bmp", 33, 33}};
    constexpr COLORREF kRed = RGB(255, 0, 0);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.image);
        CImageObject* image = Load(test.image);
        CImageObject* mask = Load(test.mask);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(mask, nullptr);
        const int width = image->GetWidth();
        const int height = image->GetHeight();
        // The sprites' way (OR the mask, AND the picture) and the skin controls' way (through the mask with
        // XOR) must agree.
        BitmapDC sprite(width, height);
        sprite.Fill(kRed);
        mask->Draw(CDC::FromHandle(sprite.dc), 0, 0, SRCPAINT);
        image->Draw(CDC::FromHandle(sprite.dc), 0, 0, SRCAND);
        BitmapDC control(width, height);
        control.Fill(kRed);
        DrawSkinImage(CDC::FromHandle(control.dc), image, mask, 0, 0);
        for (HDC dc : {sprite.dc, control.dc}) {
            EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
            EXPECT_EQ(GetPixel(dc, width - 1, height - 1), kRed);
            EXPECT_NE(GetPixel(dc, test.x, test.y), kRed);
        }
        EXPECT_EQ(GetPixel(sprite.dc, test.x, test.y), GetPixel(control.dc, test.x, test.y));
        m_Cache.ReleaseImage(image);
        m_Cache.ReleaseImage(mask);
    }
}

// Every picture that its screen draws without a mask on a ground of the table (a backdrop, or the frame of
// the confirmation pop-up under the pop-up's buttons), in every form and language: wherever its own shape
// leaves it transparent, the archive's picture shows that ground as it lies there. No white square, no white
// rim, no dark corners: the round sky chart of the GPS information screen, the rounded menus, rows and
// buttons of the travel-guide and campsite searches, the pop-ups' OK, Cancel and road buttons.
TEST_F(SkinArchiveTest, PicturesDrawnWithoutAMaskShowTheirGroundWhereTheyAreTransparent) {
    std::set<std::string> grounded;
    for (const SkinMember& member : SkinMembers()) {
        const SkinGround* ground = SkinGroundOf(*member.bitmap);
        if (ground == nullptr || member.form == "_mask")
            continue;
        SCOPED_TRACE(member.name);
        grounded.insert(member.bitmap->name);
        CImageObject* picture = Load(member.name);
        CImageObject* beneath = Load(ground->ground);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(beneath, nullptr);
        const int width = picture->GetWidth();
        const int height = picture->GetHeight();
        BitmapDC drawn(width, height);
        picture->Draw(CDC::FromHandle(drawn.dc), 0, 0, SRCCOPY);
        BitmapDC under(width, height);
        beneath->DrawPart(CDC::FromHandle(under.dc), 0, 0, width, height, static_cast<int>(ground->x),
                          static_cast<int>(ground->y), SRCCOPY);
        // The picture's own shape, without its ground: where nothing of it covers the pixel.
        SkinMember shapeOf = member;
        shapeOf.form = "_mask";
        cairo_surface_t* shape = DrawSkinPicture(shapeOf);
        EXPECT_TRUE(ShowsItsGroundWhereTransparent(drawn.dc, under.dc, shape));
        cairo_surface_destroy(shape);
        m_Cache.ReleaseImage(picture);
        m_Cache.ReleaseImage(beneath);
    }
    // The pop-ups' buttons that the screens give no mask are among them.
    for (const char* button : {"btn_dialog_ok.bmp", "btn_dialog_cancel.bmp", "btn_dialog_ok2.bmp",
                               "btn_dialog_normal.bmp", "btn_dialog_highway.bmp", "btn_cancel_flag.bmp"})
        EXPECT_EQ(grounded.count(button), 1u) << button;
}

// The check of a picture's ground fails on a picture whose shape leaves no point transparent, as on one that
// shows anything but the ground at such a point.
TEST(SkinGroundCheckTest, FailsOnAPictureWithoutATransparentPointOrWithAnotherGround) {
    constexpr int kSide = 12;
    constexpr COLORREF kGround = RGB(20, 40, 90);
    BitmapDC drawn(kSide, kSide);
    drawn.Fill(kGround);
    BitmapDC under(kSide, kSide);
    under.Fill(kGround);
    cairo_surface_t* shape = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(shape);
    cairo_paint(cr);
    EXPECT_FALSE(ShowsItsGroundWhereTransparent(drawn.dc, under.dc, shape));

    // Its shape inset by a pixel: the rim is transparent and must show the ground.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 1, 1, kSide - 2, kSide - 2);
    cairo_fill(cr);
    EXPECT_TRUE(ShowsItsGroundWhereTransparent(drawn.dc, under.dc, shape));
    SetPixel(drawn.dc, kSide - 1, kSide / 2, RGB(255, 255, 255));
    EXPECT_FALSE(ShowsItsGroundWhereTransparent(drawn.dc, under.dc, shape));
    cairo_destroy(cr);
    cairo_surface_destroy(shape);
}

// A face drawn without a mask over a ground that changes (the map) and without a ground of the table is
// painted up to its corners, so that no corner is left for the painter to fill with a colour of its own.
TEST_F(SkinArchiveTest, FacesWithoutAMaskOrAGroundArePaintedToTheirCorners) {
    for (const SkinMember& member : SkinMembers()) {
        const SkinBitmap& bitmap = *member.bitmap;
        if (member.form == "_mask" || SkinHasMask(bitmap) || SkinGroundOf(bitmap) != nullptr ||
            (bitmap.look != SkinLook::Button && bitmap.look != SkinLook::Toggle))
            continue;
        SCOPED_TRACE(member.name);
        cairo_surface_t* surface = DrawSkinPicture(member);
        for (const POINT corner : {POINT{0, 0}, POINT{bitmap.width - 1, 0}, POINT{0, bitmap.height - 1},
                                   POINT{bitmap.width - 1, bitmap.height - 1}}) {
            const unsigned char* row =
                cairo_image_surface_get_data(surface) + corner.y * cairo_image_surface_get_stride(surface);
            EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(row)[corner.x] >> 24, 255u)
                << corner.x << ", " << corner.y;
        }
        cairo_surface_destroy(surface);
    }
}

// The fifty flags a point can carry are fifty different pictures: every two differ in a good part of their
// pixels (by colour or by shape), drawn through their masks.
TEST_F(SkinArchiveTest, TheFiftyFlagsCanBeToldApart) {
    constexpr int kFlags = 50;
    constexpr int kSide = 40;
    std::vector<std::vector<COLORREF>> flags;
    for (int n = 0; n < kFlags; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "img_flag_%02d.bmp", n);
        char maskName[32];
        std::snprintf(maskName, sizeof maskName, "img_flag_%02d_mask.bmp", n);
        CImageObject* image = Load(name);
        CImageObject* mask = Load(maskName);
        ASSERT_NE(image, nullptr) << name;
        ASSERT_NE(mask, nullptr) << maskName;
        BitmapDC picture(kSide, kSide);
        picture.Fill(RGB(255, 0, 255));
        DrawThroughMask(CDC::FromHandle(picture.dc), image, mask, 0, 0, kSide, kSide);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                pixels.push_back(GetPixel(picture.dc, x, y));
        }
        flags.push_back(std::move(pixels));
        m_Cache.ReleaseImage(image);
        m_Cache.ReleaseImage(mask);
    }
    for (int a = 0; a < kFlags; ++a) {
        for (int b = a + 1; b < kFlags; ++b) {
            int differing = 0;
            for (std::size_t i = 0; i < flags[a].size(); ++i)
                differing += flags[a][i] != flags[b][i] ? 1 : 0;
            EXPECT_GT(differing, 60) << a << " and " << b;
        }
    }
}

// Every picture but the masks, each drawn through its mask (as the skin controls draw it) over a light
// map-coloured ground with its name under it; pictures wider than 400 pixels at half size. The sheet comes in
// pages of at most 1800 x 1400 (skin_contact_sheet_01.png and on).
TEST_F(SkinArchiveTest, WritesAContactSheetOfTheWholeSkin) {
    constexpr int kSheetWidth = 1800;
    constexpr int kPageHeight = 1400;
    constexpr int kLabel = 16;
    constexpr int kGap = 10;
    struct Cell {
        const SkinMember* member;
        int x, y, w, h;
    };
    const std::vector<SkinMember> members = SkinMembers();
    std::vector<std::vector<Cell>> pages(1);
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    const SkinBitmap* group = nullptr;
    for (const SkinMember& member : members) {
        if (member.form == "_mask")
            continue;
        const int scale = member.bitmap->width > 400 ? 2 : 1;
        const int w = member.bitmap->width / scale;
        const int h = member.bitmap->height / scale;
        const int cellWidth = std::max(w, static_cast<int>(member.name.size()) * 7);
        // Each table entry starts on a new row when the last one filled more than half a row.
        const bool newGroup = group != member.bitmap && x > kSheetWidth / 2;
        if (x + cellWidth > kSheetWidth || newGroup) {
            x = kGap;
            y += rowHeight + kLabel + kGap;
            rowHeight = 0;
        }
        if (y + h + kLabel > kPageHeight) {
            pages.emplace_back();
            x = kGap;
            y = kGap;
            rowHeight = 0;
        }
        group = member.bitmap;
        pages.back().push_back({&member, x, y, w, h});
        x += cellWidth + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    CPictureFolder folder("skin_contact_sheet");
    for (std::size_t page = 0; page < pages.size(); ++page) {
        BitmapDC sheet(kSheetWidth, kPageHeight);
        sheet.Fill(RGB(232, 228, 216));
        CDC* dc = CDC::FromHandle(sheet.dc);
        for (const Cell& cell : pages[page]) {
            CImageObject* image = Load(cell.member->name);
            ASSERT_NE(image, nullptr) << cell.member->name;
            const std::string maskName = MaskOf(*cell.member);
            CImageObject* mask = maskName.empty() ? nullptr : Load(maskName);
            if (!maskName.empty()) {
                ASSERT_NE(mask, nullptr) << maskName;
            }
            // As the skin controls draw it: the sheet shows where the mask is black, whatever the picture
            // holds there.
            StretchSkinImage(dc, image, mask, RECT{cell.x, cell.y, cell.x + cell.w, cell.y + cell.h});
            const std::u16string label(cell.member->name.begin(), cell.member->name.end());
            WriteText(sheet.dc, 13, 400, RGB(40, 40, 40), cell.x, cell.y + cell.h + 1, label);
            m_Cache.ReleaseImage(image);
            m_Cache.ReleaseImage(mask);
        }
        char name[64];
        std::snprintf(name, sizeof name, "skin_contact_sheet_%02zu.png", page + 1);
        EXPECT_TRUE(WriteDCPng(sheet.dc, (folder / name).string()));
    }
}

// Screens laid out from the skin as their control tables place it, for a person to judge how the pictures
// fit together: the main menu, the map's frame (over a plain map-coloured ground) and the power-off
// countdown, as skin_preview_menu.png, skin_preview_map.png and skin_preview_power_off.png in
// $MAPLARK_SAMPLE_DIR.
TEST_F(SkinArchiveTest, WritesPreviewsOfScreens) {
    struct Placement {
        const char* image;
        const char* mask;
        int x, y;
    };
    const std::vector<Placement> menu = {
        {"img_menu_back.bmp", "", 0, 0},
        {"img_title.bmp", "", 0, 5},
        {"J_btn_jump_now_pos_search.bmp", "", 500, 7},
        {"J_btn_back_search.bmp", "", 630, 7},
        {"btn_menu_11.bmp", "btn_menu_11_mask.bmp", 16, 73},
        {"btn_menu_12.bmp", "btn_menu_12_mask.bmp", 212, 73},
        {"btn_menu_03.bmp", "btn_menu_03_mask.bmp", 408, 73},
        {"btn_menu_02.bmp", "btn_menu_02_mask.bmp", 604, 73},
        {"btn_menu_04.bmp", "btn_menu_04_mask.bmp", 16, 185},
        {"btn_menu_01_dn.bmp", "btn_menu_01_mask.bmp", 212, 185},
        {"btn_menu_05.bmp", "btn_menu_05_mask.bmp", 408, 185},
        {"btn_menu_08.bmp", "btn_menu_08_mask.bmp", 604, 185},
        {"btn_menu_07.bmp", "btn_menu_07_mask.bmp", 16, 297},
        {"btn_menu_06.bmp", "btn_menu_06_mask.bmp", 212, 297},
        {"btn_menu_09.bmp", "btn_menu_09_mask.bmp", 408, 297},
        {"btn_menu_10.bmp", "btn_menu_10_mask.bmp", 604, 297},
        {"J_btn_gps_info.bmp", "", 488, 410},
        {"J_btn_end.bmp", "", 647, 410},
        {"img_batte_04.bmp", "img_batte_mask.bmp", 760, 12},
    };
    const std::vector<Placement> map = {
        {"img_sky_02.bmp", "img_sky_mask.bmp", 0, 0},
        {"img_now_posi_car3d00_00.bmp", "img_now_posi_car3d00_00_mask.bmp", 332, 300},
        {"J_btn_jump_now_pos_map.bmp", "J_btn_menu_mask.bmp", 5, 3},
        {"J_btn_reroute.bmp", "", 85, 3},
        {"btn_change_bird_view.bmp", "btn_change_heading_mask.bmp", 0, 60},
        {"btn_gps_quality_03.bmp", "btn_gps_quality_mask.bmp", 5, 130},
        {"J_btn_zoomdown.bmp", "J_btn_menu_mask.bmp", 5, 293},
        {"btn_change_scale.bmp", "btn_change_scale_mask.bmp", 5, 344},
        {"J_btn_zoomup.bmp", "J_btn_menu_mask.bmp", 5, 375},
        {"img_information_bar.bmp", "img_information_bar_mask.bmp", 0, 427},
        {"J_btn_menu.bmp", "J_btn_menu_mask.bmp", 5, 428},
        {"img_information_bar_sep.bmp", "", 71, 427},
        {"img_Roadno1.bmp", "img_Roadno1_Mask.bmp", 154, 430},
        {"img_goal_dist.bmp", "img_goal_dist_mask.bmp", 447, 430},
        {"img_goal_time.bmp", "img_goal_time_mask.bmp", 554, 438},
        {"btn_walk_on.bmp", "btn_walk_on_mask.bmp", 658, 428},
        {"btn_sub_menu.bmp", "", 729, 428},
        {"img_navi_menu.bmp", "", 635, 64},
        {"J_btn_start_search.bmp", "", 647, 91},
        {"J_btn_regi_start.bmp", "", 647, 146},
        {"J_btn_regi_goal.bmp", "", 647, 201},
        {"J_btn_regist_point.bmp", "", 647, 256},
        {"J_btn_search_near.bmp", "", 647, 311},
        {"J_btn_return_home.bmp", "", 647, 366},
        {"img_flag_goal.bmp", "img_flag_goal_mask.bmp", 500, 150},
    };
    const std::vector<Placement> powerOff = {
        {"img_poweroff_check.bmp", "", 0, 0},
        {"J_btn_poweroff.bmp", "btn_mask_01.bmp", 357, 393},
    };
    // The travel-guide search's first screen and its result list, and the GPS information screen's chart.
    const std::vector<Placement> guidebook = {
        {"img_search_back.bmp", "", 0, 0},
        {"img_title.bmp", "", 5, 5},
        {"J_btn_jump_now_pos_search.bmp", "", 500, 7},
        {"J_btn_back_search.bmp", "", 630, 7},
        {"btn_rrb_menu_1.bmp", "", 100, 105},
        {"btn_rrb_menu_2_dn.bmp", "", 425, 105},
    };
    const std::vector<Placement> categories = {
        {"img_search_back.bmp", "", 0, 0},       {"img_title.bmp", "", 5, 5},
        {"btn_rrb_cate_1.bmp", "", 15, 105},     {"btn_rrb_cate_2.bmp", "", 275, 105},
        {"btn_rrb_cate_3_dn.bmp", "", 535, 105},
    };
    std::vector<Placement> rows = {
        {"img_search_back.bmp", "", 0, 0},
        {"img_title.bmp", "", 5, 5},
        {"img_guidebook_info.bmp", "", 5, 68},
        {"btn_prev_page.bmp", "btn_prev_page_mask.bmp", 690, 157},
        {"btn_next_page.bmp", "btn_next_page_mask.bmp", 690, 284},
        {"btn_nextprev.bmp", "", 690, 409},
    };
    for (int row = 0; row < 5; ++row) {
        rows.push_back(
            {row < 3 ? "btn_result_list4.bmp" : "btn_result_list4_disable.bmp", "", 5, 128 + 70 * row});
        rows.push_back({row < 3 ? "btn_detail.bmp" : "btn_detail_disable.bmp", "", 580, 128 + 70 * row});
    }
    const std::vector<Placement>& guidebookList = rows;
    const std::vector<Placement> gps = {
        {"img_menu_back.bmp", "", 0, 0},
        {"img_title.bmp", "", 0, 5},
        {"img_layout_satellite.bmp", "", 25, 90},
        {"img_gps_sat02.bmp", "img_gps_sat02_mask.bmp", 174, 239},
        {"img_gps_sat03.bmp", "img_gps_sat03_mask.bmp", 254, 199},
    };
    // The registration's confirmation over the registered points: the pop-up's buttons without masks, as the
    // stored-point screens give them.
    const std::vector<Placement> popup = {
        {"img_search_back.bmp", "", 0, 0},
        {"img_dialog_frame.bmp", "", 200, 125},
        {"img_dialog_title.bmp", "", 211, 136},
        {"J_btn_dialog_ok.bmp", "", 216, 282},
        {"J_btn_dialog_cancel_dn.bmp", "", 450, 282},
    };
    CPictureFolder folder("skin_preview");
    for (const auto& [file, placements] : {std::pair{"skin_preview_menu.png", &menu},
                                           {"skin_preview_map.png", &map},
                                           {"skin_preview_power_off.png", &powerOff},
                                           {"skin_preview_guidebook.png", &guidebook},
                                           {"skin_preview_guidebook_categories.png", &categories},
                                           {"skin_preview_guidebook_list.png", &guidebookList},
                                           {"skin_preview_gps.png", &gps},
                                           {"skin_preview_popup.png", &popup}}) {
        BitmapDC screen(800, 480);
        screen.Fill(RGB(238, 234, 222));
        CDC* dc = CDC::FromHandle(screen.dc);
        for (const Placement& placement : *placements) {
            CImageObject* image = Load(placement.image);
            ASSERT_NE(image, nullptr) << placement.image;
            CImageObject* mask = *placement.mask ? Load(placement.mask) : nullptr;
            StretchSkinImage(dc, image, mask,
                             RECT{placement.x, placement.y, placement.x + image->GetWidth(),
                                  placement.y + image->GetHeight()});
            m_Cache.ReleaseImage(image);
            m_Cache.ReleaseImage(mask);
        }
        if (placements == &powerOff) {
            // The countdown as the screen writes it over the picture.
            WriteText(screen.dc, 44, 700, RGB(255, 153, 0), 140, 220, u"15");
        }
        EXPECT_TRUE(WriteDCPng(screen.dc, (folder / file).string()));
    }
}
