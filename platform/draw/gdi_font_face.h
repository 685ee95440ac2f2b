// A font as the text calls use it: the face fontconfig resolved for a LOGFONT, sized and shaped by cairo
// through FreeType, its GDI metrics, and a cache of glyph advances and rendered glyph masks, so that a
// screen full of labels renders each glyph once. Internal to the drawing layer.
#pragma once

#include "platform/draw/gdi_types.h"

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace gdi {

struct GlyphMask {
    int left = 0; // of the mask's top-left pixel, from the glyph's origin on the baseline
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha; // rows of width coverage values, 0..255
    // Per row, the columns [spanStart, spanEnd) outside of which the coverage is 0.
    std::vector<std::uint16_t> spanStart, spanEnd;
};

struct Glyph {
    unsigned long index = 0;
    int advance = 0; // pixels along the baseline
    bool rendered = false;
    GlyphMask mask;
};

class FontFace {
public:
    // The face for a description; equal descriptions share one face while it is in use.
    static std::shared_ptr<FontFace> For(const LOGFONTW& logFont);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The glyph of a character with its advance; Mask renders its coverage on first use.
    Glyph& GetGlyph(char32_t c);
    const GlyphMask& Mask(Glyph& glyph);

    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    int InternalLeading() const { return m_internalLeading; }
    int AveCharWidth() const { return m_aveCharWidth; }
    int MaxCharWidth() const { return m_maxCharWidth; }
    int UnderlineOffset() const { return m_underlineOffset; } // below the baseline
    int UnderlineThickness() const { return m_underlineThickness; }
    double Angle() const { return m_angle; } // radians, counter-clockwise
    const LOGFONTW& Description() const { return m_logFont; }

    // Forgets every glyph and shapes the face anew, as on its first use (for measuring the cache).
    void Flush();

private:
    explicit FontFace(const LOGFONTW& logFont);
    void Build();
    void Release();
    bool RenderOutline(unsigned long index, GlyphMask& mask);
    void RenderWithCairo(unsigned long index, GlyphMask& mask);

    LOGFONTW m_logFont;
    void* m_pattern = nullptr; // FcPattern* of the matched face
    cairo_font_face_t* m_face = nullptr;
    cairo_scaled_font_t* m_upright = nullptr; // layout metrics
    cairo_scaled_font_t* m_drawn = nullptr;   // rendering, rotated by the escapement
    bool m_antialias = false;
    double m_em = 0;
    double m_xScale = 1;
    double m_angle = 0;
    int m_ascent = 0, m_descent = 0, m_internalLeading = 0;
    int m_aveCharWidth = 0, m_maxCharWidth = 0;
    int m_underlineOffset = 1, m_underlineThickness = 1;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

// Flushes every face in use.
void FlushGlyphCaches();

} // namespace gdi
