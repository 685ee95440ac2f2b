#include "common/navi_common.h"

CNaviCommon::CNaviCommon() {
    m_OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    GetVersionExW(&m_OsVersion);
    // The first call fixes the application folder for the rest of the run.
    LoadDatumTable(GetAppPath() + u"map_data\\TKY2JGD.TBL");
}

CNaviCommon::~CNaviCommon() {
    FreeClickSound();
    FreeWalkParameters();
}
