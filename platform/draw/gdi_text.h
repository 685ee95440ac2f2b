// Text output and measurement in the font selected into a DC. Texts are UTF-16; a length of -1 means the
// text runs to its terminating NUL.
#pragma once

#include "platform/draw/gdi_types.h"

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004; // with DT_SINGLELINE
constexpr UINT DT_BOTTOM = 0x0008;  // with DT_SINGLELINE
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_EDITCONTROL = 0x2000;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICW;

// Draws text in the rectangle by the format: lines split at line breaks, or at words and between CJK
// characters (never before closing punctuation) with DT_WORDBREAK; aligned by DT_CENTER and DT_RIGHT, and
// on a single line by DT_VCENTER and DT_BOTTOM; clipped to the rectangle unless DT_NOCLIP; '&' marks the
// next character as underlined ("&&" is '&') unless DT_NOPREFIX. DT_EDITCONTROL breaks words wider than
// the rectangle and leaves out a last line that would show only in part. DT_CALCRECT draws nothing and
// sets the rectangle to the text's extent (its left and top stay). Answers the text's height (with
// DT_VCENTER or DT_BOTTOM, the offset from the rectangle's top to the text's bottom); 0 on failure.
int DrawText(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);
// One line with the top-left corner of its first character cell at (x, y).
BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int length);
// As TextOut; ETO_OPAQUE fills rect with the background colour first, ETO_CLIPPED keeps the text inside
// rect. advances, when given, are the distances from each character to the next.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                const INT* advances);
BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int length, SIZE* size);
// How many characters fit within maxExtent (into *fit), and the extent of each prefix of the text.
BOOL GetTextExtentExPoint(HDC dc, LPCWSTR text, int length, int maxExtent, INT* fit, INT* extents,
                          SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRICW* metrics);
