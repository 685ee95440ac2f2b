// The index searches of the POI layer: offset lists looked up in the index files, sorted and intersected,
// then the surviving records read from the data file.
#include "engine/index_file.h"
#include "engine/poi_file.h"
#include "engine/poi_layer.h"
#include "engine/reading_keyword.h"
#include "platform/base/exceptions.h"

#include <algorithm>
#include <optional>

namespace {

// Descriptors of the detailed-genre index's tables of 1-, 2- and 3-byte keys.
constexpr std::uint64_t DETAILED_GENRE_TABLES_AT = 88;

// The filter of the keyword searches: a keyword longer than a key must appear whole in the reading.
auto ContainsLongKeyword(const CString& keyword) {
    return [&keyword](const PoiRecord& record) {
        return !IsLongKeyword(keyword) || ReadingContains(record.reading, keyword);
    };
}

// The sorted list of a key: its count, 0 without an entry, or a negative failure.
template <class FindKey>
int SortedKeyList(const CString& path, FindKey find, OffsetList& out) {
    const int count = ReadKeyList(path, find, out);
    SortOffsets(out);
    return count;
}

// Intersects the working list with another one in place; false when memory ran out.
bool Narrow(OffsetList& working, const OffsetList& other, std::size_t limit = OFFSET_LIST_NO_LIMIT) {
    return IntersectOffsets(working, other, limit, working);
}

// Reads a stored list, sorts it and the working list, and keeps their common offsets in the working list;
// false when memory ran out.
bool NarrowByList(CIndexFile& file, const IndexListRef& list, OffsetList& working) {
    OffsetList other;
    if (file.ReadList(list, other) < 0) {
        return false;
    }
    SortOffsets(working);
    SortOffsets(other);
    return Narrow(working, other);
}

std::int8_t PrefectureOf(std::int32_t area) {
    return static_cast<std::int8_t>(area & 0xFF);
}

bool HasPrefecture(std::int32_t area) {
    return PrefectureOf(area) != 0;
}

} // namespace

// ---- Records

bool CPoi::ReadRecordAt(std::uint32_t offset, PoiRecord& out) {
    const std::span<const std::uint8_t> bytes = ReadRecord(offset, POI_RECORD_HEAD_SIZE, PoiRecordSize);
    PoiRecordView view;
    if (bytes.empty() || !ViewPoiRecord(bytes.data(), bytes.size(), &view)) {
        return false;
    }
    FillPoiRecord(view, out);
    return true;
}

template <class Keep>
void CPoi::AppendRecords(const OffsetList& list, int limit, bool idIsOffset, Keep keep,
                         CArray<PoiRecord>& out) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A record that does not lie in the data file is left out.
        PoiRecord record;
        if (!ReadRecordAt(list[i], record) || !keep(record)) {
            continue;
        }
        record.id = idIsOffset ? static_cast<std::int32_t>(list[i]) : static_cast<std::int32_t>(i);
        out.Add(record);
        if (limit > 0 && out.GetSize() >= limit) {
            break;
        }
    }
}

// ---- Lists of one criterion

int CPoi::KeywordList(const CString& keyword, const CString& readingIndexPath, OffsetList& out) {
    return ReadKeywordList(readingIndexPath, keyword, KeywordListOrder::Sorted, out);
}

int CPoi::GenreList(std::uint8_t genre, const CString& path, OffsetList& out) {
    return SortedKeyList(
        path, [genre](CIndexFile& file) { return FindSignedByteKey(file, static_cast<std::int8_t>(genre)); },
        out);
}

int CPoi::AreaList(std::int32_t area, const CString& path, OffsetList& out) {
    // The city is the upper half of the code; 0 means the whole prefecture.
    const auto city = static_cast<std::int16_t>((static_cast<std::uint32_t>(area) >> 16) & 0xFFFF);
    return SortedKeyList(
        path,
        [area, city](CIndexFile& file) {
            return FindAreaKey(file, PrefectureOf(area),
                               city != 0 ? std::optional<std::int16_t>(city) : std::nullopt);
        },
        out);
}

int CPoi::DetailedGenreList(std::int32_t detailedGenre, const CString& path, OffsetList& out) {
    const auto code = static_cast<std::uint32_t>(detailedGenre);
    const std::uint8_t key[3] = {static_cast<std::uint8_t>(code & 0xFF),
                                 static_cast<std::uint8_t>((code >> 8) & 0xFF),
                                 static_cast<std::uint8_t>((code >> 16) & 0xFF)};
    // The levels that are set choose the table: the first level alone, the first two, or all three.
    std::size_t keySize = 3;
    if (key[2] == 0) {
        keySize = key[1] == 0 ? 1 : 2;
    }
    return SortedKeyList(
        path,
        [&key, keySize](CIndexFile& file) {
            return FindBytesKey(file, DETAILED_GENRE_TABLES_AT + 8 * (keySize - 1), key, keySize);
        },
        out);
}

// ---- Searches

int CPoi::SearchByKeyword(CString keyword, std::uint8_t genre, CString readingIndexPath,
                          CString genreIndexPath, int limit, CArray<PoiRecord>& out) {
    out.RemoveAll();
    CIndexFile readings;
    if (!readings.Open(readingIndexPath)) {
        return POI_SEARCH_INDEX_FAILED;
    }
    const std::optional<IndexListRef> first = FindReadingKey(readings, FirstReadingKey(keyword));
    if (!first) {
        return 0;
    }
    // A longer keyword narrows by its last characters too, when they have a list.
    std::optional<IndexListRef> last;
    if (IsLongKeyword(keyword)) {
        last = FindReadingKey(readings, LastReadingKey(keyword));
    }
    CIndexFile genres;
    std::optional<IndexListRef> genreList;
    if (genre != POI_GENRE_ALL) {
        if (!genres.Open(genreIndexPath)) {
            return POI_SEARCH_INDEX_FAILED;
        }
        genreList = FindSignedByteKey(genres, static_cast<std::int8_t>(genre));
        if (!genreList) {
            return 0;
        }
    }

    OffsetList working;
    if (readings.ReadList(*first, working) < 0) {
        return 0;
    }
    if ((last && last->count > 0 && !NarrowByList(readings, *last, working)) ||
        (genreList && !NarrowByList(genres, *genreList, working))) {
        return 0;
    }
    readings.Close();
    genres.Close();
    AppendRecords(working, limit, false, ContainsLongKeyword(keyword), out);
    return static_cast<int>(out.GetSize());
}

int CPoi::SearchByCriteria(std::uint8_t genre, CString genreIndexPath, std::int32_t area,
                           CString areaIndexPath, std::int32_t detailedGenre, CString detailedGenreIndexPath,
                           CString keyword, CString readingIndexPath, int prefixOnly, int maxCount,
                           CArray<PoiRecord>& out) {
    out.RemoveAll();
    CWorkingList working;
    OffsetList list;
    if (genre != POI_GENRE_ALL && !genreIndexPath.IsEmpty() &&
        !working.Take(GenreList(genre, genreIndexPath, list), list)) {
        return 0;
    }
    if (working.IsOpen() && HasPrefecture(area) && !areaIndexPath.IsEmpty() &&
        !working.Take(AreaList(area, areaIndexPath, list), list)) {
        return 0;
    }
    if (working.IsOpen() && (detailedGenre & 0xFF) != 0 && !detailedGenreIndexPath.IsEmpty() &&
        !working.Take(DetailedGenreList(detailedGenre, detailedGenreIndexPath, list), list)) {
        return 0;
    }
    if (working.IsOpen() && !keyword.IsEmpty() && !readingIndexPath.IsEmpty() &&
        !working.Take(KeywordList(keyword, readingIndexPath, list), list)) {
        return 0;
    }
    if (working.Offsets().empty()) {
        return 1;
    }
    // The keyword filters the records whenever it is given, also without its index.
    const auto keep = [&keyword, prefixOnly](const PoiRecord& record) {
        if (keyword.IsEmpty()) {
            return true;
        }
        if (prefixOnly) {
            return ReadingStartsWith(record.reading, keyword);
        }
        return !IsLongKeyword(keyword) || ReadingContains(record.reading, keyword);
    };
    AppendRecords(working.Offsets(), maxCount, true, keep, out);
    return 1;
}

int CPoi::SearchByKeywordGenreArea(CString keyword, CString readingIndexPath, std::uint8_t genre,
                                   CString genreIndexPath, std::int32_t area, CString areaIndexPath,
                                   int limit, CArray<PoiRecord>& out) {
    out.RemoveAll();
    const bool hasKeyword = !keyword.IsEmpty();
    const bool hasGenre = genre != POI_GENRE_ALL;
    const bool hasArea = HasPrefecture(area);
    if (!hasKeyword && !hasGenre && !hasArea) {
        return POI_SEARCH_NO_CRITERION;
    }
    std::optional<OffsetList> working;
    // Takes a given criterion's list; false when the search finds nothing. An index that will not open
    // counts as a criterion not given.
    const auto take = [&working](int count, OffsetList& list) {
        if (count == INDEX_OPEN_FAILED) {
            return true;
        }
        if (count <= 0) {
            return false;
        }
        if (!working) {
            working = std::move(list);
            return true;
        }
        return Narrow(*working, list) && !working->empty();
    };
    OffsetList list;
    if ((hasKeyword && !take(KeywordList(keyword, readingIndexPath, list), list)) ||
        (hasGenre && !take(GenreList(genre, genreIndexPath, list), list)) ||
        (hasArea && !take(AreaList(area, areaIndexPath, list), list)) || !working) {
        return 0;
    }
    AppendRecords(*working, limit, false, ContainsLongKeyword(keyword), out);
    return static_cast<int>(out.GetSize());
}

int CPoi::CountByDetailedGenreArea(std::int32_t detailedGenre, CString detailedGenreIndexPath,
                                   std::int32_t area, CString areaIndexPath, int limit) {
    OffsetList list;
    const int count = DetailedGenreList(detailedGenre, detailedGenreIndexPath, list);
    if (count <= 0 || !HasPrefecture(area)) {
        return count;
    }
    OffsetList areaList;
    const int areaCount = AreaList(area, areaIndexPath, areaList);
    if (areaCount < 0) {
        return areaCount;
    }
    if (!Narrow(list, areaList, IntersectionLimit(limit))) {
        return INDEX_NO_MEMORY;
    }
    return static_cast<int>(list.size());
}

int CPoi::SearchByDetailedGenreArea(std::int32_t detailedGenre, CString detailedGenreIndexPath,
                                    std::int32_t area, CString areaIndexPath, int limit,
                                    CArray<PoiRecord>& out) {
    out.RemoveAll();
    OffsetList list;
    const int count = DetailedGenreList(detailedGenre, detailedGenreIndexPath, list);
    if (count <= 0) {
        return count;
    }
    // The area narrows the genre whatever its code: an area the index does not hold finds nothing.
    OffsetList areaList;
    const int areaCount = AreaList(area, areaIndexPath, areaList);
    if (areaCount <= 0) {
        return areaCount;
    }
    if (!Narrow(list, areaList, IntersectionLimit(limit))) {
        return INDEX_NO_MEMORY;
    }
    AppendRecords(
        list, limit, false, [](const PoiRecord&) { return true; }, out);
    return static_cast<int>(out.GetSize());
}

// ---- Sort orders

int CPoi::CompareByReading(const PoiRecord& a, const PoiRecord& b) {
    return CompareTexts(a.reading, b.reading);
}

int CPoi::CompareByName(const PoiRecord& a, const PoiRecord& b) {
    return CompareTexts(a.name, b.name);
}

int CPoi::CompareByDistance(const PoiRecord& a, const PoiRecord& b) {
    return CompareNumbers(a.distance, b.distance);
}
