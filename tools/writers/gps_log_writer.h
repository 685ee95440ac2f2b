// Writes GPS track log files: an 80-byte ASCII header (datum word, zone word, the first record's local time
// as "YYYYMMDDhhmmss", a 21-byte title ended by a 0 byte when shorter, the keep flag) and 20-byte records
// (time of day hhmmss, micro-degree latitude and longitude, altitude, speed, satellites, HDOP x 100).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GpsLogRecordDesc {
    std::int32_t timeOfDay = 0; // hour * 10000 + minute * 100 + second
    std::int32_t latitude = 0;  // degrees x 1000000
    std::int32_t longitude = 0;
    std::int16_t altitude = 0;
    std::int16_t speed = 0;
    std::int16_t satellites = 0;
    std::int16_t hdop = 0; // x 100
};

struct GpsLogDesc {
    std::string datum = "WGS84";         // "WGS84" or "TOKYO"
    std::string zone = "TOKYO";          // "UTC" or "TOKYO"
    std::string time = "20260105093000"; // 14 characters, written as given
    std::string title;                   // Shift-JIS bytes; at most 21 are written
    bool keep = false;
    std::vector<GpsLogRecordDesc> records;
};

std::string GpsLogBytes(const GpsLogDesc& log);

// The header and records of a log file's bytes (whole records only); the inverse of GpsLogBytes.
GpsLogDesc ReadGpsLogBytes(const std::string& bytes);
