#include "common/static_objects.h"

#include "common/kana_tables.h"

#include <cstddef>

namespace {

// One column of the rows as a table of strings, followed by `Terminators` empty rows.
template <std::size_t Terminators, class Row, std::size_t Rows>
std::array<CString, Rows + Terminators> BuildTable(const std::array<Row, Rows>& rows,
                                                   std::u16string_view Row::*column) {
    std::array<CString, Rows + Terminators> table;
    for (std::size_t i = 0; i < Rows; ++i)
        table[i] = CString(rows[i].*column);
    return table;
}

} // namespace

// The program-wide objects are defined together in this one translation unit because C++ builds the objects
// of a unit in the order of their definitions and destroys them in exactly the reverse order: the goal texts,
// then the eight tables row by row, then the vehicle-mark lock, which is thus the first to go at exit. The
// rows the tables are built from are constant data, ready before any dynamic initialisation.
CString g_GoalName;
CString g_GoalText;

const std::array<CString, 201> g_KatakanaTable = BuildTable<1>(kKanaRows, &KanaRow::katakana);
const std::array<CString, 89> g_KatakanaSingleTable =
    BuildTable<1>(kKanaSingleRows, &KanaSingleRow::katakana);
const std::array<CString, 201> g_HiraganaTable = BuildTable<1>(kKanaRows, &KanaRow::hiragana);
const std::array<CString, 201> g_HalfKatakanaTable = BuildTable<1>(kKanaRows, &KanaRow::halfKatakana);
const std::array<CString, 89> g_HalfKatakanaSingleTable =
    BuildTable<1>(kKanaSingleRows, &KanaSingleRow::halfKatakana);
const std::array<CString, 200> g_RomajiTable = BuildTable<0>(kKanaRows, &KanaRow::romaji);
const std::array<CString, 11> g_DigitTable = BuildTable<1>(kDigitRows, &DigitRow::digit);
const std::array<CString, 11> g_FullDigitTable = BuildTable<1>(kDigitRows, &DigitRow::fullDigit);

CCriticalSection g_VehicleMarkLock;
