// The allocator that the memory probes of CNaviCommon try. It can be replaced, so that tests stand in a
// heap of their own instead of asking the host for gigabytes.
#pragma once

#include <cstddef>
#include <functional>

struct ProbeAllocator {
    std::function<void*(std::size_t size)> allocate;
    std::function<void(void* block)> release;
};

// Installs an allocator and answers the previous one; an allocator without both functions restores the C
// run-time's malloc and free.
ProbeAllocator SetProbeAllocator(ProbeAllocator allocator);
