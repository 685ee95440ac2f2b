// Keywords searched in the readings (katakana) of the point data: looked up in a reading index by keys of at
// most three characters, and, when longer than a key, tested against each reading found.
#pragma once

#include "engine/offset_list.h"
#include "platform/base/cstring.h"

#include <string_view>

// Keys of a reading index have at most this many characters.
constexpr int READING_KEY_LENGTH = 3;

// The key of a keyword's first characters, and of its last characters (at most READING_KEY_LENGTH each).
std::u16string_view FirstReadingKey(const CString& keyword);
std::u16string_view LastReadingKey(const CString& keyword);
// A keyword longer than a key is looked up by its first and last keys, then sought whole in the readings.
bool IsLongKeyword(const CString& keyword);
bool ReadingContains(const CString& reading, const CString& keyword);
bool ReadingStartsWith(const CString& reading, const CString& keyword);

// How the lists of a keyword are combined: sorted first (the point index lists are kept in any order) or
// intersected as the index stores them (ascending, as the travel guide's are).
enum class KeywordListOrder { Sorted, AsStored };

// The list of a keyword in the reading index at the path: the list of its first key and, for a long
// keyword, the intersection with the list of its last key. The number of offsets in out; 0 when either key
// has no entry (out empty); INDEX_OPEN_FAILED when the index will not open; INDEX_NO_MEMORY.
int ReadKeywordList(const CString& path, const CString& keyword, KeywordListOrder order, OffsetList& out);

// Sort orders of the search results: -1, 0, 1. Texts compare character by character as unsigned 16-bit
// values, a text before every longer one that starts with it.
int CompareTexts(const CString& a, const CString& b);
int CompareNumbers(std::int64_t a, std::int64_t b);
