// The parse stage of CGpsReceiver: the received text cut into NMEA 0183 sentences, checked against their
// checksums, read field by field into the working fix, and the working fix published once a GGA and an
// RMC came.
//
// A sentence is taken whole or not at all: a field whose number lies outside what the sentence can hold
// drops the sentence, so no value of it reaches the fix.
#include "common/japan_clock.h"
#include "common/navi_common.h"
#include "engine/gps_receiver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// The field tokenizer's place in the text (one parse at a time).
char* g_fieldCursor = nullptr;
char* g_textEnd = nullptr;

// More satellites than any sky holds: the table entries of a further system start here at the latest, so
// that sentences of ever new systems without a fix between them cannot grow the count without end.
constexpr int kMostSatellitesInView = 255;

bool IsPresent(const char* field) {
    return field != nullptr;
}

bool IsNonEmpty(const char* field) {
    return field && *field;
}

// The number at the start of a field, as the runtime's decimal conversions read it: blanks, a sign, digits
// with a decimal point, up to the first other character; 0 when there is none.
double NumberOf(const char* field) {
    while (*field == ' ' || *field == '\t')
        ++field;
    const bool negative = *field == '-';
    if (*field == '+' || *field == '-')
        ++field;
    double value = 0.0;
    std::from_chars(field, field + std::strlen(field), value);
    return negative ? -value : value;
}

// Whole numbers; an out-of-range text gives a value that no range check passes.
long long IntegerOf(const char* field) {
    while (*field == ' ' || *field == '\t')
        ++field;
    if (*field == '+')
        ++field;
    long long value = 0;
    const auto [end, error] = std::from_chars(field, field + std::strlen(field), value);
    return error == std::errc::result_out_of_range ? LLONG_MAX : value;
}

// Two decimal digits at text.
bool TwoDigits(const char* text, int* value) {
    if (!std::isdigit(static_cast<unsigned char>(text[0])) ||
        !std::isdigit(static_cast<unsigned char>(text[1])))
        return false;
    *value = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

// The time of day of an RMC, hhmmss with any fraction of a second, which is cut. Only the field's form is
// checked here; the ranges are the calendar's.
bool ReadClock(const char* field, CalendarFields* out) {
    if (!TwoDigits(field, &out->hour) || !TwoDigits(field + 2, &out->minute) ||
        !TwoDigits(field + 4, &out->second))
        return false;
    const char* fraction = field + 6;
    if (*fraction == '\0')
        return true;
    if (*fraction != '.')
        return false;
    while (std::isdigit(static_cast<unsigned char>(*++fraction))) {
    }
    return *fraction == '\0';
}

// The date of an RMC, ddmmyy: exactly six digits, the year counted from 2000.
bool ReadDate(const char* field, CalendarFields* out) {
    int year = 0;
    if (std::strlen(field) != 6 || !TwoDigits(field, &out->day) || !TwoDigits(field + 2, &out->month) ||
        !TwoDigits(field + 4, &year))
        return false;
    out->year = 2000 + year;
    return true;
}

// The Japan time of the receiver's UTC date and time; none when they name no moment. A leap second,
// 23:59:60, is taken as the first second of the next day, which it precedes by a second that no clock here
// shows.
std::optional<std::int64_t> JapanTimeOfReceiverUtc(CalendarFields utc) {
    const bool leapSecond = utc.hour == 23 && utc.minute == 59 && utc.second == 60;
    if (leapSecond)
        utc.second = 59;
    const std::optional<std::int64_t> time = JapanTimeOfUtc(utc);
    return time && leapSecond ? std::optional(*time + 1) : time;
}

bool InRange(double value, double low, double high) {
    return value >= low && value <= high; // false for NaN
}

// An integer field in [low, high] into *out; false when out of range.
bool ReadInteger(const char* field, int low, int high, std::int32_t* out) {
    const long long value = IntegerOf(field);
    if (value < low || value > high)
        return false;
    *out = static_cast<std::int32_t>(value);
    return true;
}

bool ReadNumber(const char* field, double low, double high, double* out) {
    const double value = NumberOf(field);
    if (!InRange(value, low, high))
        return false;
    *out = value;
    return true;
}

// "ddmm.mmmm" or "dddmm.mmmm" into degrees, at most maxDegrees; false when the text is no such angle.
bool ReadAngle(const char* field, double maxDegrees, double* degrees) {
    const double value = NumberOf(field);
    if (!InRange(value, 0.0, maxDegrees * 100.0 + 60.0))
        return false;
    const double whole = std::trunc(value / 100.0);
    const double minutes = value - whole * 100.0;
    const double angle = whole + minutes / 60.0;
    if (minutes >= 60.0 || angle > maxDegrees)
        return false;
    *degrees = angle;
    return true;
}

// Applies a hemisphere letter to an angle that holds a position.
void ApplyHemisphere(const char* field, const char* positive, const char* negative, double* angle) {
    if (!field || *angle == GPS_NO_POSITION)
        return;
    if (std::strcmp(field, positive) == 0)
        *angle = std::fabs(*angle);
    else if (std::strcmp(field, negative) == 0)
        *angle = -std::fabs(*angle);
}

char* NextOf() {
    return CGpsReceiver::NextField(nullptr);
}

void SkipFields(int count) {
    for (int i = 0; i < count; ++i)
        NextOf();
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Whether the line from `start` to its line feed is a sentence whose checksum holds: a '*' before the line
// feed and two hexadecimal digits after it equal to the exclusive or of the bytes between the leading
// character and the '*', or the digits "XX" (in any case), which ask for no test.
bool HasValidChecksum(const char* start, const char* lineFeed) {
    const auto* star =
        static_cast<const char*>(std::memchr(start, '*', static_cast<std::size_t>(lineFeed - start)));
    if (!star)
        return false;
    // The buffer is NUL-terminated behind the line feed, so both digits can be looked at.
    const char high = star[1];
    const char low = high == '\n' ? '\0' : star[2];
    if ((high == 'X' || high == 'x') && (low == 'X' || low == 'x'))
        return true;
    unsigned char sum = 0;
    for (const char* p = start + 1; p < star; ++p)
        sum ^= static_cast<unsigned char>(*p);
    return HexDigitValue(high) == (sum >> 4) && HexDigitValue(low) == (sum & 0x0F);
}

} // namespace

void CGpsReceiver::ResetFix(GpsFix* fix) {
    *fix = GpsFix{};
}

char* CGpsReceiver::NextField(char* line) {
    if (line) {
        g_fieldCursor = line;
        g_textEnd = line + std::strlen(line);
    }
    if (!g_fieldCursor)
        return nullptr;
    char* const comma = std::find(g_fieldCursor, g_textEnd, ',');
    char* const star = std::find(g_fieldCursor, g_textEnd, '*');
    char* const separator = std::min(comma, star);
    char* const lineFeed = std::find(g_fieldCursor, separator, '\n');
    if (lineFeed != separator || separator == g_textEnd)
        return nullptr;
    *separator = '\0';
    char* const field = g_fieldCursor;
    g_fieldCursor = separator + 1;
    return field;
}

bool CGpsReceiver::ParseLines() {
    if (m_LineLen <= 0 || m_LineBuf.empty()) {
        m_LineLen = 0;
        return false;
    }
    char* const begin = m_LineBuf.data();
    char* const end = begin + m_LineLen;
    char* next = begin;
    bool published = false;
    while (char* lineFeed =
               static_cast<char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)))) {
        char* const line = next;
        next = lineFeed + 1;
        // The rest of a line already found too long, and any line too long to be a sentence, is passed
        // over.
        const bool overlong = m_SkipToLineEnd || lineFeed - line > kMaxPendingLine;
        m_SkipToLineEnd = false;
        if (overlong || !HasValidChecksum(line, lineFeed))
            continue;
        if (!ReadSentence(line))
            continue;
        published = PublishIfComplete() || published;
    }
    // The incomplete last line waits for the next poll, unless it is already too long for a sentence.
    std::size_t kept = static_cast<std::size_t>(end - next);
    if (kept > static_cast<std::size_t>(kMaxPendingLine)) {
        kept = 0;
        m_SkipToLineEnd = true;
    }
    std::memmove(begin, next, kept);
    begin[kept] = '\0';
    m_LineLen = static_cast<int>(kept);
    if (published) {
        m_NewData = 1;
        if (m_Callback)
            m_Callback(m_CallbackArg, &m_Fix);
    }
    return published;
}

bool CGpsReceiver::ReadSentence(char* line) {
    const char* address = NextField(line);
    if (!address || !IsSatelliteTalker(address))
        return true;
    const char* type = address + 3;
    if (std::strncmp(type, "GGA", 3) == 0)
        return ReadGga();
    if (std::strncmp(type, "RMC", 3) == 0)
        return ReadRmc();
    if (std::strncmp(type, "GSA", 3) == 0)
        return ReadGsa();
    if (std::strncmp(type, "GSV", 3) == 0)
        return ReadGsv(address + 1);
    return true; // another sentence: nothing to read
}

bool CGpsReceiver::IsSatelliteTalker(const char* address) {
    // GPS alone, or a receiver that combines several systems (GN) or speaks for GLONASS, Galileo, BeiDou or
    // QZSS: their GGA, RMC and GSA say the same as GPS's, and their GSV list their own satellites.
    static constexpr std::array<const char*, 7> kTalkers = {"GP", "GN", "GL", "GA", "GB", "BD", "GQ"};
    if (address[0] != '$')
        return false;
    return std::any_of(kTalkers.begin(), kTalkers.end(),
                       [address](const char* talker) { return std::strncmp(address + 1, talker, 2) == 0; });
}

bool CGpsReceiver::ReadGga() {
    double latitude = m_WorkFix.latitude;
    double longitude = m_WorkFix.longitude;
    std::int32_t quality = m_WorkFix.quality;
    std::int32_t used = m_WorkFix.satellitesUsed;
    double altitude = m_WorkFix.altitude;

    SkipFields(1); // time of day: the RMC gives the time
    if (const char* field = NextOf(); IsNonEmpty(field) && !ReadAngle(field, 90.0, &latitude))
        return false;
    ApplyHemisphere(NextOf(), "N", "S", &latitude);
    if (const char* field = NextOf(); IsNonEmpty(field) && !ReadAngle(field, 180.0, &longitude))
        return false;
    ApplyHemisphere(NextOf(), "E", "W", &longitude);
    if (const char* field = NextOf(); IsNonEmpty(field) && !ReadInteger(field, 0, 9, &quality))
        return false;
    if (const char* field = NextOf(); IsNonEmpty(field) && !ReadInteger(field, 0, 99, &used))
        return false;
    SkipFields(1); // HDOP: the GSA gives the dilutions
    if (const char* field = NextOf(); IsNonEmpty(field) && !ReadNumber(field, -1.0e5, 1.0e6, &altitude))
        return false;

    m_WorkFix.latitude = latitude;
    m_WorkFix.longitude = longitude;
    m_WorkFix.quality = quality;
    m_WorkFix.satellitesUsed = used;
    m_WorkFix.altitude = altitude;
    // A GGA starts the fix anew: an RMC before it belongs to the second before.
    m_GotGga = 1;
    m_GotRmc = 0;
    return true;
}

bool CGpsReceiver::ReadRmc() {
    double speed = m_WorkFix.speed;
    double course = m_WorkFix.course;
    std::int64_t time = m_WorkFix.time;

    CalendarFields utc;
    const char* clock = NextOf();
    const bool hasClock = IsPresent(clock) && ReadClock(clock, &utc);
    SkipFields(5); // status, and the position that the GGA gives
    if (const char* field = NextOf(); IsNonEmpty(field)) {
        double knots = 0.0;
        if (!ReadNumber(field, 0.0, 1.0e5, &knots))
            return false;
        speed = knots * 1.852;
    }
    if (const char* field = NextOf(); IsNonEmpty(field) && !ReadNumber(field, 0.0, 360.0, &course))
        return false;
    // A date or a time that names no moment leaves the time as it was.
    if (const char* date = NextOf(); hasClock && IsPresent(date) && ReadDate(date, &utc)) {
        if (const std::optional<std::int64_t> japan = JapanTimeOfReceiverUtc(utc))
            time = *japan;
    }

    m_WorkFix.speed = speed;
    m_WorkFix.course = course;
    m_WorkFix.time = time;
    m_GotRmc = 1;
    return true;
}

bool CGpsReceiver::ReadGsa() {
    std::int32_t fixType = m_WorkFix.fixType;
    double pdop = m_WorkFix.pdop;
    double hdop = m_WorkFix.hdop;
    double vdop = m_WorkFix.vdop;

    SkipFields(1); // mode M / A
    if (const char* field = NextOf(); IsNonEmpty(field) && !ReadInteger(field, 1, 3, &fixType))
        return false;
    SkipFields(12); // the satellites used
    for (double* dop : {&pdop, &hdop, &vdop}) {
        if (const char* field = NextOf(); IsNonEmpty(field) && !ReadNumber(field, 0.0, 1000.0, dop))
            return false;
    }

    m_WorkFix.fixType = fixType;
    m_WorkFix.pdop = pdop;
    m_WorkFix.hdop = hdop;
    m_WorkFix.vdop = vdop;
    return true;
}

bool CGpsReceiver::ReadGsv(const char* talker) {
    // Each satellite system lists its own satellites, numbered from its first message: a system after the
    // first of a fix has its table entries after the satellites of the systems before it. The first system
    // coming round again starts the table anew.
    int base = 0;
    if (m_GotGsv && std::strncmp(talker, m_GsvTalker, 2) == 0)
        base = m_GsvBase;
    else if (m_GotGsv && std::strncmp(talker, m_GsvFirstTalker, 2) != 0)
        base = std::clamp(m_WorkFix.satellitesInView, 0, kMostSatellitesInView);
    int index = m_GsvIndex;
    std::int32_t inView = m_WorkFix.satellitesInView - base;

    SkipFields(1); // number of messages
    if (const char* field = NextOf(); IsPresent(field)) {
        // Message number 0, or an empty field that reads as 0, puts the blocks before the table.
        std::int32_t message = 0;
        if (!ReadInteger(field, 0, 99, &message))
            return false;
        index = base + (message - 1) * 4;
    }
    if (const char* field = NextOf(); IsPresent(field) && !ReadInteger(field, 0, 99, &inView))
        return false;
    inView += base;

    // Up to four blocks of (number, elevation, azimuth, SNR) for the table entries from index on.
    struct Block {
        int entry;
        GpsSatellite satellite;
    } blocks[4];
    int blockCount = 0;
    for (int block = 0; block < 4 && index < inView && index < GPS_SATELLITE_SLOTS; ++block, ++index) {
        if (index < base) {
            SkipFields(4); // a block with no table entry is read past and not stored
            continue;
        }
        GpsSatellite satellite = m_WorkFix.satellites[index];
        if (const char* field = NextOf(); IsPresent(field)) {
            std::memset(satellite.prn, 0, sizeof satellite.prn);
            std::strncpy(satellite.prn, field, sizeof satellite.prn - 1);
        }
        if (const char* field = NextOf();
            IsPresent(field) && !ReadInteger(field, -90, 90, &satellite.elevation))
            return false;
        if (const char* field = NextOf(); IsPresent(field) && !ReadInteger(field, 0, 360, &satellite.azimuth))
            return false;
        if (const char* field = NextOf(); IsPresent(field) && !ReadInteger(field, 0, 99, &satellite.snr))
            return false;
        blocks[blockCount++] = {index, satellite};
    }

    for (int i = 0; i < blockCount; ++i)
        m_WorkFix.satellites[blocks[i].entry] = blocks[i].satellite;
    m_WorkFix.satellitesInView = inView;
    m_GsvIndex = index;
    m_GsvBase = base;
    if (!m_GotGsv)
        std::memcpy(m_GsvFirstTalker, talker, 2);
    std::memcpy(m_GsvTalker, talker, 2);
    m_GotGsv = 1;
    return true;
}

bool CGpsReceiver::PublishIfComplete() {
    CalendarFields fields;
    if (!m_GotGga || !m_GotRmc || !JapanFieldsOf(m_WorkFix.time, &fields))
        return false;

    m_Fix.latitude = m_WorkFix.latitude;
    m_Fix.longitude = m_WorkFix.longitude;
    m_Fix.satellitesUsed = m_WorkFix.satellitesUsed;
    m_Fix.altitude = m_WorkFix.altitude;
    m_Fix.speed = m_WorkFix.speed;
    m_Fix.course = m_WorkFix.course;
    m_Fix.pdop = m_WorkFix.pdop;
    m_Fix.hdop = m_WorkFix.hdop;
    m_Fix.vdop = m_WorkFix.vdop;
    m_Fix.quality = m_WorkFix.quality;
    m_Fix.fixType = m_WorkFix.fixType;
    m_Fix.time = m_WorkFix.time;
    if (m_GotGsv) {
        m_Fix.satellitesInView = m_WorkFix.satellitesInView;
        const int copied = std::clamp(m_WorkFix.satellitesInView, 0, GPS_SATELLITE_SLOTS);
        std::copy_n(m_WorkFix.satellites, copied, m_Fix.satellites);
    }

    // Latitude 0 is what receivers without a fix send: no position.
    const bool noPosition = m_Fix.latitude == GPS_NO_POSITION || m_Fix.longitude == GPS_NO_POSITION;
    if (!noPosition && m_Fix.latitude == 0.0) {
        m_Fix.latitude = GPS_NO_POSITION;
        m_Fix.longitude = GPS_NO_POSITION;
    }
    m_Fix.mapPoint = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    if (m_Fix.latitude != GPS_NO_POSITION && m_Fix.longitude != GPS_NO_POSITION && m_Common) {
        double latitude = 0.0;
        double longitude = 0.0;
        m_Common->JgdToTokyo(m_Fix.latitude, m_Fix.longitude, &latitude, &longitude);
        m_Common->LatLonToPoint(latitude, longitude, &m_Fix.mapPoint);
    }

    ResetFix(&m_WorkFix);
    m_GotGga = m_GotRmc = m_GotGsv = 0;
    return true;
}

int CGpsReceiver::GetTime(std::int64_t* time) const {
    CalendarFields fields;
    if (m_Fix.time <= 0 || m_Fix.satellitesUsed <= 0 || !JapanFieldsOf(m_Fix.time, &fields) ||
        fields.year < 2000)
        return 0;
    *time = m_Fix.time;
    return 1;
}

int CGpsReceiver::GetSatellites(GpsSatellite* out, int index) const {
    const int inView = std::clamp(m_Fix.satellitesInView, 0, GPS_SATELLITE_SLOTS);
    if (index == -1) {
        std::copy_n(m_Fix.satellites, inView, out);
        return inView;
    }
    if (index >= 0 && index < inView) {
        *out = m_Fix.satellites[index];
        return 1;
    }
    return 0;
}

int CGpsReceiver::GetSignalLevel() const {
    if (m_Fix.fixType == 2)
        return 1;
    if (m_Fix.fixType == 3)
        return m_Fix.satellitesUsed < 7 ? 2 : 3;
    if (m_Fix.quality < 1)
        return 0;
    if (m_Fix.satellitesUsed >= 10)
        return 3;
    if (m_Fix.satellitesUsed >= 6)
        return 2;
    return m_Fix.satellitesUsed >= 3 ? 1 : 0;
}
