/*
 * Builds NMEA sentences from field values that are put in as given, without a check. The body
 * functions and the GSA and GSV builders join the fields with commas, and NmeaSentence adds the
 * frame of "$", "*", checksum and line end, so a body must not contain these itself.
 */
#include "tools/writers/nmea_writer.h"

#include <cstdio>

// The XOR of the body's bytes as two upper-case hex digits: "AB" is 41 xor 42, giving "03", and an
// empty body gives "00".
std::string NmeaChecksum(std::string_view body) {
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum);
    return digits;
}

std::string NmeaSentence(std::string_view body, std::optional<std::string_view> checksum,
                         std::string_view lineEnd) {
    std::string sentence = "$";
    sentence += body;
    sentence += '*';
    // A given checksum is written even if it does not match the body, which allows sentences with
    // a wrong one.
    sentence += checksum ? std::string(*checksum) : NmeaChecksum(body);
    sentence += lineEnd;
    return sentence;
}

std::string GgaBody(const NmeaSecond& s) {
    return s.talker + "GGA," + s.time + "," + s.latitude + "," + s.northSouth + "," + s.longitude + "," +
           s.eastWest + "," + s.quality + "," + s.satellitesUsed + ",0.9," + s.altitude + ",M,46.9,M,,";
}

std::string RmcBody(const NmeaSecond& s) {
    return s.talker + "RMC," + s.time + "," + s.status + "," + s.latitude + "," + s.northSouth + "," +
           s.longitude + "," + s.eastWest + "," + s.speedKnots + "," + s.course + "," + s.date + ",003.1,W";
}

std::string GgaSentence(const NmeaSecond& second) {
    return NmeaSentence(GgaBody(second));
}

std::string RmcSentence(const NmeaSecond& second) {
    return NmeaSentence(RmcBody(second));
}

std::string FixSentences(const NmeaSecond& second) {
    return GgaSentence(second) + RmcSentence(second);
}

std::string GsaSentence(std::string_view fixType, std::string_view pdop, std::string_view hdop,
                        std::string_view vdop, std::string_view talker) {
    std::string body(talker);
    body += "GSA,A,";
    body += fixType;
    // The run of commas closes the fix type and leaves the satellite number fields empty, so that
    // the PDOP lands in its own field.
    body += ",,,,,,,,,,,,,";
    body += pdop;
    body += ',';
    body += hdop;
    body += ',';
    body += vdop;
    return NmeaSentence(body);
}

std::vector<std::string> GsvSentences(const std::vector<NmeaSatellite>& satellites,
                                      std::string_view satellitesInView, std::string_view talker) {
    // A given text replaces the true number in view without changing which satellites are listed.
    const std::string inView =
        satellitesInView.empty() ? std::to_string(satellites.size()) : std::string(satellitesInView);
    // Four satellites fit in a sentence, rounded up: 9 need (9 + 3) / 4 = 3. An empty list still
    // gives one sentence, which carries the number in view.
    const std::size_t messages = satellites.empty() ? 1 : (satellites.size() + 3) / 4;
    std::vector<std::string> sentences;
    for (std::size_t message = 0; message < messages; ++message) {
        std::string body = std::string(talker) + "GSV," + std::to_string(messages) + "," +
                           std::to_string(message + 1) + "," + inView;
        // The last sentence holds only what is left, so 9 satellites are split 4, 4 and 1.
        for (std::size_t i = message * 4; i < satellites.size() && i < message * 4 + 4; ++i) {
            const NmeaSatellite& s = satellites[i];
            body += "," + s.prn + "," + s.elevation + "," + s.azimuth + "," + s.snr;
        }
        sentences.push_back(NmeaSentence(body));
    }
    return sentences;
}
