// The point list file: loaded as the program loads it (with the icons resolved against the skin folder),
// every entry read through the getters, the first and the last point chosen as the goal of a route search
// on the four-mesh sample network, then written back.
#include "common/navi_common.h"
#include "points/point_file.h"
#include "route/route_engine.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/fuzz/sample_road_fuzz.h"
#include "tools/writers/point_file_writer.h"

#include <climits>

namespace {
constexpr const char16_t* kPath = u"\\Storage Card\\tmp\\MARK\\POINTPIN.DAT";
constexpr const char16_t* kIconFolder = u"\\Storage Card\\SYSTEM\\BITMAP\\";

PointFileRecord Record(std::int32_t x, std::u16string name, std::u16string category, std::u16string memo) {
    PointFileRecord record;
    record.x = x;
    record.y = 512000;
    record.name = std::move(name);
    record.category = std::move(category);
    record.memo = std::move(memo);
    return record;
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    PointFileDesc points;
    points.records = {Record(1200345, u"自宅", u"自宅", u""),
                      Record(1201000, u"青葉市役所", u"仕事", u"二階"),
                      Record(-3000, u"東京駅||2026/12/13 09:05", u"GOAL", u"2")};
    PointFileDesc empty;
    LeBytes cut = PointFileBytes(points);
    cut.resize(cut.size() - 3);
    LeBytes oddLength = PointFileBytes(points);
    PatchLe(oddLength, PointFileRecordAt(points, 1) + 14, std::uint8_t{9});
    LeBytes longMemo = PointFileBytes(points);
    PatchLe(longMemo, PointFileRecordAt(points, 2) + 16, std::uint16_t{4002});
    LeBytes bigCount = PointFileBytes(points);
    PatchLe(bigCount, kPointFileCountAt, std::uint32_t{0x7FFFFFFF});
    // Records past the count, kept aside before the save drops them.
    PointFileDesc countShort = points;
    countShort.declaredCount = 1;
    // Points at the corners of the map range, as a hand-edited file can hold them.
    PointFileDesc corners;
    corners.records = {Record(INT32_MIN, u"隅", u"その他", u""), Record(INT32_MAX, u"隅", u"その他", u"")};
    corners.records[0].y = INT32_MAX;
    corners.records[1].y = INT32_MIN;
    return {AsSeed(PointFileBytes(points)),
            AsSeed(PointFileBytes(empty)),
            AsSeed(cut),
            AsSeed(oddLength),
            AsSeed(longMemo),
            AsSeed(bigCount),
            AsSeed(PointFileBytes(countShort)),
            AsSeed(PointFileBytes(corners))};
}

void FuzzOne(std::string_view bytes) {
    static CNaviCommon common;
    FuzzDevice().WriteFile(kPath, bytes);
    CPointFile points(&common, kPath, kIconFolder);
    for (int i = 0; i < points.GetCount(); ++i) {
        (void)points.GetName(i).GetLength();
        (void)points.GetMemo(i).GetLength();
        (void)points.GetIconWidth(i);
    }
    CString name = u"地点";
    points.MakeUniqueName(name);
    // A registered point or a history entry chosen as the goal, from a point of the sample network.
    if (points.GetCount() > 0) {
        const MapPoint start = SampleSketch().Point("L");
        for (const int i : {0, points.GetCount() - 1}) {
            const MapPoint goal = points.GetPoint(i);
            CRouteEngine engine(&SampleCommon());
            engine.SearchRoutes(&SampleRoad(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                {SearchCondition{}}, 0);
        }
    }
    // The object writes its file back as it goes.
}
