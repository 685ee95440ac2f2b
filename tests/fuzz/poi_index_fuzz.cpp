// Index files of the POI data: the input taken as the reading, genre, area and detailed-genre index of a
// sample data file in turn (each searched for a few keys, alone and combined with the other criteria, the
// records of the lists read from the data file), as the genre catalogue (walked from the first level down)
// and as an entry list file (read at the offsets of the seeds' lists).
#include "common/navi_common.h"
#include "engine/poi_layer.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/little_endian_bytes.h"
#include "tools/writers/poi_index_writer.h"
#include "tools/writers/poi_sample.h"

#include <memory>

namespace {

constexpr const char16_t* kDataPath = u"\\Storage Card\\POI\\QXPOI.DAT";
constexpr const char16_t* kIndexPath = u"\\Storage Card\\POI\\FUZZ.IDX";
constexpr std::uint32_t kSouthWest = 533946;
// Areas and detailed genres as the sample gives them: prefecture 13 with cities 100 and 101; detailed genres
// {kind + 1, name + 1}.
constexpr std::int32_t kPrefecture = 13;
constexpr std::int32_t kCity = 13 | (100 << 16);
constexpr std::int32_t kOtherCity = 13 | (101 << 16);
constexpr std::int32_t kShops = 2;
constexpr std::int32_t kRestaurant = 3 | (2 << 8);
constexpr std::int32_t kThirdLevel = 1 | (1 << 8) | (1 << 16);

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

const CPoiDataWriter& Data() {
    static const CPoiDataWriter data = SamplePoiData(kSouthWest, 2, 1, 3);
    return data;
}

CPoi& Poi() {
    static const std::unique_ptr<CPoi> poi = [] {
        const ByteVector bytes = Data().Bytes();
        FuzzDevice().WriteFile(kDataPath, std::string(bytes.begin(), bytes.end()));
        return std::make_unique<CPoi>(&Common(), CString(kDataPath));
    }();
    return *poi;
}

std::vector<PoiCatalogueNode> SampleCatalogue() {
    return {
        {{1},
         u"食べる",
         {{{1, 1}, u"和食", {{{1, 1, 1}, u"寿司", {}}, {{1, 1, 2}, u"そば", {}}}}, {{1, 2}, u"洋食", {}}}},
        {{2}, u"泊まる", {}, true},
        {{3}, u"遊ぶ", {}},
    };
}

std::vector<std::vector<PoiListFileEntry>> SampleEntryLists() {
    return {{{1, 2, 3}}, {{4, 5, 6}, {7, 8, 9}}};
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    ByteVector descending = PoiReadingIndexBytes(PoiReadingListsOf(Data()), PoiListOrder::Descending);
    ByteVector overCounted = PoiGenreIndexBytes(PoiGenreListsOf(Data()));
    PatchLe<std::uint32_t>(overCounted, 82, 0x40000000); // the first list far longer than the file
    return {AsSeed(descending),
            AsSeed(PoiGenreIndexBytes(PoiGenreListsOf(Data()))),
            AsSeed(PoiAreaIndexBytes(PoiAreaListsOf(Data()))),
            AsSeed(PoiDetailedGenreIndexBytes(PoiDetailedGenreListsOf(Data()))),
            AsSeed(PoiGenreCatalogueBytes(SampleCatalogue())),
            AsSeed(PoiEntryListBytes(SampleEntryLists(), nullptr)),
            AsSeed(overCounted)};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kIndexPath, bytes);
    const CString index(kIndexPath);
    const CString none;
    CPoi& poi = Poi();
    try {
        CArray<PoiRecord> out;
        // A keyword of one key, and one longer than a key (looked up by its first and last keys).
        for (const CString& keyword : {CString(u"エ"), CString(u"ミナトエキ")}) {
            poi.SearchByKeyword(keyword, POI_GENRE_SHOPPING, index, index, 20, out);
            poi.SearchByCriteria(POI_GENRE_ALL, none, 0, none, 0, none, keyword, index, 1, 20, out);
        }
        for (const std::uint8_t genre : {POI_GENRE_SHOPPING, POI_GENRE_TRANSPORT}) {
            poi.SearchByKeywordGenreArea(none, none, genre, index, 0, none, 20, out);
        }
        for (const std::int32_t area : {kPrefecture, kCity}) {
            poi.SearchByKeywordGenreArea(CString(u"エキ"), index, POI_GENRE_ALL, none, area, index, 20, out);
        }
        poi.SearchByCriteria(POI_GENRE_HOSPITAL, index, kOtherCity, index, kShops, index, none, none, 0, 20,
                             out);
        // Detailed genres of one, two and three levels.
        for (const std::int32_t genre : {kShops, kRestaurant, kThirdLevel}) {
            poi.SearchByDetailedGenreArea(genre, index, kCity, index, 20, out);
        }
        poi.CountByDetailedGenreArea(kShops, index, kPrefecture, index, 0);
        for (const std::int32_t genre : {0, 1, 1 | (1 << 8), 2}) {
            CArray<PoiGenreEntry> entries;
            poi.GetGenreTree(genre, index, entries);
        }
        std::vector<std::uint32_t> offsets;
        PoiEntryListBytes(SampleEntryLists(), &offsets);
        for (const std::uint32_t offset : offsets) {
            CArray<PoiListEntry> entries;
            poi.ReadEntryList(static_cast<std::int32_t>(offset), index, entries);
        }
    } catch (CException& e) {
        e.Delete();
    }
}
