// Search requests and their worker thread: cancelling a running search.
#include "platform/clock.h"
#include "route/route_engine.h"

namespace {

constexpr DWORD kCancelPollMilliseconds = 100;

} // namespace

std::int32_t CRouteEngine::CancelSearch() {
    m_CancelFlag = 1;
    while (m_Running.load() == 1) {
        Sleep(kCancelPollMilliseconds);
    }
    m_WorkerThread = nullptr;
    m_Running = 0;
    return 1;
}
