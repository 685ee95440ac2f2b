#include "map/label_boxes.h"

#include <algorithm>

bool CLabelBoxes::IsClear(const RECT& box) const {
    if (IsEmpty(box)) {
        return true;
    }
    // A frame draws a few hundred names at most, each tested once: a plain walk over what was drawn.
    return std::none_of(m_Boxes.begin(), m_Boxes.end(),
                        [&](const LabelBox& drawn) { return Overlap(box, drawn.rect); });
}

void CLabelBoxes::Add(const RECT& box, LabelBoxKind kind) {
    if (!IsEmpty(box)) {
        m_Boxes.push_back(LabelBox{box, kind});
    }
}
