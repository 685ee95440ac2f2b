#include "skin/kana_voiced_marks.h"

#include <string_view>

namespace {

using std::u16string_view;

// The letters that the marks change, position by position.
struct MarkLetters {
    // The か, さ and た rows, which have a voiced form only.
    u16string_view plain;
    u16string_view voiced;
    // The は row, which has both.
    u16string_view plainH;
    u16string_view voicedH;
    u16string_view semiVoicedH;
    // う, which the voiced mark turns into ヴ.
    char16_t u;
};

constexpr MarkLetters kHiragana = {u"かきくけこさしすせそたちつてと",
                                   u"がぎぐげござじずぜぞだぢづでど",
                                   u"はひふへほ",
                                   u"ばびぶべぼ",
                                   u"ぱぴぷぺぽ",
                                   u'う'};
constexpr MarkLetters kKatakana = {u"カキクケコサシスセソタチツテト",
                                   u"ガギグゲゴザジズゼゾダヂヅデド",
                                   u"ハヒフヘホ",
                                   u"バビブベボ",
                                   u"パピプペポ",
                                   u'ウ'};
// There is no hiragana ヴ: both rules use the katakana letter.
constexpr char16_t kVu = u'ヴ';

} // namespace

char16_t ApplyVoicedMark(char16_t kana, KanaRules rules, int kind) {
    const MarkLetters& letters = rules == KanaRules::Hiragana ? kHiragana : kKatakana;
    const bool voicing = kind == VOICED_MARK_CYCLE || kind == VOICED_MARK_VOICED;
    const bool semiVoicing = kind == VOICED_MARK_SEMI_VOICED;
    if (!voicing && !semiVoicing)
        return kana;

    if (const std::size_t at = letters.plain.find(kana); at != u16string_view::npos)
        return voicing ? letters.voiced[at] : kana;
    if (const std::size_t at = letters.voiced.find(kana); at != u16string_view::npos)
        return voicing ? letters.plain[at] : kana;

    if (const std::size_t at = letters.plainH.find(kana); at != u16string_view::npos)
        return voicing ? letters.voicedH[at] : letters.semiVoicedH[at];
    if (const std::size_t at = letters.voicedH.find(kana); at != u16string_view::npos) {
        // The cycle goes on to the semi-voiced form; ゛ takes its mark off again.
        return kind == VOICED_MARK_VOICED ? letters.plainH[at] : letters.semiVoicedH[at];
    }
    if (const std::size_t at = letters.semiVoicedH.find(kana); at != u16string_view::npos) {
        // ゛ replaces the semi-voiced mark; the cycle and ゜ come back to the plain letter.
        return kind == VOICED_MARK_VOICED ? letters.voicedH[at] : letters.plainH[at];
    }

    if (kana == letters.u)
        return voicing ? kVu : kana;
    if (kana == kVu)
        return voicing ? letters.u : kana;
    return kana;
}
