#include "common/common_services.h"

#include "common/config_file.h"
#include "common/config_text_file.h"

CCommonServices::CCommonServices() = default;

CCommonServices::~CCommonServices() {
    ClearGpsListeners();
    // Closing the stores writes those that hold unsaved changes.
    delete m_Config;
    delete m_TextConfig;
}
