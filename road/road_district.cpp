// The streets round a car read back without the road data: where a car may drive on from a drive, and the
// stretches from which it is led out by a way out.
#include "road/road_district.h"

#include <algorithm>
#include <climits>
#include <map>
#include <queue>
#include <tuple>
#include <utility>

namespace {

// Appends a point to a way unless it repeats the last one (links meet at their nodes).
void AppendPoint(const MapPoint& point, std::vector<MapPoint>* way) {
    if (way->empty() || way->back().x != point.x || way->back().y != point.y) {
        way->push_back(point);
    }
}

// Which way out a drive leads to, and how far: the node (-1 for a node never looked at, from which a search
// might lead anywhere) and its rank among the ways out (nearer to the vehicle first).
struct Lead {
    std::int32_t distance = INT_MAX;
    std::int32_t rank = INT_MAX;
    std::int32_t node = -1;
    bool operator<(const Lead& other) const {
        return std::tie(distance, rank) < std::tie(other.distance, other.rank);
    }
};

} // namespace

const DistrictLink* RoadDistrict::Arrival(const DistrictDrive& drive) const {
    if (drive.to < 0 || static_cast<std::size_t>(drive.to) >= nodes.size()) {
        return nullptr;
    }
    const std::vector<DistrictLink>& links = nodes[static_cast<std::size_t>(drive.to)].links;
    const auto found = std::find_if(links.begin(), links.end(),
                                    [&](const DistrictLink& link) { return link.key == drive.key; });
    return found != links.end() ? &*found : nullptr;
}

std::vector<DistrictDrive> RoadDistrict::DrivesOn(const DistrictDrive& drive) const {
    const DistrictLink* arrival = Arrival(drive);
    if (arrival == nullptr || !nodes[static_cast<std::size_t>(drive.to)].expanded) {
        return {};
    }
    const DistrictNode& node = nodes[static_cast<std::size_t>(drive.to)];
    std::vector<DistrictDrive> on;
    // A link a car stuck in one-way streets that end may back out along.
    const auto backs = [](const DistrictLink& link) { return link.into && link.walked && link.turnable; };
    bool leaves = false;
    for (const DistrictLink& link : node.links) {
        if (link.key != drive.key && link.out) {
            leaves = true;
            if (link.walked) {
                on.push_back({link.key, link.far, link.length});
            }
        }
    }
    if (leaves) {
        return on;
    }
    if (arrival->out && arrival->into) {
        // Driven into a street that ends: the car turns round on it.
        if (arrival->walked && arrival->turnable) {
            on.push_back({drive.key, arrival->far, arrival->length});
        }
        return on;
    }
    // In one-way streets that end here, or backing out of one: the car backs out along any link that leads
    // into the node, first the one it came by, as a car backs the way it came where it may choose.
    if (backs(*arrival)) {
        on.push_back({drive.key, arrival->far, arrival->length});
    }
    for (const DistrictLink& link : node.links) {
        if (link.key != drive.key && backs(link)) {
            on.push_back({link.key, link.far, link.length});
        }
    }
    return on;
}

bool RoadDistrict::TurnsRound(const DistrictDrive& from, const DistrictDrive& on) const {
    if (on.key == from.key) {
        return true;
    }
    // Backing out along another link than the one it came by: a turn round unless it was backing already.
    const DistrictLink* arrival = Arrival(from);
    const std::vector<DistrictLink>& links = nodes[static_cast<std::size_t>(from.to)].links;
    const auto leaving = std::find_if(links.begin(), links.end(),
                                      [&](const DistrictLink& link) { return link.key == on.key; });
    return leaving != links.end() && !leaving->out && arrival != nullptr && arrival->into;
}

std::vector<MapPoint> RoadDistrict::DriveWay(const DistrictDrive& drive) const {
    const DistrictLink* link = Arrival(drive);
    if (link == nullptr) {
        return {};
    }
    // A link looked at only from its other end has its shape there.
    std::int32_t shapeIndex = link->shape;
    if (shapeIndex < 0 && link->far >= 0 && static_cast<std::size_t>(link->far) < nodes.size()) {
        for (const DistrictLink& other : nodes[static_cast<std::size_t>(link->far)].links) {
            if (other.key == link->key && other.shape >= 0) {
                shapeIndex = other.shape;
            }
        }
    }
    if (shapeIndex < 0) {
        return {};
    }
    const std::vector<MapPoint>& shape = shapes[static_cast<std::size_t>(shapeIndex)];
    std::vector<MapPoint> way;
    if (shape.empty()) {
        return way;
    }
    const int last = static_cast<int>(shape.size()) - 1;
    const bool stored = link->endsHere;
    const int step = stored ? 1 : -1;
    for (int i = stored ? 0 : last; i >= 0 && i <= last; i += step) {
        AppendPoint(shape[static_cast<std::size_t>(i)], &way);
    }
    return way;
}

std::vector<DistrictWay> RoadDistrict::WaysLeadingOutBy(std::int32_t wayOutNode) const {
    // Every drive along a walked link at the nodes looked at, then those that drives on from them add
    // (backing against a one-way), each with the drives that may follow it.
    std::vector<DistrictDrive> all;
    std::map<std::pair<std::uint64_t, std::int32_t>, std::int32_t> indexOf;
    const auto add = [&](const DistrictDrive& drive) {
        const std::pair key{MeshRecordKey(drive.key), drive.to};
        const auto [at, added] = indexOf.emplace(key, static_cast<std::int32_t>(all.size()));
        if (added) {
            all.push_back(drive);
        }
        return at->second;
    };
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (!nodes[n].expanded) {
            continue;
        }
        for (const DistrictLink& link : nodes[n].links) {
            if (link.walked && link.out) {
                add({link.key, link.far, link.length});
            }
            if (link.walked && link.into) {
                add({link.key, static_cast<std::int32_t>(n), link.length});
            }
        }
    }
    std::vector<std::vector<std::int32_t>> before; // the drives each may follow
    for (std::size_t k = 0; k < all.size(); ++k) {
        for (const DistrictDrive& on : DrivesOn(all[k])) {
            const auto next = static_cast<std::size_t>(add(on));
            before.resize(all.size());
            before[next].push_back(static_cast<std::int32_t>(k));
        }
    }
    before.resize(all.size());

    // Which way out each drive leads to: from the drives that reach a way out, or a node never looked at,
    // back over the drives before them, nearest first.
    std::vector<std::int32_t> rank(nodes.size(), INT_MAX);
    for (std::size_t w = 0; w < waysOut.size(); ++w) {
        rank[static_cast<std::size_t>(waysOut[w].node)] = static_cast<std::int32_t>(w);
    }
    std::vector<Lead> lead(all.size());
    using Entry = std::pair<Lead, std::int32_t>;
    const auto later = [](const Entry& a, const Entry& b) { return b.first < a.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> queue(later);
    for (std::size_t k = 0; k < all.size(); ++k) {
        const DistrictNode& to = nodes[static_cast<std::size_t>(all[k].to)];
        if (!to.expanded || to.wayOut) {
            lead[k] = to.expanded ? Lead{0, rank[static_cast<std::size_t>(all[k].to)], all[k].to} : Lead{0};
            queue.emplace(lead[k], static_cast<std::int32_t>(k));
        }
    }
    while (!queue.empty()) {
        const auto [at, k] = queue.top();
        queue.pop();
        if (lead[static_cast<std::size_t>(k)] < at) {
            continue;
        }
        const DistrictDrive& drive = all[static_cast<std::size_t>(k)];
        for (const std::int32_t b : before[static_cast<std::size_t>(k)]) {
            const bool turn = TurnsRound(all[static_cast<std::size_t>(b)], drive);
            const Lead through{at.distance + drive.length + (turn ? turnRoundCost : 0), at.rank, at.node};
            if (through < lead[static_cast<std::size_t>(b)]) {
                lead[static_cast<std::size_t>(b)] = through;
                queue.emplace(through, b);
            }
        }
    }

    // The stretches, a link driven either way once.
    std::map<std::uint64_t, std::vector<std::int32_t>> byLink;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (lead[k].node == wayOutNode && lead[k].distance != INT_MAX) {
            byLink[MeshRecordKey(all[k].key)].push_back(static_cast<std::int32_t>(k));
        }
    }
    std::vector<DistrictWay> ways;
    for (const auto& [key, leading] : byLink) {
        const DistrictDrive& drive = all[static_cast<std::size_t>(leading.front())];
        const bool eitherWay = leading.size() > 1;
        std::vector<MapPoint> points = DriveWay(drive);
        if (!points.empty()) {
            ways.push_back({std::move(points), eitherWay});
        }
    }
    return ways;
}
