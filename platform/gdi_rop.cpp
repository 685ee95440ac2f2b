/*
 * Combines a row of destination pixels with optional source and pattern rows by a raster operation
 * code. ApplyRop gives the common codes a direct expression and sends the rest to Generic, which
 * works from the code's bits. Both ways go through RunRow, which walks the row and masks the
 * result.
 */
#include "platform/gdi_rop.h"

#include "platform/gdi_pixels.h"

namespace gdi {

namespace {

// A null row reads as zeros, so callers pass null for an operand the operation ignores. The mask
// drops the bits outside kColourBits that inverting operations would set.
template <class Op>
void RunRow(std::uint32_t* dst, const std::uint32_t* src, const std::uint32_t* pat, int count, Op op) {
    for (int i = 0; i < count; ++i)
        dst[i] = op(pat ? pat[i] : 0u, src ? src[i] : 0u, dst[i]) & kColourBits;
}

// Any of the 256 operations: the OR of the minterms whose truth-table bit is set.
std::uint32_t Generic(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t result = 0;
    for (int term = 0; term < 8; ++term) {
        // Bit number term of the code belongs to the inputs p, s, d read as a binary number. Code
        // 0x88 has bits 3 and 7 set: (~p & s & d) | (p & s & d), which is s & d.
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
    // Chosen once per row rather than once per pixel.
    switch (code) {
    case 0xCC: // SRCCOPY
        RunRow(dst, src, nullptr, count, [](U, U s, U) { return s; });
        break;
    case 0x88: // SRCAND
        RunRow(dst, src, nullptr, count, [](U, U s, U d) { return s & d; });
        break;
    case 0xEE: // SRCPAINT
        RunRow(dst, src, nullptr, count, [](U, U s, U d) { return s | d; });
        break;
    case 0x66: // SRCINVERT
        RunRow(dst, src, nullptr, count, [](U, U s, U d) { return s ^ d; });
        break;
    case 0x44: // SRCERASE
        RunRow(dst, src, nullptr, count, [](U, U s, U d) { return s & ~d; });
        break;
    case 0x33: // NOTSRCCOPY
        RunRow(dst, src, nullptr, count, [](U, U s, U) { return ~s; });
        break;
    case 0x11: // NOTSRCERASE
        RunRow(dst, src, nullptr, count, [](U, U s, U d) { return ~(s | d); });
        break;
    case 0xC0: // MERGECOPY
        RunRow(dst, src, pat, count, [](U p, U s, U) { return p & s; });
        break;
    case 0xBB: // MERGEPAINT
        RunRow(dst, src, nullptr, count, [](U, U s, U d) { return ~s | d; });
        break;
    case 0xF0: // PATCOPY
        RunRow(dst, nullptr, pat, count, [](U p, U, U) { return p; });
        break;
    case 0x5A: // PATINVERT
        RunRow(dst, nullptr, pat, count, [](U p, U, U d) { return p ^ d; });
        break;
    case 0x55: // DSTINVERT
        RunRow(dst, nullptr, nullptr, count, [](U, U, U d) { return ~d; });
        break;
    case 0x00: // BLACKNESS
        RunRow(dst, nullptr, nullptr, count, [](U, U, U) { return 0u; });
        break;
    case 0xFF: // WHITENESS
        RunRow(dst, nullptr, nullptr, count, [](U, U, U) { return ~0u; });
        break;
    // Returning without a pass also keeps the bits outside kColourBits, which the other cases
    // clear.
    case 0xAA: // the destination unchanged
        break;
    default:
        RunRow(dst, src, pat, count, [code](U p, U s, U d) { return Generic(code, p, s, d); });
        break;
    }
}

} // namespace gdi
