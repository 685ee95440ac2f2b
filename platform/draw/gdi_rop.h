// Ternary raster operations on rows of x8r8g8b8 words: every bit of the result is the operation's truth
// table applied to the same bit of the brush pattern (P), the source (S) and the destination (D).
#pragma once

#include "platform/base/wintypes.h"

#include <cstdint>

namespace gdi {

// The truth table: bit (P << 2 | S << 1 | D) of the code is the result for those inputs.
constexpr std::uint8_t RopCode(DWORD rop) {
    return static_cast<std::uint8_t>((rop >> 16) & 0xFF);
}
constexpr bool RopUsesSource(std::uint8_t code) {
    return (((code >> 2) ^ code) & 0x33) != 0;
}
constexpr bool RopUsesPattern(std::uint8_t code) {
    return (((code >> 4) ^ code) & 0x0F) != 0;
}
constexpr bool RopUsesDest(std::uint8_t code) {
    return (((code >> 1) ^ code) & 0x55) != 0;
}

// dst[i] = op(pat[i], src[i], dst[i]) for count pixels; src and pat may be null when the code does not
// read them. The unused byte of every result is 0.
void ApplyRop(std::uint8_t code, std::uint32_t* dst, const std::uint32_t* src, const std::uint32_t* pat,
              int count);

} // namespace gdi
