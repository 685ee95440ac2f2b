// The bucket queue of the route search: cost buckets 50 units wide, made lazily, widened downwards,
// dropped when emptied; the newest of equal costs first; entries reused through the free list.
#include "platform/base/alloc_hook.h"
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

using CostRanges = std::vector<std::pair<std::int32_t, std::int32_t>>;

class BucketQueueTest : public testing::Test {
protected:
    std::int32_t Push(std::int32_t link, std::int32_t cost) {
        return m_engine.QueuePush(link, 0, cost, &m_network);
    }
    // Takes the cheapest entry: its link, -1 when the queue is empty.
    std::int32_t Take() {
        std::int32_t link = -1;
        std::int32_t direction = -1;
        const std::int32_t entry = m_engine.QueuePeekMin(&link, &direction, &m_network);
        if (entry != -1) {
            m_engine.QueueRemove(entry, &m_network);
        }
        return entry == -1 ? -1 : link;
    }
    CostRanges Ranges() const {
        CostRanges ranges;
        for (const QueueBucket& bucket : m_network.queue) {
            ranges.emplace_back(bucket.lowestCost, bucket.highestCost);
        }
        return ranges;
    }

    CNaviCommon m_common;
    CTestRouteEngine m_engine{&m_common};
    SearchNetwork m_network;
};

TEST_F(BucketQueueTest, BucketsAreMadeLazilyAndDroppedWhenEmptied) {
    EXPECT_EQ(Take(), -1);
    Push(1, 0);
    Push(2, 120);
    EXPECT_EQ(Ranges(), (CostRanges{{0, 49}, {50, 99}, {100, 149}}));
    EXPECT_EQ(m_network.queue[1].Capacity(), 0);
    EXPECT_EQ(m_network.queue[0].Capacity(), 100);
    EXPECT_EQ(Take(), 1);
    EXPECT_EQ(Ranges(), (CostRanges{{50, 99}, {100, 149}}));
    EXPECT_EQ(Take(), 2);
    EXPECT_TRUE(m_network.queue.empty());
    EXPECT_EQ(Take(), -1);
}

TEST_F(BucketQueueTest, ACostBelowTheFirstBucketWidensIt) {
    Push(1, 100);
    Push(2, 80);
    EXPECT_EQ(Ranges(), (CostRanges{{80, 149}}));
    Push(3, 180);
    EXPECT_EQ(Ranges(), (CostRanges{{80, 149}, {150, 199}}));
    EXPECT_EQ(Take(), 2);
    EXPECT_EQ(Take(), 1);
    EXPECT_EQ(Take(), 3);
}

TEST_F(BucketQueueTest, TheNewestOfEqualCostsIsTakenFirst) {
    Push(1, 10);
    Push(2, 10);
    Push(3, 12);
    Push(4, 10);
    EXPECT_EQ(Take(), 4);
    EXPECT_EQ(Take(), 2);
    EXPECT_EQ(Take(), 1);
    EXPECT_EQ(Take(), 3);
}

TEST_F(BucketQueueTest, EntriesGrowByAHundredAndAreReused) {
    for (std::int32_t link = 0; link < 101; ++link) {
        Push(link, 7);
    }
    EXPECT_EQ(m_network.queue.front().Capacity(), 200);
    std::int32_t link = -1;
    std::int32_t direction = -1;
    const std::int32_t entry = m_engine.QueuePeekMin(&link, &direction, &m_network);
    EXPECT_EQ(link, 100);
    EXPECT_EQ(entry, 199); // a growth hands out its highest entry first
    m_engine.QueueRemove(entry, &m_network);
    // The freed entry comes back first.
    EXPECT_EQ(m_engine.QueuePush(500, 1, 9, &m_network), entry);
    EXPECT_EQ(m_engine.QueuePush(501, 1, 9, &m_network), 198);
    EXPECT_EQ(m_network.queue.front().Capacity(), 200);
}

// A bucket filed by cost once it holds more than eight entries takes the same order as one scanned; a push
// that cannot have the room for its filing fails and leaves the queue as it was.
TEST_F(BucketQueueTest, ABucketOfManyEntriesFilesThemByCostAndAFailedFilingChangesNothing) {
    const std::vector<std::int32_t> costs{14, 12, 14, 11, 19, 12, 13, 11};
    for (std::size_t k = 0; k < costs.size(); ++k) {
        ASSERT_GE(Push(static_cast<std::int32_t>(k), costs[k]), 0);
    }
    {
        const CAllocationFailureGuard failing(0);
        EXPECT_EQ(Push(100, 10), -1);
    }
    EXPECT_FALSE(m_network.queue.front().byCost);
    ASSERT_GE(Push(8, 12), 0);
    ASSERT_GE(Push(9, 10), 0);
    EXPECT_TRUE(m_network.queue.front().byCost);
    std::vector<std::int32_t> taken;
    for (std::int32_t link = Take(); link != -1; link = Take()) {
        taken.push_back(link);
    }
    // The cheapest first, the newest of equal costs first.
    EXPECT_EQ(taken, (std::vector<std::int32_t>{9, 7, 3, 8, 5, 1, 6, 2, 0, 4}));
}

// Pushes as a search does (never below the cost last taken) come out in cost order.
TEST_F(BucketQueueTest, SearchLikeUseTakesCostsInOrder) {
    std::mt19937 random(5);
    std::multiset<std::int32_t> reference;
    std::vector<std::int32_t> costOf;
    const auto push = [&](std::int32_t cost) {
        costOf.push_back(cost);
        reference.insert(cost);
        ASSERT_GE(Push(static_cast<std::int32_t>(costOf.size() - 1), cost), 0);
    };
    push(0);
    for (int taken = 0; taken < 5000 && !reference.empty(); ++taken) {
        const std::int32_t link = Take();
        ASSERT_GE(link, 0);
        const std::int32_t cost = costOf[static_cast<std::size_t>(link)];
        ASSERT_EQ(cost, *reference.begin());
        reference.erase(reference.begin());
        const int children = taken < 2000 ? static_cast<int>(random() % 4) : static_cast<int>(random() % 2);
        for (int c = 0; c < children; ++c) {
            push(cost + static_cast<std::int32_t>(random() % 400));
        }
    }
    EXPECT_EQ(Take(), -1);
    EXPECT_TRUE(m_network.queue.empty());
}

} // namespace
