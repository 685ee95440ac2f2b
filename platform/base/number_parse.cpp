#include "platform/base/number_parse.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u3000';
}

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The characters that can belong to a floating-point number, "inf", "nan(...)" and hexadecimal forms.
bool IsNumberChar(char16_t c) {
    return IsAsciiAlnum(c) || c == u'.' || c == u'+' || c == u'-' || c == u'_' || c == u'(' || c == u')';
}

const char16_t* SkipBlanks(const char16_t* p) {
    while (IsBlank(*p))
        ++p;
    return p;
}

// The run of characters from p that pass keep(), as ASCII for the C library.
template <class Keep>
std::string AsciiRun(const char16_t* p, Keep keep) {
    std::string ascii;
    for (; keep(*p); ++p)
        ascii += static_cast<char>(*p);
    return ascii;
}

void SetEnd(char16_t** end, const char16_t* at) {
    if (end)
        *end = const_cast<char16_t*>(at);
}

struct ParsedInteger {
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool overflow = false; // the magnitude exceeds 64 bits
};

// Reads an integer with the rules of strtoull; base 0 and 16 take the prefixes "0x" and "0", as C does.
// Answers the position after it, or text when there is no number.
const char16_t* ParseInteger(const char16_t* text, int base, ParsedInteger& result) {
    result = ParsedInteger();
    if (!text || base < 0 || base == 1 || base > 36)
        return text;
    const char16_t* p = SkipBlanks(text);
    if (*p == u'+' || *p == u'-') {
        result.negative = *p == u'-';
        ++p;
    }
    // Only digits and letters go to the C library, so it meets no second sign or blank of its own.
    const std::string ascii = AsciiRun(p, IsAsciiAlnum);
    if (ascii.empty())
        return text;
    const int savedErrno = errno;
    errno = 0;
    char* stop = nullptr;
    result.magnitude = std::strtoull(ascii.c_str(), &stop, base);
    result.overflow = errno == ERANGE;
    errno = savedErrno;
    if (stop == ascii.c_str())
        return text;
    return p + (stop - ascii.c_str());
}

// The parsed value clamped to [minimum, maximum], with errno ERANGE when it did not fit.
std::int64_t ClampSigned(const ParsedInteger& n, std::int64_t minimum, std::int64_t maximum) {
    const auto limit =
        n.negative ? 0 - static_cast<std::uint64_t>(minimum) : static_cast<std::uint64_t>(maximum);
    if (n.overflow || n.magnitude > limit) {
        errno = ERANGE;
        return n.negative ? minimum : maximum;
    }
    return n.negative ? static_cast<std::int64_t>(0 - n.magnitude) : static_cast<std::int64_t>(n.magnitude);
}

std::int64_t ReadSigned(const char16_t* text, char16_t** end, int base, std::int64_t minimum,
                        std::int64_t maximum) {
    ParsedInteger n;
    SetEnd(end, ParseInteger(text, base, n));
    return ClampSigned(n, minimum, maximum);
}

constexpr std::int64_t kLongMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kLongMax = std::numeric_limits<std::int32_t>::max();

} // namespace

long wcstol(const char16_t* text, char16_t** end, int base) {
    return static_cast<long>(ReadSigned(text, end, base, kLongMin, kLongMax));
}

unsigned long wcstoul(const char16_t* text, char16_t** end, int base) {
    ParsedInteger n;
    SetEnd(end, ParseInteger(text, base, n));
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (n.overflow || n.magnitude > kMax) {
        errno = ERANGE;
        return kMax;
    }
    // As in C, a minus sign negates the value in the unsigned type: "-1" reads 0xFFFFFFFF.
    const auto value = static_cast<std::uint32_t>(n.magnitude);
    return n.negative ? static_cast<std::uint32_t>(0u - value) : value;
}

double wcstod(const char16_t* text, char16_t** end) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (!text) {
        SetEnd(end, text);
        return 0.0;
    }
    const char16_t* p = SkipBlanks(text);
    const std::string ascii = AsciiRun(p, IsNumberChar);
    char* stop = nullptr;
    const double value =
        cLocale ? strtod_l(ascii.c_str(), &stop, cLocale) : std::strtod(ascii.c_str(), &stop);
    SetEnd(end, stop == ascii.c_str() ? text : p + (stop - ascii.c_str()));
    return value;
}

int _wtoi(const char16_t* text) {
    return static_cast<int>(
        ReadSigned(text, nullptr, 10, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

long _wtol(const char16_t* text) {
    return static_cast<long>(ReadSigned(text, nullptr, 10, kLongMin, kLongMax));
}

std::int64_t _wtoi64(const char16_t* text) {
    return ReadSigned(text, nullptr, 10, std::numeric_limits<std::int64_t>::min(),
                      std::numeric_limits<std::int64_t>::max());
}

double _wtof(const char16_t* text) {
    return wcstod(text, nullptr);
}
