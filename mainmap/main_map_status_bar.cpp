// Each GPS fix as it reaches the main map: the status bar's reception icon and clock, the running track log,
// the last position while no route is followed, and the navigation controller in the states that follow the
// vehicle.
#include "mainmap/dlg_main_map.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"

// Runs each fix through three steps, all inside Guard: the status bar first, then the stored
// position, then the navigation controller. UpdateStatusBar repaints when the icon or the clock
// text has changed, and adds to the track log independently of that.
void CDlgMainMap::OnGpsFix(void* context, void* fix) {
    auto* map = static_cast<CDlgMainMap*>(context);
    auto* gpsFix = static_cast<GpsFix*>(fix);
    map->Guard([=] {
        map->UpdateStatusBar(gpsFix);
        const int state = map->m_NaviState;
        // NAVI_STATE_SEARCH is in this list and in the controller's below, so in that state the
        // point is stored before the controller gets the fix.
        const bool keepsPoint = state == NAVI_STATE_NONE || state == NAVI_STATE_DEMO ||
                                state == NAVI_STATE_DEMO_PAUSED || state == NAVI_STATE_GUIDANCE_AWAY ||
                                state == NAVI_STATE_SEARCH;
        // A fix without a map position carries the missing marker in x; the last good point then
        // stays.
        if (keepsPoint && gpsFix->mapPoint.x != MAP_POINT_MISSING_X)
            map->m_GpsPoint = gpsFix->mapPoint;
        // The qualified call picks the controller's handler, not this class's static callback of
        // the same name.
        if (state == NAVI_STATE_TRACKING || state == NAVI_STATE_GUIDANCE || state == NAVI_STATE_RESUMING ||
            state == NAVI_STATE_RESUME_SEARCH || state == NAVI_STATE_SEARCH)
            map->CNaviController::OnGpsFix(gpsFix);
    });
}

void CDlgMainMap::GpsLevelImages(int level, const char16_t** normal, const char16_t** pressed) {
    static const char16_t* const kNormal[4] = {u"btn_gps_quality_00.bmp", u"btn_gps_quality_01.bmp",
                                               u"btn_gps_quality_02.bmp", u"btn_gps_quality_03.bmp"};
    static const char16_t* const kPressed[4] = {u"btn_gps_quality_00_dn.bmp", u"btn_gps_quality_01_dn.bmp",
                                                u"btn_gps_quality_02_dn.bmp", u"btn_gps_quality_03_dn.bmp"};
    // A level outside 0 to 3 falls back to image 0: both -1 and 4 give the "00" pair.
    const int index = level >= 0 && level <= 3 ? level : 0;
    *normal = kNormal[index];
    *pressed = kPressed[index];
}

bool CDlgMainMap::ShowGpsLevel() {
    const int level = m_Engine->GetGpsSignalLevel();
    const int shownLevel = level >= 0 && level <= 3 ? level : 0;
    // The limited level is compared, so a change from 0 to an out-of-range level loads no images.
    const bool changed = shownLevel != m_GpsLevel;
    if (changed) {
        const char16_t* normal = nullptr;
        const char16_t* pressed = nullptr;
        GpsLevelImages(level, &normal, &pressed);
        CString image, pressedImage, mask;
        GetSkinBitmapPath(&image, normal);
        GetSkinBitmapPath(&pressedImage, pressed);
        GetSkinBitmapPath(&mask, u"btn_gps_quality_mask.bmp");
        m_SkinBtnGpsQuality->SetImages(image, mask, pressedImage, mask);
    }
    m_GpsLevel = shownLevel;
    return changed;
}

void CDlgMainMap::UpdateStatusBar(const GpsFix* fix) {
    if (m_Closing == 1 || m_SkinBtnGpsQuality == nullptr)
        return;
    bool changed = ShowGpsLevel();

    std::int64_t now = 0;
    const int known = GetNowTime(&now);
    CString clock;
    // Without a known time the text stays empty, which clears a clock shown earlier.
    if (known == 1)
        clock = ClockText(now);
    // This button's text stands for all three controls, which are set together.
    if (clock != m_SkinBtnGpsQuality->GetText()) {
        m_SkinBtnGpsQuality->SetText(clock);
        m_SkinBtnTestNavi->SetText(clock);
        m_SkinPicNowTime->SetText(clock);
        changed = true;
    }
    // Records are stamped with the clock's time, so none is written while it is unknown.
    if (m_GpsLogRunning != 0 && known == 1 && m_GpsLog)
        m_GpsLog->AddRecord(now, fix->latitude, fix->longitude, fix->altitude, fix->speed,
                            fix->satellitesInView, fix->hdop);
    if (changed)
        RepaintChanged();
}
