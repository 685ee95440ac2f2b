// The window timers of the main map and its pop-ups: the timed message pop-up that closes itself, and the
// wait pop-ups' progress animation.
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "platform/windows/window_api.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kWaitFrames = 11;
// How long a notice of a save that the flash did not take stays up, and its size: narrowed down to the
// narrowest that still holds each line of its texts where the usual width finds no free place.
constexpr int kNoticeMs = 3000;
constexpr int kNoticeWidth = 400;
constexpr int kNoticeNarrowest = 320;
constexpr int kNoticeHeight = 150;
// The step of the places and widths a notice is tried at.
constexpr int kNoticeStep = 4;

} // namespace

void CDlgMainMap::OnTimer(UINT_PTR id) {
    // Ticks can still come while the map closes (also from nested screens' loops): they do nothing then.
    if (m_Closing == 1)
        return;
    bool baseHandling = true;
    Guard([&] {
        switch (id) {
        case SEARCH_WAIT_TIMER_ID:
        case GPS_WAIT_TIMER_ID:
            m_Common->PlayVoice(m_Common->GetVoicePath(m_Common->GetLanguage(), id == SEARCH_WAIT_TIMER_ID
                                                                                    ? u"navi07.wav"
                                                                                    : u"navi06.wav"),
                                1);
            baseHandling = id == SEARCH_WAIT_TIMER_ID;
            break;
        case C_SUCCESS_MAP_MOVE_START_TIMER_ID:
            OnMapMoveStartTimer();
            baseHandling = false;
            break;
        case C_SUCCESS_MAP_MOVE_TIMER_ID:
            OnMapMoveTimer();
            baseHandling = false;
            break;
        case AUTO_HIDE_TIMER_ID:
            OnAutoHideTimer();
            RepaintChanged();
            baseHandling = false;
            break;
        case POPUP_CLOSE_TIMER_ID:
            CloseTimedPopup();
            ShowWaitingNotice();
            if (m_PopupAction == POPUP_ACTION_HIGHWAY_NOTICE) {
                m_PopupAction = 0;
                OnHighwayNoticeTimeout();
            }
            m_SkinMapImage->SetDirty(true);
            RepaintChanged();
            break;
        case PROGRESS_ANIMATION_TIMER_ID:
            m_WaitFrame = m_WaitFrame < kWaitFrames - 1 ? m_WaitFrame + 1 : 0;
            {
                CString path;
                GetSkinBitmapPath(&path, CString(FormatText(u"img_progress_%02d.bmp", m_WaitFrame)));
                m_SkinProgressBar2->SetImages(path, CString());
            }
            m_SkinProgressBar2->SetDirty(true);
            m_SkinProgressBar->SetDirty(true);
            m_SkinMapImage->SetDirty(true);
            RepaintChanged();
            baseHandling = false;
            break;
        case DEMO_STEP_TIMER_ID:
            baseHandling = m_MapMode == MAP_MODE_GUIDANCE;
            if (baseHandling)
                SimulateStep(m_DemoSpeed * m_DemoStepDistance);
            break;
        case TEMP_PANEL_TIMER_ID:
            CloseTempPanel();
            RepaintChanged();
            break;
        case START_GUIDANCE_TIMER_ID:
            KillTimer(START_GUIDANCE_TIMER_ID);
            AdoptSelectedRoute();
            HideGuidancePanels();
            StartGuidance(m_StartWithPrompts == 1 ? TRUE : FALSE);
            break;
        case SWITCH_DAY_NIGHT_TIMER_ID:
            if (m_AutoDayNight != 0 && CheckDayNight() == 1) {
                m_Engine->SelectLayerSet(m_Night, m_ScaleNo);
                if (m_Canvas) {
                    // The enlarged crossing map is drawn by the map layers: it takes the new colours.
                    if (m_PanelKind == PANEL_CROSS_ZOOM &&
                        (m_NaviState == NAVI_STATE_GUIDANCE || m_NaviState == NAVI_STATE_DEMO))
                        ShowGuidancePanel(TRUE);
                    RedrawMapImage();
                    m_Canvas->Redraw(SKIN_REDRAW_ALL);
                }
            }
            break;
        default:
            break;
        }
    });
    if (baseHandling)
        CDialog::OnTimer(id);
}

// ---- Timed pop-up

void CDlgMainMap::ShowTimedPopup(int width, int height, CString title, CString message, CString leftImage,
                                 CString leftPressed, CString leftMask, SkinEventCallback leftCallback,
                                 CString centreImage, CString centrePressed, CString centreMask,
                                 SkinEventCallback centreCallback, CString rightImage, CString rightPressed,
                                 CString rightMask, SkinEventCallback rightCallback, CString frameImage,
                                 CString frameMask, BOOL timed, int timeoutMs) {
    Guard([&] {
        if (m_TimedPopupTimed == 1 && m_TimedPopupShown == 1) {
            m_TimedPopupShown = 0;
            HideConfirmPopup();
            KillTimer(POPUP_CLOSE_TIMER_ID);
        }
        if (timed == 1)
            SetTimer(POPUP_CLOSE_TIMER_ID, static_cast<UINT>(timeoutMs));
        ShowConfirmPopup(
            width, height, title, message, SkinPopupButton{leftImage, leftPressed, leftMask, leftCallback},
            SkinPopupButton{centreImage, centrePressed, centreMask, centreCallback},
            SkinPopupButton{rightImage, rightPressed, rightMask, rightCallback}, frameImage, frameMask, 0x11);
        m_TimedPopupShown = 1;
        m_TimedPopupTimed = timed;
    });
}

void CDlgMainMap::ShowWaitingNotice() {
    // The texts of the notices, in the order of the kinds.
    struct Notice {
        const char16_t* japanese;
        const char16_t* english;
    };
    static constexpr Notice kNotices[] = {
        {u"\n設定を\n保存できませんでした。", u"\nThe settings could not\nbe saved."},
        {u"\n目的地履歴を\n保存できませんでした。", u"\nThe destination history\ncould not be saved."},
        {u"\n初期化した状態を\n保存できませんでした。", u"\nThe factory state could not\nbe saved."},
    };
    constexpr unsigned kResetNotice = 2;
    if (m_TellResetNotDone) {
        m_TellResetNotDone = false;
        m_WaitingNotices |= 1u << kResetNotice;
    }
    // A notice waits while the map is covered or closing, and while another timed notice is up.
    if (m_WaitingNotices == 0 || m_Closing == 1 || m_TimedPopupShown == 1 || !m_Canvas ||
        !::IsWindow(GetSafeHwnd()))
        return;
    unsigned kind = 0;
    while ((m_WaitingNotices & (1u << kind)) == 0)
        ++kind;
    m_WaitingNotices &= ~(1u << kind);
    const bool japanese = m_Common->GetLanguage() == 0;
    Guard([&] {
        SetTimer(POPUP_CLOSE_TIMER_ID, kNoticeMs);
        const CRect place = NoticePlace();
        CSkinControl* const barrier = m_Canvas->GetInputBarrier();
        ShowConfirmPopupAt(
            place.left, place.top, place.Width(), place.Height(), japanese ? u"確認" : u"Confirmation",
            japanese ? kNotices[kind].japanese : kNotices[kind].english, SkinPopupButton{}, SkinPopupButton{},
            SkinPopupButton{}, SkinPath(u"img_dialog_frame2.bmp"), CString(), 0x11);
        // The notice has no button: a tap goes to the screen as if it were not there. The pop-up's own
        // barrier goes, and its pictures take no tap (a pop-up with buttons sets its barrier again, beneath
        // which they lie).
        m_Canvas->SetInputBarrier(barrier);
        for (CSkinControl* part : {static_cast<CSkinControl*>(m_SkinPicPopupFrame),
                                   static_cast<CSkinControl*>(m_SkinPicPopupTitle),
                                   static_cast<CSkinControl*>(m_SkinTextPopupMessage)})
            part->SetTouchEnabled(FALSE);
        m_TimedPopupShown = 1;
        m_TimedPopupTimed = 1;
    });
    RepaintChanged();
}

CRect CDlgMainMap::NoticePlace() const {
    CRect window;
    GetWindowRect(&window);
    // What the notice must not cover: the controls that show and take taps, and what holds them (a panel,
    // the information bar); the map beneath them all aside.
    std::vector<CRect> tapped;
    for (int i = 0; i < m_Canvas->GetControlCount(); ++i) {
        const CSkinControl* control = m_Canvas->GetControl(i);
        if (control != m_SkinMapImage && control->IsVisible() &&
            (control->GetClickCallback() || control->GetPressCallback() || control->GetReleaseCallback()))
            tapped.emplace_back(*control->GetRect());
    }
    std::vector<CRect> taken = tapped;
    for (int i = 0; i < m_Canvas->GetControlCount(); ++i) {
        const CSkinControl* control = m_Canvas->GetControl(i);
        const CRect area(*control->GetRect());
        const bool holds = std::any_of(tapped.begin(), tapped.end(), [&](const CRect& r) {
            CRect common;
            return common.IntersectRect(&area, &r) && common == r;
        });
        if (control != m_SkinMapImage && control->IsVisible() && holds)
            taken.push_back(area);
    }
    const auto free = [&](const CRect& notice) {
        return std::none_of(taken.begin(), taken.end(), [&](const CRect& r) {
            CRect common;
            return common.IntersectRect(&notice, &r) != FALSE;
        });
    };
    // The usual place in the middle; else the widest notice that finds a free place, nearest the middle.
    for (int width = kNoticeWidth; width >= kNoticeNarrowest; width -= kNoticeStep) {
        const CPoint middle((window.Width() - width) / 2, (window.Height() - kNoticeHeight) / 2);
        const CRect centred(middle, CSize(width, kNoticeHeight));
        if (free(centred))
            return centred;
        CRect best;
        long bestDistance = -1;
        for (int y = 0; y + kNoticeHeight <= window.Height(); y += kNoticeStep) {
            for (int x = 0; x + width <= window.Width(); x += kNoticeStep) {
                const long dx = x - middle.x;
                const long dy = y - middle.y;
                const long distance = dx * dx + dy * dy;
                const CRect place(CPoint(x, y), CSize(width, kNoticeHeight));
                if ((bestDistance < 0 || distance < bestDistance) && free(place)) {
                    best = place;
                    bestDistance = distance;
                }
            }
        }
        if (bestDistance >= 0)
            return best;
    }
    return CRect(CPoint((window.Width() - kNoticeWidth) / 2, (window.Height() - kNoticeHeight) / 2),
                 CSize(kNoticeWidth, kNoticeHeight));
}

void CDlgMainMap::CloseTimedPopup() {
    if (m_TimedPopupShown != 1)
        return;
    m_TimedPopupShown = 0;
    HideConfirmPopup();
    KillTimer(POPUP_CLOSE_TIMER_ID);
}

// ---- Wait animation

void CDlgMainMap::StartWaitAnimation() {
    Guard([&] {
        m_WaitFrame = 0;
        CString path;
        GetSkinBitmapPath(&path, CString(FormatText(u"img_progress_%02d.bmp", 0)));
        m_SkinProgressBar2->SetImages(path, CString());
        m_SkinProgressBar2->SetDirty(true);
        m_SkinProgressBar2->SetVisible(true);
        m_SkinProgressBar->SetBlockGap(3);
        m_SkinProgressBar->SetMargin(3);
        m_SkinProgressBar->SetRect(233, 203, 334, 44);
        if (!m_SkinProgressBar->IsRunning())
            m_SkinProgressBar->Start();
        SetTimer(PROGRESS_ANIMATION_TIMER_ID, 2000);
    });
}

void CDlgMainMap::CloseWaitPopup() {
    Guard([&] {
        if (m_SkinProgressBar && m_SkinProgressBar->IsRunning()) {
            HideConfirmPopup();
            m_SkinProgressBar->Stop();
            m_SkinProgressBar->SetVisible(false);
            m_SkinProgressBar2->SetVisible(false);
            KillTimer(PROGRESS_ANIMATION_TIMER_ID);
        }
        if (m_Canvas)
            m_Canvas->SetInputBarrier(nullptr);
    });
}
