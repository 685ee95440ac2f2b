/*
 * Pins down the string class's edge rules: how it treats positions and counts outside the text,
 * which calls edit in place, and what raw buffers and bytes turn into. Substring calls clamp bad
 * arguments, searches answer -1, and single-character access raises an exception.
 */
#include "platform/base/cstring.h"
#include "platform/base/exceptions.h"

#include <gtest/gtest.h>

TEST(CStringTest, SubstringsClampTheirArguments) {
    const CString s(u"abcdef");
    EXPECT_EQ(s.Left(3), u"abc");
    EXPECT_EQ(s.Left(-1), u"");
    EXPECT_EQ(s.Left(99), u"abcdef");
    EXPECT_EQ(s.Right(2), u"ef");
    EXPECT_EQ(s.Right(99), u"abcdef");
    EXPECT_EQ(s.Mid(2), u"cdef");
    EXPECT_EQ(s.Mid(2, 2), u"cd");
    // A negative start becomes 0 without shortening the count, so two characters still come back.
    EXPECT_EQ(s.Mid(-3, 2), u"ab");
    EXPECT_EQ(s.Mid(4, 99), u"ef");
    EXPECT_EQ(s.Mid(9, 1), u"");
    EXPECT_EQ(s.Mid(1, -1), u"");
}

TEST(CStringTest, FindAnswersMinusOneOutsideTheText) {
    const CString s(u"a\\b\\c");
    EXPECT_EQ(s.Find(u'\\'), 1);
    EXPECT_EQ(s.Find(u'\\', 2), 3);
    EXPECT_EQ(s.Find(u'\\', 5), -1);
    // Unlike Mid, Find does not clamp a negative start.
    EXPECT_EQ(s.Find(u'\\', -1), -1);
    EXPECT_EQ(s.Find(u"b\\c"), 2);
    // An empty text is found at the start position, even when that is the length, 5.
    EXPECT_EQ(s.Find(u"", 5), 5);
    EXPECT_EQ(s.Find(u"x"), -1);
    EXPECT_EQ(s.ReverseFind(u'\\'), 3);
    EXPECT_EQ(CString().ReverseFind(u'x'), -1);
}

TEST(CStringTest, EditingOperations) {
    CString s(u"<TMP>a<TMP>");
    EXPECT_EQ(s.Replace(u"<TMP>", u"\\x\\"), 2);
    EXPECT_EQ(s, u"\\x\\a\\x\\");
    EXPECT_EQ(s.Remove(u'\\'), 4);
    EXPECT_EQ(s, u"xax");
    EXPECT_EQ(s.Replace(u"", u"y"), 0);

    CString t(u" \t全角\u3000 ");
    EXPECT_EQ(t.Trim(), u"全角");
    CString u(u"--x--");
    // Trimming edits the string itself, so TrimRight below starts from "x--".
    EXPECT_EQ(u.TrimLeft(u'-'), u"x--");
    EXPECT_EQ(u.TrimRight(u"-"), u"x");

    CString v(u"MapData.DAT Ｆｕｌｌ");
    EXPECT_EQ(v.MakeLower(), u"mapdata.dat ｆｕｌｌ");
    EXPECT_EQ(v.MakeUpper(), u"MAPDATA.DAT ＦＵＬＬ");
}

TEST(CStringTest, ComparisonAndConcatenation) {
    EXPECT_LT(CString(u"abc").Compare(u"abd"), 0);
    EXPECT_EQ(CString(u"abc").Compare(u"abc"), 0);
    EXPECT_GT(CString(u"abcd").Compare(u"abc"), 0);
    EXPECT_EQ(CString(u"QXPOI.DAT").CompareNoCase(u"qxpoi.dat"), 0);
    // With case respected the order would be reversed, since 'B' is 0x42 and 'a' is 0x61.
    EXPECT_LT(CString(u"a").CompareNoCase(u"B"), 0);
    EXPECT_TRUE(CString(u"a") < CString(u"b"));
    EXPECT_EQ(u"x" + CString(u"y") + u'z', u"xyz");
}

TEST(CStringTest, BufferAccessEndsAtTheFirstNul) {
    CString s;
    char16_t* p = s.GetBuffer(10);
    p[0] = u'o';
    p[1] = u'k';
    // ReleaseBuffer without a length takes the text up to this NUL.
    p[2] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"ok");
    EXPECT_EQ(s.GetLength(), 2);
}

TEST(CStringTest, Utf16LeBytesAndBadIndex) {
    // Low byte first, 0x42 0x30 gives U+3042; the odd fifth byte is dropped.
    const unsigned char bytes[] = {0x42, 0x30, 0x41, 0x00, 0x7F};
    const CString s = CString::FromUtf16Le(bytes, sizeof bytes);
    EXPECT_EQ(s, u"\u3042A");
    EXPECT_THROW(s.GetAt(2), CInvalidArgException);
    EXPECT_THROW(CString().SetAt(0, u'x'), CException);
}
