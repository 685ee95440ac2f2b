/*
 * Fits captions into a box and draws them on a cairo context, with helpers for setting a colour
 * and tracing a round-cornered path. Text is split at line breaks, shrunk until it fits, centred
 * vertically and drawn line by line. One process-wide observer, set beforehand, hears of each line
 * after it is drawn.
 */
#include "tools/skin/skin_symbols.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Kept inside a function so that it is built on first use. While it is empty, drawing reports
// nothing.
std::function<void(const SkinTextLine&)>& TextObserver() {
    static std::function<void(const SkinTextLine&)> observer;
    return observer;
}

// The glyphs' extent of a line drawn at (x, y), in device pixels.
SkinBox InkOf(cairo_t* cr, const cairo_text_extents_t& extents, double x, double y) {
    double left = x + extents.x_bearing;
    // The bearing is measured from the baseline and is usually negative, since glyphs rise above
    // it.
    double top = y + extents.y_bearing;
    double right = left + extents.width;
    double bottom = top + extents.height;
    cairo_user_to_device(cr, &left, &top);
    cairo_user_to_device(cr, &right, &bottom);
    return {left, top, right - left, bottom - top};
}

} // namespace

void SetSkinTextObserver(std::function<void(const SkinTextLine&)> observer) {
    TextObserver() = std::move(observer);
}

void SetColour(cairo_t* cr, SkinColour colour, double alpha) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

// Only adds to the current path; the caller fills or strokes it. The radius is capped at half the
// shorter side, so a 40 x 20 box asked for radius 15 gets 10. Cairo joins the four arcs with the
// straight edges.
void RoundedRect(cairo_t* cr, SkinBox box, double radius) {
    const double r = std::min({radius, box.w / 2, box.h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, box.x + box.w - r, box.y + r, r, -1.5708, 0);
    cairo_arc(cr, box.x + box.w - r, box.y + box.h - r, r, 0, 1.5708);
    cairo_arc(cr, box.x + r, box.y + box.h - r, r, 1.5708, 3.14159);
    cairo_arc(cr, box.x + r, box.y + r, r, 3.14159, 4.71239);
    cairo_close_path(cr);
}

void DrawSkinText(cairo_t* cr, const std::string& text, SkinBox box, double size, SkinColour colour,
                  bool left, bool shadow) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    // Empty text leaves before the save, so the context stays balanced and the observer hears
    // nothing.
    if (lines.empty())
        return;
    cairo_save(cr);
    cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Shrink until the widest line fits the box and all lines fit its height.
    double fitted = size;
    bool fits = false;
    for (; fitted > 6; fitted -= 0.5) {
        cairo_set_font_size(cr, fitted);
        double widest = 0;
        for (const std::string& line : lines) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr, line.c_str(), &extents);
            widest = std::max(widest, extents.x_advance);
        }
        // The last line needs no gap beneath it, hence the extra 0.2. Two lines in a height of 40
        // fit at 18 (43.2 against 43.6) but not at 18.5 (44.4 against 43.7).
        fits = widest <= box.w && fitted * 1.2 * static_cast<double>(lines.size()) <= box.h + fitted * 0.2;
        if (fits)
            break;
    }
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    const double lineHeight = fitted * 1.2;
    double y = box.y + (box.h - lineHeight * static_cast<double>(lines.size())) / 2 + lineHeight / 2 +
               (font.ascent - font.descent) / 2;
    for (const std::string& line : lines) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        const double x = left ? box.x : box.x + (box.w - extents.x_advance) / 2;
        if (shadow) {
            cairo_move_to(cr, x + 1, y + 1.5);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
            cairo_show_text(cr, line.c_str());
        }
        // Showing the shadow moved the current point and changed the source, so both are set
        // again.
        cairo_move_to(cr, x, y);
        SetColour(cr, colour);
        cairo_show_text(cr, line.c_str());
        if (TextObserver())
            TextObserver()({line, box, InkOf(cr, extents, x, y), fitted, fits});
        y += lineHeight;
    }
    cairo_restore(cr);
}
