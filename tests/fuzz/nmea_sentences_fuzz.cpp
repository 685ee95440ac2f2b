// NMEA text as a GPS receiver sends it: fed to the receiver in two polls (so lines are also cut and kept),
// parsed into fixes, the published fix read back through every getter, and every fix followed along a
// route as the program does (route_followers.h).
#include "common/navi_common.h"
#include "engine/gps_receiver.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/fuzz/route_followers.h"
#include "tools/writers/nmea_writer.h"

namespace {

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

std::string Joined(const std::vector<std::string>& sentences) {
    std::string text;
    for (const std::string& sentence : sentences)
        text += sentence;
    return text;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    NmeaSecond south;
    south.latitude = "3436.000";
    south.northSouth = "S";
    south.longitude = "05822.500";
    south.eastWest = "W";
    NmeaSecond noFix;
    noFix.latitude = noFix.northSouth = noFix.longitude = noFix.eastWest = "";
    noFix.quality = "0";
    noFix.status = "V";
    const std::vector<NmeaSatellite> satellites = {{"04", "40", "083", "46"},
                                                   {"05", "17", "308", "41"},
                                                   {"12", "07", "344", ""},
                                                   {"14", "22", "228", "39"},
                                                   {"16", "33", "102", "44"}};
    NmeaSecond combined;
    combined.talker = "GN";
    return {GsaSentence("3", "2.5", "1.3", "2.1") + Joined(GsvSentences(satellites)) +
                FixSentences(NmeaSecond()),
            // A receiver of several systems: combined position, a GSV series per system.
            GsaSentence("3", "1.3", "0.8", "1.1", "GN") + Joined(GsvSentences(satellites, "9")) +
                Joined(GsvSentences(satellites, {}, "GL")) + Joined(GsvSentences(satellites, {}, "GA")) +
                FixSentences(combined),
            FixSentences(south) + FixSentences(noFix),
            RmcSentence(NmeaSecond()) + GgaSentence(NmeaSecond()) + NmeaSentence(GgaBody(south), "XX"),
            Joined(GsvSentences(satellites, "40")) + NmeaSentence(RmcBody(NmeaSecond()), "00"),
            NmeaSentence("GPGSV,1,0,04,1,91,-5,150") + NmeaSentence("PGRME,15.0,M,45.0,M,25.0,M"),
            GgaSentence(NmeaSecond()).substr(0, 40) + RmcSentence(NmeaSecond())};
}

void FuzzOne(std::string_view bytes) {
    FuzzRouteFollowers followers(&Common());
    CGpsReceiver receiver(&Common());
    receiver.Open(u"memory", u"", FuzzRouteFollowers::Follow, &followers, 4800, 8, 0, 0);
    const std::size_t cut = bytes.size() / 2;
    receiver.FeedText(bytes.data(), static_cast<int>(cut));
    receiver.Poll();
    receiver.FeedText(bytes.data() + cut, static_cast<int>(bytes.size() - cut));
    receiver.Poll();
    GpsSatellite satellites[GPS_SATELLITE_SLOTS];
    receiver.GetSatellites(satellites, -1);
    receiver.GetSatellites(satellites, receiver.GetSatellitesInView() - 1);
    std::int64_t time = 0;
    receiver.GetTime(&time);
    receiver.GetSignalLevel();
    receiver.Close();
}
