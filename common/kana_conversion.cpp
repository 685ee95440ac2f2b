#include "common/kana_tables.h"
#include "common/navi_common.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace {

// A table whose rows are looked for in the text, and the parallel table of what each row becomes.
struct RowMapping {
    std::span<const CString> from;
    std::span<const CString> to;
};

// The row of `from` (up to its empty end row) that the text holds at pos: the longest such row, the first of
// equally long ones; -1 when none. Preferring the longest keeps a half-width kana together with a voiced
// mark that follows it even where the plain kana's row comes first (ｳ before ｳﾞ).
int FindRow(std::span<const CString> from, std::u16string_view text, std::size_t pos) {
    int found = -1;
    std::size_t foundLength = 0;
    const std::u16string_view rest = text.substr(pos);
    for (std::size_t i = 0; i < from.size() && !from[i].IsEmpty(); ++i) {
        const std::u16string_view row = from[i].View();
        if (row.size() > foundLength && rest.starts_with(row)) {
            found = static_cast<int>(i);
            foundLength = row.size();
        }
    }
    return found;
}

// Walks the text and replaces each table row found, trying the mappings in order at each position. A
// character that no row begins is copied, or dropped when keepUnknown is false.
CString ConvertByTables(const CString& text, std::initializer_list<RowMapping> mappings, bool keepUnknown) {
    const std::u16string_view in = text.View();
    std::u16string out;
    out.reserve(in.size() * 2);
    for (std::size_t pos = 0; pos < in.size();) {
        bool matched = false;
        for (const RowMapping& mapping : mappings) {
            const int row = FindRow(mapping.from, in, pos);
            if (row >= 0) {
                out += mapping.to[static_cast<std::size_t>(row)].View();
                pos += mapping.from[static_cast<std::size_t>(row)].View().size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            if (keepUnknown)
                out += in[pos];
            ++pos;
        }
    }
    return CString(std::move(out));
}

} // namespace

CString CNaviCommon::KatakanaToRomaji(const CString& text) const {
    return ConvertByTables(text, {{g_KatakanaTable, g_RomajiTable}, {g_HalfKatakanaTable, g_RomajiTable}},
                           true);
}

CString CNaviCommon::HalfToFullKatakana(const CString& text) const {
    return ConvertByTables(text, {{g_HalfKatakanaSingleTable, g_KatakanaSingleTable}}, true);
}

CString CNaviCommon::HiraganaToHalfKatakana(const CString& text) const {
    return ConvertByTables(text, {{g_HiraganaTable, g_HalfKatakanaTable}}, false);
}

CString CNaviCommon::ToFullWidthDigits(const CString& text) const {
    return ConvertByTables(text, {{g_DigitTable, g_FullDigitTable}}, true);
}
