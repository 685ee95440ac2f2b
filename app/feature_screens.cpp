// The screen of each feature kind. A kind without a screen in the program answers as a screen that cannot
// be made: the dispatcher returns SEARCH_END_BACK and the menu stays open.
#include "app/dlg_gps_info.h"
#include "app/dlg_setting.h"
#include "app/feature_screen.h"
#include "app/search_kinds.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "engine/poi_layer.h"
#include "points/dlg_goal_history.h"
#include "points/dlg_regist_point.h"
#include "points/dlg_route_info.h"
#include "search/dlg_address.h"
#include "search/dlg_campsite.h"
#include "search/dlg_facility.h"
#include "search/dlg_guidebook.h"
#include "search/dlg_lat_lon.h"
#include "search/dlg_local_facility.h"
#include "search/dlg_tel.h"

// With no settings store the radius passed on is 0.0, so PoiSearchRadiusFromSetting decides the
// distance used in that case just as it does for a stored value. The services themselves are not
// checked: common must not be null.
double ReadNearbySearchRadius(CCommonServices* common) {
    const double radius = common->m_Config ? common->m_Config->GetDouble(u"AREA_SEARCH_RADIUS") : 0.0;
    return PoiSearchRadiusFromSetting(radius);
}

// Picks a function, not a screen: nothing is constructed until the dispatcher calls the maker with
// its context. The template arguments carry the differences, so facility and station share
// CDlgFacility, the latter with PresetStationMode. Values such as 0, 11 and 12 give null, which
// OpenFeature tests before calling. A new kind needs its value in kFeatureKinds as well, since
// OpenFeature makes a screen only for kinds found there.
FeatureScreenMaker DefaultFeatureScreenMaker(int kind) {
    switch (kind) {
    case SEARCH_KIND_ADDRESS:
        return &MakeFeatureScreen<CDlgAddress>;
    case SEARCH_KIND_FACILITY:
        return &MakeFeatureScreen<CDlgFacility>;
    case SEARCH_KIND_STATION:
        return &MakeFeatureScreen<CDlgFacility, PresetStationMode>;
    case SEARCH_KIND_CAMPSITE:
        return &MakeFeatureScreen<CDlgCampsite>;
    case SEARCH_KIND_TEL:
        return &MakeFeatureScreen<CDlgTel>;
    case SEARCH_KIND_NEARBY:
        return &MakeFeatureScreen<CDlgLocalFacility, PresetSearchCenter>;
    case SEARCH_KIND_TRAVEL_GUIDE:
        return &MakeFeatureScreen<CDlgGuidebook>;
    case SEARCH_KIND_LATLON:
        return &MakeFeatureScreen<CDlgLatLon, PresetCurrentPosition>;
    case SEARCH_KIND_REGIST_POINT:
        return &MakeFeatureScreen<CDlgRegistPoint, NoPreset, REGIST_MODE_LIST>;
    case SEARCH_KIND_HISTORY:
        return &MakeFeatureScreen<CDlgGoalHistory>;
    case SEARCH_KIND_ROUTE_INFO:
        return &MakeFeatureScreen<CDlgRouteInfo, PresetRouteInfo>;
    case SEARCH_KIND_SETTING:
        return &MakeFeatureScreen<CDlgSetting>;
    case SEARCH_KIND_GPS_INFO:
        return &MakeFeatureScreen<CDlgGpsInfo>;
    default:
        return nullptr;
    }
}
