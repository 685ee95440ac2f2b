// The table of every skin bitmap the screens ask for by name, with the size each is drawn at, the forms
// that go with it (pressed, disabled, checked, unchecked, mask) and whether its name takes the language
// prefix ("J_", "E_"). The skin generator draws from it and the tests check the archive against it.
#pragma once

#include <string>
#include <vector>

// Forms of one picture, each a member of its own: the suffix goes before ".bmp".
enum SkinForm : unsigned {
    SKIN_DN = 1u << 0,      // "_dn": pressed
    SKIN_DISABLE = 1u << 1, // "_disable": disabled
    SKIN_ON = 1u << 2,      // "_on": checked
    SKIN_OFF = 1u << 3,     // "_off": unchecked, in place of the plain name
    SKIN_MASK = 1u << 4,    // "_mask": the picture's own mask
};

// How a picture is drawn.
enum class SkinLook {
    Backdrop, // an 800 x 480 screen background
    Bar,      // a title or status bar, a panel strip
    Panel,    // a framed panel or pop-up frame
    Button,   // a push button: caption and/or symbol on a rounded face
    Toggle,   // a list row or selector with a check state
    Icon,     // a symbol on a transparent ground (masked)
    Label,    // a caption plate: caption at the left, room for a value
    MaskOnly, // a mask of its own name that buttons of its size share: a button's rounded face
};

struct SkinBitmap {
    const char* name; // file name; may hold one printf number ("%02d", "%03d")
    int first;        // range of that number, step by step; first > last when the name has none
    int last;
    int step;
    int width;
    int height;
    unsigned forms;   // SkinForm bits
    const char* mask; // a shared mask's file name ("+" in front: it takes the language prefix), or ""
    bool language;    // the names take the language prefix
    SkinLook look;
    const char* symbol; // what the picture shows ("" none); the generator's drawing key
    const char* ja;     // Japanese caption ("" none); a "|" separates the captions of a numbered range, a
                        // "\n" breaks a caption that would be drawn too small on one line
    const char* en;     // English caption
};

const std::vector<SkinBitmap>& SkinBitmaps();

// Whether the entry's pictures are drawn through a mask (their own or a shared one).
inline bool SkinHasMask(const SkinBitmap& bitmap) {
    return (bitmap.forms & SKIN_MASK) != 0 || *bitmap.mask != 0;
}

// A picture that its screen draws without a mask on a ground that screen always shows there: a backdrop,
// or the frame of the confirmation pop-up for the pop-up's buttons. Its transparent parts are painted on
// that ground as it lies under the picture's corner at (x, y), so that round corners and round charts stand
// on the screen's ground and not on a square of another colour.
struct SkinGround {
    const char* picture; // the table entry's name
    const char* ground;  // the table entry of the picture beneath, drawn at its own size
    double x;
    double y;
};

// The ground of an entry drawn without a mask, or null for a picture drawn through its mask only, or over
// grounds that change (the map).
const SkinGround* SkinGroundOf(const SkinBitmap& bitmap);

// The language prefixes the skin is drawn in.
inline constexpr const char* kSkinLanguages[] = {"J_", "E_"};

// One archive member the table stands for.
struct SkinMember {
    std::string name; // file name as the screens ask for it, prefix included
    const SkinBitmap* bitmap;
    int number;         // the range number, -1 for a name without one
    std::string form;   // "", "_dn", "_disable", "_on", "_off" or "_mask"
    std::string prefix; // "", "J_" or "E_"
};

// Every member of the table: each entry's numbers, forms, own and shared masks, in each language where it
// takes the prefix. A shared mask comes once per prefix it is used with.
std::vector<SkinMember> SkinMembers();

// The caption of an entry for a number (the range's n-th caption) in a language ("J_" or "E_").
std::string SkinCaption(const SkinBitmap& bitmap, int number, const std::string& prefix);
