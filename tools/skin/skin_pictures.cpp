// The looks of the skin: one flat design on a deep blue ground, white symbols and captions, orange for
// pressed and highlighted, teal for checked, grey for disabled.
#include "tools/skin/skin_pictures.h"

#include "tools/skin/skin_marks.h"
#include "tools/skin/skin_symbols.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979;

enum class State { Normal, Pressed, Disabled, Checked };

State StateOf(const std::string& form) {
    if (form == "_dn")
        return State::Pressed;
    if (form == "_disable")
        return State::Disabled;
    if (form == "_on")
        return State::Checked;
    return State::Normal;
}

void Gradient(cairo_t* cr, SkinBox box, SkinColour top, SkinColour bottom) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, box.y, 0, box.y + box.h);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

SkinColour Shade(SkinColour colour, double factor) {
    return {std::min(1.0, colour.r * factor), std::min(1.0, colour.g * factor),
            std::min(1.0, colour.b * factor)};
}

constexpr SkinColour kFace{0.20, 0.38, 0.60};
constexpr SkinColour kRow{0.13, 0.22, 0.32};
constexpr SkinColour kGrey{0.30, 0.33, 0.37};
constexpr SkinColour kGround{0.06, 0.10, 0.15};
constexpr SkinColour kHighway{0.05, 0.45, 0.28};
constexpr SkinColour kSign{0.08, 0.30, 0.65};

// Whether the picture's corners may stay transparent: it is drawn through a mask, or settled on its
// ground.
bool ClearCorners(const SkinBitmap& bitmap) {
    return SkinHasMask(bitmap) || SkinGroundOf(bitmap) != nullptr;
}

SkinColour FaceColour(State state, SkinColour normal) {
    switch (state) {
    case State::Pressed:
        return kSkinAccent;
    case State::Disabled:
        return kGrey;
    case State::Checked:
        return kSkinTeal;
    default:
        return normal;
    }
}

// Fills the current path in the colour and draws its outline in white.
void FillWithRim(cairo_t* cr, SkinColour colour, double rimWidth) {
    SetColour(cr, colour);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke(cr);
}

// A rounded face with a light rim, a glossy upper half and a soft shadow line. A face drawn without a mask
// stands on a dark frame of its own colour, so that its corners suit any ground.
void Face(cairo_t* cr, SkinBox box, SkinColour colour, double radius, bool masked) {
    if (!masked) {
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        SetColour(cr, Shade(colour, 0.45));
        cairo_fill(cr);
    }
    RoundedRect(cr, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, radius);
    Gradient(cr, box, Shade(colour, 1.25), Shade(colour, 0.8));
    RoundedRect(cr, {box.x + 1.5, box.y + 1.5, box.w - 3, box.h - 3}, radius);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundedRect(cr, {box.x + 3, box.y + 3, box.w - 6, (box.h - 6) / 2}, radius * 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_fill(cr);
}

std::string CaptionOf(const SkinMember& member) {
    return SkinCaption(*member.bitmap, member.number, member.prefix);
}

std::string EnglishOf(const SkinMember& member) {
    return SkinCaption(*member.bitmap, member.number, "E_");
}

// Symbol and caption inside a face: side by side on wide faces, stacked on tall ones. Unprefixed pictures
// carry the English caption small under the Japanese one.
void FaceContent(cairo_t* cr, const SkinMember& member, SkinBox box, SkinColour ink) {
    const SkinBitmap& bitmap = *member.bitmap;
    const std::string caption = CaptionOf(member);
    const std::string english = member.prefix.empty() ? EnglishOf(member) : std::string();
    const bool hasSymbol = *bitmap.symbol != 0;
    const double pad = std::max(3.0, box.h * 0.1);
    SkinBox inner{box.x + pad, box.y + pad, box.w - 2 * pad, box.h - 2 * pad};
    if (caption.empty()) {
        const double side = std::min(inner.w, inner.h) * 0.9;
        DrawSkinSymbol(cr, bitmap.symbol,
                       {box.x + (box.w - side) / 2, box.y + (box.h - side) / 2, side, side}, member.number,
                       ink);
        return;
    }
    if (hasSymbol && box.h >= 90) {
        const double side = inner.h * 0.5;
        DrawSkinSymbol(cr, bitmap.symbol, {box.x + (box.w - side) / 2, inner.y, side, side}, member.number,
                       ink);
        const double textTop = inner.y + side + 2;
        const double rest = inner.y + inner.h - textTop;
        if (!english.empty() && english != caption) {
            DrawSkinText(cr, caption, {inner.x, textTop, inner.w, rest * 0.62}, rest * 0.5, ink);
            DrawSkinText(cr, english, {inner.x, textTop + rest * 0.62, inner.w, rest * 0.38}, rest * 0.3,
                         {0.85, 0.9, 1.0});
        } else {
            DrawSkinText(cr, caption, {inner.x, textTop, inner.w, rest}, rest * 0.6, ink);
        }
        return;
    }
    SkinBox text = inner;
    if (hasSymbol && box.w >= 1.8 * box.h) {
        const double side = inner.h * 0.85;
        if (DrawSkinSymbol(cr, bitmap.symbol, {inner.x, box.y + (box.h - side) / 2, side, side},
                           member.number, ink)) {
            text.x += side + 4;
            text.w -= side + 4;
        }
    }
    if (!english.empty() && english != caption && box.h >= 50) {
        DrawSkinText(cr, caption, {text.x, text.y, text.w, text.h * 0.62}, text.h * 0.5, ink);
        DrawSkinText(cr, english, {text.x, text.y + text.h * 0.62, text.w, text.h * 0.38}, text.h * 0.3,
                     {0.85, 0.9, 1.0});
    } else {
        DrawSkinText(cr, caption, text, std::min(text.h * 0.62, 30.0), ink);
    }
}

void DrawButton(cairo_t* cr, const SkinMember& member, SkinBox box, State state) {
    const double radius = std::min(box.w, box.h) * 0.22;
    if (member.bitmap->symbol == std::string("keyslot") && state == State::Disabled) {
        // A key of the keyboard's tables that has no character: an empty slot, sunk into the ground, that
        // does not pass for a key.
        RoundedRect(cr, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, radius);
        SetColour(cr, {0.07, 0.11, 0.17});
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        return;
    }
    Face(cr, box, FaceColour(state, kFace), radius, ClearCorners(*member.bitmap));
    const SkinColour ink = state == State::Disabled ? SkinColour{0.62, 0.66, 0.70} : kSkinWhite;
    const std::string key = member.bitmap->symbol;
    if (key == "gps" || key == "gpsdemo") {
        // The main map writes the clock beneath the top 32 pixels, centred in the rest: 80 pixels high puts
        // it below the view button (0, 60, 66 x 66) that lies over the strip's left end. The reception mark
        // takes the top right corner, clear of that button too.
        DrawSkinSymbol(cr, key, {box.x + box.w - 34, box.y + 4, 26, 26}, member.number, ink);
        return;
    }
    FaceContent(cr, member, box, ink);
}

void DrawToggle(cairo_t* cr, const SkinMember& member, SkinBox box, State state) {
    const SkinBitmap& bitmap = *member.bitmap;
    const double radius = std::min(10.0, box.h * 0.2);
    Face(cr, box, FaceColour(state, bitmap.width > 300 ? kRow : kFace), radius, ClearCorners(bitmap));
    const SkinColour ink = state == State::Disabled ? SkinColour{0.62, 0.66, 0.70} : kSkinWhite;
    const std::string key = bitmap.symbol;
    if (key == "check" || key == "checkright" || key == "radio") {
        // A check box or radio dot where the table of marks puts it; the screen writes the row's text beside
        // it. A row that cannot be ticked (the disabled form) shows none.
        const std::optional<SkinMarkBox> place = SkinCheckBox(bitmap, member.form);
        if (!place)
            return;
        const double side = place->w;
        const SkinBox mark{box.x + place->x, box.y + place->y, side, side};
        if (key == "radio") {
            cairo_arc(cr, mark.x + side / 2, mark.y + side / 2, side / 2, 0, 2 * kPi);
        } else {
            RoundedRect(cr, mark, 4);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        if (state == State::Checked || state == State::Pressed) {
            if (key == "radio") {
                cairo_arc(cr, mark.x + side / 2, mark.y + side / 2, side / 4, 0, 2 * kPi);
                cairo_fill(cr);
            } else {
                DrawSkinSymbol(cr, "check", mark, -1, ink);
            }
        }
        return;
    }
    FaceContent(cr, member, box, ink);
}

void DrawBar(cairo_t* cr, const SkinMember& member, SkinBox box) {
    const SkinBitmap& bitmap = *member.bitmap;
    const std::string key = bitmap.symbol;
    if (key == "title" || key == "dialogtitle") {
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        Gradient(cr, box, {0.16, 0.30, 0.48}, {0.09, 0.17, 0.28});
        cairo_rectangle(cr, box.x, box.y + box.h - 4, box.w, 4);
        SetColour(cr, kSkinAccent);
        cairo_fill(cr);
        if (key == "title") {
            // The upright accent keeps to the title's first ten pixels: the screens write from there on
            // (the travel guide's reading and name 10 pixels in, the titles themselves 30).
            cairo_rectangle(cr, box.x + 3, box.y + 12, 5, box.h - 24);
            cairo_fill(cr);
        }
    } else if (key == "progress") {
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        SetColour(cr, kGround, 0.9);
        cairo_fill(cr);
        const double cell = (box.w - 8) / 10;
        for (int i = 0; i < 10; ++i) {
            RoundedRect(cr, {box.x + 4 + i * cell + 2, box.y + 8, cell - 4, box.h - 16}, 4);
            if (i < member.number)
                SetColour(cr, kSkinAccent);
            else
                cairo_set_source_rgba(cr, 1, 1, 1, 0.15);
            cairo_fill(cr);
        }
    } else if (key == "volume") {
        // Ten bars growing to the right over the level in figures, large enough to read at a glance.
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        SetColour(cr, kGround);
        cairo_fill(cr);
        const int level = member.number / 10;
        const double cell = (box.w - 6) / 10;
        const double barsBottom = box.y + 26;
        for (int i = 0; i < 10; ++i) {
            const double height = 20 * (i + 1) / 10.0;
            cairo_rectangle(cr, box.x + 3 + i * cell + 0.5, barsBottom - height, cell - 1.5, height);
            if (i < level)
                SetColour(cr, kSkinAccent);
            else
                cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
            cairo_fill(cr);
        }
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", member.number);
        DrawSkinText(cr, digits, {box.x, barsBottom + 1, box.w, box.y + box.h - barsBottom - 2}, 24,
                     kSkinWhite);
    } else if (key == "infobar" || key == "infobarnight") {
        RoundedRect(cr, {box.x, box.y, box.w, box.h + 12}, 12);
        const bool night = key == "infobarnight";
        Gradient(cr, box, night ? SkinColour{0.10, 0.10, 0.22} : SkinColour{0.18, 0.33, 0.52},
                 night ? SkinColour{0.03, 0.03, 0.10} : SkinColour{0.08, 0.16, 0.27});
        cairo_rectangle(cr, box.x + 12, box.y, box.w - 24, 2);
        SetColour(cr, kSkinAccent);
        cairo_fill(cr);
    } else if (key == "sep") {
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        SetColour(cr, kGround);
        cairo_fill(cr);
        cairo_rectangle(cr, box.x + box.w / 2 - 0.5, box.y + 4, 1, box.h - 8);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
        cairo_fill(cr);
    } else if (key == "hwenter" || key == "hwrow") {
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        const double depth = key == "hwrow" && member.number == 0   ? 1.2
                             : key == "hwrow" && member.number == 2 ? 0.7
                                                                    : 1.0;
        Gradient(cr, box, Shade(kHighway, 1.3 * depth), Shade(kHighway, 0.8 * depth));
        cairo_rectangle(cr, box.x + 3, box.y + 3, box.w - 6, box.h - 6);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (key == "grouplabel") {
        RoundedRect(cr, box, box.h / 2);
        cairo_set_source_rgb(cr, 0.98, 0.85, 0.45);
        cairo_fill(cr);
    } else if (key == "lanes") {
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        cairo_set_source_rgb(cr, 0.16, 0.18, 0.22);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_set_dash(cr, (const double[]){6, 6}, 2, 0);
        for (double x = box.x + 50; x < box.w; x += 50) {
            cairo_move_to(cr, x, box.y + 4);
            cairo_line_to(cr, x, box.y + box.h - 4);
        }
        cairo_stroke(cr);
    } else if (bitmap.look == SkinLook::Label) {
        // The caption's plate takes room for four characters at half the picture's height (所要時間 of the
        // route panel's 190-pixel rows); the screen writes the value right-aligned in the rest.
        const double plate = std::min(box.w * 0.42, 100.0);
        RoundedRect(cr, box, 6);
        SetColour(cr, kRow);
        cairo_fill(cr);
        RoundedRect(cr, {box.x, box.y, plate, box.h}, 6);
        SetColour(cr, Shade(kFace, 0.9));
        cairo_fill(cr);
        DrawSkinText(cr, CaptionOf(member), {box.x + 4, box.y + 2, plate - 8, box.h - 4}, box.h * 0.5,
                     kSkinWhite);
    } else {
        // Name plates, entry lines, crumb bars: a dark inset with a light rim.
        RoundedRect(cr, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, std::min(8.0, box.h / 4));
        cairo_set_source_rgb(cr, 0.04, 0.07, 0.11);
        cairo_fill_preserve(cr);
        SetColour(cr, key == "entry" ? kSkinAccent : SkinColour{0.35, 0.5, 0.7});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        if (!CaptionOf(member).empty())
            DrawSkinText(cr, CaptionOf(member), box, box.h * 0.5, kSkinWhite);
    }
}

// Direction board backgrounds: blue for the ordinary-road boards (00 to 07), green for the highway boards,
// an arrow that points the board's way. The boards pair up as the junction panel places them: the route's
// board (00, 04, 05; 08, 10, 12; 14, 16, 18) lit with a yellow rim and arrow, the boards of the other ways
// (02, 06; 09, 11, 13; 15, 17, 19) dimmed. Of a left turn the left board 04 points left and the right
// board 02 right; of a right turn the left board 06 points left and the right board 00 right.
void DrawBoard(cairo_t* cr, const SkinMember& member, SkinBox box) {
    const int n = member.number;
    const bool highway = n >= 8;
    static const double angles[20] = {1.2, 0,   1.2, 0, -1.2, 0,   -1.2, 0,    -1.2, -1.2,
                                      1.2, 1.2, 0,   0, 1.2,  1.2, -1.2, -1.2, 0,    0};
    static const bool routes[20] = {true, false, false, false, true, true,  false, false, true, false,
                                    true, false, true,  false, true, false, true,  false, true, false};
    const SkinColour ground = highway ? kHighway : kSign;
    const SkinColour yellow{1.0, 0.9, 0.1};
    RoundedRect(cr, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, 8);
    if (routes[n]) {
        SetColour(cr, ground);
        cairo_fill_preserve(cr);
        SetColour(cr, yellow);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    } else {
        SetColour(cr, Shade(ground, 0.45));
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The arrow stands in the board's wide margin, which the names leave free: at the left of the left
    // boards and of the centre board of the layout that leans right, at the right of the others.
    static const bool marginLeft[20] = {false, false, false, false, true,  false, true, false, true, true,
                                        false, false, false, false, false, false, true, true,  true, true};
    const double side = std::min(box.h * 0.42, 48.0);
    const double x = marginLeft[n] ? box.x + 3 : box.x + box.w - side - 3;
    if (routes[n])
        SetColour(cr, yellow);
    else
        cairo_set_source_rgba(cr, 0.75, 0.75, 0.75, 0.8);
    DrawTurnArrow(cr, {x, box.y + (box.h - side) / 2, side, side}, angles[n]);
}

// A route end's flag and name, in the room left of (or above) the button that shows the end's place.
void DrawRouteEndLabel(cairo_t* cr, SkinBox box, bool goal, const std::string& text, double size) {
    const double side = std::min(box.h, 30.0);
    DrawSkinSymbol(cr, goal ? "flaggoal" : "flagstart", {box.x, box.y + (box.h - side) / 2, side, side}, -1,
                   kSkinWhite);
    DrawSkinText(cr, text, {box.x + side + 2, box.y, box.w - side - 2, box.h}, size, kSkinWhite, true);
}

// The route panels say which of their two place buttons is the start and which the goal: the main map's
// panel (bk1, bk2 with the route choice) and the route information screen (bk3) each at its buttons' rows.
void DrawRouteEndLabels(cairo_t* cr, const SkinMember& member, SkinBox box) {
    const std::string name = member.bitmap->name;
    const bool english = member.prefix == "E_";
    const std::string start = english ? "Start" : "出発地";
    const std::string goal = english ? "Goal" : "目的地";
    if (name == "img_view_route_bk3.bmp") {
        DrawRouteEndLabel(cr, {box.x + 8, box.y + 183, 88, 50}, false, start, 20);
        DrawRouteEndLabel(cr, {box.x + 8, box.y + 239, 88, 50}, true, goal, 20);
        return;
    }
    const double top = name == "img_view_route_bk2.bmp" ? 168 : 129;
    DrawRouteEndLabel(cr, {box.x + 6, box.y + top, 88, 34}, false, start, 16);
    DrawRouteEndLabel(cr, {box.x + 6, box.y + top + 36, 88, 34}, true, goal, 16);
}

// The route-condition panel: the start's and the goal's row each under its name, its flag beside it.
void DrawRouteConditionLabels(cairo_t* cr, SkinBox box) {
    const struct {
        double rowTop;
        bool goal;
        const char* text;
    } rows[] = {{69, false, "出発地  Start"}, {139, true, "目的地  Goal"}};
    for (const auto& row : rows) {
        DrawSkinSymbol(cr, row.goal ? "flaggoal" : "flagstart", {box.x + 5, box.y + row.rowTop + 11, 22, 24},
                       -1, kSkinWhite);
        DrawSkinText(cr, row.text, {box.x + 31, box.y + row.rowTop - 23, 300, 22}, 17, kSkinWhite, true);
    }
}

void DrawPanel(cairo_t* cr, const SkinMember& member, SkinBox box) {
    const SkinBitmap& bitmap = *member.bitmap;
    const std::string key = bitmap.symbol;
    if (key == "board") {
        DrawBoard(cr, member, box);
        return;
    }
    RoundedRect(cr, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, 14);
    Gradient(cr, box, {0.12, 0.20, 0.30}, {0.06, 0.11, 0.17});
    RoundedRect(cr, {box.x + 2, box.y + 2, box.w - 4, box.h - 4}, 13);
    SetColour(cr, key == "dialog2" ? kSkinAccent : SkinColour{0.45, 0.62, 0.85});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (key == "routeinfo") {
        cairo_rectangle(cr, box.x + 14, box.y + 44, box.w - 28, 2);
        SetColour(cr, kSkinAccent);
        cairo_fill(cr);
        DrawSkinText(cr, CaptionOf(member), {box.x + 20, box.y + 8, box.w - 40, 32}, 24, kSkinWhite, true);
        DrawRouteEndLabels(cr, member, box);
    } else if (key == "naviconditions") {
        DrawRouteConditionLabels(cr, box);
    } else if (key == "latlon") {
        // One row of the latitude-longitude search, 60 pixels from the screen's left: a slot under each
        // pair of arrows for the whole degrees and the four decimals, the decimal point between them and
        // the degree mark after the last decimal. The screen writes the digits into the slots.
        const double top = box.y + 50;
        const double height = 60;
        auto slot = [&](double x, double w) {
            RoundedRect(cr, {box.x + x, top, w, height}, 6);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        };
        slot(184, 80);
        for (int j = 0; j < 4; ++j)
            slot(323 + 70 * j, 48);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_arc(cr, box.x + 293, top + 45, 4.5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, box.x + 596, top + 14, 6, 0, 2 * kPi);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

SkinColour FacilityColour(int kind) {
    return kind == 0 || kind == 6 || kind == 7 ? SkinColour{0.1, 0.4, 0.75} : kHighway;
}

// Highway facility symbols by icon number, as the facility list picks them from the guide kinds: 00 the
// entrance, 01 and 02 a junction whose way out lies right or left, 03 an interchange, 04 a service area, 05
// a parking area, 06 the toll gate, 07 the exit, 08 a junction, 09 to 15 the facilities that share one
// place (parking area and interchange, service area and interchange, junction and parking area, junction
// and service area, junction and interchange, and the three-way ones). Style 0 is the nearest row, 2 the
// exit row.
void DrawFacility(cairo_t* cr, const SkinMember& member, SkinBox box) {
    const int kind = std::atoi(std::string(member.bitmap->symbol).substr(8).c_str());
    const double style = member.number == 0 ? 1.15 : member.number == 2 ? 0.85 : 1.0;
    RoundedRect(cr, {box.x + 2, box.y + 2, box.w - 4, box.h - 4}, 10);
    FillWithRim(cr, Shade(FacilityColour(kind), style), 2.5);
    const SkinBox inner{box.x + 8, box.y + 6, box.w - 16, box.h - 12};
    const std::string caption = CaptionOf(member);
    if (kind == 1 || kind == 2) {
        // The junction's letters and the side its way out lies on.
        const double arrow = inner.h;
        const bool right = kind == 1;
        DrawSkinText(cr, caption, {right ? inner.x : inner.x + arrow, inner.y, inner.w - arrow, inner.h},
                     inner.h * 0.7, kSkinWhite);
        cairo_set_source_rgb(cr, 1, 1, 1);
        DrawTurnArrow(cr, {right ? inner.x + inner.w - arrow : inner.x, inner.y, arrow, arrow},
                      right ? 1.0 : -1.0);
        return;
    }
    DrawSkinText(cr, caption, inner, inner.h * 0.7, kSkinWhite);
}

// Crossing arrows: 00 straight on, 01 right, 02 sharp right, 03 left, 04 sharp left; 05 to 07 the entrance
// arrows of a highway (straight, right, left) with the word of their language.
double ArrowAngle(int number) {
    static const double angles[8] = {0, 1.35, 2.2, -1.35, -2.2, 0, 1.1, -1.1};
    return angles[number & 7];
}

// The information bar's plate of the goal: one dark bar from the distance picture (447, 430) through the
// time picture (554, 438), its band at the screen's rows 442 to 473 in both, so that the two read as one
// though the pictures start 8 pixels apart in height. The screen writes both texts at the foot of their
// boxes (rows 450 to 469). The distance's text (485 to 560, right-aligned) runs 6 pixels into the time
// picture: the plate goes on there up to a thin divider at 565, and the clock mark stands between the
// divider and the time's text (its five characters from 590 on, up to 640); the plate's round end lies
// beyond them. The goal flag stands left of the distance's text, rising out of the bar. With the time's
// text hidden (a car demonstration) the time's part stays a plate with its clock.
void DrawGoalPlate(cairo_t* cr, bool distance, SkinBox box) {
    constexpr SkinColour kPlate{0.04, 0.07, 0.11};
    constexpr double kBandTop = 442;
    constexpr double kBandHeight = 32;
    constexpr double kRadius = 7;
    const double top = box.y + kBandTop - (distance ? 430 : 438);
    SetColour(cr, kPlate);
    if (distance) {
        // Rounded at the left end only: the right end goes on in the time picture (the picture's edge cuts
        // the rounding off).
        RoundedRect(cr, {box.x, top, box.w + kRadius, kBandHeight}, kRadius);
        cairo_fill(cr);
        // The flag's pole (a quarter of the symbol's side left of its centre) in white: its own dark ink
        // would vanish on the plate.
        const SkinBox flag{box.x + 3, box.y + 4, 32, 38};
        DrawSkinSymbol(cr, "flaggoal", flag, -1, kSkinWhite);
        const double pole = flag.x + flag.w / 2 - 0.25 * flag.w;
        cairo_move_to(cr, pole, flag.y + flag.h / 2 - 0.45 * flag.w);
        cairo_line_to(cr, pole, flag.y + flag.h / 2 + 0.45 * flag.w);
        SetColour(cr, kSkinWhite);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    }
    RoundedRect(cr, {box.x - kRadius, top, box.w + kRadius, kBandHeight}, kRadius);
    cairo_fill(cr);
    cairo_rectangle(cr, box.x + 11, top + 6, 1, kBandHeight - 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    DrawSkinSymbol(cr, "history", {box.x + 15, top + 7, 18, 18}, -1, kSkinWhite);
}

void DrawIcon(cairo_t* cr, const SkinMember& member, SkinBox box) {
    const SkinBitmap& bitmap = *member.bitmap;
    const std::string key = bitmap.symbol;
    const int n = member.number;
    if (key == "battery") {
        const double fill = n == 6 ? 1.0 : (n + 1) / 6.0;
        RoundedRect(cr, {box.x + 2, box.y + 5, box.w - 8, box.h - 10}, 3);
        FillWithRim(cr, kSkinInk, 2);
        cairo_rectangle(cr, box.x + box.w - 6, box.y + box.h / 2 - 4, 4, 8);
        cairo_fill(cr);
        cairo_rectangle(cr, box.x + 5, box.y + 8, (box.w - 14) * fill, box.h - 16);
        if (n == 6)
            cairo_set_source_rgb(cr, 0.3, 0.8, 1.0);
        else if (n == 0)
            cairo_set_source_rgb(cr, 0.95, 0.25, 0.2);
        else
            cairo_set_source_rgb(cr, 0.35, 0.85, 0.35);
        cairo_fill(cr);
        if (n == 6) {
            cairo_set_source_rgb(cr, 1, 0.9, 0.2);
            cairo_move_to(cr, box.x + 16, box.y + 6);
            cairo_line_to(cr, box.x + 11, box.y + 15);
            cairo_line_to(cr, box.x + 17, box.y + 14);
            cairo_line_to(cr, box.x + 13, box.y + 23);
            cairo_line_to(cr, box.x + 22, box.y + 12);
            cairo_line_to(cr, box.x + 16, box.y + 13);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    } else if (key == "wait") {
        for (int i = 0; i < 12; ++i) {
            const double a = i * kPi / 6;
            cairo_arc(cr, box.x + box.w / 2 + std::sin(a) * box.w * 0.36,
                      box.y + box.h / 2 - std::cos(a) * box.h * 0.36, box.w * 0.07, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0.98, 0.66 + i * 0.02, 0.16 + i * 0.06, 1);
            cairo_fill(cr);
        }
    } else if (key == "sat") {
        // Reception grades of a satellite: none, weak, fair, strong.
        static const SkinColour colours[4] = {
            {0.55, 0.57, 0.6}, {0.95, 0.3, 0.25}, {0.98, 0.75, 0.2}, {0.3, 0.85, 0.4}};
        cairo_arc(cr, box.x + box.w / 2, box.y + box.h / 2, box.w / 2 - 2, 0, 2 * kPi);
        SetColour(cr, colours[n & 3]);
        cairo_fill_preserve(cr);
        SetColour(cr, kSkinInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (key == "car0" || key == "car1") {
        const bool round = key == "car1";
        const double c = box.w / 2;
        if (round) {
            cairo_arc(cr, c, c, 24, 0, 2 * kPi);
            FillWithRim(cr, SkinColour{0.13, 0.45, 0.9}, 3);
            DrawVehicleArrow(cr, c - 4 * std::sin(n * kPi / 8), c + 4 * std::cos(n * kPi / 8), 15, 15, n, 10);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        } else {
            DrawVehicleArrow(cr, c, c, 37, 37, n, 20);
            FillWithRim(cr, SkinColour{0.98, 0.35, 0.1}, 3);
        }
    } else if (key == "car3d0" || key == "car3d1") {
        // The flat mark laid on the road and seen from behind and above: squashed, with a darker side
        // under its top face.
        const bool second = key == "car3d1";
        const double cx = second ? 72 : 68;
        const double rx = second ? 45 : 66;
        const double ry = second ? 14 : 21;
        const double body = second ? 16 : 26;
        const SkinColour top = second ? SkinColour{0.13, 0.45, 0.9} : SkinColour{0.98, 0.35, 0.1};
        cairo_save(cr);
        cairo_translate(cr, 0, 5);
        DrawVehicleArrow(cr, cx, 36, rx, ry, n, body);
        SetColour(cr, Shade(top, 0.55));
        cairo_fill(cr);
        cairo_restore(cr);
        DrawVehicleArrow(cr, cx, 36, rx, ry, n, body);
        FillWithRim(cr, top, 2);
    } else if (key == "nowpos" || key == "target") {
        const double c = box.w / 2;
        cairo_arc(cr, c, c, c - 3, 0, 2 * kPi);
        const SkinColour own = n == 0 ? SkinColour{0.13, 0.45, 0.9} : SkinColour{0.55, 0.57, 0.6};
        FillWithRim(cr, key == "target" ? SkinColour{0.9, 0.2, 0.3} : own, 4);
        cairo_arc(cr, c, c, c * 0.3, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (key == "shield1" || key == "shield2") {
        // National road: blue inverted shield; prefectural road: green hexagon.
        const SkinBox b{box.x + 1, box.y + 1, box.w - 2, box.h - 2};
        if (key == "shield1") {
            cairo_move_to(cr, b.x, b.y);
            cairo_line_to(cr, b.x + b.w, b.y);
            cairo_line_to(cr, b.x + b.w, b.y + b.h * 0.55);
            cairo_curve_to(cr, b.x + b.w, b.y + b.h * 0.85, b.x + b.w * 0.6, b.y + b.h, b.x + b.w / 2,
                           b.y + b.h);
            cairo_curve_to(cr, b.x + b.w * 0.4, b.y + b.h, b.x, b.y + b.h * 0.85, b.x, b.y + b.h * 0.55);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.1, 0.3, 0.75);
        } else {
            const double cut = b.h * 0.3;
            cairo_move_to(cr, b.x + cut, b.y);
            cairo_line_to(cr, b.x + b.w - cut, b.y);
            cairo_line_to(cr, b.x + b.w, b.y + b.h / 2);
            cairo_line_to(cr, b.x + b.w - cut, b.y + b.h);
            cairo_line_to(cr, b.x + cut, b.y + b.h);
            cairo_line_to(cr, b.x, b.y + b.h / 2);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.1, 0.5, 0.3);
        }
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (key == "sky") {
        // Dawn, day, evening and night skies above a skyline that the map shows through below.
        static const SkinColour tops[4] = {
            {0.45, 0.55, 0.85}, {0.25, 0.55, 0.95}, {0.35, 0.3, 0.6}, {0.02, 0.03, 0.12}};
        static const SkinColour bottoms[4] = {
            {0.98, 0.75, 0.55}, {0.7, 0.85, 1.0}, {0.98, 0.55, 0.3}, {0.1, 0.12, 0.3}};
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        Gradient(cr, box, tops[(n - 1) & 3], bottoms[(n - 1) & 3]);
        if (n == 4) {
            cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
            for (int i = 0; i < 40; ++i)
                cairo_rectangle(cr, (i * 197) % 800, (i * 37) % 40, 1.5, 1.5);
            cairo_fill(cr);
        }
        cairo_move_to(cr, 0, box.h);
        for (int x = 0; x <= 800; x += 20)
            cairo_line_to(cr, x, box.h - 8 - 6 * std::sin(x / 70.0) - 4 * std::sin(x / 23.0));
        cairo_line_to(cr, 800, box.h);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.1, 0.15, 0.2, n == 4 ? 1.0 : 0.6);
        cairo_fill(cr);
    } else if (key == "camera") {
        RoundedRect(cr, box, 12);
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        cairo_fill(cr);
        RoundedRect(cr, {box.x + 6, box.y + 6, box.w - 12, box.h - 12}, 8);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        DrawSkinSymbol(cr, "camera", {box.x + 12, box.y + 12, box.h * 0.5, box.h * 0.5}, -1,
                       {0.85, 0.1, 0.1});
        DrawSkinText(cr, CaptionOf(member), {box.x + 12, box.y + box.h * 0.62, box.w - 24, box.h * 0.3}, 26,
                     {0.85, 0.1, 0.1}, false, false);
    } else if (key == "distflag" || key == "clockflag") {
        DrawGoalPlate(cr, key == "distflag", box);
    } else if (key == "skychart") {
        // The screen plots a satellite at 120 - elevation x 4/3 pixels from (161, 161), north up: the horizon
        // ring at 120, rings at 30 and 60 degrees of elevation, the four directions outside the horizon.
        const double c = 161;
        cairo_arc(cr, c, c, 150, 0, 2 * kPi);
        cairo_pattern_t* pattern = cairo_pattern_create_radial(c, c, 0, c, c, 150);
        cairo_pattern_add_color_stop_rgb(pattern, 0, 0.12, 0.24, 0.40);
        cairo_pattern_add_color_stop_rgb(pattern, 0.8, 0.06, 0.12, 0.22);
        cairo_pattern_add_color_stop_rgb(pattern, 1, 0.03, 0.06, 0.11);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
        cairo_set_source_rgba(cr, 0.6, 0.8, 1, 0.75);
        cairo_set_line_width(cr, 1.5);
        for (double r : {120.0, 80.0, 40.0}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, c, c, r, 0, 2 * kPi);
        }
        cairo_move_to(cr, c, c - 128);
        cairo_line_to(cr, c, c + 128);
        cairo_move_to(cr, c - 128, c);
        cairo_line_to(cr, c + 128, c);
        cairo_stroke(cr);
        DrawSkinText(cr, "N", {c - 12, c - 150, 24, 22}, 20, {1, 0.4, 0.3});
        DrawSkinText(cr, "S", {c - 12, c + 128, 24, 22}, 18, kSkinWhite);
        DrawSkinText(cr, "W", {c - 150, c - 11, 22, 22}, 18, kSkinWhite);
        DrawSkinText(cr, "E", {c + 128, c - 11, 22, 22}, 18, kSkinWhite);
    } else if (key == "arrow" || key == "entrance") {
        const bool next = std::string(bitmap.name).find("next") != std::string::npos;
        RoundedRect(cr, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, box.w * 0.18);
        SetColour(cr, key == "entrance" ? kHighway : next ? kRow : kSign);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        const double pad = box.w * 0.08;
        DrawTurnArrow(cr, {box.x + pad, box.y + pad, box.w - 2 * pad, box.h - 2 * pad}, ArrowAngle(n));
        if (key == "entrance")
            DrawSkinText(cr, CaptionOf(member), {box.x + 2, box.y + box.h * 0.68, box.w * 0.45, box.h * 0.3},
                         box.h * 0.22, kSkinAccent, false, false);
    } else if (key == "hwarrow") {
        cairo_set_source_rgb(cr, 1, 1, 1);
        DrawTurnArrow(cr, box, n == 0 ? 0 : n == 1 ? 1.3 : -1.3);
    } else if (key.rfind("facility", 0) == 0) {
        DrawFacility(cr, member, box);
    } else if (key == "jct") {
        // The plate of the next junction's strip: its distance on the left part, its name on the right
        // (the screen writes both), no lettering of its own that the texts could cover.
        RoundedRect(cr, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, 8);
        SetColour(cr, Shade(kHighway, 0.55));
        cairo_fill_preserve(cr);
        SetColour(cr, kHighway);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_rectangle(cr, box.x + 129, box.y + 8, 2, box.h - 16);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_fill(cr);
    } else if (key == "jctboard") {
        // A junction board: the highway splitting, the way to take highlighted.
        RoundedRect(cr, {box.x + 2, box.y + 2, box.w - 4, box.h - 4}, 12);
        FillWithRim(cr, kHighway, 4);
        const double right = n % 2 == 0 ? 1.0 : -1.0;
        cairo_set_line_width(cr, 26);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_move_to(cr, box.w / 2, box.h - 16);
        cairo_line_to(cr, box.w / 2, box.h * 0.45);
        cairo_curve_to(cr, box.w / 2, box.h * 0.3, box.w / 2 - right * 90, box.h * 0.3,
                       box.w / 2 - right * 100, 30);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        DrawTurnArrow(cr, {box.w / 2 - 70, box.h * 0.25, 140, box.h * 0.7}, right * 0.7);
    } else if (key == "distplate") {
        RoundedRect(cr, box, 8);
        cairo_set_source_rgb(cr, 0.04, 0.07, 0.11);
        cairo_fill(cr);
    } else {
        DrawSkinSymbol(cr, key, {box.x + 2, box.y + 2, box.w - 4, box.h - 4}, n,
                       FaceColour(StateOf(member.form), kFace));
    }
}

// The settings screen draws no headings of its own: its background says what each group of choices sets,
// above the group's column of choices, and names the volume and the version beside them.
void DrawSettingLabels(cairo_t* cr) {
    struct Heading {
        SkinBox box;
        const char* text;
    };
    static const Heading headings[] = {
        {{41, 76, 180, 36}, "昼夜モード"},      {{232, 76, 180, 36}, "地図表示"},
        {{423, 76, 180, 36}, "交差点拡大"},     {{614, 76, 180, 36}, "目的地方向線"},
        {{41, 276, 180, 36}, "地図文字サイズ"}, {{232, 276, 180, 36}, "音声案内"},
        {{423, 330, 180, 36}, "バージョン"},
    };
    for (const Heading& heading : headings) {
        const SkinBox& b = heading.box;
        cairo_rectangle(cr, b.x, b.y + 7, 5, b.h - 14);
        SetColour(cr, kSkinAccent);
        cairo_fill(cr);
        cairo_rectangle(cr, b.x, b.y + b.h - 2, b.w, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
        cairo_fill(cr);
        DrawSkinText(cr, heading.text, {b.x + 12, b.y, b.w - 12, b.h}, 22, kSkinWhite, true);
    }
    // The volume's buttons fill its row: its name stands in the gap right of them.
    DrawSkinText(cr, "音量", {386, 415, 36, 55}, 17, kSkinWhite);
}

void DrawBackdrop(cairo_t* cr, const SkinMember& member, SkinBox box) {
    const std::string key = member.bitmap->symbol;
    if (key == "mesh") {
        // Every other pixel dark: the map shows through the rest, dimmed, behind a photo.
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
        cairo_t* tileCr = cairo_create(tile);
        cairo_set_source_rgb(tileCr, 0, 0, 0);
        cairo_rectangle(tileCr, 0, 0, 1, 1);
        cairo_rectangle(tileCr, 1, 1, 1, 1);
        cairo_fill(tileCr);
        cairo_destroy(tileCr);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(tile);
        return;
    }
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    Gradient(cr, box, {0.09, 0.16, 0.25}, {0.03, 0.06, 0.10});
    // A faint street grid gives the ground some depth.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.035);
    cairo_set_line_width(cr, 10);
    for (int i = -4; i < 12; ++i) {
        cairo_move_to(cr, i * 110, 480);
        cairo_line_to(cr, i * 110 + 300, 0);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 4);
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, 0, 40 + i * 70);
        cairo_line_to(cr, 800, 80 + i * 60);
    }
    cairo_stroke(cr);
    if (key == "splash") {
        DrawSkinSymbol(cr, "route", {300, 90, 200, 200}, -1, kSkinAccent);
        DrawSkinText(cr, "Maplark", {100, 290, 600, 80}, 72, kSkinWhite);
        DrawSkinText(cr, "ナビゲーション", {100, 370, 600, 40}, 28, {0.7, 0.8, 0.95});
    } else if (key == "attention" || key == "poweroff") {
        const bool attention = key == "attention";
        const double top = attention ? 70 : 28;
        cairo_move_to(cr, 400, top);
        cairo_line_to(cr, 470, top + 120);
        cairo_line_to(cr, 330, top + 120);
        cairo_close_path(cr);
        SetColour(cr, kSkinAccent);
        cairo_fill(cr);
        DrawSkinText(cr, "!", {380, top + 35, 40, 80}, 70, kSkinInk, false, false);
        if (attention) {
            DrawSkinText(cr, member.bitmap->ja, {60, top + 140, 680, 90}, 32, kSkinWhite);
            DrawSkinText(cr, member.bitmap->en, {60, top + 235, 680, 60}, 22, {0.75, 0.82, 0.92});
            return;
        }
        // The heading, then a plate whose left end (140, 220; 100 x 60) takes the screen's countdown digits.
        const std::string ja = member.bitmap->ja;
        const std::string en = member.bitmap->en;
        const std::size_t jaBar = ja.find('|');
        const std::size_t enBar = en.find('|');
        DrawSkinText(cr, ja.substr(0, jaBar), {60, 150, 680, 34}, 30, kSkinWhite);
        DrawSkinText(cr, en.substr(0, enBar), {60, 182, 680, 22}, 18, {0.75, 0.82, 0.92});
        RoundedRect(cr, {120, 206, 560, 104}, 16);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        DrawSkinText(cr, ja.substr(jaBar + 1), {205, 218, 455, 48}, 34, kSkinWhite, true);
        DrawSkinText(cr, en.substr(enBar + 1), {205, 268, 455, 30}, 22, {0.75, 0.82, 0.92}, true);
    } else if (key == "setting") {
        DrawSettingLabels(cr);
    }
}

void DrawLook(cairo_t* cr, const SkinMember& member, SkinBox box) {
    const SkinBitmap& bitmap = *member.bitmap;
    const State state = StateOf(member.form);
    switch (bitmap.look) {
    case SkinLook::Backdrop:
        DrawBackdrop(cr, member, box);
        break;
    case SkinLook::Bar:
    case SkinLook::Label:
        DrawBar(cr, member, box);
        break;
    case SkinLook::Panel:
        DrawPanel(cr, member, box);
        break;
    case SkinLook::Button:
        DrawButton(cr, member, box, state);
        break;
    case SkinLook::Toggle:
        DrawToggle(cr, member, box, state);
        break;
    case SkinLook::Icon:
        DrawIcon(cr, member, box);
        break;
    case SkinLook::MaskOnly:
        RoundedRect(cr, {1, 1, box.w - 2, box.h - 2}, std::min(box.w, box.h) * 0.22);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        break;
    }
}

// Paints the ground picture under what the surface already holds, moved so that the surface's corner lies
// at (x, y) of the ground. The ground is drawn whole, as its own picture is, and its pixels are copied: drawn
// again at another origin, its shading and lines would round a little differently.
void UnderlayGround(cairo_surface_t* surface, const SkinGround& ground) {
    const SkinBitmap* beneath = nullptr;
    for (const SkinBitmap& bitmap : SkinBitmaps()) {
        if (std::string(bitmap.name) == ground.ground)
            beneath = &bitmap;
    }
    if (beneath == nullptr)
        return;
    cairo_surface_t* screen = DrawSkinPicture({ground.ground, beneath, -1, "", ""});
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, screen, -ground.x, -ground.y);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(screen);
}

} // namespace

cairo_surface_t* DrawSkinPicture(const SkinMember& member) {
    const SkinBitmap& bitmap = *member.bitmap;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    DrawLook(cr, member, {0, 0, static_cast<double>(bitmap.width), static_cast<double>(bitmap.height)});
    cairo_destroy(cr);
    // A mask keeps the picture's own shape; the picture stands on its ground.
    if (const SkinGround* ground = SkinGroundOf(bitmap); ground != nullptr && member.form != "_mask")
        UnderlayGround(surface, *ground);
    cairo_surface_flush(surface);
    return surface;
}
