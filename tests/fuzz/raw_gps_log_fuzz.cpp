// The GPS receiver's raw log, replayed poll by poll to its end and parsed as the receiver parses a port, each
// fix followed along a route as the program does (route_followers.h).
#include "common/navi_common.h"
#include "engine/gps_receiver.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/fuzz/route_followers.h"
#include "tools/writers/nmea_writer.h"
#include "tools/writers/raw_gps_log_writer.h"

#include <algorithm>

namespace {

constexpr const char16_t* kPath = u"\\replay.log";

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const std::string second = FixSentences(NmeaSecond());
    const std::string satellites = GsvSentences({{"04", "40", "083", "46"}, {"05", "17", "308", ""}})[0];
    return {RawGpsLogBytes({{satellites + second}, {""}, {second}}),
            RawGpsLogBytes({{second.substr(0, 50)}, {second.substr(50)}, {{}, true}, {second}}),
            RawGpsLogBytes({{{}, true}, {""}, {"$GPGGA,1235@"}}) + "tail without a marker",
            RawGpsLogBytes({{second + std::string("\0\xff\r", 3) + second}})};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    FuzzRouteFollowers followers(&Common());
    CGpsReceiver receiver(&Common());
    if (!receiver.Open(u"replay", kPath, FuzzRouteFollowers::Follow, &followers, 0, 8, 0, 0))
        return;
    // One poll per recorded poll, and one more that finds the end.
    const auto polls = std::count(bytes.begin(), bytes.end(), '@') + 1;
    for (std::ptrdiff_t i = 0; i < polls; ++i)
        receiver.Poll();
    receiver.GetSignalLevel();
    receiver.Close();
}
