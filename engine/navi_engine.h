// CNaviEngine: the engine facade, the one door through which the screens reach map drawing, the data
// layers, routes, point data and the GPS receiver.
#pragma once

#include "platform/cdc.h"

class CNaviEngine {
public:
    // Fills the rectangle on the DC with the brush; answers FillRect's result.
    static int FillRectWithBrush(CDC* dc, const RECT* rect, CBrush* brush);
};
