/*
 * Turns published GPS fixes into eight text lines and a satellite chart. OnInitDialog registers
 * the listener before the controls exist, so m_SkinReady holds back OnGpsFix and the screen's own
 * timers until SetSkin has finished. ShowFix then takes one of two paths: no satellites puts up
 * the wait box, satellites take it down, refill the lines and redraw the chart. The texts come
 * from the fix that is passed in, while the signal level and the satellite positions are read from
 * the engine. OnDestroy removes the listener and clears m_SkinReady before the canvas goes.
 */
#include "app/dlg_gps_info.h"

#include "app/skin_texts.h"
#include "common/common_services.h"
#include "common/japan_clock.h"
#include "common/map_drawing_primitives.h"
#include "common/sprite.h"
#include "engine/navi_engine.h"
#include "platform/base/exceptions.h"
#include "platform/base/utf8.h"
#include "platform/draw/gdi_font.h"
#include "platform/windows/window_dc.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_progress_bar.h"

#include <cmath>

namespace {

// Pi / 180, because std::sin and std::cos take radians while the satellite angles are in degrees.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Pixels per degree of elevation: the nearest double above 4/3.
constexpr double kPixelsPerDegree = 1.3333333333333335;
// The wait box's animation runs through the frames 00 .. 10.
constexpr int kLastProgressFrame = 10;

// The number is padded to two digits: frame 3 gives img_progress_03.bmp.
CString ProgressImageName(int frame) {
    CString name;
    name.Format(u"img_progress_%02d.bmp", frame);
    return name;
}

} // namespace

CDlgGpsInfo::CDlgGpsInfo(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CShellScreen(IDD, common, parent), m_Engine(engine) {}

CDlgGpsInfo::~CDlgGpsInfo() = default;

BOOL CDlgGpsInfo::OnInitDialog() {
    try {
        CShellScreen::OnInitDialog();
        m_Common->RestoreWindowRect(this);
        // A fix that arrives from here until the end of SetSkin is dropped by OnGpsFix, as
        // m_SkinReady is still false.
        m_Common->AddGpsListener(this, &CDlgGpsInfo::OnGpsFix);
        SetSkin();
        ResetControls();
    } catch (CException& e) {
        // If SetSkin threw, m_SkinReady stays false and later fixes do not touch the half-built
        // controls.
        e.Delete();
    }
    return 1;
}

void CDlgGpsInfo::SetSkin() {
    // Cleared first, so that the flag is false during the whole build and is set again as the last
    // step.
    m_SkinReady = false;
    CreateCanvas();
    m_SkinPicBack = new CSkinPicture(0, 0, GetBitmapPath(u"img_menu_back.bmp"), CString());
    m_Canvas->AddControl(m_SkinPicBack);
    {
        // The inner block gives the window DC back as soon as the image has been made.
        CClientDC windowDC(this);
        m_SkinImgSky = new CSkinImage(&windowDC, 25, 90, GPS_SKY_SIZE, GPS_SKY_SIZE);
    }
    m_Canvas->AddControl(m_SkinImgSky);
    m_SkinImgSky->SetBackgroundImages(GetBitmapPath(u"img_layout_satellite.bmp"),
                                      GetBitmapPath(u"img_layout_satellite_mask.bmp"));
    // A missing background leaves the chart without a size; it keeps its place all the same.
    if (m_SkinImgSky->GetWidth() <= 0)
        m_SkinImgSky->SetRect(25, 90, GPS_SKY_SIZE, GPS_SKY_SIZE);
    m_SkinPicTitle = AddTitle(u"ＧＰＳ衛星情報");
    m_SkinBtnJumpNowPos = AddJumpNowPosButton();
    m_SkinBtnBack = AddBackButton(&CSkinDialog::BackWaitButtonCallback);

    m_SkinPicInfoTitle =
        new CSkinPicture(430, 85, GetLanguageBitmapPath(u"img_satellite_info_title.bmp"), CString());
    m_Canvas->AddControl(m_SkinPicInfoTitle);
    m_SkinPicInfoTitle->SetFont(SKIN_TEXT_FACE, 22, 0, 700, 0, 5);
    m_SkinPicInfoTitle->SetTextColor(SKIN_TEXT_WHITE);
    m_SkinPicInfoTitle->SetTextFormat(SKIN_TEXT_LINE_CENTRE);
    m_SkinPicInfoTitle->SetMargins(0, 0, 0, 0);

    struct DataLine {
        CSkinPicture** member;
        const char16_t* image;
        int y;
    };
    // Each row ties a member to its caption bitmap and its height on the screen, so a new line
    // needs one more row here, and also a place in ResetControls and ShowFix. The lines are 35
    // pixels apart. The row order is the order of adding, not of position: HDOP at 370 comes
    // before the count at 335.
    const DataLine lines[] = {
        {&m_SkinPicDate, u"img_satellite_info_date.bmp", 125},
        {&m_SkinPicTime, u"img_satellite_info_time.bmp", 160},
        {&m_SkinPicLat, u"img_satellite_info_lat.bmp", 195},
        {&m_SkinPicLon, u"img_satellite_info_lon.bmp", 230},
        {&m_SkinPicSpeed, u"img_satellite_info_speed.bmp", 265},
        {&m_SkinPicHeight, u"img_satellite_info_high.bmp", 300},
        {&m_SkinPicHdop, u"img_satellite_info_hdop.bmp", 370},
        {&m_SkinPicCount, u"img_satellite_info_count.bmp", 335},
    };
    for (const DataLine& line : lines) {
        auto* picture = new CSkinPicture(430, line.y, GetLanguageBitmapPath(line.image), CString());
        m_Canvas->AddControl(picture);
        StyleText(picture, 22, SKIN_TEXT_LINE_RIGHT, false);
        picture->SetMargins(100, 30, 0, 0);
        *line.member = picture;
    }

    CreateConfirmPopup();
    try {
        CClientDC windowDC(this);
        m_SkinProgressBar = new CSkinProgressBar(&windowDC, 50, 50, 200, 20, 10, 1000);
    } catch (CMemoryException&) {
        // The message is shown here, then the rethrown exception ends in the handler of
        // OnInitDialog, with m_SkinReady still false.
        m_Common->ShowSystemError(u"メモリが足りません[CDlgGpsInfo][m_SkinProgressBar]");
        throw;
    }
    m_Canvas->AddControl(m_SkinProgressBar);
    m_SkinProgressBar->SetPeriod(2000);
    try {
        m_SkinProgressBar2 = new CSkinPicture(225, 240, GetBitmapPath(ProgressImageName(0)), CString());
    } catch (CMemoryException&) {
        m_Common->ShowSystemError(u"メモリが足りません[MAIN_MAP][m_SkinProgressBar2]");
        throw;
    }
    m_Canvas->AddControl(m_SkinProgressBar2);

    // The index is the one SatelliteIcon returns, so the four bitmaps and its ranges must stay in
    // step.
    for (int i = 0; i < 4; ++i) {
        CString image;
        CString mask;
        image.Format(u"img_gps_sat%02d.bmp", i);
        mask.Format(u"img_gps_sat%02d_mask.bmp", i);
        m_SatSprite[i] =
            std::make_unique<CSprite>(&m_Common->m_ImageCache, GetBitmapPath(image), GetBitmapPath(mask));
        // With the hot spot in the middle, DrawSatellites can pass the satellite's position itself
        // and the icon is centred on it.
        m_SatSprite[i]->SetHotSpot(m_SatSprite[i]->GetWidth() / 2, m_SatSprite[i]->GetHeight() / 2);
    }
    // The chart's background now, so that the chart shows before the first fix.
    m_SkinImgSky->GetDrawDC();
    // Set last, when the pointers and sprites that ShowFix and OnTimer use without a null test are
    // in place.
    m_SkinReady = true;
}

void CDlgGpsInfo::ResetControls() {
    // The bar and the animation picture are left out of this list because ShowWaitBox and
    // HideWaitBox govern them.
    for (CSkinControl* control : std::initializer_list<CSkinControl*>{
             m_SkinPicBack, m_SkinPicTitle, m_SkinBtnJumpNowPos, m_SkinBtnBack, m_SkinImgSky,
             m_SkinPicInfoTitle, m_SkinPicDate, m_SkinPicTime, m_SkinPicLat, m_SkinPicLon, m_SkinPicSpeed,
             m_SkinPicHeight, m_SkinPicHdop, m_SkinPicCount})
        control->SetVisible(true);
    // Waiting also when the last fix saw no satellite, as that fix would have put the box up.
    if (!m_Engine || !m_Engine->HasNewGpsData() || m_Engine->GetGpsSatellitesInView() == 0)
        ShowWaitBox();
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

bool CDlgGpsInfo::IsWaiting() const {
    // The animation picture's visibility serves as the state of the wait box; there is no separate
    // flag to keep in step.
    return m_SkinProgressBar2 && m_SkinProgressBar2->IsVisible();
}

// ---- Fixes

void CDlgGpsInfo::OnGpsFix(void* context, void* data) {
    auto* screen = static_cast<CDlgGpsInfo*>(context);
    try {
        if (screen->m_SkinReady && screen->m_Canvas && data)
            screen->ShowFix(*static_cast<const GpsFix*>(data));
    } catch (CException& e) {
        // The exception ends here and does not travel back into the code that published the fix.
        e.Delete();
    }
}

void CDlgGpsInfo::ShowFix(const GpsFix& fix) {
    // A run of fixes without satellites leaves an open box alone, so its timers are not started
    // afresh each time.
    if (fix.satellitesInView == 0) {
        if (!IsWaiting())
            ShowWaitBox();
        // Without reception as well (the receiver gone or silent), the lines of the last fix are not
        // current any more.
        const int level = m_Engine ? m_Engine->GetGpsSignalLevel() : 0;
        // Levels 1 to 3 count as reception. Within them the old lines stay readable under the box;
        // any other level, or no engine (taken as 0), empties them.
        if (level < 1 || level > 3) {
            for (CSkinPicture* line : {m_SkinPicDate, m_SkinPicTime, m_SkinPicLat, m_SkinPicLon,
                                       m_SkinPicSpeed, m_SkinPicHeight, m_SkinPicHdop, m_SkinPicCount})
                line->SetText(CString());
            m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
        }
        return;
    }
    if (IsWaiting())
        HideWaitBox();

    const int level = m_Engine ? m_Engine->GetGpsSignalLevel() : 0;
    // The strings start empty, so a level outside 1 to 3 blanks all eight lines even though
    // satellites are in view.
    CString date, time, speed, height, hdop, count, latitude, longitude;
    if (level >= 1 && level <= 3) {
        CalendarFields japan;
        // JapanFieldsOf is tried only for a time above zero, and its failure is treated like a
        // missing time.
        if (fix.time > 0 && JapanFieldsOf(fix.time, &japan)) {
            date.Format(u"%04d/%02d/%02d", japan.year, japan.month, japan.day);
            time.Format(u"%02d:%02d:%02d", japan.hour, japan.minute, japan.second);
        } else {
            // A fix without a usable time leaves the last one shown.
            date = m_SkinPicDate->GetText();
            time = m_SkinPicTime->GetText();
        }
        // The values are printed without conversion, rounded to one decimal: a speed of 42.26
        // shows as 42.3km/h.
        speed.Format(u"%.1fkm/h", fix.speed);
        height.Format(u"%.1fm", fix.altitude);
        hdop.Format(u"%.1f", fix.hdop);
        count.Format(u"%d個", fix.satellitesInView);
        latitude = m_Common->FormatDms(fix.latitude);
        longitude = m_Common->FormatDms(fix.longitude);
    }
    m_SkinPicDate->SetText(date);
    m_SkinPicTime->SetText(time);
    m_SkinPicSpeed->SetText(speed);
    m_SkinPicHeight->SetText(height);
    m_SkinPicHdop->SetText(hdop);
    m_SkinPicCount->SetText(count);
    m_SkinPicLat->SetText(latitude);
    m_SkinPicLon->SetText(longitude);

    // The chart is drawn before the redraw, so that texts and satellites of one fix appear
    // together.
    DrawSatellites(m_SkinImgSky->GetDrawDC());
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

POINT CDlgGpsInfo::SkyPosition(int azimuth, int elevation) {
    const double a = azimuth * kRadiansPerDegree;
    // The distance from the centre shrinks as the satellite climbs: 120 pixels at elevation 0,
    // about 60 at 45 and about 0 at 90.
    const double r = GPS_SKY_HORIZON - elevation * kPixelsPerDegree;
    const int offset = GPS_SKY_CENTRE - GPS_SKY_HORIZON;
    // Azimuth 0 points up and 90 to the right; the cosine is subtracted because y grows downwards.
    // Azimuth 45 at elevation 0 gives x = 41 + 204 = 245 and y = 41 + 35 = 76. For elevations from
    // 0 to 90 the cast cuts a value of zero or more, so fractions are dropped in the same
    // direction on both axes.
    return POINT{offset + static_cast<int>(GPS_SKY_HORIZON + r * std::sin(a)),
                 offset + static_cast<int>(GPS_SKY_HORIZON - r * std::cos(a))};
}

int CDlgGpsInfo::SatelliteIcon(int snr) {
    // Each limit belongs to the higher icon: 19 gives 0, 20 gives 1, 40 gives 2 and 60 gives 3.
    // Negative ratios also give 0.
    if (snr < 20)
        return 0;
    if (snr < 40)
        return 1;
    if (snr < 60)
        return 2;
    return 3;
}

void CDlgGpsInfo::DrawSatellites(CDC* dc) {
    if (!dc || !m_Engine || !m_Engine->HasNewGpsData())
        return;
    GpsSatellite satellites[GPS_SATELLITE_SLOTS];
    const int count = m_Engine->GetGpsSatellites(satellites, -1);
    CFont font;
    font.CreateFont(14, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, SKIN_TEXT_FACE);
    // The old font is kept because the new one is a local object and must be out of the DC before
    // it is destroyed.
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The first icon's size serves for all labels, whichever icon is drawn.
    const int labelWidth = m_SatSprite[0]->GetWidth();
    const int labelHeight = m_SatSprite[0]->GetHeight();
    // Bounded by the array as well as by the count, so a larger count cannot read past the last
    // slot.
    for (int i = 0; i < count && i < GPS_SATELLITE_SLOTS; ++i) {
        const GpsSatellite& satellite = satellites[i];
        const POINT at = SkyPosition(satellite.azimuth, satellite.elevation);
        m_SatSprite[SatelliteIcon(satellite.snr)]->Draw(dc, at.x, at.y);
        // The right edge is the left edge plus the full width, which keeps odd sizes whole: a
        // width of 25 at x = 161 runs from 149 to 174.
        CRect label(at.x - labelWidth / 2, at.y - labelHeight / 2, at.x - labelWidth / 2 + labelWidth,
                    at.y - labelHeight / 2 + labelHeight);
        DrawOutlinedText(dc, FromUtf8(satellite.prn), &label, SKIN_TEXT_LINE_CENTRE, SKIN_TEXT_BLACK,
                         SKIN_TEXT_WHITE);
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

// ---- Wait box

void CDlgGpsInfo::ShowWaitBox() {
    // Either sign of an open box ends the call, so the popup and the timers are not set up twice.
    if (m_SkinProgressBar->IsRunning() || m_SkinProgressBar2->IsVisible())
        return;
    const CString message = m_Common->GetLanguage() == LANG_JAPANESE ? CString(u"\n\nGPS衛星を捕捉中です")
                                                                     : CString(u"Connecting to Satellites.");
    ShowConfirmPopup(400, 230, CString(), message, SkinPopupButton{}, SkinPopupButton{}, SkinPopupButton{},
                     GetBitmapPath(u"img_dialog_frame.bmp"), CString(), DT_CENTER | DT_WORDBREAK);
    m_ProgressFrame = 0;
    m_SkinProgressBar2->SetVisible(true);
    m_SkinProgressBar->SetBlockGap(3);
    m_SkinProgressBar->SetMargin(3);
    m_SkinProgressBar->SetRect(233, 220, 334, 44);
    if (!m_SkinProgressBar->IsRunning())
        m_SkinProgressBar->Start();
    // A window timer first fires after its period, so the voice starts 15 seconds after the box
    // appears and then repeats until HideWaitBox stops it.
    SetTimer(TIMER_GPS_WAIT_VOICE, GPS_WAIT_VOICE_MS);
    SetTimer(TIMER_GPS_WAIT_ANIMATION, GPS_WAIT_ANIMATION_MS);
    // The header's buttons stay usable under the box.
    m_Canvas->SetInputBarrier(nullptr);
    // Called for the chart's background, as at the end of SetSkin; the DC it returns is not
    // needed.
    m_SkinImgSky->GetDrawDC();
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgGpsInfo::HideWaitBox() {
    // The box is taken down only while the bar runs, but the input barrier is cleared and the
    // canvas redrawn in either case.
    if (m_SkinProgressBar->IsRunning()) {
        HideConfirmPopup();
        m_SkinProgressBar->Stop();
        m_SkinProgressBar->SetVisible(false);
        m_SkinProgressBar2->SetVisible(false);
        KillTimer(TIMER_GPS_WAIT_ANIMATION);
        KillTimer(TIMER_GPS_WAIT_VOICE);
    }
    m_Canvas->SetInputBarrier(nullptr);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgGpsInfo::OnTimer(UINT_PTR id) {
    if (!m_SkinReady) {
        CShellScreen::OnTimer(id);
        return;
    }
    if (id == TIMER_GPS_WAIT_VOICE) {
        m_Common->PlayVoice(m_Common->GetVoicePath(m_Common->GetLanguage(), u"navi06.wav"), VOICE_PLAY_ASYNC);
        return;
    }
    if (id == TIMER_GPS_WAIT_ANIMATION) {
        // Runs 0 to 10 and back to 0: eleven frames of two seconds, 22 seconds a round.
        m_ProgressFrame = m_ProgressFrame >= kLastProgressFrame ? 0 : m_ProgressFrame + 1;
        m_SkinProgressBar2->SetImages(GetBitmapPath(ProgressImageName(m_ProgressFrame)), CString());
        // Marked changed without losing a change of size, whose old area must be repainted too.
        if (!m_SkinProgressBar2->IsDirty())
            m_SkinProgressBar2->SetDirty(true);
        m_SkinProgressBar->SetDirty(true);
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
    CShellScreen::OnTimer(id);
}

void CDlgGpsInfo::OnDestroy() {
    try {
        CShellScreen::OnDestroy();
        // The listener goes before the canvas, so that no fix reaches controls that are being
        // deleted.
        m_Common->RemoveGpsListener(this);
        if (m_SkinProgressBar)
            m_SkinProgressBar->Stop();
        m_SkinReady = false;
        DeleteCanvas();
    } catch (CException& e) {
        e.Delete();
    }
}
