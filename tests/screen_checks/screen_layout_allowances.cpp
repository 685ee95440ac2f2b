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
        {"open_latlon_*", "現在位置が不明です", "btn_dialog_ok2.bmp",
         "the position pop-up's OK button over its message: mended with the latitude-longitude pop-up's "
         "layout"},
        {"latlon_*", "現在位置が不明です", "btn_dialog_ok2.bmp",
         "the position pop-up's OK button over its message: mended with the latitude-longitude pop-up's "
         "layout"},
        {"guidebook_detail*", "at 10,73 665x397", "",
         "the travel guide's description is one text in its view that the page buttons scroll: it runs past "
         "the "
         "view's foot until scrolled to its end"},
    };
    return allowances;
}
