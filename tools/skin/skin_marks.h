// The marks a skin picture carries inside itself that nothing laid over the picture may hide: the check box
// of a list row or selector that the user ticks. The painter draws each mark where this says, and the
// screens' layout check faults a control laid over it, as it faults two pictures that overlap.
//
// Only the skin table's own types are named here, so that the screens' code, which has types of the same
// names, can include it.
#pragma once

#include <optional>
#include <string>

struct SkinBitmap;

// A box in the picture's own pixels, from its top left corner.
struct SkinMarkBox {
    double x;
    double y;
    double w;
    double h;
};

// The check box (or radio dot) of a form ("", "_dn", "_on", "_disable", ...) of the entry; none for a
// picture without one, and none for the disabled form: a row that cannot be ticked shows no box.
std::optional<SkinMarkBox> SkinCheckBox(const SkinBitmap& bitmap, const std::string& form);

// The same for the picture a screen asks for by this file name (language prefix and form included), as
// shown enabled or disabled; none for a name the skin table does not hold.
std::optional<SkinMarkBox> SkinCheckBoxOfFile(const std::string& fileName, bool enabled);
