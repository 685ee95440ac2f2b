#include "platform/base/code_page.h"
#include "platform/base/last_error.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// ASCII, hiragana, kanji, half-width katakana, a Latin letter code page 932 lacks and an emoji (two UTF-16
// units, each unmappable).
const char16_t kMixed[] = u"Aあ漢ｱé😀";
const char kMixedAnsi[] = "A\x82\xa0\x8a\xbf\xb1???";

TEST(CodePageTest, EncodesShiftJisByteCounts) {
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, kMixed, -1, nullptr, 0, nullptr, &usedDefault), 10);
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"かなカナ", 4, nullptr, 0, nullptr, nullptr), 8);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"ﾃｽﾄ", 3, nullptr, 0, nullptr, &usedDefault), 3);
    EXPECT_FALSE(usedDefault);

    char bytes[16] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_OEMCP, 0, kMixed, -1, bytes, sizeof bytes, nullptr, nullptr), 10);
    EXPECT_EQ(std::string(bytes), kMixedAnsi);

    // The second byte of 表 is 0x5C, the backslash: paths must not be cut at it.
    EXPECT_EQ(StringToAnsi(u"表\\x"), "\x95\x5c\x5cx");
    EXPECT_EQ(StringToAnsi(u"é"), "?");
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"é", 1, bytes, sizeof bytes, "\x81\x45", nullptr), 2);
    EXPECT_EQ(std::string(bytes, 2), "\x81\x45");
}

TEST(CodePageTest, SmallBuffersFailWithoutSplittingACharacter) {
    char bytes[4] = {'x', 'x', 'x', 'x'};
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Aあい", 3, bytes, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(bytes, 4), "A\x82\xa0x");
    // Exactly the needed size fits, NUL included.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"あ", -1, bytes, 3, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(bytes), "\x82\xa0");

    char16_t units[2];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, units, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a", 1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 4), 0);
}

TEST(CodePageTest, DecodesShiftJis) {
    char16_t units[16] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, kMixedAnsi, -1, units, 16), 8);
    EXPECT_EQ(std::u16string(units), u"Aあ漢ｱ???");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kMixedAnsi, 4, nullptr, 0), 3);

    EXPECT_EQ(AnsiToString("\x95\x5c\x5c\x83\x65\x83\x58\x83\x67"), u"表\\テスト");
    EXPECT_EQ(AnsiToString("\x83\x65\x83\x58", 2), u"テ");
    EXPECT_EQ(CString("\xb1\xb2 ok"), u"ｱｲ ok");
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), u"");

    // Bytes that code page 932 does not define become U+30FB; a lead byte before a byte that cannot follow
    // it, or at the end, is one such character and the next byte stands on its own.
    EXPECT_EQ(AnsiToString("\x80"
                           "A\xfd"),
              u"・A・");
    EXPECT_EQ(AnsiToString("\x82\x0a"
                           "B"),
              u"・\nB");
    EXPECT_EQ(AnsiToString("C\x82"), u"C・");
    EXPECT_EQ(AnsiToString("\x85\xa0"
                           "D"),
              u"・D");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x82", -1, units, 16), 2);
    EXPECT_EQ(units[1], 0);
}

TEST(CodePageTest, Utf8CodePage) {
    char bytes[16] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"é😀", -1, bytes, sizeof bytes, nullptr, nullptr), 7);
    EXPECT_EQ(std::string(bytes), "\xc3\xa9\xf0\x9f\x98\x80");
    char16_t units[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes, -1, units, 8), 4);
    EXPECT_EQ(std::u16string(units), u"é😀");

    BOOL usedDefault = FALSE;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 16, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
