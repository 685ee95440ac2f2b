// The streets round a car read back without the road data: where a car may drive on from a drive, and the
// stretches from which it is led out by a way out.
#include "road/road_district.h"

#include <algorithm>
#include <climits>
#include <queue>
#include <tuple>
#include <unordered_map>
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

// A drive by its link and the node it drives to, as a key of hashed maps.
struct DriveKey {
    std::uint64_t link = 0;
    std::int32_t to = -1;
    bool operator==(const DriveKey&) const = default;
};
struct DriveKeyHash {
    std::size_t operator()(const DriveKey& key) const {
        return std::hash<std::uint64_t>{}(key.link * 0x9E3779B97F4A7C15ULL ^
                                          static_cast<std::uint32_t>(key.to));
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
    std::vector<DistrictDrive> on;
    ForEachDriveOn(drive, [&](const DistrictDrive& next) { on.push_back(next); });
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
    // A drive is known by the link it arrives by at its node, where that node's links were read; by its link
    // and node otherwise.
    std::vector<DistrictDrive> all;
    std::vector<std::size_t> firstArrival(nodes.size() + 1, 0);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        firstArrival[n + 1] = firstArrival[n] + nodes[n].links.size();
    }
    std::vector<std::int32_t> byArrival(firstArrival.back(), -1);
    std::unordered_map<DriveKey, std::int32_t, DriveKeyHash> elsewhere;
    const auto add = [&](const DistrictDrive& drive) {
        std::int32_t* index = nullptr;
        if (const DistrictLink* arrival = Arrival(drive); arrival != nullptr) {
            const std::vector<DistrictLink>& links = nodes[static_cast<std::size_t>(drive.to)].links;
            index = &byArrival[firstArrival[static_cast<std::size_t>(drive.to)] +
                               static_cast<std::size_t>(arrival - links.data())];
        } else {
            index = &elsewhere.emplace(DriveKey{MeshRecordKey(drive.key), drive.to}, -1).first->second;
        }
        if (*index == -1) {
            *index = static_cast<std::int32_t>(all.size());
            all.push_back(drive);
        }
        return *index;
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
    // The steps from a drive to one that may follow it, as (follower, drive) pairs; then for each drive the
    // drives it may follow, in one array (beforeFrom[k] to beforeFrom[k + 1]).
    std::vector<std::pair<std::int32_t, std::int32_t>> steps;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const DistrictDrive drive = all[k];
        ForEachDriveOn(drive, [&](const DistrictDrive& on) {
            steps.emplace_back(add(on), static_cast<std::int32_t>(k));
        });
    }
    std::vector<std::int32_t> beforeFrom(all.size() + 1, 0);
    for (const auto& [next, k] : steps) {
        ++beforeFrom[static_cast<std::size_t>(next) + 1];
    }
    for (std::size_t k = 0; k < all.size(); ++k) {
        beforeFrom[k + 1] += beforeFrom[k];
    }
    std::vector<std::int32_t> before(steps.size());
    std::vector<std::int32_t> filled(beforeFrom.begin(), beforeFrom.end() - 1);
    for (const auto& [next, k] : steps) {
        before[static_cast<std::size_t>(filled[static_cast<std::size_t>(next)]++)] = k;
    }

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
        for (std::int32_t i = beforeFrom[static_cast<std::size_t>(k)];
             i < beforeFrom[static_cast<std::size_t>(k) + 1]; ++i) {
            const std::int32_t b = before[static_cast<std::size_t>(i)];
            const bool turn = TurnsRound(all[static_cast<std::size_t>(b)], drive);
            const Lead through{at.distance + drive.length + (turn ? turnRoundCost : 0), at.rank, at.node};
            if (through < lead[static_cast<std::size_t>(b)]) {
                lead[static_cast<std::size_t>(b)] = through;
                queue.emplace(through, b);
            }
        }
    }

    // The stretches, a link driven either way once, in the order of their links.
    std::vector<std::pair<std::uint64_t, std::int32_t>> leading;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (lead[k].node == wayOutNode && lead[k].distance != INT_MAX) {
            leading.emplace_back(MeshRecordKey(all[k].key), static_cast<std::int32_t>(k));
        }
    }
    std::sort(leading.begin(), leading.end());
    std::vector<DistrictWay> ways;
    for (std::size_t i = 0; i < leading.size();) {
        std::size_t end = i + 1;
        while (end < leading.size() && leading[end].first == leading[i].first) {
            ++end;
        }
        std::vector<MapPoint> points = DriveWay(all[static_cast<std::size_t>(leading[i].second)]);
        if (!points.empty()) {
            ways.push_back({std::move(points), end - i > 1});
        }
        i = end;
    }
    return ways;
}
