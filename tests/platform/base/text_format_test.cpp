/*
 * Checks the printf-like formatter with a table of formats, arguments and expected UTF-16 texts,
 * then tests CString, fixed buffers and FormatText. A FormatArg carries the type of its argument,
 * so the table can also cover arguments that do not fit their conversion; these are converted or
 * print nothing. The later tests add what matters to their own callers, such as formatting a
 * string into itself or cutting a text at the end of a buffer.
 */
#include "platform/base/cstring.h"
#include "platform/base/text_format.h"
#include "platform/base/utf8.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

struct FormatCase {
    const char16_t* format;
    std::vector<FormatArg> args;
    const char16_t* expected;
};

// The formatter appends to what is there, so each row starts from an empty text.
std::u16string Formatted(const FormatCase& c) {
    std::u16string out;
    AppendFormattedText(out, c.format, c.args);
    return out;
}

// The rows are built at the first call and kept, so the reference stays valid. Some trace the size
// rules: %I32d keeps the low 32 bits, and 5000000000 - 4294967296 = 705032704; %hd keeps 16 bits,
// and 70000 - 65536 = 4464. A char of -1 is widened with its sign first, so %x prints ffffffff.
const std::vector<FormatCase>& Cases() {
    // A precision switches off zero padding, so %05.3d of 7 gives two spaces and 007. A negative
    // width from an argument means left alignment, and a negative precision counts as none, so 1.0
    // gets six decimals. 1e300 as an integer stops at the largest 64-bit value. %n prints nothing
    // but uses up its argument, so 1 and 2 in the last row give ab2.
    static const std::vector<FormatCase> cases = {
        // Integers, flags, widths and precisions.
        {u"%dm", {123}, u"123m"},
        {u"%i", {-7}, u"-7"},
        {u"%06ld", {53394L}, u"053394"},
        {u"%02d%02d%01d%01d", {53, 39, 4, 5}, u"533945"},
        {u"%d.%02d.%02d.%03d", {35, 4, 7, 9}, u"35.04.07.009"},
        {u"%-5d|", {42}, u"42   |"},
        {u"%+d % d", {5, 5}, u"+5  5"},
        {u"%05d", {-42}, u"-0042"},
        {u"%-05d|", {-42}, u"-42  |"},
        {u"%5.3d", {7}, u"  007"},
        {u"%05.3d", {7}, u"  007"},
        {u"[%.0d]", {0}, u"[]"},
        {u"%x %X %02X", {255, 0xABC, 0x0A}, u"ff ABC 0A"},
        {u"%#x %#X %#o %o", {255, 0, 8, 8}, u"0xff 0 010 10"},
        {u"%#06x", {0x1F}, u"0x001f"},
        // Sizes: the argument keeps its own width unless a prefix cuts it.
        {u"%u", {-1}, u"4294967295"},
        {u"%u", {std::int64_t{-1}}, u"18446744073709551615"},
        {u"%x", {static_cast<char>(-1)}, u"ffffffff"},
        {u"%d", {0xFFFFFFFFu}, u"-1"},
        {u"%d", {static_cast<unsigned char>(200)}, u"200"},
        {u"%lu", {4000000000u}, u"4000000000"},
        {u"%I64u", {std::uint64_t{12345678901234}}, u"12345678901234"},
        {u"%02I64u:%02I64u", {std::uint64_t{7}, std::uint64_t{45}}, u"07:45"},
        {u"%I64d", {std::numeric_limits<std::int64_t>::min()}, u"-9223372036854775808"},
        {u"%lld", {std::int64_t{-5}}, u"-5"},
        {u"%d", {std::int64_t{5000000000}}, u"5000000000"},
        {u"%I32d", {std::int64_t{5000000000}}, u"705032704"},
        {u"%hd %hu", {70000, -1}, u"4464 65535"},
        // Floating point.
        {u"%f", {1.5}, u"1.500000"},
        {u"%.1fkm", {1.2}, u"1.2km"},
        {u"%.04f", {139.76543}, u"139.7654"},
        {u"%.0f", {2.6}, u"3"},
        {u"%8.2f|%-8.2f|", {-3.14159, 2.0}, u"   -3.14|2.00    |"},
        {u"%08.2f %+.1f", {-3.14159, 2.0}, u"-0003.14 +2.0"},
        {u"%e", {12345.678}, u"1.234568e+04"},
        {u"%E", {0.5}, u"5.000000E-01"},
        {u"%g %g %G", {0.0001, 1e20, 1e-10}, u"0.0001 1e+20 1E-10"},
        {u"%#.3g", {1.0}, u"1.00"},
        {u"%f", {5}, u"5.000000"},
        {u"%f", {static_cast<float>(0.25)}, u"0.250000"},
        // Characters and texts.
        {u"%c%c", {u'あ', 'A'}, u"あA"},
        {u"%C%hc", {static_cast<char>(0xB1), 0xB2}, u"ｱｲ"},
        {u"%3c|%-3c|", {u'x', u'y'}, u"  x|y  |"},
        {u"%s", {u"道路"}, u"道路"},
        {u"%S", {"\x83\x65\x83\x58\x83\x67"}, u"テスト"},
        {u"%s/%hs", {"\x8a\xbf", "abc"}, u"漢/abc"},
        {u"%s", {static_cast<const char16_t*>(nullptr)}, u"(null)"},
        {u"%5s|%-5s|%.2s", {u"ab", u"cd", u"efgh"}, u"   ab|cd   |ef"},
        {u"%s%s %s%s", {u"N", u"35.41.22", u"E", u"139.45.10"}, u"N35.41.22 E139.45.10"},
        {u"%s%04d\\%06d.GM1", {u"ELV\\", 5339, 533946}, u"ELV\\5339\\533946.GM1"},
        {u"%s%03d", {u"仕事", 2}, u"仕事002"},
        // Widths and precisions from arguments.
        {u"%*d|%-*d|", {5, 42, 3, 7}, u"   42|7  |"},
        {u"%*d|", {-4, 7}, u"7   |"},
        {u"%.*f %.*f", {2, 3.14159, -1, 1.0}, u"3.14 1.000000"},
        // Mismatches convert; missing arguments print nothing.
        {u"%d %d", {3.99, -3.99}, u"3 -3"},
        {u"%d", {1e300}, u"9223372036854775807"},
        {u"%s|%s|%s", {42, 2.5, u'x'}, u"42|2.5|x"},
        {u"[%d][%5x][%f]", {u"text", "bytes", u"x"}, u"[][     ][]"},
        {u"%c", {u"漢字"}, u"漢"},
        {u"%d and %d", {1}, u"1 and "},
        {u"%*d", {}, u""},
        // Percent signs, unknown and cut-off conversions, %n.
        {u"100%% %5%", {}, u"100% %"},
        {u"%y%", {1}, u"y"},
        {u"a%nb%d", {1, 2}, u"ab2"},
    };
    return cases;
}

TEST(TextFormatTest, TableOfConversions) {
    for (const FormatCase& c : Cases())
        EXPECT_EQ(Formatted(c), c.expected) << "format: " << ToUtf8(std::u16string_view(c.format));
}

TEST(TextFormatTest, CStringFormatTakesStringsAndItself) {
    const CString name(u"東京");
    CString s;
    s.Format(u"%s\\%s", name, CString(u"駅"));
    EXPECT_EQ(s, u"東京\\駅");
    // The string is both argument and target, so its old text must last until the result is
    // complete. The length, 4, is also taken before the change.
    s.Format(u"[%s:%d]", s, s.GetLength());
    EXPECT_EQ(s, u"[東京\\駅:4]");
    s.AppendFormat(u"%s", s);
    EXPECT_EQ(s, u"[東京\\駅:4][東京\\駅:4]");
    s.Format(u"no arguments");
    EXPECT_EQ(s, u"no arguments");
    s.Format(nullptr);
    EXPECT_TRUE(s.IsEmpty());

    // Embedded NULs of a CString argument are kept: its length counts, not its first NUL.
    const CString withNul(std::u16string(u"a\0b", 3));
    s.Format(u"%s", withNul);
    EXPECT_EQ(s.GetLength(), 3);

    char16_t buffer[8] = u"pad";
    s.Format(u"%s|%s|%s", buffer, std::u16string(u"x"), std::u16string_view(u"yz"));
    EXPECT_EQ(s, u"pad|x|yz");
}

TEST(TextFormatTest, BufferFormattingTerminatesAndReportsOverflow) {
    char16_t buffer[8];
    // The answer counts the characters without the NUL.
    EXPECT_EQ(swprintf(buffer, 8, u"%d-%s", 12, u"ab"), 5);
    EXPECT_EQ(std::u16string(buffer), u"12-ab");
    // Seven characters and the NUL fill the buffer exactly.
    EXPECT_EQ(swprintf(buffer, 8, u"%07d", 1), 7);
    EXPECT_EQ(std::u16string(buffer), u"0000001");
    // Eight digits leave no room for the NUL. The call answers -1 but still stores the first seven
    // characters and ends them, so the final 1 is lost and seven zeros remain.
    EXPECT_EQ(_snwprintf(buffer, 8, u"%08d", 1), -1);
    EXPECT_EQ(std::u16string(buffer), u"0000000");
    // Room for one character holds only the NUL. With a size of 0 not even that fits, and the
    // answer is -1 as well.
    EXPECT_EQ(_snwprintf(buffer, 1, u"x"), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(swprintf(buffer, 0, u"x"), -1);
    EXPECT_EQ(FormatText(u"%d/%d", 1, 2), u"1/2");
}

} // namespace
