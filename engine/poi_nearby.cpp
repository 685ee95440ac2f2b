// The nearby searches of the POI layer: the records of the cached meshes around a position.
#include "common/navi_common.h"
#include "engine/poi_file.h"
#include "engine/poi_layer.h"
#include "map/mesh_area.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A hit kept by where it lies, not by a pointer: a later mesh load that runs out of memory may free the
// blocks loaded before it, so the block is looked up again when the record is read.
struct NearbyHit {
    std::uint32_t meshCode;
    std::size_t offset; // of the record in its block
    std::int32_t distance;
};

// Unlocks the layer when the search ends, by an exception too.
class CSearchLock {
public:
    CSearchLock(CMeshLayer& layer, bool releaseUnused)
        : m_Layer(layer), m_bReleaseUnused(releaseUnused), m_dwToken(layer.Lock()) {}
    ~CSearchLock() {
        if (m_bReleaseUnused) {
            m_Layer.ReleaseUnused(m_dwToken);
        }
        m_Layer.Unlock(m_dwToken);
    }
    CSearchLock(const CSearchLock&) = delete;
    CSearchLock& operator=(const CSearchLock&) = delete;
    std::uint32_t Token() const { return m_dwToken; }

private:
    CMeshLayer& m_Layer;
    bool m_bReleaseUnused;
    std::uint32_t m_dwToken;
};

// The second-level meshes that cover the square of the radius around the centre.
std::vector<std::uint32_t> MeshesAround(const CNaviCommon& common, MapPoint centre, std::int32_t radius) {
    std::vector<std::uint32_t> meshes;
    ForEachMeshAround(common, centre, radius, [&](std::uint32_t code) { meshes.push_back(code); });
    return meshes;
}

// Straight distance in whole map units.
std::int32_t DistanceBetween(MapPoint a, MapPoint b) {
    const auto dx = static_cast<double>(static_cast<std::int64_t>(a.x) - b.x);
    const auto dy = static_cast<double>(static_cast<std::int64_t>(a.y) - b.y);
    return TruncateToInt32(std::sqrt(dx * dx + dy * dy));
}

} // namespace

std::int32_t PoiSearchRadiusFromSetting(double radius) {
    if (!(radius > 0.0)) {
        return 0; // negative, or not a number
    }
    return radius >= POI_MAX_SEARCH_RADIUS ? POI_MAX_SEARCH_RADIUS : static_cast<std::int32_t>(radius);
}

template <class Visit>
void CPoi::ScanAround(MapPoint centre, std::int32_t radius, std::uint32_t token, bool request, Visit visit) {
    if (m_pCommon == nullptr) {
        return;
    }
    const std::vector<std::uint32_t> meshes = MeshesAround(*m_pCommon, centre, radius);
    if (request) {
        for (const std::uint32_t mesh : meshes) {
            RequestMesh(mesh, token);
        }
    }
    for (const std::uint32_t mesh : meshes) {
        const MeshCacheEntry* entry = GetMeshData(mesh, token);
        if (entry == nullptr) {
            continue;
        }
        const auto* block = static_cast<const std::uint8_t*>(entry->pData);
        for (int kind = 0; kind < m_nKindCount; ++kind) {
            CPoiKindWalk walk(block, entry->size, m_nKindCount, kind);
            PoiRecordView record;
            while (walk.Next(&record)) {
                visit(mesh, static_cast<std::size_t>(record.head - block), record);
            }
        }
    }
}

int CPoi::SearchNearby(MapPoint centre, std::int32_t radius, std::int8_t genre, int limit,
                       CArray<PoiRecord>& out) {
    out.RemoveAll();
    if (radius < 0) {
        return 1; // no distance is negative
    }
    radius = std::min(radius, POI_MAX_SEARCH_RADIUS);
    {
        const CSearchLock lock(*this, true);
        std::vector<NearbyHit> hits;
        ScanAround(centre, radius, lock.Token(), true,
                   [&](std::uint32_t mesh, std::size_t offset, const PoiRecordView& record) {
                       const std::uint8_t recordGenre = record.Genre();
                       if (recordGenre == POI_GENRE_NONE || (genre >= 0 && recordGenre != genre)) {
                           return;
                       }
                       const std::int32_t distance = DistanceBetween(record.Position(), centre);
                       if (distance <= radius) {
                           hits.push_back(NearbyHit{mesh, offset, distance});
                       }
                   });
        std::stable_sort(hits.begin(), hits.end(),
                         [](const NearbyHit& a, const NearbyHit& b) { return a.distance < b.distance; });
        // Only the nearest are made into records: twice the limit, of which the limit is kept.
        const std::size_t keep = limit > 0 ? 2 * static_cast<std::size_t>(limit) : 0;
        if (hits.size() > keep) {
            hits.resize(keep);
        }
        for (std::size_t rank = 0; rank < hits.size(); ++rank) {
            const NearbyHit& hit = hits[rank];
            const MeshCacheEntry* entry = GetMeshData(hit.meshCode, lock.Token());
            PoiRecordView view;
            if (entry == nullptr || hit.offset >= entry->size ||
                !ViewPoiRecord(static_cast<const std::uint8_t*>(entry->pData) + hit.offset,
                               entry->size - hit.offset, &view)) {
                continue;
            }
            PoiRecord record;
            FillPoiRecord(view, record);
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
    radius = std::min(radius, POI_MAX_SEARCH_RADIUS);
    {
        const CSearchLock lock(*this, false);
        ScanAround(centre, radius, lock.Token(), false,
                   [&](std::uint32_t, std::size_t, const PoiRecordView& record) {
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
                       hit.id = static_cast<std::int32_t>(out.GetSize() + 1);
                       hit.distance = distance;
                       out.Add(hit);
                   });
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PoiRecord& a, const PoiRecord& b) { return CompareByDistance(a, b) < 0; });
    return 1;
}
