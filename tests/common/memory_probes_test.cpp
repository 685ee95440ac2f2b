/*
 * Checks the error box of CNaviCommon and its probes for free memory. The probes take blocks
 * through a replaceable allocator, so the tests install one that refuses everything or a fake heap
 * that can tell whether all blocks came back. The allocator and the message box presenter are
 * shared by the whole program, so each test puts the former one back while the objects its
 * callbacks use still exist. Available memory is read from the system, so expected sizes are
 * bounds or are worked out from it.
 */
#include "common/memory_probes.h"
#include "common/navi_common.h"
#include "platform/base/memory_status.h"
#include "platform/windows/message_box.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <vector>

namespace {

// A heap that exists only as bookkeeping: first-fit placement into free regions at made-up addresses.
// Nothing is ever allocated for real, so tests can ask for gigabytes.
class CFakeHeap {
public:
    // Regions must not touch each other: Release would merge them, and the free map could then
    // never equal the initial one.
    explicit CFakeHeap(std::vector<std::pair<std::uintptr_t, std::size_t>> freeRegions) {
        for (auto [start, size] : freeRegions)
            m_free[start] = size;
        m_initial = m_free;
    }

    ProbeAllocator Allocator() {
        // Both callbacks hold this heap's address, so the heap must outlive the allocator's
        // installation; the tests declare it first.
        return {[this](std::size_t size) { return Allocate(size); }, [this](void* block) { Release(block); }};
    }

    // The map is ordered by address, so the lowest region that is large enough wins. Taking 100
    // bytes from 5000 at kRegion returns kRegion and leaves 4900 at kRegion + 100. A size of 0 is
    // refused.
    void* Allocate(std::size_t size) {
        ++m_allocations;
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            if (size == 0 || it->second < size)
                continue;
            const std::uintptr_t start = it->first;
            const std::size_t rest = it->second - size;
            m_free.erase(it);
            if (rest)
                m_free[start + size] = rest;
            m_used[start] = size;
            return reinterpret_cast<void*>(start);
        }
        // One byte is refused only when no free region is left, so the used blocks are then the
        // full picture of the heap.
        if (size == 1)
            m_usedWhenFull = m_used;
        return nullptr;
    }

    void Release(void* block) {
        auto it = m_used.find(reinterpret_cast<std::uintptr_t>(block));
        // A null, unknown or already released block fails the test, and ASSERT_NE returns before
        // the maps are changed.
        ASSERT_NE(it, m_used.end()) << "released a block that is not allocated";
        auto [start, size] = *it;
        m_used.erase(it);
        // Merge with the neighbours again.
        auto next = m_free.find(start + size);
        if (next != m_free.end()) {
            size += next->second;
            m_free.erase(next);
        }
        // The region before the block can join only if it ends exactly at the block's start. With
        // 50 bytes free at 100 and 30 at 170, releasing 20 at 150 first grows to 50 and then makes
        // one region of 100 bytes at 100.
        auto after = m_free.lower_bound(start);
        if (after != m_free.begin()) {
            auto before = std::prev(after);
            if (before->first + before->second == start) {
                before->second += size;
                return;
            }
        }
        m_free[start] = size;
    }

    bool Restored() const { return m_used.empty() && m_free == m_initial; }
    // The blocks held when a one-byte allocation first failed.
    const std::map<std::uintptr_t, std::size_t>& UsedWhenFull() const { return m_usedWhenFull; }
    long Allocations() const { return m_allocations; }

private:
    std::map<std::uintptr_t, std::size_t> m_free;
    std::map<std::uintptr_t, std::size_t> m_initial;
    std::map<std::uintptr_t, std::size_t> m_used;
    std::map<std::uintptr_t, std::size_t> m_usedWhenFull;
    long m_allocations = 0;
};

// Installs an allocator for the life of the object.
class CScopedProbeAllocator {
public:
    explicit CScopedProbeAllocator(ProbeAllocator allocator)
        : m_previous(SetProbeAllocator(std::move(allocator))) {}
    // Runs also when an ASSERT leaves the test early, so no later test meets a dead allocator.
    ~CScopedProbeAllocator() { SetProbeAllocator(std::move(m_previous)); }

private:
    ProbeAllocator m_previous;
};

// Multiples of this lie far further apart than the largest region is long, so regions never meet.
// The shift needs a 64-bit uintptr_t.
constexpr std::uintptr_t kRegion = std::uintptr_t{1} << 40;

} // namespace

TEST(MemoryProbesTest, SystemErrorShowsOnlyTheFixedText) {
    std::vector<MessageBoxRequest> boxes;
    auto previous = SetMessageBoxPresenter([&](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    CNaviCommon common;
    common.ShowSystemError(u"ERROR [CCityMap::LoadMeshData][pCache->pData](100)(200)\r\n");
    common.ShowSystemError(CString());
    // Restored before the ASSERT below, which could otherwise leave a presenter that refers to the
    // dead vector.
    SetMessageBoxPresenter(std::move(previous));
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxRequest& box : boxes) {
        EXPECT_EQ(box.text, u"SYSTEM ERROR");
        EXPECT_EQ(box.caption, AfxGetAppTitle());
        EXPECT_EQ(box.type, MB_OK);
    }
}

TEST(MemoryProbesTest, FreeMemoryIsTheAvailablePhysicalMemory) {
    CNaviCommon common;
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    const DWORD free = common.GetFreeMemory();
    EXPECT_GT(free, 0u);
    // Available memory can change between the two readings, so only the total is a firm upper
    // bound.
    EXPECT_LE(free, status.dwTotalPhys);
}

TEST(MemoryProbesTest, NothingGrantedEndsWithSizeZeroAndNoBlock) {
    long tries = 0;
    CScopedProbeAllocator refuseAll({[&](std::size_t size) -> void* {
                                         EXPECT_GT(size, 0u);
                                         ++tries;
                                         return nullptr;
                                     },
                                     [](void*) { ADD_FAILURE() << "nothing to release"; }});
    CNaviCommon common;
    DWORD phys = 0, virt = 0, size = 1, step = 0;
    // Neither null nor a size of 0 is set beforehand, so the search must write both results
    // itself.
    void* block = &phys;
    common.FindLargestFreeBlock(&phys, &virt, &size, &block, &step);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(step, std::max<DWORD>(1, virt / 100000));
    EXPECT_GT(phys, 0u);
    // This is virt / step rounded up: 250 bytes in steps of 100 would be tried as 250, 150 and 50,
    // three times.
    EXPECT_EQ(tries, static_cast<long>((virt + step - 1) / step)); // every size down to the last positive one

    DWORD largest = 1, firstStep = 0, second = 7, secondStep = 7;
    common.GetLargestFreeBlocks(&phys, &virt, &largest, &firstStep, &second, &secondStep);
    EXPECT_EQ(largest, 0u);
    EXPECT_EQ(second, 0u);
    // A search reports a step of at least 1, so 0 here means that no second search is reported.
    EXPECT_EQ(secondStep, 0u);
}

TEST(MemoryProbesTest, LargestBlocksAreFoundInStepsAndReleased) {
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    // The search starts at the available virtual memory and goes down, so it must start above the
    // 600000000-byte region to find its size.
    if (status.dwAvailVirtual <= 700000000u)
        GTEST_SKIP() << "the process already uses most of a 32-bit address space";
    CFakeHeap heap({{kRegion, 600000000}, {2 * kRegion, 300000000}});
    CScopedProbeAllocator fake(heap.Allocator());
    CNaviCommon common;

    DWORD phys = 0, virt = 0, size = 0, step = 0;
    void* block = nullptr;
    common.FindLargestFreeBlock(&phys, &virt, &size, &block, &step);
    EXPECT_EQ(block, reinterpret_cast<void*>(kRegion));
    EXPECT_LE(size, 600000000u);
    // The next larger size tried must not fit. From 2000010000 in steps of 20000 the search ends
    // at 599990000, and 600010000 is too large.
    EXPECT_GT(size + step, 600000000u);
    EXPECT_EQ((virt - size) % step, 0u); // tried downwards from the available virtual memory
    // The found block is still held for the caller. Without this release the next search would
    // find the large region taken.
    heap.Release(block);

    DWORD largest = 0, firstStep = 0, second = 0, secondStep = 0;
    common.GetLargestFreeBlocks(&phys, &virt, &largest, &firstStep, &second, &secondStep);
    EXPECT_GT(largest + firstStep, 600000000u);
    EXPECT_LE(second, 300000000u);
    // The second block is sought while the first is held; what remains of the large region is less
    // than one step, so the 300000000-byte region answers.
    EXPECT_GT(second + secondStep, 300000000u);
    EXPECT_TRUE(heap.Restored());
}

TEST(MemoryProbesTest, ProbeMapsEveryFreeBlockAndLeavesTheHeapAsItWas) {
    CFakeHeap heap({{kRegion, 5000}, {2 * kRegion, 300}, {3 * kRegion, 12345678}, {4 * kRegion, 1}});
    CScopedProbeAllocator fake(heap.Allocator());
    CNaviCommon common;
    common.ProbeFreeBlocks();
    // Each pass kept the largest block that fits where a small block lands, i.e. each whole free region.
    const std::map<std::uintptr_t, std::size_t> expected = {
        {kRegion, 5000}, {2 * kRegion, 300}, {3 * kRegion, 12345678}, {4 * kRegion, 1}};
    // Equal maps mean that all four regions were held whole at the same moment, even the one of a
    // single byte.
    EXPECT_EQ(heap.UsedWhenFull(), expected);
    EXPECT_TRUE(heap.Restored());
}

TEST(MemoryProbesTest, ProbeEndsWhenNothingCanBeAllocated) {
    CFakeHeap heap({});
    CScopedProbeAllocator fake(heap.Allocator());
    CNaviCommon common;
    common.ProbeFreeBlocks();
    // Refused requests are counted too, so the probe must stop at its first refusal.
    EXPECT_EQ(heap.Allocations(), 1);
    EXPECT_TRUE(heap.Restored());
}
