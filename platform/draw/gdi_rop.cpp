#include "platform/draw/gdi_rop.h"

#include "platform/draw/gdi_pixels.h"

namespace gdi {

namespace {

// Loops over the inputs each operation reads, so that the compiler can vectorise them.
template <class Op>
void SourceDest(std::uint32_t* dst, const std::uint32_t* src, int count, Op op) {
    for (int i = 0; i < count; ++i)
        dst[i] = op(src[i], dst[i]) & kColourBits;
}

template <class Op>
void PatternDest(std::uint32_t* dst, const std::uint32_t* pat, int count, Op op) {
    for (int i = 0; i < count; ++i)
        dst[i] = op(pat[i], dst[i]) & kColourBits;
}

// Any of the 256 operations: the OR of the minterms whose truth-table bit is set.
std::uint32_t Generic(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t result = 0;
    for (int term = 0; term < 8; ++term) {
        if (!(code & (1 << term)))
            continue;
        result |= ((term & 4) ? p : ~p) & ((term & 2) ? s : ~s) & ((term & 1) ? d : ~d);
    }
    return result;
}

} // namespace

void ApplyRop(std::uint8_t code, std::uint32_t* dst, const std::uint32_t* src, const std::uint32_t* pat,
              int count) {
    using U = std::uint32_t;
    switch (code) {
    case 0xCC: // SRCCOPY
        SourceDest(dst, src, count, [](U s, U) { return s; });
        break;
    case 0x88: // SRCAND
        SourceDest(dst, src, count, [](U s, U d) { return s & d; });
        break;
    case 0xEE: // SRCPAINT
        SourceDest(dst, src, count, [](U s, U d) { return s | d; });
        break;
    case 0x66: // SRCINVERT
        SourceDest(dst, src, count, [](U s, U d) { return s ^ d; });
        break;
    case 0x44: // SRCERASE
        SourceDest(dst, src, count, [](U s, U d) { return s & ~d; });
        break;
    case 0x33: // NOTSRCCOPY
        SourceDest(dst, src, count, [](U s, U) { return ~s; });
        break;
    case 0x11: // NOTSRCERASE
        SourceDest(dst, src, count, [](U s, U d) { return ~(s | d); });
        break;
    case 0xBB: // MERGEPAINT
        SourceDest(dst, src, count, [](U s, U d) { return ~s | d; });
        break;
    case 0xF0: // PATCOPY
        PatternDest(dst, pat, count, [](U p, U) { return p; });
        break;
    case 0x5A: // PATINVERT
        PatternDest(dst, pat, count, [](U p, U d) { return p ^ d; });
        break;
    case 0x55: // DSTINVERT
        for (int i = 0; i < count; ++i)
            dst[i] = ~dst[i] & kColourBits;
        break;
    case 0x00: // BLACKNESS
        for (int i = 0; i < count; ++i)
            dst[i] = 0;
        break;
    case 0xFF: // WHITENESS
        for (int i = 0; i < count; ++i)
            dst[i] = kColourBits;
        break;
    case 0xAA: // the destination unchanged
        break;
    default:
        // MERGECOPY and every other combination of all three inputs.
        for (int i = 0; i < count; ++i)
            dst[i] = Generic(code, pat ? pat[i] : 0u, src ? src[i] : 0u, dst[i]) & kColourBits;
        break;
    }
}

} // namespace gdi
