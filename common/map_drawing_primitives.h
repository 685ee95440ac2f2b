// Text with a one-pixel outline in a second colour, for map labels, skin captions and panel texts. It draws
// with the font and background mode the caller selected and creates no drawing objects. The dashed and
// ticked polylines are members of CNaviCommon (common/navi_common.h).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"
#include "platform/draw/cdc.h"

// Draws the text four times in the outline colour, one pixel above, right of, below and left of the
// rectangle's place, then once in the text colour on top. The rectangle is moved during the call and is as
// it was at the end; the text colour stays set to textColour. Answers the last DrawText result + 2.
int DrawOutlinedText(CDC* dc, const CString& text, CRect* rect, UINT format, COLORREF textColour,
                     COLORREF outlineColour);
// The same for length characters of a buffer.
int DrawOutlinedChars(CDC* dc, LPCWSTR text, int length, CRect* rect, UINT format, COLORREF textColour,
                      COLORREF outlineColour);
