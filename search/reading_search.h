// What the searches by name share: the typed keyword turned into the katakana of the readings, the hits
// sorted by reading and narrowed to the readings that begin with the keyword, and the index keys of the
// region lists captioned from a keyboard mode.
#pragma once

#include "engine/poi_record.h"
#include "platform/base/arrays.h"
#include "platform/base/cstring.h"

class CSkinToggle;

// Every hiragana (U+3041 to U+3096) becomes its katakana (U+30A1 to U+30F6); every other character stays,
// so the length does not change.
CString HiraganaToKatakana(const CString& text);
// Ascending by reading, code unit by code unit, a reading before every longer one that begins with it.
void SortByReading(CArray<PoiRecord>& records);
// Removes every record whose reading does not begin with the keyword (a shorter reading never does).
void KeepReadingsStartingWith(CArray<PoiRecord>& records, const CString& keyword);
// A record that stands for an empty result: index -1, the name and reading given.
PoiRecord PlaceholderRecord(const CString& name, const CString& reading);

// Gives the twelve index keys the captions of the keyboard mode: a key without a caption is hidden and
// disabled, a blank caption is shown disabled, every other key is shown and enabled.
void CaptionIndexKeys(int mode, CSkinToggle* const keys[], int count);
