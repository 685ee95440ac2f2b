#include "platform/draw/gdi_font_face.h"

#include "platform/base/utf8.h"
#include "platform/draw/gdi_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

// GCC says it builds with AddressSanitizer by one macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define MAPLARK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAPLARK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(MAPLARK_ADDRESS_SANITIZER)
// fontconfig keeps parts of its parsed configuration unreachable for the life of the process, and so does
// libdbus, which SDL2's video opens for input methods; the leak checker of sanitized builds is told so, as
// it is not this program's memory to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
#endif

namespace gdi {

namespace {

// The device's Gothic faces and the stock fonts are the IPA Gothic faces here; any other name goes to
// fontconfig as it is, with a Japanese sans-serif face behind it.
std::string FamilyFor(const LOGFONTW& logFont) {
    std::u16string face;
    for (int i = 0; i < LF_FACESIZE && logFont.lfFaceName[i]; ++i)
        face.push_back(logFont.lfFaceName[i] == u'\u3000' ? u' ' : logFont.lfFaceName[i]);
    if (face.empty() || face == u"ＭＳ ゴシック" || face == u"MS Gothic" || face == u"System")
        return "IPAGothic";
    if (face == u"ＭＳ Ｐゴシック" || face == u"MS PGothic" || face == u"MS UI Gothic")
        return "IPAPGothic";
    return ToUtf8(std::u16string_view(face));
}

struct Matches {
    ~Matches() {
        for (auto& [key, pattern] : patterns)
            if (pattern)
                FcPatternDestroy(pattern);
    }
    std::mutex mutex;
    std::map<std::string, FcPattern*> patterns; // family + style -> matched pattern, kept for the run
};

Matches& MatchCache() {
    static Matches matches;
    return matches;
}

FcPattern* Match(const std::string& family, bool bold, bool italic) {
    auto& cache = MatchCache();
    const std::string key = family + (bold ? "|b" : "|r") + (italic ? "i" : "u");
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.patterns.find(key); it != cache.patterns.end())
        return it->second;
    FcPattern* request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(request, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(request, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result;
    FcPattern* matched = FcFontMatch(nullptr, request, &result);
    FcPatternDestroy(request);
    if (matched) {
        // Rendering options come from the font's quality, not from the desktop's settings.
        for (const char* option :
             {FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER})
            FcPatternDel(matched, option);
    }
    cache.patterns.emplace(key, matched);
    return matched;
}

struct Faces {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<FontFace>> faces;
};

Faces& FaceTable() {
    static Faces faces;
    return faces;
}

std::string KeyOf(const LOGFONTW& logFont) {
    return std::string(reinterpret_cast<const char*>(&logFont), sizeof(logFont));
}

} // namespace

std::shared_ptr<FontFace> FontFace::For(const LOGFONTW& logFont) {
    auto& table = FaceTable();
    std::lock_guard lock(table.mutex);
    auto& slot = table.faces[KeyOf(logFont)];
    if (auto face = slot.lock())
        return face;
    std::shared_ptr<FontFace> face(new FontFace(logFont));
    slot = face;
    return face;
}

void FlushGlyphCaches() {
    auto& table = FaceTable();
    std::lock_guard lock(table.mutex);
    for (auto& [key, weak] : table.faces)
        if (auto face = weak.lock())
            face->Flush();
}

FontFace::FontFace(const LOGFONTW& logFont) : m_logFont(logFont) {
    m_pattern = Match(FamilyFor(logFont), logFont.lfWeight >= 600, logFont.lfItalic != 0);
    Build();
}

FontFace::~FontFace() {
    Release();
}

void FontFace::Release() {
    if (m_drawn)
        cairo_scaled_font_destroy(m_drawn);
    if (m_upright)
        cairo_scaled_font_destroy(m_upright);
    if (m_face)
        cairo_font_face_destroy(m_face);
    m_drawn = m_upright = nullptr;
    m_face = nullptr;
    m_glyphs.clear();
}

void FontFace::Flush() {
    Release();
    Build();
}

void FontFace::Build() {
    auto* pattern = static_cast<FcPattern*>(m_pattern);
    if (pattern) {
        // A copy, so that cairo makes a new face with empty glyph caches of its own.
        FcPattern* copy = FcPatternDuplicate(pattern);
        m_face = cairo_ft_font_face_create_for_pattern(copy);
        FcPatternDestroy(copy);
    } else {
        m_face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    }
    // Qualities 4 and 5 are antialiased; the others are drawn in whole pixels as GDI's default is.
    const BYTE quality = m_logFont.lfQuality;
    m_antialias = quality == ANTIALIASED_QUALITY || quality == CLEARTYPE_QUALITY;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, m_antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, m_antialias ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_FULL);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);

    // The face's design metrics, as GDI takes them: the Windows ascent and descent of the OS/2 table.
    double unitsPerEm = 1000, ascender = 880, descender = 120, averageWidth = 500, maxAdvance = 1000;
    double underlinePosition = -100, underlineThickness = 50;
    cairo_matrix_t probeMatrix;
    cairo_matrix_init_scale(&probeMatrix, 100, 100);
    cairo_scaled_font_t* probe = cairo_scaled_font_create(m_face, &probeMatrix, &identity, options);
    if (cairo_scaled_font_get_type(probe) == CAIRO_FONT_TYPE_FT) {
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(probe)) {
            unitsPerEm = ft->units_per_EM ? ft->units_per_EM : 1000;
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
            ascender = os2 && os2->usWinAscent ? os2->usWinAscent : ft->ascender;
            descender = os2 && os2->usWinDescent ? os2->usWinDescent : -ft->descender;
            averageWidth = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2;
            maxAdvance = ft->max_advance_width;
            underlinePosition = ft->underline_position;
            underlineThickness = ft->underline_thickness;
            cairo_ft_scaled_font_unlock_face(probe);
        }
    }
    cairo_scaled_font_destroy(probe);

    // Height > 0 is the cell height (ascent + descent), < 0 the character (em) height.
    const LONG height = m_logFont.lfHeight;
    const double cell = ascender + descender;
    m_em = height > 0 ? height * unitsPerEm / cell : height < 0 ? -height : 16 * unitsPerEm / cell;
    const double toPixels = m_em / unitsPerEm;
    m_ascent = static_cast<int>(std::lround(ascender * toPixels));
    m_descent = height > 0 ? height - m_ascent : static_cast<int>(std::lround(descender * toPixels));
    m_internalLeading = std::max(0, Height() - static_cast<int>(std::lround(m_em)));
    const double naturalAverage = std::max(averageWidth * toPixels, 1.0);
    m_xScale = m_logFont.lfWidth > 0 ? m_logFont.lfWidth / naturalAverage : 1.0;
    m_aveCharWidth =
        m_logFont.lfWidth > 0 ? m_logFont.lfWidth : static_cast<int>(std::lround(naturalAverage));
    m_maxCharWidth = static_cast<int>(std::lround(maxAdvance * toPixels * m_xScale));
    m_underlineOffset = std::max(1, static_cast<int>(std::lround(-underlinePosition * toPixels)));
    m_underlineThickness = std::max(1, static_cast<int>(std::lround(underlineThickness * toPixels)));
    m_angle = m_logFont.lfEscapement * M_PI / 1800.0;

    cairo_matrix_t upright;
    cairo_matrix_init_scale(&upright, m_em * m_xScale, m_em);
    m_upright = cairo_scaled_font_create(m_face, &upright, &identity, options);
    if (m_angle == 0) {
        m_drawn = cairo_scaled_font_reference(m_upright);
    } else {
        // Counter-clockwise on a screen whose y axis points down; scaled first, then turned.
        cairo_matrix_t turn, drawn;
        cairo_matrix_init_rotate(&turn, -m_angle);
        cairo_matrix_multiply(&drawn, &upright, &turn);
        m_drawn = cairo_scaled_font_create(m_face, &drawn, &identity, options);
    }
    cairo_font_options_destroy(options);
}

Glyph& FontFace::GetGlyph(char32_t c) {
    auto [it, added] = m_glyphs.try_emplace(c);
    Glyph& glyph = it->second;
    if (!added)
        return glyph;
    if (c < 0x20) {
        // Control characters take no room and show nothing.
        glyph.rendered = true;
        return glyph;
    }
    if (cairo_scaled_font_get_type(m_upright) == CAIRO_FONT_TYPE_FT) {
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(m_upright)) {
            glyph.index = FT_Get_Char_Index(ft, c);
            cairo_ft_scaled_font_unlock_face(m_upright);
        }
    }
    cairo_glyph_t g{glyph.index, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(m_upright, &g, 1, &extents);
    glyph.advance = static_cast<int>(std::lround(extents.x_advance));
    return glyph;
}

namespace {

// Per row, the columns outside of which the coverage is 0, so that drawing skips the empty ends.
void FindSpans(GlyphMask& mask) {
    mask.spanStart.assign(static_cast<std::size_t>(mask.height), 0);
    mask.spanEnd.assign(static_cast<std::size_t>(mask.height), 0);
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* row = mask.alpha.data() + static_cast<std::size_t>(y) * mask.width;
        int first = 0, last = mask.width;
        while (first < last && !row[first])
            ++first;
        while (last > first && !row[last - 1])
            --last;
        mask.spanStart[y] = static_cast<std::uint16_t>(first);
        mask.spanEnd[y] = static_cast<std::uint16_t>(last);
    }
}

int FloorPixels(FT_Pos v) {
    return static_cast<int>(v >> 6); // an arithmetic shift: rounds towards minus infinity
}

int CeilPixels(FT_Pos v) {
    return static_cast<int>((v + 63) >> 6);
}

} // namespace

const GlyphMask& FontFace::Mask(Glyph& glyph) {
    if (glyph.rendered)
        return glyph.mask;
    glyph.rendered = true;
    if (!RenderOutline(glyph.index, glyph.mask))
        RenderWithCairo(glyph.index, glyph.mask);
    FindSpans(glyph.mask);
    return glyph.mask;
}

// Glyphs are rasterised from their outline by FreeType directly, hinted and emboldened as cairo does for
// the drawn font, into the pixels the outline covers. cairo's own glyph images lose ink two ways: their
// bounds come from hinted outline bounds, so a thin stroke (an underscore, a hyphen) that hinting
// flattened to no height on a pixel boundary gets no pixels at all; and its ink extents come from the
// glyph's metrics, which an emboldened glyph outgrows (by a whole column when it is turned). Here a
// flattened stroke gets the pixels on both sides of its line, and dropout control stays on whatever the
// font's instructions ask, so that in whole pixels no stroke thinner than a pixel vanishes.
bool FontFace::RenderOutline(unsigned long index, GlyphMask& mask) {
    if (cairo_scaled_font_get_type(m_drawn) != CAIRO_FONT_TYPE_FT)
        return false;
    FT_Face ft = cairo_ft_scaled_font_lock_face(m_drawn);
    if (!ft)
        return false;
    // The face carries the drawn font's size and turn; glyphs from a face's embedded bitmaps are left to
    // cairo, which also turns them.
    const FT_Int32 target = m_antialias ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
    const bool loaded = !FT_Load_Glyph(ft, static_cast<FT_UInt>(index), target) &&
                        ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    if (loaded) {
        const unsigned synthesis = cairo_ft_font_face_get_synthesize(m_face);
        if (synthesis & CAIRO_FT_SYNTHESIZE_BOLD)
            FT_GlyphSlot_Embolden(ft->glyph);
        if (synthesis & CAIRO_FT_SYNTHESIZE_OBLIQUE)
            FT_GlyphSlot_Oblique(ft->glyph);
        FT_Outline& outline = ft->glyph->outline;
        if (outline.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&outline, &box);
            int left = FloorPixels(box.xMin), bottom = FloorPixels(box.yMin);
            int right = CeilPixels(box.xMax), top = CeilPixels(box.yMax);
            if (right == left) {
                --left;
                ++right;
            }
            if (top == bottom) {
                --bottom;
                ++top;
            }
            const int width = right - left, height = top - bottom;
            thread_local std::vector<unsigned char> bits;
            FT_Bitmap bitmap{};
            bitmap.width = static_cast<unsigned>(width);
            bitmap.rows = static_cast<unsigned>(height);
            bitmap.pitch = m_antialias ? width : (width + 7) / 8;
            bitmap.pixel_mode = m_antialias ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
            bitmap.num_grays = m_antialias ? 256 : 2;
            bits.assign(static_cast<std::size_t>(bitmap.pitch) * height, 0);
            bitmap.buffer = bits.data();
            FT_Outline_Translate(&outline, -static_cast<FT_Pos>(left) * 64,
                                 -static_cast<FT_Pos>(bottom) * 64);
            outline.flags &= ~FT_OUTLINE_IGNORE_DROPOUTS;
            if (!FT_Outline_Get_Bitmap(ft->glyph->library, &outline, &bitmap)) {
                mask.left = left;
                mask.top = -top;
                mask.width = width;
                mask.height = height;
                mask.alpha.resize(static_cast<std::size_t>(width) * height);
                for (int y = 0; y < height; ++y) {
                    const unsigned char* row = bits.data() + static_cast<std::size_t>(y) * bitmap.pitch;
                    std::uint8_t* out = mask.alpha.data() + static_cast<std::size_t>(y) * width;
                    if (m_antialias)
                        std::memcpy(out, row, static_cast<std::size_t>(width));
                    else
                        for (int x = 0; x < width; ++x)
                            out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                }
            }
        }
    }
    cairo_ft_scaled_font_unlock_face(m_drawn);
    return loaded;
}

// Glyphs that are not FreeType outlines are rendered by cairo, in the bounds of their ink extents.
void FontFace::RenderWithCairo(unsigned long index, GlyphMask& mask) {
    cairo_glyph_t g{index, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(m_drawn, &g, 1, &extents);
    if (extents.width <= 0 || extents.height <= 0)
        return;
    mask.left = static_cast<int>(std::floor(extents.x_bearing)) - 1;
    mask.top = static_cast<int>(std::floor(extents.y_bearing)) - 1;
    mask.width = static_cast<int>(std::ceil(extents.x_bearing + extents.width)) + 1 - mask.left;
    mask.height = static_cast<int>(std::ceil(extents.y_bearing + extents.height)) + 1 - mask.top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, m_antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_scaled_font(cr, m_drawn);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    g.x = -mask.left;
    g.y = -mask.top;
    cairo_show_glyphs(cr, &g, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y)
        std::memcpy(mask.alpha.data() + static_cast<std::size_t>(y) * mask.width, data + y * stride,
                    static_cast<std::size_t>(mask.width));
    cairo_surface_destroy(surface);
}

} // namespace gdi
