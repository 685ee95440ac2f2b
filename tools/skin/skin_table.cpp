/*
 * Lists the skin's pictures as table rows and expands them into the single bitmap files the skin
 * consists of, by language, number and form. SkinMembers does the expansion; each member it
 * returns points back to its row and carries the number and language prefix it was made for. Those
 * are the arguments SkinCaption needs to pick the text of that one file, while SkinGroundOf needs
 * only the row. The tables are constant once they are built, so the functions may be called in any
 * order and the pointers into the tables stay valid until the program ends.
 */
#include "tools/skin/skin_table.h"

#include <cstdio>
#include <set>

namespace {

// N and NO fill the first and last columns together: 1 > 0 makes the range empty. SkinMembers and
// SkinCaption both test for that before they use the step, so the step of 1 in such rows has no
// effect. A real range must start at 0 or higher, because SkinMembers and SkinCaption take a
// negative number to mean that there is none.
constexpr int N = 1; // first > last: the name has no number
constexpr int NO = 0;
// These short forms are combined with | in the forms column, and each one set adds a file to every
// member of the row. The plain picture has no flag of its own: it comes with every row that lacks
// F. A row with 0 therefore yields just the plain picture, and D | M yields three files: plain,
// _dn and _mask.
constexpr unsigned D = SKIN_DN;
constexpr unsigned X = SKIN_DISABLE;
constexpr unsigned O = SKIN_ON;
// F does more than add a file: it also takes the plain picture away, since a row with an _off
// picture has that one in its place. The btn_scale row, with F | O | D | M, gives _dn, _on, _off
// and _mask for each of its 13 numbers, 52 files in all, and no btn_scale_00.bmp.
constexpr unsigned F = SKIN_OFF;
// M gives every member a mask of its own, named after it. A mask that several pictures share is
// named in the row's mask column instead. No row uses both ways.
constexpr unsigned M = SKIN_MASK;
using L = SkinLook;

// Sizes follow the screens' layouts on the 800 x 480 screen: a control takes the size of its picture.
const std::vector<SkinBitmap> kTable = {
    // Screen backgrounds and whole-screen pictures.
    {"img_menu_back.bmp", N, NO, 1, 800, 480, 0, "", false, L::Backdrop, "menu", "", ""},
    {"img_setting_back.bmp", N, NO, 1, 800, 480, 0, "", false, L::Backdrop, "setting", "", ""},
    {"img_search_back.bmp", N, NO, 1, 800, 480, 0, "", false, L::Backdrop, "search", "", ""},
    {"splash.bmp", N, NO, 1, 800, 480, 0, "", false, L::Backdrop, "splash", "Maplark", "Maplark"},
    {"img_attention.bmp", N, NO, 1, 800, 480, 0, "", false, L::Backdrop, "attention",
     "安全のため、運転中は操作しないでください。\n実際の交通規制に従って走行してください。",
     "For your safety, do not operate while driving.\nAlways follow the actual traffic rules."},
    {"img_poweroff_check.bmp", N, NO, 1, 800, 480, 0, "", false, L::Backdrop, "poweroff",
     "外部電源が外れました|秒後に電源を切ります", "External power was removed|seconds until power off"},
    {"img_mesh.bmp", N, NO, 1, 800, 480, M, "", false, L::Backdrop, "mesh", "", ""},

    // Shared frame of the screens: title bar, top buttons, status icons.
    {"img_title.bmp", N, NO, 1, 490, 56, 0, "", false, L::Bar, "title", "", ""},
    {"btn_jump_now_pos_search.bmp", N, NO, 1, 125, 50, D, "", true, L::Button, "position", "現在地",
     "Position"},
    {"btn_back_search.bmp", N, NO, 1, 125, 50, D, "", true, L::Button, "back", "戻る", "Back"},
    {"img_batte_%02d.bmp", 0, 6, 1, 32, 28, 0, "img_batte_mask.bmp", false, L::Icon, "battery", "", ""},
    {"wait.bmp", N, NO, 1, 50, 50, 0, "wait_mask.bmp", false, L::Icon, "wait", "", ""},
    {"img_progress_%02d.bmp", 0, 10, 1, 350, 40, 0, "", false, L::Bar, "progress", "", ""},

    // Pop-ups.
    {"img_dialog_frame.bmp", N, NO, 1, 400, 230, 0, "", false, L::Panel, "dialog", "", ""},
    {"img_dialog_frame2.bmp", N, NO, 1, 400, 150, 0, "", false, L::Panel, "dialog2", "", ""},
    {"img_dialog_title.bmp", N, NO, 1, 378, 36, 0, "", false, L::Bar, "dialogtitle", "", ""},
    {"btn_dialog_ok.bmp", N, NO, 1, 134, 52, D | M, "", true, L::Button, "", "ＯＫ", "OK"},
    {"btn_dialog_cancel.bmp", N, NO, 1, 134, 52, D | M, "", true, L::Button, "", "キャンセル", "Cancel"},
    {"btn_menu3_mask.bmp", N, NO, 1, 134, 52, 0, "", true, L::MaskOnly, "", "", ""},
    {"btn_dialog_ok2.bmp", N, NO, 1, 134, 44, D, "", true, L::Button, "", "ＯＫ", "OK"},
    {"btn_dialog_normal.bmp", N, NO, 1, 134, 52, D, "", true, L::Button, "", "一般道", "Ordinary"},
    {"btn_dialog_highway.bmp", N, NO, 1, 134, 52, D, "", true, L::Button, "", "有料道", "Toll road"},

    // Main menu.
    {"btn_menu_01.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "address", "住所", "Address"},
    {"btn_menu_02.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "facility", "施設名称", "Facility"},
    {"btn_menu_03.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "station", "駅・ＩＣ・空港",
     "Station"},
    {"btn_menu_04.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "nearby", "周辺施設", "Nearby"},
    {"btn_menu_05.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "phone", "電話番号", "Phone"},
    {"btn_menu_06.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "history", "履歴", "History"},
    {"btn_menu_07.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "flag", "登録地点", "Saved places"},
    {"btn_menu_08.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "latlon", "緯度経度", "Lat / Lon"},
    {"btn_menu_09.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "route", "ルート情報", "Route info"},
    {"btn_menu_10.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "gear", "設定", "Settings"},
    {"btn_menu_11.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "guidebook", "旅行ガイド",
     "Travel guide"},
    {"btn_menu_12.bmp", N, NO, 1, 190, 106, D | M, "", false, L::Button, "tent", "キャンプ場", "Campsites"},
    {"btn_end.bmp", N, NO, 1, 145, 60, D, "", true, L::Button, "power", "終了", "Quit"},
    {"btn_gps_info.bmp", N, NO, 1, 150, 60, D, "", true, L::Button, "satellite", "ＧＰＳ情報", "GPS info"},
    {"btn_sound_on.bmp", N, NO, 1, 150, 60, D, "", false, L::Button, "speaker", "", ""},

    // Settings.
    {"btn_settingsel.bmp", N, NO, 1, 180, 46, D | O, "", false, L::Toggle, "radio", "", ""},
    {"btn_vol.bmp", N, NO, 1, 45, 55, D, "", false, L::Button, "", "", ""},
    {"img_vol_%03d.bmp", 0, 100, 10, 60, 55, 0, "", false, L::Bar, "volume", "", ""},
    {"btn_initialize.bmp", N, NO, 1, 170, 55, D, "", false, L::Button, "reset", "初期化", "Reset"},
    {"btn_update.bmp", N, NO, 1, 180, 55, D, "", false, L::Button, "update", "更新", "Update"},

    // GPS information.
    {"img_layout_satellite.bmp", N, NO, 1, 320, 320, M, "", false, L::Icon, "skychart", "", ""},
    {"img_satellite_info_title.bmp", N, NO, 1, 340, 35, 0, "", true, L::Bar, "", "測位情報", "Position fix"},
    {"img_satellite_info_date.bmp", N, NO, 1, 340, 35, 0, "", true, L::Label, "", "日付", "Date"},
    {"img_satellite_info_time.bmp", N, NO, 1, 340, 35, 0, "", true, L::Label, "", "時刻", "Time"},
    {"img_satellite_info_lat.bmp", N, NO, 1, 340, 35, 0, "", true, L::Label, "", "緯度", "Lat"},
    {"img_satellite_info_lon.bmp", N, NO, 1, 340, 35, 0, "", true, L::Label, "", "経度", "Lon"},
    {"img_satellite_info_speed.bmp", N, NO, 1, 340, 35, 0, "", true, L::Label, "", "速度", "Speed"},
    {"img_satellite_info_high.bmp", N, NO, 1, 340, 35, 0, "", true, L::Label, "", "高度", "Altitude"},
    {"img_satellite_info_count.bmp", N, NO, 1, 340, 35, 0, "", true, L::Label, "", "衛星数", "Sats"},
    {"img_satellite_info_hdop.bmp", N, NO, 1, 340, 35, 0, "", true, L::Label, "", "HDOP", "HDOP"},
    {"img_gps_sat%02d.bmp", 0, 3, 1, 24, 24, M, "", false, L::Icon, "sat", "", ""},

    // Power-off countdown.
    {"btn_poweroff.bmp", N, NO, 1, 200, 60, D, "btn_mask_01.bmp", true, L::Button, "power", "電源を切る",
     "Power off"},

    // Main map: vehicle and position marks, flags, road number signs, sky.
    {"img_now_posi_car00_%02d.bmp", 0, 15, 1, 102, 102, M, "", false, L::Icon, "car0", "", ""},
    {"img_now_posi_car01_%02d.bmp", 0, 15, 1, 110, 110, M, "", false, L::Icon, "car1", "", ""},
    {"img_now_posi_car3d00_%02d.bmp", 0, 15, 1, 140, 72, M, "", false, L::Icon, "car3d0", "", ""},
    {"img_now_posi_car3d01_%02d.bmp", 0, 15, 1, 144, 72, M, "", false, L::Icon, "car3d1", "", ""},
    {"img_now_posi_%02d.bmp", 0, 1, 1, 48, 48, M, "", false, L::Icon, "nowpos", "", ""},
    {"img_search_result_posi.bmp", N, NO, 1, 48, 48, M, "", false, L::Icon, "target", "", ""},
    {"img_walker.bmp", N, NO, 1, 40, 48, M, "", false, L::Icon, "walker", "", ""},
    {"img_flag_start.bmp", N, NO, 1, 44, 48, M, "", false, L::Icon, "flagstart", "", ""},
    {"img_flag_goal.bmp", N, NO, 1, 44, 48, M, "", false, L::Icon, "flaggoal", "", ""},
    {"img_flag_way.bmp", N, NO, 1, 44, 48, M, "", false, L::Icon, "flagway", "", ""},
    {"img_flag_%02d.bmp", 0, 49, 1, 40, 40, M, "", false, L::Icon, "flag", "", ""},
    {"img_roadno1s.bmp", N, NO, 1, 36, 28, 0, "img_roadno1s_Mask.bmp", false, L::Icon, "shield1", "", ""},
    {"img_roadno2s.bmp", N, NO, 1, 36, 28, 0, "img_roadno2s_Mask.bmp", false, L::Icon, "shield2", "", ""},
    {"img_Roadno1.bmp", N, NO, 1, 56, 44, 0, "img_Roadno1_Mask.bmp", false, L::Icon, "shield1", "", ""},
    {"img_Roadno2.bmp", N, NO, 1, 56, 44, 0, "img_Roadno2_Mask.bmp", false, L::Icon, "shield2", "", ""},
    {"img_sky_%02d.bmp", 1, 4, 1, 800, 100, 0, "img_sky_mask.bmp", false, L::Icon, "sky", "", ""},
    {"img_orvis.bmp", N, NO, 1, 200, 120, M, "", true, L::Icon, "camera", "速度取締", "Speed camera"},

    // Main map: status bar and map buttons.
    {"img_information_bar.bmp", N, NO, 1, 800, 53, M, "", false, L::Bar, "infobar", "", ""},
    {"img_information_barn.bmp", N, NO, 1, 800, 53, M, "", false, L::Bar, "infobarnight", "", ""},
    {"img_information_bar_sep.bmp", N, NO, 1, 4, 53, 0, "", false, L::Bar, "sep", "", ""},
    // The goal's distance (447, 430) and arrival time (554, 438) on one plate across both pictures.
    {"img_goal_time.bmp", N, NO, 1, 96, 36, M, "", false, L::Icon, "clockflag", "", ""},
    {"img_goal_dist.bmp", N, NO, 1, 107, 44, M, "", false, L::Icon, "distflag", "", ""},
    {"img_time_frame.bmp", N, NO, 1, 140, 30, 0, "", false, L::Bar, "timeframe", "", ""},
    {"btn_menu.bmp", N, NO, 1, 62, 50, D, "+btn_menu_mask.bmp", true, L::Button, "", "メニュー", "Menu"},
    {"btn_zoomdown.bmp", N, NO, 1, 62, 50, D, "+btn_menu_mask.bmp", true, L::Button, "minus", "広域", "Wide"},
    {"btn_zoomup.bmp", N, NO, 1, 62, 50, D, "+btn_menu_mask.bmp", true, L::Button, "plus", "詳細", "Detail"},
    {"btn_oneseg.bmp", N, NO, 1, 75, 52, D, "", true, L::Button, "tv", "ＴＶ", "TV"},
    {"btn_sub_menu.bmp", N, NO, 1, 66, 50, D | X, "", false, L::Button, "list", "", ""},
    {"btn_sub_menu_hide.bmp", N, NO, 1, 66, 50, D, "", false, L::Button, "hide", "", ""},
    {"btn_walk_on.bmp", N, NO, 1, 65, 50, D | M, "", false, L::Button, "walker", "", ""},
    {"btn_walk_on2.bmp", N, NO, 1, 65, 50, 0, "", false, L::Button, "walker", "", ""},
    {"btn_jump_now_pos_map.bmp", N, NO, 1, 62, 50, D, "+btn_menu_mask.bmp", true, L::Button, "position",
     "現在地", "Here"},
    {"btn_stop_navi.bmp", N, NO, 1, 75, 52, D, "", true, L::Button, "stop", "案内中止", "Stop"},
    {"btn_resume_navi.bmp", N, NO, 1, 75, 52, D, "", true, L::Button, "play", "案内再開", "Resume"},
    {"btn_reroute.bmp", N, NO, 1, 75, 52, D, "", true, L::Button, "reroute", "再探索", "Reroute"},
    {"btn_change_heading_up.bmp", N, NO, 1, 66, 66, D, "btn_change_heading_mask.bmp", false, L::Button,
     "headingup", "", ""},
    {"btn_change_north.bmp", N, NO, 1, 66, 66, D, "btn_change_heading_mask.bmp", false, L::Button, "northup",
     "", ""},
    {"btn_change_bird_view.bmp", N, NO, 1, 66, 66, D, "btn_change_heading_mask.bmp", false, L::Button, "bird",
     "", ""},
    {"btn_gps_quality_%02d.bmp", 0, 3, 1, 130, 80, D, "btn_gps_quality_mask.bmp", false, L::Button, "gps", "",
     ""},
    {"btn_gps_quality_demo.bmp", N, NO, 1, 130, 80, D, "btn_gps_quality_mask.bmp", false, L::Button,
     "gpsdemo", "", ""},
    {"btn_change_scale.bmp", N, NO, 1, 62, 30, D | M, "", false, L::Button, "", "", ""},
    {"btn_back_map.bmp", N, NO, 1, 128, 54, D, "", true, L::Button, "back", "戻る", "Back"},
    {"btn_scale_%02d.bmp", 0, 12, 1, 145, 66, F | O | D | M, "", false, L::Toggle, "scale",
     "20m|50m|100m|200m|500m|1km|2km|5km|10km|20km|50km|100km|200km",
     "20m|50m|100m|200m|500m|1km|2km|5km|10km|20km|50km|100km|200km"},
    {"btn_demo_end.bmp", N, NO, 1, 44, 44, D, "", false, L::Button, "stop", "", ""},
    {"btn_demo_stop.bmp", N, NO, 1, 44, 44, D, "", false, L::Button, "pause", "", ""},
    {"btn_demo_speed_change.bmp", N, NO, 1, 44, 44, D, "", false, L::Button, "fast", "", ""},
    {"btn_cancel_flag.bmp", N, NO, 1, 134, 52, D, "", true, L::Button, "stop", "探索中止", "Cancel"},

    // Main map: navigation menu column.
    {"img_navi_menu.bmp", N, NO, 1, 165, 360, 0, "", false, L::Panel, "column", "", ""},
    {"btn_start_search.bmp", N, NO, 1, 142, 50, D, "", true, L::Button, "route", "ルート探索", "Route"},
    {"btn_regi_start.bmp", N, NO, 1, 142, 50, D, "", true, L::Button, "flagstart", "出発地", "Set start"},
    {"btn_regi_goal.bmp", N, NO, 1, 142, 50, D, "", true, L::Button, "flaggoal", "目的地", "Set goal"},
    {"btn_regist_point.bmp", N, NO, 1, 142, 50, D, "", true, L::Button, "flag", "地点登録", "Save place"},
    {"btn_search_near.bmp", N, NO, 1, 142, 50, D, "", true, L::Button, "nearby", "周辺検索", "Nearby"},
    {"btn_return_home.bmp", N, NO, 1, 142, 50, D, "", true, L::Button, "home", "自宅へ", "Go home"},

    // Main map: route conditions and guidance start.
    {"img_navi_dialog_frame.bmp", N, NO, 1, 380, 410, 0, "", false, L::Panel, "naviconditions", "", ""},
    {"img_navi_dialog_list.bmp", N, NO, 1, 320, 46, D, "", false, L::Toggle, "", "", ""},
    {"btn_navi_route0.bmp", N, NO, 1, 66, 66, D | X | O, "", true, L::Toggle, "", "３\nルート", "3\nroutes"},
    {"btn_navi_route1.bmp", N, NO, 1, 66, 66, D | X | O, "", true, L::Toggle, "", "距離", "Short"},
    {"btn_navi_route2.bmp", N, NO, 1, 66, 66, D | X | O, "", true, L::Toggle, "", "一般", "Free"},
    {"btn_navi_route3.bmp", N, NO, 1, 66, 66, D | X | O, "", true, L::Toggle, "", "有料", "Toll"},
    {"btn_navi_route4.bmp", N, NO, 1, 66, 66, D | X | O, "", true, L::Toggle, "", "推奨", "Best"},
    {"btn_navi_route1%d.bmp", 1, 3, 1, 90, 44, D | X | O, "", true, L::Toggle, "",
     "距離優先|一般優先|有料優先", "Shortest|Free first|Toll first"},
    {"btn_navi_mode_navi.bmp", N, NO, 1, 175, 80, F | O | D, "", true, L::Toggle, "car", "ナビ", "Navigate"},
    {"btn_navi_mode_test.bmp", N, NO, 1, 175, 80, F | O | D, "", true, L::Toggle, "play", "デモ", "Demo"},
    {"btn_navi_cancel.bmp", N, NO, 1, 112, 60, D, "", true, L::Button, "", "キャンセル", "Cancel"},
    {"btn_navi_real.bmp", N, NO, 1, 112, 60, D, "btn_navi_real_mask.bmp", true, L::Button, "car",
     "案内\n開始", "Start"},
    {"btn_navi_demo.bmp", N, NO, 1, 112, 60, D, "btn_navi_demo_mask.bmp", true, L::Button, "play", "デモ",
     "Demo"},
    {"btn_navi_real_walk.bmp", N, NO, 1, 112, 60, D, "btn_navi_real_mask.bmp", true, L::Button, "walker",
     "歩行\n案内", "Walk"},
    {"btn_navi_real_naviwalk.bmp", N, NO, 1, 112, 60, D, "btn_navi_real_mask.bmp", true, L::Button, "walker",
     "歩行\n案内", "Walk"},
    {"img_view_route_bk1.bmp", N, NO, 1, 320, 310, 0, "", true, L::Panel, "routeinfo", "ルート情報", "Route"},
    {"img_view_route_bk2.bmp", N, NO, 1, 320, 350, 0, "", true, L::Panel, "routeinfo", "ルート情報", "Route"},
    {"img_view_route_bk3.bmp", N, NO, 1, 720, 360, 0, "", true, L::Panel, "routeinfo", "ルート情報", "Route"},
    {"img_run_time_info.bmp", N, NO, 1, 190, 34, 0, "", true, L::Label, "", "所要時間", "Time"},
    {"img_goal_dist_info.bmp", N, NO, 1, 190, 34, 0, "", true, L::Label, "", "距離", "Distance"},
    {"img_navi_start_info.bmp", N, NO, 1, 210, 34, D, "", false, L::Toggle, "", "", ""},
    {"img_navi_goal_info.bmp", N, NO, 1, 210, 34, D, "", false, L::Toggle, "", "", ""},
    {"img_navi_info.bmp", N, NO, 1, 370, 50, D, "", false, L::Toggle, "", "", ""},
    {"btn_navi_real_start.bmp", N, NO, 1, 160, 55, D, "", true, L::Button, "car", "案内開始", "Start"},
    {"btn_navi_demo_start.bmp", N, NO, 1, 160, 55, D, "", true, L::Button, "play", "デモ開始", "Demo"},
    {"btn_navi_walk_start.bmp", N, NO, 1, 160, 55, D, "", true, L::Button, "walker", "歩行開始", "Walk"},
    {"btn_route_disp.bmp", N, NO, 1, 200, 50, D, "", true, L::Button, "route", "ルート表示", "Show route"},

    // Guidance panels: crossings, lanes, boards, highway facilities, junctions.
    {"img_navi_sep.bmp", N, NO, 1, 8, 480, 0, "", false, L::Bar, "sep", "", ""},
    {"img_road_name2.bmp", N, NO, 1, 407, 50, 0, "", false, L::Bar, "roadname", "", ""},
    {"img_lane_info2.bmp", N, NO, 1, 400, 50, 0, "", false, L::Bar, "lanes", "", ""},
    {"img_lane_info3.bmp", N, NO, 1, 160, 50, 0, "", false, L::Bar, "lanes", "", ""},
    {"img_cross_dist2.bmp", N, NO, 1, 133, 42, M, "", false, L::Icon, "distplate", "", ""},
    {"img_cross_dist_next2.bmp", N, NO, 1, 110, 50, 0, "", false, L::Bar, "nextplate", "", ""},
    {"img_cross_allow_%02d.bmp", 0, 4, 1, 64, 64, M, "", false, L::Icon, "arrow", "", ""},
    {"img_cross_allow_%02d.bmp", 5, 7, 1, 64, 64, M, "", true, L::Icon, "entrance", "入口|入口|入口",
     "IN|IN|IN"},
    {"img_cross_allow_next_%02d.bmp", 0, 7, 1, 40, 40, M, "", false, L::Icon, "arrow", "", ""},
    {"btn_open_cross_info.bmp", N, NO, 1, 95, 50, D, "", true, L::Button, "", "交差点", "Junction"},
    {"btn_close_info.bmp", N, NO, 1, 76, 50, D, "", true, L::Button, "", "閉じる", "Close"},
    {"img_highway_info_enter.bmp", N, NO, 1, 330, 60, 0, "", false, L::Bar, "hwenter", "", ""},
    {"img_highway_info_%02d.bmp", 0, 2, 1, 392, 90, 0, "", false, L::Bar, "hwrow", "", ""},
    {"img_highway_arrow%d.bmp", 0, 2, 1, 40, 40, 0, "", false, L::Icon, "hwarrow", "", ""},
    {"img_type_highway_info_00_%02d.bmp", 0, 2, 1, 100, 38, M, "", true, L::Icon, "facility00",
     "入口|入口|入口", "IN|IN|IN"},
    {"img_type_highway_info_01_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility01",
     "JCT|JCT|JCT", "JCT|JCT|JCT"},
    {"img_type_highway_info_02_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility02",
     "JCT|JCT|JCT", "JCT|JCT|JCT"},
    {"img_type_highway_info_03_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility03", "IC|IC|IC",
     "IC|IC|IC"},
    {"img_type_highway_info_04_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility04", "SA|SA|SA",
     "SA|SA|SA"},
    {"img_type_highway_info_05_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility05", "PA|PA|PA",
     "PA|PA|PA"},
    {"img_type_highway_info_06_%02d.bmp", 0, 2, 1, 100, 38, M, "", true, L::Icon, "facility06",
     "料金所|料金所|料金所", "Toll|Toll|Toll"},
    {"img_type_highway_info_07_%02d.bmp", 0, 2, 1, 100, 38, M, "", true, L::Icon, "facility07",
     "出口|出口|出口", "Exit|Exit|Exit"},
    {"img_type_highway_info_08_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility08",
     "JCT|JCT|JCT", "JCT|JCT|JCT"},
    {"img_type_highway_info_09_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility09",
     "PA・IC|PA・IC|PA・IC", "PA・IC|PA・IC|PA・IC"},
    {"img_type_highway_info_10_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility10",
     "SA・IC|SA・IC|SA・IC", "SA・IC|SA・IC|SA・IC"},
    {"img_type_highway_info_11_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility11",
     "JCT・PA|JCT・PA|JCT・PA", "JCT・PA|JCT・PA|JCT・PA"},
    {"img_type_highway_info_12_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility12",
     "JCT・SA|JCT・SA|JCT・SA", "JCT・SA|JCT・SA|JCT・SA"},
    {"img_type_highway_info_13_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility13",
     "JCT・IC|JCT・IC|JCT・IC", "JCT・IC|JCT・IC|JCT・IC"},
    {"img_type_highway_info_14_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility14",
     "JCT・PA・IC|JCT・PA・IC|JCT・PA・IC", "JCT・PA・IC|JCT・PA・IC|JCT・PA・IC"},
    {"img_type_highway_info_15_%02d.bmp", 0, 2, 1, 100, 38, M, "", false, L::Icon, "facility15",
     "JCT・SA・IC|JCT・SA・IC|JCT・SA・IC", "JCT・SA・IC|JCT・SA・IC|JCT・SA・IC"},
    {"btn_now_highway_info.bmp", N, NO, 1, 98, 60, D | X, "", false, L::Button, "nearest", "", ""},
    {"btn_prev_highway_info.bmp", N, NO, 1, 98, 60, D | X, "", false, L::Button, "up", "", ""},
    {"btn_next_highway_info.bmp", N, NO, 1, 98, 60, D | X, "", false, L::Button, "down", "", ""},
    {"btn_open_highway_info.bmp", N, NO, 1, 100, 50, D, "", true, L::Button, "", "施設一覧", "Facilities"},
    {"btn_open_jct_info.bmp", N, NO, 1, 100, 50, D, "", true, L::Button, "", "分岐", "Junction"},
    {"img_jct_char.bmp", N, NO, 1, 384, 49, M, "", false, L::Icon, "jct", "", ""},
    {"img_jct_info_%02d.bmp", 0, 7, 1, 392, 238, M, "", false, L::Icon, "jctboard", "", ""},
    {"img_direct_bg_%02d.bmp", 0, 19, 1, 192, 117, 0, "", false, L::Panel, "board", "", ""},

    // Search screens.
    {"img_addr_info.bmp", N, NO, 1, 575, 50, 0, "", false, L::Bar, "crumb", "", ""},
    {"img_guidebook_info.bmp", N, NO, 1, 575, 50, 0, "", false, L::Bar, "crumb", "", ""},
    {"img_detail_frame.bmp", N, NO, 1, 680, 407, 0, "", false, L::Panel, "dialog", "", ""},
    {"img_input_address.bmp", N, NO, 1, 370, 70, M, "", false, L::Bar, "entry", "", ""},
    {"img_input_faci.bmp", N, NO, 1, 675, 60, 0, "", false, L::Bar, "entry", "", ""},
    {"img_input_faci2.bmp", N, NO, 1, 505, 60, 0, "", false, L::Bar, "entry", "", ""},
    {"img_input_number.bmp", N, NO, 1, 500, 70, 0, "", false, L::Bar, "entry", "", ""},
    {"img_input_regi.bmp", N, NO, 1, 397, 60, 0, "", false, L::Bar, "entry", "", ""},
    {"img_latlon_back.bmp", N, NO, 1, 680, 150, 0, "", false, L::Panel, "latlon", "", ""},
    {"img_latlon_up.bmp", N, NO, 1, 48, 38, D, "", false, L::Button, "up", "", ""},
    {"img_latlon_down.bmp", N, NO, 1, 48, 38, D, "", false, L::Button, "down", "", ""},
    {"btn_input_base.bmp", N, NO, 1, 95, 66, D | X | M, "", false, L::Button, "", "", ""},
    {"btn_input_base2.bmp", N, NO, 1, 72, 63, D | X | M, "", false, L::Button, "keyslot", "", ""},
    {"btn_input_clear.bmp", N, NO, 1, 46, 46, D, "", true, L::Button, "", "消", "C"},
    {"btn_search_type.bmp", N, NO, 1, 98, 46, D | O, "", true, L::Toggle, "", "前方一致", "Prefix"},
    {"btn_search.bmp", N, NO, 1, 108, 60, D | X | M, "", true, L::Button, "magnifier", "検索", "Search"},
    {"btn_search2.bmp", N, NO, 1, 140, 56, D, "", true, L::Button, "magnifier", "検索", "Search"},
    {"btn_view_map.bmp", N, NO, 1, 205, 60, D | X | M, "", true, L::Button, "map", "地図表示", "Show map"},
    {"btn_view_map2.bmp", N, NO, 1, 650, 44, D | X, "", false, L::Toggle, "", "", ""},
    {"btn_view_map3.bmp", N, NO, 1, 105, 52, D, "", false, L::Button, "map", "地図", "Map"},
    {"btn_view_image.bmp", N, NO, 1, 105, 66, D | X, "", false, L::Button, "camera", "写真", "Photo"},
    {"btn_get_latlon.bmp", N, NO, 1, 200, 60, D, "", true, L::Button, "position", "現在地の緯度経度",
     "From here"},
    {"btn_next_page.bmp", N, NO, 1, 100, 120, D | X | M, "", false, L::Button, "down", "", ""},
    {"btn_prev_page.bmp", N, NO, 1, 100, 120, D | X | M, "", false, L::Button, "up", "", ""},
    {"btn_nextprev.bmp", N, NO, 1, 100, 66, D | X, "", false, L::Button, "firstlast", "", ""},
    {"btn_result_list.bmp", N, NO, 1, 475, 66, D | X | M, "", false, L::Toggle, "", "", ""},
    {"btn_result_list2.bmp", N, NO, 1, 680, 66, D | X, "", false, L::Toggle, "", "", ""},
    {"btn_result_list3.bmp", N, NO, 1, 680, 66, D | X, "", false, L::Toggle, "", "", ""},
    {"btn_result_list4.bmp", N, NO, 1, 570, 66, D | X, "", false, L::Toggle, "", "", ""},
    {"btn_result_Grp.bmp", N, NO, 1, 30, 30, 0, "", false, L::Bar, "grouplabel", "", ""},
    {"btn_detail.bmp", N, NO, 1, 105, 66, D | X, "", false, L::Button, "info", "詳細", "Details"},
    {"btn_genre_%02d.bmp", 0, 14, 1, 150, 115, D | M, "", true, L::Button, "genre",
     "全ジャンル|公共施設・トイレ|交通機関|学校・教育|病院・医療|銀行・金融|コンビニ|観光・名所|娯楽施設|"
     "スポーツ|駐車場|ガソリン・車|ショップ|飲食店|ホテル・宿泊",
     "All|Public|Transport|Schools|Medical|Banks|Convenience|Sights|Amusement|Sports|Parking|Fuel & car|"
     "Shopping|Restaurants|Hotels"},
    {"btn_StationMenu%d.bmp", 1, 3, 1, 150, 60, D, "", true, L::Button, "station", "駅|インター|空港",
     "Stations|Interchanges|Airports"},
    {"btn_rrb_menu_%d.bmp", 1, 2, 1, 275, 200, D, "", false, L::Button, "rrbmenu",
     "地域から探す|名称から探す", "By region|By name"},
    {"btn_rrb_cate_%d.bmp", 1, 3, 1, 250, 200, D, "", false, L::Button, "rrbcate", "観光|宿泊|温泉",
     "Sightseeing|Lodging|Hot springs"},

    // Registered points and history.
    {"btn_result_list_regi.bmp", N, NO, 1, 555, 66, D | X, "", false, L::Toggle, "", "", ""},
    {"btn_result_list_regi_sel.bmp", N, NO, 1, 555, 66, D | X | O, "", false, L::Toggle, "checkright", "",
     ""},
    {"btn_result_list_hist.bmp", N, NO, 1, 680, 66, D | X | O, "", false, L::Toggle, "checkright", "", ""},
    {"btn_edit_point.bmp", N, NO, 1, 40, 40, D | X, "", true, L::Icon, "flag", "", ""},
    {"btn_Sel_Grp.bmp", N, NO, 1, 120, 52, D | O, "", false, L::Toggle, "", "", ""},
    {"btn_change_input_type.bmp", N, NO, 1, 70, 46, D | X, "", true, L::Button, "", "あA1", "あA1"},
    {"btn_save_point.bmp", N, NO, 1, 105, 60, D | X | M, "", true, L::Button, "flag", "登録", "Save"},
    {"btn_regist_grp.bmp", N, NO, 1, 130, 56, D | X, "", true, L::Button, "", "", ""},
    {"btn_regist_icon.bmp", N, NO, 1, 58, 64, D, "", true, L::Button, "", "", ""},
    {"btn_edit_regi.bmp", N, NO, 1, 112, 60, D | X | O, "", true, L::Toggle, "pen", "編集", "Edit"},
    {"btn_remove_regi.bmp", N, NO, 1, 112, 60, D | X | O, "", true, L::Toggle, "trash", "削除", "Delete"},
    {"btn_remove_hist.bmp", N, NO, 1, 105, 50, D | X, "", true, L::Button, "trash", "削除", "Delete"},
    {"btn_remove_exe.bmp", N, NO, 1, 105, 50, D, "", true, L::Button, "trash", "実行", "Delete"},
    {"btn_remove_sel_all.bmp", N, NO, 1, 85, 50, D, "", true, L::Button, "", "全選択", "All"},
    {"btn_remove_sel_cls.bmp", N, NO, 1, 80, 50, D, "", true, L::Button, "", "全解除", "None"},
};

// Pictures drawn without a mask on a ground their screen always shows there. A picture of several places
// takes the first: the backdrop's shading runs from top to bottom, and the rows further down differ by
// little. The pop-up's buttons lie 21 pixels above the foot of its frame, 16 pixels in from its sides
// (Cancel on the right) or centred; the frame's ground is plain across, so the wider pop-ups that stretch
// it show the same ground under them.
const SkinGround kGrounds[] = {
    // The GPS information screen's sky chart.
    {"img_layout_satellite.bmp", "img_menu_back.bmp", 25, 90},
    // The header buttons of the search screens (their title bar is painted to its corners).
    {"btn_jump_now_pos_search.bmp", "img_search_back.bmp", 500, 7},
    {"btn_back_search.bmp", "img_search_back.bmp", 630, 7},
    // The travel-guide and campsite searches: menus, crumb, entry, rows, page and detail buttons.
    {"btn_rrb_menu_%d.bmp", "img_search_back.bmp", 100, 105},
    {"btn_rrb_cate_%d.bmp", "img_search_back.bmp", 15, 105},
    {"img_guidebook_info.bmp", "img_search_back.bmp", 5, 68},
    {"img_input_faci.bmp", "img_search_back.bmp", 5, 65},
    {"btn_input_clear.bmp", "img_search_back.bmp", 533, 77},
    {"btn_search_type.bmp", "img_search_back.bmp", 582, 77},
    {"btn_result_list2.bmp", "img_search_back.bmp", 5, 125},
    {"btn_result_list4.bmp", "img_search_back.bmp", 5, 128},
    {"btn_detail.bmp", "img_search_back.bmp", 580, 128},
    {"btn_nextprev.bmp", "img_search_back.bmp", 690, 409},
    {"img_detail_frame.bmp", "img_search_back.bmp", 5, 68},
    {"btn_view_image.bmp", "img_search_back.bmp", 690, 90},
    {"btn_view_map3.bmp", "img_search_back.bmp", 690, 424},
    // The buttons of the confirmation pop-ups (400 x 230; the position notice 400 x 150).
    {"btn_dialog_ok.bmp", "img_dialog_frame.bmp", 16, 157},
    {"btn_dialog_cancel.bmp", "img_dialog_frame.bmp", 250, 157},
    {"btn_dialog_normal.bmp", "img_dialog_frame.bmp", 16, 157},
    {"btn_dialog_highway.bmp", "img_dialog_frame.bmp", 250, 157},
    {"btn_cancel_flag.bmp", "img_dialog_frame.bmp", 133, 157},
    {"btn_dialog_ok2.bmp", "img_dialog_frame2.bmp", 133, 85}};

// Expects exactly one form flag, not a combination, so SkinMembers passes the flags one at a time.
// The results are string literals, so the pointer stays valid and may be kept in a member.
const char* Suffix(unsigned form) {
    switch (form) {
    case SKIN_DN:
        return "_dn";
    case SKIN_DISABLE:
        return "_disable";
    case SKIN_ON:
        return "_on";
    case SKIN_OFF:
        return "_off";
    // The mask form has no case of its own and ends here, as would any flag not listed above. A
    // new form therefore needs its own case, or its files would get the names of masks; it must
    // also be added to the list of forms that SkinMembers walks through.
    default:
        return "_mask";
    }
}

// Puts the suffix between the name and its extension: btn_menu_01.bmp with _dn becomes
// btn_menu_01_dn.bmp. It works on the finished name, after the prefix and number are in, so that
// the suffix follows the number.
std::string WithSuffix(const std::string& name, const char* suffix) {
    // The last four characters are cut off unseen and replaced by .bmp, so every name in the table
    // has to end in an extension of exactly that length.
    return name.substr(0, name.size() - 4) + suffix + ".bmp";
}

std::string Format(const char* pattern, int number) {
    char buffer[128];
    // snprintf ends the text within the buffer whatever its length, so a name of more than 127
    // characters would be cut short, extension included, without any error. The names in the table
    // are far below that.
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

} // namespace

// Hands out the table itself, not a copy, so the addresses of its rows are the same ones that the
// members from SkinMembers hold. The table is a vector built at program start; code that runs in
// the static initialisers of another source file must not rely on it being there yet.
const std::vector<SkinBitmap>& SkinBitmaps() {
    return kTable;
}

// Looks up the ground of a row by its name as written in the table, with the number pattern still
// in it. The row btn_rrb_menu_%d.bmp thus has one ground for both of its numbers, and the language
// and form make no difference either. The result points into the constant list and is not to be
// freed.
const SkinGround* SkinGroundOf(const SkinBitmap& bitmap) {
    for (const SkinGround& ground : kGrounds) {
        // Making a std::string of one side compares the characters. Comparing two pointers to
        // literals would compare addresses, which need not be equal for equal text. The name must
        // match the table's spelling exactly, pattern and letter case included; after renaming a
        // row in the table, rename it in the list of grounds as well.
        if (std::string(ground.picture) == bitmap.name)
            return &ground;
    }
    // Null is an ordinary answer: most pictures have no entry in the list of grounds, so the
    // caller has to test for it.
    return nullptr;
}

// Expands each row into its files, in a fixed order: row by row, then by language, then by number,
// then by form, with a shared mask after the numbers of its language. For the row
// btn_search_type.bmp, which has languages and D | O, the prefix E_ gives E_btn_search_type.bmp,
// E_btn_search_type_dn.bmp and E_btn_search_type_on.bmp. Each call builds a new list, but the row
// pointers in it lead to the one table.
std::vector<SkinMember> SkinMembers() {
    std::vector<SkinMember> members;
    // Names of the shared masks already listed. It lives outside the loop over the rows because
    // different rows name the same mask: btn_navi_real_mask.bmp, for one, stands in three of them.
    // It knows the mask column only. Adding M to btn_menu.bmp would therefore list
    // btn_menu_mask.bmp twice, once as that picture's own mask and once as the shared one.
    std::set<std::string> sharedMasks;
    // The loop variable must stay a reference: its address goes into the members, and a copy would
    // be gone after each round.
    for (const SkinBitmap& bitmap : kTable) {
        // One entry without a prefix keeps the loop below the same for rows without languages,
        // which then yield each file once. With languages, the whole entry is replaced by the list
        // of prefixes rather than added to.
        std::vector<std::string> prefixes{""};
        if (bitmap.language)
            prefixes.assign(std::begin(kSkinLanguages), std::end(kSkinLanguages));
        // The single -1 plays the same part for names without a number: the loop over the numbers
        // runs once, and the member carries -1, which SkinCaption understands as no number.
        std::vector<int> numbers{-1};
        if (bitmap.first <= bitmap.last) {
            // The -1 has to go first, or a numbered row would also yield a member whose name still
            // holds the raw pattern. The range has at least its first number here, so the list is
            // never left empty and front() further down is valid.
            numbers.clear();
            // Both ends belong to the range: img_vol_%03d.bmp with 0, 100 and step 10 gives the 11
            // numbers 0, 10 and so on to 100. The step must be positive; with 0 this loop would
            // not end, and SkinCaption divides by it.
            for (int n = bitmap.first; n <= bitmap.last; n += bitmap.step)
                numbers.push_back(n);
        }
        for (const std::string& prefix : prefixes) {
            for (int number : numbers) {
                // The prefix goes before the whole name and the number is filled in here, so that
                // the forms below only have to add their suffix.
                const std::string base =
                    prefix + (number < 0 ? std::string(bitmap.name) : Format(bitmap.name, number));
                // The name of such a row is already that of a mask, so it is taken unchanged;
                // going through WithSuffix would give btn_menu3_mask_mask.bmp. The member is still
                // marked _mask, like other masks. Skipping the rest also means that the row's
                // forms have no effect.
                if (bitmap.look == SkinLook::MaskOnly) {
                    members.push_back({base, &bitmap, number, "_mask", prefix});
                    continue;
                }
                if (!(bitmap.forms & SKIN_OFF))
                    members.push_back({base, &bitmap, number, "", prefix});
                // The order of this list is the order of the files within one member, whatever the
                // order of the flags in the table. The loop passes single flags, as Suffix
                // requires.
                for (unsigned form : {SKIN_DN, SKIN_DISABLE, SKIN_ON, SKIN_OFF, SKIN_MASK}) {
                    if (bitmap.forms & form)
                        members.push_back(
                            {WithSuffix(base, Suffix(form)), &bitmap, number, Suffix(form), prefix});
                }
            }
            // Reached once per language, after all the numbers, because a shared mask belongs to
            // the row and not to one picture. The column is an empty string for rows without one,
            // so it must not be null: its first character is read here.
            if (*bitmap.mask != 0) {
                // A leading + marks a mask that exists once for each language; without it, one
                // mask serves them all. The + is not part of the file name and is skipped below.
                // So +btn_menu_mask.bmp becomes E_btn_menu_mask.bmp under the prefix E_, while
                // btn_mask_01.bmp keeps its name although its row has languages.
                const bool prefixed = *bitmap.mask == '+';
                const std::string mask =
                    (prefixed ? prefix : std::string()) + (bitmap.mask + (prefixed ? 1 : 0));
                // insert reports whether the name is new, so the first row to name a mask supplies
                // the member, with its first number and the prefix of that moment. For
                // btn_gps_quality_mask.bmp that is the row of numbers 0 to 3, with number 0, and
                // the demo row adds nothing. The size reached through the member is also that of
                // the first row, so rows that share a mask must keep the same width and height, as
                // they do now.
                if (sharedMasks.insert(mask).second)
                    members.push_back({mask, &bitmap, numbers.front(), "_mask", prefix});
            }
        }
    }
    return members;
}

// Picks the caption of one file from its row. The number and prefix are meant to be those of a
// member from SkinMembers. In rows with a range, the captions are separated by | and stand in the
// order of the numbers, one for each.
std::string SkinCaption(const SkinBitmap& bitmap, int number, const std::string& prefix) {
    // Any prefix but E_ selects the Japanese text, including that of rows without languages. Such
    // a row shows its Japanese caption even where the English column differs, as with
    // btn_initialize.bmp. A further language needs its own choice here.
    const std::string all = prefix == "E_" ? bitmap.en : bitmap.ja;
    // Without a range the text is returned whole, with any | still in it. The power-off backdrop
    // depends on this: its caption has two parts around a |, and whoever draws it gets both. This
    // test also keeps such rows away from the division below.
    if (bitmap.first > bitmap.last || number < 0)
        return all;
    // Counts from the row's own first number, not from 0. The second img_cross_allow_%02d.bmp row
    // starts at 5, so 5 gives index 0 and its first caption; btn_StationMenu%d.bmp starts at 1, so
    // 3 gives index 2, Airports. A number between two steps takes the caption of the lower one.
    int index = (number - bitmap.first) / bitmap.step;
    std::size_t start = 0;
    // Each round moves start just past the next |. For btn_scale_%02d.bmp and number 3, start goes
    // from 0 to 4, 8 and 13, where 200m begins. With index 0 the loop does not run and start stays
    // at the first caption.
    while (index-- > 0) {
        start = all.find('|', start);
        // Fewer captions than numbers is not an error: the numbers beyond the last one get an
        // empty text. Rows with a range and no caption at all, such as the battery icons, rely on
        // this for every number after their first.
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    // The caption ends before the next |: for 200m above, the separator is at 17, so 17 - 13 = 4
    // characters are taken. After the last caption, find returns npos; the count is then far
    // larger than what is left, and substr stops at the end of the text. start is at most the
    // length of the text here, so substr does not throw.
    return all.substr(start, all.find('|', start) - start);
}
