/*
 * Turns GPS port polls into one log string and back, each poll closed by a marker.
 */
#include "tools/writers/raw_gps_log_writer.h"

namespace {

constexpr std::string_view kMarker = "@\n";
// This is "[E]" plus the marker, so splitting at markers leaves exactly "[E]" for a failed poll.
constexpr std::string_view kPortFailed = "[E]@\n";

} // namespace

std::string RawGpsLogBytes(const std::vector<RawLogPoll>& polls) {
    std::string bytes;
    for (const RawLogPoll& poll : polls) {
        if (poll.portFailed) {
            bytes += kPortFailed;
        } else {
            bytes += poll.bytes;
            bytes += kMarker;
        }
    }
    return bytes;
}

std::vector<RawLogPoll> RawGpsLogPolls(const std::string& bytes) {
    std::vector<RawLogPoll> polls;
    std::size_t start = 0;
    for (std::size_t marker = bytes.find(kMarker); marker != std::string::npos;
         marker = bytes.find(kMarker, start)) {
        std::string data = bytes.substr(start, marker - start);
        if (data == "[E]")
            polls.push_back({{}, true});
        else
            polls.push_back({std::move(data), false});
        // Bytes after the last marker belong to no finished poll and are dropped.
        start = marker + kMarker.size();
    }
    return polls;
}
