// Symbols drawn in a unit square centred on the box (coordinates -0.5 to 0.5, y down), so that one drawing
// serves every size.
#include "tools/skin/skin_symbols.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr double kPi = 3.14159265358979;

// Adds a separate piece to the current path and draws nothing itself, so a caller can gather
// several lines and show them with one cairo_stroke in the width, cap and source set by then.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

void Circle(cairo_t* cr, double x, double y, double r) {
    // Starts a fresh piece, because cairo_arc would otherwise draw a straight line from the
    // current point to the arc's start, for instance from a rectangle added just before. Like
    // Line, this only extends the path; the caller strokes or fills it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// The numbers are x, y pairs in drawing order, and the outline is closed back to the first pair.
// At least one pair is needed, since p[0] and p[1] are read without a check. Six numbers run the
// loop for i = 2 and 4 and give a triangle; an odd number left over at the end is ignored.
void Polygon(cairo_t* cr, std::initializer_list<double> points) {
    const double* p = points.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (std::size_t i = 2; i + 1 < points.size(); i += 2)
        cairo_line_to(cr, p[i], p[i + 1]);
    cairo_close_path(cr);
}

// An arrow from the bottom centre that goes up and turns by angle (radians, 0 straight on, positive right),
// its head at the end of the turned arm.
void TurnArrow(cairo_t* cr, double angle, double width) {
    cairo_set_line_width(cr, width);
    // A butt cap ends the shaft exactly at the base of the head; a longer cap could show beside or
    // beyond the triangle.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A unit vector along the turned arm, with y growing downwards: angle 0 gives (0, -1),
    // straight up, and a quarter turn to the right gives (1, 0).
    const double dx = std::sin(angle);
    const double dy = -std::cos(angle);
    const bool straight = std::abs(angle) < 0.01;
    // The limit lies just above a quarter turn (about 1.571), so a right-angled turn still counts
    // as an ordinary one and keeps its stem in the middle.
    const bool sharp = std::abs(angle) > 1.6;
    // A sharp turn's stem stands to the other side, so that the arm coming back has room.
    const double stemX = sharp ? (angle > 0 ? -0.14 : 0.14) : 0.0;
    // The height where the stem ends and the arm begins. A sharp turn bends higher up, because its
    // arm comes back down and needs the space below the bend.
    const double turnY = straight ? -0.1 : sharp ? -0.22 : 0.08;
    const double arm = straight ? 0.0 : sharp ? 0.3 : 0.22;
    // The end of the arm, which is also the middle of the head's base. A right-angled right turn
    // has stemX 0, turnY 0.08 and arm 0.22, so it ends at (0.22, 0.08); going straight on, it is
    // simply the top of the stem.
    const double ex = stemX + dx * arm;
    const double ey = turnY + dy * arm;
    cairo_move_to(cr, stemX, 0.46);
    cairo_line_to(cr, stemX, turnY);
    if (arm > 0)
        cairo_line_to(cr, ex, ey);
    cairo_stroke(cr);
    // Half the width of the head's base, so the head is two and a half times as wide as the shaft.
    // With a width of 0.16 the half base is 0.2 and the length 0.256, which puts the tip of a
    // right-angled right turn at x = 0.476, just inside the unit square.
    const double head = width * 1.25;
    const double length = width * 1.6;
    // The tip lies ahead along (dx, dy), and the two base corners lie to either side along the
    // perpendicular (-dy, dx), so the head follows the arm at whatever angle it takes.
    Polygon(cr, {ex + dx * length, ey + dy * length, ex - dy * head, ey + dx * head, ex + dy * head,
                 ey - dx * head});
    cairo_fill(cr);
}

// Draws a pole and a three-cornered pennant in its own colours, whatever source was set before. It
// leaves the ink as source and a line width of 0.04 behind, so a painter that adds more on top has
// to set both again.
void Flag(cairo_t* cr, SkinColour cloth, bool checkered) {
    cairo_set_line_width(cr, 0.06);
    SetColour(cr, kSkinInk);
    Line(cr, -0.25, 0.45, -0.25, -0.45);
    cairo_stroke(cr);
    Polygon(cr, {-0.25, -0.45, 0.4, -0.3, -0.25, -0.05});
    SetColour(cr, cloth);
    // The path is kept for the outline. Stroking after the fill leaves the full width of the ink
    // line visible, as the cloth would otherwise cover its inner half.
    cairo_fill_preserve(cr);
    SetColour(cr, kSkinInk);
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
    if (checkered) {
        SetColour(cr, kSkinInk);
        for (int i = 0; i < 3; ++i) {
            // Three small checks near the pole, the middle one a step lower: they start at (-0.22,
            // -0.38), (-0.06, -0.28) and (0.10, -0.38).
            cairo_rectangle(cr, -0.22 + i * 0.16, -0.38 + (i % 2) * 0.1, 0.08, 0.1);
        }
        cairo_fill(cr);
    }
}

SkinColour FlagColour(int number) {
    static const SkinColour colours[] = {
        {0.90, 0.22, 0.21}, {0.98, 0.66, 0.16}, {0.99, 0.85, 0.21}, {0.30, 0.69, 0.31}, {0.13, 0.59, 0.95},
        {0.25, 0.32, 0.71}, {0.61, 0.15, 0.69}, {0.91, 0.12, 0.39}, {0.47, 0.33, 0.28}, {0.38, 0.49, 0.55}};
    // Negative numbers take the first colour and larger ones wrap round after ten, so the index
    // stays inside the table.
    return colours[(number < 0 ? 0 : number) % 10];
}

// The fifty flags a point can carry, as the chooser shows them in ten columns of five: a colour per
// column and a shape per row, so that no two look alike: a pennant, a plain banner, a banner with a
// white disc, one with a white band, and a swallow-tailed one.
void PointFlag(cairo_t* cr, int number) {
    // Number 37, for example, gives shape 2 and colour 37 / 5 = 7, a banner with a disc. Numbers
    // from 50 on repeat the set, and negative ones become flag 0.
    const int n = number < 0 ? 0 : number % 50;
    const int shape = n % 5;
    const SkinColour cloth = FlagColour(n / 5);
    // The pennant is the same drawing the route flags use. It sets its own widths and colours, so
    // nothing of the banner code below is needed for it.
    if (shape == 0) {
        Flag(cr, cloth, false);
        return;
    }
    cairo_set_line_width(cr, 0.06);
    SetColour(cr, kSkinInk);
    Line(cr, -0.3, 0.45, -0.3, -0.45);
    cairo_stroke(cr);
    constexpr double left = -0.3;
    constexpr double right = 0.42;
    constexpr double top = -0.45;
    constexpr double bottom = -0.02;
    // The extra point at x = 0.16, half way down the free edge, cuts the notch of the swallow
    // tail. The other shapes are plain rectangles.
    if (shape == 4)
        Polygon(cr, {left, top, right, top, 0.16, (top + bottom) / 2, right, bottom, left, bottom});
    else
        Polygon(cr, {left, top, right, top, right, bottom, left, bottom});
    SetColour(cr, cloth);
    cairo_fill_preserve(cr);
    SetColour(cr, kSkinInk);
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
    // White marks, dark ones on the light cloths.
    const double light = 0.3 * cloth.r + 0.59 * cloth.g + 0.11 * cloth.b;
    if (light > 0.7)
        SetColour(cr, kSkinInk);
    else
        cairo_set_source_rgb(cr, 1, 1, 1);
    // Shape 1 matches none of these branches and stays a plain banner.
    if (shape == 2) {
        Circle(cr, (left + right) / 2, (top + bottom) / 2, 0.12);
        cairo_fill(cr);
    } else if (shape == 3) {
        // The band stops 0.03 short of both edges. The outline is 0.04 wide and reaches 0.02
        // inwards, so the band does not paint over it.
        cairo_rectangle(cr, left + 0.03, (top + bottom) / 2 - 0.05, right - left - 0.06, 0.1);
        cairo_fill(cr);
    } else if (shape == 4) {
        // The swallow-tailed flag also gets an upright stripe beside the pole, kept clear of the
        // outline at top and bottom.
        cairo_rectangle(cr, left + 0.08, top + 0.03, 0.1, bottom - top - 0.06);
        cairo_fill(cr);
    }
}

// Heading arrow of the vehicle marks: hot spot at the tip, on a circle round the bitmap's centre.
void VehicleArrow(cairo_t* cr, double cx, double cy, double rx, double ry, int sector, double body) {
    // A full circle has sixteen sectors of 22.5 degrees, counted clockwise from straight up:
    // sector 4 points right and sector 8 down.
    const double angle = sector * kPi / 8;
    const double dx = std::sin(angle);
    const double dy = -std::cos(angle);
    // Separate radii let the tip run along an ellipse, for a mark seen at a slant. Sector 4 puts
    // it at (cx + rx, cy), sector 0 at (cx, cy - ry).
    const double tipX = cx + rx * dx;
    const double tipY = cy + ry * dy;
    const double backX = cx - rx * 0.55 * dx;
    const double backY = cy - ry * 0.55 * dy;
    const double wingX = -dy * body;
    // The wings spread at right angles to the heading, body being half the spread. Their vertical
    // part is scaled by the square root of ry / rx, a milder flattening than that of the tip, so
    // rx must not be zero. With equal radii the factor is 1.
    const double wingY = dx * body * std::sqrt(ry / rx);
    const double notchX = cx - rx * 0.2 * dx;
    const double notchY = cy - ry * 0.2 * dy;
    // The notch lies between the centre and the line joining the wings, which gives the tail its
    // inward bend. The outline is only added to the path; the caller picks the colour and fills
    // it.
    Polygon(cr, {tipX, tipY, backX + wingX, backY + wingY, notchX, notchY, backX - wingX, backY - wingY});
}

using Painter = std::function<void(cairo_t*, int)>;

// Built on the first call and kept for later ones. A painter finds the unit square already set up
// and the caller's colour as source, and may change width, cap, colour or matrix, because
// DrawSkinSymbol restores them. The path is not part of what cairo_restore brings back, so a
// painter must end with a stroke or fill that clears it. Most ignore their second argument, the
// number.
const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> painters = {
        {"position",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.08);
             Circle(cr, 0, 0, 0.25);
             cairo_stroke(cr);
             Circle(cr, 0, 0, 0.09);
             cairo_fill(cr);
             // Quarter-turn steps place a short tick outside the ring to the right, below, to the
             // left and above, from radius 0.3 to 0.45.
             for (double a = 0; a < 2 * kPi; a += kPi / 2)
                 Line(cr, 0.3 * std::cos(a), 0.3 * std::sin(a), 0.45 * std::cos(a), 0.45 * std::sin(a));
             cairo_stroke(cr);
         }},
        {"back",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.1);
             // Angles grow clockwise on the screen because y points down, so this half circle runs
             // from the top round the right side to the bottom. It ends at y = 0.05 + 0.28 = 0.33,
             // the height of the line that follows.
             cairo_arc(cr, 0.02, 0.05, 0.28, -kPi / 2, kPi / 2);
             cairo_line_to(cr, -0.2, 0.33);
             cairo_stroke(cr);
             Polygon(cr, {-0.42, -0.23, -0.12, -0.45, -0.12, -0.01});
             cairo_fill(cr);
         }},
        {"power",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.1);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             // Leaves a gap of 0.6 radians on either side of the top, through which the upright
             // bar passes.
             cairo_arc(cr, 0, 0.05, 0.34, -kPi / 2 + 0.6, 3 * kPi / 2 - 0.6);
             cairo_stroke(cr);
             Line(cr, 0, -0.42, 0, 0.02);
             cairo_stroke(cr);
         }},
        {"satellite",
         [](cairo_t* cr, int) {
             // Tilts everything that follows by an eighth of a turn anticlockwise, so the parts
             // below can be given as if upright.
             cairo_rotate(cr, -kPi / 4);
             cairo_rectangle(cr, -0.1, -0.12, 0.2, 0.24);
             cairo_rectangle(cr, -0.46, -0.08, 0.3, 0.16);
             cairo_rectangle(cr, 0.16, -0.08, 0.3, 0.16);
             cairo_fill(cr);
             cairo_set_line_width(cr, 0.05);
             Line(cr, 0, 0.12, 0, 0.3);
             cairo_stroke(cr);
             cairo_arc(cr, 0, 0.25, 0.18, kPi * 0.15, kPi * 0.85);
             cairo_stroke(cr);
         }},
        {"speaker",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.4, -0.12, -0.2, -0.12, 0.05, -0.35, 0.05, 0.35, -0.2, 0.12, -0.4, 0.12});
             cairo_fill(cr);
             cairo_set_line_width(cr, 0.06);
             cairo_arc(cr, 0.05, 0, 0.2, -0.8, 0.8);
             // Each arc is stroked on its own. Without this the next cairo_arc would be joined to
             // the end of the first by a straight line.
             cairo_stroke(cr);
             cairo_arc(cr, 0.05, 0, 0.36, -0.8, 0.8);
             cairo_stroke(cr);
         }},
        {"address",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.4, -0.02, 0, -0.4, 0.4, -0.02, 0.3, -0.02, 0.3, 0.38, -0.3, 0.38, -0.3, -0.02});
             cairo_fill(cr);
             // The door is painted over the house in a fixed dark blue, not cut out of it, so it
             // stays that colour whatever colour the caller passes. Other symbols use the same
             // blue for their inner details.
             cairo_set_source_rgba(cr, 0.14, 0.27, 0.43, 1);
             cairo_rectangle(cr, -0.08, 0.12, 0.16, 0.26);
             cairo_fill(cr);
         }},
        {"facility",
         [](cairo_t* cr, int) {
             cairo_rectangle(cr, -0.3, -0.4, 0.38, 0.8);
             cairo_rectangle(cr, 0.1, -0.1, 0.25, 0.5);
             cairo_fill(cr);
             cairo_set_source_rgba(cr, 0.14, 0.27, 0.43, 1);
             // Eight windows, four rows of two, gathered in one path and filled together. The last
             // row starts at -0.33 + 3 * 0.18 = 0.21 and so ends above the foot of the tower.
             for (int row = 0; row < 4; ++row)
                 for (int col = 0; col < 2; ++col)
                     cairo_rectangle(cr, -0.24 + col * 0.16, -0.33 + row * 0.18, 0.09, 0.1);
             cairo_fill(cr);
         }},
        {"station",
         [](cairo_t* cr, int) {
             RoundedRect(cr, {-0.28, -0.42, 0.56, 0.66}, 0.12);
             cairo_fill(cr);
             cairo_set_source_rgba(cr, 0.14, 0.27, 0.43, 1);
             cairo_rectangle(cr, -0.2, -0.32, 0.4, 0.22);
             Circle(cr, -0.14, 0.1, 0.05);
             Circle(cr, 0.14, 0.1, 0.05);
             cairo_fill(cr);
             // The two legs are white in any case, since the source has been changed from the
             // caller's colour by now.
             cairo_set_source_rgba(cr, 1, 1, 1, 1);
             cairo_set_line_width(cr, 0.06);
             Line(cr, -0.18, 0.3, -0.3, 0.45);
             Line(cr, 0.18, 0.3, 0.3, 0.45);
             cairo_stroke(cr);
         }},
        {"nearby",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.05);
             for (double r : {0.16, 0.3, 0.44}) {
                 Circle(cr, 0, 0, r);
                 cairo_stroke(cr);
             }
             Circle(cr, 0, 0, 0.07);
             Circle(cr, 0.22, -0.2, 0.06);
             Circle(cr, -0.3, 0.1, 0.06);
             cairo_fill(cr);
         }},
        {"phone",
         [](cairo_t* cr, int) {
             RoundedRect(cr, {-0.22, -0.44, 0.44, 0.88}, 0.08);
             cairo_fill(cr);
             cairo_set_source_rgba(cr, 0.14, 0.27, 0.43, 1);
             cairo_rectangle(cr, -0.16, -0.34, 0.32, 0.5);
             cairo_fill(cr);
             Circle(cr, 0, 0.3, 0.05);
             cairo_fill(cr);
         }},
        {"history",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.08);
             Circle(cr, 0, 0, 0.38);
             cairo_stroke(cr);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             Line(cr, 0, 0, 0, -0.24);
             Line(cr, 0, 0, 0.18, 0.1);
             cairo_stroke(cr);
         }},
        {"cross",
         [](cairo_t* cr, int) {
             // The two bars overlap in the middle. Both rectangles run the same way round, so
             // cairo's default winding rule fills the overlap; an even-odd rule would leave a hole
             // there.
             cairo_rectangle(cr, -0.36, -0.12, 0.72, 0.24);
             cairo_rectangle(cr, -0.12, -0.36, 0.24, 0.72);
             cairo_fill(cr);
         }},
        {"yen",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.09);
             cairo_move_to(cr, -0.28, -0.38);
             cairo_line_to(cr, 0, -0.04);
             cairo_line_to(cr, 0.28, -0.38);
             cairo_move_to(cr, 0, -0.04);
             cairo_line_to(cr, 0, 0.4);
             cairo_move_to(cr, -0.22, 0.06);
             cairo_line_to(cr, 0.22, 0.06);
             cairo_move_to(cr, -0.22, 0.22);
             cairo_line_to(cr, 0.22, 0.22);
             cairo_stroke(cr);
         }},
        {"bag",
         [](cairo_t* cr, int) {
             RoundedRect(cr, {-0.34, -0.14, 0.68, 0.56}, 0.06);
             cairo_fill(cr);
             cairo_set_line_width(cr, 0.07);
             // From half a turn to a full turn is the upper half of the circle, which makes the
             // handle above the bag.
             cairo_arc(cr, 0, -0.14, 0.18, kPi, 2 * kPi);
             cairo_stroke(cr);
         }},
        {"star",
         [](cairo_t* cr, int) {
             cairo_move_to(cr, 0, -0.44);
             for (int i = 1; i < 10; ++i) {
                 // Ten corners, 36 degrees apart, take turns between the outer radius 0.44 and the
                 // inner 0.18. Even steps are points of the star; i = 5 is odd and gives the inner
                 // corner straight below the centre, at (0, 0.18).
                 const double r = i % 2 ? 0.18 : 0.44;
                 cairo_line_to(cr, r * std::sin(i * kPi / 5), -r * std::cos(i * kPi / 5));
             }
             cairo_close_path(cr);
             cairo_fill(cr);
         }},
        {"ball",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.06);
             Circle(cr, 0, 0, 0.38);
             cairo_stroke(cr);
             // The seams are parts of circles whose centres lie outside the ball. The left one
             // reaches in to -0.55 + 0.45 = -0.1, and the right one mirrors it at 0.1.
             cairo_arc(cr, -0.55, 0, 0.45, -0.9, 0.9);
             cairo_stroke(cr);
             cairo_arc(cr, 0.55, 0, 0.45, kPi - 0.9, kPi + 0.9);
             cairo_stroke(cr);
         }},
        {"parking",
         [](cairo_t* cr, int) {
             RoundedRect(cr, {-0.36, -0.4, 0.72, 0.8}, 0.1);
             cairo_set_line_width(cr, 0.06);
             cairo_stroke(cr);
             cairo_set_line_width(cr, 0.11);
             cairo_move_to(cr, -0.12, 0.28);
             cairo_line_to(cr, -0.12, -0.26);
             cairo_line_to(cr, 0.04, -0.26);
             // The arc starts at the current point, since -0.12 - 0.14 = -0.26, and ends at y =
             // 0.02, so the stem, the bowl and the line back form one unbroken stroke.
             cairo_arc(cr, 0.04, -0.12, 0.14, -kPi / 2, kPi / 2);
             cairo_line_to(cr, -0.12, 0.02);
             cairo_stroke(cr);
         }},
        {"cutlery",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.07);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             for (double x : {-0.3, -0.2, -0.1})
                 Line(cr, x, -0.4, x, -0.15);
             Line(cr, -0.2, -0.15, -0.2, 0.4);
             cairo_stroke(cr);
             cairo_move_to(cr, 0.18, 0.4);
             cairo_line_to(cr, 0.18, -0.4);
             cairo_curve_to(cr, 0.36, -0.3, 0.36, 0.0, 0.18, 0.02);
             cairo_stroke(cr);
         }},
        {"bed",
         [](cairo_t* cr, int) {
             cairo_rectangle(cr, -0.42, -0.3, 0.08, 0.62);
             cairo_rectangle(cr, -0.42, 0.08, 0.84, 0.12);
             cairo_rectangle(cr, 0.34, 0.08, 0.08, 0.24);
             cairo_fill(cr);
             RoundedRect(cr, {-0.1, -0.08, 0.5, 0.16}, 0.06);
             Circle(cr, -0.22, -0.02, 0.08);
             cairo_fill(cr);
         }},
        {"hotspring",
         [](cairo_t* cr, int) {
             cairo_save(cr);
             cairo_scale(cr, 1, 0.45);
             Circle(cr, 0, 0.55, 0.36);
             // The path outlives the restore, so the squashed circle stays an ellipse while the
             // scale goes back to normal for the steam. Its centre ends up at y = 0.55 * 0.45,
             // about 0.25.
             cairo_restore(cr);
             cairo_fill(cr);
             cairo_set_line_width(cr, 0.06);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             for (double x : {-0.18, 0.0, 0.18}) {
                 cairo_move_to(cr, x, 0.1);
                 cairo_curve_to(cr, x - 0.1, -0.05, x + 0.1, -0.2, x, -0.38);
             }
             cairo_stroke(cr);
         }},
        {"plane",
         [](cairo_t* cr, int) {
             Polygon(cr, {0,     -0.44, 0.06,  -0.3, 0.06,  -0.08, 0.42,  0.1,   0.42,  0.18,
                          0.06,  0.08,  0.06,  0.3,  0.16,  0.4,   -0.16, 0.4,   -0.06, 0.3,
                          -0.06, 0.08,  -0.42, 0.18, -0.42, 0.1,   -0.06, -0.08, -0.06, -0.3});
             cairo_fill(cr);
         }},
        {"gps",
         [](cairo_t* cr, int n) {
             // Reception bars: as many lit as the level.
             for (int i = 0; i < 3; ++i) {
                 // The bars are 0.3, 0.55 and 0.8 high and share a foot at y = 0.42, so the top
                 // has to be worked out from the height.
                 const double h = 0.3 + i * 0.25;
                 cairo_rectangle(cr, -0.4 + i * 0.3, 0.42 - h, 0.2, h);
                 // Level 2 lights the first two bars and leaves the third a faint white. Zero or
                 // less lights none, and 3 or more all of them. Each bar is filled inside the loop
                 // because a fill uses a single source.
                 if (i < n)
                     cairo_set_source_rgb(cr, 0.4, 0.95, 0.5);
                 else
                     cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
                 cairo_fill(cr);
             }
         }},
        {"gpsdemo",
         [](cairo_t* cr, int) {
             cairo_set_source_rgb(cr, 0.98, 0.66, 0.16);
             Polygon(cr, {-0.25, -0.35, 0.35, 0, -0.25, 0.35});
             cairo_fill(cr);
         }},
        {"flag", [](cairo_t* cr, int n) { PointFlag(cr, n); }},
        {"flagstart",
         [](cairo_t* cr, int) {
             Flag(cr, {0.18, 0.62, 0.95}, false);
         }},
        {"flaggoal",
         [](cairo_t* cr, int) {
             Flag(cr, {0.95, 0.95, 0.95}, true);
         }},
        {"flagway",
         [](cairo_t* cr, int) {
             Flag(cr, {0.30, 0.78, 0.35}, false);
         }},
        {"flagoff",
         [](cairo_t* cr, int) {
             Flag(cr, {0.95, 0.95, 0.95}, true);
             // Flag has left the ink as source, so the red of the line that strikes out the flag
             // has to be set after it.
             cairo_set_source_rgba(cr, 0.9, 0.2, 0.2, 1);
             cairo_set_line_width(cr, 0.09);
             Line(cr, -0.4, 0.4, 0.4, -0.4);
             cairo_stroke(cr);
         }},
        {"latlon",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.05);
             Circle(cr, 0, 0, 0.4);
             cairo_stroke(cr);
             cairo_save(cr);
             cairo_scale(cr, 0.45, 1);
             Circle(cr, 0, 0, 0.4);
             // Restoring before the stroke gives the narrow ellipse a line of even width; under
             // the squeezed scale its sides would come out thinner than its top and bottom.
             cairo_restore(cr);
             cairo_stroke(cr);
             Line(cr, -0.4, 0, 0.4, 0);
             Line(cr, -0.34, -0.2, 0.34, -0.2);
             Line(cr, -0.34, 0.2, 0.34, 0.2);
             Line(cr, 0, -0.4, 0, 0.4);
             cairo_stroke(cr);
         }},
        {"route",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.08);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_move_to(cr, -0.32, 0.32);
             cairo_curve_to(cr, 0.3, 0.3, -0.3, -0.25, 0.3, -0.3);
             cairo_stroke(cr);
             Circle(cr, -0.32, 0.32, 0.1);
             cairo_fill(cr);
             // The start dot keeps the caller's colour, while the end dot has a fixed orange and,
             // drawn last, covers the end of the line.
             cairo_set_source_rgba(cr, 0.98, 0.66, 0.16, 1);
             Circle(cr, 0.3, -0.3, 0.1);
             cairo_fill(cr);
         }},
        {"gear",
         [](cairo_t* cr, int) {
             for (int i = 0; i < 8; ++i) {
                 cairo_save(cr);
                 // Each tooth is turned from the saved matrix, so the angles do not add up from
                 // one pass to the next. The teeth reach in to radius 0.23 and the disc out to
                 // 0.3, so no gap shows between them.
                 cairo_rotate(cr, i * kPi / 4);
                 cairo_rectangle(cr, -0.07, -0.43, 0.14, 0.2);
                 cairo_fill(cr);
                 cairo_restore(cr);
             }
             Circle(cr, 0, 0, 0.3);
             cairo_fill(cr);
             cairo_set_source_rgba(cr, 0.14, 0.27, 0.43, 1);
             Circle(cr, 0, 0, 0.12);
             cairo_fill(cr);
         }},
        {"guidebook",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.42, -0.3, -0.03, -0.22, -0.03, 0.38, -0.42, 0.3});
             Polygon(cr, {0.42, -0.3, 0.03, -0.22, 0.03, 0.38, 0.42, 0.3});
             cairo_fill(cr);
         }},
        {"tent",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.45, 0.35, 0, -0.4, 0.45, 0.35});
             cairo_fill(cr);
             cairo_set_source_rgba(cr, 0.14, 0.27, 0.43, 1);
             Polygon(cr, {-0.12, 0.35, 0, 0.05, 0.12, 0.35});
             cairo_fill(cr);
         }},
        {"reset",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.09);
             // The ring covers 1.75 half turns, or 315 degrees, and leaves an opening near the top
             // where the arrow head sits at the arc's start.
             cairo_arc(cr, 0, 0, 0.32, -kPi * 0.35, kPi * 1.4);
             cairo_stroke(cr);
             Polygon(cr, {0.08, -0.42, 0.32, -0.3, 0.1, -0.12});
             cairo_fill(cr);
         }},
        {"update",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.09);
             Line(cr, 0, -0.42, 0, 0.1);
             cairo_stroke(cr);
             Polygon(cr, {-0.22, 0.0, 0.22, 0.0, 0, 0.25});
             cairo_fill(cr);
             cairo_move_to(cr, -0.4, 0.15);
             cairo_line_to(cr, -0.4, 0.4);
             cairo_line_to(cr, 0.4, 0.4);
             cairo_line_to(cr, 0.4, 0.15);
             cairo_stroke(cr);
         }},
        {"magnifier",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.09);
             Circle(cr, -0.08, -0.08, 0.26);
             cairo_stroke(cr);
             cairo_set_line_width(cr, 0.14);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             Line(cr, 0.12, 0.12, 0.36, 0.36);
             cairo_stroke(cr);
         }},
        {"map",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.42, -0.3, -0.14, -0.4, 0.14, -0.3, 0.42, -0.4, 0.42, 0.3, 0.14, 0.4, -0.14, 0.3,
                          -0.42, 0.4});
             cairo_fill(cr);
             cairo_set_source_rgba(cr, 0.14, 0.27, 0.43, 1);
             cairo_set_line_width(cr, 0.04);
             // The folds join corners of the outline above, so their ends must move with those
             // points.
             Line(cr, -0.14, -0.4, -0.14, 0.3);
             Line(cr, 0.14, -0.3, 0.14, 0.4);
             cairo_stroke(cr);
         }},
        {"camera",
         [](cairo_t* cr, int) {
             RoundedRect(cr, {-0.42, -0.24, 0.84, 0.6}, 0.08);
             cairo_rectangle(cr, -0.14, -0.36, 0.28, 0.14);
             cairo_fill(cr);
             cairo_set_source_rgba(cr, 0.14, 0.27, 0.43, 1);
             Circle(cr, 0, 0.06, 0.18);
             cairo_fill(cr);
         }},
        {"info",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.07);
             Circle(cr, 0, 0, 0.4);
             cairo_stroke(cr);
             Circle(cr, 0, -0.2, 0.06);
             cairo_fill(cr);
             cairo_rectangle(cr, -0.05, -0.08, 0.1, 0.34);
             cairo_fill(cr);
         }},
        {"up",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.36, 0.18, 0, -0.24, 0.36, 0.18}), cairo_fill(cr);
         }},
        {"down",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.36, -0.18, 0, 0.24, 0.36, -0.18}), cairo_fill(cr);
         }},
        {"firstlast",
         [](cairo_t* cr, int) {
             // To the first page (an arrow up to a bar) and to the last (an arrow down to a bar).
             Polygon(cr, {-0.46, 0.0, -0.25, -0.26, -0.04, 0.0});
             cairo_rectangle(cr, -0.46, -0.4, 0.42, 0.09);
             Polygon(cr, {0.04, 0.0, 0.25, 0.26, 0.46, 0.0});
             cairo_rectangle(cr, 0.04, 0.31, 0.42, 0.09);
             cairo_fill(cr);
         }},
        {"plus",
         [](cairo_t* cr, int) {
             cairo_rectangle(cr, -0.36, -0.07, 0.72, 0.14);
             cairo_rectangle(cr, -0.07, -0.36, 0.14, 0.72);
             cairo_fill(cr);
         }},
        {"minus", [](cairo_t* cr, int) { cairo_rectangle(cr, -0.36, -0.07, 0.72, 0.14), cairo_fill(cr); }},
        {"list",
         [](cairo_t* cr, int) {
             for (int i = -1; i <= 1; ++i)
                 cairo_rectangle(cr, -0.34, i * 0.22 - 0.05, 0.68, 0.1);
             cairo_fill(cr);
         }},
        {"hide",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.1);
             cairo_move_to(cr, -0.15, -0.3);
             cairo_line_to(cr, 0.15, 0);
             cairo_line_to(cr, -0.15, 0.3);
             cairo_stroke(cr);
         }},
        {"walker",
         [](cairo_t* cr, int) {
             Circle(cr, 0.04, -0.36, 0.09);
             cairo_fill(cr);
             cairo_set_line_width(cr, 0.1);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             Line(cr, 0.0, -0.22, -0.05, 0.1);
             Line(cr, -0.05, 0.1, -0.2, 0.42);
             Line(cr, -0.05, 0.1, 0.12, 0.42);
             Line(cr, 0.0, -0.15, -0.2, 0.05);
             Line(cr, 0.0, -0.15, 0.2, 0.0);
             cairo_stroke(cr);
         }},
        {"stop", [](cairo_t* cr, int) { cairo_rectangle(cr, -0.28, -0.28, 0.56, 0.56), cairo_fill(cr); }},
        {"play",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.22, -0.34, 0.34, 0, -0.22, 0.34}), cairo_fill(cr);
         }},
        {"pause",
         [](cairo_t* cr, int) {
             cairo_rectangle(cr, -0.26, -0.3, 0.17, 0.6);
             cairo_rectangle(cr, 0.09, -0.3, 0.17, 0.6);
             cairo_fill(cr);
         }},
        {"fast",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.4, -0.3, 0, 0, -0.4, 0.3});
             Polygon(cr, {0, -0.3, 0.4, 0, 0, 0.3});
             cairo_fill(cr);
         }},
        {"reroute",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.08);
             cairo_arc(cr, 0, 0, 0.3, kPi * 0.1, kPi * 0.9);
             // Stroked apart so that the two arcs are not joined. Each covers 0.8 of a half turn,
             // leaving openings at the right and left for the arrow heads.
             cairo_stroke(cr);
             cairo_arc(cr, 0, 0, 0.3, kPi * 1.1, kPi * 1.9);
             cairo_stroke(cr);
             Polygon(cr, {0.18, -0.36, 0.42, -0.2, 0.18, -0.04});
             Polygon(cr, {-0.18, 0.36, -0.42, 0.2, -0.18, 0.04});
             cairo_fill(cr);
         }},
        {"headingup",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.05);
             Circle(cr, 0, 0, 0.42);
             cairo_stroke(cr);
             // With sector 0 and equal radii this is the vehicle mark pointing straight up, its
             // tip at y = 0.04 - 0.34 = -0.3.
             VehicleArrow(cr, 0, 0.04, 0.34, 0.34, 0, 0.18);
             cairo_fill(cr);
         }},
        {"northup",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.05);
             Circle(cr, 0, 0, 0.42);
             cairo_stroke(cr);
             Polygon(cr, {0, -0.38, 0.12, 0, -0.12, 0});
             // The colour may be set after the path is built, since cairo reads the source when it
             // fills. The red half points up and the white half down, and neither takes the
             // caller's colour.
             cairo_set_source_rgba(cr, 0.92, 0.25, 0.2, 1);
             cairo_fill(cr);
             Polygon(cr, {0, 0.38, 0.12, 0, -0.12, 0});
             cairo_set_source_rgba(cr, 1, 1, 1, 1);
             cairo_fill(cr);
         }},
        {"bird",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.04);
             Polygon(cr, {-0.2, -0.25, 0.2, -0.25, 0.45, 0.3, -0.45, 0.3});
             cairo_stroke(cr);
             for (double t : {0.0, 0.35, 0.7}) {
                 // The cross lines lie further apart towards the near edge: t = 0, 0.35 and 0.7
                 // give y of about -0.25, -0.10 and 0.10.
                 const double y = -0.25 + t * 0.55 * (0.7 + t * 0.3);
                 // Half the width of the outline at this height, going evenly from 0.2 at the top
                 // to 0.45 at the bottom, so the lines end on its slanting sides. Changing the
                 // corners above means changing these numbers too.
                 const double half = 0.2 + 0.25 * (y + 0.25) / 0.55;
                 Line(cr, -half, y, half, y);
             }
             Line(cr, 0, -0.25, 0, 0.3);
             cairo_stroke(cr);
         }},
        {"car",
         [](cairo_t* cr, int) {
             RoundedRect(cr, {-0.42, -0.05, 0.84, 0.28}, 0.08);
             Polygon(cr, {-0.26, -0.05, -0.16, -0.28, 0.16, -0.28, 0.28, -0.05});
             cairo_fill(cr);
             cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 1);
             Circle(cr, -0.22, 0.24, 0.09);
             Circle(cr, 0.22, 0.24, 0.09);
             cairo_fill(cr);
         }},
        {"home",
         [](cairo_t* cr, int) {
             Polygon(cr, {-0.42, 0, 0, -0.4, 0.42, 0, 0.3, 0, 0.3, 0.38, -0.3, 0.38, -0.3, 0});
             cairo_fill(cr);
         }},
        {"check",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.12);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_move_to(cr, -0.3, 0.0);
             cairo_line_to(cr, -0.08, 0.24);
             cairo_line_to(cr, 0.32, -0.24);
             cairo_stroke(cr);
         }},
        {"pen",
         [](cairo_t* cr, int) {
             // An eighth of a turn clockwise: the pen is described upright with its point down,
             // and the point ends up at the lower left.
             cairo_rotate(cr, kPi / 4);
             cairo_rectangle(cr, -0.08, -0.42, 0.16, 0.6);
             cairo_fill(cr);
             Polygon(cr, {-0.08, 0.22, 0.08, 0.22, 0, 0.4});
             cairo_fill(cr);
         }},
        {"trash",
         [](cairo_t* cr, int) {
             cairo_rectangle(cr, -0.36, -0.34, 0.72, 0.08);
             cairo_rectangle(cr, -0.1, -0.42, 0.2, 0.08);
             Polygon(cr, {-0.28, -0.2, 0.28, -0.2, 0.22, 0.42, -0.22, 0.42});
             cairo_fill(cr);
         }},
        {"tv",
         [](cairo_t* cr, int) {
             cairo_set_line_width(cr, 0.07);
             RoundedRect(cr, {-0.42, -0.26, 0.84, 0.58}, 0.06);
             cairo_stroke(cr);
             Line(cr, -0.16, -0.44, 0, -0.26);
             Line(cr, 0.16, -0.44, 0, -0.26);
             cairo_stroke(cr);
         }},
        {"nearest",
         [](cairo_t* cr, int) {
             cairo_rectangle(cr, -0.34, -0.34, 0.68, 0.1);
             cairo_fill(cr);
             Polygon(cr, {-0.34, 0.28, 0, -0.14, 0.34, 0.28});
             cairo_fill(cr);
         }},
    };
    return painters;
}

// Keys whose symbol depends on the picture's number.
std::string NumberedKey(const std::string& key, int number) {
    // Each name in these tables has to be a key of Painters, or the lookup in DrawSkinSymbol fails
    // for that number.
    static const char* const genres[15] = {"list",    "facility", "station", "guidebook", "cross",
                                           "yen",     "bag",      "camera",  "star",      "ball",
                                           "parking", "car",      "bag",     "cutlery",   "bed"};
    static const char* const stations[3] = {"station", "car", "plane"};
    static const char* const rrbMenus[2] = {"map", "magnifier"};
    static const char* const rrbCategories[3] = {"camera", "bed", "hotspring"};
    // Genres count from 0, while the three groups below count from 1. Number 6 and number 12 both
    // give the bag.
    if (key == "genre" && number >= 0 && number < 15)
        return genres[number];
    if (key == "station" && number >= 1 && number <= 3)
        return stations[number - 1];
    if (key == "rrbmenu" && number >= 1 && number <= 2)
        return rrbMenus[number - 1];
    if (key == "rrbcate" && number >= 1 && number <= 3)
        return rrbCategories[number - 1];
    // A number out of range returns the key as it came. For "station" that is still a symbol, but
    // "genre", "rrbmenu" and "rrbcate" have no painter of their own, so nothing is drawn for them.
    return key;
}

} // namespace

// Finds the painter for the key and number, maps the unit square onto the box and runs it in the
// given colour. An unknown key returns false before the context is touched. The number also goes
// to the painter unchanged, which the reception bars and point flags need.
bool DrawSkinSymbol(cairo_t* cr, const std::string& key, SkinBox box, int number, SkinColour colour) {
    const auto found = Painters().find(NumberedKey(key, number));
    if (found == Painters().end())
        return false;
    cairo_save(cr);
    // The move has to come before the scaling, as box coordinates are in the caller's units. A box
    // at (10, 20) of 40 by 24 puts the origin at (30, 32) with a scale of 24.
    cairo_translate(cr, box.x + box.w / 2, box.y + box.h / 2);
    // The shorter side sets the scale, so symbols keep their proportions and a long box has free
    // space at both ends. Neither side may be zero, since cairo puts a context scaled by zero into
    // an error state.
    const double scale = std::min(box.w, box.h);
    cairo_scale(cr, scale, scale);
    // Set before the painter runs, so it is the default that a painter may replace with fixed
    // colours of its own.
    SetColour(cr, colour);
    found->second(cr, number);
    cairo_restore(cr);
    return true;
}

// The vehicle marks and turn arrows are drawn by the icon painter (skin_icons.cpp) with these helpers.
void DrawVehicleArrow(cairo_t* cr, double cx, double cy, double rx, double ry, int sector, double body) {
    // Works in the caller's own coordinates, not the unit square, and leaves the outline in the
    // path for the caller to fill or stroke.
    VehicleArrow(cr, cx, cy, rx, ry, sector, body);
}

// Fits the arrow into the box as DrawSkinSymbol does, but takes no colour: shaft and head use the
// source already set on the context. The arrow is stroked and filled here, so no path is left
// over.
void DrawTurnArrow(cairo_t* cr, SkinBox box, double angle) {
    cairo_save(cr);
    cairo_translate(cr, box.x + box.w / 2, box.y + box.h / 2);
    const double scale = std::min(box.w, box.h);
    cairo_scale(cr, scale, scale);
    // The shaft is 0.16 of the box's shorter side, and the size of the head follows from it.
    TurnArrow(cr, angle, 0.16);
    cairo_restore(cr);
}
