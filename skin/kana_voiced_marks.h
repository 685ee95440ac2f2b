// The voiced (゛) and semi-voiced (゜) marks of the on-screen keyboard, put on or taken off one full-width
// kana: か and が, は, ば and ぱ, う and ヴ, and the same in katakana.
#pragma once

// How a mark key changes the kana.
enum VoicedMarkKind : int {
    // Steps through the forms: plain, voiced, semi-voiced (where there is one), plain again.
    VOICED_MARK_CYCLE = 0,
    // ゛: plain or semi-voiced to voiced, voiced back to plain.
    VOICED_MARK_VOICED = 1,
    // ゜: plain or voiced to semi-voiced, semi-voiced back to plain; only the は row has it.
    VOICED_MARK_SEMI_VOICED = 2,
};

// Which letters a conversion knows: the hiragana rules know the hiragana letters, the katakana rules the
// katakana ones; both turn ヴ back into their own う or ウ.
enum class KanaRules { Hiragana, Katakana };

// The kana with the mark applied under the rules; the character itself when it has no such form (small
// kana, other rows, half-width katakana, anything that is no kana, an unknown kind).
char16_t ApplyVoicedMark(char16_t kana, KanaRules rules, int kind);
