/*
 * Serves travel items from the open data file: single records by file offset, items near a point,
 * and their photos. Reads by offset go through ReadRecord, then the parsers of
 * engine/travel_file.h. The nearby search walks mesh blocks under the cache lock, first collecting
 * light hits and then decoding only those that survive sorting and the limit. Photo paths are
 * built on the folder that the constructor takes from the data file's path.
 */
#include "engine/travel_layer.h"

#include "common/navi_common.h"
#include "common/truncate.h"
#include "engine/reading_keyword.h"
#include "engine/travel_file.h"
#include "platform/base/exceptions.h"

#include <algorithm>
#include <vector>

CTravel::CTravel(CNaviCommon* common, CString path) {
    m_pCommon = common;
    // The backslash is kept, so the folder can be put straight in front of a photo path. A path
    // without one gives an empty folder, and photo paths are then relative.
    const int slash = path.ReverseFind(u'\\');
    m_strFolder = slash < 0 ? CString() : path.Left(slash + 1);
    // A constructor that throws does not get its own destructor run, so OpenFile has to clean up
    // after itself when it fails.
    if (OpenFile(path) == nullptr) {
        AfxThrowUserException();
    }
}

CTravel::~CTravel() {
    CloseFile(&m_File);
}

CBoundedFile* CTravel::OpenFile(CString path) {
    CBoundedFile* file = OpenDataFile(path);
    if (file == nullptr) {
        return nullptr;
    }
    if (!ReadMeshIndex(TRAVEL_MESH_COUNT_AT)) {
        CloseFile(file);
        return nullptr;
    }
    return file;
}

void CTravel::CloseFile(CBoundedFile* file) {
    CloseDataFile(file);
}

int CTravel::ReadResult(std::int32_t offset, TravelResult& out) {
    if (offset < 0) {
        return 0;
    }
    // TravelRecordSize tells ReadRecord the full length from the head, as the texts vary in size.
    const std::span<const std::uint8_t> bytes =
        ReadRecord(static_cast<std::uint64_t>(offset), TRAVEL_RECORD_HEAD_SIZE, TravelRecordSize);
    TravelRecordView view;
    if (bytes.empty() || !ViewTravelRecord(bytes.data(), bytes.size(), &view)) {
        return 0;
    }
    FillTravelResult(view, out);
    // FillTravelResult leaves the distance alone, and the caller's item may still carry one from a
    // nearby search.
    out.distance = 0;
    return 1;
}

int CTravel::GetDetail(std::int8_t category, std::int32_t detailOffset, TravelDetail& out) {
    const auto kind = static_cast<std::uint8_t>(category);
    const std::size_t headSize = TravelDetailHeadSize(kind);
    if (category < 0 || headSize == 0 || detailOffset < 0) {
        return 0;
    }
    // The size callback receives only the head, so the lambda carries the category that selects
    // the layout.
    const std::span<const std::uint8_t> bytes =
        ReadRecord(static_cast<std::uint64_t>(detailOffset), headSize,
                   [kind](const std::uint8_t* head) { return TravelDetailSize(kind, head); });
    return !bytes.empty() && ParseTravelDetail(kind, bytes.data(), bytes.size(), out) ? 1 : 0;
}

int CTravel::SearchNearby(MapPoint centre, std::int32_t radius, std::int8_t category, int limit,
                          CArray<TravelResult>& out) {
    out.RemoveAll();
    if (radius < 0 || m_pCommon == nullptr) {
        return 1; // no distance is negative
    }
    // A larger radius is cut without notice, so items beyond the maximum are not found.
    radius = std::min(radius, POINT_MAX_SEARCH_RADIUS);
    // Held until the return, because the second pass goes back to the cached blocks by mesh and
    // offset.
    const CSearchLock lock(*this, true);
    std::vector<MeshHit> hits;
    ForEachBlockAround(centre, radius, lock.Token(), true,
                       [&](std::uint32_t mesh, const std::uint8_t* block, std::size_t size) {
                           CTravelBlockWalk walk(block, size);
                           TravelRecordView record;
                           std::size_t offset = 0;
                           while (walk.Next(&record, &offset)) {
                               if (category != TRAVEL_ALL_CATEGORIES && record.Category() != category) {
                                   continue;
                               }
                               const MapPoint at = record.Position();
                               const std::int32_t distance =
                                   TruncateToInt32(m_pCommon->GetDistance(&centre, &at));
                               // The integer compared here is the one sorted by and handed out, so
                               // no result shows a distance above the radius.
                               if (distance <= radius) {
                                   hits.push_back(MeshHit{mesh, offset, distance});
                               }
                           }
                       });
    SortByDistance(hits);
    // Cutting after the sort keeps the nearest. Five hits with a limit of 3 leave 3; a limit of -2
    // counts as 0 and leaves none.
    hits.resize(std::min(hits.size(), static_cast<std::size_t>(std::max(limit, 0))));
    for (const MeshHit& hit : hits) {
        std::size_t available = 0;
        const std::uint8_t* bytes = HitBytes(hit, lock.Token(), &available);
        TravelRecordView view;
        // A hit whose bytes can't be had again is dropped and not replaced, so the result may be
        // shorter than the limit.
        if (bytes == nullptr || !ViewTravelRecord(bytes, available, &view)) {
            continue;
        }
        TravelResult item;
        FillTravelResult(view, item);
        item.distance = hit.distance;
        out.Add(item);
    }
    return 1;
}

CString CTravel::GetPhotoPath(const TravelResult& item) const {
    if (item.photo.IsEmpty()) {
        return CString();
    }
    return m_strFolder + TravelPhotoFolder(item.category) + item.photo;
}

CImageObject* CTravel::GetPhoto(const TravelResult& item) {
    const CString path = GetPhotoPath(item);
    if (m_pCommon == nullptr || path.IsEmpty()) {
        return nullptr;
    }
    // Only CUserException becomes a null photo; other exceptions reach the caller.
    try {
        return m_pCommon->m_ImageCache.GetImage(path);
    } catch (CUserException& e) {
        e.Delete(); // a photo that cannot be decoded is not shown
        return nullptr;
    }
}

int CTravel::CompareByReading(const TravelResult& a, const TravelResult& b) {
    return CompareTexts(a.reading, b.reading);
}

int CTravel::CompareByName(const TravelResult& a, const TravelResult& b) {
    return CompareTexts(a.name, b.name);
}

// Items from ReadResult have distance 0 and tie here, so this order is of use for SearchNearby
// results.
int CTravel::CompareByDistance(const TravelResult& a, const TravelResult& b) {
    return CompareNumbers(a.distance, b.distance);
}
