/*
 * Builds font objects from a LOGFONTW and gives them to Register for a handle; CreateFont packs
 * its arguments into such a structure and goes through CreateFontIndirect, and no face is looked
 * up here.
 */
#include "platform/draw/gdi_font.h"

#include "platform/base/last_error.h"
#include "platform/draw/gdi_internal.h"

using namespace gdi;

gdi::Font::~Font() = default;

HFONT CreateFontIndirect(const LOGFONTW* logFont) {
    if (!logFont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    font->logFont = *logFont;
    // The caller's name may fill the whole array, so the last element is forced to zero in the
    // copy.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Register(std::move(font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
    // Zeroed because FontFace::For compares descriptions byte by byte: stray values after the name
    // would give equal fonts separate faces.
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfEscapement = escapement;
    logFont.lfOrientation = orientation;
    logFont.lfWeight = weight;
    logFont.lfItalic = static_cast<BYTE>(italic);
    logFont.lfUnderline = static_cast<BYTE>(underline);
    logFont.lfStrikeOut = static_cast<BYTE>(strikeOut);
    logFont.lfCharSet = static_cast<BYTE>(charSet);
    logFont.lfOutPrecision = static_cast<BYTE>(outPrecision);
    logFont.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    logFont.lfQuality = static_cast<BYTE>(quality);
    logFont.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A null faceName leaves the name empty, which FamilyFor maps to IPAGothic.
    for (int i = 0; faceName && faceName[i] && i < LF_FACESIZE - 1; ++i)
        logFont.lfFaceName[i] = faceName[i];
    return CreateFontIndirect(&logFont);
}
