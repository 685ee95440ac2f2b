#include "map/label_boxes.h"

#include <algorithm>

namespace {

// A name keeps this far from what was drawn before it, so that two names side by side never read as one.
constexpr LONG kClearanceX = 6;
constexpr LONG kClearanceY = 2;

} // namespace

bool CLabelBoxes::IsClear(const RECT& box) const {
    if (IsEmpty(box)) {
        return true;
    }
    const RECT kept{box.left - kClearanceX, box.top - kClearanceY, box.right + kClearanceX,
                    box.bottom + kClearanceY};
    // A frame draws a few hundred names at most, each tested once: a plain walk over what was drawn.
    return std::none_of(m_Boxes.begin(), m_Boxes.end(),
                        [&](const LabelBox& drawn) { return Overlap(kept, drawn.rect); });
}

void CLabelBoxes::Add(const RECT& box, LabelBoxKind kind) {
    if (!IsEmpty(box)) {
        m_Boxes.push_back(LabelBox{box, kind});
    }
}
