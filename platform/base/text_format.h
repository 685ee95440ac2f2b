// printf-style formatting of UTF-16 text, type-safe: every argument becomes a tagged value before one engine
// reads the format, so a specifier that does not match its argument converts the value instead of reading
// the wrong bytes, and a missing argument prints nothing.
//
// The specifiers follow the device's wide-character runtime: %s takes text (UTF-16 or 8-bit; 8-bit text is
// decoded from the ANSI code page), %S and %hs take 8-bit text, %c a character (%C and %hc an 8-bit one);
// %d %i %u %o %x %X with the size prefixes h, hh, l, ll, I32, I64 (I, z, j, t, L, w are accepted);
// %f %F %e %E %g %G %a %A; flags - + space # 0; width and precision, also as *; %%. %n writes nothing.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

// One argument of a formatting call.
class FormatArg {
public:
    enum class Kind : std::uint8_t { Signed, Unsigned, Double, Char, Text16, Text8 };

    FormatArg(char16_t ch) : m_kind(Kind::Char), m_size(2) { m_value.u = ch; }
    FormatArg(double value) : m_kind(Kind::Double), m_size(8) { m_value.d = value; }
    FormatArg(float value) : FormatArg(static_cast<double>(value)) {}
    FormatArg(long double value) : FormatArg(static_cast<double>(value)) {}
    // A char is an integer as in C (%c prints it, %d its code); it keeps its byte size for %x of negatives.
    template <std::integral T>
    requires(!std::same_as<T, char16_t>) FormatArg(T value) : m_size(static_cast<std::uint8_t>(sizeof(T))) {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_value.i = value;
        } else {
            m_kind = Kind::Unsigned;
            m_value.u = value;
        }
    }
    template <class T>
    requires std::is_enum_v<T> FormatArg(T value)
        : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}

    FormatArg(const char16_t* text) : FormatArg(text ? std::u16string_view(text) : std::u16string_view()) {
        m_null = text == nullptr;
    }
    FormatArg(std::u16string_view text) : m_kind(Kind::Text16) { SetText(text.data(), text.size()); }
    FormatArg(const std::u16string& text) : FormatArg(std::u16string_view(text)) {}
    template <class S>
    requires std::same_as<S, CString> FormatArg(const S& text) : FormatArg(text.View()) {}

    FormatArg(const char* text) : FormatArg(text ? std::string_view(text) : std::string_view()) {
        m_null = text == nullptr;
    }
    FormatArg(std::string_view text) : m_kind(Kind::Text8) { SetText(text.data(), text.size()); }
    FormatArg(const std::string& text) : FormatArg(std::string_view(text)) {}

    Kind GetKind() const { return m_kind; }
    // Size in bytes of the integer the caller passed (1, 2, 4 or 8).
    int IntegerSize() const { return m_size; }
    bool IsNullText() const { return m_null; }
    std::int64_t Signed() const { return m_value.i; }
    std::uint64_t Unsigned() const { return m_value.u; }
    double Double() const { return m_value.d; }
    std::u16string_view Text16() const { return {static_cast<const char16_t*>(m_text), m_length}; }
    std::string_view Text8() const { return {static_cast<const char*>(m_text), m_length}; }

private:
    void SetText(const void* text, std::size_t length) {
        m_text = text;
        m_length = length;
    }

    Kind m_kind = Kind::Signed;
    std::uint8_t m_size = 0;
    bool m_null = false;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
    } m_value{};
    const void* m_text = nullptr;
    std::size_t m_length = 0;
};

// Appends the formatted text to out. A null format appends nothing.
void AppendFormattedText(std::u16string& out, const char16_t* format, std::span<const FormatArg> args);

// Formats into a fixed buffer of count characters. The result always ends with a NUL (when count > 0);
// answers the number of characters written without the NUL, or -1 when the text did not fit (the buffer
// then holds as much of it as fits).
int FormatIntoBuffer(char16_t* buffer, std::size_t count, const char16_t* format,
                     std::span<const FormatArg> args);

template <class... Args>
std::u16string FormatText(const char16_t* format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    std::u16string out;
    AppendFormattedText(out, format, std::span(list, sizeof...(Args)));
    return out;
}

template <class... Args>
int swprintf(char16_t* buffer, std::size_t count, const char16_t* format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatIntoBuffer(buffer, count, format, std::span(list, sizeof...(Args)));
}

template <class... Args>
int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatIntoBuffer(buffer, count, format, std::span(list, sizeof...(Args)));
}
