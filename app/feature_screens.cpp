// The screen of each feature kind. A kind without a screen in the program answers as a screen that cannot
// be made: the dispatcher returns SEARCH_END_BACK and the menu stays open.
#include "app/dlg_gps_info.h"
#include "app/dlg_setting.h"
#include "app/feature_screen.h"
#include "app/search_kinds.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "engine/poi_layer.h"
#include "search/dlg_guidebook.h"
#include "search/dlg_lat_lon.h"
#include "search/dlg_local_facility.h"
#include "search/dlg_tel.h"

double ReadNearbySearchRadius(CCommonServices* common) {
    const double radius = common->m_Config ? common->m_Config->GetDouble(u"AREA_SEARCH_RADIUS") : 0.0;
    return PoiSearchRadiusFromSetting(radius);
}

FeatureScreenMaker DefaultFeatureScreenMaker(int kind) {
    switch (kind) {
    case SEARCH_KIND_TEL:
        return &MakeFeatureScreen<CDlgTel>;
    case SEARCH_KIND_NEARBY:
        return &MakeFeatureScreen<CDlgLocalFacility, PresetSearchCenter>;
    case SEARCH_KIND_TRAVEL_GUIDE:
        return &MakeFeatureScreen<CDlgGuidebook>;
    case SEARCH_KIND_LATLON:
        return &MakeFeatureScreen<CDlgLatLon, PresetCurrentPosition>;
    case SEARCH_KIND_SETTING:
        return &MakeFeatureScreen<CDlgSetting>;
    case SEARCH_KIND_GPS_INFO:
        return &MakeFeatureScreen<CDlgGpsInfo>;
    default:
        return nullptr;
    }
}
