// The clock of the status bar, and the day and night of the map: the sky picture of the bird's-eye view,
// the information bar's picture and the route pens follow the hour.
#include "common/image_cache.h"
#include "common/japan_clock.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "skin/skin_picture.h"

// Picks the time the map runs on and turns it into the hour its pictures and pens depend on. A GPS
// time is taken while the receiver runs with a signal, and its distance from the device clock is
// kept to correct that clock when the signal is gone. CheckDayNight passes one hour to both
// picture updates; each acts only when its phase changes and reports 1 then.
int CDlgMainMap::GetNowTime(std::int64_t* out) {
    const std::int64_t now = JapanTimeNow();
    std::int64_t gpsTime = 0;
    if (m_Engine->IsGpsRunning() == 1 && m_Engine->GetGpsSignalLevel() > 0 &&
        m_Engine->GetGpsTime(&gpsTime) == 1) {
        // With GPS at 1000 and the device at 940 the offset is 60; without a signal, device time
        // 1000 then gives 1060.
        m_TimeOffset = gpsTime - now;
        m_GpsTimeSeen = true;
        *out = gpsTime;
        return 1;
    }
    *out = now + m_TimeOffset;
    return m_GpsTimeSeen ? 1 : 0;
}

CString CDlgMainMap::ClockText(std::int64_t japanTime) {
    CalendarFields japan;
    // A time of 0 or less, or one that cannot be converted, shows as "-1:-1".
    const bool converted = japanTime > 0 && JapanFieldsOf(japanTime, &japan);
    return CString(FormatText(u"%02d:%02d", converted ? japan.hour : -1, converted ? japan.minute : -1));
}

int CDlgMainMap::CheckDayNight() {
    std::int64_t now = 0;
    GetNowTime(&now);
    CalendarFields japan;
    // Hour -1 matches no range below, so pens and pictures stay as they are.
    const int hour = now > 0 && JapanFieldsOf(now, &japan) ? japan.hour : -1;
    int changed = 0;
    if (m_Night == 1 && hour >= 5 && hour < 17) {
        m_Night = 0;
        SetRoutePens(0);
        changed = 1;
    } else if (m_Night == 0 && ((hour >= 17 && hour <= 23) || (hour >= 0 && hour < 5))) {
        m_Night = 1;
        SetRoutePens(1);
        changed = 1;
    }
    // Unlike ||, |= still makes the call when changed is already 1.
    changed |= UpdateSkyImage(hour);
    changed |= UpdateInfoBar(hour);
    return changed;
}

int CDlgMainMap::UpdateSkyImage(int hour) {
    int phase = m_SkyPhase;
    // At 5 the pens and the bar are already on day, the sky still on phase 3.
    if (hour >= 6 && hour <= 8)
        phase = 0;
    else if (hour >= 9 && hour <= 15)
        phase = 1;
    else if (hour == 16 || hour == 17)
        phase = 2;
    else if ((hour >= 18 && hour <= 23) || (hour >= 0 && hour <= 5))
        phase = 3;
    // Past this check phase was set above, so it indexes pictures within 0 to 3.
    if (phase == m_SkyPhase)
        return 0;
    static const char16_t* const pictures[4] = {u"img_sky_01.bmp", u"img_sky_02.bmp", u"img_sky_03.bmp",
                                                u"img_sky_04.bmp"};
    SetSkyPhase(phase, pictures[phase]);
    return 1;
}

int CDlgMainMap::UpdateInfoBar(int hour) {
    int phase = m_InfoBarPhase;
    if (hour >= 5 && hour < 17)
        phase = 0;
    else if ((hour >= 17 && hour <= 23) || (hour >= 0 && hour < 5))
        phase = 1;
    // Without the control the phase is not stored, so a later call can still set the picture.
    if (phase == m_InfoBarPhase || m_SkinPicInfoBar == nullptr)
        return 0;
    m_InfoBarPhase = phase;
    CString image, mask;
    GetSkinBitmapPath(&image, phase == 1 ? u"img_information_barn.bmp" : u"img_information_bar.bmp");
    GetSkinBitmapPath(&mask, phase == 1 ? u"img_information_barn_mask.bmp" : u"img_information_bar_mask.bmp");
    m_SkinPicInfoBar->SetImages(image, mask);
    m_SkinPicInfoBar->SetDirty(true);
    return 1;
}
