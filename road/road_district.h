// The streets round a car whose route begins where it reaches its first road, as a small graph of what the
// car may drive round there: the nodes looked at and every link at them, with the directions the car may
// drive them and what they are to it (a street of its way out, a road that leads out). A car turns round
// where a street ends (never on an expressway) and, in a one-way street that ends, backs out of it. From
// these the route keeps the stretches on which a car, in the direction it drives, is nearer to the road where
// its route begins than to any other: a search from there would lead it out the same way.
#pragma once

#include "common/map_point.h"

#include <cstdint>
#include <vector>

// A link of the road data, by its mesh and its index there.
struct RoadLinkKey {
    std::uint32_t meshCode = 0;
    std::int32_t link = -1;
    bool operator==(const RoadLinkKey&) const = default;
};

// A node of the road data, by its mesh and its index there.
struct RoadNodeKey {
    std::uint32_t meshCode = 0;
    std::int32_t node = -1;
    bool operator==(const RoadNodeKey&) const = default;
};

// A record of a mesh (a link, a node) as one number for hashed sets and maps: the mesh code high, the index
// low.
inline std::uint64_t MeshRecordKey(std::uint32_t meshCode, std::int32_t index) {
    return std::uint64_t{meshCode} << 32 | static_cast<std::uint32_t>(index);
}
inline std::uint64_t MeshRecordKey(const RoadLinkKey& key) {
    return MeshRecordKey(key.meshCode, key.link);
}
inline std::uint64_t MeshRecordKey(const RoadNodeKey& key) {
    return MeshRecordKey(key.meshCode, key.node);
}

// One link at a node of a district.
struct DistrictLink {
    RoadLinkKey key;
    std::int32_t far = -1;   // the district node at its other end
    std::int32_t length = 0; // stored length
    bool out = false;        // it may be driven away from this node
    bool into = false;       // it may be driven into this node
    bool endsHere = false;   // this node is its to node: driving into it runs the stored direction
    bool walked = false;     // a link of the car's way out, which it drives round on
    bool exit = false;       // a road that leads out: it may be driven away from this node, and is walked not
    bool turnable = false;   // a car may turn round on it (no expressway)
    std::int32_t shape = -1; // its shape in the district's shapes (walked links only)
};

struct DistrictNode {
    MapPoint point{};
    bool expanded = false; // its links were read: only then is anything known of what leaves it
    bool wayOut = false;   // a road that leads out leaves it
    std::vector<DistrictLink> links;
};

// A drive along a whole link to one of its nodes.
struct DistrictDrive {
    RoadLinkKey key;
    std::int32_t to = -1;    // the district node driven to
    std::int32_t length = 0; // stored length
    bool operator==(const DistrictDrive&) const = default;
};

// A way out, nearest to the car first: the node and how far the car drives there.
struct DistrictWayOut {
    std::int32_t node = -1;
    std::int32_t distance = 0;
};

// A stretch of road on which a vehicle may drive, in map units: in travel order, or drawn in either order
// when it may be driven either way.
struct DistrictWay {
    std::vector<MapPoint> points;
    bool eitherWay = false;
};

struct RoadDistrict {
    std::vector<DistrictNode> nodes;
    std::vector<std::vector<MapPoint>> shapes; // of the links walked, in stored order
    std::vector<DistrictWayOut> waysOut;
    // What turning round (TurnsRound) adds to a drive's length where the ways out are told apart: a car
    // turns round only where no way out lies ahead within it.
    std::int32_t turnRoundCost = 0;

    // The link of a drive at the node it drives to; null when that node does not list it.
    const DistrictLink* Arrival(const DistrictDrive& drive) const;
    // Where a vehicle that made the drive may drive on: the walked links that leave the node other than the
    // one it came by; where nothing leaves it (a street that ends), back along the link it came by (a car
    // turns round, also on a one-way street that ends), and a car backing out of a one-way street goes on
    // backing along the links that lead into the node while nothing else leaves it. Nothing when the node
    // was never looked at.
    std::vector<DistrictDrive> DrivesOn(const DistrictDrive& drive) const;
    // Whether a drive that follows another turns the car round: back along the link it came by, or from
    // driving into backing out of a one-way street.
    bool TurnsRound(const DistrictDrive& from, const DistrictDrive& on) const;
    // The stretches of the roads walked on which a vehicle, in the direction it drives, is nearer to the way
    // out at a node than to any other way out and to any place not looked at: a search from there leads out
    // by it. A stretch that leads there either way is given once, either way.
    std::vector<DistrictWay> WaysLeadingOutBy(std::int32_t node) const;

    // The drives of DrivesOn, each handed to visit(drive) in turn.
    template <typename Visit>
    void ForEachDriveOn(const DistrictDrive& drive, Visit visit) const;

private:
    // The points of a drive in travel order.
    std::vector<MapPoint> DriveWay(const DistrictDrive& drive) const;
};

template <typename Visit>
void RoadDistrict::ForEachDriveOn(const DistrictDrive& drive, Visit visit) const {
    const DistrictLink* arrival = Arrival(drive);
    if (arrival == nullptr || !nodes[static_cast<std::size_t>(drive.to)].expanded) {
        return;
    }
    const DistrictNode& node = nodes[static_cast<std::size_t>(drive.to)];
    // A link a car stuck in one-way streets that end may back out along.
    const auto backs = [](const DistrictLink& link) { return link.into && link.walked && link.turnable; };
    bool leaves = false;
    for (const DistrictLink& link : node.links) {
        if (link.key != drive.key && link.out) {
            leaves = true;
            if (link.walked) {
                visit(DistrictDrive{link.key, link.far, link.length});
            }
        }
    }
    if (leaves) {
        return;
    }
    if (arrival->out && arrival->into) {
        // Driven into a street that ends: the car turns round on it.
        if (arrival->walked && arrival->turnable) {
            visit(DistrictDrive{drive.key, arrival->far, arrival->length});
        }
        return;
    }
    // In one-way streets that end here, or backing out of one: the car backs out along any link that leads
    // into the node, first the one it came by, as a car backs the way it came where it may choose.
    if (backs(*arrival)) {
        visit(DistrictDrive{drive.key, arrival->far, arrival->length});
    }
    for (const DistrictLink& link : node.links) {
        if (link.key != drive.key && backs(link)) {
            visit(DistrictDrive{link.key, link.far, link.length});
        }
    }
}
