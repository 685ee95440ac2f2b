// The receiver of the program's coming starts replays a track instead of reading its port: a raw log of one
// fix per poll in the program folder's log folder, and the marker file that asks for the replay. The
// settings must still name a port, as the sample world's factory settings do.
#pragma once

#include "common/navi_common.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/nmea_fix_sentences.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/raw_gps_log_writer.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

inline void ReplayAtTheComingStarts(const CTempDevice& device, const CFixTrack& track) {
    std::vector<RawLogPoll> polls;
    for (const TrackFix& f : track.Fixes())
        polls.push_back({SentencesOf(f.fix)});
    std::filesystem::create_directories(device.Card() / "tmp");
    std::ofstream(device.Card() / "tmp" / "replay.log", std::ios::binary) << RawGpsLogBytes(polls);
    std::ofstream(device.Card() / "REPLAY.R2") << "replay\n";
}

// The receiver reads its port again.
inline void StopReplaying(const CTempDevice& device) {
    std::error_code ignored;
    std::filesystem::remove(device.Card() / "REPLAY.R2", ignored);
    std::filesystem::remove(device.Card() / "tmp" / "replay.log", ignored);
}

// A track that stands at a point for the time given, a fix each poll of the receiver.
inline CFixTrack StandingAt(MapPoint at, int seconds) {
    CNaviCommon common;
    CFixTrack track(common, {.periodMs = 500});
    track.Drive({at, MapPoint{at.x + 1, at.y}}, 1.0).Stand(seconds * 2);
    return track;
}
