/*
 * Serialises settings into an 80-byte header followed by length-prefixed key and value pairs in
 * UTF-16. Scrambling is a separate step on the finished bytes, so plain files can be written too.
 */
#include "tools/writers/config_file_writer.h"

#include "common/file_scrambler.h"

namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutUtf16Le(std::string& out, std::u16string_view text) {
    for (const char16_t unit : text)
        PutLittleEndian(out, unit, 2);
}

} // namespace

std::string WriteConfigFile(const ConfigFileDesc& layout) {
    std::string bytes;
    PutLittleEndian(bytes, layout.date, 4);
    PutLittleEndian(bytes, layout.yearMonth, 2);
    // This single byte puts the count at offset 7, which is not aligned.
    bytes.push_back('\0');
    PutLittleEndian(bytes, layout.declaredCount.value_or(static_cast<std::uint32_t>(layout.entries.size())),
                    4);
    bytes.resize(80, '\0');
    for (const ConfigFileEntry& entry : layout.entries) {
        // Lengths are in bytes, two per UTF-16 unit, and must fit one byte: a text may have at
        // most 127 units.
        bytes.push_back(static_cast<char>(2 * entry.key.size()));
        bytes.push_back(static_cast<char>(2 * entry.value.size()));
        PutUtf16Le(bytes, entry.key);
        PutUtf16Le(bytes, entry.value);
    }
    if (layout.cutAfter && *layout.cutAfter < bytes.size())
        bytes.resize(*layout.cutAfter);
    return bytes;
}

std::string ScrambleConfigFile(std::string_view plain) {
    std::string scrambled(plain);
    // XOR with a fixed byte undoes itself, so a second pass restores the plain text.
    for (char& byte : scrambled)
        byte = static_cast<char>(byte ^ kSettingsScrambleByte);
    return scrambled;
}
