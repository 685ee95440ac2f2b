// The symbols of the skin: flat line-and-fill drawings in a box, shared by the buttons and the icons.
#pragma once

#include <cairo.h>
#include <functional>
#include <string>

struct SkinBox {
    double x;
    double y;
    double w;
    double h;
};

struct SkinColour {
    double r;
    double g;
    double b;
};

inline constexpr SkinColour kSkinWhite{1, 1, 1};
inline constexpr SkinColour kSkinAccent{0.98, 0.66, 0.16}; // orange: pressed faces, highlights
inline constexpr SkinColour kSkinTeal{0.16, 0.71, 0.63};   // checked faces
inline constexpr SkinColour kSkinInk{0.07, 0.10, 0.14};    // dark outlines and text on light grounds

void SetColour(cairo_t* cr, SkinColour colour, double alpha = 1.0);
void RoundedRect(cairo_t* cr, SkinBox box, double radius);

// Draws the symbol of that key (see the skin table) into the box in the colour; number is the picture's
// range number (-1 without). Answers false for a key without a symbol, so that the caller shows a caption.
bool DrawSkinSymbol(cairo_t* cr, const std::string& key, SkinBox box, int number, SkinColour colour);

// Text in IPA Gothic, bold, fitted into the box's width (shrinking from size), centred in the box unless
// left is set. Lines are separated by '\n'.
void DrawSkinText(cairo_t* cr, const std::string& text, SkinBox box, double size, SkinColour colour,
                  bool left = false, bool shadow = true);

// One line of text as DrawSkinText placed it, in the picture's pixels.
struct SkinTextLine {
    std::string text;
    SkinBox box; // the box the text was fitted into
    SkinBox ink; // where its glyphs cover
    double size; // the font size it was drawn at
    bool fits;   // false: still too wide or too tall at the smallest size
};
// Tells the observer of every line drawn from now on (an empty one: nobody); the caption checks use it.
void SetSkinTextObserver(std::function<void(const SkinTextLine&)> observer);

// A vehicle arrow whose tip lies on the ellipse (rx, ry) round (cx, cy) in the heading of sector (0 north,
// 16 sectors clockwise), body its half width.
void DrawVehicleArrow(cairo_t* cr, double cx, double cy, double rx, double ry, int sector, double body);
// A turn arrow from the box's bottom centre, bent by angle (radians, 0 straight on, positive right).
void DrawTurnArrow(cairo_t* cr, SkinBox box, double angle);
