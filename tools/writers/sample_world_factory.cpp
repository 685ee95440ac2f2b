/*
 * Builds the factory point records in memory and writes them, with the factory settings, through
 * the device file interface. Points come either from offsets in the city mesh or from a directory
 * place, and both ways end in one helper that fills the record. The list of names and contents is
 * built first, then each entry is turned into bytes and written.
 */
#include "tools/writers/sample_world_factory.h"

#include "common/navi_common.h"
#include "tools/writers/factory_settings.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_directory.h"

namespace {

// A registered point with the flag of its number.
PointFileRecord Pin(MapPoint at, int flag, std::u16string name, std::u16string category) {
    PointFileRecord record;
    record.x = at.x;
    record.y = at.y;
    // Pads to two digits, so flag 5 gives "05" and the icon img_flag_05.bmp, while 12 stays "12".
    const std::string number = (flag < 10 ? "0" : "") + std::to_string(flag);
    const std::u16string flagNumber(number.begin(), number.end());
    record.icon = u"img_flag_" + flagNumber + u".bmp";
    record.mask = u"img_flag_" + flagNumber + u"_mask.bmp";
    record.name = std::move(name);
    record.category = std::move(category);
    return record;
}

// A registered point in the city mesh, placed in map units from the mesh's south-west corner (the main
// roads run at 2500, 5000 and 7500 units).
PointFileRecord CityPoint(const CNaviCommon& common, int x, int y, int flag, std::u16string name,
                          std::u16string category) {
    MapPoint at{0, 0};
    common.MeshToPoint(SAMPLE_WORLD_CITY_MESH, x, y, &at);
    return Pin(at, flag, std::move(name), std::move(category));
}

// A registered point at a place of the directory, under the place's name.
PointFileRecord PlacePoint(std::u16string_view name, int flag, std::u16string category) {
    return Pin(SampleWorldPlaceNamed(name).position, flag, std::u16string(name), std::move(category));
}

} // namespace

std::vector<std::pair<std::u16string, PointFileDesc>> SampleWorldFactoryPoints(const CNaviCommon& common) {
    PointFileDesc pins;
    pins.records = {
        CityPoint(common, 5000, 5750, 1, u"自宅", u"自宅"),
        PlacePoint(u"青葉市役所", 2, u"仕事"),
        CityPoint(common, 2500, 5000, 3, u"青葉中央市場", u"買い物"),
        CityPoint(common, 7500, 7500, 4, u"緑川公園", u"遊び"),
    };
    PointFileDesc way;
    PointFileRecord via = CityPoint(common, 5000, 2500, 5, u"経由地", u"");
    // Replaces the numbered bitmaps that flag 5 produced, so that number leaves no trace in the
    // record; this must come before the record is copied into the list.
    via.icon = u"img_flag_way.bmp";
    via.mask = u"img_flag_way_mask.bmp";
    way.records = {via};
    // The goal and start entries hold no records but stay listed, so their files are still
    // written.
    return {{u"POINTPIN.DAT", pins}, {u"POINTGOAL.DAT", {}}, {u"POINTSTART.DAT", {}}, {u"POINTWAY.DAT", way}};
}

void WriteSampleWorldFactoryFiles(const CDeviceFiles& device, const CNaviCommon& common) {
    device.WriteFile(SAMPLE_WORLD_FACTORY_SETTINGS, FactorySettingsFile(common));
    for (const auto& [name, points] : SampleWorldFactoryPoints(common)) {
        // The string is built from a byte range, so zero bytes inside the data do not cut it
        // short.
        const LeBytes bytes = PointFileBytes(points);
        device.WriteFile(SAMPLE_WORLD_FACTORY_FOLDER + name, std::string(bytes.begin(), bytes.end()));
    }
}
