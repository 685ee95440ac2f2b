/*
 * Draws and measures UTF-16 text on a device context. The text calls decode it into code points
 * and take widths from the glyph advances of the selected font's face. DrawText removes '&' marks,
 * splits the text into lines, places each one and passes it to DrawLine, while ExtTextOut passes
 * its whole text as one line. DrawLine fills the background, blends the glyph masks into pixel
 * memory and then adds the underline, and this order keeps the background from covering the
 * glyphs. The decoded text and line lists sit in thread_local buffers that are refilled on each
 * call, so their contents last only until the next call on that thread.
 */
#include "platform/draw/gdi_text.h"

#include "platform/base/last_error.h"
#include "platform/draw/gdi_font_face.h"
#include "platform/draw/gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace gdi;

namespace {

// Code points of a UTF-16 text; units[i] is the index of the first UTF-16 unit of code point i.
struct DecodedText {
    std::vector<char32_t> chars;
    // The last code point has no following entry, so its units end at the text length. Callers
    // that walk the units of a character handle that case separately.
    std::vector<int> units;
};

// Any negative length counts up to the NUL, which is not included. The text must not be null then,
// so callers test the pointer first.
int TextLength(LPCWSTR text, int length) {
    if (length >= 0)
        return length;
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

void Decode(LPCWSTR text, int length, DecodedText& out) {
    out.chars.clear();
    out.units.clear();
    for (int i = 0; i < length; ++i) {
        char32_t c = text[i];
        out.units.push_back(i);
        // The bound on i + 1 keeps a high surrogate at the end of the text from reading past it. A
        // surrogate without its partner is kept as a code point of its own.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // For the pair D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out.chars.push_back(c);
    }
}

// The face is looked up on first use and kept in the Font object, so later calls with the same
// font skip the lookup. With no font selected, the stock system font serves instead.
FontFace& FaceOf(DC* dc) {
    Font* font = dc->state.font ? dc->state.font : static_cast<Font*>(StockObject(SYSTEM_FONT));
    if (!font->face)
        font->face = FontFace::For(font->logFont);
    return *font->face;
}

// Plain sum of advances, with no kerning between neighbours. DrawLine moves its pen by the same
// advances, so measured and drawn widths agree.
int Measure(FontFace& face, const char32_t* chars, int count) {
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += face.GetGlyph(chars[i]).advance;
    return width;
}

// Limits a DC's drawing to a rectangle (DC coordinates) as well as its clip region, for one call.
class ExtraClip {
public:
    // A null rectangle leaves the object inactive and the clip region untouched, so callers can
    // create one unconditionally and pass null when no extra clipping is wanted.
    ExtraClip(DC* dc, const RECT* rect) : m_dc(dc) {
        if (!rect)
            return;
        m_active = true;
        // An inverted rectangle is cut to zero width or height, which gives an empty region and so
        // no drawing.
        const cairo_rectangle_int_t r{rect->left, rect->top,
                                      std::max(0, static_cast<int>(rect->right - rect->left)),
                                      std::max(0, static_cast<int>(rect->bottom - rect->top))};
        cairo_region_t* region = cairo_region_create_rectangle(&r);
        // The intersection has to be taken before the move below, which takes the region out of
        // the DC state. It can only narrow what the DC already allows.
        if (dc->state.clip.region)
            cairo_region_intersect(region, dc->state.clip.region);
        m_saved = std::move(dc->state.clip);
        dc->state.clip = RegionPtr(region);
        MarkClipDirty(dc);
    }
    // Restoring in the destructor puts the caller's region back however the scope is left. The
    // object must not outlive the DC it points to.
    ~ExtraClip() {
        if (!m_active)
            return;
        m_dc->state.clip = std::move(m_saved);
        MarkClipDirty(m_dc);
    }
    // A copy would restore the saved region a second time, so copying is ruled out.
    ExtraClip(const ExtraClip&) = delete;
    ExtraClip& operator=(const ExtraClip&) = delete;

private:
    DC* m_dc;
    // Needed besides m_saved, because a DC without a clip region leaves a null m_saved that still
    // has to be put back.
    bool m_active = false;
    RegionPtr m_saved;
};

// Directions of a line of text: u along the baseline, v towards the descent.
struct Frame {
    // The angle is in radians, counter-clockwise, while y grows downwards, hence the minus sign.
    // At 0, u is (1, 0) and v is (0, 1); at a quarter turn u is (0, -1), so text runs up, and v is
    // (1, 0), so later lines go to the right.
    explicit Frame(double angle)
        : ux(std::cos(angle)), uy(-std::sin(angle)), vx(std::sin(angle)), vy(std::cos(angle)) {}
    double ux, uy, vx, vy;
};

// Fills the box of width along the baseline and height across it, from corner (DC coordinates).
void FillBox(DC* dc, double x, double y, const Frame& frame, bool upright, int width, int height,
             COLORREF colour) {
    if (width <= 0 || height <= 0)
        return;
    // Unrotated boxes are rounded to whole pixels and filled as a plain rectangle; only rotated
    // ones need a Cairo path.
    if (upright) {
        Brush brush;
        brush.colour = colour;
        const int left = static_cast<int>(std::lround(x)), top = static_cast<int>(std::lround(y));
        FillWithBrush(dc, RECT{left, top, left + width, top + height}, &brush);
        return;
    }
    // The corners go round the box in order: start, along u, along u and v, along v. Another order
    // would make the outline cross itself.
    const double xs[4] = {x, x + width * frame.ux, x + width * frame.ux + height * frame.vx,
                          x + height * frame.vx};
    const double ys[4] = {y, y + width * frame.uy, y + width * frame.uy + height * frame.vy,
                          y + height * frame.vy};
    // Floor and ceiling plus one pixel on each side keep the whole slanted outline within the
    // canvas.
    const RECT bounds{static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))) - 1,
                      static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))) - 1,
                      static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))) + 1,
                      static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4))) + 1};
    CairoCanvas canvas(dc, bounds);
    if (!canvas)
        return;
    cairo_t* cr = canvas.Get();
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    cairo_move_to(cr, xs[0], ys[0]);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, xs[i], ys[i]);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// ink over dst with coverage alpha (0..255): red and blue in one product, green in another.
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t ink, unsigned alpha) {
    // Stretches 255 to 256 so that full coverage gives exactly the ink and the division becomes a
    // shift; 0 stays 0 and 128 becomes 129.
    const std::uint32_t a = alpha + (alpha >> 7); // 0..256
    // The two weights add up to 256, so the sum is at most 0xFF00FF * 256 = 0xFF00FF00 and fits in
    // 32 bits. Red's fraction bits land between the two channels and are masked off below. A
    // channel going from 0 to 255 at coverage 128 gives 255 * 129 >> 8 = 128.
    const std::uint32_t rb = ((ink & 0xFF00FF) * a + (dst & 0xFF00FF) * (256 - a)) >> 8;
    const std::uint32_t g = ((ink & 0x00FF00) * a + (dst & 0x00FF00) * (256 - a)) >> 8;
    // The masks also clear the top byte, whatever it held in dst or ink.
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Lays a glyph's coverage over the target in the ink colour; (x, y) is its origin in pixel memory.
void BlendGlyph(DC* dc, const PixelView& view, const GlyphMask& mask, int x, int y, std::uint32_t ink) {
    const RECT area{x + mask.left, y + mask.top, x + mask.left + mask.width, y + mask.top + mask.height};
    const RECT& bounds = ClipBounds(dc);
    // Skips glyphs wholly outside the clip before the list of rectangles is walked.
    if (area.right <= bounds.left || area.left >= bounds.right || area.bottom <= bounds.top ||
        area.top >= bounds.bottom)
        return;
    // Each rectangle blends its own part of the glyph. The rectangles must not overlap, since a
    // shared pixel would be blended twice and come out too strong.
    for (const RECT& clip : ClipRects(dc)) {
        const int left = std::max(area.left, clip.left), right = std::min(area.right, clip.right);
        const int top = std::max(area.top, clip.top), bottom = std::min(area.bottom, clip.bottom);
        if (left >= right || top >= bottom)
            continue;
        for (int row = top; row < bottom; ++row) {
            // Only the covered columns of the glyph's row.
            const int maskRow = row - area.top;
            // The span columns count from the mask's left edge, so area.left turns them into pixel
            // columns before they are limited to the clip.
            const int from = std::max(left, area.left + mask.spanStart[maskRow]);
            const int to = std::min(right, area.left + mask.spanEnd[maskRow]);
            const int count = to - from;
            if (count <= 0)
                continue;
            // Mask rows are mask.width bytes apart. With a width of 10, row 2 and from three
            // columns right of area.left, reading starts at byte 23.
            const std::uint8_t* coverage =
                mask.alpha.data() + static_cast<std::size_t>(maskRow) * mask.width + (from - area.left);
            // Native pixels are blended in place. For other formats the row piece is converted
            // into a scratch row, blended there and written back, so the loop below deals with one
            // pixel layout.
            std::uint32_t* pixels = view.IsNative() ? view.Row32(row) + from : ScratchRow(0, count);
            if (!view.IsNative())
                ConvertPixels(view, from, row, count, pixels);
            // Without branches, so that the loop vectorises: coverage 0 keeps the pixel, 255 gives the ink.
            for (int i = 0; i < count; ++i)
                pixels[i] = Blend(pixels[i], ink, coverage[i]);
            if (!view.IsNative())
                WritePixels(view, from, row, count, pixels);
        }
    }
}

constexpr int kUnderlineAll = -2;

// Draws one line whose first character cell has its top-left corner at (x, y) (DC coordinates).
// advances, when given, replace the glyphs' own; underlined is a character index, -1 or kUnderlineAll.
void DrawLine(DC* dc, FontFace& face, double x, double y, const char32_t* chars, int count,
              const int* advances, int underlined) {
    const Frame frame(face.Angle());
    const bool upright = face.Angle() == 0;
    // The full width is needed before any glyph is drawn, because the opaque background goes
    // underneath the whole line.
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += advances ? advances[i] : face.GetGlyph(chars[i]).advance;
    if (dc->state.bkMode == OPAQUE)
        FillBox(dc, x, y, frame, upright, width, face.Height(), dc->state.bkColour);
    PixelView view;
    if (!TargetView(dc, view))
        return;
    const std::uint32_t ink = PixelFromColorRef(dc->state.textColour);
    // Moves from the cell's top-left corner down to the baseline, then adds the DC's origin to
    // reach pixel memory coordinates. The FillBox calls take DC coordinates and so leave the
    // origin out.
    const double baseX = x + face.Ascent() * frame.vx + dc->origin.x;
    const double baseY = y + face.Ascent() * frame.vy + dc->origin.y;
    int pen = 0, underlineFrom = 0, underlineTo = 0;
    for (int i = 0; i < count; ++i) {
        Glyph& glyph = face.GetGlyph(chars[i]);
        const int advance = advances ? advances[i] : glyph.advance;
        const GlyphMask& mask = face.Mask(glyph);
        // A glyph without ink draws nothing but still moves the pen below.
        if (!mask.alpha.empty()) {
            // Each glyph is rounded from the exact baseline position, so rounding errors do not
            // add up along a rotated line.
            const int gx = static_cast<int>(std::lround(baseX + pen * frame.ux));
            const int gy = static_cast<int>(std::lround(baseY + pen * frame.uy));
            BlendGlyph(dc, view, mask, gx, gy, ink);
        }
        if (i == underlined) {
            underlineFrom = pen;
            underlineTo = pen + advance;
        }
        pen += advance;
    }
    // An underlined font replaces a single marked character with the full width of the line.
    if (face.Description().lfUnderline || underlined == kUnderlineAll) {
        underlineFrom = 0;
        underlineTo = pen;
    }
    if (underlineTo > underlineFrom) {
        // Distance from the top of the cell to the top edge of the bar, which is centred on the
        // underline position below the baseline.
        const double across = face.Ascent() + face.UnderlineOffset() - face.UnderlineThickness() / 2;
        FillBox(dc, x + underlineFrom * frame.ux + across * frame.vx,
                y + underlineFrom * frame.uy + across * frame.vy, frame, upright, underlineTo - underlineFrom,
                face.UnderlineThickness(), dc->state.textColour);
    }
}

// Line breaking ---------------------------------------------------------------------------------------

bool IsSpace(char32_t c) {
    return c == u' ' || c == u'\t';
}

// The first range includes the ideographic space U+3000, which therefore breaks as a CJK character
// and is not trimmed like a space. Hangul syllables, from U+AC00, lie outside, so Korean text
// breaks at spaces.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool InSet(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

// Characters that never start a line (closing punctuation, small kana, the long vowel mark) and that
// never end one (opening brackets).
bool NoLineStart(char32_t c) {
    return InSet(c, U"、。，．・：；？！゛゜ヽヾゝゞ々ー’”）〕］｝〉》」』】〙〗〟｠°′″℃％‰"
                    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                    U"!%),.:;?]}｡｣､･ｧｨｩｪｫｬｭｮｯｰﾞﾟ");
}

bool NoLineEnd(char32_t c) {
    return InSet(c, U"‘“（〔［｛〈《「『【〘〖〝｟￥＄([{｢");
}

// Whether a line may start at chars[i] (i > 0) when the text is broken into lines.
bool CanBreakBefore(const char32_t* chars, int i) {
    const char32_t before = chars[i - 1], at = chars[i];
    if (IsSpace(at))
        return false;
    if (IsSpace(before))
        return true;
    if (IsCjk(before) || IsCjk(at))
        return !NoLineStart(at) && !NoLineEnd(before);
    return false;
}

struct Line {
    int start; // index of the first character
    int end;   // one past the last character shown (trailing spaces left out)
    // In pixels. Lines made without wrapping keep their trailing spaces, and those count here.
    int width;
};

// Fills lines greedily from chars[from, to) and appends them. The body runs at least once, so an
// empty paragraph still gives one empty line and keeps its height.
void WrapParagraph(FontFace& face, const char32_t* chars, int from, int to, int maxWidth, bool breakWords,
                   std::vector<Line>& lines) {
    int i = from;
    do {
        const int start = i;
        int width = 0, lastBreak = -1, j = start;
        for (; j < to; ++j) {
            // Noted before the width test, so the character that overflows can itself be the start
            // of the next line.
            if (j > start && CanBreakBefore(chars, j))
                lastBreak = j;
            const int advance = face.GetGlyph(chars[j]).advance;
            // With j > start each line takes at least one character, so the loop advances even if
            // maxWidth is zero or negative. Spaces may hang over the edge, as they are trimmed
            // afterwards.
            if (width + advance > maxWidth && j > start && !IsSpace(chars[j]))
                break;
            width += advance;
        }
        int end = j;
        if (j < to) {
            // With 10-pixel characters and maxWidth 35, "ab cd" overflows at c, where lastBreak is
            // 3. The line becomes "ab" with width 20 and the next one starts at c.
            if (lastBreak > start) {
                end = lastBreak;
            } else if (!breakWords) {
                // A word wider than the line runs on to its end.
                end = j;
                while (end < to && !CanBreakBefore(chars, end))
                    ++end;
            }
        }
        // Taken before trimming, so the next line continues from the break and not from the
        // trimmed spaces.
        i = end;
        while (end > start && IsSpace(chars[end - 1]))
            --end;
        lines.push_back(Line{start, end, Measure(face, chars + start, end - start)});
        // Spaces at a break belong to neither line. Those at the start of the paragraph are kept
        // as its indent.
        while (i < to && IsSpace(chars[i]))
            ++i;
    } while (i < to);
}

} // namespace

int DrawText(HDC handle, LPCWSTR text, int length, RECT* rect, UINT format) {
    DC* dc = FindDC(handle);
    if (!dc || !text || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    thread_local DecodedText decoded;
    thread_local std::vector<Line> lines;
    Decode(text, TextLength(text, length), decoded);
    std::vector<char32_t>& chars = decoded.chars;
    // '&' marks the next character as underlined; "&&" stands for '&'.
    int underlined = -1;
    if (!(format & DT_NOPREFIX)) {
        std::size_t out = 0;
        for (std::size_t in = 0; in < chars.size(); ++in) {
            // "A&&B &C" becomes "A&B C" with underlined = 4. A lone '&' at the very end stays as
            // text, and if several characters are marked the last one wins.
            if (chars[in] == U'&' && in + 1 < chars.size()) {
                ++in;
                if (chars[in] != U'&')
                    underlined = static_cast<int>(out);
            }
            // Compacts in place, which works because out does not pass in. decoded.units is not
            // shortened along with it, so it no longer matches chars from here on.
            chars[out++] = chars[in];
        }
        chars.resize(out);
    }
    FontFace& face = FaceOf(dc);
    const int count = static_cast<int>(chars.size());
    const int lineHeight = face.Height();
    lines.clear();
    // Line breaks are not looked for here; the whole text is one line.
    if (format & DT_SINGLELINE) {
        lines.push_back(Line{0, count, Measure(face, chars.data(), count)});
    } else {
        const int maxWidth = rect->right - rect->left;
        int start = 0;
        // Runs one step past the last character so that the final paragraph is closed too. "a\n"
        // therefore gives two lines, the second empty.
        for (int i = 0; i <= count; ++i) {
            if (i < count && chars[i] != U'\n' && chars[i] != U'\r')
                continue;
            if (format & DT_WORDBREAK)
                WrapParagraph(face, chars.data(), start, i, maxWidth, (format & DT_EDITCONTROL) != 0, lines);
            else
                lines.push_back(Line{start, i, Measure(face, chars.data() + start, i - start)});
            // Takes CR LF as one break; without this the pair would add an empty line.
            if (i + 1 < count && chars[i] == U'\r' && chars[i + 1] == U'\n')
                ++i;
            start = i + 1;
        }
    }
    // The branches above add a line even for empty text; dropping it makes the height 0.
    if (count == 0)
        lines.clear();
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    // Answers before any alignment or clipping. The new width can exceed the old one when a word
    // ran on past the edge.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    const Frame frame(face.Angle());
    {
        ExtraClip clip(dc, (format & DT_NOCLIP) ? nullptr : rect);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Line& line = lines[k];
            const int lineTop = top + static_cast<int>(k) * lineHeight;
            // Stops at the first line that does not fit whole, which may be the very first. The
            // height returned still counts all lines.
            if ((format & DT_EDITCONTROL) && lineTop + lineHeight > rect->bottom)
                break;
            int left = rect->left;
            // DT_CENTER takes precedence if DT_RIGHT is set as well.
            if (format & DT_CENTER)
                left = rect->left + (rect->right - rect->left - line.width) / 2;
            else if (format & DT_RIGHT)
                left = rect->right - line.width;
            // A rotated text turns about the rectangle's top-left corner.
            const double dx = left - rect->left, dy = lineTop - rect->top;
            // At a quarter turn a second line with dx 0 and dy 16 lands 16 pixels right of the
            // first, at the same y.
            const double x = rect->left + dx * frame.ux + dy * frame.vx;
            const double y = rect->top + dx * frame.uy + dy * frame.vy;
            // Turns the index within the text into one within this line. A marked space that was
            // trimmed at a break gets no underline.
            const int mark = underlined >= line.start && underlined < line.end ? underlined - line.start : -1;
            DrawLine(dc, face, x, y, chars.data() + line.start, line.end - line.start, nullptr, mark);
        }
    }
    // For a rectangle 40 high and a line of 16, DT_VCENTER gives 12 + 16 = 28 and DT_BOTTOM gives
    // 40.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - rect->top + lineHeight;
    return textHeight;
}

BOOL TextOut(HDC handle, int x, int y, LPCWSTR text, int length) {
    // A negative length has to be resolved before the cast to unsigned. Null text becomes length
    // 0, which succeeds without drawing.
    return ExtTextOut(handle, x, y, 0, nullptr, text, static_cast<UINT>(text ? TextLength(text, length) : 0),
                      nullptr);
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                const INT* advances) {
    DC* dc = FindDC(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Comes before the test for empty text, so a call without text still fills the rectangle.
    if ((options & ETO_OPAQUE) && rect) {
        Brush brush;
        brush.colour = dc->state.bkColour;
        FillWithBrush(dc, *rect, &brush);
    }
    if (!text || length == 0)
        return TRUE;
    thread_local DecodedText decoded;
    thread_local std::vector<int> spacing;
    Decode(text, static_cast<int>(length), decoded);
    if (advances) {
        // One advance per UTF-16 unit: a surrogate pair takes the sum of its two.
        spacing.assign(decoded.chars.size(), 0);
        for (std::size_t i = 0; i < decoded.chars.size(); ++i) {
            // With a plain character followed by a surrogate pair and advances 8, 6, 6, the
            // spacing becomes 8, 12.
            const int last = i + 1 < decoded.units.size() ? decoded.units[i + 1] : static_cast<int>(length);
            for (int u = decoded.units[i]; u < last; ++u)
                spacing[i] += advances[u];
        }
    }
    ExtraClip clip(dc, (options & ETO_CLIPPED) ? rect : nullptr);
    // The text goes out as a single line, without '&' marks or line breaking; -1 marks no
    // character, though an underlined font still underlines it all.
    DrawLine(dc, FaceOf(dc), x, y, decoded.chars.data(), static_cast<int>(decoded.chars.size()),
             advances ? spacing.data() : nullptr, -1);
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC handle, LPCWSTR text, int length, SIZE* size) {
    return GetTextExtentExPoint(handle, text, length, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPoint(HDC handle, LPCWSTR text, int length, int maxExtent, INT* fit, INT* extents,
                          SIZE* size) {
    DC* dc = FindDC(handle);
    // Negative lengths are refused here, unlike in DrawText and TextOut, and null text is accepted
    // only with length 0.
    if (!dc || !size || (!text && length != 0) || length < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    thread_local DecodedText decoded;
    Decode(text, length, decoded);
    FontFace& face = FaceOf(dc);
    int width = 0, fitting = 0;
    for (std::size_t i = 0; i < decoded.chars.size(); ++i) {
        width += face.GetGlyph(decoded.chars[i]).advance;
        const int last = i + 1 < decoded.units.size() ? decoded.units[i + 1] : length;
        // Both units of a surrogate pair get the extent after the whole character. Extents are
        // filled for the entire text, also beyond maxExtent.
        for (int u = decoded.units[i]; u < last; ++u) {
            if (extents)
                extents[u] = width;
            // fitting == u lets the count grow only while all earlier units fitted. Advances 8, 6,
            // 9 with maxExtent 15 give extents 8, 14, 23 and a fit of 2. The count is in UTF-16
            // units, and a pair counts as two or not at all.
            if (width <= maxExtent && fitting == u)
                fitting = u + 1;
        }
    }
    if (fit)
        *fit = fitting;
    *size = SIZE{width, face.Height()};
    return TRUE;
}

BOOL GetTextMetrics(HDC handle, TEXTMETRICW* metrics) {
    DC* dc = FindDC(handle);
    if (!dc || !metrics)
        return FALSE;
    FontFace& face = FaceOf(dc);
    // Weight, style flags and character set are reported from the font's description, while the
    // sizes come from the face. Fields not set below stay zero.
    const LOGFONTW& logFont = face.Description();
    *metrics = TEXTMETRICW{};
    metrics->tmHeight = face.Height();
    metrics->tmAscent = face.Ascent();
    metrics->tmDescent = face.Descent();
    metrics->tmInternalLeading = face.InternalLeading();
    metrics->tmAveCharWidth = face.AveCharWidth();
    metrics->tmMaxCharWidth = face.MaxCharWidth();
    // A weight of 0 in the description leaves the choice open and is reported as normal, 400.
    metrics->tmWeight = logFont.lfWeight ? logFont.lfWeight : 400;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFFFF;
    metrics->tmDefaultChar = 0x30FB;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = logFont.lfItalic;
    metrics->tmUnderlined = logFont.lfUnderline;
    metrics->tmStruckOut = logFont.lfStrikeOut;
    metrics->tmPitchAndFamily = 0x06; // outline (TrueType) face
    metrics->tmCharSet = logFont.lfCharSet;
    return TRUE;
}
