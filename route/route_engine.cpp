// The route engine's life: construction, defaults, destruction and the setters of its paths.
#include "route/route_engine.h"

#include <cstring>

namespace {

// Defaults of the engine's parameters.
constexpr std::int32_t kDefaultCostVariant = 1;
constexpr double kDefaultRoadWeight = 1.0;
constexpr std::int32_t kDefaultMatchRadius = 500;   // map units
constexpr double kDefaultMatchMaxAngle = 30.0;      // degrees
constexpr std::int32_t kDefaultFarDistance = 20000; // map units
constexpr std::int32_t kDefaultFallbackRadius = 2000;
constexpr std::int32_t kDefaultJoinDistance = 20000;

} // namespace

CRouteEngine::CRouteEngine(CNaviCommon* common) {
    SetDefaults(common);
}

// Members keep their in-class initialisers here, so the cost variant is 0 rather than 1, and the
// match radius and far distance are 0.
CRouteEngine::CRouteEngine() = default;

CRouteEngine::~CRouteEngine() {
    // Must come first: a running search owns the route slots that the next line frees, and this
    // call waits until it has returned.
    CancelSearch();
    ResetRoutes(0);
    m_IntList = {};
    CloseRevisionFile();
}

void CRouteEngine::SetDefaults(CNaviCommon* common) {
    m_pCommon = common;
    // A fresh object has no routes and no open revision file, so nothing needs freeing here.
    m_Routes.clear();
    // The selected-route pointer points into the slot vector just cleared, so it has to be dropped
    // together with the index.
    SetSelection(-1);
    m_CorridorPath.Empty();
    m_RevisionPath.Empty();
    m_CancelFlag = 0;
    m_IntList.clear();
    m_CostVariant = kDefaultCostVariant;
    m_RoadWeight = kDefaultRoadWeight;
    m_MatchRadius = kDefaultMatchRadius;
    m_MatchMaxAngle = kDefaultMatchMaxAngle;
    ResetNetworkMemo();
    // Overwritten without joining or deleting, so no worker may exist when the defaults are set.
    m_WorkerThread = nullptr;
    m_Running = 0;
    m_AreaMode = 0;
    m_DetailRadius = 0;
    m_MiddleRadius = 0;
    m_FarDistance = kDefaultFarDistance;
    m_RegulationTimeMode = 0;
    m_FallbackRadius = kDefaultFallbackRadius;
    m_JoinDistance = kDefaultJoinDistance;
    m_FixHistory.fill(GpsFix{});
    m_FixCount = 0;
    m_MatchHistory.fill(MatchedPosition{});
    m_MatchCount = 0;
    m_Matched = MatchedPosition{};
    m_DistrustCount = 0;
    m_UseGpsCourse = 0;
    // Order matters: entry 0 serves move type 1, entry 1 type 2 and entry 2 type 3.
    m_CostTables = {DefaultCostTable(ROUTE_MOVE_CAR), DefaultCostTable(ROUTE_MOVE_TYPE_2),
                    DefaultCostTable(ROUTE_MOVE_WALK)};
}

void CRouteEngine::SetCorridorFile(CString path) {
    m_CorridorPath = path;
}

void CRouteEngine::SetCostVariant(std::int32_t variant) {
    m_CostVariant = variant;
}

int CRouteEngine::CompareMeshCodes(const void* a, const void* b) {
    std::int32_t left = 0;
    std::int32_t right = 0;
    // Copying the bytes out makes no demand on the alignment of the untyped pointers.
    std::memcpy(&left, a, sizeof left);
    std::memcpy(&right, b, sizeof right);
    // Compared rather than subtracted, since a difference such as -2147483648 - 1 would overflow.
    return left < right ? -1 : (left > right ? 1 : 0);
}
