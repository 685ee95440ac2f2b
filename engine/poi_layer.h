// CPoi: the layer of the points of interest (layer 51). It keeps the POI data file (engine/poi_file.h) open
// for its whole life, loads its mesh blocks into the mesh cache on demand, draws the symbols and short names
// of the points in the text pass 'C', and answers the searches by reading, genre, area, detailed genre and
// around a position (engine/poi_search.cpp, engine/poi_nearby.cpp, engine/poi_genre_tree.cpp).
//
// The index searches read small index files beside the data file (engine/index_file.h):
//   "QXPOI.IDX", "POISTA.IDX", "POIIC.IDX", "POIAIR.IDX"  reading indexes (all points, stations,
//                                                         interchanges, airports)
//   "POICATE.IDX"   genre index (genre codes 1 .. 14)
//   "POIGENRE.IDX"  detailed-genre index (three-byte codes; tables of 1-, 2- and 3-byte keys at 88, 96, 104)
//   "POIADDR.IDX"   area index (prefecture and city codes of the address data)
// An area code holds the prefecture in its low byte and the city in its upper 16 bits (0 = the whole
// prefecture); a detailed genre holds its three levels in its three low bytes, the first level lowest.
#pragma once

#include "engine/offset_list.h"
#include "engine/poi_record.h"
#include "engine/point_mesh_layer.h"
#include "map/map_viewport.h"
#include "platform/base/arrays.h"
#include "platform/base/cstring.h"

#include <cstdint>
#include <vector>

class CDC;
class CIndexFile;
class CLayerInfo;
class CMapViewport;
class CNaviCommon;
struct PoiRecordView;

constexpr int LAYER_POI = 51;

// Results of the keyword searches besides their record counts.
constexpr int POI_SEARCH_NO_CRITERION = -1;
constexpr int POI_SEARCH_INDEX_FAILED = -3;

// Sub-class argument of SearchNearbyByClass that takes every sub-class.
constexpr std::uint16_t POI_ANY_SUB_CLASS = 999;

// The largest radius of a nearby search in map units: larger radii are searched as this one.
constexpr std::int32_t POI_MAX_SEARCH_RADIUS = POINT_MAX_SEARCH_RADIUS;

// A nearby-search radius taken from a setting (a decimal number of map units): clamped to
// 0 .. POI_MAX_SEARCH_RADIUS before it is truncated, so that no value, not a number included, becomes an
// integer out of range or an unbounded mesh range.
std::int32_t PoiSearchRadiusFromSetting(double radius);

class CPoi : public CPointMeshLayer {
public:
    // Opens the data file; throws CUserException when it cannot be opened or its index read.
    CPoi(CNaviCommon* common, CString path);
    ~CPoi() override;

    // Opens the file, reads K, N and the mesh index. The open file, or null with nothing kept open when the
    // file cannot be opened, is shorter than its index says, or memory is short.
    CBoundedFile* OpenFile(CString path);
    // Closes the file when there is one and frees the mesh index.
    void CloseFile(CBoundedFile* file);

    // ---- Drawing, once per frame: PrepareDraw, Draw for each pass letter of "PLplMmCc", EndDraw.
    // Takes the cache lock for the frame and requests the meshes in view. 0 ready; 1 the style record does
    // not list layer 51 (nothing is requested or drawn this frame).
    int PrepareDraw(CMapViewport* view, CLayerInfo* sheet);
    // Draws the symbols and labels in pass 'C' (result 1); any other pass draws nothing (result 0).
    int Draw(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int flags, char pass);
    // Releases the meshes the frame did not request and the lock. Result 0.
    int EndDraw();

    // ---- Index searches. Each clears out first; limits of 0 or less set no limit.
    // Records whose reading holds the keyword (1 .. 3 characters: the keyword's own list; longer: its first
    // and last three characters, then the whole keyword in the reading), in a genre unless the genre is
    // POI_GENRE_ALL. id is the record's position in the list. The number of records; -3 when the reading
    // index, or the genre index when a genre is given, will not open.
    int SearchByKeyword(CString keyword, std::uint8_t genre, CString readingIndexPath, CString genreIndexPath,
                        int limit, CArray<PoiRecord>& out);
    // The campsite search: the records in every criterion given (genre below 255, area with a prefecture,
    // detailed genre with a first level, keyword; each with its index path), id the record's file offset.
    // With prefixOnly the reading must start with the keyword. 1 done; 0 an index would not open or memory
    // ran out.
    int SearchByCriteria(std::uint8_t genre, CString genreIndexPath, std::int32_t area, CString areaIndexPath,
                         std::int32_t detailedGenre, CString detailedGenreIndexPath, CString keyword,
                         CString readingIndexPath, int prefixOnly, int maxCount, CArray<PoiRecord>& out);
    // The records in every criterion given; id the position in the list. The number of records; -1 when no
    // criterion is given; 0 when one finds nothing.
    int SearchByKeywordGenreArea(CString keyword, CString readingIndexPath, std::uint8_t genre,
                                 CString genreIndexPath, std::int32_t area, CString areaIndexPath, int limit,
                                 CArray<PoiRecord>& out);
    // The records of a detailed genre in an area (always narrowed by the area: an area the index does not
    // hold, prefecture 0 included, finds nothing); the number of records, negative when an index will not
    // open.
    int SearchByDetailedGenreArea(std::int32_t detailedGenre, CString detailedGenreIndexPath,
                                  std::int32_t area, CString areaIndexPath, int limit,
                                  CArray<PoiRecord>& out);
    // How many records SearchByDetailedGenreArea would find, where no area (prefecture 0) counts every
    // record of the genre; negative when an index will not open.
    int CountByDetailedGenreArea(std::int32_t detailedGenre, CString detailedGenreIndexPath,
                                 std::int32_t area, CString areaIndexPath, int limit);

    // ---- Nearby searches over the cached meshes; both hold the cache lock for their run.
    // The nearest records of a genre (negative: any genre, but never records without one) within the radius,
    // nearest first, at most limit, id the rank from 1. Result 1.
    int SearchNearby(MapPoint centre, std::int32_t radius, std::int8_t genre, int limit,
                     CArray<PoiRecord>& out);
    // Every record of the class (and sub-class unless POI_ANY_SUB_CLASS) within the radius, nearest first.
    // Result 1.
    int SearchNearbyByClass(MapPoint centre, std::int32_t radius, std::int16_t classCode,
                            std::uint16_t subClass, CArray<PoiRecord>& out);

    // ---- Genre catalogue and entry lists
    // The entries below a detailed genre (0: the first level; only a first level: its second level; else
    // the third level under its first two levels). Their number; -3 when the file will not open; 0 when the
    // parent is not in the catalogue.
    int GetGenreTree(std::int32_t detailedGenre, CString cataloguePath, CArray<PoiGenreEntry>& out);
    // The entries of the list at the offset: their number; -3 when the file will not open; 0 for a
    // negative offset.
    int ReadEntryList(std::int32_t offset, CString path, CArray<PoiListEntry>& out);

    // ---- Sort orders: -1, 0, 1. Texts compare character by character as unsigned 16-bit values, a text
    // before every longer one that starts with it.
    static int CompareByReading(const PoiRecord& a, const PoiRecord& b);
    static int CompareByName(const PoiRecord& a, const PoiRecord& b);
    static int CompareByDistance(const PoiRecord& a, const PoiRecord& b);

    std::uint16_t GetKindCount() const { return m_nKindCount; }
    // The rectangle every draw record of the frame tests its points against: the view grown by 200 pixels.
    const MapRect& GetDrawRect() const { return m_DrawRect; }

    // Reads the record at a file offset into out (id and distance are left alone); false when it does not
    // lie in the file.
    bool ReadRecordAt(std::uint32_t offset, PoiRecord& out);

private:
    // The list of a keyword in the reading index (up to 3 characters: its own list; longer: the lists of its
    // first and last three characters, intersected, empty when either has no entry), sorted.
    int KeywordList(const CString& keyword, const CString& readingIndexPath, OffsetList& out);
    // The sorted list of a genre, an area or a detailed genre: its count, 0 when the key has no entry,
    // INDEX_OPEN_FAILED or INDEX_NO_MEMORY.
    int GenreList(std::uint8_t genre, const CString& path, OffsetList& out);
    int AreaList(std::int32_t area, const CString& path, OffsetList& out);
    int DetailedGenreList(std::int32_t detailedGenre, const CString& path, OffsetList& out);
    // Reads the records of the list in order, keeping those that pass the keyword test, until out holds
    // limit records; id is the list position, or the offset when idIsOffset.
    template <class Keep>
    void AppendRecords(const OffsetList& list, int limit, bool idIsOffset, Keep keep, CArray<PoiRecord>& out);
    // Calls visit(mesh code, offset in the block, record) for every record of every kind of the meshes that
    // cover the square of the radius around the centre, requesting them first when asked to.
    template <class Visit>
    void ScanAround(MapPoint centre, std::int32_t radius, std::uint32_t token, bool request, Visit visit);
    // Draws the records of one style item of the frame.
    void DrawItem(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int item);

    std::uint16_t m_nKindCount = 0; // K
    MapRect m_DrawRect{0, 0, 0, 0};
};
