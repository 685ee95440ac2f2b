// The names written on the direction boards and beside the roads of the intersection schematic: one text of
// a sign with its reading and kind, the growable list of them, and the three lists of one board or branch
// (boxed names, road numbers, place names) with the rectangle they are laid out in.
#pragma once

#include "platform/base/arrays.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"

#include <cstdint>

// Name kinds of the direction data.
inline bool IsPlaceNameKind(int kind) {
    return kind == 1 || kind == 5;
}
inline bool IsBoxedNameKind(int kind) {
    return kind == 2 || kind == 12;
}
inline bool IsRoadNumberKind(int kind) {
    return kind == 3 || kind == 4 || kind == 13 || kind == 14;
}
// Road numbers of these kinds take the first sign image, the others the second.
inline bool IsFirstSignKind(int kind) {
    return kind == 3 || kind == 13;
}

struct BoardText {
    CString text;
    CString secondText; // the reading; never drawn
    std::int32_t kind = 0;
};

// Kept by value; Add appends a copy and answers its index, growing the array as needed (SetAtGrow).
using BoardTextArray = CArray<BoardText>;

// What one board or one branch of the schematic writes, handed from the collector to the layout.
struct BoardTextBlock {
    BoardTextArray boxed;
    BoardTextArray roadNumbers;
    BoardTextArray placeNames;
    CRect rect;
};

constexpr int SCHEMATIC_SIDE_TOP = 0;
constexpr int SCHEMATIC_SIDE_RIGHT = 1;
constexpr int SCHEMATIC_SIDE_LEFT = 2;

// One branch's names on the schematic, laid out along the top, or against the right or left edge.
struct SchematicLabelGroup : BoardTextBlock {
    int side = SCHEMATIC_SIDE_TOP;
};
