/*
 * Collects half-size copies of the screen under their names and lays them out as numbered PNG
 * sheets, three across and up to three down. Add scales the picture at once, so the caller may go
 * on drawing on the same surface. The frames stay in the order in which their names first came,
 * and Write pages through them in that order without changing them, so it can be called again.
 */
#include "tests/screen_checks/contact_sheet.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kColumns = 3;
constexpr int kRows = 3;
constexpr double kScale = 0.5;
constexpr int kGap = 8;
constexpr int kCaption = 22;

} // namespace

void CContactSheet::Add(const std::string& name, cairo_surface_t* screen) {
    cairo_surface_flush(screen);
    const int width = static_cast<int>(cairo_image_surface_get_width(screen) * kScale);
    const int height = static_cast<int>(cairo_image_surface_get_height(screen) * kScale);
    std::shared_ptr<cairo_surface_t> thumbnail(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                                               cairo_surface_destroy);
    cairo_t* cr = cairo_create(thumbnail.get());
    cairo_scale(cr, kScale, kScale);
    // The source is set after the scaling because cairo fixes a source's place and size by the
    // transformation in force at this call; the filter belongs to this source and so has to come
    // after it.
    cairo_set_source_surface(cr, screen, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto known =
        std::find_if(m_Frames.begin(), m_Frames.end(), [&](const Frame& f) { return f.name == name; });
    if (known != m_Frames.end())
        known->thumbnail = std::move(thumbnail);
    else
        m_Frames.push_back(Frame{name, std::move(thumbnail)});
}

std::vector<std::filesystem::path> CContactSheet::Write(const std::filesystem::path& folder,
                                                        const std::string& prefix) const {
    std::vector<std::filesystem::path> written;
    if (m_Frames.empty())
        return written;
    // The first thumbnail sets the cell size for all sheets, so the frames are expected to come
    // from screens of one size.
    const int cellWidth = cairo_image_surface_get_width(m_Frames.front().thumbnail.get());
    const int cellHeight = cairo_image_surface_get_height(m_Frames.front().thumbnail.get());
    const std::size_t perSheet = kColumns * kRows;
    for (std::size_t first = 0; first < m_Frames.size(); first += perSheet) {
        const std::size_t count = std::min(perSheet, m_Frames.size() - first);
        // Rounds up, so that a last sheet with one or two pictures still gets a row: four pictures
        // give (4 + 2) / 3 = 2 rows.
        const int rows = static_cast<int>((count + kColumns - 1) / kColumns);
        // A gap stands before the first cell and after each one. With 400 x 240 thumbnails a full
        // sheet is 8 + 3 * 408 = 1232 wide and 8 + 3 * 270 = 818 high.
        const int width = kGap + kColumns * (cellWidth + kGap);
        const int height = kGap + rows * (cellHeight + kCaption + kGap);
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_paint(cr);
        cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 15);
        for (std::size_t k = 0; k < count; ++k) {
            const Frame& frame = m_Frames[first + k];
            const int x = kGap + static_cast<int>(k % kColumns) * (cellWidth + kGap);
            const int y = kGap + static_cast<int>(k / kColumns) * (cellHeight + kCaption + kGap);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            cairo_move_to(cr, x + 2, y + kCaption - 6);
            cairo_show_text(cr, frame.name.c_str());
            cairo_set_source_surface(cr, frame.thumbnail.get(), x, y + kCaption);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        char number[32];
        std::snprintf(number, sizeof number, "_%02zu.png", first / perSheet + 1);
        const std::filesystem::path path = folder / (prefix + number);
        // A sheet that cannot be written is left out of the answer, and the sheets after it are
        // still tried.
        if (cairo_surface_write_to_png(sheet, path.string().c_str()) == CAIRO_STATUS_SUCCESS)
            written.push_back(path);
        cairo_surface_destroy(sheet);
    }
    return written;
}
