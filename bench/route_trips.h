// What the routing benchmark measures with: generated road networks kept for the whole benchmark process,
// seeded sets of start-goal trips of a given straight length on them, a route engine that measures each
// search it runs, and the summary figures (percentiles) of a set of measurements.
#pragma once

#include "route/route_engine.h"
#include "tools/writers/road_network_generator.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// ---- Generated networks

struct GeneratedNetwork {
    RoadNetworkDesc desc;
    RoadNetworkStats stats;
    CString dataPath; // device paths of the road data and road name files
    CString namePath;
    double generateSeconds = 0.0;
};

// The network of about `links` links, generated on first use into a temporary device that lives until the
// process ends. Below a million links the grid is a strip of six mesh rows, so that trips of 300 km fit in
// it; from a million on it is as square as the count allows.
const GeneratedNetwork& GeneratedNetworkOfLinks(std::int64_t links);

// ---- Trips

struct Trip {
    MapPoint start;
    MapPoint goal;
    double straightDistance = 0.0; // map units
};

// `count` trips drawn from the seed, each from a point on a main road to a point on a main road about
// `distance` map units away in a straight line (within 5 %, before the goal is moved onto its road),
// both at least a kilometre inside the grid and anywhere in it. Fewer when the grid cannot hold such trips.
std::vector<Trip> DrawTrips(const RoadNetworkDesc& desc, double distance, int count, std::uint64_t seed);

// ---- Measured searches

// What one successful search of the measuring engine found out, apart from the search itself.
struct SearchMeasure {
    bool measured = false;
    std::int32_t areaMode = -1;      // 1 corridor, 4 two-stage
    std::int64_t networkLinks = 0;   // links of the built network
    std::int64_t cost = -1;          // of the route found
    std::int64_t labelled = 0;       // links that got a label
    std::int64_t settled = 0;        // links taken from the queue
    std::int64_t exactCost = -1;     // of the exact search on the same network
    std::int64_t exactSettled = 0;   // states the exact search took at their final cost
    double areaMilliseconds = 0.0;   // choosing the search area (the coarse searches of the two-stage)
    double buildMilliseconds = 0.0;  // the network build over that area
    bool rebuiltAlike = false;       // the timed build made as many nodes and links as the search's
    double searchMilliseconds = 0.0; // the route search alone, on the built network
    double exactMilliseconds = 0.0;  // the exact search on the same network
};

// A route engine whose searches, when measuring is on, are looked at after they ran: the labels and queue
// they left are counted, and the area choice, the network build, the route search and the exact search are
// timed again each on its own, on the same network. The labels are searched once more at the end so that
// the engine goes on with exactly what its own search left. Re-routes are not looked at.
class CMeasuringRouteEngine : public CRouteEngine {
public:
    using CRouteEngine::CRouteEngine;

    bool m_Measuring = false;
    SearchMeasure m_Last; // of the last successful search while measuring

    std::int32_t SearchOne(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                           std::int32_t goalRoadType, double heading, std::int32_t matchRadius,
                           double matchMaxAngle, RouteRecord* oldRoute, SearchNetwork* network) override;

private:
    void Measure(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                 std::int32_t goalRoadType, double heading, std::int32_t matchRadius, double matchMaxAngle,
                 SearchNetwork* network);
};

// ---- Figures

// Milliseconds from a moment until now.
double MillisecondsSince(std::chrono::steady_clock::time_point start);

// The value below which the share p (0 to 1) of the values lie (nearest rank); 0 for no values.
double Percentile(std::vector<double> values, double p);

// Peak memory of the process, for the extra memory one piece of work takes: the resident set's high-water
// mark is reset to the current size before it (after free heap memory is handed back), and read after it.
class CPeakMemory {
public:
    CPeakMemory();
    // Megabytes by which the high-water mark rose above the resident size at construction; -1 when the
    // system does not offer the figures.
    double RiseMegabytes() const;

private:
    long m_startKilobytes = -1;
};
