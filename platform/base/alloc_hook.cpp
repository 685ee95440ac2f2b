#include "platform/base/alloc_hook.h"

#include "platform/base/exceptions.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The build names this symbol as undefined for every program that links the platform library, so that
// this file, and with it the allocation functions below, is always part of the program.
extern "C" void MaplarkLinkAllocationHook() {}

namespace {

struct FailureCountdown {
    bool armed;
    long remaining;
    bool once; // disarmed by the failure it makes
};

// How many countdowns are armed; while none is, an allocation costs one relaxed load more than malloc.
std::atomic<int> g_armedCountdowns{0};
std::atomic<bool> g_allThreadsArmed{false};
std::atomic<long> g_allThreadsRemaining{0};
// Plain data without a constructor, so the allocation functions may touch it from any thread at any time.
thread_local FailureCountdown t_countdown{false, 0, false};

// Counts the allocation against every armed countdown; true when one of them has run out.
bool InjectedFailure() noexcept {
    if (g_armedCountdowns.load(std::memory_order_relaxed) == 0) {
        return false;
    }
    bool fail = false;
    if (t_countdown.armed) {
        if (t_countdown.remaining == 0) {
            fail = true;
            if (t_countdown.once) {
                t_countdown = {false, 0, false};
                g_armedCountdowns.fetch_sub(1, std::memory_order_relaxed);
            }
        } else {
            --t_countdown.remaining;
        }
    }
    if (g_allThreadsArmed.load(std::memory_order_acquire)) {
        long remaining = g_allThreadsRemaining.load(std::memory_order_relaxed);
        while (remaining > 0 && !g_allThreadsRemaining.compare_exchange_weak(remaining, remaining - 1,
                                                                             std::memory_order_relaxed)) {
        }
        fail = fail || remaining == 0;
    }
    return fail;
}

// Whether a CLargestAllocation records, and the largest size asked for since it was made.
std::atomic<bool> g_recordingLargest{false};
std::atomic<std::size_t> g_largest{0};

void RecordSize(std::size_t size) noexcept {
    if (!g_recordingLargest.load(std::memory_order_relaxed)) {
        return;
    }
    std::size_t largest = g_largest.load(std::memory_order_relaxed);
    while (size > largest && !g_largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
}

// Null when the memory cannot be had. A failure made by the test hook does not consult the new-handler.
void* Allocate(std::size_t size, std::size_t alignment) noexcept {
    RecordSize(size);
    if (InjectedFailure()) {
        return nullptr;
    }
    if (size == 0) {
        size = 1; // every allocation has an address of its own
    }
    for (;;) {
        void* block = nullptr;
        if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            block = std::malloc(size);
        } else if (posix_memalign(&block, alignment, size) != 0) {
            block = nullptr;
        }
        if (block) {
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) {
            return nullptr;
        }
        try {
            handler();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* block = Allocate(size, alignment);
    if (!block) {
        AfxThrowMemoryException();
    }
    return block;
}

constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

} // namespace

void FailAllocationsAfter(long successfulAllocations, AllocationFailureScope scope) {
    const long remaining = successfulAllocations < 0 ? 0 : successfulAllocations;
    if (scope == AllocationFailureScope::CallingThread) {
        if (!t_countdown.armed) {
            g_armedCountdowns.fetch_add(1, std::memory_order_relaxed);
        }
        t_countdown = {true, remaining, false};
        return;
    }
    g_allThreadsRemaining.store(remaining, std::memory_order_relaxed);
    if (!g_allThreadsArmed.exchange(true, std::memory_order_acq_rel)) {
        g_armedCountdowns.fetch_add(1, std::memory_order_relaxed);
    }
}

void FailOneAllocationAfter(long successfulAllocations) {
    if (!t_countdown.armed) {
        g_armedCountdowns.fetch_add(1, std::memory_order_relaxed);
    }
    t_countdown = {true, successfulAllocations < 0 ? 0 : successfulAllocations, true};
}

void StopFailingAllocations() {
    if (t_countdown.armed) {
        t_countdown = {false, 0, false};
        g_armedCountdowns.fetch_sub(1, std::memory_order_relaxed);
    }
    if (g_allThreadsArmed.exchange(false, std::memory_order_acq_rel)) {
        g_armedCountdowns.fetch_sub(1, std::memory_order_relaxed);
    }
}

CLargestAllocation::CLargestAllocation() {
    g_largest.store(0, std::memory_order_relaxed);
    g_recordingLargest.store(true, std::memory_order_release);
}

CLargestAllocation::~CLargestAllocation() {
    g_recordingLargest.store(false, std::memory_order_release);
}

std::size_t CLargestAllocation::Get() const {
    return g_largest.load(std::memory_order_acquire);
}

void* operator new(std::size_t size) {
    return AllocateOrThrow(size, kDefaultAlignment);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, kDefaultAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, kDefaultAlignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, kDefaultAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
