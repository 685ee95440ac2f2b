/*
 * Prepares keywords and hit lists for searches by reading, and sets up the index keys. The keyword
 * has to be in katakana before KeepReadingsStartingWith gets it, because the comparison there is
 * exact, code unit by code unit.
 */
#include "search/reading_search.h"

#include "engine/poi_layer.h"
#include "skin/skin_toggle.h"
#include "skin/soft_key_tables.h"

#include <algorithm>
#include <memory>

CString HiraganaToKatakana(const CString& text) {
    std::u16string out(static_cast<const char16_t*>(text));
    // The two blocks run in the same order 0x60 apart, so one offset serves all: か U+304B becomes
    // カ U+30AB.
    for (char16_t& c : out)
        if (c >= u'\u3041' && c <= u'\u3096')
            c = static_cast<char16_t>(c + (u'\u30A1' - u'\u3041'));
    return CString(out.c_str());
}

void SortByReading(CArray<PoiRecord>& records) {
    // std::sort is not stable, so records with equal readings may end up in any order among
    // themselves.
    std::sort(records.begin(), records.end(),
              [](const PoiRecord& a, const PoiRecord& b) { return CPoi::CompareByReading(a, b) < 0; });
}

void KeepReadingsStartingWith(CArray<PoiRecord>& records, const CString& keyword) {
    const std::u16string_view prefix = static_cast<const char16_t*>(keyword);
    // Going from the end, a removal shifts only records already tested; an empty keyword removes
    // nothing.
    for (INT_PTR i = records.GetSize() - 1; i >= 0; --i)
        if (!std::u16string_view(static_cast<const char16_t*>(records[i].reading)).starts_with(prefix))
            records.RemoveAt(i);
}

PoiRecord PlaceholderRecord(const CString& name, const CString& reading) {
    PoiRecord record;
    record.id = -1;
    record.name = name;
    record.reading = reading;
    return record;
}

void CaptionIndexKeys(int mode, CSkinToggle* const keys[], int count) {
    struct Keys {
        SoftKeyTable table;
    };
    const auto holder = std::make_unique<Keys>();
    SoftKeyTable& table = holder->table;
    FillSoftKeyTable(mode, table);
    for (int key = 0; key < count && key < SOFT_KEY_COUNT; ++key) {
        CSkinToggle* toggle = keys[key];
        if (toggle == nullptr)
            continue;
        const CString& caption = table[key][0];
        toggle->SetText(caption);
        toggle->SetVisible(!caption.IsEmpty());
        toggle->SetEnabled(!caption.IsEmpty() && caption != CString(SOFT_KEY_BLANK));
    }
}
