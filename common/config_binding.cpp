#include "common/common_services.h"
#include "common/config_file.h"
#include "common/config_text_file.h"
#include "platform/base/exceptions.h"

namespace {

// Closes the store bound before (its destructor writes unsaved changes) and loads one from the path unless
// it is empty, from the bytes given when there are any. When the new store cannot be allocated, none is
// bound.
template <typename Store, typename... Content>
void BindStore(Store*& store, const CString& path, const Content&... content) {
    delete store;
    store = nullptr;
    if (path.IsEmpty()) {
        return;
    }
    try {
        store = new Store(content..., path);
    } catch (CMemoryException& e) {
        e.Delete();
    }
}

} // namespace

void CCommonServices::SetConfigPath(const CString& path) {
    m_ConfigPath = path;
    BindStore(m_Config, m_ConfigPath);
}

void CCommonServices::SetConfig(const CString& path, const std::vector<std::uint8_t>& settings) {
    m_ConfigPath = path;
    BindStore(m_Config, m_ConfigPath, settings);
}

void CCommonServices::SetTextConfigPath(const CString& path) {
    m_TextConfigPath = path;
    BindStore(m_TextConfig, m_TextConfigPath);
}

bool CCommonServices::FirstSaveFailure(UnsavedKind kind) {
    const unsigned bit = 1u << static_cast<unsigned>(kind);
    const bool first = (m_UnsavedTold & bit) == 0;
    m_UnsavedTold |= bit;
    return first;
}
