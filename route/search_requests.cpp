// Search requests: a search or re-route run on the calling thread or on a worker thread that posts its
// result to a window, the retries of a search, the filling of the route slots, and cancelling.
//
// While a request runs, its worker owns the route slots, the search network and the cost parameters; the
// route queries answer "no route" meanwhile, so the user-interface thread never sees a half-built route.
// The worker clears the running flag only after its last use of the engine, and every request and the
// destructor join the worker before the engine goes on without it. A cancel waits likewise for a search
// that runs on the thread of its caller, by that search's signal.
#include "platform/base/kernel_object.h"
#include "platform/windows/message_queue.h"
#include "road/road_records.h"
#include "route/route_engine.h"
#include "route/route_errors.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr std::int32_t kWideAreaMode = 4;

// The start of a route that begins away from the car: where it begins, on the first link of the road data
// it drives (a link cut at a mesh edge is joined there by a link of no mesh's own).
void BeginAtTheRoute(const RouteRecord& route, RouteEndpoint* start) {
    const auto first = std::find_if(route.nodes.begin(), route.nodes.end(),
                                    [](const RouteNode& node) { return node.linkIndex >= 0; });
    if (first == route.nodes.end() || route.points.empty()) {
        return;
    }
    start->meshCode = first->meshCode;
    start->linkIndex = first->linkIndex;
    start->roadClass = RoadClassOf(first->attribute);
    start->footPoint = route.points.front().point;
    start->segmentIndex = -1;
    start->offset = 0;
    start->segmentBearing = -1.0;
    start->distance = 0.0;
    start->headingMatch = first->direction;
    start->heading = -1.0;
}

// Marks a search of an engine as running on this thread for the mark's life: the marks of a thread form a
// chain, the innermost first (a hook of one engine's search may search with another engine). A cancel asked
// on a thread that runs the engine's search comes from inside that search, from a hook or callback it calls,
// and must not wait for it. Thread-local: no lock, and no other thread ever reads a mark.
class CThreadSearchMark {
public:
    explicit CThreadSearchMark(const CRouteEngine* engine) : m_engine(engine), m_outer(t_innermost) {
        t_innermost = this;
    }
    ~CThreadSearchMark() { t_innermost = m_outer; }
    CThreadSearchMark(const CThreadSearchMark&) = delete;
    CThreadSearchMark& operator=(const CThreadSearchMark&) = delete;

    static bool RunsOnThisThread(const CRouteEngine* engine) {
        for (const CThreadSearchMark* mark = t_innermost; mark != nullptr; mark = mark->m_outer) {
            if (mark->m_engine == engine) {
                return true;
            }
        }
        return false;
    }

private:
    static thread_local const CThreadSearchMark* t_innermost;
    const CRouteEngine* m_engine;
    const CThreadSearchMark* m_outer;
};

thread_local const CThreadSearchMark* CThreadSearchMark::t_innermost = nullptr;

} // namespace

bool CRouteEngine::WantsWideRetry(std::int32_t result, const SearchNetwork& network) {
    return (result == ROUTE_ERR_NOT_REACHED || result == ROUTE_ERR_NO_MEMORY) &&
           network.areaModeUsed != kWideAreaMode;
}

std::int32_t CRouteEngine::StartSearch(CRoadNetwork* road, const MapPoint* start, std::int32_t startRoadType,
                                       const MapPoint* goal, std::int32_t goalRoadType, const MapPoint* via,
                                       const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                                       double heading, std::int32_t moveType,
                                       const std::vector<SearchCondition>& conditions, std::int64_t time,
                                       HWND window) {
    if (IsSearching()) {
        return ROUTE_ERR_BUSY;
    }
    JoinWorker();
    m_CancelFlag = 0;
    m_Running = 1;
    m_Request =
        RouteSearchRequest{road,     *start,  startRoadType, *goal,      goalRoadType, via,   viaRoadTypes,
                           viaCount, heading, moveType,      conditions, time,         window};
    return StartWorker(&CRouteEngine::SearchWorker);
}

std::int32_t CRouteEngine::StartReroute(CRoadNetwork* road, const MapPoint* position,
                                        std::int32_t startRoadType, const MapPoint* via,
                                        const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                                        double heading, std::int64_t time, HWND window) {
    if (IsSearching()) {
        return ROUTE_ERR_BUSY;
    }
    JoinWorker();
    // A cancel of an earlier request must not stop this one at its first check and drop the route.
    m_CancelFlag = 0;
    m_Running = 1;
    m_Request = RouteSearchRequest{};
    m_Request.roadNetwork = road;
    m_Request.start = *position;
    m_Request.startRoadType = startRoadType;
    m_Request.via = via;
    m_Request.viaRoadTypes = viaRoadTypes;
    m_Request.viaCount = viaCount;
    m_Request.heading = heading;
    m_Request.time = time;
    m_Request.window = window;
    return StartWorker(&CRouteEngine::RerouteWorker);
}

std::int32_t CRouteEngine::StartWorker(AFX_THREADPROC procedure) {
    CWinThread* thread = AfxBeginThread(procedure, this, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    if (thread == nullptr) {
        m_Request = RouteSearchRequest{};
        m_Running = 0;
        return ROUTE_ERR_NO_MEMORY;
    }
    // Kept, not self-deleting, so that the engine can wait for the thread's very end.
    thread->m_bAutoDelete = FALSE;
    m_WorkerThread = thread;
    thread->ResumeThread();
    return 0;
}

UINT CRouteEngine::SearchWorker(LPVOID parameter) {
    auto* engine = static_cast<CRouteEngine*>(parameter);
    const CThreadSearchMark mark(engine);
    const RouteSearchRequest& r = engine->m_Request;
    engine->FinishWorker(engine->RunSearchRoutes(r.roadNetwork, &r.start, r.startRoadType, &r.goal,
                                                 r.goalRoadType, r.viaCount, r.heading, r.moveType,
                                                 r.conditions, r.time));
    return 1;
}

UINT CRouteEngine::RerouteWorker(LPVOID parameter) {
    auto* engine = static_cast<CRouteEngine*>(parameter);
    const CThreadSearchMark mark(engine);
    const RouteSearchRequest& r = engine->m_Request;
    engine->FinishWorker(
        engine->RunReroute(r.roadNetwork, &r.start, r.startRoadType, r.viaCount, r.heading, r.time));
    return 1;
}

void CRouteEngine::FinishWorker(std::int32_t result) {
    const HWND window = m_Request.window;
    m_Request = RouteSearchRequest{};
    m_Running.store(0, std::memory_order_release);
    // From here on the engine may be gone: only the copied window is used.
    PostMessage(window, ROUTE_COMPLETE_MSG, static_cast<WPARAM>(result), ROUTE_COMPLETE_TAG);
}

void CRouteEngine::JoinWorker() {
    if (m_WorkerThread == nullptr) {
        return;
    }
    WaitForSingleObject(m_WorkerThread->m_hThread, INFINITE);
    delete m_WorkerThread;
    m_WorkerThread = nullptr;
}

// The waits are for the end of a search called on another thread, by its signal, and for the end of the
// worker's thread; both come after the search's last use of the engine. A wait in steps of Sleep would move
// a virtual clock on. Asked on the thread of a running search (the worker's, or a caller's), from a hook or
// callback inside it, the cancel only sets the flag: that search stops at its next check, and a wait here
// would be a wait for itself.
std::int32_t CRouteEngine::CancelSearch() {
    {
        // The flag is set under the lock that a search's start takes: a search that starts after it clears
        // it and is not waited for, one that started before sees it at its next check.
        std::unique_lock lock(m_CallerSearchMutex);
        m_CancelFlag = 1;
        if (CThreadSearchMark::RunsOnThisThread(this)) {
            return 1;
        }
        m_CallerSearchEnded.wait(lock, [this] { return m_CallerSearches == 0; });
    }
    JoinWorker();
    // A worker clears the running flag itself; a caller's search that starts meanwhile keeps it set.
    std::lock_guard lock(m_CallerSearchMutex);
    if (m_CallerSearches == 0) {
        m_Running = 0;
    }
    return 1;
}

std::int32_t CRouteEngine::RunCallerSearch(const std::function<std::int32_t()>& search) {
    {
        std::lock_guard lock(m_CallerSearchMutex);
        m_CancelFlag = 0;
        m_Running = 1;
        ++m_CallerSearches;
    }
    const CThreadSearchMark mark(this);
    // The end is signalled on every way out, an exception's too, so that a cancel never waits for ever. It
    // is signalled under the lock: a cancel that waits may free the engine as soon as it has the lock back.
    const auto end = [this] {
        std::lock_guard lock(m_CallerSearchMutex);
        if (--m_CallerSearches == 0) {
            m_Running = 0;
        }
        m_CallerSearchEnded.notify_all();
    };
    std::int32_t result = 0;
    try {
        result = search();
    } catch (...) {
        end();
        throw;
    }
    end();
    return result;
}

std::int32_t CRouteEngine::SearchRoutes(CRoadNetwork* road, const MapPoint* start, std::int32_t startRoadType,
                                        const MapPoint* goal, std::int32_t goalRoadType, const MapPoint*,
                                        const std::int32_t*, std::int32_t viaCount, double heading,
                                        std::int32_t moveType, const std::vector<SearchCondition>& conditions,
                                        std::int64_t time) {
    return RunCallerSearch([&] {
        return RunSearchRoutes(road, start, startRoadType, goal, goalRoadType, viaCount, heading, moveType,
                               conditions, time);
    });
}

std::int32_t CRouteEngine::Reroute(CRoadNetwork* road, const MapPoint* position, std::int32_t startRoadType,
                                   const MapPoint*, const std::int32_t*, std::int32_t viaCount,
                                   double heading, std::int64_t time) {
    return RunCallerSearch(
        [&] { return RunReroute(road, position, startRoadType, viaCount, heading, time); });
}

std::int32_t CRouteEngine::RunSearchRoutes(CRoadNetwork* road, const MapPoint* start,
                                           std::int32_t startRoadType, const MapPoint* goal,
                                           std::int32_t goalRoadType, std::int32_t viaCount, double heading,
                                           std::int32_t moveType,
                                           const std::vector<SearchCondition>& conditions,
                                           std::int64_t time) {
    const auto n = static_cast<std::int32_t>(conditions.size());
    if (viaCount != 0) {
        // Via points are not searched: say so rather than leave empty slots behind a success.
        ResetRoutes(0);
        return ROUTE_ERR_VIA_POINTS;
    }
    SearchNetwork network;
    ResetSearchNetwork(&network);
    network.start.requestedPoint = *start;
    network.start.heading = heading;
    network.goal.requestedPoint = *goal;
    network.moveType = moveType;
    network.conditions = conditions;
    network.startTime = time;
    network.rerouteJoin = 0;
    network.roadNetwork = road;
    ResetRoutes(n);
    // Where the searches start: moved on by the retries of a start from which the search gets stuck.
    MapPoint from = *start;
    std::int32_t fromRoadType = startRoadType;
    double fromHeading = heading;
    std::int32_t first = -1;
    std::int32_t r = 0;
    // Whether a way to the goal exists, and so how a search for it fails, depends on the links a condition
    // lets the car enter and, with a time, on when it comes to the regulations in force then, not on the
    // costs: without a time, a later condition that enters the same links fails as an earlier one failed.
    std::vector<std::pair<SearchCondition, std::int32_t>> noWay;
    const auto entersTheSame = [](const SearchCondition& a, const SearchCondition& b) {
        return (a.option == 0) == (b.option == 0) && a.goalSide == b.goalSide;
    };
    for (std::int32_t i = 0; i < n; ++i) {
        RouteRecord& slot = m_Routes[static_cast<std::size_t>(i)];
        const auto search = [&] {
            return SearchOne(&from, fromRoadType, goal, goalRoadType, fromHeading, m_MatchRadius,
                             m_MatchMaxAngle, nullptr, &network);
        };
        m_AreaMode = 0;
        network.currentCondition = i;
        const SearchCondition& condition = conditions[static_cast<std::size_t>(i)];
        const auto failed = std::find_if(noWay.begin(), noWay.end(), [&](const auto& earlier) {
            return entersTheSame(earlier.first, condition);
        });
        // Each condition starts where the car is, as it would alone: another condition may enter links this
        // one may not, or reach a node by another way (a network built round the same start is taken as it
        // is, its labels made anew).
        r = failed != noWay.end() ? failed->second
                                  : SearchFromTheCar(*start, startRoadType, heading, &network, &from,
                                                     &fromRoadType, &fromHeading, search);
        if (time == 0 && (r == ROUTE_ERR_NOT_REACHED || r == ROUTE_ERR_STUCK_AT_START)) {
            noWay.emplace_back(condition, r);
        }
        FreeQueueBuckets(network.queue);
        if (r == 0) {
            r = MakeRoute(&network, &slot);
            if (r != 0) {
                ReleaseSearchNetwork(&network);
                return r;
            }
            if (first == -1) {
                first = i;
            }
        } else {
            slot.FreeArrays();
            slot.start = network.start;
        }
        slot.goal = network.goal;
        slot.moveType = moveType;
        slot.condition = conditions[static_cast<std::size_t>(i)];
    }
    ReleaseSearchNetwork(&network);
    if (first == -1) {
        ResetRoutes(0);
        return r;
    }
    SetSelection(first);
    return 0;
}

std::int32_t CRouteEngine::SearchFromTheCar(const MapPoint& car, std::int32_t carRoadType, double carHeading,
                                            SearchNetwork* network, MapPoint* from,
                                            std::int32_t* fromRoadType, double* fromHeading,
                                            const std::function<std::int32_t()>& search) {
    // Where the car is, with a heading: whatever the retries moved is put back.
    const auto fromTheCar = [&](double heading) {
        *from = car;
        *fromRoadType = carRoadType;
        *fromHeading = heading;
        network->start.heading = heading;
        network->wayToStart.clear();
        network->streetsAround.reset();
        network->streetWithoutHeading.reset();
        network->startIsTheCar = true;
    };
    // The search and its retries, and the search over the wider area where it did not reach the goal. A
    // search that never came to the edge of its area found everything the car may reach: a wider area would
    // find nothing more.
    const auto searchWithRetries = [&] {
        std::int32_t r = search();
        r = RetryStuckStart(r, network, from, fromRoadType, fromHeading, search);
        const bool shut =
            r == ROUTE_ERR_NOT_REACHED && network->rerouteGoalNode == -1 && !ReachedTheAreaEdge(network);
        if (WantsWideRetry(r, *network) && !shut) {
            FreeQueueBuckets(network->queue);
            ReleaseSearchNetwork(network);
            const std::int32_t mode = m_AreaMode;
            m_AreaMode = kWideAreaMode;
            r = search();
            m_AreaMode = mode;
        }
        return r;
    };
    fromTheCar(carHeading);
    std::int32_t r = searchWithRetries();
    // A heading never costs a route: where the car's heading leads nowhere, whatever the reason, it turns
    // round where it stands. The start is matched and split again on a network built anew, so that its pieces
    // keep the link's own one-way; a car found on a narrow street stays on it.
    if ((r == ROUTE_ERR_STUCK_AT_START || r == ROUTE_ERR_NOT_REACHED) && carHeading != -1.0 &&
        HeadingClosesAWay(*network)) {
        const bool onItsStreet = network->startOnStreet && network->start.requestedPoint.x == car.x &&
                                 network->start.requestedPoint.y == car.y;
        const RouteEndpoint street = network->start;
        fromTheCar(-1.0);
        if (onItsStreet) {
            network->streetWithoutHeading = street;
        }
        r = searchWithRetries();
    }
    return r;
}

bool CRouteEngine::HeadingClosesAWay(const SearchNetwork& network) {
    // Where the car was started: its heading kept, on a link it may drive either way, whose search did not
    // turn it round where it stands already (a two-way narrow street), off the expressway, where no car
    // turns round.
    return network.startIsTheCar && network.start.heading != -1.0 &&
           network.startOneWay == ROAD_ONE_WAY_NONE && network.pieceBehind < 0 &&
           network.start.roadClass != 0;
}

std::int32_t CRouteEngine::RetryStuckStart(std::int32_t result, SearchNetwork* network, MapPoint* start,
                                           std::int32_t* startRoadType, double* heading,
                                           const std::function<std::int32_t()>& search) {
    // A vehicle on the expressway that goes one way (its heading, or a one-way link, says which) and that the
    // search finds no way on from is led on to the next exit; where the main line ends before one, it is
    // started at that end, turned round.
    if (result == ROUTE_ERR_STUCK_AT_START && AddExpresswayAhead(m_MatchMaxAngle, network)) {
        result = search();
    }
    MapPoint moved{};
    double back = -1.0;
    std::vector<MapPoint> way;
    if (result == ROUTE_ERR_STUCK_AT_START && FindMainLineEnd(network, &moved, &back, &way)) {
        *startRoadType = ROUTE_ROAD_HIGHWAY;
        MoveStart(moved, back, way, network, start, heading);
        result = search();
    }
    // Anywhere else a car that its roads hold leaves them over the streets round it.
    result = RetryOverTheStreets(result, *start, network, search);
    // A car on streets that join no road starts from the nearest road.
    if (result == ROUTE_ERR_STUCK_AT_START && network->startOnStreet) {
        result = RetryFromNearestRoad(result, network, start, startRoadType, heading, search);
    }
    return result;
}

void CRouteEngine::MoveStart(const MapPoint& point, double newHeading, const std::vector<MapPoint>& way,
                             SearchNetwork* network, MapPoint* start, double* heading) {
    // The vehicle is led from where it stands along the way to the new start.
    network->wayToStart.insert(network->wayToStart.end(), way.begin(), way.end());
    // The search from there builds the network round the new start (SearchOne).
    FreeQueueBuckets(network->queue);
    network->streetWithoutHeading.reset();
    network->startIsTheCar = false;
    *start = point;
    *heading = newHeading;
    network->start.requestedPoint = point;
    network->start.heading = newHeading;
}

std::int32_t CRouteEngine::MakeRoute(SearchNetwork* network, RouteRecord* record) {
    std::int32_t r = BuildRoute(network, record);
    if (r != 0) {
        return r;
    }
    record->approach = network->wayToStart;
    record->district.clear();
    record->start = network->start;
    if (network->routeBeginsAfter < 0) {
        return 0;
    }
    // The route begins where the car reaches its first road: the way there from the car is its approach,
    // and the streets round the car from which a search would lead it there are its district.
    for (const MapPoint& point : ChainWay(network, network->routeBeginsAfter)) {
        if (record->approach.empty() || record->approach.back().x != point.x ||
            record->approach.back().y != point.y) {
            record->approach.push_back(point);
        }
    }
    if (record->approach.size() < 2) {
        record->approach.clear(); // the car stands where the route begins
    }
    record->district = StartDistrictWays(network, record->approach);
    BeginAtTheRoute(*record, &record->start);
    return 0;
}

std::int32_t CRouteEngine::RunReroute(CRoadNetwork* road, const MapPoint* position,
                                      std::int32_t startRoadType, std::int32_t viaCount, double heading,
                                      std::int64_t time) {
    if (m_SelectedRoute == nullptr || m_SelectedRoute->IsEmpty()) {
        return ROUTE_ERR_NO_CURRENT_ROUTE;
    }
    const RouteEndpoint keptGoal = m_SelectedRoute->goal;
    const std::int32_t moveType = m_SelectedRoute->moveType;
    const SearchCondition condition = m_SelectedRoute->condition;
    SearchNetwork network;
    ResetSearchNetwork(&network);
    network.start.requestedPoint = *position;
    network.start.heading = heading;
    network.goal.requestedPoint = keptGoal.requestedPoint;
    network.moveType = moveType;
    network.conditions = {condition};
    network.currentCondition = 0;
    network.startTime = time;
    network.rerouteJoin = 1;
    network.roadNetwork = road;

    std::int32_t r = ROUTE_ERR_VIA_POINTS;
    if (viaCount == 0) {
        const MapPoint goal = keptGoal.requestedPoint;
        MapPoint from = *position;
        std::int32_t fromRoadType = startRoadType;
        double fromHeading = heading;
        m_AreaMode = 0;
        r = SearchFromTheCar(*position, startRoadType, heading, &network, &from, &fromRoadType, &fromHeading,
                             [&] {
                                 // A retry over the wide area aims at the goal again, not at a point of the
                                 // old route.
                                 if (m_AreaMode == kWideAreaMode) {
                                     network.goal.requestedPoint = keptGoal.requestedPoint;
                                 }
                                 return SearchOne(&from, fromRoadType, &goal, ROUTE_ROAD_ANY, fromHeading,
                                                  m_MatchRadius, m_MatchMaxAngle, m_SelectedRoute, &network);
                             });
    }
    if (r == 0) {
        RouteRecord route;
        r = MakeRoute(&network, &route);
        if (r == 0 && network.rerouteGoalNode != -1) {
            r = JoinRoutes(&route, m_SelectedRoute, network.rerouteGoalNode);
        }
        if (r == 0) {
            route.goal = keptGoal;
            route.moveType = moveType;
            route.condition = condition;
            if (network.rerouteGoalNode == -1) {
                m_Routes[0] = std::move(route);
            } else {
                ResetRoutes(0);
                m_Routes.push_back(std::move(route));
            }
            SetSelection(0);
        }
    }
    if (r != 0) {
        ResetRoutes(0);
    }
    FreeQueueBuckets(network.queue);
    ReleaseSearchNetwork(&network);
    return r;
}
