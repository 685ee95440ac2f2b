// The search area: which second-level meshes of the road data a search network is built from. Either the
// precomputed corridor of the corridor file with the start-goal box, a corridor of squares along the
// straight start-goal line, or the meshes that coarse routes over a wide box pass (the two-stage search).
//
// The corridor file is outside input: its entry count, record offsets, record counts and directory indexes
// are all checked against the file and the road data before they are used.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"
#include "road/road_network.h"
#include "route/mesh_grid.h"
#include "route/route_engine.h"
#include "route/route_errors.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kMeshLevel = 2;
constexpr std::int32_t kCorridorHeaderSize = 80;
constexpr std::int32_t kCorridorEntrySize = 12;
constexpr double kCorridorSampleStep = 5000.0;
constexpr int kGapRings = 10; // rings 0 to 9 around the start and goal meshes

// The uneven box of a negative margin: wide to the east and south, where the coarse routes may swing out.
constexpr std::int32_t kWideWest = 80000;
constexpr std::int32_t kWideEast = 200000;
constexpr std::int32_t kWideSouth = 100000;
constexpr std::int32_t kWideNorth = 80000;

// The two-stage search: coarse roads first, any road near an endpoint that has none, and wider searches.
constexpr std::int16_t kCoarseClassMask = 0x1F;
constexpr std::int16_t kAnyRoadClassMask = 0x7F;
constexpr std::int32_t kCoarseMatchRadius = 1000;
constexpr std::int32_t kRetryMatchRadius = 10000;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

struct CorridorKey {
    std::uint32_t start;
    std::uint32_t goal;
};

// The meshes a box of the grid covers: the codes of its south-west and north-east meshes and how many
// columns and rows the one lies away from the other.
struct BoxMeshes {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
};

BoxMeshes MeshesOfBox(const CNaviCommon& common, const MeshGridBox& box) {
    const MapPoint southWest{box.west, box.south};
    const MapPoint northEast{box.east, box.north};
    BoxMeshes meshes;
    common.GetMeshCodeOfPoint(&southWest, kMeshLevel, &meshes.low, nullptr, nullptr);
    common.GetMeshCodeOfPoint(&northEast, kMeshLevel, &meshes.high, nullptr, nullptr);
    common.GetMeshOffset(meshes.low, meshes.high, kMeshLevel, &meshes.columns, &meshes.rows);
    return meshes;
}

// The first index entry not less than the key (both keys compared as unsigned), when it equals the key.
const std::uint8_t* FindCorridorEntry(const std::vector<std::uint8_t>& index, std::uint32_t count,
                                      const CorridorKey& key) {
    if (count == 0) {
        return nullptr;
    }
    std::uint32_t lo = 0;
    std::uint32_t hi = count - 1;
    const auto entry = [&](std::uint32_t i) { return index.data() + std::size_t{i} * kCorridorEntrySize; };
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        const std::uint32_t k1 = ReadUInt32Le(entry(mid));
        const std::uint32_t k2 = ReadUInt32Le(entry(mid) + 4);
        if (k1 < key.start || (k1 == key.start && k2 < key.goal)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    const std::uint8_t* found = entry(lo);
    return ReadUInt32Le(found) == key.start && ReadUInt32Le(found + 4) == key.goal ? found : nullptr;
}

std::uint32_t QuarterKey(std::uint32_t meshCode) {
    return (meshCode / 100) * 10 + ((meshCode % 100) / 40) * 2 + (meshCode % 10) / 4;
}

} // namespace

std::int32_t CRouteEngine::AddMeshCode(std::uint32_t meshCode, MeshCodeList& list) {
    if (std::find(list.begin(), list.end(), meshCode) != list.end()) {
        return 1;
    }
    list.push_back(meshCode);
    return 0;
}

std::int32_t CRouteEngine::CollectCorridorMeshes(const MapPoint* start, const MapPoint* goal,
                                                 std::int32_t radius, MeshCodeList& list) {
    list.clear();
    if (m_pCommon == nullptr) {
        return 0;
    }
    const double distance = m_pCommon->GetDistance(start, goal);
    const std::int64_t samples = TruncateToInt32(distance / kCorridorSampleStep) + std::int64_t{1};
    const std::int64_t dx = std::int64_t{goal->x} - start->x;
    const std::int64_t dy = std::int64_t{goal->y} - start->y;
    for (std::int64_t i = 0; i <= samples; ++i) {
        const MapPoint p{static_cast<std::int32_t>(start->x + dx * i / samples),
                         static_cast<std::int32_t>(start->y + dy * i / samples)};
        // The part of the square in the mesh grid, its meshes counted from its south-west corner: a sample
        // point may lie at the end of the 32-bit range, outside the grid.
        const std::optional<MeshGridBox> square =
            ClipToMeshGrid(std::int64_t{p.x} - radius, std::int64_t{p.y} - radius, std::int64_t{p.x} + radius,
                           std::int64_t{p.y} + radius);
        if (!square) {
            continue;
        }
        const BoxMeshes meshes = MeshesOfBox(*m_pCommon, *square);
        for (std::int32_t row = 0; row <= meshes.rows; ++row) {
            for (std::int32_t column = 0; column <= meshes.columns; ++column) {
                AddMeshCode(m_pCommon->MoveMeshCode(meshes.low, column, row, kMeshLevel), list);
            }
        }
    }
    return 0;
}

std::int32_t CRouteEngine::CollectBoxMeshes(const MapPoint* start, const MapPoint* goal, std::int32_t margin,
                                            CRoadNetwork* road, MeshCodeList& list) {
    list.clear();
    if (m_pCommon == nullptr || road == nullptr) {
        return 0;
    }
    const bool wide = margin < 0;
    // The box in the mesh grid: its corners may lie at the ends of the 32-bit range, outside the grid.
    const std::optional<MeshGridBox> box =
        ClipToMeshGrid(std::int64_t{std::min(start->x, goal->x)} - (wide ? kWideWest : margin),
                       std::int64_t{std::min(start->y, goal->y)} - (wide ? kWideSouth : margin),
                       std::int64_t{std::max(start->x, goal->x)} + (wide ? kWideEast : margin),
                       std::int64_t{std::max(start->y, goal->y)} + (wide ? kWideNorth : margin));
    if (!box) {
        return 0;
    }
    const BoxMeshes meshes = MeshesOfBox(*m_pCommon, *box);

    // The directory is sorted by mesh code: only the stretch between the box's corner codes can lie in it.
    const std::int32_t count = road->GetMeshCount();
    std::int32_t first = 0;
    while (first < count && road->GetMeshCode(first) < meshes.low) {
        ++first;
    }
    std::int32_t last = first;
    while (last < count && road->GetMeshCode(last) < meshes.high) {
        ++last;
    }
    last = std::min(last, count - 1);
    for (std::int32_t d = first; d <= last; ++d) {
        const std::uint32_t code = road->GetMeshCode(d);
        std::int32_t column = 0;
        std::int32_t row = 0;
        m_pCommon->GetMeshOffset(meshes.low, code, kMeshLevel, &column, &row);
        if (column >= 0 && column <= meshes.columns && row >= 0 && row <= meshes.rows) {
            list.push_back(code);
        }
    }
    return 0;
}

std::int32_t CRouteEngine::ReadCorridorFile(CRoadNetwork* road, const MapPoint* start, const MapPoint* goal,
                                            MeshCodeList& list) {
    if (m_pCommon == nullptr || road == nullptr || m_pCommon->FileExists(m_CorridorPath) == 0) {
        return CORRIDOR_NO_FILE;
    }
    list.clear();
    std::uint32_t s = 0;
    std::uint32_t g = 0;
    m_pCommon->GetMeshCodeOfPoint(start, kMeshLevel, &s, nullptr, nullptr);
    m_pCommon->GetMeshCodeOfPoint(goal, kMeshLevel, &g, nullptr, nullptr);

    const std::unique_ptr<FILE, FileCloser> file(_wfopen(m_CorridorPath, u"rb"));
    if (!file) {
        return CORRIDOR_CANNOT_OPEN;
    }
    const std::int64_t fileSize = StreamSize(file.get());
    const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(fileSize, 0));
    // A file too short for its header and entry count holds no corridor; only a readable version that is
    // not the road data's stops the search.
    std::uint8_t header[kCorridorHeaderSize];
    if (!ReadStreamAt(file.get(), size, 0, header, sizeof header)) {
        return CORRIDOR_NO_ENTRY;
    }
    if (ReadUInt32Le(header) != road->GetVersionWord() ||
        ReadUInt16Le(header + 4) != road->GetVersionHalf() ||
        static_cast<std::int8_t>(header[6]) != road->GetVersionByte()) {
        return CORRIDOR_OTHER_VERSION;
    }
    std::uint8_t countBytes[4];
    if (!ReadStreamAt(file.get(), size, kCorridorHeaderSize, countBytes, sizeof countBytes)) {
        return CORRIDOR_NO_ENTRY;
    }
    // The index must lie in the file: an entry count beyond it is damage, not a reason to allocate.
    const std::uint32_t count = ReadUInt32Le(countBytes);
    const std::uint64_t indexAt = kCorridorHeaderSize + sizeof countBytes;
    const std::uint64_t indexBytes = std::uint64_t{count} * kCorridorEntrySize;
    if (indexBytes > size - indexAt) {
        return CORRIDOR_NO_ENTRY;
    }
    std::vector<std::uint8_t> index;
    try {
        index.resize(static_cast<std::size_t>(indexBytes));
    } catch (CMemoryException& e) {
        e.Delete();
        return CORRIDOR_NO_MEMORY;
    }
    if (!ReadStreamAt(file.get(), size, indexAt, index.data(), index.size())) {
        return CORRIDOR_NO_ENTRY;
    }
    const std::uint8_t* entry = FindCorridorEntry(index, count, {s, g});
    if (entry == nullptr) {
        entry = FindCorridorEntry(index, count, {QuarterKey(s), QuarterKey(g)});
    }
    if (entry == nullptr) {
        entry = FindCorridorEntry(index, count, {s / 100, g / 100});
    }
    if (entry == nullptr) {
        return CORRIDOR_NO_ENTRY;
    }

    // The record: a count and that many directory indexes, all inside the file; indexes outside the
    // directory name no mesh and are passed over.
    const std::uint32_t offset = ReadUInt32Le(entry + 8);
    std::uint8_t meshCountBytes[2];
    if (!ReadStreamAt(file.get(), size, offset, meshCountBytes, sizeof meshCountBytes)) {
        return CORRIDOR_NO_ENTRY;
    }
    const std::int16_t meshCount = ReadInt16Le(meshCountBytes);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(std::max<std::int16_t>(meshCount, 0)) * 2);
    if (!ReadStreamAt(file.get(), size, std::uint64_t{offset} + 2, record.data(), record.size())) {
        return CORRIDOR_NO_ENTRY;
    }
    const std::int32_t directorySize = road->GetMeshCount();
    for (std::size_t i = 0; i < record.size(); i += 2) {
        const std::int16_t directoryIndex = ReadInt16Le(record.data() + i);
        if (directoryIndex >= 0 && directoryIndex < directorySize) {
            AddMeshCode(road->GetMeshCode(directoryIndex), list);
        }
    }

    // Close the gap between the corridor and a start or goal mesh outside it: rings of meshes around each,
    // up to the first ring that touches the corridor.
    for (const std::uint32_t centre : {s, g}) {
        bool met = false;
        for (int k = 0; k < kGapRings && !met; ++k) {
            for (int dy = -k; dy <= k; ++dy) {
                for (int dx = -k; dx <= k; ++dx) {
                    if ((dx == k || dx == -k || dy == k || dy == -k) &&
                        AddMeshCode(m_pCommon->MoveMeshCode(centre, dx, dy, kMeshLevel), list) == 1) {
                        met = true;
                    }
                }
            }
        }
    }
    return CORRIDOR_FOUND;
}

std::int32_t CRouteEngine::SearchTwoStage(const MapPoint* start, std::int32_t /*startRoadType*/,
                                          const MapPoint* goal, std::int32_t /*goalRoadType*/,
                                          double /*heading*/, std::int32_t /*matchRadius*/,
                                          double matchMaxAngle, SearchNetwork* requestNetwork,
                                          MeshCodeList& list) {
    SearchNetwork coarse;
    coarse.moveType = requestNetwork->moveType;
    coarse.conditions = requestNetwork->conditions;
    coarse.currentCondition = requestNetwork->currentCondition;
    coarse.roadNetwork = requestNetwork->roadNetwork;
    coarse.startTime = requestNetwork->startTime;
    if (const SearchCondition* condition = coarse.CurrentCondition()) {
        SetupCosts(coarse.moveType, *condition);
    }

    std::int16_t startMask = kCoarseClassMask;
    std::int16_t goalMask = kCoarseClassMask;
    std::int32_t result =
        MatchEndpoints(start, startMask, goal, goalMask, -1.0, kCoarseMatchRadius, matchMaxAngle, &coarse);
    if (result == ROUTE_ERR_NO_ROAD_AT_START || result == ROUTE_ERR_NO_ROAD_AT_GOAL) {
        (result == ROUTE_ERR_NO_ROAD_AT_START ? startMask : goalMask) = kAnyRoadClassMask;
        result =
            MatchEndpoints(start, startMask, goal, goalMask, -1.0, kRetryMatchRadius, matchMaxAngle, &coarse);
    }
    if (result != 0) {
        return result;
    }
    if (m_CancelFlag.load() == 1) {
        return ROUTE_ERR_CANCELLED;
    }

    CollectBoxMeshes(start, goal, -1, coarse.roadNetwork, list);
    const std::int32_t savedDetail = m_DetailRadius;
    const std::int32_t savedMiddle = m_MiddleRadius;
    const std::int32_t savedFar = m_FarDistance;
    const bool coarseOnly = startMask == kCoarseClassMask && goalMask == kCoarseClassMask;
    m_DetailRadius = coarseOnly ? -1 : 10000;
    m_MiddleRadius = coarseOnly ? 10000 : 30000;
    m_FarDistance = 50000;
    result = BuildNetwork(list, NETWORK_BUILD_MINIMAL, &coarse);
    m_DetailRadius = savedDetail;
    m_MiddleRadius = savedMiddle;
    m_FarDistance = savedFar;
    if (result != 0) {
        return result;
    }
    result = InsertEndpoints(&coarse);
    if (result != 0) {
        return result;
    }

    list.clear();
    AddMeshCode(coarse.start.meshCode, list);
    AddMeshCode(coarse.goal.meshCode, list);
    for (const MapPoint* point : {start, goal}) {
        std::uint32_t code = 0;
        if (m_pCommon != nullptr &&
            m_pCommon->GetMeshCodeOfPoint(point, kMeshLevel, &code, nullptr, nullptr) == 0) {
            AddMeshCode(code, list);
        }
    }

    // Every wanted route kind contributes the meshes its coarse route passes.
    for (std::size_t c = 0; c < coarse.conditions.size(); ++c) {
        coarse.currentCondition = static_cast<std::int32_t>(c);
        SetupCosts(coarse.moveType, coarse.conditions[c]);
        result = InitSearchLabels(&coarse);
        if (result != 0) {
            return result;
        }
        if (RunDijkstra(&coarse) != 0) {
            continue;
        }
        std::uint32_t lastAdded = 0;
        std::int32_t link = coarse.predecessors[static_cast<std::size_t>(coarse.goal.rootLink)];
        // A chain never holds more links than the network: the walk ends even on damaged labels.
        for (std::size_t steps = 0;
             link >= 0 && link != coarse.start.rootLink && steps < coarse.predecessors.size(); ++steps) {
            std::uint32_t code = 0;
            GetLinkOrigin(link, &coarse, &code, nullptr, nullptr);
            if (code != 0 && code != lastAdded) {
                AddMeshCode(code, list);
                lastAdded = code;
            }
            link = coarse.predecessors[static_cast<std::size_t>(link)];
        }
    }
    // The request network is built next over the list: forget the coarse network's lookups.
    ResetNetworkMemo();
    return 0;
}
