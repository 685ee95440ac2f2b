// CCommonServices: the object through which the screens reach the shared services of the program.
#pragma once

#include "common/navi_common.h"

class CCommonServices : public CNaviCommon {
public:
    // English display names built from the romanised reading of a Japanese name: offices, stations, ports,
    // roads and road facilities; and public facilities, schools, hospitals, banks, hotels, museums, shops
    // and the direction marks of station exits.
    CString GetEnglishPlaceName(const CString& japaneseName, const CString& romanisedName) const;
    CString GetEnglishFacilityName(const CString& japaneseName, const CString& romanisedName) const;
};
