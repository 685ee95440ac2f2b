/*
 * Counts per thread in a thread-local variable, so no lock is needed.
 */
#include "platform/base/thread_reach.h"

namespace {

thread_local std::uint64_t t_reached = 0;

} // namespace

void NoteThreadReached() {
    ++t_reached;
}

std::uint64_t ThreadsReachedFromThisThread() {
    return t_reached;
}
