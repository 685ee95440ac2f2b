// The road revision file: closing it.
#include "route/route_engine.h"

void CRouteEngine::CloseRevisionFile() {
    if (m_pRevisionFile == nullptr) {
        return;
    }
    m_RevisionIndex = {};
    m_RevisionHeader = {};
    m_nRevisionCount = 0;
    std::fclose(m_pRevisionFile);
    m_pRevisionFile = nullptr;
}
