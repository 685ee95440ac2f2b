// The look of the texts on the shell's screens.
#pragma once

#include "platform/base/cstring.h"
#include "platform/draw/gdi_types.h"

inline const CString SKIN_TEXT_FACE = u"ＭＳ ゴシック";
constexpr COLORREF SKIN_TEXT_WHITE = 0xFFFFFF;
constexpr COLORREF SKIN_TEXT_BLACK = 0x000000;
// One line, vertically centred: left-aligned (titles and captions), centred, right-aligned (data values).
constexpr UINT SKIN_TEXT_LINE_LEFT = 0x24;
constexpr UINT SKIN_TEXT_LINE_CENTRE = 0x25;
constexpr UINT SKIN_TEXT_LINE_RIGHT = 0x26;
