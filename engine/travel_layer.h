// CTravel: the layer of the travel guide (layer 61): sightseeing spots, lodgings and hot springs with their
// detail records and photos. It keeps the travel data file (engine/travel_file.h) open for its whole life
// and loads its mesh blocks into the mesh cache for the nearby search; it draws nothing.
//
// The searches read small index files beside the data file (engine/index_file.h), whose lists are the
// record offsets of the items, stored ascending and intersected as stored:
//   "GUIDEBOOK.IDX"  reading index (keys of 1 to 3 characters)
//   "CATEGORY.IDX"   category index (i8 count at 80, entries {i8 category, count, list offset} from 81)
//   "REGION.IDX"     region index (prefecture table at 80, city table at 88; the area codes of the address
//                    data)
//   guide-code index (no file of the guide's folder): tables of {i32 code, count, list offset} at 88, 96 and
//                    104 for first-level codes (divisible by 1,000,000), second-level codes (divisible by
//                    1,000) and the others
// and the guide-code catalogue is a catalogue file (engine/catalogue_file.h) keyed by i32 codes.
//
// Photos lie in the image archives "S\QXIMG.DAT" (sightseeing), "H\QXIMG.DAT" (lodging) and "O\QXIMG.DAT"
// (hot springs) beside the data file, registered with the image cache of the common services at start-up.
#pragma once

#include "engine/point_mesh_layer.h"
#include "engine/travel_record.h"
#include "platform/base/arrays.h"
#include "platform/base/cstring.h"

#include <cstdint>

class CImageObject;
class CNaviCommon;

constexpr int LAYER_TRAVEL = 61;

// Arguments of the searches that leave their criterion out.
constexpr std::uint8_t TRAVEL_NO_CATEGORY = 255;
constexpr std::uint8_t TRAVEL_NO_PREFECTURE = 255;
constexpr std::int16_t TRAVEL_NO_CITY = -1; // the whole prefecture
constexpr std::int32_t TRAVEL_NO_GUIDE_CODE = -1;
constexpr std::int8_t TRAVEL_ALL_CATEGORIES = -1;

class CTravel : public CPointMeshLayer {
public:
    // Opens the data file; throws CUserException when it cannot be opened or its index read.
    CTravel(CNaviCommon* common, CString path);
    ~CTravel() override;

    // Opens the file and reads N and the mesh index. The open file, or null with nothing kept open when the
    // file cannot be opened, is shorter than its index says, or memory is short.
    CBoundedFile* OpenFile(CString path);
    // Closes the file when there is one and frees the mesh index.
    void CloseFile(CBoundedFile* file);

    // The items in every criterion given, each with its index: a category (not TRAVEL_NO_CATEGORY), a
    // prefecture (not TRAVEL_NO_PREFECTURE) with a city or TRAVEL_NO_CITY, a guide code (not
    // TRAVEL_NO_GUIDE_CODE), a keyword. A keyword of more than three characters must also appear whole in
    // the reading. Items follow the order of the lists; maxCount of 0 or less sets no limit. 1 done
    // (possibly with nothing found); 0 an index would not open or memory ran out (out empty).
    int Search(std::uint8_t category, CString categoryIndexPath, std::uint8_t prefecture, std::int16_t city,
               CString regionIndexPath, std::int32_t guideCode, CString guideCodeIndexPath, CString keyword,
               CString readingIndexPath, int maxCount, CArray<TravelResult>& out);
    // The nearest items of a category (TRAVEL_ALL_CATEGORIES: any) within the radius around the centre, at
    // most limit, nearest first, with their distances. Holds the cache lock for its run. Result 1.
    int SearchNearby(MapPoint centre, std::int32_t radius, std::int8_t category, int limit,
                     CArray<TravelResult>& out);
    // The detail record at the offset (an item's detailOffset) as the record of the category. 1 read; 0 for a
    // category without details or a record that does not lie in the file, out untouched then.
    int GetDetail(std::int8_t category, std::int32_t detailOffset, TravelDetail& out);
    // The item whose record lies at the offset (distance 0). 1 read; 0 when it does not lie in the file,
    // out untouched then.
    int ReadResult(std::int32_t offset, TravelResult& out);
    // The entries of the guide-code catalogue below a code: 0 the first level; a first-level code its
    // second level; a second-level code its third level. 1 when the catalogue opened (out may be empty: a
    // code not in the catalogue), 0 when it would not open.
    int GetCodeTree(std::int32_t guideCode, CString cataloguePath, CArray<TravelCodeEntry>& out);

    // The full name of an item's photo (the folder of the data file, the category's photo folder, the file
    // name); empty when the item has none.
    CString GetPhotoPath(const TravelResult& item) const;
    // The item's photo from the image cache of the common services, with one reference the caller gives
    // back (CImageCache::ReleaseImage); null when the item has none or its archive lacks or cannot decode it.
    CImageObject* GetPhoto(const TravelResult& item);

    // ---- Sort orders: -1, 0, 1. Texts compare character by character as unsigned 16-bit values.
    static int CompareByReading(const TravelResult& a, const TravelResult& b);
    static int CompareByName(const TravelResult& a, const TravelResult& b);
    static int CompareByDistance(const TravelResult& a, const TravelResult& b);

private:
    CString m_strFolder; // of the data file, with its backslash
};
