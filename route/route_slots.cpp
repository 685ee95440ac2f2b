// The route slots: one RouteRecord per wanted route kind of the last request, and the selected one. The
// selection is held as an index and as the address of that slot's record; whatever changes the slot array
// sets both again, because the records move when the array changes.
//
// While a search runs the worker rebuilds the slots: the operations called from outside then answer as if
// there were no slots, and change nothing.
#include "route/route_engine.h"

std::int32_t CRouteEngine::GetRouteCount() const {
    return IsSearching() ? 0 : SlotCount();
}

std::int32_t CRouteEngine::SlotCount() const {
    return static_cast<std::int32_t>(m_Routes.size());
}

std::int32_t CRouteEngine::SelectRoute(std::int32_t index) {
    if (index < 0 || index >= GetRouteCount()) {
        return 1;
    }
    SetSelection(index);
    return 0;
}

std::int32_t CRouteEngine::GetSelectedIndex() const {
    return IsSearching() ? -1 : m_SelectedIndex;
}

std::int32_t CRouteEngine::KeepOnlyRoute(std::int32_t index) {
    if (index < 0 || index >= GetRouteCount()) {
        return 1;
    }
    SetSelection(-1);
    for (std::int32_t slot = SlotCount() - 1; slot >= 0; --slot) {
        if (slot != index) {
            m_Routes[static_cast<std::size_t>(slot)].FreeArrays();
            m_Routes.erase(m_Routes.begin() + slot);
        }
    }
    SetSelection(0);
    return 0;
}

void CRouteEngine::ResetRoutes(std::int32_t count) {
    for (RouteRecord& route : m_Routes) {
        route.FreeArrays();
    }
    m_Routes.clear();
    SetSelection(-1);
    m_Routes.resize(static_cast<std::size_t>(count > 0 ? count : 0));
}

void CRouteEngine::SetSelection(std::int32_t index) {
    if (index < 0 || index >= SlotCount()) {
        m_SelectedIndex = -1;
        m_SelectedRoute = nullptr;
        return;
    }
    m_SelectedIndex = index;
    m_SelectedRoute = &m_Routes[static_cast<std::size_t>(index)];
}
