/*
 * Fills the key table of a soft-keyboard mode and tells where each key stands on the screen.
 * FillSoftKeyTable empties the table and lets one Write function fill it through a TableWriter:
 * entry 0 of a key is its caption, and the entries from 1 on are its characters or a command.
 * Keypads use the key numbers 0 to 11, while the larger tables number their keys down the columns.
 * SoftKeyGridCell reads the captions of a keypad, so the table must already be filled for the same
 * mode.
 */
#include "skin/soft_key_tables.h"

#include <array>
#include <string_view>

namespace {

using std::u16string_view;

constexpr int kPadKeys = 12;
// Holds the voiced-mark command on the kana pads only; Latin pads put their symbols on this key
// and digit pads their extra sign.
constexpr int kVoicedMarkKey = 9;
constexpr int kBottomMiddleKey = 10;
constexpr int kDeleteKey = 11;

// The symbols that the symbol modes add, each one entry.
constexpr u16string_view kWideSymbols = u"！？・、。，．＿＋－＊／～￥＄％＆（）\u3000";
constexpr u16string_view kHalfKatakanaSymbols = u"!?･､｡,._+-*/~\\$%&() ";
constexpr u16string_view kLatinSymbols = u"!?･､｡,._+-*/|\\$%&()\u3000";
static_assert(kWideSymbols.size() == 20 && kHalfKatakanaSymbols.size() == 20 && kLatinSymbols.size() == 20);

// The kana rows of a keypad, in the order of repeated presses: あ to ら on keys 0 to 8, わ on key 10.
using KanaPadRows = std::array<u16string_view, 10>;
constexpr KanaPadRows kHiraganaPad = {u"あいうえおぁぃぅぇぉ", u"かきくけこ", u"さしすせそ", u"たちつてとっ",
                                      u"なにぬねの",           u"はひふへほ", u"まみむめも", u"やゆよゃゅょ",
                                      u"らりるれろ",           u"わをんー"};
constexpr KanaPadRows kKatakanaPad = {u"アイウエオァィゥェォ", u"カキクケコ", u"サシスセソ", u"タチツテトッ",
                                      u"ナニヌネノ",           u"ハヒフヘホ", u"マミムメモ", u"ヤユヨャュョ",
                                      u"ラリルレロ",           u"ワヲンー"};
constexpr KanaPadRows kHalfKatakanaPad = {u"ｱｲｳｴｵｧｨｩｪｫ", u"ｶｷｸｹｺ", u"ｻｼｽｾｿ",  u"ﾀﾁﾂﾃﾄｯ", u"ﾅﾆﾇﾈﾉ",
                                          u"ﾊﾋﾌﾍﾎ",      u"ﾏﾐﾑﾒﾓ", u"ﾔﾕﾖｬｭｮ", u"ﾗﾘﾙﾚﾛ",  u"ﾜｦﾝｰ"};

// The letter groups of keys 1 to 8 of the Latin keypads; each key enters its capitals, then its small
// letters.
constexpr std::array<u16string_view, 8> kLatinGroups = {u"ABC", u"DEF",  u"GHI", u"JKL",
                                                        u"MNO", u"PQRS", u"TUV", u"WXYZ"};

// The 50-key tables as the screen shows them: five rows of ten keys.
using KeyGrid = std::array<u16string_view, 5>;
constexpr KeyGrid kHiraganaGrid = {u"あかさたなはまやらわ", u"いきしちにひみゆりを", u"うくすつぬふむよるん",
                                   u"えけせてねへめ゛れー", u"おこそとのほも゜ろ←"};
constexpr KeyGrid kKatakanaGrid = {u"アカサタナハマヤラワ", u"イキシチニヒミユリヲ", u"ウクスツヌフムヨルン",
                                   u"エケセテネヘメ゛レー", u"オコソトノホモ゜ロ←"};
constexpr KeyGrid kLatinGrid = {u"ABCDEFGHIJ", u"KLMNOPQRST", u"UVWXYZ \u3000\u3000\u3000",
                                u"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000",
                                u"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000←"};
constexpr KeyGrid kSymbolGrid = {u"0123456789", u".+-*/=#!?'", u"()@:;_[]&%", u"<>\\～→☆◎♪αβ",
                                 u" γ×々〒♯♭♂♀←"};

// WriteGrid reads every column of every row without checking lengths, so a row that is too short
// must fail at compile time. A forgotten row is an empty view and fails too.
constexpr bool IsFullGrid(const KeyGrid& grid) {
    for (u16string_view row : grid) {
        if (row.size() != SOFT_KEY_COUNT / 5)
            return false;
    }
    return true;
}
static_assert(IsFullGrid(kHiraganaGrid) && IsFullGrid(kKatakanaGrid) && IsFullGrid(kLatinGrid) &&
              IsFullGrid(kSymbolGrid));

// The space keys of the Latin and sign tables say what they enter: a key captioned with a space would look
// like a key without a character.
constexpr u16string_view kSpaceCaption = u"空白";

// In the 50-key tables these kana cycle with their small forms.
constexpr u16string_view kPlainKana = u"あいうえおつやゆよアイウエオツヤユヨ";
// Paired by position with kPlainKana: つ and っ are both at index 5. A kana added to one string
// needs its partner at the same place in the other.
constexpr u16string_view kSmallKana = u"ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
static_assert(kPlainKana.size() == kSmallKana.size());

// Fills the keys of one table.
class TableWriter {
public:
    explicit TableWriter(SoftKeyTable& table) : m_table(table) {}

    void Caption(int key, u16string_view caption) { m_table[key][0] = CString(caption); }
    // Every UTF-16 unit of the characters one entry, after those the key already has.
    void Append(int key, u16string_view characters) {
        // Entry 0 is the caption, so the search for the first empty entry starts at 1. With わをんー
        // in entries 1 to 4, the next characters start at 5.
        int entry = 1;
        while (entry < SOFT_KEY_ENTRIES && !m_table[key][entry].IsEmpty())
            ++entry;
        for (char16_t ch : characters) {
            // Characters that no longer fit in the key are dropped without notice.
            if (entry == SOFT_KEY_ENTRIES)
                return;
            m_table[key][entry++] = CString(ch);
        }
    }
    void Characters(int key, u16string_view caption, u16string_view characters) {
        Caption(key, caption);
        Append(key, characters);
    }
    void Command(int key, u16string_view caption, const CString& command) {
        Caption(key, caption);
        // Overwrites entry 1 and leaves later entries alone, so a command belongs on a key that
        // has no characters.
        m_table[key][1] = command;
    }

private:
    SoftKeyTable& m_table;
};

// Writes captions only: these keys have no character or command in the table. Keys 9 and 11 stay
// without a caption and so get no cell from SoftKeyGridCell.
void WriteKanaIndex(TableWriter& keys) {
    for (int key = 0; key < 9; ++key)
        keys.Caption(key, kHiraganaPad[key].substr(0, 1));
    keys.Caption(kBottomMiddleKey, kHiraganaPad[9].substr(0, 1));
}

void WriteKanaPad(TableWriter& keys, const KanaPadRows& rows, u16string_view symbols) {
    for (int key = 0; key < 9; ++key)
        keys.Characters(key, rows[key].substr(0, 1), rows[key]);
    keys.Command(kVoicedMarkKey, u"ﾞ ﾟ", SOFT_KEY_VOICED_CYCLE);
    // The tenth row goes on key 10, because key 9 is taken by the voiced marks.
    keys.Characters(kBottomMiddleKey, rows[9].substr(0, 1), rows[9]);
    // The symbols follow the four characters of the row, so repeated presses reach them last; an
    // empty set adds nothing.
    keys.Append(kBottomMiddleKey, symbols);
    keys.Command(kDeleteKey, u"←", SOFT_KEY_DELETE);
}

void WriteLatinPad(TableWriter& keys, bool fullWidth, u16string_view symbols) {
    for (int group = 0; group < 8; ++group) {
        std::u16string letters;
        for (char16_t capital : kLatinGroups[group])
            letters += capital;
        // The distance between the cases is the same for all letters: B - A + a gives b, so key 1
        // enters ABCabc.
        for (char16_t capital : kLatinGroups[group])
            letters += static_cast<char16_t>(capital - u'A' + u'a');
        // Only the entered letters are widened; the caption stays ASCII. For A the sum is 0x41 -
        // 0x21 + 0xFF01 = 0xFF21, the full-width Ａ.
        if (fullWidth) {
            // The full-width forms lie at a fixed distance from ASCII.
            for (char16_t& letter : letters)
                letter = static_cast<char16_t>(letter - u'!' + u'！');
        }
        // Group 0 goes on key 1, which leaves key 0 without caption or characters.
        keys.Characters(group + 1, kLatinGroups[group], letters);
    }
    // Without symbols key 9 has no caption, and the delete key moves up from place 9 to place 8 in
    // SoftKeyGridCell.
    if (!symbols.empty())
        keys.Characters(kVoicedMarkKey, u"!?", symbols);
    keys.Command(kDeleteKey, u"←", SOFT_KEY_DELETE);
}

// Keys 0 to 8 and 10 show full-width digits and enter ASCII ones; key 9 is the extra sign, if any.
void WriteDigitPad(TableWriter& keys, u16string_view signCaption, u16string_view sign) {
    for (int key = 0; key < 9; ++key) {
        // Key 4 shows ５ and enters 5. The view on this local is good only for the call, which is
        // enough because the table stores its own CString.
        const char16_t caption = static_cast<char16_t>(u'１' + key);
        keys.Characters(key, u16string_view(&caption, 1),
                        std::u16string(1, static_cast<char16_t>(u'1' + key)));
    }
    if (!sign.empty())
        keys.Characters(kVoicedMarkKey, signCaption, sign);
    keys.Characters(kBottomMiddleKey, u"０", u"0");
    keys.Command(kDeleteKey, u"←", SOFT_KEY_DELETE);
}

// Every key of a 50-key table enters its caption, but for the kana with small forms, the marks, the space
// and the delete key.
void WriteGrid(TableWriter& keys, const KeyGrid& grid) {
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < SOFT_KEY_COUNT / 5; ++column) {
            // Keys are numbered down each column: column 2, row 3 is key 13, which is せ in the
            // hiragana grid. SoftKeyGridCell divides by SOFT_KEY_GRID_ROWS to get back, so that
            // constant has to equal the 5 used here.
            const int key = column * 5 + row;
            const char16_t ch = grid[row][column];
            const u16string_view caption(&grid[row][column], 1);
            if (ch == u'゛') {
                keys.Command(key, caption, SOFT_KEY_VOICED);
            } else if (ch == u'゜') {
                keys.Command(key, caption, SOFT_KEY_SEMI_VOICED);
            } else if (ch == u'←') {
                keys.Command(key, caption, SOFT_KEY_DELETE);
            } else if (ch == u' ') {
                keys.Characters(key, kSpaceCaption, caption);
            } else {
                keys.Characters(key, caption, caption);
                // つ is found at index 5, so its key enters つ and then っ; か is not found and keeps
                // its single entry.
                const std::size_t plain = kPlainKana.find(ch);
                if (plain != u16string_view::npos)
                    keys.Append(key, kSmallKana.substr(plain, 1));
            }
        }
    }
}

} // namespace

int SoftKeyboardKeyCount(int mode) {
    // The ranges rely on the order of the mode constants: a mode inserted between these limits
    // counts as a keypad. Any other value, even an unknown one, gets the full key count.
    const bool keypad = (mode >= KEYBOARD_KANA_INDEX && mode <= KEYBOARD_LATIN_SYMBOLS) ||
                        (mode >= KEYBOARD_DIGITS && mode <= KEYBOARD_DIGITS_ASTERISK);
    return keypad ? kPadKeys : SOFT_KEY_COUNT;
}

void FillSoftKeyTable(int mode, SoftKeyTable& table) {
    // Each mode writes only the keys it uses, and Append looks for the first empty entry, so
    // leftovers of the previous mode would stay visible or push new characters back. An unknown
    // mode leaves the table empty.
    for (auto& key : table) {
        for (CString& entry : key)
            entry.Empty();
    }
    TableWriter keys(table);
    switch (mode) {
    case KEYBOARD_KANA_INDEX:
        WriteKanaIndex(keys);
        break;
    case KEYBOARD_HIRAGANA:
    case KEYBOARD_HIRAGANA_SYMBOLS:
        WriteKanaPad(keys, kHiraganaPad, mode == KEYBOARD_HIRAGANA_SYMBOLS ? kWideSymbols : u"");
        break;
    case KEYBOARD_KATAKANA:
    case KEYBOARD_KATAKANA_SYMBOLS:
        WriteKanaPad(keys, kKatakanaPad, mode == KEYBOARD_KATAKANA_SYMBOLS ? kWideSymbols : u"");
        break;
    case KEYBOARD_HALF_KATAKANA:
    case KEYBOARD_HALF_KATAKANA_SYMBOLS:
        WriteKanaPad(keys, kHalfKatakanaPad,
                     mode == KEYBOARD_HALF_KATAKANA_SYMBOLS ? kHalfKatakanaSymbols : u"");
        break;
    case KEYBOARD_WIDE_LATIN:
    case KEYBOARD_WIDE_LATIN_SYMBOLS:
        WriteLatinPad(keys, true, mode == KEYBOARD_WIDE_LATIN_SYMBOLS ? kWideSymbols : u"");
        break;
    case KEYBOARD_LATIN:
    case KEYBOARD_LATIN_SYMBOLS:
        WriteLatinPad(keys, false, mode == KEYBOARD_LATIN_SYMBOLS ? kLatinSymbols : u"");
        break;
    case KEYBOARD_DIGITS:
        WriteDigitPad(keys, u"", u"");
        break;
    case KEYBOARD_DIGITS_HYPHEN:
        WriteDigitPad(keys, u"－", u"-");
        break;
    case KEYBOARD_DIGITS_ASTERISK:
        WriteDigitPad(keys, u"＊", u"*");
        break;
    case KEYBOARD_HIRAGANA_TABLE:
        WriteGrid(keys, kHiraganaGrid);
        break;
    case KEYBOARD_KATAKANA_TABLE:
        WriteGrid(keys, kKatakanaGrid);
        break;
    case KEYBOARD_LATIN_TABLE:
        WriteGrid(keys, kLatinGrid);
        break;
    case KEYBOARD_SYMBOL_TABLE:
        WriteGrid(keys, kSymbolGrid);
        break;
    default:
        break;
    }
}

SoftKeyCell SoftKeyGridCell(const SoftKeyTable& table, int mode, int key) {
    if (key < 0 || key >= SOFT_KEY_COUNT)
        return {};
    // In the larger tables the cell follows from the key number alone, whether or not the key has
    // a caption.
    if (SoftKeyboardKeyCount(mode) == SOFT_KEY_COUNT)
        return {key / SOFT_KEY_GRID_ROWS, key % SOFT_KEY_GRID_ROWS};
    if (key >= kPadKeys || table[key][0].IsEmpty())
        return {};
    int place = 0;
    // Only captioned keys take up a place, so the keypad closes its gaps. On a digit pad without a
    // sign key 9 has no caption, and key 10 gets place 9 and key 11 place 10.
    for (int before = 0; before < key; ++before) {
        if (!table[before][0].IsEmpty())
            ++place;
    }
    // Places run along the rows, unlike the key numbers of the larger tables, so here the
    // remainder is the column and the quotient the row.
    return {place % SOFT_KEYPAD_COLUMNS, place / SOFT_KEYPAD_COLUMNS};
}
