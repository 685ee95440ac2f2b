// The toll-road check: where an ordinary road and a highway lie close together at a detailed scale, the
// user is asked on which of them a route point lies.
#include "mainmap/dlg_main_map.h"

namespace {

// Pixels that the scale indicator stands for.
constexpr double kScaleIndicatorPixels = 50.0;
// Above this many map units for the indicator the map is too coarse for the question.
constexpr double kTollRoadScaleLimit = 250.0;
constexpr std::int16_t kOrdinaryRoadClasses = 0x7E;
constexpr std::int16_t kHighwayClasses = 0x01;

} // namespace

int CDlgMainMap::IsTollRoadPoint(int x, int y) {
    const double scale = m_Engine->GetScale(m_ScaleNo);
    if (scale <= 0.0)
        return 0;
    const double scaleDistance = kScaleIndicatorPixels / scale;
    if (scaleDistance > kTollRoadScaleLimit)
        return 0;
    return HasBothRoadKinds(x, y, -1.0, 0.0, static_cast<int>(scaleDistance * 0.25), 0.0);
}

int CDlgMainMap::HasBothRoadKinds(int x, int y, double heading, double weight, int radius,
                                  double angleLimit) {
    for (const std::int16_t classes : {kOrdinaryRoadClasses, kHighwayClasses}) {
        std::int32_t mesh = 0;
        std::int32_t link = 0;
        MapPoint point{0, 0};
        double direction = 0.0;
        double distance = 0.0;
        double bearing = 0.0;
        std::int32_t segment = 0;
        std::int32_t offset = 0;
        std::int32_t roadClass = 0;
        if (m_Engine->FindNearestLinkXY(x, y, heading, weight, radius, angleLimit, classes, &mesh, &link,
                                        &point, &direction, &distance, &bearing, &segment, &offset,
                                        &roadClass) != 1)
            return 0;
    }
    return 1;
}
