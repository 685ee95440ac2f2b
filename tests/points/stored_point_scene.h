// What the stored-point screen tests share: the sample world as a complete program folder (its generated
// skin, its factory point files: the home point 自宅, 青葉市役所 in 仕事, 青葉中央市場 in 買い物 and 緑川公園
// in 遊び), set up per test as at the first start, with a headless front end, a full-screen frame whose
// rectangle the screens take, and a silent audio sink. The point file "POINTPIN.DAT" is written and read
// back through the point file writer and the program's own reader.
#pragma once

#include "common/config_file.h"
#include "platform/base/utf8.h"
#include "points/point_file.h"
#include "tests/fixtures/skinned_screen.h"
#include "tools/writers/point_file_writer.h"
#include "tools/writers/sample_world.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

inline void PrintTo(const CString& text, std::ostream* os) {
    *os << '"' << ToUtf8(text) << '"';
}

namespace stored_point_test {

// The buttons of the confirmation pop-up (433 x 230 in the middle of the screen) in the generated skin.
constexpr POINT kPopupOk = {266, 308};
constexpr POINT kPopupCancel = {532, 308};
constexpr POINT kPopupCentre = {399, 308};
// The head of every screen.
constexpr POINT kBack = {690, 32};
constexpr POINT kCurrentPosition = {560, 32};

// A point of the sample city, in map units east and north of the city mesh's corner.
inline MapPoint CityPoint(int east, int north) {
    return {SAMPLE_WORLD_CITY_X - 5000 + east, SAMPLE_WORLD_CITY_Y - 5000 + north};
}

inline PointFileRecord Pin(std::u16string name, std::u16string category, MapPoint at, int flag = 1) {
    PointFileRecord record;
    record.x = at.x;
    record.y = at.y;
    const std::u16string number = {static_cast<char16_t>(u'0' + flag / 10),
                                   static_cast<char16_t>(u'0' + flag % 10)};
    record.icon = u"img_flag_" + number + u".bmp";
    record.mask = u"img_flag_" + number + u"_mask.bmp";
    record.name = std::move(name);
    record.category = std::move(category);
    return record;
}

// A destination-history entry as the main map leaves it.
inline PointFileRecord Goal(std::u16string name, std::u16string date, MapPoint at) {
    PointFileRecord record;
    record.x = at.x;
    record.y = at.y;
    record.icon = u"img_flag_goal.bmp";
    record.mask = u"img_flag_goal_mask.bmp";
    record.name = std::move(name) + u"||" + std::move(date);
    record.category = u"GOAL";
    record.memo = u"0";
    return record;
}

// One stored point as read back.
struct StoredPin {
    std::u16string name;
    std::u16string category;
    std::u16string icon;
    std::u16string mask;
    std::pair<int, int> at;
    std::pair<int, int> hotSpot;
    bool operator==(const StoredPin&) const = default;
};

inline void PrintTo(const StoredPin& pin, std::ostream* os) {
    *os << ToUtf8(CString(pin.name.c_str())) << " / " << ToUtf8(CString(pin.category.c_str())) << " / "
        << ToUtf8(CString(pin.icon.c_str())) << " / " << ToUtf8(CString(pin.mask.c_str())) << " at ("
        << pin.at.first << ", " << pin.at.second << ") hot spot (" << pin.hotSpot.first << ", "
        << pin.hotSpot.second << ")";
}

inline std::pair<int, int> Xy(const MapPoint& point) {
    return {point.x, point.y};
}

class StoredPointTest : public SkinnedScreenTest {
protected:
    static std::u16string PinPath() { return std::u16string(kProgramPointFolder) + u"POINTPIN.DAT"; }

    static void WritePins(const std::vector<PointFileRecord>& records) {
        PointFileDesc desc;
        desc.records = records;
        const LeBytes bytes = PointFileBytes(desc);
        s_Folder->Device().WriteFile(PinPath(), std::string(bytes.begin(), bytes.end()));
    }

    // The points of "POINTPIN.DAT" as the program reads them.
    std::vector<StoredPin> Pins() {
        std::vector<StoredPin> pins;
        CPointFile file(&common, PinPath().c_str(), common.GetAppPath() + u"SYSTEM\\BITMAP\\");
        for (int i = 0; i < file.GetCount(); ++i) {
            std::pair<int, int> hot{-1, -1};
            if (CSprite* sprite = file.GetSprite(i)) {
                int x = -1;
                int y = -1;
                sprite->GetHotSpot(x, y);
                hot = {x, y};
            }
            pins.push_back({file.GetName(i).GetString(), file.GetCategory(i).GetString(),
                            file.GetIconFile(i).GetString(), file.GetMaskFile(i).GetString(),
                            Xy(file.GetPoint(i)), hot});
        }
        return pins;
    }
    // The names of the points whose category is the text.
    std::vector<std::u16string> NamesIn(const std::u16string& category) {
        std::vector<std::u16string> names;
        for (const StoredPin& pin : Pins())
            if (pin.category == category)
                names.push_back(pin.name);
        return names;
    }
};

} // namespace stored_point_test
