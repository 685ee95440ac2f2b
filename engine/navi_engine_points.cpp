// Map codes, addresses, address names, telephone numbers, points of interest and the travel guide, as the
// engine passes them on. The readers are built from their paths on first use; a file that cannot be read
// throws CUserException to the caller, memory that runs out answers the failure value. The POI and travel
// layers are opened through the layer table, which leaves them absent when they cannot be.
#include "common/navi_common.h"
#include "engine/address.h"
#include "engine/address_name.h"
#include "engine/lazy_object.h"
#include "engine/map_code.h"
#include "engine/navi_engine.h"
#include "engine/telephone_data.h"

#include <memory>

namespace {

// The class and sub-class of the nearest-POI lookup, and its radius when none is given (map units).
constexpr std::int16_t kNearestPoiClass = 8001;
constexpr std::uint16_t kNearestPoiSubClass = 255;
// Used only when the caller passes a radius of -1; see FindNearestPoiOfClass.
constexpr std::int32_t kDefaultNearestPoiRadius = 500;

} // namespace

// The path is read when the reader is built, so it has to be set before the first map code query;
// a later change does not reach a reader that already exists. The same holds for the address,
// address name and telephone readers below.
CMapCode* CNaviEngine::MapCode() {
    return BuildOnFirstUse(m_pMapCode,
                           [this] { return std::make_unique<CMapCode>(m_pCommon, m_strMapCodePath); });
}

CAddress* CNaviEngine::Address() {
    return BuildOnFirstUse(m_pAddress,
                           [this] { return std::make_unique<CAddress>(m_pCommon, m_strAddressPath); });
}

// This reader needs two files, the names and their index, so both paths have to be set before the
// first query.
CAddressName* CNaviEngine::AddressName() {
    return BuildOnFirstUse(m_pAddressName, [this] {
        return std::make_unique<CAddressName>(m_pCommon, m_strAddressNamePath, m_strAddressNameIndexPath);
    });
}

CTel* CNaviEngine::Tel() {
    return BuildOnFirstUse(m_pTel, [this] { return std::make_unique<CTel>(m_pCommon, m_strTelPath); });
}

// Goes through the layer table, so the test of m_bPoiFileExists applies and an unreadable file
// gives null instead of an exception. While the layer is absent each call tries again. ReleaseAll
// destroys the object, so the pointer should be fetched for each query and not kept.
CPoi* CNaviEngine::Poi() {
    if (!m_pPoi) {
        LoadLayer(LAYER_POI, LAYER_OPEN);
    }
    return m_pPoi.get();
}

// Works like Poi(), with m_bTravelFileExists as the condition. ReleaseAll does not close this
// layer; only LAYER_TRAVEL through LoadLayer or CloseLayer does.
CTravel* CNaviEngine::Travel() {
    if (!m_pTravel) {
        LoadLayer(LAYER_TRAVEL, LAYER_OPEN);
    }
    return m_pTravel.get();
}

// Goes from code to latitude and longitude and from there to the map point. The result is 1 for
// success and 0 for failure, and on failure the point is not written.
int CNaviEngine::MapCodeToPoint(int zone, int part1, int part2, int digit1, int digit2, MapPoint* out) {
    CMapCode* codes = MapCode();
    double latitude = 0.0;
    double longitude = 0.0;
    // The null test has to stand first, as the second operand uses the reader. CodeToLatLon
    // reports success as 0, the reverse of this function's own result.
    if (codes == nullptr ||
        codes->CodeToLatLon(zone, part1, part2, digit1, digit2, &latitude, &longitude) != 0) {
        return 0;
    }
    m_pCommon->LatLonToPoint(latitude, longitude, out);
    return 1;
}

// The way back from MapCodeToPoint: the map point becomes latitude and longitude first, and the
// reader turns these into the parts of the code.
int CNaviEngine::PointToMapCode(const MapPoint* point, int* zone, int* part1, int* part2, int* digit1,
                                int* digit2) {
    CMapCode* codes = MapCode();
    if (codes == nullptr) {
        return 0;
    }
    double latitude = 0.0;
    double longitude = 0.0;
    m_pCommon->PointToLatLon(point, &latitude, &longitude);
    // The reader's 0 for success is turned into the engine's 1.
    return codes->LatLonToCode(latitude, longitude, zone, part1, part2, digit1, digit2) == 0 ? 1 : 0;
}

// Writes into the caller's string and returns that same string, so the call can stand inside an
// expression. The reference lives only as long as the caller's string.
CString& CNaviEngine::FormatMapCode(CString& text, int zone, int part1, int part2) {
    if (CMapCode* codes = MapCode()) {
        codes->FormatCode(text, zone, part1, part2);
    } else {
        // Emptied so that the caller does not go on showing the text of an earlier code.
        text.Empty();
    }
    return text;
}

CString& CNaviEngine::FormatMapCodeWithDigits(CString& text, int zone, int part1, int part2, int digit1,
                                              int digit2) {
    if (CMapCode* codes = MapCode()) {
        codes->FormatCodeWithDigits(text, zone, part1, part2, digit1, digit2);
    } else {
        text.Empty();
    }
    return text;
}

// Without the reader the array is not touched, so entries from an earlier call remain in it and
// the 0 is the only sign. The other address queries treat their outputs the same way.
int CNaviEngine::GetAddressList(CString filter, int level, int parent, int mode, CArray<AddressItem>& items) {
    CAddress* addresses = Address();
    return addresses != nullptr ? addresses->GetList(filter, level, parent, mode, items) : 0;
}

int CNaviEngine::CountAddressList(CString filter, int level, int parent, int mode) {
    CAddress* addresses = Address();
    return addresses != nullptr ? addresses->CountList(filter, level, parent, mode) : 0;
}

int CNaviEngine::FindAddressItem(int code, int level, int parent, AddressItem* item) {
    CAddress* addresses = Address();
    return addresses != nullptr ? addresses->FindItem(code, level, parent, item) : 0;
}

int CNaviEngine::GetAddressNameAt(MapPoint* point, AddressNameRecord* record) {
    CAddressName* names = AddressName();
    return names != nullptr ? names->GetNameAt(point, record) : 0;
}

// The number is held as an integer, so leading zeros are lost: 0123 and 123 are the same key. It
// needs 64 bits because ten digits can pass the 32-bit limit: 9876543210 is larger than
// 4294967295.
int CNaviEngine::FindTelNumber(std::uint64_t number, TelRecord* record) {
    CTel* numbers = Tel();
    return numbers != nullptr ? numbers->FindNumber(number, record) : 0;
}

// Without the POI layer the criteria and keyword searches, the count, the genre tree and the entry
// list answer -1, which keeps a missing layer apart from a result of 0. The nearby searches
// further down answer 0 instead.
int CNaviEngine::SearchPoiByCriteria(std::uint8_t genre, CString genreIndexPath, std::int32_t area,
                                     CString areaIndexPath, std::int32_t detailedGenre,
                                     CString detailedGenreIndexPath, CString keyword,
                                     CString readingIndexPath, int prefixOnly, int maxCount,
                                     CArray<PoiRecord>& out) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->SearchByCriteria(genre, genreIndexPath, area, areaIndexPath, detailedGenre,
                                                  detailedGenreIndexPath, keyword, readingIndexPath,
                                                  prefixOnly, maxCount, out)
                          : -1;
}

// The same layer call as SearchPoiByKeywordInGenre, but with POI_GENRE_ALL and no genre index
// path. The second parameter is ignored; callers still have to pass something there.
int CNaviEngine::SearchPoiByKeyword(CString keyword, CString /*unused*/, CString readingIndexPath, int limit,
                                    CArray<PoiRecord>& out) {
    CPoi* poi = Poi();
    return poi != nullptr
               ? poi->SearchByKeyword(keyword, POI_GENRE_ALL, readingIndexPath, CString(), limit, out)
               : -1;
}

// The third parameter is ignored here. The layer expects the reading index path before the genre
// index path, and as both are CString the compiler would not notice a swap.
int CNaviEngine::SearchPoiByKeywordInGenre(CString keyword, std::uint8_t genre, CString /*unused*/,
                                           CString readingIndexPath, CString genreIndexPath, int limit,
                                           CArray<PoiRecord>& out) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->SearchByKeyword(keyword, genre, readingIndexPath, genreIndexPath, limit, out)
                          : -1;
}

// The reading index path comes before the genre here, while SearchPoiByKeywordInGenre has the
// genre first. Three of the strings are index paths of one type, so their order needs care at each
// call.
int CNaviEngine::SearchPoiByKeywordGenreArea(CString keyword, CString readingIndexPath, std::uint8_t genre,
                                             CString genreIndexPath, std::int32_t area, CString areaIndexPath,
                                             int limit, CArray<PoiRecord>& out) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->SearchByKeywordGenreArea(keyword, readingIndexPath, genre, genreIndexPath,
                                                          area, areaIndexPath, limit, out)
                          : -1;
}

// Takes the same criteria as SearchPoiByDetailedGenreArea but fills no array, for callers that
// need only the number.
int CNaviEngine::CountPoiByDetailedGenreArea(std::int32_t detailedGenre, CString detailedGenreIndexPath,
                                             std::int32_t area, CString areaIndexPath, int limit) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->CountByDetailedGenreArea(detailedGenre, detailedGenreIndexPath, area,
                                                          areaIndexPath, limit)
                          : -1;
}

int CNaviEngine::SearchPoiByDetailedGenreArea(std::int32_t detailedGenre, CString detailedGenreIndexPath,
                                              std::int32_t area, CString areaIndexPath, int limit,
                                              CArray<PoiRecord>& out) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->SearchByDetailedGenreArea(detailedGenre, detailedGenreIndexPath, area,
                                                           areaIndexPath, limit, out)
                          : -1;
}

int CNaviEngine::GetPoiGenreTree(std::int32_t detailedGenre, CString cataloguePath,
                                 CArray<PoiGenreEntry>& out) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->GetGenreTree(detailedGenre, cataloguePath, out) : -1;
}

int CNaviEngine::ReadPoiEntryList(std::int32_t offset, CString path, CArray<PoiListEntry>& out) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->ReadEntryList(offset, path, out) : -1;
}

// A missing layer gives 0 here, not the -1 of the keyword searches, and leaves the array as it
// was.
int CNaviEngine::SearchPoiNearby(MapPoint centre, std::int32_t radius, std::int8_t genre, int limit,
                                 CArray<PoiRecord>& out) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->SearchNearby(centre, radius, genre, limit, out) : 0;
}

int CNaviEngine::SearchPoiNearbyByClass(MapPoint centre, std::int32_t radius, std::int16_t classCode,
                                        std::uint16_t subClass, CArray<PoiRecord>& out) {
    CPoi* poi = Poi();
    return poi != nullptr ? poi->SearchNearbyByClass(centre, radius, classCode, subClass, out) : 0;
}

// Answers the distance of the first record and writes its position. The negative values are
// states: -2.0 for a missing layer or a failed search, -1.0 for a search that found nothing. In
// both cases the output point is not written, so callers have to test the sign first. Nothing is
// sorted here: taking the first record as the nearest relies on the order in which the layer
// delivers them.
double CNaviEngine::FindNearestPoiOfClass(const MapPoint* point, MapPoint* out, std::int32_t radius) {
    CPoi* poi = Poi();
    if (poi == nullptr) {
        return -2.0;
    }
    // Only exactly -1 is replaced, by 500; a radius of 0 or another negative number goes to the
    // layer unchanged.
    if (radius == -1) {
        radius = kDefaultNearestPoiRadius;
    }
    CArray<PoiRecord> found;
    // For this search 1 means that it ran, even with no hits, which is why the empty array is
    // tested separately below.
    if (poi->SearchNearbyByClass(*point, radius, kNearestPoiClass, kNearestPoiSubClass, found) != 1) {
        return -2.0;
    }
    // This has to come before the first record is read, since an empty array has no element 0.
    if (found.GetSize() == 0) {
        return -1.0;
    }
    *out = found[0].position;
    return found[0].distance;
}

// The travel queries all answer 0 when the layer is absent and leave their outputs untouched; none
// of them uses the -1 of the POI searches.
int CNaviEngine::SearchTravelNearby(MapPoint centre, std::int32_t radius, std::int8_t category, int limit,
                                    CArray<TravelResult>& out) {
    CTravel* travel = Travel();
    return travel != nullptr ? travel->SearchNearby(centre, radius, category, limit, out) : 0;
}

int CNaviEngine::SearchTravel(std::uint8_t category, CString categoryIndexPath, std::uint8_t prefecture,
                              std::int16_t city, CString regionIndexPath, std::int32_t guideCode,
                              CString guideCodeIndexPath, CString keyword, CString readingIndexPath,
                              int maxCount, CArray<TravelResult>& out) {
    CTravel* travel = Travel();
    return travel != nullptr
               ? travel->Search(category, categoryIndexPath, prefecture, city, regionIndexPath, guideCode,
                                guideCodeIndexPath, keyword, readingIndexPath, maxCount, out)
               : 0;
}

int CNaviEngine::ReadTravelResult(std::int32_t offset, TravelResult& out) {
    CTravel* travel = Travel();
    return travel != nullptr ? travel->ReadResult(offset, out) : 0;
}

int CNaviEngine::GetTravelDetail(std::int8_t category, std::int32_t detailOffset, TravelDetail& out) {
    CTravel* travel = Travel();
    return travel != nullptr ? travel->GetDetail(category, detailOffset, out) : 0;
}

int CNaviEngine::GetTravelCodeTree(std::int32_t guideCode, CString cataloguePath,
                                   CArray<TravelCodeEntry>& out) {
    CTravel* travel = Travel();
    return travel != nullptr ? travel->GetCodeTree(guideCode, cataloguePath, out) : 0;
}
