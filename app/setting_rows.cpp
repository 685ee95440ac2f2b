/*
 * Turns stored setting texts into selected choices and back. MakeSettingRows supplies the rows,
 * LoadSettingRows marks one choice in each, and StoreSettingRows writes the marked values. The day
 * and night row needs a second key, because its first and third choices both store DAY.
 */
#include "app/setting_rows.h"

#include "common/config_file.h"

namespace {

const CString kSwitchDayNight = u"SWITCH_DAY_NIGHT_MODE";

SettingRow Row(const char16_t* key,
               std::initializer_list<std::pair<const char16_t*, const char16_t*>> choices) {
    SettingRow row;
    row.key = key;
    int i = 0;
    for (const auto& [value, caption] : choices) {
        // The arrays hold three entries, so a fourth choice would be written past their end.
        row.value[i] = value;
        row.caption[i] = caption;
        ++i;
    }
    row.choiceCount = i;
    return row;
}

} // namespace

std::vector<SettingRow> MakeSettingRows() {
    return {
        Row(u"DAY_NIGHT_COND", {{u"DAY", u"昼固定"}, {u"NIGHT", u"夜固定"}, {u"DAY", u"自動切替"}}),
        Row(u"MAP_VIEW_MODE", {{u"2D", u"２Ｄ地図"}, {u"BIRDVIEW", u"３Ｄ地図"}}),
        Row(u"CROSS_ZOOM_MAP_MODE", {{u"YES", u"拡大する"}, {u"NO", u"拡大しない"}}),
        Row(u"DEST_DIRECT_LINE_MODE", {{u"YES", u"表示"}, {u"NO", u"非表示"}}),
        Row(u"MAP_FONT_SIZE", {{u"SIZE_LARGE", u"大"}, {u"SIZE_NOMAL", u"中"}, {u"SIZE_SMALL", u"小"}}),
        Row(u"SOUND", {{u"YES", u"音声ON"}, {u"NO", u"音声OFF"}}),
    };
}

void LoadSettingRows(std::vector<SettingRow>& rows, const CConfigFile* config) {
    for (SettingRow& row : rows) {
        const CString stored = config ? config->GetString(row.key) : CString();
        if (stored == row.value[0])
            row.selected = 1;
        else if (stored == row.value[1])
            row.selected = 2;
        else
            row.selected = row.choiceCount;
    }
    // Must follow the loop, which selects choice 1 for DAY: DAY with YES under the switch key then
    // ends as 3.
    if (config && config->GetString(kSwitchDayNight) == u"YES" && rows.size() > SETTING_ROW_DAY_NIGHT)
        rows[SETTING_ROW_DAY_NIGHT].selected = 3;
}

void StoreSettingRows(const std::vector<SettingRow>& rows, CConfigFile* config) {
    if (!config)
        return;
    // The selection counts from 1, so 2 on the sound row writes value[1], NO. A 3 on a two-choice
    // row would store an empty text.
    for (const SettingRow& row : rows)
        config->SetString(row.key, row.value[row.selected - 1]);
    if (rows.size() > SETTING_ROW_DAY_NIGHT)
        config->SetString(kSwitchDayNight, rows[SETTING_ROW_DAY_NIGHT].selected == 3 ? u"YES" : u"NO");
}
