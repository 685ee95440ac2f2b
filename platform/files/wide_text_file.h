// Writing a text file whose contents the program holds as wide (UTF-16) text, in an encoding named by the
// caller. The host's wchar_t is 32 bits wide, so the device's wide-character streams cannot be rebuilt on
// it faithfully; the bytes are formed here instead and written through the device's file calls.
#pragma once

#include "platform/base/cstring.h"

enum class TextFileEncoding {
    // UTF-8 without a byte-order mark: what the host's own programs and scripts read line by line.
    Utf8,
    // UTF-16 little-endian after the byte-order mark FF FE: the device's own wide text.
    Utf16LeBom,
};

// The bytes of the text in the encoding. Line ends are written as they stand in the text. A lone surrogate
// becomes U+FFFD in UTF-8 and stays as it is in UTF-16.
std::string EncodeText(const CString& text, TextFileEncoding encoding);

// Creates or replaces the file at the device path with the text. Answers FALSE, with the device's last
// error set, when the file cannot be created or any byte of it cannot be written or flushed; a file that
// could not be written whole is removed, so that no reader meets half of it.
BOOL WriteTextFile(const CString& devicePath, const CString& text, TextFileEncoding encoding);
