/*
 * Builds the table of factory settings as pairs of texts and turns it into the bytes of the stored
 * file. Most values are literals, but the start view is computed from the sample city's place and
 * the road type values are taken from RoadTypeParams, so these follow their sources.
 * FactorySettingsFile copies the table in order into a file description, has it written as a plain
 * configuration file and scrambles the result.
 */
#include "tools/writers/factory_settings.h"

#include "common/navi_common.h"
#include "route/guidance_progress.h"
#include "tools/writers/config_file_writer.h"
#include "tools/writers/sample_world.h"

namespace {

// Widens the digits one by one, which is enough because digits and a minus sign are ASCII: -25
// becomes u"-25".
std::u16string Number(long value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::vector<FactorySetting> FactorySettings(const CNaviCommon& common) {
    MapPoint city{0, 0};
    // Turns the city's mesh and its place in that mesh into one map point, the form in which
    // LAST_VIEW_X and LAST_VIEW_Y are stored. Moving the sample city therefore moves the start
    // view with it.
    common.MeshToPoint(SAMPLE_WORLD_CITY_MESH, SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y, &city);
    // Left at its own defaults on purpose: the ROAD_TYPE entries below copy them, so a changed
    // default reaches the file without an edit here.
    const RoadTypeParams roadType;
    // All values are text, numbers included. Spellings such as SIZE_NOMAL and REVICE go into the
    // file exactly as they stand here, so correcting one changes the stored data. Doubled
    // backslashes are C++ escapes and are stored as single ones.
    return {
        // Start-up and settings life cycle.
        {u"SETTING_VERSION", u"1.0"},
        {u"PRODUCT_VERSION", u"1.0.0"},
        {u"LOG_MODE", u"NO"},
        {u"LANG", u"JAPANESE"},
        {u"SOUND", u"YES"},
        {u"GPS_COM_PORT", u"COM1:"},
        {u"GPS_DATA_RATE", u"4800"},
        {u"GPS_DEBUG_MODE", u"0"},
        {u"UPDATE_PATH", u"\\Storage Card2\\UPDATE\\updater.exe"},
        // The main map: view, day and night, display.
        {u"SCALE_SETTING", u"0"},
        {u"SCALE_NO", u"2"},
        {u"LAST_VIEW_X", Number(city.x)},
        {u"LAST_VIEW_Y", Number(city.y)},
        {u"MAP_VIEW_MODE", u"2D"},
        {u"MAP_REVOLVES_MODE", u"NO"},
        {u"SWITCH_DAY_NIGHT_MODE", u"NO"},
        {u"DAY_NIGHT_COND", u"DAY"},
        {u"DEST_DIRECT_LINE_MODE", u"YES"},
        {u"CROSS_ZOOM_MAP_MODE", u"YES"},
        {u"MAP_FONT_SIZE", u"SIZE_NOMAL"},
        {u"MAP_ICON_VOLUME", u"VOLUME_NORMAL"},
        {u"MY_DISPLAY_TYPE", u"ICON_01"},
        {u"NAVIBACK_COLOR", u"203040"},
        {u"GEO_TYPE", u"TOKYO"},
        {u"ONESEG_USE", u"NO"},
        {u"ETC_USE", u"NO"},
        // The main map: guidance panels, distances in metres.
        {u"ZOOM_CROSS_DIST_FAR", u"300"},
        {u"SHOW_NAVI_BOARD_DIST", u"700"},
        {u"SHOW_NAVI_JCT_DIST", u"1000"},
        {u"SEARCH_NEXT_JCT_DIST", u"300"},
        {u"SEARCH_NEXT_LANE_DIST", u"300"},
        {u"HIGH_WAY_ENTER_DIST", u"500"},
        {u"SHOW_BRANCH", u"YES"},
        {u"SHOW_BRANCH_DIST", u"1000"},
        {u"SHOW_GRADE", u"YES"},
        {u"SHOW_GRADE_DIST", u"500"},
        {u"SHOW_HIGHWAY_ENTER", u"YES"},
        // The main map: routes, history and the track log.
        {u"MOVE_TYPE", u"CAR"},
        {u"AUTO_HIGHWAY_USE_DIST", u"30"},
        {u"MAX_REGIST_GOAL_CNT", u"20"},
        {u"END_NAVI_PROCESSING", u"NO"},
        {u"NAVI_COND_MODEG", u"0"},
        {u"USE_WAY_POINT", u"NO"},
        {u"GET_GPS_LOG", u"NO"},
        // The navigation controller's tunings, as its start values.
        {u"AUTO_REROUTE_MODE", u"YES"},
        {u"REVICE", u"20.0"},
        {u"REVICE_MAX", u"30.0"},
        {u"REVICE_MIN", u"10.0"},
        {u"REROUTE_DIST_FROM_START", u"300.0"},
        {u"ROUTE_MATCH_DIST_INIT", u"20.0"},
        {u"REROUTE_LIMIT", u"-1"},
        {u"REROUTE_FAILURE_LIMIT", u"5"},
        {u"REROUTE_FAILURE_ANOTHER", u"NO"},
        {u"ROAD_MATCH_ANGLE_LIMIT", u"60.0"},
        {u"ROAD_MATCH_DIST_LIMIT", u"30.0"},
        {u"ROAD_MATCH_IMPORTANCE_ANGLE", u"1.2"},
        {u"ROAD_TYPE_HIGHWAY_SPEED", Number(roadType.highwaySpeed)},
        {u"ROAD_TYPE_HIGHWAY_LIMIT", Number(roadType.highwayLimit)},
        {u"ROAD_TYPE_NORMAL_SPEED", Number(roadType.ordinarySpeed)},
        {u"ROAD_TYPE_NORMAL_LIMIT", Number(roadType.ordinaryLimit)},
        {u"ROAD_TYPE_EVENT_INTERVAL", Number(roadType.eventInterval)},
        // The search and stored-point screens.
        {u"AREA_SEARCH_RADIUS", u"3000"},
        {u"SEARCH_MAX_AREA", u"50"},
        {u"MAX_REGIST_POINT_CNT", u"100"},
    };
}

std::string FactorySettingsFile(const CNaviCommon& common) {
    ConfigFileDesc layout;
    // The table is a temporary that the range-for keeps alive until the loop ends, so the
    // reference to each setting stays valid.
    for (const FactorySetting& setting : FactorySettings(common))
        layout.entries.push_back({setting.key, setting.value});
    // Scrambling comes last because it works on the finished bytes of the plain file.
    return ScrambleConfigFile(WriteConfigFile(layout));
}
