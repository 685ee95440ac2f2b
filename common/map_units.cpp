// Conversions between map units and latitude/longitude, and the datum conversions of CNaviCommon.
#include "common/navi_common.h"

int CNaviCommon::LatLonToPoint(double latitude, double longitude, MapPoint* point) const {
    return m_DatumGrid.LatLonToPoint(latitude, longitude, &point->x, &point->y);
}

int CNaviCommon::PointToLatLon(const MapPoint* point, double* latitude, double* longitude) const {
    // The point may sit unaligned in a packed record, so it is copied out first. Its coordinates
    // are then passed as offsets within the origin mesh.
    const MapPoint p = ReadMapPoint(point);
    return m_DatumGrid.PointToLatLon(ORIGIN_MESH_NAME, p.x, p.y, latitude, longitude);
}

// The parts are simply added, without range checks: 35, 30, 36, 0 gives 35.51. A negative angle
// needs the sign on each part, since -35 with 30 minutes gives -34.5.
double CNaviCommon::DmsToDegrees(int degrees, int minutes, int seconds, int hundredths) const {
    return degrees + minutes / 60.0 + seconds / 3600.0 + hundredths / 360000.0;
}

int CNaviCommon::TokyoToJgd(double latitude, double longitude, double* outLatitude,
                            double* outLongitude) const {
    return m_DatumGrid.TokyoToJgd(latitude, longitude, outLatitude, outLongitude);
}

int CNaviCommon::JgdToTokyo(double latitude, double longitude, double* outLatitude,
                            double* outLongitude) const {
    return m_DatumGrid.JgdToTokyo(latitude, longitude, outLatitude, outLongitude);
}
