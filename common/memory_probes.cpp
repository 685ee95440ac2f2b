/*
 * Measures free memory by trying allocations of shrinking size. The probes take their allocator
 * from CurrentAllocator, which answers the one installed by SetProbeAllocator or else malloc and
 * free. Blocks found are held while the search for further ones goes on, so that the same space is
 * not counted twice. The allocator must stay the same during a probe, because blocks have to
 * return to the one that gave them.
 */
#include "common/memory_probes.h"

#include "common/navi_common.h"
#include "platform/base/memory_status.h"
#include "platform/windows/message_box.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::mutex g_allocatorMutex;
ProbeAllocator g_allocator;

// Answers a copy, so the mutex is not held while the allocator's functions run.
ProbeAllocator CurrentAllocator() {
    {
        std::lock_guard lock(g_allocatorMutex);
        if (g_allocator.allocate && g_allocator.release)
            return g_allocator;
    }
    return {[](std::size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); }};
}

constexpr int kMaxProbePasses = 1024;
constexpr std::size_t kProbeStartSize = 256000000;
constexpr std::size_t kProbeStartStep = 1000000;

} // namespace

ProbeAllocator SetProbeAllocator(ProbeAllocator allocator) {
    std::lock_guard lock(g_allocatorMutex);
    return std::exchange(g_allocator, std::move(allocator));
}

DWORD CNaviCommon::GetFreeMemory() {
    MEMORYSTATUS status;
    status.dwLength = sizeof(MEMORYSTATUS);
    GlobalMemoryStatus(&status);
    return status.dwAvailPhys;
}

void CNaviCommon::ShowSystemError(CString /*detail*/) {
    AfxMessageBox(u"SYSTEM ERROR", MB_OK, 0);
}

// On success the block stays allocated and the caller must release it; when nothing could be
// obtained, both the block and its size are zero.
void CNaviCommon::FindLargestFreeBlock(DWORD* availPhys, DWORD* availVirtual, DWORD* blockSize, void** block,
                                       DWORD* step) {
    MEMORYSTATUS status;
    status.dwLength = sizeof(MEMORYSTATUS);
    GlobalMemoryStatus(&status);
    *availPhys = status.dwAvailPhys;
    *availVirtual = status.dwAvailVirtual;

    const ProbeAllocator allocator = CurrentAllocator();
    DWORD size = status.dwAvailVirtual;
    // About 100000 tries at most, whatever the size: 2000000000 bytes give a stride of 20000. The
    // minimum of 1 keeps the loop moving when the quotient is 0.
    const DWORD stride = std::max<DWORD>(1, size / 100000);
    void* obtained = nullptr;
    while (size > 0) {
        obtained = allocator.allocate(size);
        if (obtained)
            break;
        // Stop before the size would reach zero or below.
        if (size <= stride) {
            size = 0;
            break;
        }
        size -= stride;
    }
    *blockSize = size;
    *block = obtained;
    *step = stride;
}

void CNaviCommon::GetLargestFreeBlocks(DWORD* availPhys, DWORD* availVirtual, DWORD* largestSize,
                                       DWORD* firstStep, DWORD* secondSize, DWORD* secondStep) {
    void* first = nullptr;
    FindLargestFreeBlock(availPhys, availVirtual, largestSize, &first, firstStep);
    if (!first) {
        *secondSize = 0;
        *secondStep = 0;
        return;
    }
    // The second search runs with the first block still held, so its memory status would not
    // describe the starting state and is dropped.
    DWORD ignoredPhys = 0;
    DWORD ignoredVirtual = 0;
    void* second = nullptr;
    FindLargestFreeBlock(&ignoredPhys, &ignoredVirtual, secondSize, &second, secondStep);
    const ProbeAllocator allocator = CurrentAllocator();
    if (second)
        allocator.release(second);
    allocator.release(first);
}

void CNaviCommon::ProbeFreeBlocks() {
    const ProbeAllocator allocator = CurrentAllocator();
    std::vector<void*> kept;
    // Reserved up front so that push_back takes no heap memory between the probes.
    kept.reserve(kMaxProbePasses);
    for (int pass = 0; pass < kMaxProbePasses; ++pass) {
        // Where the heap puts a small block now: the start of its first free block.
        void* probe = allocator.allocate(1);
        if (!probe)
            break;
        // The address is kept as a number because the pointer must not be used once its block is
        // released.
        const auto address = reinterpret_cast<std::uintptr_t>(probe);
        allocator.release(probe);

        // Decimal search for the largest size placed at that address.
        std::size_t size = kProbeStartSize;
        std::size_t step = kProbeStartStep;
        for (;;) {
            void* trial = allocator.allocate(size);
            if (trial && reinterpret_cast<std::uintptr_t>(trial) == address) {
                if (step == 1) {
                    // The block stays allocated, so the next pass finds its small block elsewhere.
                    kept.push_back(trial);
                    break;
                }
                allocator.release(trial);
                // Goes back up one step and refines: a fit at 5000000 with step 1000000 continues
                // at 5900000 with step 100000. At step 1 the first fit is exact to the byte.
                size += step;
                step /= 10;
                size -= step;
            } else {
                // A block placed at another address counts as a failure and is given back before
                // the next try.
                if (trial)
                    allocator.release(trial);
                // Step down; the step shrinks first when it would take the size to nothing.
                if (size <= step) {
                    // Not even one byte fits at the address, so this pass keeps nothing.
                    if (step == 1)
                        break;
                    step /= 10;
                }
                size -= step;
            }
        }
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        allocator.release(*it);
}
