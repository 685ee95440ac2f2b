/*
 * Checks the kana tables by row and then the text conversions of CNaviCommon that go with them. A
 * row number stands for the same kana in the katakana, hiragana, half-width and romaji columns, so
 * a row shifted in one column would pair the wrong texts. Two tests pin chosen rows and the empty
 * end rows, the next derives one column from another, and the rest run inputs and expected texts
 * through the fixture.
 */
#include "common/kana_tables.h"
#include "common/navi_common.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One input and the text it must become; both point to string literals, so nothing here is owned
// or freed.
struct ConversionCase {
    const char16_t* text;
    const char16_t* expected;
};

// Runs lists of cases through one CNaviCommon. gtest builds a new fixture for each test, so no
// state of that object passes from one test to the next.
class KanaConversion : public testing::Test {
protected:
    // The conversion comes as a pointer to a const member, so one loop serves every method from
    // CString to CString. Both sides are compared as UTF-8, which lets a failure print as text
    // beside its input.
    void ExpectConversions(CString (CNaviCommon::*convert)(const CString&) const,
                           std::initializer_list<ConversionCase> cases) const {
        for (const ConversionCase& c : cases)
            EXPECT_EQ(ToUtf8((m_common.*convert)(c.text)), ToUtf8(c.expected)) << "input " << ToUtf8(c.text);
    }

    CNaviCommon m_common;
};

TEST(KanaTables, HoldTheListedRowsAndEndRows) {
    EXPECT_EQ(g_KatakanaTable[0], u"ジャ");
    EXPECT_EQ(g_RomajiTable[0], u"ja");
    EXPECT_EQ(g_KatakanaTable[66], u"リェ");
    EXPECT_EQ(g_RomajiTable[66], u"rhe");
    EXPECT_EQ(g_KatakanaTable[96], u"クュ");
    EXPECT_EQ(g_RomajiTable[96], u"kyu");
    EXPECT_EQ(g_RomajiTable[81], u"jii");
    EXPECT_EQ(g_KatakanaTable[157], u"ッ");
    EXPECT_EQ(g_RomajiTable[157], u"tsu");
    EXPECT_EQ(g_HiraganaTable[68], u"ヴゃ");
    EXPECT_EQ(g_HiraganaTable[136], u"ヴ");
    EXPECT_EQ(g_HiraganaTable[185], u"を");
    // A voiced half-width kana takes two characters, ｶ and then ﾞ, where the katakana ガ is one.
    // Half-width cells must therefore be compared whole, not character by character.
    EXPECT_EQ(g_HalfKatakanaTable[89], u"ｶﾞ");
    EXPECT_EQ(g_HalfKatakanaTable[114], u"ﾊﾟ");
    EXPECT_EQ(g_HalfKatakanaTable[136], u"ｳﾞ");
    EXPECT_EQ(g_HalfKatakanaTable[187], u"0");
    EXPECT_EQ(g_HalfKatakanaTable[197], u"､");
    EXPECT_EQ(g_HalfKatakanaTable[198], u"ｰ");
    EXPECT_EQ(g_KatakanaTable[199], u" ");
    EXPECT_EQ(g_RomajiTable[198], u" ");
    // The romaji of the space row is empty, which is why a space vanishes in romaji. An empty
    // romaji cell is thus no sign of the table's end; the other three columns are first empty at
    // row 200.
    EXPECT_EQ(g_RomajiTable[199], u"");
    for (const auto* table : {&g_KatakanaTable, &g_HiraganaTable, &g_HalfKatakanaTable})
        EXPECT_TRUE((*table)[200].IsEmpty());

    EXPECT_EQ(g_KatakanaSingleTable[25], u"ヴ");
    EXPECT_EQ(g_HalfKatakanaSingleTable[25], u"ｳﾞ");
    EXPECT_EQ(g_KatakanaSingleTable[26], u"ア");
    EXPECT_EQ(g_HalfKatakanaSingleTable[86], u"｣");
    EXPECT_EQ(g_HalfKatakanaSingleTable[87], u" ");
    EXPECT_TRUE(g_KatakanaSingleTable[88].IsEmpty());
    EXPECT_TRUE(g_HalfKatakanaSingleTable[88].IsEmpty());

    EXPECT_EQ(g_DigitTable[9], u"9");
    EXPECT_EQ(g_FullDigitTable[9], u"９");
    // Row 9 holds the digit 9 and row 10 is empty, so a loop that stops at an empty cell covers
    // just the ten digits.
    EXPECT_TRUE(g_DigitTable[10].IsEmpty());
    EXPECT_TRUE(g_FullDigitTable[10].IsEmpty());
}

// Every row but the end rows holds text, so no table ends early.
TEST(KanaTables, HaveNoEmptyRowBeforeTheEnd) {
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(g_KatakanaTable[i].IsEmpty()) << i;
        EXPECT_FALSE(g_HiraganaTable[i].IsEmpty()) << i;
        EXPECT_FALSE(g_HalfKatakanaTable[i].IsEmpty()) << i;
        // This works both ways: row 199 must have empty romaji, and the other rows must have some.
        EXPECT_EQ(g_RomajiTable[i].IsEmpty(), i == 199) << i;
    }
    for (int i = 0; i < 88; ++i)
        EXPECT_FALSE(g_HalfKatakanaSingleTable[i].IsEmpty()) << i;
}

// The hiragana column is the katakana column shifted to hiragana (ヴ and the signs kept); the half-width
// column turns back into the katakana column through the single-kana tables.
TEST_F(KanaConversion, DerivedColumnsAgreeWithTheKatakanaColumn) {
    for (int i = 0; i < 200; ++i) {
        std::u16string hiragana = g_KatakanaTable[i].Str();
        // Katakana ァ to ン lie 0x60 above their hiragana, so ガ (U+30AC) becomes が (U+304C). ヴ
        // (U+30F4) and ー (U+30FC) come after ン (U+30F3) and stay, so ヴャ becomes ヴゃ.
        for (char16_t& c : hiragana)
            if (c >= u'ァ' && c <= u'ン')
                c = static_cast<char16_t>(c - (u'ァ' - u'ぁ'));
        EXPECT_EQ(g_HiraganaTable[i].Str(), hiragana) << i;
        // Row 187 holds the ASCII digit 0 in the half-width column, and HalfToFullKatakana leaves
        // digits alone, so only the rows before it are read back.
        if (i < 187) {
            EXPECT_EQ(m_common.HalfToFullKatakana(g_HalfKatakanaTable[i]), g_KatakanaTable[i]) << i;
        }
    }
}

// A kana pair must win over its first kana: ジャ gives ja, though ジ alone gives ji. ッ is spelled tsu
// and doubles no consonant, so ガッコウ gives gatsukou. ー gives a space, hence the one at the end of
// "ko hi ". Text without a romaji row, such as 東京, hiragana or Ａ, stays as it is.
TEST_F(KanaConversion, KatakanaToRomaji) {
    ExpectConversions(&CNaviCommon::KatakanaToRomaji, {
                                                          {u"キャンプ", u"kyanpu"},
                                                          {u"ｷｬﾝﾌﾟ", u"kyanpu"},
                                                          {u"ガッコウ", u"gatsukou"},
                                                          {u"コーヒー", u"ko hi "},
                                                          {u"ﾄｳｷｮｳ", u"toukyou"},
                                                          {u"東京", u"東京"},
                                                          {u"ア イ", u"ai"},
                                                          {u"ジャ", u"ja"},
                                                          {u"ジ", u"ji"},
                                                          {u"リェ", u"rhe"},
                                                          {u"ヂョ", u"jo"},
                                                          {u"ャ", u"ya"},
                                                          {u"ヴァイオリン", u"vaiorin"},
                                                          {u"ｳﾞｧｲｵﾘﾝ", u"vaiorin"},
                                                          {u"ｳﾞ", u"vu"},
                                                          {u"ｳｨ", u"whi"},
                                                          {u"ﾞｶ", u"ﾞka"},
                                                          {u"ひらがな", u"ひらがな"},
                                                          {u"東京タワー１２３、Ａ", u"東京tawa 123.Ａ"},
                                                          {u"R12", u"R12"},
                                                          {u"", u""},
                                                      });
}

// A voicing mark joins the kana before it only where such a kana exists: ｶﾞ gives ガ, but ｱﾞ gives
// ア and keeps its mark. Full-width text passes through, so converting twice does no harm.
TEST_F(KanaConversion, HalfToFullKatakana) {
    ExpectConversions(&CNaviCommon::HalfToFullKatakana, {
                                                            {u"ｶﾞｲﾄﾞ", u"ガイド"},
                                                            {u"ﾊﾟﾝ", u"パン"},
                                                            {u"ｳﾞｨ", u"ヴィ"},
                                                            {u"ﾞ", u"ﾞ"},
                                                            {u"ｱﾞ", u"アﾞ"},
                                                            {u"ｯｬｭｮｧ", u"ッャュョァ"},
                                                            {u"､ｰ｡･｢｣", u"、ー。・「」"},
                                                            {u"abc ｷ 1", u"abc キ 1"},
                                                            {u"カナ東京", u"カナ東京"},
                                                        });
}

// Input without a hiragana row is dropped, not kept: of 東京abcとカう only と and う survive, and カ is
// lost because it is katakana.
TEST_F(KanaConversion, HiraganaToHalfKatakanaKeepsOnlyWhatTheTableKnows) {
    ExpectConversions(&CNaviCommon::HiraganaToHalfKatakana, {
                                                                {u"とうきょう", u"ﾄｳｷｮｳ"},
                                                                {u"がっこう", u"ｶﾞｯｺｳ"},
                                                                {u"ぱぴぷぺぽ", u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
                                                                {u"ヴぁ ヴ", u"ｳﾞｧ ｳﾞ"},
                                                                {u"１、ー", u"1､ｰ"},
                                                                {u"東京abcとカう", u"ﾄｳ"},
                                                                {u"。", u""},
                                                            });
}

// ASCII digits are replaced one for one, so the length stays the same; the hyphen and digits
// already full-width are kept.
TEST_F(KanaConversion, ToFullWidthDigits) {
    ExpectConversions(&CNaviCommon::ToFullWidthDigits, {
                                                           {u"R123", u"R１２３"},
                                                           {u"0989", u"０９８９"},
                                                           {u"１丁目2-3", u"１丁目２-３"},
                                                           {u"", u""},
                                                       });
}

} // namespace
