// The program's global allocation functions. Every failed allocation, whether of a `new` or inside a
// standard container, throws CMemoryException (see platform/base/exceptions.h); the nothrow forms answer
// null. Memory comes from malloc and goes back to free, so AddressSanitizer still watches every block.
//
// Tests make allocations fail on purpose: FailAllocationsAfter(n) lets the next n allocations succeed and
// fails the one after them and every later one, until StopFailingAllocations(). CLargestAllocation shows how
// much one allocation asked for, so that a test can tell that a damaged file's sizes were not believed.
#pragma once

#include <cstddef>

enum class AllocationFailureScope {
    CallingThread, // only allocations made by the thread that armed the failure
    AllThreads,
};

void FailAllocationsAfter(long successfulAllocations,
                          AllocationFailureScope scope = AllocationFailureScope::CallingThread);

// Lets the calling thread's next n allocations succeed and fails only the one after them: for code that
// must recover from one failure, as a retry after memory has been given back.
void FailOneAllocationAfter(long successfulAllocations);

// Ends the failures armed by the calling thread and the failures armed for all threads.
void StopFailingAllocations();

// Arms the failure for its lifetime.
class CAllocationFailureGuard {
public:
    explicit CAllocationFailureGuard(long successfulAllocations,
                                     AllocationFailureScope scope = AllocationFailureScope::CallingThread) {
        FailAllocationsAfter(successfulAllocations, scope);
    }
    ~CAllocationFailureGuard() { StopFailingAllocations(); }
    CAllocationFailureGuard(const CAllocationFailureGuard&) = delete;
    CAllocationFailureGuard& operator=(const CAllocationFailureGuard&) = delete;
};

// Records the size of the largest allocation asked of the program's allocation functions, on any thread,
// while it exists (one recorder at a time). Memory that libraries take with malloc themselves is not seen.
class CLargestAllocation {
public:
    CLargestAllocation();
    ~CLargestAllocation();
    CLargestAllocation(const CLargestAllocation&) = delete;
    CLargestAllocation& operator=(const CLargestAllocation&) = delete;

    // Bytes of the largest allocation asked for since the recorder was made, whether it was granted or not.
    std::size_t Get() const;
};
