// The walk over the roads round a vehicle: a search over drives along links (a drive is a link driven to
// one of its nodes) from the vehicle's place on its link, nearest first by the length driven with each turn
// round counted as the rules' limit more, and every drive a car may make by the one-ways before any that
// backs out against one (out of one-way streets that end). Each node is read once, when a drive first
// reaches it: its links from both meshes where it lies on a mesh edge, their directions of travel and what
// they are to the walk. The drives a vehicle may make on from a node are those of RoadDistrict::DrivesOn, so
// that turning round and backing out follow one rule everywhere. Before a node is taken for a way out, where
// each road that leads out of it goes is looked at: roads that lead only into a pocket of roads (a road that
// ends, some that lead only into each other and the streets) are no way out, and the walk drives through
// them freely, so that one walk passes any number of them without a search.
#include "common/navi_common.h"
#include "road/link_geometry.h"
#include "road/road_district.h"
#include "road/road_network.h"

#include <algorithm>
#include <array>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

// Drives and nodes a walk takes at most: the roads within the limit stay far below them.
constexpr std::size_t kMaxDrives = 4096;
constexpr std::size_t kMaxNodes = 2048;

bool InMask(std::int16_t mask, int roadClass) {
    return (static_cast<unsigned>(static_cast<std::uint16_t>(mask)) >> roadClass & 1U) != 0;
}

// A drive waiting to be made: whether a back-out against a one-way led to it, what it costs to its end (the
// length driven, and the turns round), how far the vehicle has driven, and how far along links it had not
// driven before and that lie in no pocket.
struct Queued {
    bool backedOut;
    std::int32_t cost;
    std::int32_t distance;
    std::int32_t walked;
    std::int64_t order; // first queued first among equals
    DistrictDrive drive;
    std::int32_t previous;
};

// A drive's link and the district node it drives to, hashed for the set of drives made.
struct DriveHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::int32_t>& drive) const {
        return std::hash<std::uint64_t>{}(drive.first * 0x9E3779B97F4A7C15ULL ^
                                          static_cast<std::uint32_t>(drive.second));
    }
};

struct LaterFirst {
    bool operator()(const Queued& a, const Queued& b) const {
        return std::tie(a.backedOut, a.cost, a.order) > std::tie(b.backedOut, b.cost, b.order);
    }
};

class CDistrictWalker {
public:
    CDistrictWalker(CRoadNetwork& road, const CNaviCommon& common, const DistrictRules& rules,
                    std::uint32_t token, RoadDistrict& out)
        : m_road(road), m_common(common), m_rules(rules), m_token(token), m_out(out),
          m_level(RoadLevelOfClassMask(
              static_cast<std::uint16_t>(rules.walkClasses | rules.exitClasses | rules.searchClasses))) {
        for (const RoadNodeKey& key : rules.failed) {
            m_failed.insert(MeshRecordKey(key));
        }
        for (const RoadLinkKey& key : rules.targets) {
            m_targets.insert(MeshRecordKey(key));
        }
        m_revised.insert(rules.revisedMeshes.begin(), rules.revisedMeshes.end());
    }

    void Walk();

private:
    // The district node of a node of the road data, added (not yet read) when new; -1 when it cannot be read.
    std::int32_t NodeAt(RoadNodeKey key);
    // Reads the links of a node; false when its tables cannot be had.
    bool Expand(std::int32_t node);
    // The links at one node of one mesh, with their far nodes in that mesh and their attribute words; what
    // they are to the walk is not set yet.
    bool ReadLinks(RoadNodeKey key, std::vector<DistrictLink>* links, std::vector<RoadNodeKey>* farNodes,
                   std::vector<std::uint32_t>* attributes);
    // The index of a link's shape in the district's shapes, read from its mesh's tables when first asked
    // for; -1 when it cannot be read.
    std::int32_t ShapeOf(const RoadLinkKey& key, const RoadMeshTables& tables);
    // Whether the road from a node along a link (its stored way or against it) leads only into a pocket
    // (DistrictRules): then its links, the first among them, are in *pocket.
    bool LeadsIntoPocket(const RoadLinkKey& first, bool stored, std::vector<std::uint64_t>* pocket);
    bool InPocket(std::uint64_t linkKey) const { return m_pockets.contains(linkKey); }
    bool LeftOut(std::uint32_t attribute) const {
        return m_rules.leftOutFacility >= 0 && RoadFacilityOf(attribute) == m_rules.leftOutFacility;
    }
    bool Revised(std::uint32_t meshCode) const { return m_revised.contains(meshCode); }
    // Where the walk begins: the drives from the vehicle's place towards the ends it may drive to.
    void QueueOrigin();
    // How much of a drive that follows another counts towards the limit.
    std::int32_t Counted(const DistrictDrive& from, const DistrictDrive& on) const;
    // Whether a drive that follows another backs out against a one-way: along a link that may not be driven
    // away from the node.
    bool BacksOut(const DistrictDrive& from, const DistrictDrive& on) const;
    // Whether a regulation in force at all times forbids a drive after the drives made up to one of them, as
    // the route search's entry checks would: its link entered that way after the links driven before it.
    bool Regulated(std::int32_t from, const DistrictDrive& on);
    void Queue(bool backedOut, std::int32_t cost, std::int32_t distance, std::int32_t walked,
               const DistrictDrive& drive, std::int32_t previous);

    CRoadNetwork& m_road;
    const CNaviCommon& m_common;
    const DistrictRules& m_rules;
    std::uint32_t m_token;
    RoadDistrict& m_out;
    int m_level;
    std::unordered_set<std::uint64_t> m_pockets; // links of the pockets found
    std::unordered_set<std::uint64_t> m_failed;
    std::unordered_set<std::uint64_t> m_targets;
    std::unordered_set<std::uint32_t> m_revised;
    std::unordered_map<std::uint64_t, std::int32_t> m_nodeIndex;   // both keys of a node on a mesh edge
    std::unordered_map<std::uint64_t, std::int32_t> m_shapeIndex;  // by link
    std::unordered_map<std::uint64_t, std::int32_t> m_regulations; // offset of a link's first record
    std::unordered_set<std::int32_t> m_listed;                     // ways out listed, by district node
    std::unordered_set<std::pair<std::uint64_t, std::int32_t>, DriveHash> m_made; // link, node driven to
    std::priority_queue<Queued, std::vector<Queued>, LaterFirst> m_queue;
    std::int64_t m_queuedCount = 0;
};

std::int32_t CDistrictWalker::NodeAt(RoadNodeKey key) {
    if (const auto found = m_nodeIndex.find(MeshRecordKey(key)); found != m_nodeIndex.end()) {
        return found->second;
    }
    if (m_out.nodes.size() >= kMaxNodes) {
        m_out.whole = false;
        return -1;
    }
    RoadMeshTables tables;
    RoadNode record{};
    NodeInfo info{};
    if (!m_road.GetMeshTables(key.meshCode, m_level, m_token, false, &tables) ||
        !GetRoadNode(tables.nodes, key.node, &record) ||
        !GetNodeInfo(tables.nodeInfos, record.nodeInfoOffset, &info)) {
        m_out.whole = false;
        return -1;
    }
    DistrictNode node;
    node.key = key;
    m_common.MeshToPoint(key.meshCode, info.x, info.y, &node.point);
    std::uint32_t otherMesh = 0;
    std::int32_t otherNode = -1;
    if (m_road.ResolveBorderNode(key.meshCode, m_level, key.node, m_token, false, &tables, &otherMesh,
                                 &otherNode) &&
        otherMesh != key.meshCode) {
        node.counterpart = {otherMesh, otherNode};
    }
    const auto index = static_cast<std::int32_t>(m_out.nodes.size());
    m_nodeIndex.emplace(MeshRecordKey(key), index);
    if (node.counterpart.node >= 0) {
        m_nodeIndex.emplace(MeshRecordKey(node.counterpart), index);
    }
    m_out.nodes.push_back(std::move(node));
    return index;
}

bool CDistrictWalker::ReadLinks(RoadNodeKey key, std::vector<DistrictLink>* links,
                                std::vector<RoadNodeKey>* farNodes, std::vector<std::uint32_t>* attributes) {
    RoadMeshTables tables;
    RoadNode record{};
    if (!m_road.GetMeshTables(key.meshCode, m_level, m_token, false, &tables) ||
        !GetRoadNode(tables.nodes, key.node, &record)) {
        return false;
    }
    for (const bool outChain : {true, false}) {
        WalkLinkChain(
            tables.links, outChain ? record.firstOut : record.firstIn, outChain,
            [&](std::int32_t index, const RoadLink& link) {
                const int passage = RoadOneWayOf(link.attribute);
                const bool along = passage == ROAD_ONE_WAY_NONE || passage == ROAD_ONE_WAY_FORWARD;
                const bool against = passage == ROAD_ONE_WAY_NONE || passage == ROAD_ONE_WAY_BACKWARD;
                DistrictLink read;
                read.key = {key.meshCode, index};
                read.length = link.length;
                // The out chain leaves the node along the stored direction, the in chain ends
                // there.
                read.out = outChain ? along : against;
                read.into = outChain ? against : along;
                read.endsHere = !outChain;
                RoadLinkExt extra{};
                if (GetRoadLinkExt(tables.linkExtras, index, &extra) && extra.regulationOffset != -1) {
                    m_regulations.emplace(MeshRecordKey(key.meshCode, index), extra.regulationOffset);
                }
                links->push_back(read);
                farNodes->push_back({key.meshCode, outChain ? link.toNode : link.fromNode});
                attributes->push_back(link.attribute);
                return true;
            });
    }
    return true;
}

std::int32_t CDistrictWalker::ShapeOf(const RoadLinkKey& key, const RoadMeshTables& tables) {
    const std::uint64_t linkKey = MeshRecordKey(key);
    if (const auto known = m_shapeIndex.find(linkKey); known != m_shapeIndex.end()) {
        return known->second;
    }
    RoadLinkExt extra{};
    LinkShape shape{};
    if (!GetRoadLinkExt(tables.linkExtras, key.link, &extra) ||
        !GetLinkShape(tables.shapes, extra.shapeOffset, &shape)) {
        return -1;
    }
    MapPoint origin{};
    m_common.MeshToPoint(key.meshCode, 0, 0, &origin);
    std::vector<MapPoint> points;
    for (int i = 0; i < shape.header.pointCount; ++i) {
        points.push_back(LinkShapeMapPoint(shape, i, origin));
    }
    const auto index = static_cast<std::int32_t>(m_out.shapes.size());
    m_out.shapes.push_back(std::move(points));
    m_shapeIndex.emplace(linkKey, index);
    return index;
}

bool CDistrictWalker::LeadsIntoPocket(const RoadLinkKey& first, bool stored,
                                      std::vector<std::uint64_t>* pocket) {
    // A way along a link: the link's key and which way it is driven.
    const auto way = [](std::uint64_t linkKey, bool along) { return linkKey << 1 | (along ? 1U : 0U); };
    const std::uint64_t firstKey = MeshRecordKey(first);
    if (m_targets.contains(firstKey) || Revised(first.meshCode)) {
        return false;
    }
    std::vector<std::pair<RoadLinkKey, bool>> queue{{first, stored}};
    std::unordered_set<std::uint64_t> seen{way(firstKey, stored)};
    pocket->clear();
    // The tables of one mesh at a time, read again only for another mesh.
    RoadMeshTables tables;
    std::uint32_t held = 0;
    const auto hold = [&](std::uint32_t meshCode) {
        if (held != meshCode && !m_road.GetMeshTables(meshCode, m_level, m_token, false, &tables)) {
            return false;
        }
        held = meshCode;
        return true;
    };
    while (!queue.empty()) {
        // Not a structured binding: the lambda below captures the key.
        const RoadLinkKey key = queue.back().first;
        const bool along = queue.back().second;
        queue.pop_back();
        pocket->push_back(MeshRecordKey(key));
        RoadLink link{};
        RoadNode reached{};
        if (!hold(key.meshCode) || !GetRoadLink(tables.links, key.link, &link) ||
            !GetRoadNode(tables.nodes, along ? link.toNode : link.fromNode, &reached)) {
            return false;
        }
        // The node the way reaches, and on a mesh edge the same node in the neighbouring mesh.
        std::array<RoadNodeKey, 2> at{RoadNodeKey{key.meshCode, along ? link.toNode : link.fromNode}};
        if ((reached.attribute & ROAD_NODE_MESH_EDGE) != 0) {
            std::uint32_t otherMesh = 0;
            std::int32_t otherNode = -1;
            if (m_road.ResolveBorderNode(key.meshCode, m_level, at[0].node, m_token, false, &tables,
                                         &otherMesh, &otherNode) &&
                otherMesh != key.meshCode) {
                at[1] = {otherMesh, otherNode};
            }
            held = 0;
        }
        for (const RoadNodeKey& node : at) {
            RoadNode record{};
            if (node.node < 0) {
                continue;
            }
            if (!hold(node.meshCode) || !GetRoadNode(tables.nodes, node.node, &record)) {
                return false;
            }
            bool open = false;
            for (const bool outChain : {true, false}) {
                if (open) {
                    break;
                }
                WalkLinkChain(tables.links, outChain ? record.firstOut : record.firstIn, outChain,
                              [&](std::int32_t index, const RoadLink& next) {
                                  const int roadClass = RoadClassOf(next.attribute);
                                  const int passage = RoadOneWayOf(next.attribute);
                                  const bool away =
                                      passage == ROAD_ONE_WAY_NONE ||
                                      passage == (outChain ? ROAD_ONE_WAY_FORWARD : ROAD_ONE_WAY_BACKWARD);
                                  const std::uint64_t nextKey = MeshRecordKey(node.meshCode, index);
                                  // A search never turns round on the link it came by, nor enters a link
                                  // of the facility kind left out.
                                  if ((node.meshCode == key.meshCode && index == key.link) || !away ||
                                      !InMask(m_rules.searchClasses, roadClass) || LeftOut(next.attribute)) {
                                      return true;
                                  }
                                  // A pocket found before leads nowhere either.
                                  if (InPocket(nextKey)) {
                                      return true;
                                  }
                                  open =
                                      roadClass == 0 || m_targets.contains(nextKey) || Revised(node.meshCode);
                                  if (!open && seen.insert(way(nextKey, outChain)).second) {
                                      open = seen.size() > m_rules.pocketLimit;
                                      queue.push_back({{node.meshCode, index}, outChain});
                                  }
                                  return !open;
                              });
            }
            if (open) {
                return false;
            }
        }
    }
    return true;
}

bool CDistrictWalker::Expand(std::int32_t node) {
    const DistrictNode here = m_out.nodes[static_cast<std::size_t>(node)];
    std::vector<DistrictLink> links;
    std::vector<RoadNodeKey> farNodes;
    std::vector<std::uint32_t> attributes;
    for (const RoadNodeKey& key : {here.key, here.counterpart}) {
        if (key.node < 0) {
            continue;
        }
        if (!ReadLinks(key, &links, &farNodes, &attributes)) {
            return false;
        }
        if (std::find(m_out.meshes.begin(), m_out.meshes.end(), key.meshCode) == m_out.meshes.end()) {
            m_out.meshes.push_back(key.meshCode);
        }
    }
    // Where each road that leads out goes: one that leads only into a pocket is driven freely.
    for (std::size_t k = 0; k < links.size(); ++k) {
        const std::uint64_t linkKey = MeshRecordKey(links[k].key);
        std::vector<std::uint64_t> pocket;
        if (m_rules.pocketLimit > 0 && links[k].out &&
            InMask(m_rules.exitClasses, RoadClassOf(attributes[k])) && !LeftOut(attributes[k]) &&
            !InPocket(linkKey) && LeadsIntoPocket(links[k].key, !links[k].endsHere, &pocket)) {
            m_pockets.insert(pocket.begin(), pocket.end());
        }
    }
    // What the links are to the walk, and the shapes of those it drives along: the walked ones, and the
    // vehicle's own, which it drives from its place whatever the link is to the walk.
    RoadMeshTables tables;
    std::uint32_t tablesMesh = 0;
    for (std::size_t k = 0; k < links.size(); ++k) {
        DistrictLink& link = links[k];
        const std::uint64_t linkKey = MeshRecordKey(link.key);
        // A road that only leads into the node is no way out there; a car stuck in it backs out along it.
        // Links of the facility kind left out are neither.
        const int roadClass = RoadClassOf(attributes[k]);
        link.exit = InMask(m_rules.exitClasses, roadClass) && link.out && !InPocket(linkKey) &&
                    !LeftOut(attributes[k]);
        link.walked = InMask(m_rules.walkClasses, roadClass) && !link.exit && !LeftOut(attributes[k]);
        link.turnable = roadClass != 0;
        const bool own = link.key.meshCode == static_cast<std::uint32_t>(m_out.origin.on.meshCode) &&
                         link.key.link == m_out.origin.on.linkIndex;
        if (!link.walked && !own) {
            continue;
        }
        if (tablesMesh != link.key.meshCode) {
            if (!m_road.GetMeshTables(link.key.meshCode, m_level, m_token, false, &tables)) {
                return false;
            }
            tablesMesh = link.key.meshCode;
        }
        if ((link.shape = ShapeOf(link.key, tables)) < 0) {
            return false;
        }
    }
    // The far nodes, looked up after every table of this node was read: a read of another mesh may move the
    // tables read before it.
    std::vector<DistrictLink> known;
    for (std::size_t k = 0; k < links.size(); ++k) {
        links[k].far = NodeAt(farNodes[k]);
        if (links[k].far >= 0) {
            known.push_back(links[k]);
        }
    }
    const auto failed = [&](const RoadNodeKey& key) {
        return key.node >= 0 && m_failed.contains(MeshRecordKey(key));
    };
    DistrictNode& expanded = m_out.nodes[static_cast<std::size_t>(node)];
    expanded.links = std::move(known);
    expanded.expanded = true;
    expanded.wayOut = !failed(here.key) && !failed(here.counterpart) &&
                      std::any_of(expanded.links.begin(), expanded.links.end(),
                                  [](const DistrictLink& link) { return link.exit && link.out; });
    return true;
}

void CDistrictWalker::QueueOrigin() {
    const MatchCandidate& on = m_out.origin.on;
    const auto meshCode = static_cast<std::uint32_t>(on.meshCode);
    RoadMeshTables tables;
    RoadLink link{};
    RoadLinkExt extra{};
    LinkShape shape{};
    if (!m_road.GetMeshTables(meshCode, m_level, m_token, false, &tables) ||
        !GetRoadLink(tables.links, on.linkIndex, &link) ||
        !GetRoadLinkExt(tables.linkExtras, on.linkIndex, &extra) ||
        !GetLinkShape(tables.shapes, extra.shapeOffset, &shape)) {
        m_out.whole = false;
        return;
    }
    // The place's offset is the shape length in map units from the from node: in the unit of the stored
    // length, the part of the link on each side of the vehicle.
    MapPoint origin{};
    m_common.MeshToPoint(meshCode, 0, 0, &origin);
    const std::int32_t behindFrom =
        ShapeOffsetInLinkLength(on.offset, LinkShapeLength(m_common, shape, origin), link.length);
    const int passage = RoadOneWayOf(link.attribute);
    const RoadLinkKey key{meshCode, on.linkIndex};
    const bool free = InPocket(MeshRecordKey(meshCode, on.linkIndex));
    // Both ends are known, so that the link is a stretch of the district either way.
    const std::int32_t toNode = NodeAt({meshCode, link.toNode});
    const std::int32_t fromNode = NodeAt({meshCode, link.fromNode});
    const bool eitherWay = m_out.origin.eitherWay;
    // A vehicle standing on a node of its link came by no link: it leaves the node by every link, whichever
    // way its own may be driven.
    if (eitherWay && m_out.origin.standing) {
        for (const std::int32_t node : {toNode, fromNode}) {
            const MapPoint at = node >= 0 ? m_out.nodes[static_cast<std::size_t>(node)].point : MapPoint{};
            if (node >= 0 && at.x == on.point.x && at.y == on.point.y) {
                DistrictDrive standing{key, node, 0, true};
                standing.standing = true;
                Queue(false, 0, 0, 0, standing, -1);
                return;
            }
        }
    }
    // Either way from where it stands; else on the way it goes, and back where the link may be driven
    // either way, as a car turns round where it stands only where no way out lies ahead within the limit.
    const std::int32_t ahead = eitherWay ? link.toNode : on.exitNode;
    for (const std::int32_t end : {ahead, ahead == link.toNode ? link.fromNode : link.toNode}) {
        const bool towardsTo = end == link.toNode;
        const bool drivable = passage == ROAD_ONE_WAY_NONE ||
                              passage == (towardsTo ? ROAD_ONE_WAY_FORWARD : ROAD_ONE_WAY_BACKWARD);
        const std::int32_t node = towardsTo ? toNode : fromNode;
        if (node < 0 || !drivable) {
            continue;
        }
        const std::int32_t length = towardsTo ? link.length - behindFrom : behindFrom;
        const std::int32_t turn = end == ahead || eitherWay ? 0 : m_out.turnRoundCost;
        Queue(false, turn + length, length, free ? 0 : length, {key, node, length, true}, -1);
    }
}

bool CDistrictWalker::BacksOut(const DistrictDrive& from, const DistrictDrive& on) const {
    const DistrictNode& node = m_out.nodes[static_cast<std::size_t>(from.to)];
    const auto link = std::find_if(node.links.begin(), node.links.end(),
                                   [&](const DistrictLink& l) { return l.key == on.key; });
    return link != node.links.end() && !link->out;
}

std::int32_t CDistrictWalker::Counted(const DistrictDrive& from, const DistrictDrive& on) const {
    const bool free = InPocket(MeshRecordKey(on.key));
    if (on.key == from.key && !from.standing) {
        // Turned round: back over the way it came, but for the part of its own link behind the vehicle.
        return from.fromVehicle && !free ? std::max(on.length - from.length, 0) : 0;
    }
    if (BacksOut(from, on)) {
        return 0; // backing out of a one-way street, the way it came
    }
    return free ? 0 : on.length;
}

bool CDistrictWalker::Regulated(std::int32_t from, const DistrictDrive& on) {
    const auto first = m_regulations.find(MeshRecordKey(on.key));
    const DistrictDrive& made = m_out.drives[static_cast<std::size_t>(from)];
    const DistrictNode& node = m_out.nodes[static_cast<std::size_t>(made.to)];
    const auto leaving = std::find_if(node.links.begin(), node.links.end(),
                                      [&](const DistrictLink& l) { return l.key == on.key; });
    CRoadTable regulations;
    if (first == m_regulations.end() || leaving == node.links.end() ||
        !m_road.GetMeshRegulations(on.key.meshCode, m_level, m_token, &regulations)) {
        return false;
    }
    // Leaving the node where the link ends runs against its stored direction.
    const std::int32_t direction = leaving->endsHere ? 1 : 0;
    LinkRegulation record{};
    for (std::int64_t offset = first->second; GetLinkRegulation(regulations, offset, &record);
         offset += record.Size()) {
        const RegulationRef head = record.Ref(0);
        if (head.meshCode != on.key.meshCode || head.link != on.key.link) {
            break;
        }
        if (!record.ConcernsDirection(direction) || !record.IsPermanent()) {
            continue;
        }
        // The links driven before, the latest first; a vehicle standing on a node came by none.
        bool matches = true;
        std::int32_t driven = from;
        for (int k = 1; k < record.refCount && matches; ++k) {
            const DistrictDrive* drive =
                driven >= 0 ? &m_out.drives[static_cast<std::size_t>(driven)] : nullptr;
            const RegulationRef ref = record.Ref(k);
            matches = drive != nullptr && !drive->standing && drive->key.meshCode == ref.meshCode &&
                      drive->key.link == ref.link;
            driven = driven >= 0 ? m_out.previous[static_cast<std::size_t>(driven)] : -1;
        }
        if (matches) {
            return true;
        }
    }
    return false;
}

void CDistrictWalker::Queue(bool backedOut, std::int32_t cost, std::int32_t distance, std::int32_t walked,
                            const DistrictDrive& drive, std::int32_t previous) {
    if (walked > m_rules.limit) {
        m_out.whole = false;
        return;
    }
    m_queue.push({backedOut, cost, distance, walked, m_queuedCount++, drive, previous});
}

void CDistrictWalker::Walk() {
    QueueOrigin();
    while (!m_queue.empty()) {
        const Queued next = m_queue.top();
        m_queue.pop();
        // The vehicle standing on a node (the walk's first drive, made once) may lead elsewhere than a drive
        // that arrives there along its link: it is not one of the drives made.
        if (!next.drive.standing && !m_made.emplace(MeshRecordKey(next.drive.key), next.drive.to).second) {
            continue;
        }
        if (m_out.drives.size() >= kMaxDrives) {
            m_out.whole = false;
            break;
        }
        const auto index = static_cast<std::int32_t>(m_out.drives.size());
        m_out.drives.push_back(next.drive);
        m_out.previous.push_back(next.previous);
        const std::int32_t to = next.drive.to;
        if (!m_out.nodes[static_cast<std::size_t>(to)].expanded && !Expand(to)) {
            m_out.whole = false;
            continue;
        }
        if (m_out.nodes[static_cast<std::size_t>(to)].wayOut && m_listed.insert(to).second) {
            m_out.waysOut.push_back({to, index, next.distance});
            if (m_rules.firstWayOutOnly) {
                return;
            }
        }
        for (const DistrictDrive& on : m_out.DrivesOn(next.drive)) {
            if (Regulated(index, on)) {
                continue;
            }
            const bool turn = m_out.TurnsRound(next.drive, on);
            Queue(next.backedOut || BacksOut(next.drive, on),
                  next.cost + on.length + (turn ? m_out.turnRoundCost : 0), next.distance + on.length,
                  next.walked + Counted(next.drive, on), on, index);
        }
    }
}

} // namespace

bool CRoadNetwork::WalkDistrict(const DistrictOrigin& origin, const DistrictRules& rules, RoadDistrict* out) {
    *out = RoadDistrict{};
    out->origin = origin;
    out->turnRoundCost = rules.limit;
    if (m_pCommon == nullptr || origin.on.linkIndex < 0 || (!origin.eitherWay && origin.on.exitNode < 0)) {
        return false;
    }
    const std::uint32_t token = Lock();
    CDistrictWalker(*this, *m_pCommon, rules, token, *out).Walk();
    Unlock(token);
    return !out->waysOut.empty();
}
