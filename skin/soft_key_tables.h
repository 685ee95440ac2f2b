// The key tables of the on-screen keyboard, one per keyboard mode. A table gives every key of the mode a
// caption (entry 0) and what the key enters (entries 1 and up): the characters in the order of repeated
// presses, the list ending at the first empty entry, or one command. The keyboard logic that reads them is
// in CSkinDialogBase (skin/skin_dialog_base.h).
//
// The 12-key modes follow a telephone keypad: key k in row k / 3 and column k % 3 (1 2 3, 4 5 6, 7 8 9, and
// the bottom row of keys 9, 10 and 11). The 50-key modes are ten columns of five keys: key k in column k / 5
// from the left and row k % 5 from the top.
//
// A key with an empty caption is hidden; a key whose caption is the ideographic space is a blank, shown but
// disabled.
#pragma once

#include "platform/base/cstring.h"

constexpr int SOFT_KEY_COUNT = 50;
// The caption and up to 98 entries.
constexpr int SOFT_KEY_ENTRIES = 99;
using SoftKeyTable = CString[SOFT_KEY_COUNT][SOFT_KEY_ENTRIES];

// Commands, each the only entry of its key.
inline const CString SOFT_KEY_DELETE = u"<DEL>";
// Steps the last kana through its voiced and semi-voiced forms.
inline const CString SOFT_KEY_VOICED_CYCLE = u"<DAKUTEN>";
// The voiced mark ゛ on the last kana.
inline const CString SOFT_KEY_VOICED = u"<DAKUTEN1>";
// The semi-voiced mark ゜ on the last kana.
inline const CString SOFT_KEY_SEMI_VOICED = u"<DAKUTEN2>";

// The caption (and character) of a blank key.
constexpr char16_t SOFT_KEY_BLANK = u'\u3000';

// Keyboard modes. In the pairs of 12-key modes the second adds symbols.
enum KeyboardMode : int {
    // The kana rows あ to わ as an index: captions only, the screen handles the keys itself.
    KEYBOARD_KANA_INDEX = 0,
    KEYBOARD_HIRAGANA = 1,
    KEYBOARD_HIRAGANA_SYMBOLS = 2,
    KEYBOARD_KATAKANA = 3,
    KEYBOARD_KATAKANA_SYMBOLS = 4,
    KEYBOARD_HALF_KATAKANA = 5,
    KEYBOARD_HALF_KATAKANA_SYMBOLS = 6,
    KEYBOARD_WIDE_LATIN = 7,
    KEYBOARD_WIDE_LATIN_SYMBOLS = 8,
    KEYBOARD_LATIN = 9,
    KEYBOARD_LATIN_SYMBOLS = 10,
    KEYBOARD_DIGITS = 13,
    KEYBOARD_DIGITS_HYPHEN = 14,
    KEYBOARD_DIGITS_ASTERISK = 15,
    // The 50-key tables.
    KEYBOARD_HIRAGANA_TABLE = 16,
    KEYBOARD_KATAKANA_TABLE = 17,
    KEYBOARD_LATIN_TABLE = 18,
    KEYBOARD_SYMBOL_TABLE = 19,
};

// The number of keys a screen lays out for the mode: 12 for the keypad modes, 50 for the tables and for a
// mode without a table (whose keys are all hidden).
int SoftKeyboardKeyCount(int mode);

// Empties the table, then fills the keys of the mode; a mode without a table leaves it empty.
void FillSoftKeyTable(int mode, SoftKeyTable& table);

// A place on a screen's grid of 50 keys, ten columns of five keys; column -1: the key has no place there.
struct SoftKeyCell {
    int column = -1;
    int row = -1;
};
constexpr int SOFT_KEY_GRID_COLUMNS = 10;
constexpr int SOFT_KEY_GRID_ROWS = 5;
// A keypad laid on the grid is this many keys wide.
constexpr int SOFT_KEYPAD_COLUMNS = 3;

// Where key k of the mode stands on a screen that lays its keys out as the grid of 50. A table's keys stand
// where the table puts them (column k / 5, row k % 5). A keypad mode's keys with a caption in the table
// (filled for that mode) stand as a keypad from the grid's top left corner, three to a row in the order of
// their keys (the Latin letters: ABC DEF GHI, JKL MNO PQRS, TUV WXYZ ←); its keys without one have no
// place, so that no gap is left where the keypad's own layout has an empty key.
SoftKeyCell SoftKeyGridCell(const SoftKeyTable& table, int mode, int key);
