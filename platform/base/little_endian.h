// Little-endian integers read from byte buffers at any alignment, as every file format of the device
// stores them.
#pragma once

#include <bit>
#include <cstdint>

inline std::uint16_t ReadUInt16Le(const std::uint8_t* p) {
    // The lowest byte comes first: bytes 34 12 (hex) give 0x1234. Combining single bytes works at
    // any alignment and on any host byte order.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t ReadInt16Le(const std::uint8_t* p) {
    // The cast keeps the bit pattern, so bytes FF FF read as 65535 become -1.
    return static_cast<std::int16_t>(ReadUInt16Le(p));
}
inline std::uint32_t ReadUInt32Le(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, p[3] << 24 would reach
    // the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t ReadInt32Le(const std::uint8_t* p) {
    return static_cast<std::int32_t>(ReadUInt32Le(p));
}
inline std::uint64_t ReadUInt64Le(const std::uint8_t* p) {
    // The upper half must become 64 bits wide before the shift, because shifting a 32-bit value by
    // 32 is undefined.
    return static_cast<std::uint64_t>(ReadUInt32Le(p)) |
           (static_cast<std::uint64_t>(ReadUInt32Le(p + 4)) << 32);
}
// An IEEE 754 double stored little-endian.
inline double ReadDoubleLe(const std::uint8_t* p) {
    return std::bit_cast<double>(ReadUInt64Le(p));
}

// The same integers stored into byte buffers at any alignment.
inline void WriteUInt16Le(std::uint8_t* p, std::uint16_t value) {
    // The cast keeps the low eight bits, so 0x1234 is stored as 34 and then 12.
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void WriteUInt32Le(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}
inline void WriteUInt64Le(std::uint8_t* p, std::uint64_t value) {
    WriteUInt32Le(p, static_cast<std::uint32_t>(value));
    WriteUInt32Le(p + 4, static_cast<std::uint32_t>(value >> 32));
}
inline void WriteDoubleLe(std::uint8_t* p, double value) {
    // Stores the bit pattern unchanged, so ReadDoubleLe restores exactly the same bits.
    WriteUInt64Le(p, std::bit_cast<std::uint64_t>(value));
}
