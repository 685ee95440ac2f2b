#include "mainmap/dlg_main_map.h"

#include "app/dlg_main_menu.h"
#include "common/config_file.h"
#include "common/file_scrambler.h"
#include "platform/base/exceptions.h"
#include "platform/base/exit_process.h"
#include "platform/files/file_system.h"
#include "platform/windows/modal_loop.h"
#include "platform/windows/window_api.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"

#include <cmath>
#include <numbers>

namespace {

const CString kMapFont = u"ＭＳ ゴシック";

// The vehicle mark's arrow before it is turned, tip up.
constexpr POINT kVehicleArrow[8] = {{2, 0}, {2, -6}, {5, -4}, {0, -14}, {-5, -4}, {-2, -6}, {-2, 0}, {0, 0}};

// The scale tables, pixels per map unit; both end with the enlarged crossing map's scale.
constexpr double kScalesFromFive[MAIN_MAP_SCALE_COUNT] = {5.0,  2.0,  1.0,   0.5,   0.2,   0.1, 0.05,
                                                          0.02, 0.01, 0.005, 0.002, 0.001, 0.5};
constexpr double kScalesFromTwo[MAIN_MAP_SCALE_COUNT] = {2.0,  1.0,   0.5,   0.2,   0.1,    0.05, 0.02,
                                                         0.01, 0.005, 0.002, 0.001, 0.0005, 0.5};

// The leading hexadecimal digits of the text; 0 without any.
unsigned long ParseHex(const CString& text) {
    unsigned long value = 0;
    for (const char16_t c : text.Str()) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        value = ((value << 4) | static_cast<unsigned long>(digit)) & 0xFFFFFFFFul;
    }
    return value;
}

// The map does nothing when a voice prompt starts or ends.
void IgnoreVoiceNotification(std::int32_t) {}

} // namespace

CDlgMainMap::CDlgMainMap(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CDialog(IDD, parent), m_Engine(engine) {
    m_Common = common;
    Init(common, engine, this);
    m_IconFolder = m_Common->GetAppPath() + u"SYSTEM\\BITMAP\\";
    MakePointLists();
    try {
        const CString logFolder = m_Common->GetTmpPath() + u"GPSPHOTO\\";
        CreateDirectory(logFolder.GetString(), nullptr);
        m_GpsLog = std::make_unique<CGpsLog>(logFolder, m_Common, m_Engine);
    } catch (CMemoryException&) {
        m_Common->ShowSystemError(u"メモリが足りません[MAIN_MAP][m_GpsLog]");
        throw;
    }
    try {
        m_MainMenu = std::make_unique<CDlgMainMenu>(m_Common, m_Engine, this);
    } catch (CMemoryException&) {
        m_Common->ShowSystemError(u"メモリが足りません[m_MainMenu]");
        throw;
    }
    try {
        m_PendingInfoBar = std::make_unique<CSkinPicture>(0, 427);
    } catch (CMemoryException&) {
        m_Common->ShowSystemError(u"メモリが足りません[MAIN_MAP][m_SkinPicInfoBar]");
        throw;
    }
    m_SkyImage = nullptr;
    m_SkyMask = nullptr;
    m_FontLarge.CreateFont(22, 0, 0, 0, FW_DONTCARE, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, kMapFont);
    m_FontBold.CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                          kMapFont);
    FillLabelAndFontTables();
    MakeSprites();
    InitEngineView();

    CConfigFile* config = Config();
    m_MapCenter.x = config ? config->GetInt(u"LAST_VIEW_X") : 0;
    m_MapCenter.y = config ? config->GetInt(u"LAST_VIEW_Y") : 0;
    m_ScaleNo = ClampScaleNo(config ? config->GetInt(u"SCALE_NO") : 0);
    m_ResumeState = 0;
    const int eventInterval = config ? config->GetInt(u"ROAD_TYPE_EVENT_INTERVAL") : 0;
    const int normalLimit = config ? config->GetInt(u"ROAD_TYPE_NORMAL_LIMIT") : 0;
    const int normalSpeed = config ? config->GetInt(u"ROAD_TYPE_NORMAL_SPEED") : 0;
    const int highwayLimit = config ? config->GetInt(u"ROAD_TYPE_HIGHWAY_LIMIT") : 0;
    const int highwaySpeed = config ? config->GetInt(u"ROAD_TYPE_HIGHWAY_SPEED") : 0;
    SetRoadTypeParams(highwaySpeed, highwayLimit, normalSpeed, normalLimit, eventInterval);
    m_Night = 0;
    m_Engine->SelectLayerSet(0, m_ScaleNo);

    // RRGGBB as text; the colour keeps red in its low byte.
    const CString back = config ? config->GetString(u"NAVIBACK_COLOR") : CString();
    const unsigned long rgb = ParseHex(back);
    m_NaviBackColor = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    InitVehicleMarkShape();
}

void CDlgMainMap::MakePointLists() {
    const CString folder = m_Common->GetTmpPath() + u"MARK\\";
    const auto pointFile = [&](const char16_t* name) {
        return std::make_unique<CPointFile>(m_Common, folder + name, m_IconFolder,
                                            FactoryPointFilePath(*m_Common, name));
    };
    m_GoalPoint = pointFile(u"POINTGOAL.DAT");
    m_GoalPointCount = m_GoalPoint->GetCount();
    m_StartPoint = pointFile(u"POINTSTART.DAT");
    m_StartPointCount = m_StartPoint->GetCount();
    m_WayPoint = pointFile(u"POINTWAY.DAT");
    m_WayPointCount = m_WayPoint->GetCount();
    m_RegiPoint = pointFile(u"POINTPIN.DAT");
}

void CDlgMainMap::MakeSprites() {
    CImageCache* cache = &m_Common->m_ImageCache;
    auto sprite = [&](const char16_t* image, const char16_t* mask) {
        return std::make_unique<CSprite>(cache, m_IconFolder + image, m_IconFolder + mask);
    };
    m_IconNowPos0 = sprite(u"img_now_posi_00.bmp", u"img_now_posi_00_mask.bmp");
    m_IconNowPos0->SetAnchor(SPRITE_ANCHOR_CENTRE_MIDDLE);
    m_IconNowPos1 = sprite(u"img_now_posi_01.bmp", u"img_now_posi_01_mask.bmp");
    m_IconNowPos1->SetAnchor(SPRITE_ANCHOR_CENTRE_MIDDLE);
    m_IconSearchResult = sprite(u"img_search_result_posi.bmp", u"img_search_result_posi_mask.bmp");
    m_IconSearchResult->SetAnchor(SPRITE_ANCHOR_CENTRE_BOTTOM);
    m_IconWalker = sprite(u"img_walker.bmp", u"img_walker_mask.bmp");
    m_IconWalker->SetHotSpot(m_IconWalker->GetWidth() / 2, m_IconWalker->GetHeight());
    m_IconRoadNo1 = sprite(u"img_roadno1s.bmp", u"img_roadno1s_Mask.bmp");
    m_IconRoadNo2 = sprite(u"img_roadno2s.bmp", u"img_roadno2s_Mask.bmp");
    for (int i = 0; i < VEHICLE_MARK_SECTORS; ++i) {
        m_IconCar[i].reset();
        m_IconCar3D[i].reset();
    }
}

void CDlgMainMap::InitEngineView() {
    const CRect viewRect(20, 50, 520, 550);
    const CPoint viewCentre(270, 300);
    m_Engine->SetViewRect(&viewRect, &viewCentre);
    m_Engine->SetBirdsEyeParams(100, 4.0, 1.3);
    m_Engine->SetHeading(0.0);
    SetRoutePens(0);
    m_Engine->SetLayerInfoPath(m_Common->GetAppPath() + u"ROAD\\LAYER\\QXLINF.DAT");
    // The engine outlives a run of the map (a factory reset runs a new one): the table starts afresh so
    // that the indexes stay those of this run.
    m_Engine->ClearScales();
    const bool fromFive = Config() == nullptr || Config()->GetInt(u"SCALE_SETTING") == 0;
    for (const double scale : fromFive ? kScalesFromFive : kScalesFromTwo)
        m_Engine->AddScale(scale);
}

void CDlgMainMap::FillLabelAndFontTables() {
    // Rows: "VOLUME_MANY", "VOLUME_SINGLE", any other; only the first five label kinds have cells.
    constexpr int cells[3][5] = {{100, 100, 20, 150, 10}, {200, 200, 100, 250, 50}, {150, 150, 50, 200, 20}};
    // Rows: "SIZE_LARGE", "SIZE_SMALL", any other.
    constexpr int fonts[3][MAP_FONT_CLASS_COUNT] = {
        {20, 24, 26, 28, 30}, {11, 12, 14, 16, 18}, {16, 20, 22, 24, 28}};
    for (int row = 0; row < 3; ++row) {
        m_LabelCellTables[row].fill(0);
        std::copy(std::begin(cells[row]), std::end(cells[row]), m_LabelCellTables[row].begin());
        std::copy(std::begin(fonts[row]), std::end(fonts[row]), m_FontSizeTables[row].begin());
    }
}

void CDlgMainMap::InitVehicleMarkShape() {
    std::vector<std::array<POINT, 8>> turned(360);
    std::vector<POINT*> polygons(360);
    for (int degree = 0; degree < 360; ++degree) {
        const double a = degree * std::numbers::pi / 180.0;
        for (int i = 0; i < 8; ++i) {
            const double x = kVehicleArrow[i].x;
            const double y = kVehicleArrow[i].y;
            turned[degree][i] = POINT{static_cast<LONG>(x * std::cos(a) - y * std::sin(a)),
                                      static_cast<LONG>(x * std::sin(a) + y * std::cos(a))};
        }
        polygons[degree] = turned[degree].data();
    }
    CNaviEngine::SetVehicleMarkShape(polygons.data(), 8);
}

CDlgMainMap::~CDlgMainMap() {
    try {
        m_FontLarge.DeleteObject();
        m_FontBold.DeleteObject();
        // The engine outlives the map and draws the sky from these pictures: it lets them go first.
        m_Engine->SetSkyImages(nullptr, nullptr);
        if (m_SkyImage)
            m_Common->m_ImageCache.ReleaseImage(m_SkyImage);
        if (m_SkyMask)
            m_Common->m_ImageCache.ReleaseImage(m_SkyMask);
        m_SkyImage = nullptr;
        m_SkyMask = nullptr;
        for (auto* sprite : {&m_IconNowPos0, &m_IconNowPos1, &m_IconSearchResult, &m_IconRoadNo1,
                             &m_IconRoadNo2, &m_IconWalker})
            sprite->reset();
        for (int i = 0; i < VEHICLE_MARK_SECTORS; ++i) {
            m_IconCar[i].reset();
            m_IconCar3D[i].reset();
        }
        // The engine keeps pointers to the route lines and pens: it is told first that they go.
        m_Engine->SetRouteShapes(nullptr, 0);
        m_Engine->SetRoutePens(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_Engine->SetRoutePens(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_RouteShapes.clear();
        m_GpsLog.reset();
        m_MainMenu.reset();
        m_RegiPoint.reset();
        m_GoalPoint.reset();
        m_StartPoint.reset();
        m_WayPoint.reset();
    } catch (CException& e) {
        e.Delete();
    }
    DeleteCanvas();
}

// ---- Dialog

BOOL CDlgMainMap::OnInitDialog() {
    Guard([&] {
        m_Common->SetVoiceNotify(&IgnoreVoiceNotification);
        CDialog::OnInitDialog();
        m_Owner = this;
        m_Common->RestoreWindowRect(this);
        m_FirstScreen = 1;
        m_StartWithPrompts = 0;
        LoadSettings();
        SetSkin();
        ShowScaleText();
        m_Common->AddGpsListener(this, &CDlgMainMap::OnGpsFix);
        SetMode(m_MapMode);
        RedrawMapImage();
        const CString savedRoute = m_Common->GetTmpPath() + u"LastRouteData.dat";
        // Guidance was running when the program last ended: it is offered again, but only on a route that
        // can be read back (a damaged file would leave guidance off after the user said yes). The route is
        // only looked at here: the engine takes it when the user says yes, so that a no leaves no route.
        if (m_ResumeState == RESUME_STATE_PENDING && m_Common->FileExists(savedRoute) &&
            m_Engine->CanLoadRoute(savedRoute) == 1) {
            m_MapMode = MAP_MODE_CURRENT_POSITION;
            AskResumeGuidance();
        } else if (m_ResumeState == RESUME_STATE_PENDING || m_ResumeState == RESUME_STATE_NONE) {
            m_MapMode = MAP_MODE_CURRENT_POSITION;
            m_NaviState = NAVI_STATE_TRACKING;
            m_ShowPanelButtons = 1;
            m_NaviMenuOpen = 0;
            StartPositionTracking(1);
            ShowWaitingNotice();
        }
        RepaintChanged();
    });
    return TRUE;
}

LRESULT CDlgMainMap::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    BOOL handled = FALSE;
    LRESULT result = FilterMessage(message, wParam, lParam, &handled);
    if (handled)
        return result;
    std::int32_t controllerHandled = 0;
    Guard([&] { result = HandleMessage(message, wParam, lParam, &controllerHandled); });
    if (controllerHandled)
        return result;
    return CDialog::DefWindowProc(message, wParam, lParam);
}

void CDlgMainMap::OnOK() {}

void CDlgMainMap::OnCancel() {
    if (m_Closing == 1)
        CDialog::OnOK();
}

BOOL CDlgMainMap::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CDlgMainMap::OnKeyUp(UINT key, UINT repeatCount, UINT flags) {
    CDialog::OnKeyUp(key, repeatCount, flags);
}

void CDlgMainMap::OnDestroy() {
    CDialog::OnDestroy();
    ExitWhenCardRemoved();
    Guard([&] {
        if (m_MapMode == MAP_MODE_ROUTE_INFO) {
            // A found route is on show: the map goes back to the view from before the search.
            if (m_SavedMapCenter.x != MAP_POINT_MISSING_X) {
                m_ScaleNo = ClampScaleNo(m_SavedScaleNo);
                m_MapCenter = m_SavedMapCenter;
            }
            // The overview turned the map heading-up: the user's own choice is stored.
            m_BirdView = m_SavedBirdView;
            m_Revolve = m_SavedRevolve;
            ApplyViewMode(m_BirdView, m_Revolve);
        }
        if (CConfigFile* config = Config()) {
            config->SetInt(u"LAST_VIEW_X", m_MapCenter.x);
            config->SetInt(u"LAST_VIEW_Y", m_MapCenter.y);
        }
        SaveSettings();
        m_Common->RemoveGpsListener(this);
        Stop();
        CloseWaitPopup();
        EndPopupInput();
        if (m_GpsLogRunning != 0) {
            m_GpsLog->StopLog(1);
            m_GpsLogRunning = 0;
        }
        for (const UINT_PTR id :
             {SEARCH_WAIT_TIMER_ID, GPS_WAIT_TIMER_ID, DEMO_STEP_TIMER_ID, AUTO_HIDE_TIMER_ID,
              C_SUCCESS_MAP_MOVE_START_TIMER_ID, C_SUCCESS_MAP_MOVE_TIMER_ID})
            KillTimer(id);
    });
}

void CDlgMainMap::CloseMainMap() {
    Stop();
    SaveSettings();
    BackupSettings();
    m_Closing = 1;
    SendMessage(WM_CLOSE);
}

bool CDlgMainMap::BackupSettings() {
    const CString folder = m_Common->GetTmpPath();
    CFileScrambler scrambler;
    return scrambler.CopyScrambled(folder + u"CONFIG.DAT", folder + u"SYS" + u"CONFIG.DAT") == 1;
}

void CDlgMainMap::EndPopupInput() {
    m_PopupAction = 0;
    if (m_Canvas)
        m_Canvas->SetInputBarrier(nullptr);
}

void CDlgMainMap::SaveSettings() {
    if (CConfigFile* config = Config())
        config->Save();
}

std::vector<CString> CDlgMainMap::SettingsSnapshot() const {
    std::vector<CString> entries;
    if (const CConfigFile* config = Config())
        for (int i = 0; i < config->GetCount(); ++i)
            entries.push_back(config->GetKey(i) + u'=' + config->GetValue(i));
    return entries;
}

void CDlgMainMap::SaveScreenSettings(const std::vector<CString>& before) {
    // The settings screen changes the store only: what it changed is saved as the map takes over, and a
    // flash that does not take it is told (the map's own view and place are saved as they change, silently).
    if (SettingsSnapshot() != before && Config() && Config()->Save() != 1)
        TellUnsaved(CCommonServices::UnsavedKind::Settings);
}

void CDlgMainMap::RepaintChanged() {
    if (m_Canvas)
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgMainMap::CloseAfterFailure() {
    m_Closing = 1;
    m_HandlerFailed = 1;
    // Also on the way out (OnDestroy), when the window may be gone already.
    if (!::IsWindow(GetSafeHwnd()))
        return;
    // A screen opened from the map (the menu and what it opened, point registration, the GPS information, a
    // message box) would stay usable over a map that is gone, and what it hands back would be lost: it ends
    // now, and the handler that opened it stops (RunNestedLoop).
    EndModalLoopsInside(m_hWnd);
    try {
        SendMessage(WM_CLOSE);
    } catch (CException& e) {
        // Memory is still short: the dialog ends as the close request would have ended it.
        e.Delete();
        CDialog::OnOK();
    }
}
