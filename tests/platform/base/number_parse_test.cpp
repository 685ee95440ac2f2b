// The char16_t overloads come first on purpose: the host library's std::stoi must still build after them.
#include "platform/base/number_parse.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// One conversion and its expected outcome. consumed is the distance from the start of the text to
// the end pointer, including skipped blanks and the sign; it is 0 when no number was found.
// overflow says whether errno must become ERANGE.
struct IntegerCase {
    const char16_t* text;
    int base;
    long value;
    int consumed;
    bool overflow;
};

TEST(NumberParseTest, Wcstol) {
    // The prefix 0x counts only if a hex digit follows: "0x" reads as the 0 alone and stops at the
    // x. The ideographic space U+3000 is skipped like a blank, but a full-width digit ends the
    // number. Results clamp to 32 bits even where the host's long is wider, and the end pointer
    // still passes all digits of a value that is too large.
    const IntegerCase cases[] = {
        {u"  42abc", 10, 42, 4, false},
        {u"\t-17 ", 10, -17, 4, false},
        {u"+5", 10, 5, 2, false},
        {u"\u300012", 10, 12, 3, false},
        {u"12３", 10, 12, 2, false},
        {u"1e5", 10, 1, 1, false},
        {u"0x1A", 16, 26, 4, false},
        {u"0x1a", 0, 26, 4, false},
        {u"-0X10", 0, -16, 5, false},
        {u"017", 0, 15, 3, false},
        {u"017", 10, 17, 3, false},
        {u"0x", 16, 0, 1, false},
        {u"0xZ", 0, 0, 1, false},
        {u"zz", 36, 1295, 2, false},
        {u"abc", 10, 0, 0, false},
        {u"", 10, 0, 0, false},
        {u"   ", 10, 0, 0, false},
        {u"- 5", 10, 0, 0, false},
        {u"--5", 10, 0, 0, false},
        {u"+-5", 10, 0, 0, false},
        {u"5", 1, 0, 0, false},
        {u"2147483647", 10, 2147483647L, 10, false},
        {u"2147483648", 10, 2147483647L, 10, true},
        {u"-2147483648", 10, -2147483647L - 1, 11, false},
        {u"-99999999999999999999999", 10, -2147483647L - 1, 24, true},
    };
    for (const IntegerCase& c : cases) {
        char16_t* end = nullptr;
        // A successful conversion leaves errno as it was, so an earlier ERANGE has to be cleared
        // first.
        errno = 0;
        EXPECT_EQ(wcstol(c.text, &end, c.base), c.value) << c.consumed;
        EXPECT_EQ(end - c.text, c.consumed) << c.value;
        EXPECT_EQ(errno == ERANGE, c.overflow) << c.value;
    }
    // Starts from a non-null value so that the null written for a null text can be seen.
    char16_t* end = reinterpret_cast<char16_t*>(1);
    EXPECT_EQ(wcstol(nullptr, &end, 10), 0);
    EXPECT_EQ(end, nullptr);
}

TEST(NumberParseTest, WcstoulWrapsNegativesAndClamps) {
    // The minus sign is applied modulo 2^32, so -1 becomes the largest value.
    EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 4294967295ul);
    EXPECT_EQ(wcstoul(u"ffffffff", nullptr, 16), 4294967295ul);
    errno = 0;
    EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 4294967295ul);
    EXPECT_EQ(errno, ERANGE);
    char16_t* end = nullptr;
    const char16_t text[] = u" 0x7fz";
    EXPECT_EQ(wcstoul(text, &end, 0), 127ul);
    // Base 0 takes hex from the prefix; the blank, 0x and 7f are five units, and the end rests on
    // the z.
    EXPECT_EQ(end, text + 5);
}

TEST(NumberParseTest, Wcstod) {
    struct Case {
        const char16_t* text;
        double value;
        int consumed;
    };
    // An exponent mark without digits is left unread, so "1e" consumes one unit, and a comma is no
    // decimal point. Hex input is accepted here.
    const Case cases[] = {
        {u" 3.25xyz", 3.25, 5},   {u"-1.5e3", -1500.0, 6}, {u".5", 0.5, 2},    {u"1,5", 1.0, 1},
        {u"35.6789", 35.6789, 7}, {u"1e", 1.0, 1},         {u"abc", 0.0, 0},   {u"  ", 0.0, 0},
        {u"-.", 0.0, 0},          {u"2.5ｍ", 2.5, 3},      {u"0x10", 16.0, 4},
    };
    for (const Case& c : cases) {
        char16_t* end = nullptr;
        EXPECT_DOUBLE_EQ(wcstod(c.text, &end), c.value) << c.consumed;
        EXPECT_EQ(end - c.text, c.consumed) << c.value;
    }
    errno = 0;
    EXPECT_TRUE(std::isinf(wcstod(u"1e999", nullptr)));
    EXPECT_EQ(errno, ERANGE);
    EXPECT_DOUBLE_EQ(_wtof(u"12.5km"), 12.5);
    EXPECT_DOUBLE_EQ(_wtof(nullptr), 0.0);
}

TEST(NumberParseTest, ShortConversions) {
    EXPECT_EQ(_wtoi(u"123abc"), 123);
    EXPECT_EQ(_wtoi(u" -8"), -8);
    EXPECT_EQ(_wtoi(u""), 0);
    EXPECT_EQ(_wtoi(nullptr), 0);
    // These short forms read base 10 only, so parsing stops at the x.
    EXPECT_EQ(_wtoi(u"0x10"), 0);
    EXPECT_EQ(_wtoi(u"99999999999"), INT_MAX);
    EXPECT_EQ(_wtoi(u"-99999999999"), INT_MIN);
    EXPECT_EQ(_ttoi(u"42"), 42);
    // One below the 32-bit minimum clamps to it.
    EXPECT_EQ(_wtol(u"-2147483649"), -2147483647L - 1);

    EXPECT_EQ(_wtoi64(u"12345678901"), 12345678901);
    EXPECT_EQ(_wtoi64(u"9223372036854775807"), INT64_MAX);
    // One past the maximum gives the same result as the maximum itself, so the value alone does
    // not reveal an overflow.
    EXPECT_EQ(_wtoi64(u"9223372036854775808"), INT64_MAX);
    EXPECT_EQ(_wtoi64(u"-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(_wtoi64(u"-9223372036854775809"), INT64_MIN);

    // The host's own wide-character conversions are untouched.
    EXPECT_EQ(std::stoi(std::wstring(L"77")), 77);
}

} // namespace
