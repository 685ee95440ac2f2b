/*
 * Binds each elevation grid to its form constant; opening the file and reading its index happen in
 * the shared base constructor.
 */
#include "terrain/sea_level.h"

CSeaLevel5::CSeaLevel5(CNaviCommon* common, CString path)
    : CElevationGridLayer(common, path, SEA_LEVEL_5_FORM) {}

// CYamaMap sizes its mesh height buffer from this same form, so the two must stay matched.
CSeaLevel50::CSeaLevel50(CNaviCommon* common, CString path)
    : CElevationGridLayer(common, path, SEA_LEVEL_50_FORM) {}

CSeaLevel500::CSeaLevel500(CNaviCommon* common, CString path)
    : CElevationGridLayer(common, path, SEA_LEVEL_500_FORM) {}

CSeaLevel2000::CSeaLevel2000(CNaviCommon* common, CString path)
    : CElevationGridLayer(common, path, SEA_LEVEL_2000_FORM) {}
