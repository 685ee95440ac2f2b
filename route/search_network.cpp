// The search network of one request: its records by network index, the layout of its meshes' index
// ranges, and its reset and release between the searches of a request.
#include "route/route_engine.h"

#include <limits>

namespace {

// The record of a fixed size at an index of a merged array, or null outside it.
std::uint8_t* RecordAt(std::vector<std::uint8_t>& array, std::int32_t index, int size) {
    // The negative test comes before the cast, which would turn -1 into a huge index. The division
    // counts whole records only, so with 22-byte links an array of 50 bytes has indexes 0 and 1,
    // and an empty array has none.
    if (index < 0 || static_cast<std::size_t>(index) >= array.size() / static_cast<std::size_t>(size)) {
        return nullptr;
    }
    return array.data() + static_cast<std::size_t>(index) * static_cast<std::size_t>(size);
}

} // namespace

bool SearchNetwork::PutNode(std::int32_t node, const RoadNode& record) {
    std::uint8_t* p = RecordAt(nodes, node, ROAD_NODE_SIZE);
    if (p != nullptr) {
        PutRoadNode(p, record);
    }
    return p != nullptr;
}

// Unlike GetLink, this takes a network index and resolves no label: the label of a LinkCopy lies
// behind the spare links, so a put through it is refused and its link stays unchanged.
bool SearchNetwork::PutLink(std::int32_t link, const RoadLink& record) {
    std::uint8_t* p = RecordAt(links, link, ROAD_LINK_SIZE);
    if (p != nullptr) {
        PutRoadLink(p, record);
    }
    return p != nullptr;
}

// Without a full build linkExtras is empty, and every put answers false.
bool SearchNetwork::PutLinkExt(std::int32_t link, const RoadLinkExt& record) {
    std::uint8_t* p = RecordAt(linkExtras, link, ROAD_LINK_EXT_SIZE);
    if (p != nullptr) {
        PutRoadLinkExt(p, record);
    }
    return p != nullptr;
}

bool LayOutNetworkMeshes(std::vector<NetworkMesh>& meshes, NetworkTotals* totals) {
    if (meshes.size() > static_cast<std::size_t>(SEARCH_NETWORK_MAX_MESHES)) {
        return false;
    }
    // Every index and byte offset, spare room included, must stay a 32-bit value.
    const auto fits = [](std::int64_t records, std::int64_t spare, std::int64_t size) {
        // The product is formed in 64 bits. For 22-byte links with 6 spare ones it admits
        // 97,612,887 records: 97,612,893 x 22 is 2,147,483,646, one below the limit.
        return (records + spare) * size <= std::numeric_limits<std::int32_t>::max();
    };
    std::int64_t nodes = 0;
    std::int64_t links = 0;
    std::int64_t regulationBytes = 0;
    std::int64_t turnAngleBytes = 0;
    for (NetworkMesh& mesh : meshes) {
        // The sums here end at the mesh before and have passed the range test, so these casts lose
        // nothing. After a first mesh of 100 nodes and 2 added ones, the second gets firstNode 102
        // and nodeOffset 102 x 13 = 1326.
        mesh.firstNode = static_cast<std::int32_t>(nodes);
        mesh.firstLink = static_cast<std::int32_t>(links);
        mesh.nodeOffset = static_cast<std::int32_t>(nodes * ROAD_NODE_SIZE);
        mesh.linkOffset = static_cast<std::int32_t>(links * ROAD_LINK_SIZE);
        mesh.extraOffset = static_cast<std::int32_t>(links * ROAD_LINK_EXT_SIZE);
        mesh.regulationOffset = static_cast<std::int32_t>(regulationBytes);
        mesh.turnAngleOffset = static_cast<std::int32_t>(turnAngleBytes);
        // A negative count would pull the running sums back and let the ranges of two meshes
        // overlap.
        if (mesh.nodeCount < 0 || mesh.addedNodes < 0 || mesh.linkCount < 0 || mesh.borderCount < 0 ||
            mesh.addedLinks < 0 || mesh.regulationBytes < 0 || mesh.turnAngleBytes < 0) {
            return false;
        }
        nodes += std::int64_t{mesh.nodeCount} + mesh.addedNodes;
        links += std::int64_t{mesh.linkCount} + mesh.borderCount + mesh.addedLinks;
        regulationBytes += mesh.regulationBytes;
        turnAngleBytes += mesh.turnAngleBytes;
        // Tested after each mesh rather than once at the end, because the next pass narrows these
        // sums to 32 bits.
        if (!fits(nodes, SEARCH_NETWORK_SPARE_NODES, ROAD_NODE_SIZE) ||
            !fits(links, SEARCH_NETWORK_SPARE_LINKS, ROAD_LINK_SIZE) ||
            !fits(regulationBytes, SEARCH_NETWORK_REGULATION_SPARE, 1) || !fits(turnAngleBytes, 0, 1)) {
            return false;
        }
    }
    if (totals != nullptr) {
        *totals = NetworkTotals{static_cast<std::int32_t>(nodes), static_cast<std::int32_t>(links),
                                static_cast<std::int32_t>(regulationBytes),
                                static_cast<std::int32_t>(turnAngleBytes)};
    }
    return true;
}

// Clears the request as well as the built network; roadNetwork, startTime and rerouteJoin keep
// their values.
void CRouteEngine::ResetSearchNetwork(SearchNetwork* network) {
    ReleaseSearchNetwork(network);
    network->rerouteGoalNode = -1;
    network->rerouteHitLink = 0;
    network->moveType = ROUTE_MOVE_CAR;
    network->conditions.clear();
    network->currentCondition = 0;
    network->areaModeUsed = -1;
    network->meshesAhead.clear();
    network->wayToStart.clear();
    network->district.clear();
    network->streetsAround.reset();
    network->startOnStreet = false;
    network->streetWithoutHeading.reset();
    // The remembered matches are compared by point, class mask and radius, and for the start also
    // heading and angle, but not by move type or road network, so they must not outlive the
    // request.
    network->matchedStart.reset();
    network->matchedGoal.reset();
    network->backingOut = false;
    network->startIsTheCar = true;
    network->routeBeginsAfter = -1;
    network->spareLinks = SEARCH_NETWORK_SPARE_LINKS;
    network->spareNodes = SEARCH_NETWORK_SPARE_NODES;
}

// Drops what was built and keeps the request: SearchOne calls this after matching the start and
// then builds again, still needing the conditions, meshesAhead, streetsAround and both matches.
void CRouteEngine::ReleaseSearchNetwork(SearchNetwork* network) {
    // SearchOne takes an empty node array as the sign that a network has to be built.
    network->nodes = {};
    network->nodeCount = 0;
    network->links = {};
    network->linkExtras = {};
    network->linkCount = 0;
    network->regulations = {};
    network->turnAngles = {};
    network->costs = {};
    network->predecessors = {};
    network->directions = {};
    network->elapsedTimes = {};
    network->onWayOut = {};
    network->later = {};
    network->now = {};
    // IsTwin reads firstTwin and OtherWayOf reads otherWay, so the two are cleared together.
    network->firstTwin = -1;
    network->otherWay = {};
    network->inChainOfTwins = {};
    // A fresh BanPaths holds state 0 alone and is marked unread. The copies go with it, since each
    // names one of its states by index.
    network->banPaths = {};
    network->copies = {};
    network->copyIndex = {};
    network->labelled = {};
    network->districtRead.reset();
    network->nodePoints = {};
    network->nodeInfoTables = {};
    FreeQueueBuckets(network->queue);
    network->spareCostIndexes = {};
    network->meshes = {};
    network->builtFor.reset();
    // The memo may name list indexes of the network just freed.
    ResetNetworkMemo();
}

// Entries link to each other by index within their own bucket, so dropping the buckets leaves no
// link behind. Calling it again on an empty queue changes nothing.
void CRouteEngine::FreeQueueBuckets(BucketQueue& queue) {
    queue = {};
}
