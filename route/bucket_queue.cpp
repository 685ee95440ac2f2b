// The priority queue of the route search: a list of cost buckets 50 units wide, each an array of entries
// that holds two doubly linked lists, the queued entries (oldest to tail) and the free ones. A push appends
// to the bucket of its cost, a take takes from the first bucket that holds entries its cheapest, the newest
// of equal costs; nothing is ever sorted. Each bucket files its queued entries by cost as well (the newest of
// each cost first), so that a take looks at the bucket's costs rather than at all its entries.
#include "route/route_engine.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::int32_t kBucketWidth = 50;
constexpr std::int32_t kBucketGrowth = 100;
// A bucket of no more entries than this is scanned for its cheapest: cheaper than a look at its costs.
constexpr std::int32_t kScanAtMost = 8;

QueueBucket NewBucket(std::int32_t lowestCost) {
    QueueBucket bucket;
    bucket.lowestCost = lowestCost;
    bucket.highestCost = lowestCost + (kBucketWidth - 1);
    return bucket;
}

// Appends 100 free entries chained in index order; the free list starts at the highest of them.
void GrowBucket(QueueBucket& bucket) {
    const std::int32_t first = bucket.Capacity();
    // Made free: no link, no direction, no neighbours; then chained.
    bucket.entries.resize(static_cast<std::size_t>(first + kBucketGrowth));
    QueueEntry* added = bucket.entries.data() + first;
    for (std::int32_t i = 1; i < kBucketGrowth; ++i) {
        added[i].previous = first + i - 1;
        added[i - 1].next = first + i;
    }
    bucket.freeHead = first + kBucketGrowth - 1;
}

QueueEntry& EntryAt(QueueBucket& bucket, std::int32_t index) {
    return bucket.entries[static_cast<std::size_t>(index)];
}

// Makes the bucket's room by cost reach from the lowest cost given to the highest: the only allocation of
// filing, made before an entry is queued.
void MakeCostRoom(QueueBucket& bucket, std::int32_t lowest, std::int32_t highest) {
    if (bucket.newestOfCost.empty()) {
        bucket.costBase = lowest;
        bucket.cheapestAt = 0;
    } else if (lowest < bucket.costBase) {
        const std::int32_t below = bucket.costBase - lowest;
        bucket.newestOfCost.insert(bucket.newestOfCost.begin(), static_cast<std::size_t>(below), -1);
        bucket.costBase = lowest;
        bucket.cheapestAt += below;
    }
    const auto size = static_cast<std::size_t>(highest - bucket.costBase) + 1;
    if (bucket.newestOfCost.size() < size) {
        bucket.newestOfCost.resize(size, -1);
    }
}

// Files a queued entry under its cost, the newest of that cost, in the room made for it.
void FileByCost(QueueBucket& bucket, std::int32_t e) {
    QueueEntry& entry = EntryAt(bucket, e);
    const std::int32_t at = entry.cost - bucket.costBase;
    entry.olderOfCost = bucket.newestOfCost[static_cast<std::size_t>(at)];
    bucket.newestOfCost[static_cast<std::size_t>(at)] = e;
    bucket.cheapestAt = std::min(bucket.cheapestAt, at);
}

// Files every queued entry of a bucket by cost, the oldest first, and keeps them so from then on.
void FileAllByCost(QueueBucket& bucket) {
    bucket.byCost = true;
    bucket.cheapestAt = 0;
    std::int32_t oldest = bucket.tail;
    while (oldest != -1 && EntryAt(bucket, oldest).previous != -1) {
        oldest = EntryAt(bucket, oldest).previous;
    }
    for (std::int32_t e = oldest; e != -1; e = EntryAt(bucket, e).next) {
        FileByCost(bucket, e);
    }
}

// Takes a queued entry out of the entries of its cost.
void UnfileByCost(QueueBucket& bucket, std::int32_t e) {
    const auto at = static_cast<std::size_t>(EntryAt(bucket, e).cost - bucket.costBase);
    std::int32_t* link = &bucket.newestOfCost[at];
    while (*link != e && *link != -1) {
        link = &EntryAt(bucket, *link).olderOfCost;
    }
    if (*link == e) {
        *link = EntryAt(bucket, e).olderOfCost;
    }
}

} // namespace

std::int32_t CRouteEngine::QueuePush(std::int32_t link, std::int8_t direction, std::int32_t cost,
                                     SearchNetwork* network) {
    BucketQueue& queue = network->queue;
    try {
        // The bucket of the cost: a cost below the first range widens the first bucket, one above the last
        // range gets new buckets behind it.
        std::size_t target = 0;
        if (queue.empty()) {
            queue.push_back(NewBucket(cost));
        } else if (cost < queue.front().lowestCost) {
            queue.front().lowestCost = cost;
        } else {
            // Every bucket but the first covers 50 costs, one range after the other, so the step back from
            // the last bucket to the cost's is counted, not walked.
            target = queue.size() - 1;
            if (const std::int32_t below = queue.back().lowestCost - cost; below > 0) {
                target -= std::min<std::size_t>(
                    target, static_cast<std::size_t>((below + kBucketWidth - 1) / kBucketWidth));
            }
            if (target == queue.size() - 1) {
                while (cost > queue.back().highestCost) {
                    queue.push_back(NewBucket(queue.back().highestCost + 1));
                }
                target = queue.size() - 1;
            }
        }

        QueueBucket& bucket = queue[target];
        if (bucket.freeHead == -1) {
            GrowBucket(bucket);
        }
        // A bucket that comes to hold too many entries to scan at every take files them by cost from then
        // on, in the room of a bucket emptied before where there is one. The room is made before the entry
        // is queued.
        const bool fileAll = !bucket.byCost && bucket.queued + 1 > kScanAtMost;
        if (fileAll && bucket.newestOfCost.capacity() == 0 && !network->spareCostIndexes.empty()) {
            bucket.newestOfCost = std::move(network->spareCostIndexes.back());
            network->spareCostIndexes.pop_back();
        }
        if (bucket.byCost) {
            MakeCostRoom(bucket, cost, cost);
        } else if (fileAll) {
            std::int32_t lowest = cost;
            std::int32_t highest = cost;
            for (std::int32_t e = bucket.tail; e != -1; e = EntryAt(bucket, e).previous) {
                lowest = std::min(lowest, EntryAt(bucket, e).cost);
                highest = std::max(highest, EntryAt(bucket, e).cost);
            }
            MakeCostRoom(bucket, lowest, highest);
        }
        const std::int32_t e = bucket.freeHead;
        bucket.freeHead = EntryAt(bucket, e).previous;
        if (bucket.freeHead != -1) {
            EntryAt(bucket, bucket.freeHead).next = -1;
        }
        if (bucket.tail != -1) {
            EntryAt(bucket, bucket.tail).next = e;
        }
        EntryAt(bucket, e) = QueueEntry{link, direction, cost, -1, bucket.tail};
        bucket.tail = e;
        if (bucket.byCost) {
            FileByCost(bucket, e);
        } else if (++bucket.queued > kScanAtMost) {
            FileAllByCost(bucket);
        }
        if (cost > bucket.highestCost) {
            bucket.highestCost = cost;
        }
        return e;
    } catch (const std::bad_alloc&) {
        // Buckets made so far stay unused; the queue is as it was.
        return -1;
    }
}

std::int32_t CRouteEngine::QueuePeekMin(std::int32_t* link, std::int32_t* direction, SearchNetwork* network) {
    for (QueueBucket& bucket : network->queue) {
        if (bucket.Capacity() == 0) {
            continue;
        }
        // The cheapest cost, and of it the newest entry: a scan from the newest back to the oldest, among
        // equal costs the newest winning; where the bucket holds many, its entries by cost find the same.
        std::int32_t best = -1;
        if (!bucket.byCost) {
            for (std::int32_t e = bucket.tail; e != -1; e = EntryAt(bucket, e).previous) {
                if (best == -1 || EntryAt(bucket, e).cost < EntryAt(bucket, best).cost) {
                    best = e;
                }
            }
        } else {
            const auto costs = static_cast<std::int32_t>(bucket.newestOfCost.size());
            while (bucket.cheapestAt < costs &&
                   (best = bucket.newestOfCost[static_cast<std::size_t>(bucket.cheapestAt)]) == -1) {
                ++bucket.cheapestAt;
            }
        }
        if (best != -1) {
            *link = EntryAt(bucket, best).link;
            *direction = EntryAt(bucket, best).direction;
        }
        return best;
    }
    return -1;
}

void CRouteEngine::QueueRemove(std::int32_t entry, SearchNetwork* network) {
    BucketQueue& queue = network->queue;
    while (!queue.empty() && queue.front().Capacity() == 0) {
        queue.pop_front();
    }
    if (queue.empty() || entry < 0 || entry >= queue.front().Capacity()) {
        return;
    }
    QueueBucket& bucket = queue.front();
    QueueEntry& removed = EntryAt(bucket, entry);
    if (bucket.byCost) {
        UnfileByCost(bucket, entry);
    } else {
        --bucket.queued;
    }
    if (entry == bucket.tail) {
        bucket.tail = removed.previous;
        if (bucket.tail == -1) {
            // Its last entry: the bucket's memory goes at once, but for its room by cost, kept for the next.
            if (bucket.newestOfCost.capacity() != 0) {
                bucket.newestOfCost.clear();
                try {
                    network->spareCostIndexes.push_back(std::move(bucket.newestOfCost));
                } catch (const std::bad_alloc&) {
                    // Kept no room: the next bucket makes its own.
                }
            }
            queue.pop_front();
            return;
        }
    } else {
        EntryAt(bucket, removed.next).previous = removed.previous;
    }
    if (removed.previous != -1) {
        EntryAt(bucket, removed.previous).next = removed.next;
    }
    if (bucket.freeHead != -1) {
        EntryAt(bucket, bucket.freeHead).next = entry;
    }
    removed = QueueEntry{-1, -1, 0, -1, bucket.freeHead};
    bucket.freeHead = entry;
}
