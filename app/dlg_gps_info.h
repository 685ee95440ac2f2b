// The GPS information screen: the current fix as text (date, time, latitude, longitude, speed, altitude,
// satellites in view, HDOP) and a sky chart of the satellites in view, one icon per satellite chosen by its
// signal-to-noise ratio. While no satellite is in view it shows a wait box with an animation and repeats a
// voice prompt every 15 seconds. It receives the fixes as a listener of the common-services object and ends
// with SEARCH_END_BACK or SEARCH_END_CURRENT_POSITION.
#pragma once

#include "app/shell_screen.h"
#include "common/gps_fix.h"

#include <memory>

class CNaviEngine;
class CSkinButton;
class CSkinImage;
class CSkinPicture;
class CSkinProgressBar;
class CSprite;

// The wait box's window timers: the voice prompt and the animation.
constexpr UINT_PTR TIMER_GPS_WAIT_VOICE = 1;
constexpr UINT_PTR TIMER_GPS_WAIT_ANIMATION = 2;
constexpr UINT GPS_WAIT_VOICE_MS = 15000;
constexpr UINT GPS_WAIT_ANIMATION_MS = 2000;
// The sky chart: its size, its centre in the chart image and the horizon's distance from the centre.
constexpr int GPS_SKY_SIZE = 320;
constexpr int GPS_SKY_CENTRE = 161;
constexpr int GPS_SKY_HORIZON = 120;

class CDlgGpsInfo : public CShellScreen {
public:
    static constexpr UINT IDD = 148;

    CDlgGpsInfo(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgGpsInfo() override;

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void SetSkin();
    // The listener of the published fixes: context is the screen, data the fix.
    static void OnGpsFix(void* context, void* data);
    void ShowFix(const GpsFix& fix);
    void ShowWaitBox();
    void HideWaitBox();
    void ResetControls();
    // Draws the satellites of the receiver's last fix into the chart image's surface.
    void DrawSatellites(CDC* dc);

    // Where a satellite's icon is centred in the chart image, and which icon (0 .. 3) its ratio shows.
    static POINT SkyPosition(int azimuth, int elevation);
    static int SatelliteIcon(int snr);

    bool IsWaiting() const;
    int GetProgressFrame() const { return m_ProgressFrame; }

protected:
    CNaviEngine* m_Engine;
    CSkinPicture* m_SkinPicBack = nullptr;
    CSkinImage* m_SkinImgSky = nullptr;
    CSkinPicture* m_SkinPicTitle = nullptr;
    CSkinButton* m_SkinBtnJumpNowPos = nullptr;
    CSkinButton* m_SkinBtnBack = nullptr;
    CSkinPicture* m_SkinPicInfoTitle = nullptr;
    CSkinPicture* m_SkinPicDate = nullptr;
    CSkinPicture* m_SkinPicTime = nullptr;
    CSkinPicture* m_SkinPicLat = nullptr;
    CSkinPicture* m_SkinPicLon = nullptr;
    CSkinPicture* m_SkinPicSpeed = nullptr;
    CSkinPicture* m_SkinPicHeight = nullptr;
    CSkinPicture* m_SkinPicHdop = nullptr;
    CSkinPicture* m_SkinPicCount = nullptr;
    CSkinProgressBar* m_SkinProgressBar = nullptr;
    CSkinPicture* m_SkinProgressBar2 = nullptr;
    int m_ProgressFrame = 0;
    std::unique_ptr<CSprite> m_SatSprite[4];
    // Every control has been made: fixes and timers may use them.
    bool m_SkinReady = false;
};
