/*
 * Converts a track log description to file bytes and back. Both directions use the same fixed
 * header places and the same field order in the 20-byte records, so a change of layout must be
 * made in both functions.
 */
#include "tools/writers/gps_log_writer.h"

#include <algorithm>

namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string GpsLogBytes(const GpsLogDesc& log) {
    std::string header(80, ' ');
    // Each replace takes out as many bytes as it puts in, so the header stays 80 bytes long and
    // short words keep their trailing spaces.
    header.replace(0, std::min<size_t>(log.datum.size(), 5), log.datum.substr(0, 5));
    header.replace(8, std::min<size_t>(log.zone.size(), 8), log.zone.substr(0, 8));
    header.replace(16, std::min<size_t>(log.time.size(), 14), log.time.substr(0, 14));
    header[30] = '\0';
    const size_t title = std::min<size_t>(log.title.size(), 21);
    header.replace(30, title, log.title.substr(0, title));
    // A 5-byte title is ended at byte 35; a full one fills bytes 30 to 50 and has no end mark.
    if (title < 21)
        header[30 + title] = '\0';
    header[51] = log.keep ? '1' : '0';
    std::string out = header;
    for (const GpsLogRecordDesc& r : log.records) {
        Put(out, static_cast<std::uint32_t>(r.timeOfDay), 4);
        Put(out, static_cast<std::uint32_t>(r.latitude), 4);
        Put(out, static_cast<std::uint32_t>(r.longitude), 4);
        // Going through the unsigned type keeps the two's complement bits: -5 is stored as FB FF
        // and read back as -5.
        Put(out, static_cast<std::uint16_t>(r.altitude), 2);
        Put(out, static_cast<std::uint16_t>(r.speed), 2);
        Put(out, static_cast<std::uint16_t>(r.satellites), 2);
        Put(out, static_cast<std::uint16_t>(r.hdop), 2);
    }
    return out;
}

GpsLogDesc ReadGpsLogBytes(const std::string& bytes) {
    GpsLogDesc log;
    // Bytes too short for a header give the description's default values, not empty fields.
    if (bytes.size() < 80)
        return log;
    auto get = [&](size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return v;
    };
    log.datum = bytes.substr(0, 5);
    log.zone = bytes.substr(8, bytes.compare(8, 3, "UTC") == 0 ? 3 : 5);
    log.time = bytes.substr(16, 14);
    const size_t end = bytes.find('\0', 30);
    // The search can run on into the records when the title is full, hence the limit of 21.
    log.title = bytes.substr(30, std::min<size_t>(end == std::string::npos ? 21 : end - 30, 21));
    log.keep = bytes[51] == '1';
    // With 115 bytes, one record is read and the last 15 bytes are ignored.
    for (size_t at = 80; at + 20 <= bytes.size(); at += 20) {
        GpsLogRecordDesc r;
        r.timeOfDay = static_cast<std::int32_t>(get(at, 4));
        r.latitude = static_cast<std::int32_t>(get(at + 4, 4));
        r.longitude = static_cast<std::int32_t>(get(at + 8, 4));
        r.altitude = static_cast<std::int16_t>(get(at + 12, 2));
        r.speed = static_cast<std::int16_t>(get(at + 14, 2));
        r.satellites = static_cast<std::int16_t>(get(at + 16, 2));
        r.hdop = static_cast<std::int16_t>(get(at + 18, 2));
        log.records.push_back(r);
    }
    return log;
}
