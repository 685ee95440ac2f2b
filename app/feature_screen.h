// How the main menu's dispatcher makes, prepares, runs and reads the screen of a feature, whatever its
// class. A screen class takes part by having the constructor (common services, engine, parent window),
// DoModal, and - for the kinds whose result is read back - GetResult (point, name, text), the texts by
// pointer or by reference; a preset policy hands it what it needs before it is shown.
#pragma once

#include "common/map_point.h"
#include "platform/base/cstring.h"
#include "platform/windows/window.h"

#include <memory>
#include <new>

class CCommonServices;
class CNaviEngine;

// What the main map hands the menu before each showing for the route information screen.
struct MainMenuRouteInfo {
    CString startName;
    CString startText;
    CString destinationName;
    CString destinationText;
    int routeState = 0;
    int demonstration = 0;
    int routeKind = 0;
    MapPoint start = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    MapPoint destination = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
};

// What a screen is made with and handed before it runs.
struct FeatureContext {
    CCommonServices* common = nullptr;
    CNaviEngine* engine = nullptr;
    CWnd* parent = nullptr;
    MapPoint centre = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    const MainMenuRouteInfo* route = nullptr;
};

// One screen made by the dispatcher; it owns the dialog.
class CFeatureScreen {
public:
    virtual ~CFeatureScreen() = default;
    virtual INT_PTR DoModal() = 0;
    // Copies the screen's result out; TRUE when the point is not missing. A screen without a result leaves
    // the outputs alone and answers FALSE.
    virtual BOOL GetResult(MapPoint* point, CString* name, CString* text) = 0;
};

// Makes the prepared screen of a kind; null when it cannot be allocated.
using FeatureScreenMaker = std::unique_ptr<CFeatureScreen> (*)(const FeatureContext& context);

// ---- Presets

struct NoPreset {
    template <class Dialog>
    void operator()(Dialog&, const FeatureContext&) const {}
};
// The facility screen opens on its station, interchange and airport search.
struct PresetStationMode {
    template <class Dialog>
    void operator()(Dialog& dialog, const FeatureContext&) const {
        dialog.SetStationMode(3);
    }
};
// The nearby search around the centre point, with the radius setting read now and held to the range the
// search supports.
double ReadNearbySearchRadius(CCommonServices* common);
struct PresetSearchCenter {
    template <class Dialog>
    void operator()(Dialog& dialog, const FeatureContext& context) const {
        dialog.SetSearchCenter(&context.centre, ReadNearbySearchRadius(context.common));
    }
};
// The latitude-longitude entry starts from the centre point.
struct PresetCurrentPosition {
    template <class Dialog>
    void operator()(Dialog& dialog, const FeatureContext& context) const {
        dialog.SetCurrentPosition(&context.centre);
    }
};
// The route information screen shows the nine values the main map stored.
struct PresetRouteInfo {
    template <class Dialog>
    void operator()(Dialog& dialog, const FeatureContext& context) const {
        const MainMenuRouteInfo& r = *context.route;
        MapPoint start = r.start;
        MapPoint destination = r.destination;
        dialog.SetRouteInfo(r.startName, r.startText, r.destinationName, r.destinationText, r.routeState,
                            r.demonstration, r.routeKind, &start, &destination);
    }
};

// ---- The screen of a class

template <class Dialog>
class CFeatureScreenOf : public CFeatureScreen {
public:
    explicit CFeatureScreenOf(std::unique_ptr<Dialog> dialog) : m_Dialog(std::move(dialog)) {}
    INT_PTR DoModal() override { return m_Dialog->DoModal(); }
    BOOL GetResult(MapPoint* point, CString* name, CString* text) override {
        Dialog& d = *m_Dialog;
        if constexpr (requires { d.GetResult(point, name, text); })
            return d.GetResult(point, name, text);
        else if constexpr (requires { d.GetResult(point, *name, *text); })
            return d.GetResult(point, *name, *text);
        else
            return FALSE;
    }
    Dialog& Get() { return *m_Dialog; }

private:
    std::unique_ptr<Dialog> m_Dialog;
};

// The maker of a screen class, with its preset and any arguments its constructor takes after the parent
// (the registered-points screen's mode). The objects are allocated without throwing: a screen that cannot
// be allocated gives null, which the dispatcher answers as SEARCH_END_BACK.
template <class Dialog, class Preset = NoPreset, auto... Extra>
std::unique_ptr<CFeatureScreen> MakeFeatureScreen(const FeatureContext& context) {
    std::unique_ptr<Dialog> dialog(new (std::nothrow)
                                       Dialog(context.common, context.engine, context.parent, Extra...));
    if (!dialog)
        return nullptr;
    std::unique_ptr<CFeatureScreenOf<Dialog>> screen(new (std::nothrow)
                                                         CFeatureScreenOf<Dialog>(std::move(dialog)));
    if (!screen)
        return nullptr;
    Preset()(screen->Get(), context);
    return screen;
}

// The maker of each kind's screen in the program; null for a kind that names no screen of the program.
FeatureScreenMaker DefaultFeatureScreenMaker(int kind);
