// Route following: every GPS fix goes into a short history, from which a motion estimate is made (a
// trustworthy position, a smoothed heading and whether it may be used, the speed and its band, speeding up
// or slowing down, turning, and the GPS error to expect). Cars, move type 2 and walkers share one analysis
// with their own thresholds.
#include "common/navi_common.h"
#include "route/route_engine.h"

#include <algorithm>
#include <cmath>

// How one motion analysis differs from the others.
struct MotionRules {
    double speedBands[4];          // upper bounds of speed classes 0 to 3, km/h
    double accelerationStep;       // km/h per second that counts as speeding up or slowing down
    bool keepHeadingAtTopSpeed;    // speed class 4 keeps the previous heading, like class 0
    bool mayUseGpsCourse;          // the bearings may come from the GPS course
    double bearingDistance;        // map units between two fixes that give a bearing
    bool comparesWithPrevious;     // a bearing must agree with the previous heading
    double fastTurnSpeeds[2];      // speeds from which a turn rate makes the heading unusable
    double fastTurnRates[2];       // ... at these degrees per second
    bool publishesPointAtTopSpeed; // speed class 4 still publishes the position
};

namespace {

constexpr double kLatitudeMin = 20.0;
constexpr double kLatitudeMax = 50.0;
constexpr double kLongitudeMin = 100.0;
constexpr double kLongitudeMax = 160.0;
constexpr double kImplausibleAcceleration = 30.0; // km/h per second
constexpr int kBearingLookBack = 30;
constexpr std::int32_t kDistrustFixes = 5;
constexpr double kCourseDisagreement = 25.0;

constexpr MotionRules kCarRules{
    {5.0, 10.0, 50.0, 150.0}, 3.0, true, true, 9.0, true, {50.0, 30.0}, {10.0, 13.0}, true};
constexpr MotionRules kType2Rules{
    {5.0, 10.0, 50.0, 150.0}, 3.0, true, false, 9.0, true, {50.0, 30.0}, {10.0, 13.0}, false};
constexpr MotionRules kWalkRules{{0.0, 2.0, 7.0, 50.0}, 1.0, false, false, 6.0, false, {5.0, 3.0},
                                 {10.0, 20.0},          true};

bool InJapanWindow(const GpsFix& fix) {
    return fix.latitude >= kLatitudeMin && fix.latitude <= kLatitudeMax && fix.longitude >= kLongitudeMin &&
           fix.longitude <= kLongitudeMax;
}

std::int32_t SpeedClass(double speed, const double (&bands)[4]) {
    for (std::int32_t band = 0; band < 4; ++band) {
        if (speed <= bands[band]) {
            return band;
        }
    }
    return 4;
}

// Turn class by the heading change d (degrees, positive right) within a speed class: 0 straight, 1 right,
// 2 left, 3 reversing, 4 undetermined.
std::int32_t TurnClass(double d, std::int32_t speedClass) {
    struct Band {
        double straight;
        double turn;
        bool reverses;
    };
    static constexpr Band kBands[] = {{10.0, 55.0, true}, {8.0, 40.0, false}, {5.0, 20.0, false}};
    if (speedClass < 1 || speedClass > 3) {
        return 4;
    }
    const Band& band = kBands[speedClass - 1];
    if (d >= -band.straight && d <= band.straight) {
        return 0;
    }
    if (d < -band.straight && d > -band.turn) {
        return 2;
    }
    if (d > band.straight && d < band.turn) {
        return 1;
    }
    if (band.reverses && (d <= -170.0 || d >= 170.0)) {
        return 3;
    }
    return 4;
}

} // namespace

void CRouteEngine::FeedGpsFix(const GpsFix* fix, std::int32_t mode) {
    if (fix == nullptr || !InJapanWindow(*fix) || (m_FixCount > 0 && fix->time == m_FixHistory[0].time)) {
        return;
    }
    std::copy_backward(m_FixHistory.begin(), m_FixHistory.end() - 1, m_FixHistory.end());
    m_FixHistory[0] = *fix;
    m_FixCount = std::min(m_FixCount + 1, ROUTE_HISTORY_SIZE);
    std::copy_backward(m_MatchHistory.begin(), m_MatchHistory.end() - 1, m_MatchHistory.end());
    m_MatchCount = std::min(m_MatchCount + 1, ROUTE_HISTORY_SIZE);
    m_MatchHistory[0].fixInterval =
        m_FixCount >= 2 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(
                              static_cast<std::uint64_t>(m_FixHistory[0].time - m_FixHistory[1].time)))
                        : 1;
    switch (mode) {
    case ROUTE_MOVE_CAR:
        AnalyseFixCar();
        break;
    case ROUTE_MOVE_TYPE_2:
        AnalyseFixType2();
        break;
    case ROUTE_MOVE_WALK:
        AnalyseFixWalk();
        break;
    default:
        break;
    }
}

void CRouteEngine::AnalyseFixCar() {
    AnalyseFix(kCarRules);
}

void CRouteEngine::AnalyseFixType2() {
    AnalyseFix(kType2Rules);
}

void CRouteEngine::AnalyseFixWalk() {
    AnalyseFix(kWalkRules);
}

double CRouteEngine::HistoryBearing(std::int32_t k, const MotionRules& rules, double previousHeading) const {
    if (rules.mayUseGpsCourse && m_UseGpsCourse == 1) {
        return m_FixHistory[static_cast<std::size_t>(k)].course;
    }
    const MapPoint& newer = m_FixHistory[static_cast<std::size_t>(k)].mapPoint;
    for (std::int32_t j = k + 1; j < m_FixCount && j <= k + kBearingLookBack; ++j) {
        const MapPoint& older = m_FixHistory[static_cast<std::size_t>(j)].mapPoint;
        const double distance = m_pCommon->GetDistance(&newer, &older);
        if (distance < rules.bearingDistance) {
            continue;
        }
        const double bearing = m_pCommon->GetBearing(&older, &newer);
        if (!rules.comparesWithPrevious) {
            return bearing;
        }
        const double dd =
            previousHeading == -1.0 ? 0.0 : std::abs(m_pCommon->GetAngleDiff(previousHeading, bearing));
        if (dd < 110.0 || (dd < 140.0 && distance > 20.0) || distance > 30.0) {
            return bearing;
        }
    }
    return -1.0;
}

void CRouteEngine::AnalyseFix(const MotionRules& rules) {
    if (m_pCommon == nullptr || m_FixCount < 1) {
        return;
    }
    const std::int32_t n = m_FixCount;
    const GpsFix& f0 = m_FixHistory[0];
    const GpsFix& f1 = m_FixHistory[1];
    MatchedPosition& m0 = m_MatchHistory[0];
    const MatchedPosition& m1 = m_MatchHistory[1];
    const std::int32_t g = m0.fixInterval;

    m0.point = f0.mapPoint;
    m0.speed = f0.speed;
    m0.speedClass = SpeedClass(m0.speed, rules.speedBands);

    if (n < g + 1) {
        m0.accelerationClass = 3;
    } else {
        const double a = (f0.speed - f1.speed) / static_cast<double>(g);
        if (std::abs(a) >= kImplausibleAcceleration) {
            m0.accelerationClass = 3;
            m0.speedClass = 4;
        } else if (a >= rules.accelerationStep) {
            m0.accelerationClass = 1;
        } else if (a <= -rules.accelerationStep) {
            m0.accelerationClass = 2;
        } else {
            m0.accelerationClass = 0;
        }
    }

    // The heading: kept while standing (or at an implausible speed), else smoothed from three bearings.
    if (m0.speedClass == 0 || (rules.keepHeadingAtTopSpeed && m0.speedClass == 4)) {
        m0.heading = m1.heading;
        m0.headingValid = m1.headingValid;
    } else if (n < 4) {
        m0.heading = m1.heading;
        m0.headingValid = 0;
    } else {
        const double b0 = HistoryBearing(0, rules, m1.heading);
        const double b1 = HistoryBearing(1, rules, m1.heading);
        const double b2 = HistoryBearing(2, rules, m1.heading);
        if (b0 == -1.0 || b1 == -1.0) {
            m0.heading = m1.heading;
            m0.headingValid = 0;
        } else if (b2 == -1.0) {
            m0.heading = b0;
            m0.headingValid = 0;
        } else {
            const double d01 = m_pCommon->GetAngleDiff(b0, b1);
            const double d12 = m_pCommon->GetAngleDiff(b1, b2);
            if (std::abs(d01) <= 15.0 && std::abs(d12) <= 15.0) {
                m0.heading = b0 + 0.3 * d01;
                m0.headingValid = 1;
            } else if (std::abs(d01) <= 25.0 && std::abs(d12) <= 25.0) {
                m0.heading = b0 + 0.4 * d01;
                m0.headingValid = 1;
            } else if (std::abs(d01) <= 60.0 && std::abs(d12) <= 70.0) {
                m0.heading = b0 + 0.5 * d01;
                m0.headingValid = 0;
            } else {
                m0.heading = b0;
                m0.headingValid = 0;
            }
            if (m0.heading < 0.0) {
                m0.heading += 360.0;
            } else if (m0.heading >= 360.0) {
                m0.heading -= 360.0;
            }
        }
    }

    // A heading that swings faster than a vehicle at this speed can turn is not trusted.
    const double rate = std::abs(m_pCommon->GetAngleDiff(m1.heading, m0.heading)) / static_cast<double>(g);
    if ((m0.speed >= rules.fastTurnSpeeds[0] && rate >= rules.fastTurnRates[0]) ||
        (m0.speed >= rules.fastTurnSpeeds[1] && rate >= rules.fastTurnRates[1])) {
        m0.headingValid = 0;
    }

    m0.turnClass = m0.heading == -1.0 || m1.heading == -1.0
                       ? 4
                       : TurnClass(m_pCommon->GetAngleDiff(m1.heading, m0.heading), m0.speedClass);

    // Stability: a heading off the GPS course, or a precision that worsens while in doubt, keeps the fix
    // and the next four unstable.
    m0.stable = 1;
    if (m_DistrustCount > 0) {
        --m_DistrustCount;
    }
    if (std::abs(m_pCommon->GetAngleDiff(m0.heading, f0.course)) >= kCourseDisagreement) {
        m_DistrustCount = kDistrustFixes;
    }
    if (m_DistrustCount > 0 && n > 1 && f0.pdop >= f1.pdop + 0.5 && f0.pdop >= 3.0) {
        m_DistrustCount = kDistrustFixes;
    }
    if (m_DistrustCount > 0) {
        m0.stable = 0;
    }
    m0.time = f0.time;

    // Publish. An implausible speed jump leaves the last position, speed and classes standing.
    const bool plausible = m0.accelerationClass != 3;
    m_Matched.fixInterval = g;
    if (plausible && m0.point.x != MAP_POINT_MISSING_X &&
        (rules.publishesPointAtTopSpeed || m0.speedClass != 4)) {
        m_Matched.point = m0.point;
    }
    m_Matched.stable = m0.stable;
    m_Matched.heading = m0.heading;
    m_Matched.headingValid = m0.headingValid;
    if (plausible) {
        m_Matched.speed = m0.speed;
        m_Matched.speedClass = m0.speedClass;
        m_Matched.accelerationClass = m0.accelerationClass;
    }
    m_Matched.turnClass = m0.turnClass;
    if (n < 2 || f0.pdop < 2.0) {
        m_Matched.errorRadius = f0.pdop < 2.0 ? 50.0 : 100.0;
    } else {
        m_Matched.errorRadius = f0.pdop <= f1.pdop ? 100.0 : 150.0;
    }
    m_Matched.time = m0.time;
    m_Matched.offRoad = 2;

    // The history keeps these cleared; SetMatchedHeading may set them again before the next fix.
    m0.headingValid = 0;
    m0.stable = 0;
}

std::int32_t CRouteEngine::GetMatchedPosition(MatchedPosition* out, std::int32_t i) const {
    if (out == nullptr) {
        return 0;
    }
    if (i < 0 || i >= m_MatchCount) {
        out->SetEmpty();
        return 0;
    }
    *out = i == 0 ? m_Matched : m_MatchHistory[static_cast<std::size_t>(i)];
    return 1;
}

void CRouteEngine::SetMatchedHeading(double heading) {
    m_MatchHistory[0].heading = heading;
    m_MatchHistory[0].headingValid = 1;
    m_Matched.heading = heading;
    m_Matched.headingValid = 1;
}

void CRouteEngine::SetUseGpsCourse(std::int32_t flag) {
    m_UseGpsCourse = flag;
}
