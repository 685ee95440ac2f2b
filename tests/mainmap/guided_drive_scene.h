// What the demonstration and per-fix guidance tests share: the route guidance scene with a map whose steps
// leave the voice player time to speak (as the second between two steps does on the device), the route's
// points and its remaining distance, and the prompts of guide points as opposed to the start and end
// prompts of guidance.
#pragma once

#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "tests/mainmap/route_guidance_scene.h"
#include "tools/writers/factory_settings.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace main_map_test {

// The sample city and the town of 松原町 35 km east of it, joined by the expressway.
constexpr MapPoint kCityStart{4000, 5000};
constexpr MapPoint kTownGoal{35000, 4000};
// A goal inside the city, a few kilometres from the start.
constexpr MapPoint kCityGoal{7500, 6000};

// The main map, with a pause after each demonstration step and each GPS fix until the prompt it started has
// been spoken: on the device a second of real time passes before the next one.
class CPacedMap : public CDlgMainMap {
public:
    CPacedMap(CCommonServices* common, CNaviEngine* engine)
        : CDlgMainMap(common, engine, nullptr), m_Voice(common) {}

    void OnTimer(UINT_PTR id) override {
        CDlgMainMap::OnTimer(id);
        if (id == DEMO_STEP_TIMER_ID)
            AfterStep();
    }
    void OnPositionUpdated(std::int32_t kind, std::int32_t subKind, std::int32_t phase,
                           MatchedPosition* matched, GpsFix fix) override {
        CDlgMainMap::OnPositionUpdated(kind, subKind, phase, matched, fix);
        ++m_Updates;
        if (onUpdate)
            onUpdate();
    }
    void AfterStep() const {
        for (int waited = 0; waited < 3000 && (m_Voice->IsVoicePlaying() != 0); waited += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    int m_Updates = 0;
    std::function<void()> onUpdate;

private:
    CCommonServices* m_Voice;
};

class GuidedDriveScene : public RouteGuidanceScene {
protected:
    // The factory settings, so that the controller follows and re-routes as on a new device; the map's
    // view is the scene's.
    GuidedDriveScene() {
        std::vector<ConfigFileEntry> entries;
        for (const FactorySetting& setting : FactorySettings(m_Common))
            entries.push_back({setting.key, setting.value});
        const MapPoint city = City();
        const std::vector<ConfigFileEntry> view = {
            {u"MAP_VIEW_MODE", u"2D"},         {u"MAP_REVOLVES_MODE", u"NO"},     {u"DAY_NIGHT_COND", u"DAY"},
            {u"LAST_VIEW_X", Decimal(city.x)}, {u"LAST_VIEW_Y", Decimal(city.y)}, {u"SCALE_NO", u"2"}};
        for (const ConfigFileEntry& entry : view) {
            const auto same = std::find_if(entries.begin(), entries.end(),
                                           [&](const ConfigFileEntry& e) { return e.key == entry.key; });
            if (same != entries.end())
                *same = entry;
            else
                entries.push_back(entry);
        }
        WriteSettings(entries);
        m_MakeMap = [this] { return std::make_unique<CPacedMap>(&m_Common, m_Engine.get()); };
    }
    CPacedMap& Paced() { return static_cast<CPacedMap&>(*m_Map); }

    std::vector<MapPoint> RoutePoints() const { return EngineRoutePoints(*m_Engine); }
    // The straight distance in map units from the point to the nearest point of the route's shape (of the
    // selected route, or of the points given).
    double DistanceToRoute(MapPoint p) const { return DistanceToRoute(p, RoutePoints()); }
    static double DistanceToRoute(MapPoint p, const std::vector<MapPoint>& points) {
        double best = 1e18;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const double ax = points[i].x, ay = points[i].y;
            const double dx = points[i + 1].x - ax, dy = points[i + 1].y - ay;
            const double length = dx * dx + dy * dy;
            double t = length > 0.0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / length : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = ax + t * dx - p.x, ey = ay + t * dy - p.y;
            best = std::min(best, std::sqrt(ex * ex + ey * ey));
        }
        return best;
    }

    // The start at one point and the goal at another, set by their buttons; the route-condition panel shows.
    void SetStartAndGoal(MapPoint start, MapPoint goal) {
        SetGoalAt(goal);
        m_Map->m_MapCenter = start;
        m_Map->SetStart(POINT_ROAD_ANY);
        m_Map->m_MapCenter = goal;
    }
};

// The prompts of the guide points among those heard: the start, end, search and notice prompts left out.
inline std::vector<std::u16string> GuidePrompts(const std::vector<std::u16string>& heard) {
    static const std::vector<std::u16string> others = {
        u"NAVI05.wav", u"NAVI01.wav", u"NAVI02.wav", u"NAVI03.wav", u"navi63.wav",
        u"navi89.wav", u"navi65.wav", u"navi06.wav", u"navi07.wav", u"navi85.wav",
        u"navi87.wav", u"navi88.wav", u"menu76.wav", u"menu77.wav"};
    std::vector<std::u16string> guide;
    for (const std::u16string& name : heard) {
        if (std::find(others.begin(), others.end(), name) == others.end())
            guide.push_back(name);
    }
    return guide;
}

// Whether every element of `part` appears in `whole` in the same order.
inline bool IsInOrderWithin(const std::vector<std::u16string>& part,
                            const std::vector<std::u16string>& whole) {
    auto at = whole.begin();
    for (const std::u16string& name : part) {
        at = std::find(at, whole.end(), name);
        if (at == whole.end())
            return false;
        ++at;
    }
    return true;
}

} // namespace main_map_test
