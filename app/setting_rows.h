// The rows of the settings screen: each names a settings key and two or three choices, each with the text
// stored under the key and the caption shown on its toggle.
#pragma once

#include "platform/base/cstring.h"

#include <vector>

class CConfigFile;

struct SettingRow {
    CString key;
    CString value[3];
    CString caption[3];
    int choiceCount = 2;
    // 1, 2 or 3.
    int selected = 1;
};

// The row of the day and night colours; its third choice is the automatic switch.
constexpr int SETTING_ROW_DAY_NIGHT = 0;
// The row of the sound switch.
constexpr int SETTING_ROW_SOUND = 5;
constexpr int SETTING_ROW_SLOTS = 6;

// The six rows in the order of their slots on the screen.
std::vector<SettingRow> MakeSettingRows();

// Selects each row's choice from the store: the choice whose value equals the stored text (the third value
// is never compared), else the row's last choice; SWITCH_DAY_NIGHT_MODE "YES" selects the automatic
// switch. A missing store reads as empty texts.
void LoadSettingRows(std::vector<SettingRow>& rows, const CConfigFile* config);
// Writes each row's selected value under its key, and SWITCH_DAY_NIGHT_MODE with it; in memory only.
void StoreSettingRows(const std::vector<SettingRow>& rows, CConfigFile* config);
