// The roads round a vehicle, walked from where it is (CRoadNetwork::WalkDistrict): every link it may drive of
// the classes walked, in the directions it may drive them, out to the nodes where a road of other classes
// leads on out of them (the ways out). A car turns round where a street ends (never on an expressway) and,
// where it met a one-way street that ends, backs out of it. The walk keeps what it saw as a small graph of
// the nodes it looked at and the links at them, from which the route search takes where to begin a route
// (the ways out, nearest first), the way there from the vehicle, and the ways on which a vehicle that drives
// on round these roads would still be led out by the same way out.
#pragma once

#include "common/map_point.h"
#include "road/match_candidate.h"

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

// What a walk drives along and where it ends.
struct DistrictRules {
    std::int16_t walkClasses = 0; // road-class mask of the links it drives along
    std::int16_t exitClasses = 0; // of the roads that lead out: a node that one leaves is a way out
    // How far it walks along links outside the pockets (below), in the unit of the links' stored lengths.
    // Driving back over a link it came by (turning round, backing out) does not count, but for the part of
    // the vehicle's own link behind it.
    std::int32_t limit = 0;
    // Links of this facility kind are neither driven nor roads that lead out (-1: none is left out).
    std::int32_t leftOutFacility = -1;
    // Ways out from which a search found no route: driven through, no longer ways out.
    std::vector<RoadNodeKey> failed;
    bool firstWayOutOnly = false; // the walk ends at the first way out
    // Where a road that leads out goes, looked at before its node is taken for a way out (not when
    // pocketLimit is 0): the road and the ways on from it along the roads a search takes (searchClasses), as
    // a search may drive them by their one-ways alone, never turning round on a link, are followed for at
    // most pocketLimit ways along links. Roads that lead within them only into each other, never onto a
    // target link (where the goal lies), the expressway or a mesh of revisedMeshes (whose links a revision
    // may change), are a pocket that no search can leave: no way out, and driven freely.
    std::int16_t searchClasses = 0;
    std::size_t pocketLimit = 0;
    std::vector<RoadLinkKey> targets;
    std::vector<std::uint32_t> revisedMeshes;
};

// Where a walk begins: a vehicle's place on a link (a candidate of the nearest-link search), going towards
// its exit node, or either way (the candidate's entry and exit nodes need not be set then). A vehicle
// standing on its place, without a way, whose place is a node of the link stands on that node: it came by
// no link, and may leave the node by every link that leaves it.
struct DistrictOrigin {
    MatchCandidate on;
    bool eitherWay = false;
    bool standing = false; // with eitherWay: the vehicle stands where its place is, not beside it
};

// One link at a node of a district.
struct DistrictLink {
    RoadLinkKey key;
    std::int32_t far = -1;   // the district node at its other end
    std::int32_t length = 0; // stored length
    bool out = false;        // it may be driven away from this node
    bool into = false;       // it may be driven into this node
    bool endsHere = false;   // this node is its to node: driving into it runs the stored direction
    bool walked = false;     // the walk drives along it: of the classes walked, but for a road that leads out
    bool exit = false; // a road that leads out: of the exit classes, it may be driven away from this node,
                       // and it lies in no pocket
    bool turnable = false;   // a car may turn round on it (no expressway)
    std::int32_t shape = -1; // its shape in the district's shapes (walked links and the vehicle's own only)
};

struct DistrictNode {
    RoadNodeKey key;
    RoadNodeKey counterpart; // the same node in the neighbouring mesh across a mesh edge; node -1 when none
    MapPoint point{};
    bool expanded = false; // its links were read: only then is anything known of what leaves it
    bool wayOut = false;   // a road that leads out leaves it, and no search from it failed
    std::vector<DistrictLink> links;
};

// A drive along a link to one of its nodes: the whole link, or from the vehicle's place on it.
struct DistrictDrive {
    RoadLinkKey key;
    std::int32_t to = -1;     // the district node driven to
    std::int32_t length = 0;  // stored length, or the part ahead of the vehicle
    bool fromVehicle = false; // from the vehicle's place on the link
    bool standing = false;    // the vehicle stands on the node: it came by no link
    bool operator==(const DistrictDrive&) const = default;
};

// A way out, in the order the walk reached them: the node, the drive by which it was reached first and the
// length driven there.
struct DistrictWayOut {
    std::int32_t node = -1;
    std::int32_t drive = -1; // in the walk's drives
    std::int32_t distance = 0;
};

// A stretch of road on which a vehicle may drive, in map units: in travel order, or drawn in either order
// when it may be driven either way.
struct DistrictWay {
    std::vector<MapPoint> points;
    bool eitherWay = false;
};

struct RoadDistrict {
    DistrictOrigin origin;
    std::vector<DistrictNode> nodes;
    std::vector<std::vector<MapPoint>> shapes; // of the links walked, in stored order
    // The drives the walk made, nearest first, each with the drive it followed (-1 from the vehicle).
    std::vector<DistrictDrive> drives;
    std::vector<std::int32_t> previous;
    std::vector<DistrictWayOut> waysOut;
    std::vector<std::uint32_t> meshes; // of every node whose links were read
    // What turning round (TurnsRound) adds to a drive's length where the walk orders its ways out: a car
    // turns round only where no way out lies ahead within it (the rules' limit).
    std::int32_t turnRoundCost = 0;
    // Every road within reach was walked: nothing lay beyond the limit or the walk's room, and every table
    // could be read.
    bool whole = true;

    // The link of a drive at the node it drives to; null when that node does not list it.
    const DistrictLink* Arrival(const DistrictDrive& drive) const;
    // Where a vehicle that made the drive may drive on: the walked links that leave the node other than the
    // one it came by; where nothing leaves it (a street that ends), back along the link it came by (a car
    // turns round, also on a one-way street that ends), and a car backing out of a one-way street goes on
    // backing along the links that lead into the node while nothing else leaves it. A vehicle standing on
    // the node leaves it by every walked link that leaves it, and only where none does backs out along the
    // links that lead into it. Nothing when the node was never looked at.
    std::vector<DistrictDrive> DrivesOn(const DistrictDrive& drive) const;
    // Whether a drive that follows another turns the car round: back along the link it came by, or from
    // driving into backing out of a one-way street. A car standing on a node turns nothing.
    bool TurnsRound(const DistrictDrive& from, const DistrictDrive& on) const;
    // The way from the vehicle along the walk's drives to a way out, in map units.
    std::vector<MapPoint> WayTo(const DistrictWayOut& wayOut) const;
    // The links of that way, the last driven first (a link driven there and back twice).
    std::vector<RoadLinkKey> LinksTo(const DistrictWayOut& wayOut) const;
    // The stretches of the roads walked on which a vehicle, in the direction it drives, is nearer to the way
    // out at a node than to any other way out and to any place the walk did not look beyond: a walk from
    // there leads out by it. A stretch that leads there either way is given once, either way.
    std::vector<DistrictWay> WaysLeadingOutBy(std::int32_t node) const;

private:
    // The points of a drive in travel order.
    std::vector<MapPoint> DriveWay(const DistrictDrive& drive) const;
};
