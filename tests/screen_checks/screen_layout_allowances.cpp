// The places where a screen lays its controls over each other on purpose, each with the reason and the test
// whose pictures show it, with the folder of its test program.
#include "tests/screen_checks/screen_layout_check.h"

namespace {

// These names are compared letter for letter with "suite.test" as GoogleTest registers it. A test
// that is renamed or moved to another suite needs its name changed here too, or its own program
// reports that it has no test of that name.
constexpr const char* kGpsWait = "GpsInfoTest.WaitsForSatellitesThenShowsTheFixAndTheSky";
// Stands behind two rows, one for the wait box's frame and one for its progress bar. Use is
// recorded for each row by itself, so when this test passes, its pictures must have shown both
// overlaps.
constexpr const char* kShellLanguages = "ShellLanguagesTest.EachScreenOpensInJapaneseAndInEnglish";
// The rows with this name and with the next one excuse the same two controls but match pictures by
// different prefixes, unplugged_gps_info and nonsense_gps_info, so each test has to show the
// overlaps in its own pictures.
constexpr const char* kReceiverUnplugged =
    "ReceiverJourneyTest.AReceiverUnpluggedShowsNoReceptionAndIsReadAgainWhenPluggedIn";
constexpr const char* kReceiverNonsense =
    "ReceiverJourneyTest.AReceiverPluggedInAfterTheStartIsReadAndLosesReceptionOnWrongChecksums";
// The rows for the main map that match "*" excuse their overlap in a picture of any name and in
// whichever program drew it. The test and the folder only decide where the row must prove its use.
constexpr const char* kViewModes = "MainMapScreenTest.EachViewModeDrawsByDayAndByNight";
// The overlaps follow from the places given in the rows. The crossing distance covers columns 260
// to 392 and the separator starts at 392, so they share one column. The road name and the lane
// strip start at 393, on the separator's columns 392 to 399, and so seven columns left of the
// panel's ground at 400.
constexpr const char* kCrossingPanel =
    "GuidanceDisplayTest.TheCrossingPanelShowsTheLanesTheEnlargedMapAndTheGoal";
// The boards start at row 66 and the lane strip runs from row 50 to 99, hence the overlap. The
// patterns for the boards end in a space after "66", which leaves their size open but still ends
// the number, so that a control at 403,660 would not match.
constexpr const char* kDirectionBoards =
    "DirectionBoardTest.TheCityCrossingShowsTheRouteBoardRightAndTheOthersLeft";
// The lane strip starts at 393 and its lane row takes 266 pixels, so the next guide point's lanes
// begin at 393 + 266 = 659. Their image is 160 wide and reaches 819, past the screen's 800, but
// the 133 pixels that are drawn on end at 792, just within the strip.
constexpr const char* kNextGuidePoint =
    "HighwayGuidanceTest.TheGradePictureShowsWhereTheRoadPassesUnderTheExpressway";
// The operation background covers columns 586 to 799 and rows 228 to 426. The start and goal rows
// begin at 576, ten pixels to its left, and the distance plate begins at row 205, 23 pixels above
// it. Since they stick out, they are reported as overlaps, which a control wholly inside the
// background would not be.
constexpr const char* kRoutePanel = "RouteGuidanceTest.AGoalAtTheCentreGivesARouteOfEachKindWithItsSummary";
// Both rows with this name leave the lower control open, because the notice covers several parts
// of the route conditions; the prefix search_failed keeps them from excusing the same notice in
// other pictures.
constexpr const char* kFailedSearch = "RouteGuidanceTest.AFailedSearchShowsItsMessageAndCode";

} // namespace

// Each row gives the picture, the lower control, the upper control, the reason, the test and its
// folder. The controls are matched as parts of their labels, and "IMAGE at 393,50" fits only a
// control without a picture name or text, since those would stand between the type and the place.
// An empty upper control fits only a fault that a control has by itself, as with the guidebook's
// long text.
const std::vector<ScreenLayoutAllowance>& ScreenLayoutAllowances() {
    // A lower control "" stands for any.
    static const std::vector<ScreenLayoutAllowance> allowances = {
        {"gps_info_waiting*", "", "img_dialog_frame.bmp",
         "the wait box lies over the sky chart and the fix rows until the receiver has a fix", kGpsWait,
         "app"},
        {"open_gps_info_*", "", "img_dialog_frame.bmp",
         "the wait box lies over the sky chart and the fix rows until the receiver has a fix",
         kShellLanguages, "app"},
        {"open_gps_info_*", "", "img_progress_",
         "the wait box's progress bar lies over the sky chart and the fix rows until the receiver has a fix",
         kShellLanguages, "app"},
        {"unplugged_gps_info*", "", "img_dialog_frame.bmp",
         "the wait box lies over the sky chart and the emptied fix rows while the receiver is unplugged",
         kReceiverUnplugged, "program"},
        {"unplugged_gps_info*", "", "img_progress_",
         "the wait box's progress bar lies over the sky chart and the emptied fix rows while the receiver is "
         "unplugged",
         kReceiverUnplugged, "program"},
        {"nonsense_gps_info*", "", "img_dialog_frame.bmp",
         "the wait box lies over the sky chart and the emptied fix rows while nothing the receiver says "
         "makes a fix",
         kReceiverNonsense, "program"},
        {"nonsense_gps_info*", "", "img_progress_",
         "the wait box's progress bar lies over the sky chart and the emptied fix rows while nothing the "
         "receiver says makes a fix",
         kReceiverNonsense, "program"},
        {"guidebook_detail*", "at 10,73 665x397", "",
         "the travel guide's description is one text in its view that the page buttons scroll: it runs past "
         "the view's foot until scrolled to its end",
         "GuidebookTest.ALongDescriptionScrollsAndThePhotoIsShrunkBelowTheHead", "search"},
        // The main map's frame and guidance panels.
        {"*", "btn_gps_quality_", "btn_change_",
         "the main map places its view button (0, 60) over the left end of the GPS reception strip (5, 80)",
         kViewModes, "mainmap"},
        {"*", "btn_jump_now_pos_map.bmp", "btn_stop_navi.bmp",
         "during guidance the stop button takes the current-position button's place (5, 3), with its "
         "handler",
         "GuidanceDisplayTest.ThePanelReturnsWithTheResumeButton", "mainmap"},
        {"*", "img_information_bar", "img_navi_sep.bmp",
         "the split view's separator runs the screen's full height, across the information bar",
         kCrossingPanel, "mainmap"},
        // The separator (392, 0, 8 wide) beneath the crossing panel's parts that start on its right pixels.
        {"*", "img_navi_sep.bmp", "img_cross_dist2.bmp",
         "the crossing distance (260, 0, 133 wide) ends on the separator's first pixel", kCrossingPanel,
         "mainmap"},
        {"*", "img_navi_sep.bmp", "img_road_name2.bmp",
         "the crossing's road name (393, 0) starts on the separator's right pixels", kCrossingPanel,
         "mainmap"},
        {"*", "img_navi_sep.bmp", "IMAGE at 393,50 400x50",
         "the lane strip (393, 50) starts on the separator's right pixels", kCrossingPanel, "mainmap"},
        // The next guide point's plate (arrow, lanes, distance) on the lane strip's right end, which the
        // crossing's lane row, centred in the strip's first 266 pixels, leaves empty; like the strip, it lies
        // over the top of the enlarged map or picture.
        {"*", "IMAGE at 393,50 400x50", "img_cross_dist_next2.bmp",
         "the next guide point's distance (690, 50) lies on the lane strip's right end, past the lane row",
         kNextGuidePoint, "mainmap"},
        {"*", "img_cross_dist_next2.bmp", "img_cross_allow_next_",
         "the next guide point's arrow (659, 54) lies over its distance plate's left end; the distance "
         "starts 18 pixels in",
         kNextGuidePoint, "mainmap"},
        {"*", "", "IMAGE at 659,50 160x50",
         "the next guide point's lane image (659, 50) runs past the screen's right edge, over all beneath "
         "it there; its lanes are drawn in its first 133 pixels, on the lane strip",
         kNextGuidePoint, "mainmap"},
        {"*", "IMAGE at 403,58 390x368", "img_cross_allow_next_",
         "the next guide point's arrow lies on the lane strip, over the top of the enlarged map or picture "
         "that the strip covers",
         kNextGuidePoint, "mainmap"},
        {"*", "IMAGE at 403,58 390x368", "img_cross_dist_next2.bmp",
         "the next guide point's distance lies on the lane strip, over the top of the enlarged map or "
         "picture that the strip covers",
         kNextGuidePoint, "mainmap"},
        // The ground of the guidance panels (400, 0, 400 x 480).
        {"*", "IMAGE at 400,0 400x480", "img_information_bar",
         "the information bar runs the screen's full width, across the panel's ground", kCrossingPanel,
         "mainmap"},
        {"*", "IMAGE at 400,0 400x480", "img_road_name2.bmp",
         "the crossing's road name (393, 0) starts left of the panel's ground, on the separator",
         kCrossingPanel, "mainmap"},
        {"*", "IMAGE at 400,0 400x480", "IMAGE at 393,50 400x50",
         "the lane strip (393, 50) starts left of the panel's ground, on the separator", kCrossingPanel,
         "mainmap"},
        // The lane strip of the crossing panel (393, 50, 400 x 50).
        {"*", "IMAGE at 393,50 400x50", "IMAGE at 403,66 ",
         "the left direction board (403, 66) lies over the lane strip, as the panel places them",
         kDirectionBoards, "mainmap"},
        {"*", "IMAGE at 393,50 400x50", "IMAGE at 605,66 ",
         "the right direction board (605, 66) lies over the lane strip, as the panel places them",
         kDirectionBoards, "mainmap"},
        {"*", "IMAGE at 403,58 390x368", "IMAGE at 393,50 400x50",
         "the lane strip lies over the top of the enlarged crossing map, as the crossing panel places it",
         kCrossingPanel, "mainmap"},
        // The route conditions and the route panel.
        {"*", "IMAGE at 424,77 376x216", "img_navi_dialog_frame.bmp",
         "the operation background the main map paints behind the route conditions; their frame lies over it "
         "where the layout places both",
         kRoutePanel, "mainmap"},
        // The operation background the main map paints behind the route panel (586, 228, 214 x 199).
        {"*", "IMAGE at 586,228 214x199", "img_view_route_bk",
         "the route panel's ground lies over the operation background the main map paints behind it",
         kRoutePanel, "mainmap"},
        {"*", "IMAGE at 586,228 214x199", "img_goal_dist_info.bmp",
         "the goal's distance plate (596, 205) lies over the top of the operation background", kRoutePanel,
         "mainmap"},
        {"*", "IMAGE at 586,228 214x199", "img_navi_start_info.bmp",
         "the start's row (576, 245) lies over the left edge of the operation background", kRoutePanel,
         "mainmap"},
        {"*", "IMAGE at 586,228 214x199", "img_navi_goal_info.bmp",
         "the goal's row (576, 281) lies over the left edge of the operation background", kRoutePanel,
         "mainmap"},
        {"*", "IMAGE at 586,228 214x199", "btn_navi_cancel.bmp",
         "the cancel button (504, 323) lies over the left edge of the operation background", kRoutePanel,
         "mainmap"},
        {"search_failed*", "", "img_dialog_frame2.bmp",
         "the notice that no route was found lies over the route conditions it answers", kFailedSearch,
         "mainmap"},
        {"search_failed*", "", "img_dialog_title.bmp",
         "the notice that no route was found lies over the route conditions it answers", kFailedSearch,
         "mainmap"},
    };
    // The list is built once and lives until the program ends. Pointers to its rows are kept as
    // the record of which were used and are later compared by address, so this must go on
    // returning the same vector and not a copy.
    return allowances;
}
