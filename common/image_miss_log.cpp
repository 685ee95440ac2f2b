/*
 * Keeps a list of distinct names behind a mutex, filled while an atomic switch is on and emptied
 * by swapping it out; switching off keeps the names already noted.
 */
#include "common/image_miss_log.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_enabled{false};
std::mutex g_lock;

std::vector<CString>& Names() {
    static std::vector<CString> names;
    return names;
}

} // namespace

void CImageMissLog::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

bool CImageMissLog::IsEnabled() {
    return g_enabled;
}

void CImageMissLog::Note(const CString& name) {
    // Tested before locking, so a disabled log never waits for the mutex.
    if (!g_enabled)
        return;
    std::lock_guard<std::mutex> hold(g_lock);
    std::vector<CString>& names = Names();
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

std::vector<CString> CImageMissLog::Take() {
    std::lock_guard<std::mutex> hold(g_lock);
    std::vector<CString> taken;
    taken.swap(Names());
    return taken;
}
