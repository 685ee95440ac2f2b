// The places where a screen lays its controls over each other on purpose, each with the reason.
#include "tests/screen_checks/screen_layout_check.h"

const std::vector<ScreenLayoutAllowance>& ScreenLayoutAllowances() {
    static const std::vector<ScreenLayoutAllowance> allowances = {};
    return allowances;
}
