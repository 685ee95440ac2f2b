// The settings load of the main map: in a fixed order into the dialog, the navigation controller and the
// engine. A missing key reads as empty text, 0 or 0.0; a yes/no setting is on only for exactly "YES".
#include "common/config_file.h"
#include "common/image_cache.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "platform/windows/message_box.h"

namespace {

// Hot spots of the vehicle marks by sector: flat set 0, flat set 1, bird's-eye set 0, bird's-eye set 1.
constexpr POINT kCarHotSpots[4][VEHICLE_MARK_SECTORS] = {
    {{51, 14},
     {67, 17},
     {78, 24},
     {85, 35},
     {88, 51},
     {85, 67},
     {78, 78},
     {67, 85},
     {51, 88},
     {35, 85},
     {24, 78},
     {17, 67},
     {14, 51},
     {17, 35},
     {24, 24},
     {35, 17}},
    {{51, 44},
     {60, 44},
     {64, 46},
     {68, 50},
     {66, 51},
     {68, 60},
     {64, 64},
     {60, 66},
     {51, 66},
     {50, 66},
     {46, 64},
     {44, 60},
     {44, 51},
     {44, 50},
     {46, 46},
     {50, 44}},
    {{32, 13},
     {72, 16},
     {109, 17},
     {132, 24},
     {135, 32},
     {131, 44},
     {109, 51},
     {70, 58},
     {31, 58},
     {21, 58},
     {11, 51},
     {4, 44},
     {1, 32},
     {3, 24},
     {11, 17},
     {21, 16}},
    {{31, 29},
     {72, 29},
     {103, 25},
     {117, 22},
     {114, 29},
     {117, 37},
     {101, 43},
     {72, 50},
     {31, 50},
     {28, 50},
     {33, 43},
     {42, 37},
     {44, 29},
     {41, 22},
     {30, 25},
     {27, 29}},
};

// Readers over a configuration that may be absent: with a null pointer each gives the value of a
// missing key, so LoadSettings needs no test before a read. The pointer is borrowed and must
// outlive the reader.
class CSettingsReader {
public:
    explicit CSettingsReader(CConfigFile* config) : m_Config(config) {}
    CString Text(const char16_t* key) const { return m_Config ? m_Config->GetString(key) : CString(); }
    int Int(const char16_t* key) const { return m_Config ? m_Config->GetInt(key) : 0; }
    double Number(const char16_t* key) const { return m_Config ? m_Config->GetDouble(key) : 0.0; }
    int YesNo(const char16_t* key) const { return Text(key) == CString(u"YES") ? 1 : 0; }

private:
    CConfigFile* m_Config;
};

} // namespace

// Brings a scale number into 0 to MAIN_MAP_USER_SCALE_COUNT - 1, so it fits an array of that
// length: -3 becomes 0, and the count itself becomes the last scale.
int CDlgMainMap::ClampScaleNo(int scaleNo) {
    return std::clamp(scaleNo, 0, MAIN_MAP_USER_SCALE_COUNT - 1);
}

// Returns 1 when the day or night state, the icon volume or the font size was applied anew,
// otherwise 0. The other settings take effect without raising the result, and a CException also
// gives 0.
int CDlgMainMap::LoadSettings() {
    try {
        const CSettingsReader settings(Config());
        int changed = 0;
        m_MapRedraw = 1;

        if (settings.Text(u"MAP_VIEW_MODE") == CString(u"2D")) {
            m_BirdView = 0;
        } else {
            // The bird's-eye view always turns with the heading.
            m_BirdView = 1;
            // Stored because MAP_REVOLVES_MODE is read into m_Revolve again further down; without
            // this write an old "NO" there would undo the 1 set here.
            if (Config())
                Config()->SetString(u"MAP_REVOLVES_MODE", u"YES");
            m_Revolve = 1;
        }
        m_AutoDayNight = static_cast<std::uint8_t>(settings.YesNo(u"SWITCH_DAY_NIGHT_MODE"));
        if (m_AutoDayNight == 0) {
            ApplyDayNightCondition(settings.Text(u"DAY_NIGHT_COND"), &changed);
        } else {
            // A timer from an earlier load is removed before a new one starts with a period of
            // 1000 ms. Without a window none is started, and that is not reported.
            KillTimer(SWITCH_DAY_NIGHT_TIMER_ID);
            if (m_hWnd && SetTimer(SWITCH_DAY_NIGHT_TIMER_ID, 1000) == 0)
                RunNestedLoop([&] {
                    MessageBox(m_hWnd, u"タイマーの作成に失敗しました。[SWITCH_DAY_NIGHT_TIMER_ID]",
                               u"エラー", MB_OK);
                });
            if (CheckDayNight() == 1)
                changed = 1;
        }
        if (changed)
            m_Engine->SelectLayerSet(m_Night, m_ScaleNo);

        m_Revolve = settings.YesNo(u"MAP_REVOLVES_MODE");
        m_DestDirectLine = settings.YesNo(u"DEST_DIRECT_LINE_MODE");
        SetAutoReroute(settings.YesNo(u"AUTO_REROUTE_MODE"));
        m_CrossZoomMapMode = settings.YesNo(u"CROSS_ZOOM_MAP_MODE");
        m_Engine->SetViewMode(m_BirdView);
        m_SavedBirdView = m_BirdView;
        ApplyViewMode(m_BirdView, m_Revolve);

        // The configured move type counts only while m_FirstScreen is 1; a later load keeps the
        // current one. Any text but "CAR" means walking.
        if (m_FirstScreen == 1) {
            m_MoveType = settings.Text(u"MOVE_TYPE") == CString(u"CAR") ? MOVE_TYPE_CAR : MOVE_TYPE_WALK;
            SetMoveType(m_MoveType);
        }
        const double revice = settings.Number(u"REVICE");
        const double reviceMax = settings.Number(u"REVICE_MAX");
        const double reviceMin = settings.Number(u"REVICE_MIN");
        SetRevice(revice);
        SetReviceMax(reviceMax);
        SetReviceMin(reviceMin);
        SetRerouteDistFromStart(settings.Number(u"REROUTE_DIST_FROM_START"));
        SetRouteMatchDistInit(settings.Number(u"ROUTE_MATCH_DIST_INIT"));
        SetRerouteLimit(settings.Int(u"REROUTE_LIMIT"));
        SetRerouteFailureLimit(settings.Int(u"REROUTE_FAILURE_LIMIT"));
        SetRerouteFailureAnother(settings.YesNo(u"REROUTE_FAILURE_ANOTHER"));
        const double angleLimit = settings.Number(u"ROAD_MATCH_ANGLE_LIMIT");
        const double distLimit = settings.Number(u"ROAD_MATCH_DIST_LIMIT");
        const double importance = settings.Number(u"ROAD_MATCH_IMPORTANCE_ANGLE");
        // All three are doubles, so a swapped pair would compile: the call takes importance,
        // distance, angle, the reverse of the order in which they were read.
        SetRoadMatchParams(importance, distLimit, angleLimit);

        m_GeoType = settings.Text(u"GEO_TYPE") == CString(u"WORLD") ? 0 : 1;
        m_ZoomCrossDistFar = settings.Int(u"ZOOM_CROSS_DIST_FAR");
        m_ShowNaviBoardDist = settings.Int(u"SHOW_NAVI_BOARD_DIST");
        m_ShowNaviJctDist = settings.Int(u"SHOW_NAVI_JCT_DIST");
        m_SearchNextJctDist = settings.Int(u"SEARCH_NEXT_JCT_DIST");
        m_SearchNextLaneDist = settings.Int(u"SEARCH_NEXT_LANE_DIST");
        m_HighWayEnterDist = settings.Int(u"HIGH_WAY_ENTER_DIST");
        m_MaxRegistGoalCnt = settings.Int(u"MAX_REGIST_GOAL_CNT");
        // A missing key reads as 0 and so becomes 20, as does a negative number; 1 is the smallest
        // value kept.
        if (m_MaxRegistGoalCnt < 1)
            m_MaxRegistGoalCnt = 20;
        if (settings.YesNo(u"END_NAVI_PROCESSING"))
            m_ResumeState = RESUME_STATE_PENDING;
        m_AutoHighwayUseDist = settings.Int(u"AUTO_HIGHWAY_USE_DIST");
        m_ShowBranch = settings.YesNo(u"SHOW_BRANCH");
        // -1 marks the display as switched off. It differs from 0, which a missing distance key
        // gives while the display is on. The grade distance below follows suit.
        m_ShowBranchDist = m_ShowBranch ? settings.Int(u"SHOW_BRANCH_DIST") : -1;
        m_ShowGrade = settings.YesNo(u"SHOW_GRADE");
        m_ShowGradeDist = m_ShowGrade ? settings.Int(u"SHOW_GRADE_DIST") : -1;
        m_ShowHighwayEnter = settings.YesNo(u"SHOW_HIGHWAY_ENTER");

        m_MyDisplayType = settings.Text(u"MY_DISPLAY_TYPE");
        LoadVehicleMarks();
        const CString iconVolume = settings.Text(u"MAP_ICON_VOLUME");
        // The flag forces the first pass: a text equal to the member's starting value would
        // otherwise keep these sizes from reaching the engine. Later loads with the same text skip
        // the work. The font size below follows the same rule.
        if (iconVolume != m_MapIconVolume || !m_LabelCellsApplied) {
            m_MapIconVolume = iconVolume;
            ApplyLabelCellSizes();
            changed = 1;
        }
        const CString fontSize = settings.Text(u"MAP_FONT_SIZE");
        if (fontSize != m_MapFontSize || !m_FontSizesApplied) {
            m_MapFontSize = fontSize;
            ApplyFontSizes();
            changed = 1;
        }
        m_Engine->SelectLayerSet(m_Night, m_ScaleNo);
        m_EtcUse = settings.YesNo(u"ETC_USE");
        SaveSettings();
        return changed;
    } catch (CException& e) {
        // The load is given up; the map goes on with what was set so far.
        e.Delete();
        return 0;
    }
}

// Any text but "NIGHT" or "DAY" leaves sky, pens and m_Night as they are. The flag behind changed
// is only ever raised here, never cleared, so the caller must start it at 0.
void CDlgMainMap::ApplyDayNightCondition(const CString& condition, int* changed) {
    int night = -1;
    if (condition == CString(u"NIGHT")) {
        SetSkyPhase(3, u"img_sky_04.bmp");
        night = 1;
    } else if (condition == CString(u"DAY")) {
        SetSkyPhase(1, u"img_sky_02.bmp");
        night = 0;
    }
    if (night >= 0 && m_Night != night) {
        m_Night = night;
        SetRoutePens(night);
        *changed = 1;
    }
}

void CDlgMainMap::SetSkyPhase(int phase, const CString& picture) {
    if (m_SkyPhase == phase)
        return;
    m_SkyPhase = phase;
    CImageCache& cache = m_Common->m_ImageCache;
    // The new images are fetched and given to the engine before the old ones are released, so the
    // engine is not left with released images during the swap. The dialog then holds the new pair
    // until the next phase change.
    CImageObject* image = cache.GetImage(m_IconFolder + picture);
    CImageObject* mask = cache.GetImage(m_IconFolder + u"img_sky_mask.bmp");
    m_Engine->SetSkyImages(image, mask);
    if (m_SkyImage)
        cache.ReleaseImage(m_SkyImage);
    if (m_SkyMask)
        cache.ReleaseImage(m_SkyMask);
    m_SkyImage = image;
    m_SkyMask = mask;
}

// Fills the flat and the bird's-eye marks for each sector. With a display type other than the two
// known ones the marks are reset to null, so code that uses them must expect that.
void CDlgMainMap::LoadVehicleMarks() {
    int set = -1;
    if (m_MyDisplayType == CString(u"ICON_01"))
        set = 0;
    else if (m_MyDisplayType == CString(u"ICON_02"))
        set = 1;
    for (int i = 0; i < VEHICLE_MARK_SECTORS; ++i) {
        if (set < 0) {
            m_IconCar[i].reset();
            m_IconCar3D[i].reset();
            continue;
        }
        // Set 1 and sector 5 give the stem img_now_posi_car01_05, to which make adds .bmp and
        // _mask.bmp.
        const CString flat = CString(FormatText(u"img_now_posi_car%02d_%02d", set, i));
        const CString bird = CString(FormatText(u"img_now_posi_car3d%02d_%02d", set, i));
        auto make = [&](const CString& stem, POINT hotSpot) {
            auto sprite = std::make_unique<CSprite>(&m_Common->m_ImageCache, m_IconFolder + stem + u".bmp",
                                                    m_IconFolder + stem + u"_mask.bmp");
            sprite->SetHotSpot(hotSpot.x, hotSpot.y);
            return sprite;
        };
        m_IconCar[i] = make(flat, kCarHotSpots[set][i]);
        // The bird's-eye rows follow the two flat ones in the table, hence the 2: set 1, sector 0
        // reads row 3 and gets 31, 29, while the flat mark reads row 1 and gets 51, 44.
        m_IconCar3D[i] = make(bird, kCarHotSpots[2 + set][i]);
    }
}

// The volume text picks a table row, with row 2 for any other or empty text. The size depends only
// on row and kind, so both layer sets and all scales get the same values.
void CDlgMainMap::ApplyLabelCellSizes() {
    const int row = m_MapIconVolume == CString(u"VOLUME_MANY")     ? 0
                    : m_MapIconVolume == CString(u"VOLUME_SINGLE") ? 1
                                                                   : 2;
    for (int set = 0; set < 2; ++set)
        for (int scale = 0; scale < MAIN_MAP_USER_SCALE_COUNT; ++scale)
            for (int kind = 0; kind < LABEL_KIND_COUNT; ++kind)
                m_Engine->SetLabelCellSize(set, scale, kind, m_LabelCellTables[row][kind]);
    m_LabelCellsApplied = true;
}

// Works like the label cells: "SIZE_LARGE" takes row 0, "SIZE_SMALL" row 1 and anything else,
// empty text included, row 2.
void CDlgMainMap::ApplyFontSizes() {
    const int row = m_MapFontSize == CString(u"SIZE_LARGE")   ? 0
                    : m_MapFontSize == CString(u"SIZE_SMALL") ? 1
                                                              : 2;
    for (int fontClass = 0; fontClass < MAP_FONT_CLASS_COUNT; ++fontClass)
        m_Engine->SetFontSize(fontClass, m_FontSizeTables[row][fontClass]);
    m_FontSizesApplied = true;
}
