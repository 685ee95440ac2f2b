// Little-endian fields appended to or patched into the bytes of a file being written, as every file format
// of the device stores them.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

using LeBytes = std::vector<std::uint8_t>;

// Writes the value's bytes, lowest first, at a place that must already lie in the bytes.
template <class T>
requires std::integral<T> || std::floating_point<T>
void PatchLe(LeBytes& bytes, std::size_t at, T value) {
    if (at + sizeof(T) > bytes.size()) {
        throw std::out_of_range("patch outside the bytes");
    }
    using Bits = std::conditional_t<
        sizeof(T) == 8, std::uint64_t,
        std::conditional_t<sizeof(T) == 4, std::uint32_t,
                           std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;
    const auto bits = std::bit_cast<Bits>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

template <class T>
requires std::integral<T> || std::floating_point<T>
void AppendLe(LeBytes& bytes, T value) {
    bytes.resize(bytes.size() + sizeof(T));
    PatchLe(bytes, bytes.size() - sizeof(T), value);
}

// UTF-16LE text without terminator.
inline void AppendUtf16Le(LeBytes& bytes, std::u16string_view text) {
    for (const char16_t ch : text) {
        AppendLe(bytes, static_cast<std::uint16_t>(ch));
    }
}

// The byte length of a text as a u8 length field holds it; longer texts cannot be written.
inline std::uint8_t Utf16ByteLength(std::u16string_view text) {
    if (text.size() * 2 > 255) {
        throw std::length_error("text too long for a byte length");
    }
    return static_cast<std::uint8_t>(text.size() * 2);
}
