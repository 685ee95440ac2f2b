/*
 * Pins down CNaviCommon's Shift-JIS conversion, clamped substrings, character counts and text
 * matching, mostly as inputs paired with expected results. GetMultiByteLength leaves the
 * terminator out of its byte count, while ToMultiByte includes it in its result. The substring and
 * count methods take a kana or kanji as one character. No state passes between the tests.
 */
#include "common/navi_common.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(MultiByteText, ByteLengthCountsTwoBytesForKanaAndKanjiAndOneForAsciiAndHalfWidthKana) {
    // The last row adds up as R 1, three wide digits 6, space 1, two half-width kana 2, and the
    // wide comma and long mark 4, giving 14.
    const struct {
        const char16_t* text;
        int bytes;
    } cases[] = {
        {u"", 0}, {u"abc", 3}, {u"かなカ", 6}, {u"ｶﾞｲﾄﾞ", 5}, {u"東京ABC１", 9}, {u"R１２３ ｶﾅ、ー", 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNaviCommon::GetMultiByteLength(c.text), c.bytes) << std::u16string(c.text).size();
}

TEST(MultiByteText, ConvertsToShiftJisWithTerminator) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CNaviCommon::ToMultiByte(u"Aかｶ", buffer), 5);
    // The literal holds four bytes, so a length of 5 takes in its own terminator and compares that
    // byte too.
    EXPECT_EQ(std::string(buffer, 5), std::string("A\x82\xa9\xb6", 5));
    EXPECT_EQ(buffer[5], 'x'); // nothing written past the terminator

    EXPECT_EQ(CNaviCommon::ToMultiByte(u"", buffer), 1);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(MultiByteText, BoundedConversionRefusesATextThatDoesNotFit) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CNaviCommon::ToMultiByte(u"かかかか", buffer, 8), 0); // 8 bytes and the terminator
    // A refused text leaves an empty string, and the byte after it stays untouched.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');

    // Three kana and the $ make 7 bytes, so the terminator just fits as the eighth.
    EXPECT_EQ(CNaviCommon::ToMultiByte(u"かかか$", buffer, 8), 8);
    EXPECT_STREQ(buffer, "\x82\xa9\x82\xa9\x82\xa9$");

    EXPECT_EQ(CNaviCommon::ToMultiByte(u"a", buffer, 0), 0);
}

TEST(ClampedSubstrings, NeverFail) {
    const CNaviCommon common;
    const CString text = u"abcde";
    EXPECT_EQ(common.GetLength(text), 5);
    EXPECT_EQ(common.GetLength(u"東京"), 2);

    EXPECT_EQ(common.Left(text, 2), u"ab");
    EXPECT_EQ(common.Left(text, 9), u"abcde");
    EXPECT_EQ(common.Left(text, -1), u"");
    EXPECT_EQ(common.Right(text, 2), u"de");
    EXPECT_EQ(common.Right(text, 9), u"abcde");
    EXPECT_EQ(common.Right(text, -3), u"");

    EXPECT_EQ(common.Mid(text, 1, 2), u"bc");
    EXPECT_EQ(common.Mid(text, 3, 9), u"de");
    EXPECT_EQ(common.Mid(text, 5, 1), u"");
    EXPECT_EQ(common.Mid(text, 7, 1), u"");
    // A negative start moves to 0 without shortening the count, so two characters still come back.
    EXPECT_EQ(common.Mid(text, -2, 2), u"ab");
    EXPECT_EQ(common.Mid(text, 1, -1), u"");
    EXPECT_EQ(common.Mid(text, 2), u"cde");
    EXPECT_EQ(common.Mid(text, 5), u"");
    EXPECT_EQ(common.Mid(text, 6), u"");
}

TEST(CharSize, CountsTheCharactersLeftCappedAtTwo) {
    const CNaviCommon common;
    const CString text = u"abc";
    EXPECT_EQ(common.GetCharSize(text, 0), 2);
    EXPECT_EQ(common.GetCharSize(text, 1), 2);
    EXPECT_EQ(common.GetCharSize(text, 2), 1);
    EXPECT_EQ(common.GetCharSize(text, 3), 0);
    EXPECT_EQ(common.GetCharSize(text, 8), 0);
    // The negative index is taken as 0: subtracting -4 from the length would give 5, capped to 2,
    // not 1.
    EXPECT_EQ(common.GetCharSize(CString(u"a"), -4), 1);

    EXPECT_EQ(common.GetCharSize(u""), 0);
    EXPECT_EQ(common.GetCharSize(u"x"), 1);
    EXPECT_EQ(common.GetCharSize(u"xyz"), 2);
    EXPECT_EQ(common.GetCharSize(static_cast<const char16_t*>(nullptr)), 0);
    EXPECT_EQ(common.GetCharSize(u'か'), 1);
}

struct MatchCase {
    const char16_t* text;
    const char16_t* key;
    int mode;
    int expected;
};

// Modes 3 and 4 compare initials, and an empty text matches a valid key such as r or d but not q.
// In mode 3 ジ belongs to both the s and t rows, while ぢ is not in t. In mode 4 the key p covers P,
// Q, R and S, but b does not match even abc.
TEST(MatchText, MatchesByModeKanaRowAndKeypadGroup) {
    const MatchCase cases[] = {
        // 0 begins with, 1 ends with, 2 contains
        {u"東京タワー", u"東京", 0, 1},
        {u"東京タワー", u"タワー", 0, 0},
        {u"東京", u"東京タワー", 0, 0},
        {u"東京タワー", u"タワー", 1, 1},
        {u"東京タワー", u"東京", 1, 0},
        {u"東京タワー", u"京タ", 2, 1},
        {u"東京タワー", u"大阪", 2, 0},
        {u"abc", u"", 2, 1},
        // 3: the kana row of the initial, key in either case
        {u"ギフ", u"k", 3, 1},
        {u"ぎふ", u"K", 3, 1},
        {u"Gifu", u"K", 3, 1},
        {u"ちば", u"t", 3, 1},
        {u"ぢ", u"t", 3, 0},
        {u"ジム", u"t", 3, 1},
        {u"ジム", u"s", 3, 1},
        {u"ヴィラ", u"a", 3, 1},
        {u"んー", u"W", 3, 1},
        {u"パン", u"h", 3, 1},
        {u"ぱん", u"k", 3, 0},
        {u"ｶﾅ", u"k", 3, 0},
        {u"", u"r", 3, 1},
        {u"", u"q", 3, 0},
        {u"かな", u"ka", 3, 0},
        {u"かな", u"", 3, 0},
        // 4: telephone keypad group of the initial
        {u"Pizza", u"p", 4, 1},
        {u"quay", u"P", 4, 1},
        {u"river", u"p", 4, 1},
        {u"Sea", u"p", 4, 1},
        {u"Tea", u"p", 4, 0},
        {u"zoo", u"W", 4, 1},
        {u"abc", u"b", 4, 0},
        {u"", u"d", 4, 1},
        // other modes
        {u"abc", u"a", 5, 0},
        {u"abc", u"a", -1, 0},
    };
    const CNaviCommon common;
    // The loop variable must be a reference, because the failure message derives the case number
    // from its address within the array.
    for (const MatchCase& c : cases)
        EXPECT_EQ(common.MatchText(c.text, c.key, c.mode), c.expected)
            << "mode " << c.mode << ", case #" << (&c - cases);
}

} // namespace
