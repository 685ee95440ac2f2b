#include "platform/windows/front_end.h"

#include "platform/base/clock.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/timers.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

#include <atomic>
#include <mutex>

namespace {

// Without a front end: the real clock, and waiting for posts or the next timer.
class CRealTimeFrontEnd : public CFrontEnd {
public:
    void Idle(const IdleRequest& request) override {
        int timeoutMs = -1;
        if (request.nextTimerDue) {
            const auto left = static_cast<std::int32_t>(*request.nextTimerDue - GetTickCount());
            timeoutMs = left > 0 ? left : 0;
        }
        WaitForPost(request.postMark, timeoutMs);
    }
};

CRealTimeFrontEnd& BuiltIn() {
    static CRealTimeFrontEnd frontEnd;
    return frontEnd;
}

std::mutex g_mutex;
CFrontEnd* g_current = nullptr;
std::atomic<bool> g_screenDirty{false};

} // namespace

CFrontEnd* InstallFrontEnd(CFrontEnd* frontEnd) {
    std::lock_guard lock(g_mutex);
    CFrontEnd* previous = g_current;
    g_current = frontEnd;
    return previous;
}

CFrontEnd& CurrentFrontEnd() {
    std::lock_guard lock(g_mutex);
    return g_current ? *g_current : BuiltIn();
}

void WakeFrontEnd() {
    // Under the lock, so that a front end being removed is not woken after it has gone.
    std::lock_guard lock(g_mutex);
    if (g_current) {
        g_current->Wake();
    }
}

void ResetWindowLayer() {
    auto& order = winimpl::TopLevelOrder();
    while (!order.empty()) {
        const HWND top = order.back();
        if (!DestroyWindow(top)) {
            // A window on its way out that cannot be destroyed again leaves the tree here.
            std::erase(order, top);
        }
    }
    timerimpl::ResetTimers();
    winimpl::ResetInput();
    ResetMessageQueue();
}

void MarkScreenDirty() {
    g_screenDirty.store(true, std::memory_order_release);
}

bool TakeScreenDirty() {
    return g_screenDirty.exchange(false, std::memory_order_acq_rel);
}
