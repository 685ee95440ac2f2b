// Conversion between the program's UTF-16 text and UTF-8, the host's encoding for paths and logs.
#pragma once

#include "platform/base/cstring.h"

#include <string>
#include <string_view>

// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
inline std::string ToUtf8(const CString& text) {
    return ToUtf8(text.View());
}

// Malformed sequences become U+FFFD.
CString FromUtf8(std::string_view text);
inline std::string ToUtf8(const char16_t* text) {
    return ToUtf8(std::u16string_view(text ? text : u""));
}
