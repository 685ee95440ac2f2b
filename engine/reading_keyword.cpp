/*
 * Looks keywords up in a reading index and supplies the text tests and comparisons for the
 * results. For a long keyword ReadKeywordList yields candidates only, since a reading can contain
 * both the first and the last key without the whole keyword; ReadingContains or ReadingStartsWith
 * settles that.
 */
#include "engine/reading_keyword.h"

#include "engine/index_file.h"

#include <optional>

std::u16string_view FirstReadingKey(const CString& keyword) {
    return keyword.View().substr(0, READING_KEY_LENGTH);
}

// For "ABCD" the first key is "ABC" and the last "BCD": the two may overlap.
std::u16string_view LastReadingKey(const CString& keyword) {
    const std::u16string_view text = keyword.View();
    return text.size() > READING_KEY_LENGTH ? text.substr(text.size() - READING_KEY_LENGTH) : text;
}

bool IsLongKeyword(const CString& keyword) {
    return keyword.GetLength() > READING_KEY_LENGTH;
}

// An empty keyword is found in every reading.
bool ReadingContains(const CString& reading, const CString& keyword) {
    return reading.View().find(keyword.View()) != std::u16string_view::npos;
}

bool ReadingStartsWith(const CString& reading, const CString& keyword) {
    return reading.View().starts_with(keyword.View());
}

int ReadKeywordList(const CString& path, const CString& keyword, KeywordListOrder order, OffsetList& out) {
    out.clear();
    CIndexFile file;
    if (!file.Open(path)) {
        return INDEX_OPEN_FAILED;
    }
    const std::optional<IndexListRef> first = FindReadingKey(file, FirstReadingKey(keyword));
    if (!first) {
        return 0;
    }
    std::optional<IndexListRef> last;
    if (IsLongKeyword(keyword)) {
        last = FindReadingKey(file, LastReadingKey(keyword));
        if (!last) {
            return 0;
        }
    }
    const int count = file.ReadList(*first, out);
    if (count < 0) {
        return count;
    }
    OffsetList other;
    if (last && file.ReadList(*last, other) < 0) {
        // The first key's list is already in out and must not pass for a result.
        out.clear();
        return INDEX_NO_MEMORY;
    }
    // The intersection below relies on both lists being in ascending order.
    if (order == KeywordListOrder::Sorted) {
        SortOffsets(out);
        SortOffsets(other);
    }
    if (last && !IntersectOffsets(out, other, OFFSET_LIST_NO_LIMIT, out)) {
        return INDEX_NO_MEMORY;
    }
    return static_cast<int>(out.size());
}

int CompareTexts(const CString& a, const CString& b) {
    const int order = a.Str().compare(b.Str());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Compares instead of subtracting, because the difference of two distant 64-bit values can
// overflow.
int CompareNumbers(std::int64_t a, std::int64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
