// The on-screen keyboard of the screens' shared base: the key tables of every mode, the captions and states
// they give the screen's keys, key presses against the virtual clock (multi-tap, the commit pause, marks,
// deletion, mode changes and the length limits), the voiced marks, and the keys tapped on a screen.
#include "platform/base/utf8.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/skin/skin_screen_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace skin_screen_test;

namespace {

const CString kGothic = u"ＭＳ ゴシック";

std::string U8(std::u16string_view text) {
    return ToUtf8(text);
}

// What a key enters, its entries one after another.
std::u16string Entries(const CSkinDialogBase& base, int key) {
    std::u16string entries;
    for (int entry = 1; entry < SOFT_KEY_ENTRIES; ++entry) {
        const CString e = base.GetSoftKey(key, entry);
        if (e.IsEmpty())
            break;
        entries += e.Str();
    }
    return entries;
}

bool IsCommand(const CString& entry) {
    return entry == SOFT_KEY_DELETE || entry == SOFT_KEY_VOICED_CYCLE || entry == SOFT_KEY_VOICED ||
           entry == SOFT_KEY_SEMI_VOICED;
}

std::u16string Repeat(std::u16string_view text, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// ---- Key tables

TEST(SoftKeyTables, EveryModeHasItsKeys) {
    struct Case {
        int mode;
        int key;
        const char16_t* caption;
        std::u16string entries;
    };
    const Case cases[] = {
        // The kana row index: captions only.
        {0, 0, u"あ", u""},
        {0, 8, u"ら", u""},
        {0, 9, u"", u""},
        {0, 10, u"わ", u""},
        {0, 11, u"", u""},
        // The kana keypads.
        {1, 0, u"あ", u"あいうえおぁぃぅぇぉ"},
        {1, 3, u"た", u"たちつてとっ"},
        {1, 7, u"や", u"やゆよゃゅょ"},
        {1, 9, u"ﾞ ﾟ", u"<DAKUTEN>"},
        {1, 10, u"わ", u"わをんー"},
        {1, 11, u"←", u"<DEL>"},
        {2, 10, u"わ", u"わをんー！？・、。，．＿＋－＊／～￥＄％＆（）\u3000"},
        {3, 0, u"ア", u"アイウエオァィゥェォ"},
        {4, 10, u"ワ", u"ワヲンー！？・、。，．＿＋－＊／～￥＄％＆（）\u3000"},
        {5, 3, u"ﾀ", u"ﾀﾁﾂﾃﾄｯ"},
        {5, 9, u"ﾞ ﾟ", u"<DAKUTEN>"},
        {5, 10, u"ﾜ", u"ﾜｦﾝｰ"},
        {6, 10, u"ﾜ", u"ﾜｦﾝｰ!?･､｡,._+-*/~\\$%&() "},
        // The Latin keypads.
        {7, 0, u"", u""},
        {7, 1, u"ABC", u"ＡＢＣａｂｃ"},
        {7, 8, u"WXYZ", u"ＷＸＹＺｗｘｙｚ"},
        {7, 9, u"", u""},
        {7, 11, u"←", u"<DEL>"},
        {8, 9, u"!?", u"！？・、。，．＿＋－＊／～￥＄％＆（）\u3000"},
        {9, 6, u"PQRS", u"PQRSpqrs"},
        {9, 10, u"", u""},
        {10, 9, u"!?", u"!?･､｡,._+-*/|\\$%&()\u3000"},
        // The digit keypads show full-width digits and enter ASCII ones.
        {13, 0, u"１", u"1"},
        {13, 8, u"９", u"9"},
        {13, 9, u"", u""},
        {13, 10, u"０", u"0"},
        {14, 9, u"－", u"-"},
        {15, 9, u"＊", u"*"},
        {15, 11, u"←", u"<DEL>"},
        // The 50-key tables, column by column.
        {16, 0, u"あ", u"あぁ"},
        {16, 4, u"お", u"おぉ"},
        {16, 5, u"か", u"か"},
        {16, 17, u"つ", u"つっ"},
        {16, 35, u"や", u"やゃ"},
        {16, 37, u"よ", u"よょ"},
        {16, 38, u"゛", u"<DAKUTEN1>"},
        {16, 39, u"゜", u"<DAKUTEN2>"},
        {16, 46, u"を", u"を"},
        {16, 48, u"ー", u"ー"},
        {16, 49, u"←", u"<DEL>"},
        {17, 2, u"ウ", u"ウゥ"},
        {17, 17, u"ツ", u"ツッ"},
        {17, 38, u"゛", u"<DAKUTEN1>"},
        {18, 0, u"A", u"A"},
        {18, 1, u"K", u"K"},
        {18, 27, u"Z", u"Z"},
        {18, 32, u"空白", u" "},
        {18, 33, u"\u3000", u"\u3000"},
        {18, 45, u"J", u"J"},
        {18, 49, u"←", u"<DEL>"},
        {19, 0, u"0", u"0"},
        {19, 4, u"空白", u" "},
        {19, 6, u"+", u"+"},
        {19, 18, u"～", u"～"},
        {19, 44, u"♀", u"♀"},
        {19, 45, u"9", u"9"},
        {19, 49, u"←", u"<DEL>"},
        // Outside the tables.
        {11, 0, u"", u""},
        {12, 11, u"", u""},
        {20, 0, u"", u""},
        {-1, 49, u"", u""},
    };
    auto base = std::make_unique<CSkinDialogBase>();
    for (const Case& c : cases) {
        base->SetKeyboardMode(c.mode, nullptr, nullptr, 0);
        EXPECT_EQ(ToUtf8(base->GetSoftKey(c.key, 0)), ToUtf8(c.caption)) << c.mode << " key " << c.key;
        EXPECT_EQ(U8(Entries(*base, c.key)), U8(c.entries)) << c.mode << " key " << c.key;
    }
}

TEST(SoftKeyTables, KeysBeyondTheModeAreEmptyAndEachCharacterIsOneEntry) {
    auto base = std::make_unique<CSkinDialogBase>();
    for (int mode = -1; mode <= 20; ++mode) {
        const int count = SoftKeyboardKeyCount(mode);
        const bool keypad = (mode >= 0 && mode <= 10) || (mode >= 13 && mode <= 15);
        EXPECT_EQ(count, keypad ? 12 : 50) << mode;
        base->SetKeyboardMode(mode, nullptr, nullptr, 0);
        for (int key = 0; key < SOFT_KEY_COUNT; ++key) {
            if (key >= count) {
                EXPECT_TRUE(base->GetSoftKey(key, 0).IsEmpty()) << mode << " key " << key;
            }
            for (int entry = 1; entry < SOFT_KEY_ENTRIES; ++entry) {
                const CString e = base->GetSoftKey(key, entry);
                if (!IsCommand(e)) {
                    EXPECT_LE(e.GetLength(), 1) << mode << " key " << key << " entry " << entry;
                } else {
                    EXPECT_EQ(entry, 1) << mode << " key " << key;
                    EXPECT_TRUE(base->GetSoftKey(key, 2).IsEmpty()) << mode << " key " << key;
                }
            }
        }
    }
    // Outside the table nothing.
    EXPECT_TRUE(base->GetSoftKey(-1, 0).IsEmpty());
    EXPECT_TRUE(base->GetSoftKey(0, SOFT_KEY_ENTRIES).IsEmpty());
}

// On a screen that lays its keys out as the grid of 50, the keys of every mode that show stand in order:
// a table as its grid, a keypad as rows of three from the top left, in the order of its keys, with no gap
// and no key without a caption taking a place.
TEST(SoftKeyTables, OnTheGridOfFiftyTheKeysOfEveryModeStandInOrder) {
    struct Keys {
        SoftKeyTable table;
    };
    const auto holder = std::make_unique<Keys>();
    SoftKeyTable& table = holder->table;
    for (int mode = -1; mode <= 20; ++mode) {
        SCOPED_TRACE(mode);
        FillSoftKeyTable(mode, table);
        const bool keypad = SoftKeyboardKeyCount(mode) < SOFT_KEY_COUNT;
        std::map<std::pair<int, int>, int> keyAt; // (row, column) -> key
        for (int key = 0; key < SOFT_KEY_COUNT; ++key) {
            const SoftKeyCell cell = SoftKeyGridCell(table, mode, key);
            if (table[key][0].IsEmpty() && keypad) {
                EXPECT_EQ(cell.column, -1) << "key " << key;
                continue;
            }
            ASSERT_GE(cell.column, 0) << "key " << key;
            ASSERT_LT(cell.column, SOFT_KEY_GRID_COLUMNS) << "key " << key;
            ASSERT_GE(cell.row, 0) << "key " << key;
            ASSERT_LT(cell.row, SOFT_KEY_GRID_ROWS) << "key " << key;
            EXPECT_TRUE(keyAt.emplace(std::pair(cell.row, cell.column), key).second) << "key " << key;
        }
        if (!keypad) {
            // The table's own grid: column k / 5, row k % 5.
            for (const auto& [place, key] : keyAt)
                EXPECT_EQ(place, std::pair(key % 5, key / 5));
            continue;
        }
        // Read row by row, left to right: the keys in their order, every row full but the last, each row
        // from the left edge.
        int previous = -1;
        int placed = 0;
        for (const auto& [place, key] : keyAt) {
            EXPECT_GT(key, previous);
            EXPECT_EQ(place, std::pair(placed / SOFT_KEYPAD_COLUMNS, placed % SOFT_KEYPAD_COLUMNS));
            previous = key;
            ++placed;
        }
    }
    // The Latin letters as a user reads them.
    FillSoftKeyTable(KEYBOARD_LATIN, table);
    std::vector<std::vector<std::u16string>> rows(SOFT_KEY_GRID_ROWS);
    for (int key = 0; key < SOFT_KEY_COUNT; ++key)
        if (const SoftKeyCell cell = SoftKeyGridCell(table, KEYBOARD_LATIN, key); cell.column >= 0)
            rows[cell.row].push_back(table[key][0].Str());
    const std::vector<std::vector<std::u16string>> keypad = {
        {u"ABC", u"DEF", u"GHI"}, {u"JKL", u"MNO", u"PQRS"}, {u"TUV", u"WXYZ", u"←"}, {}, {}};
    EXPECT_EQ(rows, keypad);
}

TEST(SoftKeyboard, TheModeGivesTheKeysTheirCaptionsAndStates) {
    struct Case {
        int mode;
        int key;
        const char16_t* caption;
        bool visible;
        bool enabled;
    };
    const Case cases[] = {
        {0, 0, u"あ", true, true},        {0, 9, u"", false, false},        {0, 10, u"わ", true, true},
        {0, 11, u"", false, false},       {1, 9, u"ﾞ ﾟ", true, true},       {7, 0, u"", false, false},
        {8, 9, u"!?", true, true},        {14, 9, u"－", true, true},       {18, 32, u"空白", true, true},
        {18, 33, u"\u3000", true, false}, {18, 44, u"\u3000", true, false}, {18, 49, u"←", true, true},
        {19, 4, u"空白", true, true},     {11, 0, u"", false, false},       {11, 49, u"", false, false},
    };
    std::vector<std::unique_ptr<CSkinButton>> buttons;
    CSkinButton* keys[SOFT_KEY_COUNT];
    for (int key = 0; key < SOFT_KEY_COUNT; ++key) {
        buttons.push_back(std::make_unique<CSkinButton>(0, 0));
        keys[key] = buttons.back().get();
    }
    auto base = std::make_unique<CSkinDialogBase>();
    for (const Case& c : cases) {
        // Every key starts the other way round, so that each state is set by the mode.
        for (CSkinButton* key : keys) {
            key->SetText(u"stale");
            key->SetVisible(!c.visible);
            key->SetEnabled(!c.enabled);
        }
        EXPECT_TRUE(base->SetKeyboardMode(c.mode, keys, nullptr, 0));
        EXPECT_EQ(base->GetKeyboardMode(), c.mode);
        const CSkinButton& key = *keys[c.key];
        EXPECT_EQ(ToUtf8(key.GetText()), ToUtf8(c.caption)) << c.mode << " key " << c.key;
        EXPECT_EQ(key.IsVisible(), c.visible) << c.mode << " key " << c.key;
        EXPECT_EQ(key.IsEnabled(), c.enabled) << c.mode << " key " << c.key;
    }
    // A 12-key mode leaves the buttons beyond its keys alone; a missing button is skipped.
    keys[12]->SetText(u"mine");
    keys[3] = nullptr;
    base->SetKeyboardMode(1, keys, nullptr, 0);
    EXPECT_EQ(ToUtf8(keys[12]->GetText()), "mine");
    EXPECT_EQ(ToUtf8(keys[4]->GetText()), ToUtf8(u"な"));
}

// ---- Voiced marks

TEST(SoftKeyboard, VoicedMarksFollowTheRulesOfTheMode) {
    struct Case {
        int mode;
        const char16_t* character;
        int kind;
        const char16_t* expected;
    };
    const Case cases[] = {
        // The cycle of the 12-key kana modes.
        {1, u"か", 0, u"が"},
        {1, u"が", 0, u"か"},
        {1, u"そ", 0, u"ぞ"},
        {1, u"つ", 0, u"づ"},
        {1, u"は", 0, u"ば"},
        {1, u"ば", 0, u"ぱ"},
        {1, u"ぱ", 0, u"は"},
        {1, u"う", 0, u"ヴ"},
        {1, u"ヴ", 0, u"う"},
        // Kana that take no mark.
        {1, u"っ", 0, u"っ"},
        {1, u"な", 0, u"な"},
        {1, u"ぁ", 0, u"ぁ"},
        {1, u"ー", 0, u"ー"},
        {1, u"A", 0, u"A"},
        // A hiragana mode reads everything as hiragana: katakana other than ヴ stay.
        {1, u"カ", 0, u"カ"},
        {1, u"ウ", 1, u"ウ"},
        {0, u"ヴ", 1, u"う"},
        // ゛ and ゜ of the 50-key tables.
        {16, u"は", 1, u"ば"},
        {16, u"ぱ", 1, u"ば"},
        {16, u"ば", 1, u"は"},
        {16, u"ば", 2, u"ぱ"},
        {16, u"は", 2, u"ぱ"},
        {16, u"ぱ", 2, u"は"},
        {16, u"か", 2, u"か"},
        {16, u"が", 1, u"か"},
        {16, u"う", 1, u"ヴ"},
        {16, u"ヴ", 1, u"う"},
        {16, u"う", 2, u"う"},
        {16, u"ヴ", 2, u"ヴ"},
        // Other modes choose the rules by the character.
        {17, u"ウ", 1, u"ヴ"},
        {17, u"ヴ", 1, u"ウ"},
        {17, u"ヴ", 0, u"ウ"},
        {17, u"ホ", 2, u"ポ"},
        {17, u"テ", 0, u"デ"},
        {17, u"う", 1, u"ヴ"},
        {17, u"ヴ", 2, u"ヴ"},
        {3, u"ハ", 0, u"バ"},
        {9, u"か", 0, u"が"},
        // Half-width katakana have no voiced forms here.
        {5, u"ｶ", 0, u"ｶ"},
        {5, u"カ", 0, u"ガ"},
        // An unknown kind, and not one character.
        {16, u"か", 3, u"か"},
        {16, u"かき", 1, u"かき"},
        {16, u"", 1, u""},
    };
    auto base = std::make_unique<CSkinDialogBase>();
    for (const Case& c : cases) {
        base->SetKeyboardMode(c.mode, nullptr, nullptr, 0);
        CString out = u"stale";
        const CString& result = base->ConvertVoicedMark(out, c.character, c.kind);
        EXPECT_EQ(ToUtf8(out), ToUtf8(c.expected))
            << "mode " << c.mode << " " << ToUtf8(c.character) << " kind " << c.kind;
        EXPECT_EQ(&result, &out);
    }
}

// ---- Key presses on a screen

// A screen with the text field, a keypad of 12 keys and a table of 50 keys; the keys of the mode are shown,
// the others hidden.
class KeyboardTest : public SkinDialogTest {
protected:
    CSkinInput* input = nullptr;
    CSkinButton* keypad[12] = {};
    CSkinButton* table[SOFT_KEY_COUNT] = {};
    int limit = 0;

    static POINT KeypadPosition(int key) { return {286 + 76 * (key % 3), 150 + 66 * (key / 3)}; }
    static POINT TablePosition(int key) { return {20 + 76 * (key / 5), 140 + 66 * (key % 5)}; }

    CSkinButton* AddKey(CTestSkinScreen& s, POINT at, int key) {
        CSkinButton* button =
            s.Add(new CSkinButton(at.x, at.y, s.GetBitmapPath(u"key.bmp"), s.GetBitmapPath(u"key_mask.bmp"),
                                  s.GetBitmapPath(u"key_dn.bmp"), s.GetBitmapPath(u"key_mask.bmp")));
        button->SetDisabledImage(s.GetBitmapPath(u"key_off.bmp"));
        button->SetFont(kGothic, 30, 0, 700, 0, 5);
        button->SetTextColor(RGB(255, 255, 255));
        button->SetClickCallback(&CSkinDialog::KeyboardKeyCallback, key);
        return button;
    }

    // Builds the field with the text and, when asked, the keys; then sets the mode.
    void Build(const CString& text, int mode, int maxLength, bool withKeys = true) {
        limit = maxLength;
        screen.build = [this, text, mode, withKeys](CTestSkinScreen& s) {
            input = s.Add(new CSkinInput(40, 40, 720, 70));
            input->SetFont(kGothic, 44, 0, 400, 0, 5);
            input->SetTextColor(RGB(255, 255, 255));
            input->SetText(text);
            if (withKeys) {
                for (int key = 0; key < 12; ++key)
                    keypad[key] = AddKey(s, KeypadPosition(key), key);
                for (int key = 0; key < SOFT_KEY_COUNT; ++key)
                    table[key] = AddKey(s, TablePosition(key), key);
            }
            SetMode(mode);
        };
    }

    // Without keys only the table changes.
    void SetMode(int mode) {
        const bool small = SoftKeyboardKeyCount(mode) == 12;
        if (!keypad[0]) {
            screen.SetKeyboardMode(mode, nullptr, input, limit);
            return;
        }
        const std::span<CSkinButton*> others =
            small ? std::span<CSkinButton*>(table, SOFT_KEY_COUNT) : std::span<CSkinButton*>(keypad, 12);
        for (CSkinButton* key : others) {
            key->SetVisible(false);
            key->SetEnabled(false);
        }
        screen.SetKeyboardMode(mode, small ? keypad : table, input, limit);
        if (screen.m_Canvas)
            screen.m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }

    // The key of the present mode with the caption; -1 when there is none.
    int KeyWithCaption(const std::u16string& caption) const {
        for (int key = 0; key < SOFT_KEY_COUNT; ++key) {
            if (screen.GetSoftKey(key, 0).Str() == caption)
                return key;
        }
        return -1;
    }
};

// A row of presses: a key by its caption in the present mode, "#<n>" a key by its index, "+<ms>" a pause,
// "mode <n>" a mode change with the same field and limit.
struct KeyRun {
    const char* legend;
    int mode;
    int limit;
    std::u16string text;
    std::vector<std::u16string> steps;
    std::u16string committed;
    std::u16string pending;
};

std::vector<std::u16string> Presses(std::u16string_view caption, int times) {
    return std::vector<std::u16string>(static_cast<std::size_t>(times), std::u16string(caption));
}

const std::u16string kMark = u"ﾞ ﾟ";
const std::u16string kFull10 = u"あいうえおかきくけこ";

const KeyRun kKeyRuns[] = {
    // Multi-tap and the commit pause.
    {"three taps give the third kana", 1, 10, u"", {u"か", u"か", u"か"}, u"", u"く"},
    {"the pause commits it", 1, 10, u"", {u"か", u"か", u"か", u"+1200"}, u"く", u""},
    {"a moment before the pause ends it is still pending",
     1,
     10,
     u"",
     {u"か", u"か", u"か", u"+1199"},
     u"",
     u"く"},
    {"after the pause the key starts a new kana",
     1,
     10,
     u"",
     {u"か", u"か", u"か", u"+1200", u"か"},
     u"く",
     u"か"},
    {"each tap starts the pause again", 1, 10, u"", {u"か", u"+1000", u"か", u"+1000"}, u"", u"き"},
    {"another key commits the pending kana", 1, 10, u"", {u"か", u"か", u"さ"}, u"き", u"さ"},
    {"the あ key reaches ぉ at the tenth tap", 1, 0, u"", Presses(u"あ", 10), u"", u"ぉ"},
    {"and comes back to あ at the eleventh", 1, 0, u"", Presses(u"あ", 11), u"", u"あ"},
    {"the last row ends with ー", 1, 0, u"", Presses(u"わ", 4), u"", u"ー"},
    {"and wraps to わ", 1, 0, u"", Presses(u"わ", 5), u"", u"わ"},
    {"with symbols ー is followed by them", 2, 0, u"", Presses(u"わ", 5), u"", u"！"},
    {"the ideographic space is the last symbol", 2, 0, u"", Presses(u"わ", 24), u"", u"\u3000"},
    {"after which the row wraps", 2, 0, u"", Presses(u"わ", 25), u"", u"わ"},
    {"Latin letters cycle capitals, then small ones", 9, 20, u"", Presses(u"PQRS", 6), u"", u"q"},
    {"and wrap", 9, 20, u"", Presses(u"ABC", 7), u"", u"A"},
    {"full-width letters", 7, 0, u"", Presses(u"ABC", 4), u"", u"ａ"},
    {"the symbol key", 10, 20, u"", Presses(u"!?", 3), u"", u"･"},
    {"without a limit the pause commits too", 1, 0, u"", {u"か", u"+1200"}, u"か", u""},

    // Marks.
    {"the mark key voices か", 1, 0, u"", {u"か", kMark}, u"が", u""},
    {"and unvoices it", 1, 0, u"", {u"か", kMark, kMark}, u"か", u""},
    {"は goes to ば", 1, 0, u"", {u"は", kMark}, u"ば", u""},
    {"then to ぱ", 1, 0, u"", {u"は", kMark, kMark}, u"ぱ", u""},
    {"then back to は", 1, 0, u"", {u"は", kMark, kMark, kMark}, u"は", u""},
    {"a kana that takes no mark", 1, 0, u"", {u"な", kMark}, u"な", u""},
    {"a small kana takes none either",
     1,
     0,
     u"",
     {u"た", u"た", u"た", u"た", u"た", u"た", kMark},
     u"っ",
     u""},
    {"after a mark the same key starts a new kana", 1, 0, u"", {u"は", kMark, u"は"}, u"ば", u"は"},
    {"the mark falls on the last kana of the text", 1, 0, u"はは", {kMark}, u"はば", u""},
    {"half-width katakana take no mark", 5, 0, u"", {u"ｶ", kMark}, u"ｶ", u""},
    {"a mark on an empty field", 16, 0, u"", {u"゛"}, u"", u""},
    {"゛ on は", 16, 0, u"", {u"は", u"゛"}, u"ば", u""},
    {"゛ on ぱ", 16, 0, u"", {u"は", u"゜", u"゛"}, u"ば", u""},
    {"゜ on ば", 16, 0, u"", {u"は", u"゛", u"゜"}, u"ぱ", u""},
    {"゜ on か", 16, 0, u"", {u"か", u"゜"}, u"か", u""},
    {"゛ on う gives ヴ", 16, 0, u"", {u"う", u"゛"}, u"ヴ", u""},
    {"and again う", 16, 0, u"", {u"う", u"゛", u"゛"}, u"う", u""},
    {"゛ on ウ gives ヴ", 17, 0, u"", {u"ウ", u"゛"}, u"ヴ", u""},
    {"and again ウ", 17, 0, u"", {u"ウ", u"゛", u"゛"}, u"ウ", u""},

    // The 50-key tables.
    {"a key of one character enters it at once", 16, 10, u"", {u"か", u"さ"}, u"かさ", u""},
    {"あ cycles with ぁ", 16, 10, u"", {u"あ", u"あ"}, u"", u"ぁ"},
    {"and back", 16, 10, u"", {u"あ", u"あ", u"あ"}, u"", u"あ"},
    {"つ cycles with っ", 16, 10, u"", {u"つ", u"つ"}, u"", u"っ"},
    {"ヨ cycles with ョ", 17, 10, u"", {u"ヨ", u"ヨ"}, u"", u"ョ"},
    {"the space key enters an ASCII space", 18, 0, u"", {u"A", u"空白", u"B"}, u"A B", u""},
    {"symbols", 19, 0, u"", {u"#", u"+", u"♪"}, u"#+♪", u""},

    // Deletion.
    {"deletion on an empty field", 1, 0, u"", {u"←"}, u"", u""},
    {"deletion takes the last character", 16, 0, u"あい", {u"←"}, u"あ", u""},
    {"deletion commits the pending kana and deletes it",
     1,
     0,
     u"あい",
     {u"あ", u"あ", u"あ", u"←"},
     u"あい",
     u""},
    {"the pending kana is gone for good", 1, 0, u"あい", {u"あ", u"あ", u"あ", u"←", u"+1200"}, u"あい", u""},

    // Length limits.
    {"a full text: a key of one character replaces the last",
     16,
     10,
     kFull10,
     {u"さ"},
     u"あいうえおかきくけ",
     u"さ"},
    {"which stays pending", 16, 10, kFull10, {u"さ", u"+1200"}, u"あいうえおかきくけ", u"さ"},
    {"until the next key replaces it", 16, 10, kFull10, {u"さ", u"し"}, u"あいうえおかきくけ", u"し"},
    {"a full text: a multi-tap key replaces the last and starts no pause",
     1,
     10,
     kFull10,
     {u"さ", u"+1200"},
     u"あいうえおかきくけ",
     u"さ"},
    {"and goes on cycling it", 1, 10, kFull10, {u"さ", u"さ"}, u"あいうえおかきくけ", u"し"},
    {"the limit reached in a multi-tap", 1, 3, u"あい", {u"か", u"か", u"+1200"}, u"あい", u"き"},
    {"the next key replaces the kana at the limit", 1, 3, u"あい", {u"か", u"か", u"さ"}, u"あい", u"さ"},
    {"one below the limit the pause commits", 1, 4, u"あい", {u"か", u"+1200"}, u"あいか", u""},
    {"16 full-width characters fill 32 bytes", 16, -32, Repeat(u"あ", 16), {u"か"}, Repeat(u"あ", 15), u"か"},
    {"31 bytes: a full-width character takes the last one's place",
     16,
     -32,
     Repeat(u"あ", 15) + u"A",
     {u"か"},
     Repeat(u"あ", 15),
     u"か"},
    {"31 bytes: a half-width one fits",
     18,
     -32,
     Repeat(u"あ", 15) + u"A",
     {u"B"},
     Repeat(u"あ", 15) + u"A",
     u"B"},
    {"30 bytes: a full-width character fills the text",
     16,
     -32,
     Repeat(u"あ", 15),
     {u"か"},
     Repeat(u"あ", 15),
     u"か"},
    {"28 bytes: room left", 16, -32, Repeat(u"あ", 14), {u"か"}, Repeat(u"あ", 14) + u"か", u""},
    {"a half-width kana is one byte: it takes the place of a full-width one and fills the last byte",
     5,
     -4,
     u"ああ",
     {u"ｶ", u"+1200", u"ｶ", u"+1200"},
     u"あｶ",
     u"ｶ"},
    {"telephone digits", 14, 13, u"", {u"０", u"３", u"－", u"１"}, u"03-1", u""},
    {"the 14th digit replaces the 13th", 14, 13, u"0312345678901", {u"９"}, u"031234567890", u"9"},

    // Mode changes and keys with nothing to enter.
    {"a mode change keeps the pending kana", 1, 0, u"", {u"か", u"mode 1"}, u"", u"か"},
    {"but the same key then starts a new one", 1, 0, u"", {u"か", u"mode 1", u"か"}, u"か", u"か"},
    {"the pause still commits after a mode change", 1, 0, u"", {u"か", u"mode 16", u"+1200"}, u"か", u""},
    {"hiragana, then katakana", 1, 0, u"", {u"か", u"mode 3", u"カ"}, u"か", u"カ"},
    {"the kana index enters nothing", 0, 0, u"x", {u"あ", u"わ"}, u"x", u""},
    // A key with nothing to enter still ends the multi-tap: the same key then starts a new kana.
    {"a key outside the mode ends the multi-tap", 1, 0, u"", {u"か", u"#12", u"か"}, u"か", u"か"},
    {"and stops its pause, leaving the kana pending", 1, 0, u"", {u"か", u"#12", u"+1200"}, u"", u"か"},
    {"until the next key commits it", 1, 0, u"", {u"か", u"#12", u"+1200", u"さ"}, u"か", u"さ"},
    {"a key outside the table", 1, 0, u"", {u"か", u"#-1", u"#50", u"か"}, u"か", u"か"},
};

// The rows run one after another on one screen; before each the field takes the row's text, the mode is
// set and the commit timer stopped, so that nothing of the row before is left.
TEST_F(KeyboardTest, PressesGiveTheCommittedAndPendingText) {
    Build(u"", KEYBOARD_KANA_INDEX, 0, false);
    struct Outcome {
        std::string committed;
        std::string pending;
    };
    std::vector<Outcome> outcomes;
    for (const KeyRun& c : kKeyRuns) {
        fe.Then([this, &c] {
            screen.KillTimer(TIMER_KEY_COMMIT);
            input->SetText(CString(c.text));
            limit = c.limit;
            SetMode(c.mode);
        });
        for (const std::u16string& step : c.steps) {
            if (step.size() > 1 && step[0] == u'+') {
                fe.Wait(static_cast<DWORD>(std::stoul(U8(step.substr(1)))));
            } else if (step.starts_with(u"mode ")) {
                const int mode = std::stoi(U8(step.substr(5)));
                fe.Then([this, mode] { SetMode(mode); });
            } else if (step.size() > 1 && step[0] == u'#') {
                const int key = std::stoi(U8(step.substr(1)));
                fe.Then([this, key] { screen.CSkinDialogBase::OnKeyboardKey(key); });
            } else {
                fe.Then([this, step, &c] {
                    const int key = KeyWithCaption(step);
                    if (key < 0) {
                        ADD_FAILURE() << c.legend << ": no key " << U8(step);
                        return;
                    }
                    EXPECT_TRUE(screen.CSkinDialogBase::OnKeyboardKey(key));
                });
            }
        }
        fe.Then([&] { outcomes.push_back({ToUtf8(input->GetText()), ToUtf8(input->GetPendingText())}); });
    }
    Run();
    ASSERT_EQ(outcomes.size(), std::size(kKeyRuns));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const KeyRun& c = kKeyRuns[i];
        EXPECT_EQ(outcomes[i].committed, U8(c.committed)) << c.legend;
        EXPECT_EQ(outcomes[i].pending, U8(c.pending)) << c.legend;
    }
}

// ---- Taps

TEST_F(KeyboardTest, TappedKeysClickAndEnterTheirCharacters) {
    Build(u"", KEYBOARD_LATIN_TABLE, -32);
    // The clicks heard after each tap (hearing them lets the click end before the next tap).
    std::vector<int> clicks;
    auto tap = [&](POINT at) {
        fe.Tap(at.x + 35, at.y + 30);
        fe.Then([&] { clicks.push_back(world.Clicks()); });
    };
    tap(TablePosition(0));  // A
    tap(TablePosition(33)); // a blank: disabled, takes no tap
    tap(TablePosition(32)); // the space
    tap(TablePosition(5));  // B
    bool fieldRepainted = false;
    std::string text;
    fe.Then([&] {
        text = ToUtf8(input->GetInputText());
        fieldRepainted = !input->IsDirty();
    });
    // The keypad of the kana: three taps on か.
    fe.Then([this] { SetMode(KEYBOARD_HIRAGANA); });
    for (int i = 0; i < 3; ++i)
        tap(KeypadPosition(1));
    std::string pending;
    fe.Then([&] { pending = ToUtf8(input->GetPendingText()); });
    Run();
    EXPECT_EQ(text, "A B");
    EXPECT_TRUE(fieldRepainted);
    EXPECT_EQ(pending, ToUtf8(u"く"));
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 2, 3, 4, 5, 6}));
}

// The keypad, the hiragana table and the symbol table with some text typed, kept as PNGs for a person to
// look at. With MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there.
TEST_F(KeyboardTest, Pictures) {
    const CPictureFolder folder("keyboard_samples");
    const std::string names[] = {"keyboard_kana_keypad.png", "keyboard_hiragana_table.png",
                                 "keyboard_symbol_table.png"};
    for (const std::string& name : names)
        std::filesystem::remove(folder / name);

    Build(u"とうきょう", KEYBOARD_HIRAGANA, 10);
    fe.Then([this] {
        // えき, with the き still pending.
        screen.OnKeyboardKey(0);
        screen.OnKeyboardKey(0);
        screen.OnKeyboardKey(0);
        screen.OnKeyboardKey(0);
        screen.OnKeyboardKey(1);
        screen.OnKeyboardKey(1);
    });
    fe.Shot((folder / names[0]).string());
    fe.Then([this] { SetMode(KEYBOARD_HIRAGANA_TABLE); });
    fe.Shot((folder / names[1]).string());
    fe.Then([this] { SetMode(KEYBOARD_SYMBOL_TABLE); });
    fe.Shot((folder / names[2]).string());
    Run();
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    std::cout << "Keyboard sample screens in " << folder.Path() << "\n";
}

} // namespace
