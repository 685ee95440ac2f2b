// Counts read from the road attribute records, held to the fixed tables they index: damaged or unusual
// attribute data (a lane count above 16, a path count above 10, a route path of -1) never reads or writes
// outside a record.
#pragma once

#include "common/common_services.h"
#include "road/direction_names.h"
#include "road/lane_info.h"
#include "route/route_records.h"

#include <algorithm>

namespace guidance_tables {

inline int LaneCount(const LaneInfo& lanes) {
    return std::clamp<int>(lanes.laneCount, 0, JUNCTION_MAX_LANES);
}
inline int PathCount(const LaneInfo& lanes) {
    return std::clamp<int>(lanes.pathCount, 0, JUNCTION_MAX_WAYS);
}
inline int PathCount(const DirectionInfo& directions) {
    return std::clamp<int>(directions.pathCount, 0, JUNCTION_MAX_WAYS);
}
inline int NameCount(const DirectionInfo& directions, int path) {
    return std::clamp<int>(directions.textCount[path], 0, DIRECTION_MAX_TEXTS);
}
// The direction record's route path when it names one of its paths, else -1.
inline int RoutePath(const DirectionInfo& directions) {
    return directions.routePath >= 0 && directions.routePath < PathCount(directions) ? directions.routePath
                                                                                     : -1;
}
// The lane record's route path when it names one of its paths, else -1.
inline int RoutePath(const LaneInfo& lanes) {
    return lanes.routePath >= 0 && lanes.routePath < PathCount(lanes) ? lanes.routePath : -1;
}

inline bool IsJunctionKind(int kind) {
    return kind == 2 || kind == 3 || kind == 6 || kind == 10 || (kind >= 13 && kind <= 19);
}
inline bool IsRightCode(const CString& code) {
    return code == u"R" || code == u"RB" || code == u"RW" || code == u"RD";
}
inline bool IsLeftCode(const CString& code) {
    return code == u"L" || code == u"LB" || code == u"LW" || code == u"LD";
}
inline bool IsTurnCode(const CString& code) {
    return IsRightCode(code) || IsLeftCode(code);
}
inline bool IsStraightCode(const CString& code) {
    return code == u"S0" || code == u"S1" || code == u"S2" || code == u"S3" || code == u"SW";
}
// A guide item at a route point: the place of the lookups that start there.
inline RoutePosition PointOf(const GuideItem& item) {
    return RoutePosition{item.pointIndex, 0.0};
}

// Whether the image cache finds a picture of that path (a file or an archive member); the reference is
// given back at once. A panel leaves out a picture that is missing instead of failing.
inline bool PictureExists(CCommonServices* common, const CString& path) {
    CImageObject* image = common->m_ImageCache.GetImage(path);
    if (image == nullptr)
        return false;
    common->m_ImageCache.ReleaseImage(image);
    return true;
}

// Whether the image archive holds the junction picture of that name in the folder under "ROAD\\" ("B\\",
// "E\\" or "G\\").
inline bool JunctionPictureExists(CCommonServices* common, const char16_t* folder, const CString& name) {
    return PictureExists(common, common->GetAppPath() + u"ROAD\\" + folder + name + u".bmp");
}

} // namespace guidance_tables
