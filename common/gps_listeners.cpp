#include "common/common_services.h"
#include "platform/base/exceptions.h"

#include <algorithm>

void CCommonServices::AddGpsListener(void* context, GpsListenerProc proc) {
    try {
        m_GpsListeners.push_back({proc, context});
    } catch (CMemoryException& e) {
        // The list stays as it was.
        e.Delete();
    }
}

void CCommonServices::RemoveGpsListener(void* context) {
    if (m_GpsListeners.empty()) {
        return;
    }
    const auto removed = [context](const GpsListener& listener) { return listener.context == context; };
    // Keep each notification in progress on the listener it was about to call: its cursors drop by the
    // number of removed listeners in front of them.
    for (GpsNotification* walk = m_GpsNotifications; walk != nullptr; walk = walk->outer) {
        const auto begin = m_GpsListeners.begin();
        walk->next -= static_cast<std::size_t>(std::count_if(begin, begin + walk->next, removed));
        walk->end -= static_cast<std::size_t>(std::count_if(begin, begin + walk->end, removed));
    }
    std::erase_if(m_GpsListeners, removed);
    if (m_GpsListeners.empty()) {
        m_GpsListeners = {};
    }
}

void CCommonServices::ClearGpsListeners() {
    m_GpsListeners = {};
    for (GpsNotification* walk = m_GpsNotifications; walk != nullptr; walk = walk->outer) {
        walk->next = walk->end = 0;
    }
}

void CCommonServices::NotifyGpsListeners(void* common, GpsFix* fix) {
    auto* self = static_cast<CCommonServices*>(common);
    GpsNotification walk{0, self->m_GpsListeners.size(), self->m_GpsNotifications};
    // The walk stays linked while its listeners run, and is unlinked however it ends.
    struct Link {
        CCommonServices* self;
        GpsNotification* walk;
        ~Link() { self->m_GpsNotifications = walk->outer; }
    } link{self, &walk};
    self->m_GpsNotifications = &walk;
    while (walk.next < walk.end) {
        // Read afresh at every step: the listener called last may have changed the list.
        const GpsListener listener = self->m_GpsListeners[walk.next++];
        listener.proc(listener.context, fix);
    }
}
