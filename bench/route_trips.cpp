/*
 * Supplies the routing benchmark with road networks, trips on them and timings of the engine's
 * searches. A network is generated once per requested link count into a shared temporary device,
 * and its grid description is what trips are drawn from. The measuring engine lets the base class
 * search first, then repeats the stages of that search one by one, on scratch networks where a
 * stage would change the result and on the caller's network for the searches. Because the repeats
 * overwrite labels, the last step searches once more. The rest turns clocks and the process's
 * memory figures into numbers to report.
 */
#include "bench/route_trips.h"

#include "common/navi_common.h"
#include "common/truncate.h"
#include "platform/files/device_paths.h"
#include "tests/fixtures/exact_route_search.h"
#include "tests/fixtures/temp_device.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kSquareFrom = 1'000'000; // links from which the grid is square
constexpr int kStripRows = 6;
constexpr double kMeshSide = 10000.0;
constexpr double kTripMargin = 1000.0;                            // from the grid's edges, map units
constexpr std::array<double, 3> kMainRoadLines{2500, 5000, 7500}; // mesh-local y of the main roads

// The device that holds the generated networks, made with the first one and removed when the process ends.
CTempDevice& NetworkDevice() {
    static CTempDevice device;
    return device;
}

RoadNetworkDesc DescForLinks(std::int64_t links) {
    RoadNetworkDesc desc = RoadNetworkDescForLinks(links);
    if (links < kSquareFrom) {
        const int meshes = desc.meshColumns * desc.meshRows;
        desc.meshRows = kStripRows;
        // Rounds to the nearest number of whole columns, so the mesh total may change: 50 meshes
        // give (50 + 3) / 6 = 8 columns, or 48 meshes. A single mesh would give none, hence the
        // minimum of one column.
        desc.meshColumns = std::max(1, (meshes + kStripRows / 2) / kStripRows);
    }
    return desc;
}

CString DevicePath(std::int64_t links, const char* file) {
    // The link count is part of the folder name, so networks of different sizes never overwrite
    // each other's files.
    const std::string path = "\\Storage Card\\ROAD\\L" + std::to_string(links) + "\\" + file;
    // Widens character by character, which is right only while the path is plain ASCII.
    return CString(std::u16string(path.begin(), path.end()).c_str());
}

// A uniform number in [0, 1) from the generator's raw bits, the same on every standard library.
double Uniform(std::mt19937_64& random) {
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53
    // and 1 is never reached.
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

// The y of the main road nearest to a grid y, kept inside the grid's rows.
double OntoMainRoad(double y, int rows) {
    // A y outside the grid is taken to the first or last row: with 6 rows, 61000 falls in row 5
    // with local 11000 and comes back as 57500. Inside the grid one row is enough to look at,
    // since its edges lie 2500 from its outer lines, and no point moves further than that.
    const double row = std::clamp(std::floor(y / kMeshSide), 0.0, static_cast<double>(rows - 1));
    const double local = y - row * kMeshSide;
    double best = kMainRoadLines[0];
    for (const double line : kMainRoadLines) {
        if (std::abs(line - local) < std::abs(best - local)) {
            best = line;
        }
    }
    return row * kMeshSide + best;
}

std::int64_t QueuedEntries(const BucketQueue& queue) {
    std::int64_t queued = 0;
    for (const QueueBucket& bucket : queue) {
        // Entries are chained from the newest back to the oldest by index, and -1 ends the chain
        // or marks an empty bucket.
        for (std::int32_t e = bucket.tail; e != -1;
             e = bucket.entries[static_cast<std::size_t>(e)].previous) {
            ++queued;
        }
    }
    return queued;
}

// A new network for the same request as another: endpoints as asked, conditions, time and road network.
void CopyRequest(const SearchNetwork& from, SearchNetwork* to) {
    to->start.requestedPoint = from.start.requestedPoint;
    to->start.heading = from.start.heading;
    to->goal.requestedPoint = from.goal.requestedPoint;
    to->moveType = from.moveType;
    to->conditions = from.conditions;
    to->currentCondition = from.currentCondition;
    to->startTime = from.startTime;
    to->rerouteJoin = 0;
    to->roadNetwork = from.roadNetwork;
}

// The first token after a "Name:" line of /proc/self/status, in kilobytes; -1 when not found.
long StatusKilobytes(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == name) {
            long value = -1;
            status >> value;
            return value;
        }
        // Skips the rest of the line, so that a word of its value cannot be taken for a key.
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return -1;
}

} // namespace

const GeneratedNetwork& GeneratedNetworkOfLinks(std::int64_t links) {
    static std::map<std::int64_t, std::unique_ptr<GeneratedNetwork>> networks;
    // A count asked for the first time gets an empty pointer here, which means not generated yet.
    // The networks are held by pointer and never erased, so returned references stay valid while
    // others are added.
    std::unique_ptr<GeneratedNetwork>& network = networks[links];
    if (!network) {
        // Called only to make the device, which has to exist before the device paths below are
        // turned into host paths.
        NetworkDevice();
        network = std::make_unique<GeneratedNetwork>();
        network->desc = DescForLinks(links);
        network->dataPath = DevicePath(links, "ROADDATA.DAT");
        network->namePath = DevicePath(links, "ROADNAME.DAT");
        const auto start = Clock::now();
        network->stats = GenerateRoadNetwork(network->desc, HostPathOf(network->dataPath.GetString()),
                                             HostPathOf(network->namePath.GetString()));
        network->generateSeconds = MillisecondsSince(start) / 1000.0;
    }
    return *network;
}

std::vector<Trip> DrawTrips(const RoadNetworkDesc& desc, double distance, int count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const MapPoint origin = RoadMeshCorner(desc.southWestMesh);
    const double width = desc.meshColumns * kMeshSide;
    const double height = desc.meshRows * kMeshSide;
    const auto inside = [&](double x, double y) {
        return x >= kTripMargin && x <= width - kTripMargin && y >= kTripMargin && y <= height - kTripMargin;
    };
    std::vector<Trip> trips;
    // The attempt limit ends the loop when the grid is too small for the distance. Each attempt
    // draws four numbers in a fixed order, even if it is then rejected, so a seed gives the same
    // trips again.
    for (int attempt = 0; attempt < 100000 && static_cast<int>(trips.size()) < count; ++attempt) {
        const double x0 = kTripMargin + Uniform(random) * (width - 2 * kTripMargin);
        const double y0 = OntoMainRoad(Uniform(random) * height, desc.meshRows);
        const double angle = 2 * std::numbers::pi * Uniform(random);
        const double length = distance * (0.95 + 0.1 * Uniform(random));
        const double x1 = x0 + length * std::cos(angle);
        const double y1 = OntoMainRoad(y0 + length * std::sin(angle), desc.meshRows);
        // The goal is also tested before it is moved onto its road, because OntoMainRoad pulls any
        // y back into the grid: a goal at y = -30000 would land on 2500 and pass as a far shorter
        // trip.
        if (!inside(x0, y0) || !inside(x1, y0 + length * std::sin(angle)) || !inside(x1, y1)) {
            continue;
        }
        Trip trip;
        trip.start = {origin.x + static_cast<std::int32_t>(x0), origin.y + static_cast<std::int32_t>(y0)};
        trip.goal = {origin.x + static_cast<std::int32_t>(x1), origin.y + static_cast<std::int32_t>(y1)};
        // Measured to the moved goal, so it can differ from the drawn length by up to 2500.
        trip.straightDistance = std::hypot(x1 - x0, y1 - y0);
        trips.push_back(trip);
    }
    return trips;
}

std::int32_t CMeasuringRouteEngine::SearchOne(const MapPoint* start, std::int32_t startRoadType,
                                              const MapPoint* goal, std::int32_t goalRoadType, double heading,
                                              std::int32_t matchRadius, double matchMaxAngle,
                                              RouteRecord* oldRoute, SearchNetwork* network) {
    const std::int32_t result = CRouteEngine::SearchOne(start, startRoadType, goal, goalRoadType, heading,
                                                        matchRadius, matchMaxAngle, oldRoute, network);
    // Measures only after a success, since Measure reads the goal's label. The result is returned
    // unchanged.
    if (m_Measuring && result == 0 && network->rerouteJoin != 1) {
        Measure(start, startRoadType, goal, goalRoadType, heading, matchRadius, matchMaxAngle, network);
    }
    return result;
}

void CMeasuringRouteEngine::Measure(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                                    std::int32_t goalRoadType, double heading, std::int32_t matchRadius,
                                    double matchMaxAngle, SearchNetwork* network) {
    SearchMeasure m;
    m.measured = true;
    m.areaMode = network->areaModeUsed;
    m.networkLinks = network->linkCount;
    // These figures are read first, because the repeated searches below replace the labels and the
    // queue.
    m.cost = network->costs[static_cast<std::size_t>(network->goal.rootLink)];
    m.labelled = std::count_if(network->costs.begin(), network->costs.end(), [](auto c) { return c >= 0; });
    m.settled = m.labelled - QueuedEntries(network->queue);
    const SearchCondition condition = *network->CurrentCondition();

    // The area again, on a network of its own: the two-stage area searches coarse routes of its own.
    {
        SearchNetwork scratch;
        ResetSearchNetwork(&scratch);
        CopyRequest(*network, &scratch);
        MeshCodeList area;
        const auto began = Clock::now();
        if (m.areaMode == ROUTE_AREA_TWO_STAGE) {
            SearchTwoStage(start, startRoadType, goal, goalRoadType, heading, matchRadius, matchMaxAngle,
                           &scratch, area);
        } else {
            CollectCorridorMeshes(start, goal, TruncateToInt32(m_pCommon->GetDistance(start, goal)) / 2,
                                  area);
        }
        m.areaMilliseconds = MillisecondsSince(began);
        FreeQueueBuckets(scratch.queue);
        ReleaseSearchNetwork(&scratch);
    }
    // The build again over the meshes the search network holds.
    {
        SearchNetwork scratch;
        ResetSearchNetwork(&scratch);
        CopyRequest(*network, &scratch);
        SetupCosts(network->moveType, condition);
        // Endpoints are matched before the clock starts, so the build time leaves the matching
        // out.
        MatchEndpoints(start, static_cast<std::int16_t>(GetClassMask(network->moveType, startRoadType)), goal,
                       static_cast<std::int16_t>(GetClassMask(network->moveType, goalRoadType)), heading,
                       matchRadius, matchMaxAngle, &scratch);
        MeshCodeList area;
        // Takes the meshes from the finished network rather than from the area step above, so the
        // timed build covers the same ground.
        for (const NetworkMesh& mesh : network->meshes) {
            area.push_back(mesh.meshCode);
        }
        const auto began = Clock::now();
        BuildNetwork(area, NETWORK_BUILD_FULL, &scratch);
        m.buildMilliseconds = MillisecondsSince(began);
        // Compares counts only, not the nodes and links themselves.
        m.rebuiltAlike = scratch.linkCount == network->linkCount && scratch.nodeCount == network->nodeCount;
        ReleaseSearchNetwork(&scratch);
    }
    ResetNetworkMemo();

    SetupCosts(network->moveType, condition);
    // Clears the labels of the earlier search outside the timed part, so that the search starts
    // afresh.
    InitSearchLabels(network);
    auto began = Clock::now();
    RunDijkstra(network);
    m.searchMilliseconds = MillisecondsSince(began);

    InitSearchLabels(network);
    began = Clock::now();
    const ExactRoute exact = ExactRouteSearch(*this, network);
    m.exactMilliseconds = MillisecondsSince(began);
    m.exactCost = exact.found ? exact.cost : -1;
    m.exactSettled = exact.settled;

    // What the engine's own search left, for the route construction that follows.
    InitSearchLabels(network);
    RunDijkstra(network);
    // Stored in one go at the end, so m_Last never holds a half-filled measurement.
    m_Last = m;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // The rank counts from 1: for five values, p = 0.5 gives 2.5, rounded up to the third
    // smallest. The clamp makes p = 0 the smallest value.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

CPeakMemory::CPeakMemory() {
    // Free heap pages that stay resident would be reused by the measured work without raising the
    // peak, so they are given back before the starting size is read.
    malloc_trim(0);
    m_startKilobytes = StatusKilobytes("VmRSS:");
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 resets the peak resident size. The flush makes the write happen now, so the check
    // below sees a failure, and RiseMegabytes then returns -1 rather than a rise from an old peak.
    clear << "5" << std::flush;
    if (!clear) {
        m_startKilobytes = -1;
    }
}

double CPeakMemory::RiseMegabytes() const {
    // The mark belongs to the whole process, so constructing another CPeakMemory before this call
    // resets the peak that this one reads.
    const long peak = StatusKilobytes("VmHWM:");
    if (m_startKilobytes < 0 || peak < 0) {
        return -1.0;
    }
    return static_cast<double>(peak - m_startKilobytes) / 1024.0;
}
