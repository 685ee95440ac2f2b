// The nearby searches of the POI layer: the records of the cached meshes around a position.
#include "common/navi_common.h"
#include "engine/poi_file.h"
#include "engine/poi_layer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Straight distance in whole map units.
std::int32_t DistanceBetween(MapPoint a, MapPoint b) {
    // Widened to 64 bits before subtracting, so that coordinates far apart cannot overflow.
    // Offsets of 3 and 4 give 5; fractions are cut off.
    const auto dx = static_cast<double>(static_cast<std::int64_t>(a.x) - b.x);
    const auto dy = static_cast<double>(static_cast<std::int64_t>(a.y) - b.y);
    return TruncateToInt32(std::sqrt(dx * dx + dy * dy));
}

} // namespace

std::int32_t PoiSearchRadiusFromSetting(double radius) {
    // Negated on purpose: every comparison with NaN is false, so a plain "radius <= 0.0" would let
    // NaN through to the cast.
    if (!(radius > 0.0)) {
        return 0; // negative, or not a number
    }
    // The limit is tested before the cast, because converting a double beyond the integer's range
    // is undefined. 12.9 becomes 12.
    return radius >= POI_MAX_SEARCH_RADIUS ? POI_MAX_SEARCH_RADIUS : static_cast<std::int32_t>(radius);
}

template <class Visit>
void CPoi::ScanAround(MapPoint centre, std::int32_t radius, std::uint32_t token, bool request, Visit visit) {
    ForEachBlockAround(centre, radius, token, request,
                       [&](std::uint32_t mesh, const std::uint8_t* block, std::size_t size) {
                           for (int kind = 0; kind < m_nKindCount; ++kind) {
                               CPoiKindWalk walk(block, size, m_nKindCount, kind);
                               PoiRecordView record;
                               while (walk.Next(&record)) {
                                   // The byte offset from the block start, unlike the view's
                                   // pointer, can be kept: SearchNearby stores it with the mesh
                                   // code and finds the record again through HitBytes.
                                   visit(mesh, static_cast<std::size_t>(record.head - block), record);
                               }
                           }
                       });
}

// Works in two steps: the scan gathers small hits, then records with their texts are built for the
// nearest ones only. A limit of 0 or less returns nothing here, whereas the index searches take it
// as no limit.
int CPoi::SearchNearby(MapPoint centre, std::int32_t radius, std::int8_t genre, int limit,
                       CArray<PoiRecord>& out) {
    out.RemoveAll();
    if (radius < 0) {
        return 1; // no distance is negative
    }
    radius = std::min(radius, POINT_MAX_SEARCH_RADIUS);
    {
        // Held over both the scan and the HitBytes calls, which use the same token.
        const CSearchLock lock(*this, true);
        std::vector<MeshHit> hits;
        ScanAround(centre, radius, lock.Token(), true,
                   [&](std::uint32_t mesh, std::size_t offset, const PoiRecordView& record) {
                       const std::uint8_t recordGenre = record.Genre();
                       // Records without a genre are dropped first, so asking for genre 0 finds
                       // nothing.
                       if (recordGenre == POI_GENRE_NONE || (genre >= 0 && recordGenre != genre)) {
                           return;
                       }
                       const std::int32_t distance = DistanceBetween(record.Position(), centre);
                       // The scanned meshes cover a square, so points in its corners are dropped
                       // here.
                       if (distance <= radius) {
                           hits.push_back(MeshHit{mesh, offset, distance});
                       }
                   });
        SortByDistance(hits);
        // Only the nearest are made into records: twice the limit, of which the limit is kept.
        const std::size_t keep = limit > 0 ? 2 * static_cast<std::size_t>(limit) : 0;
        // With a limit of 10, up to 20 hits stay; the spare ones replace hits whose bytes cannot
        // be viewed below.
        if (hits.size() > keep) {
            hits.resize(keep);
        }
        for (std::size_t rank = 0; rank < hits.size(); ++rank) {
            const MeshHit& hit = hits[rank];
            std::size_t available = 0;
            const std::uint8_t* bytes = HitBytes(hit, lock.Token(), &available);
            PoiRecordView view;
            if (bytes == nullptr || !ViewPoiRecord(bytes, available, &view)) {
                continue;
            }
            PoiRecord record;
            FillPoiRecord(view, record);
            // The rank counts skipped hits too: if the second fails, the ids run 1, 3, 4.
            record.id = static_cast<std::int32_t>(rank + 1);
            record.distance = hit.distance;
            out.Add(record);
        }
    }
    if (limit > 0 && out.GetSize() > limit) {
        out.SetSize(limit);
    }
    return 1;
}

int CPoi::SearchNearbyByClass(MapPoint centre, std::int32_t radius, std::int16_t classCode,
                              std::uint16_t subClass, CArray<PoiRecord>& out) {
    out.RemoveAll();
    if (radius < 0) {
        return 1;
    }
    radius = std::min(radius, POINT_MAX_SEARCH_RADIUS);
    {
        const CSearchLock lock(*this, false);
        // No meshes are requested, so the search answers from what the cache already holds.
        ScanAround(centre, radius, lock.Token(), false,
                   [&](std::uint32_t, std::size_t, const PoiRecordView& record) {
                       // The signed argument is compared by its 16-bit pattern: -1 matches 65535.
                       if (record.ClassCode() != static_cast<std::uint16_t>(classCode) ||
                           (subClass != POI_ANY_SUB_CLASS && record.SubClass() != subClass)) {
                           return;
                       }
                       const MapPoint at = record.Position();
                       const std::int32_t distance = TruncateToInt32(m_pCommon->GetDistance(&centre, &at));
                       if (distance > radius) {
                           return;
                       }
                       PoiRecord hit;
                       FillPoiRecord(record, hit);
                       // Numbered in scan order before the sort below, so the id is not the
                       // distance rank.
                       hit.id = static_cast<std::int32_t>(out.GetSize() + 1);
                       hit.distance = distance;
                       out.Add(hit);
                   });
    }
    // Stable, so records at equal distance keep their scan order.
    std::stable_sort(out.begin(), out.end(),
                     [](const PoiRecord& a, const PoiRecord& b) { return CompareByDistance(a, b) < 0; });
    return 1;
}
