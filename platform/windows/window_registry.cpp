/*
 * Keeps the state of each live window in a map keyed by the numeric handle, and issues those
 * handles. RegisterWindow adds an entry, Find turns a handle back into a pointer, and
 * UnregisterWindow frees the state. One mutex guards the map and the counter, but it is released
 * before Find returns, so it does not protect the state behind the pointer. That pointer stays
 * valid while other windows come and go, because the map holds each state through a unique_ptr.
 */
#include "platform/windows/window_state.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace winimpl {

namespace {

struct Registry {
    std::mutex mutex;
    // Ordered by handle value, which is creation order.
    std::map<std::uintptr_t, std::unique_ptr<WindowState>> windows;
    // Multiples of 4 from 0x10000, never reused, and never one of the HWND_TOP.. sentinels.
    std::uintptr_t next = 0x10000;
};

Registry& TheRegistry() {
    // Never destroyed: windows owned by static objects may still be destroyed at exit.
    static Registry& registry = *new Registry;
    return registry;
}

} // namespace

WindowState::~WindowState() {
    if (update) {
        cairo_region_destroy(update);
    }
}

WindowState& RegisterWindow(CWnd* wnd) {
    auto& registry = TheRegistry();
    auto state = std::make_unique<WindowState>();
    std::lock_guard lock(registry.mutex);
    const auto id = registry.next;
    registry.next += 4;
    state->hwnd = reinterpret_cast<HWND>(id);
    state->wnd = wnd;
    // Taken before the move; moving the unique_ptr leaves the object at the same address.
    auto& stored = *state;
    registry.windows.emplace(id, std::move(state));
    return stored;
}

void UnregisterWindow(HWND hwnd) {
    // Declared outside the locked block so that the state's destructor runs after the mutex is
    // released.
    std::unique_ptr<WindowState> doomed;
    auto& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        auto it = registry.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
        if (it == registry.windows.end()) {
            return;
        }
        doomed = std::move(it->second);
        registry.windows.erase(it);
    }
}

WindowState* Find(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == registry.windows.end() ? nullptr : it->second.get();
}

bool IsLive(HWND hwnd) {
    return Find(hwnd) != nullptr;
}

std::vector<HWND> AllWindows() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<HWND> all;
    all.reserve(registry.windows.size());
    for (const auto& [id, state] : registry.windows) {
        all.push_back(state->hwnd);
    }
    return all;
}

} // namespace winimpl
