// The kana conversion tables: their rows as constant data, and the program-wide CString tables built from
// them at static initialisation (common/static_objects.cpp) that the conversions of CNaviCommon read.
#pragma once

#include "platform/base/cstring.h"

#include <array>
#include <string_view>

// One syllable (or digit or sign) in its four spellings.
struct KanaRow {
    std::u16string_view katakana;
    std::u16string_view hiragana;
    std::u16string_view halfKatakana;
    std::u16string_view romaji;
};

struct KanaSingleRow {
    std::u16string_view katakana;
    std::u16string_view halfKatakana;
};

struct DigitRow {
    std::u16string_view digit;
    std::u16string_view fullDigit;
};

extern const std::array<KanaRow, 200> kKanaRows;
extern const std::array<KanaSingleRow, 88> kKanaSingleRows;
extern const std::array<DigitRow, 10> kDigitRows;

// The program-wide tables, parallel by row. Every table but the romaji table ends with an empty row that
// marks its end; the romaji table has one row for each of the 200 kana rows.
extern const std::array<CString, 201> g_KatakanaTable;
extern const std::array<CString, 89> g_KatakanaSingleTable;
extern const std::array<CString, 201> g_HiraganaTable;
extern const std::array<CString, 201> g_HalfKatakanaTable;
extern const std::array<CString, 89> g_HalfKatakanaSingleTable;
extern const std::array<CString, 200> g_RomajiTable;
extern const std::array<CString, 11> g_DigitTable;
extern const std::array<CString, 11> g_FullDigitTable;
