/*
 * Converts text between UTF-16 and UTF-8 in both directions and checks that malformed input leaves
 * visible replacement characters.
 */
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8Test, RoundTripsKanaKanjiAndSurrogatePairs) {
    const CString text(u"地図 map \U0001F697");
    EXPECT_EQ(ToUtf8(text), "地図 map \U0001F697");
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

TEST(Utf8Test, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(FromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
    EXPECT_EQ(FromUtf8("\xE3\x81"), u"\uFFFD\uFFFD");
    EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
    // A lone high surrogate has no UTF-8 form, so it becomes the three bytes of U+FFFD, and the x
    // after it survives.
    EXPECT_EQ(ToUtf8(std::u16string_view(u"\xD800x", 2)), "\xEF\xBF\xBDx");
}
