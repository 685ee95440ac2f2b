#include "platform/base/clock.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A replaceable function, read without a lock while none is installed. Callers get their own reference,
// so a function that is replaced while it runs stays alive until it returns.
template <class Function>
class CReplaceable {
public:
    void Set(Function function) {
        std::shared_ptr<const Function> next;
        if (function) {
            next = std::make_shared<const Function>(std::move(function));
        }
        std::lock_guard lock(m_mutex);
        m_function = std::move(next);
        m_installed.store(m_function != nullptr, std::memory_order_release);
    }

    std::shared_ptr<const Function> Get() const {
        if (!m_installed.load(std::memory_order_acquire)) {
            return nullptr;
        }
        std::lock_guard lock(m_mutex);
        return m_function;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Function> m_function;
    std::atomic<bool> m_installed{false};
};

CReplaceable<std::function<DWORD()>>& TickSource() {
    static CReplaceable<std::function<DWORD()>> source;
    return source;
}

CReplaceable<std::function<void(DWORD)>>& SleepHook() {
    static CReplaceable<std::function<void(DWORD)>> hook;
    return hook;
}

} // namespace

DWORD GetTickCount() {
    if (auto source = TickSource().Get()) {
        return (*source)();
    }
    // The monotonic clock counts from the host's start, as the device's counter does from its own.
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void Sleep(DWORD milliseconds) {
    if (auto hook = SleepHook().Get()) {
        (*hook)(milliseconds);
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetTickSource(std::function<DWORD()> source) {
    TickSource().Set(std::move(source));
}

void SetSleepHook(std::function<void(DWORD)> hook) {
    SleepHook().Set(std::move(hook));
}

CVirtualClock::CVirtualClock(DWORD start) : m_ticks(start) {
    SetTickSource([this] { return Now(); });
    SetSleepHook([this](DWORD milliseconds) {
        Advance(milliseconds);
        std::this_thread::yield();
    });
}

CVirtualClock::~CVirtualClock() {
    SetTickSource(nullptr);
    SetSleepHook(nullptr);
}

DWORD CVirtualClock::AdvanceTo(DWORD ticks) {
    // Another thread's Advance or AdvanceTo between the read and the exchange fails the exchange, which
    // reads the clock again: a move is never undone by one that read the clock before it.
    DWORD now = m_ticks.load(std::memory_order_acquire);
    while (!TickReached(now, ticks)) {
        if (m_ticks.compare_exchange_weak(now, ticks, std::memory_order_acq_rel, std::memory_order_acquire)) {
            return ticks;
        }
    }
    return now;
}
