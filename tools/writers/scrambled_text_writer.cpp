/*
 * Puts five bytes (0x01, the key, its complement, the count low byte first) before the text, which
 * is XORed with the key except for its last byte.
 */
#include "tools/writers/scrambled_text_writer.h"

std::string ScrambledTextLine(std::string_view lineWithEnd, std::uint8_t key) {
    // The line's last byte is not counted: "AB" and a line feed give 2.
    const std::size_t count = lineWithEnd.empty() ? 0 : lineWithEnd.size() - 1;
    std::string bytes{'\x01', static_cast<char>(key), static_cast<char>(key ^ 0xFF),
                      static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
    for (std::size_t i = 0; i < lineWithEnd.size(); ++i)
        bytes.push_back(i < count ? static_cast<char>(lineWithEnd[i] ^ key) : lineWithEnd[i]);
    return bytes;
}
