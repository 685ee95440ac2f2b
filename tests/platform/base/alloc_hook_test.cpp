/*
 * Checks that a failed allocation surfaces as an exception which both CException and
 * std::bad_alloc handlers catch, and as null from the nothrow forms. Failures are armed by a
 * countdown of allocations that may still succeed, either through CAllocationFailureGuard for a
 * scope or through the Fail functions until StopFailingAllocations. The work runs inside Attempt,
 * which reduces it to an Outcome, and the assertions mostly wait until the failure is disarmed
 * because they may allocate themselves. Further tests cover the reach across threads, real
 * exhaustion and the record of the largest request.
 */
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <new>
#include <thread>
#include <vector>

// A real allocation that cannot be served makes the sanitizer's malloc answer null, as the C library's does,
// instead of ending the test program.
extern "C" const char* __asan_default_options() {
    // The sanitizer's runtime looks this function up by name at startup, which is why it has C
    // linkage.
    return "allocator_may_return_null=1";
}

namespace {

// Keeps the compiler from dropping an allocation whose block is never used.
void KeepAlive(const void* block) {
    // The empty assembly takes the pointer as an input and claims to touch memory, so the
    // optimizer has to produce the block. Otherwise it may remove a matching new and delete, and
    // the countdown would never see them.
    asm volatile("" : : "r"(block) : "memory");
}

enum class Outcome { Succeeded, CaughtAsCException, Other };

// Runs the work with no test assertions inside, since those allocate too.
template <class Work>
Outcome Attempt(Work work) {
    // A plain std::bad_alloc that is no CException ends up as Other, so the tests can tell the two
    // apart.
    try {
        work();
        return Outcome::Succeeded;
    } catch (CException& e) {
        e.Delete();
        return Outcome::CaughtAsCException;
    } catch (...) {
        return Outcome::Other;
    }
}

// An alignment of 64 is above what plain new provides by default, so new and delete of this type
// go through the separate overloads that take an alignment.
struct alignas(64) WideBlock {
    unsigned char bytes[64];
};

} // namespace

TEST(AllocHookTest, FailedNewThrowsMemoryExceptionCaughtAsCException) {
    Outcome plain;
    Outcome array;
    Outcome aligned;
    {
        // A count of 0 fails the very first allocation.
        CAllocationFailureGuard guard(0);
        plain = Attempt([] {
            int* value = new int(1);
            KeepAlive(value);
            delete value;
        });
        array = Attempt([] {
            char* text = new char[32];
            KeepAlive(text);
            delete[] text;
        });
        aligned = Attempt([] {
            auto* block = new WideBlock();
            KeepAlive(block);
            delete block;
        });
    }
    EXPECT_EQ(plain, Outcome::CaughtAsCException);
    EXPECT_EQ(array, Outcome::CaughtAsCException);
    EXPECT_EQ(aligned, Outcome::CaughtAsCException);
    // Standard code that catches bad_alloc sees the same failure.
    bool caughtAsBadAlloc = false;
    {
        CAllocationFailureGuard guard(0);
        try {
            KeepAlive(new int(2));
        } catch (const std::bad_alloc&) {
            caughtAsBadAlloc = true;
        }
    }
    EXPECT_TRUE(caughtAsBadAlloc);
}

TEST(AllocHookTest, ContainerGrowthFailsAfterTheGivenAllocations) {
    std::vector<int> numbers;
    // This allocation happens before the guard starts and does not use up its count.
    numbers.reserve(4);
    bool grew = false;
    Outcome growth;
    {
        CAllocationFailureGuard guard(1);
        grew = Attempt([&] { numbers.resize(100); }) == Outcome::Succeeded; // the one allowed allocation
        // Needs a second block, which the guard refuses.
        growth = Attempt([&] { numbers.resize(10000); });
    }
    EXPECT_TRUE(grew);
    EXPECT_EQ(growth, Outcome::CaughtAsCException);
    EXPECT_EQ(numbers.size(), 100u) << "a failed growth leaves the vector as it was";
    numbers.resize(10000);
    EXPECT_EQ(numbers.size(), 10000u) << "allocations succeed again once the guard ends";
}

TEST(AllocHookTest, CountdownFailsEveryAllocationAfterTheLimit) {
    std::vector<Outcome> outcomes;
    // Reserved up front: a growing vector would allocate between the attempts and use up the
    // countdown.
    outcomes.reserve(5);
    FailAllocationsAfter(2);
    for (int i = 0; i < 4; ++i) {
        outcomes.push_back(Attempt([] {
            int* value = new int(7);
            KeepAlive(value);
            delete value;
        }));
    }
    // No guard is used here, so the failure stays armed until this call.
    StopFailingAllocations();
    outcomes.push_back(Attempt([] { KeepAlive(std::make_unique<int>(1).get()); }));
    EXPECT_EQ(outcomes,
              (std::vector<Outcome>{Outcome::Succeeded, Outcome::Succeeded, Outcome::CaughtAsCException,
                                    Outcome::CaughtAsCException, Outcome::Succeeded}));
}

TEST(AllocHookTest, OneFailureLetsTheRetrySucceed) {
    std::vector<Outcome> outcomes;
    outcomes.reserve(4);
    // One allocation passes, the second fails and the third passes again while nothing has been
    // disarmed yet.
    FailOneAllocationAfter(1);
    for (int i = 0; i < 3; ++i) {
        outcomes.push_back(Attempt([] {
            int* value = new int(7);
            KeepAlive(value);
            delete value;
        }));
    }
    StopFailingAllocations();
    EXPECT_EQ(outcomes,
              (std::vector<Outcome>{Outcome::Succeeded, Outcome::CaughtAsCException, Outcome::Succeeded}));
}

TEST(AllocHookTest, NothrowFormsAnswerNull) {
    int* plain;
    char* array;
    WideBlock* aligned;
    {
        CAllocationFailureGuard guard(0);
        plain = new (std::nothrow) int(1);
        array = new (std::nothrow) char[8];
        aligned = new (std::nothrow) WideBlock();
    }
    EXPECT_EQ(plain, nullptr);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(aligned, nullptr);

    auto* block = new (std::nothrow) WideBlock();
    ASSERT_NE(block, nullptr);
    // The nothrow overload has to honour the alignment as well.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    delete block;
}

TEST(AllocHookTest, ThreadScopeLeavesOtherThreadsAlone) {
    std::atomic<bool> armed{false};
    Outcome other = Outcome::Other;
    // Started before the failure is armed, since creating a thread can itself allocate. The flag
    // holds the worker back until then.
    std::thread worker([&] {
        while (!armed) {
            std::this_thread::yield();
        }
        other = Attempt([] {
            int* value = new int(3);
            KeepAlive(value);
            delete value;
        });
    });
    Outcome own;
    {
        CAllocationFailureGuard guard(0, AllocationFailureScope::CallingThread);
        armed = true;
        own = Attempt([] { KeepAlive(new int(1)); });
        worker.join(); // the worker allocates while this thread's failure is armed
    }
    EXPECT_EQ(own, Outcome::CaughtAsCException);
    EXPECT_EQ(other, Outcome::Succeeded);
}

TEST(AllocHookTest, AllThreadsScopeReachesOtherThreads) {
    Outcome other = Outcome::Other;
    std::thread worker([&] {
        // Waits for the failure to be armed, then allocates.
        while (true) {
            // Attempts go on until one fails, so no signal is needed to tell the worker that the
            // failure is armed.
            const Outcome outcome = Attempt([] {
                int* value = new int(4);
                KeepAlive(value);
                delete value;
            });
            if (outcome != Outcome::Succeeded) {
                other = outcome;
                return;
            }
            std::this_thread::yield();
        }
    });
    FailAllocationsAfter(0, AllocationFailureScope::AllThreads);
    worker.join();
    StopFailingAllocations();
    EXPECT_EQ(other, Outcome::CaughtAsCException);
}

TEST(AllocHookTest, RealExhaustionThrowsMemoryException) {
    // A quarter of the address range cannot be served, so the failure is real and no countdown is
    // involved.
    const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 4;
    EXPECT_EQ(Attempt([&] { KeepAlive(::operator new(impossible)); }), Outcome::CaughtAsCException);
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
}

TEST(AllocHookTest, TheLargestAllocationIsRecordedOnEveryThreadAlsoWhenRefused) {
    CLargestAllocation largest;
    EXPECT_EQ(largest.Get(), 0u);
    KeepAlive(std::make_unique<char[]>(300).get());
    std::thread([] { KeepAlive(std::make_unique<char[]>(5000).get()); }).join();
    KeepAlive(std::make_unique<char[]>(40).get());
    // The maximum is kept, not the latest size: 300, 5000 from another thread, then 40 leave 5000.
    EXPECT_EQ(largest.Get(), 5000u);
    {
        CAllocationFailureGuard guard(0);
        // The request is refused, yet its size still counts.
        EXPECT_EQ(new (std::nothrow) char[70000], nullptr);
    }
    EXPECT_EQ(largest.Get(), 70000u);
}
