// The places where a screen lays its controls over each other on purpose, each with the reason.
#include "tests/screen_checks/screen_layout_check.h"

const std::vector<ScreenLayoutAllowance>& ScreenLayoutAllowances() {
    // A lower control "" stands for any.
    static const std::vector<ScreenLayoutAllowance> allowances = {
        {"gps_info_waiting*", "", "img_dialog_frame.bmp",
         "the wait box lies over the sky chart and the fix rows until the receiver has a fix"},
        {"gps_info_waiting*", "", "img_progress_",
         "the wait box's progress bar lies over the sky chart and the fix rows until the receiver has a fix"},
        {"open_gps_info_*", "", "img_dialog_frame.bmp",
         "the wait box lies over the sky chart and the fix rows until the receiver has a fix"},
        {"open_gps_info_*", "", "img_progress_",
         "the wait box's progress bar lies over the sky chart and the fix rows until the receiver has a fix"},
        {"guidebook_detail*", "at 10,73 665x397", "",
         "the travel guide's description is one text in its view that the page buttons scroll: it runs past "
         "the view's foot until scrolled to its end"},
        // The main map's frame and guidance panels.
        {"*", "btn_gps_quality_", "btn_change_",
         "the main map places its view button (0, 60) over the left end of the GPS reception strip (5, 80)"},
        {"*", "btn_jump_now_pos_map.bmp", "btn_stop_navi.bmp",
         "during guidance the stop button takes the current-position button's place (5, 3), with its "
         "handler"},
        {"*", "img_information_bar", "img_navi_sep.bmp",
         "the split view's separator runs the screen's full height, across the information bar"},
        {"*", "img_navi_sep.bmp", "*", "the guidance panel's parts start on the separator's right pixels"},
        {"*", "IMAGE at 400,0 400x480", "*",
         "the guidance panel's parts and the information bar lie over the right half's map surface"},
        {"*", "IMAGE at 393,50 400x50", "*",
         "the direction boards lie over the lane strip of the crossing panel, as the panel places them"},
        {"*", "IMAGE at 403,58 390x368", "IMAGE at 393,50 400x50",
         "the lane strip lies over the top of the enlarged crossing map, as the crossing panel places it"},
        {"*", "img_information_bar", "at 403,189 3",
         "the junction picture (240 high at y 189) reaches two pixels into the information bar"},
        {"*", "btn_sub_menu", "at 403,189 3",
         "the junction picture (240 high at y 189) reaches a pixel over the menu button's top"},
        // The route conditions and the route panel.
        {"*", "IMAGE at 424,77 376x216", "img_navi_dialog_frame.bmp",
         "the operation background the main map paints behind the route conditions; their frame lies over it "
         "where the layout places both"},
        {"*", "IMAGE at 586,228 214x199", "*",
         "the operation background the main map paints behind the route panel; the panel's pictures lie over "
         "it where the layout places both"},
        {"search_failed*", "", "img_dialog_frame2.bmp",
         "the notice that no route was found lies over the route conditions it answers"},
        {"search_failed*", "", "img_dialog_title.bmp",
         "the notice that no route was found lies over the route conditions it answers"},
    };
    return allowances;
}
