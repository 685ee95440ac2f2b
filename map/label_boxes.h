// The boxes of the names and symbols drawn in one frame, in screen pixels as they were drawn (in bird's-eye
// view after the warp). A label grid tests only the cell of a name's point, so two names whose points lie
// in neighbouring cells, or in different grids, can still be drawn across each other; a name that is kept
// to a grid is therefore also left out when its box would cover a name or a symbol drawn before it.
#pragma once

#include "platform/base/geometry_types.h"

#include <vector>

enum class LabelBoxKind { Name, Symbol };

struct LabelBox {
    RECT rect; // right and bottom exclusive
    LabelBoxKind kind;
};

class CLabelBoxes {
public:
    // Forgets every box: a new frame starts.
    void Clear() { m_Boxes.clear(); }
    // True when the box, with a few pixels of clearance around it, covers none of the boxes drawn so far;
    // an empty box covers nothing.
    bool IsClear(const RECT& box) const;
    // Keeps the box of something drawn; an empty box is not kept.
    void Add(const RECT& box, LabelBoxKind kind);
    // What the frame drew so far, in drawing order.
    const std::vector<LabelBox>& Boxes() const { return m_Boxes; }

    static bool IsEmpty(const RECT& box) { return box.right <= box.left || box.bottom <= box.top; }
    static bool Overlap(const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

private:
    std::vector<LabelBox> m_Boxes;
};
