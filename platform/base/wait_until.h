// The waits of the layer's kernel objects: a condition with a time-out in milliseconds (INFINITE: none).
#pragma once

#include "platform/base/wintypes.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Answers whether the condition holds; false when the time ran out first.
template <class Predicate>
bool WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, DWORD timeoutMs,
               Predicate condition) {
    if (timeoutMs == INFINITE) {
        changed.wait(lock, condition);
        return true;
    }
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), condition);
}
