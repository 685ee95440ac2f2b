// NMEA sentences against the fix they make: a table of raw texts, each with its legend, then the satellite
// tables, the joining of polls, the bounds on lines and fields and the reception level.
#include "tests/engine/gps_test_support.h"
#include "tests/fixtures/host_clock.h"
#include "tools/writers/nmea_writer.h"

#include <cctype>
#include <cstring>

namespace {

using NmeaSentenceTest = GpsReceiverTest;

// Starts from the default field texts, which are the sample second, and lets the caller overwrite
// some. The parameter is a plain function pointer, so a lambda passed here must not capture
// anything; null leaves the sample as it is.
NmeaSecond Second(void (*change)(NmeaSecond&) = nullptr) {
    NmeaSecond second;
    if (change)
        change(second);
    return second;
}

// The defaults describe a receiver that has heard nothing, so a row with {} expects no fix at all,
// and a row that sets only published and japanTime expects a fix without position, speed or
// dilutions.
struct Expected {
    bool published = false;
    double latitude = GPS_NO_POSITION;
    double longitude = GPS_NO_POSITION;
    int quality = 0;
    int satellitesUsed = 0;
    double altitude = -999.0;
    double speed = -1.0;
    double course = -1.0;
    std::string japanTime; // empty: no time
    // Stays 1 in rows whose text brings no accepted GSA; the dilutions below keep -1 for the same
    // reason.
    int fixType = 1;
    double pdop = -1.0;
    double hdop = -1.0;
    double vdop = -1.0;
};

// The sample second: 48 deg 07.038' N, 11 deg 31.000' E, 22.4 knots, 2024-03-23 12:35:19 UTC.
Expected Munich() {
    // Degrees and minutes are written apart, as the sentence has them: 4807.038 is 48 + 7.038 / 60
    // = 48.1173 degrees. Speed goes from knots to km/h by 1.852, and 12:35:19 UTC plus nine hours
    // is 21:35:19.
    return {.published = true,
            .latitude = 48.0 + 7.038 / 60.0,
            .longitude = 11.0 + 31.0 / 60.0,
            .quality = 1,
            .satellitesUsed = 8,
            .altitude = 545.4,
            .speed = 22.4 * 1.852,
            .course = 84.4,
            .japanTime = "2024-03-23 21:35:19"};
}

// The row's expectation arrives by value, so the change touches this copy and the other rows still
// start from an unchanged Munich().
Expected With(Expected e, void (*change)(Expected&)) {
    change(e);
    return e;
}

// One row: the text goes to the receiver in a single poll, and the legend names the row in a
// failure message.
struct SentenceCase {
    const char* legend;
    std::string text;
    Expected expected;
};

// Rows are built by changing one thing in a good GGA and RMC, so that a difference in the result
// points to that one thing. A row for a dropped sentence expects {}, because neither a GGA nor an
// RMC makes a fix without the other.
std::vector<SentenceCase> SentenceCases() {
    const NmeaSecond sample;
    const std::string gga = GgaSentence(sample);
    const std::string rmc = RmcSentence(sample);
    // The altitude is picked so that the checksum has a letter in it; a checksum of two decimal
    // digits would look the same in lower case and test nothing.
    NmeaSecond lettered; // its GGA's checksum is 4B
    lettered.altitude = "545.8";
    std::string lowerCase = NmeaChecksum(GgaBody(lettered));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char& c : lowerCase)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {
        {"a GGA and an RMC of one second, ended by CR LF", gga + rmc, Munich()},
        {"checksum digits XX and xx are not tested",
         NmeaSentence(GgaBody(sample), "XX") + NmeaSentence(RmcBody(sample), "xx"), Munich()},
        {"checksum digits in lower case", NmeaSentence(GgaBody(lettered), lowerCase) + rmc,
         With(Munich(), [](Expected& e) { e.altitude = 545.8; })},
        {"a GGA with a wrong checksum is skipped", NmeaSentence(GgaBody(sample), "00") + rmc, {}},
        {"an RMC with a wrong checksum is skipped", gga + NmeaSentence(RmcBody(sample), "00"), {}},
        {"a line feed alone ends a sentence",
         NmeaSentence(GgaBody(sample), std::nullopt, "\n") +
             NmeaSentence(RmcBody(sample), std::nullopt, "\n"),
         Munich()},
        {"a line without '*' is no sentence", "$GPGGA,123519,4807.038,N\r\n" + rmc, {}},
        {"a GGA cut short and run into the RMC fails its checksum", gga.substr(0, 30) + rmc, {}},
        {"an RMC still waiting for its line feed completes nothing", gga + rmc.substr(0, rmc.size() - 2), {}},
        {"an RMC before the GGA of the same second completes nothing", rmc + gga, {}},
        {"other sentences in between; the GSA gives fix type and dilutions",
         gga + NmeaSentence("GPGLL,4807.038,N,01131.000,E,123519,A") +
             NmeaSentence("PGRME,15.0,M,45.0,M,25.0,M") + GsaSentence("3", "2.5", "1.3", "2.1") + rmc,
         With(Munich(),
              [](Expected& e) {
                  // The GSA ends with the position, horizontal and vertical dilutions in that
                  // order; three different numbers make a mix-up of them show.
                  e.fixType = 3;
                  e.pdop = 2.5;
                  e.hdop = 1.3;
                  e.vdop = 2.1;
              })},
        {"no fix yet: empty position, quality 0, void RMC",
         FixSentences(Second([](NmeaSecond& s) {
             // Both sentences are still well formed with these fields empty, so a fix is
             // published: it has the time of the second, and no-data values elsewhere.
             s.latitude = s.northSouth = s.longitude = s.eastWest = s.altitude = "";
             s.quality = "0";
             s.satellitesUsed = "00";
             s.status = "V";
             s.speedKnots = s.course = "";
         })),
         {.published = true, .japanTime = "2024-03-23 21:35:19"}},
        {"an empty latitude under a hemisphere letter stays no position",
         FixSentences(Second([](NmeaSecond& s) {
             // Only the latitude is lost here and Munich's longitude stays, whereas the 0000.000
             // of the next row takes both coordinates away. The letter S must not turn the
             // no-position value into its negative.
             s.latitude = "";
             s.northSouth = "S";
         })),
         With(Munich(), [](Expected& e) { e.latitude = GPS_NO_POSITION; })},
        {"latitude 0000.000 is no position",
         FixSentences(Second([](NmeaSecond& s) { s.latitude = "0000.000"; })),
         With(Munich(), [](Expected& e) { e.latitude = e.longitude = GPS_NO_POSITION; })},
        {"southern and western hemispheres are negative", FixSentences(Second([](NmeaSecond& s) {
             // Latitude has two digits of degrees and longitude three: 3436.000 is 34 + 36 / 60 =
             // 34.6, and 05822.500 is 58 + 22.5 / 60 = 58.375. The letters S and W then make both
             // negative.
             s.latitude = "3436.000";
             s.northSouth = "S";
             s.longitude = "05822.500";
             s.eastWest = "W";
         })),
         With(Munich(),
              [](Expected& e) {
                  // The sign belongs to the whole value, minutes included: -(58 + 0.375) is
                  // -58.375, not -58 + 0.375.
                  e.latitude = -34.6;
                  e.longitude = -(58.0 + 22.5 / 60.0);
              })},
        {"empty altitude, speed and course keep their no-data values",
         FixSentences(Second([](NmeaSecond& s) { s.altitude = s.speedKnots = s.course = ""; })),
         With(Munich(), [](Expected& e) { e.altitude = -999.0, e.speed = e.course = -1.0; })},
        {"a void RMC still completes the fix", FixSentences(Second([](NmeaSecond& s) { s.status = "V"; })),
         Munich()},
        {"midnight UTC is a time like any other",
         FixSentences(Second([](NmeaSecond& s) { s.time = "000000.00"; })),
         With(Munich(), [](Expected& e) { e.japanTime = "2024-03-23 09:00:00"; })},
        {"a leap second is read as the next second", FixSentences(Second([](NmeaSecond& s) {
             // 23:59:60 on 31 December 2016 becomes 00:00:00 UTC on 1 January 2017, so day, month
             // and year all carry over before the nine hours are added.
             s.time = "235960";
             s.date = "311216";
         })),
         With(Munich(), [](Expected& e) { e.japanTime = "2017-01-01 09:00:00"; })},
        {"a second of 60 before the day's last minute is not taken",
         FixSentences(Second([](NmeaSecond& s) { s.time = "123560"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"an empty time is not taken", FixSentences(Second([](NmeaSecond& s) { s.time = ""; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"a time of four digits is not taken", FixSentences(Second([](NmeaSecond& s) { s.time = "1235"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"an empty date is not taken", FixSentences(Second([](NmeaSecond& s) { s.date = ""; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"a date of seven characters is not taken",
         FixSentences(Second([](NmeaSecond& s) { s.date = "2303241"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"29 February 2027 is not taken", FixSentences(Second([](NmeaSecond& s) { s.date = "290227"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"31 April is not taken", FixSentences(Second([](NmeaSecond& s) { s.date = "310426"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"29 February 2028 is a date", FixSentences(Second([](NmeaSecond& s) { s.date = "290228"; })),
         With(Munich(), [](Expected& e) { e.japanTime = "2028-02-29 21:35:19"; })},
        {"date 000000 is not taken", FixSentences(Second([](NmeaSecond& s) { s.date = "000000"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"date 320199 is not taken", FixSentences(Second([](NmeaSecond& s) { s.date = "320199"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"a date of five characters is not taken",
         FixSentences(Second([](NmeaSecond& s) { s.date = "23034"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"hour 24 is not taken", FixSentences(Second([](NmeaSecond& s) { s.time = "243519"; })),
         With(Munich(), [](Expected& e) { e.japanTime.clear(); })},
        {"two-digit years count from 2000", FixSentences(Second([](NmeaSecond& s) { s.date = "230394"; })),
         With(Munich(), [](Expected& e) { e.japanTime = "2094-03-23 21:35:19"; })},
        {"fractions of a second are cut", FixSentences(Second([](NmeaSecond& s) { s.time = "123519.87"; })),
         Munich()},
        // Fields out of range drop their sentence whole.
        {"latitude minutes of 60 drop the GGA",
         FixSentences(Second([](NmeaSecond& s) { s.latitude = "4860.000"; })),
         {}},
        {"a latitude beyond 90 degrees drops the GGA",
         FixSentences(Second([](NmeaSecond& s) { s.latitude = "9100.000"; })),
         {}},
        {"a longitude beyond 180 degrees drops the GGA",
         FixSentences(Second([](NmeaSecond& s) { s.longitude = "18100.000"; })),
         {}},
        {"a negative latitude text drops the GGA",
         FixSentences(Second([](NmeaSecond& s) { s.latitude = "-4807.038"; })),
         {}},
        {"a satellite count that overflows drops the GGA",
         FixSentences(Second([](NmeaSecond& s) { s.satellitesUsed = "99999999999999999999"; })),
         {}},
        {"a negative fix quality drops the GGA",
         FixSentences(Second([](NmeaSecond& s) { s.quality = "-1"; })),
         {}},
        {"an altitude of infinity drops the GGA",
         FixSentences(Second([](NmeaSecond& s) { s.altitude = "inf"; })),
         {}},
        {"a course of 400 degrees drops the RMC",
         FixSentences(Second([](NmeaSecond& s) { s.course = "400.0"; })),
         {}},
        {"a negative speed drops the RMC",
         FixSentences(Second([](NmeaSecond& s) { s.speedKnots = "-3.0"; })),
         {}},
        {"a fix type of 7 drops the GSA, not the fix", GsaSentence("7", "2.5", "1.3", "2.1") + gga + rmc,
         Munich()},
    };
}

// Runs every row through open, one poll and a field-by-field comparison of the published fix.
// ASSERT_EQ on the count leaves the whole test, so after a failure there the later rows are not
// run.
TEST_F(NmeaSentenceTest, SentencesMakeTheFixTheirFieldsSay) {
    for (const SentenceCase& c : SentenceCases()) {
        SCOPED_TRACE(c.legend);
        // Each row opens the receiver anew, so that a GGA left waiting by one row cannot pair with
        // the RMC of the next.
        OpenMemory();
        FeedAndPoll(c.text);
        const Expected& e = c.expected;
        // The count must be asserted before back() is called below, which is undefined on an empty
        // vector.
        ASSERT_EQ(published.fixes.size(), e.published ? 1u : 0u);
        EXPECT_EQ(receiver.HasNewData(), e.published ? 1 : 0);
        // Nothing was published, so there are no fields to compare and no recorded fix to clear;
        // the next row's OpenMemory starts the receiver over.
        if (!e.published)
            continue;
        const GpsFix& fix = published.fixes.back();
        // Degrees are compared with a tolerance because the receiver may add degrees and minutes
        // in another order than the expectation does; 1e-9 degrees is about a tenth of a
        // millimetre on the ground.
        EXPECT_NEAR(fix.latitude, e.latitude, 1e-9);
        EXPECT_NEAR(fix.longitude, e.longitude, 1e-9);
        EXPECT_EQ(fix.quality, e.quality);
        EXPECT_EQ(fix.satellitesUsed, e.satellitesUsed);
        EXPECT_NEAR(fix.altitude, e.altitude, 1e-9);
        EXPECT_NEAR(fix.speed, e.speed, 1e-9);
        EXPECT_NEAR(fix.course, e.course, 1e-9);
        // Rows whose date or time is refused expect an empty text here while their position is
        // still checked above: a bad time does not cost the fix.
        EXPECT_EQ(JapanTimeText(fix.time), e.japanTime);
        EXPECT_EQ(fix.fixType, e.fixType);
        // Compared without tolerance: the field 2.5 has to read as the same double as the literal.
        EXPECT_EQ(fix.pdop, e.pdop);
        EXPECT_EQ(fix.hdop, e.hdop);
        EXPECT_EQ(fix.vdop, e.vdop);
        // Checks both directions: the map point is missing when the latitude is, and present when
        // the latitude is. The row with an empty latitude and a good longitude must therefore have
        // no map point either.
        EXPECT_EQ(fix.mapPoint.x == MAP_POINT_MISSING_X, e.latitude == GPS_NO_POSITION);
        // The getters read the published fix.
        EXPECT_EQ(receiver.GetLatitude(), fix.latitude);
        EXPECT_EQ(receiver.GetSpeed(), fix.speed);
        receiver.Close();
        // The record gathers fixes over the whole test, so without this the next published row
        // would count two.
        published = {};
    }
}

// The receiver's date and time are UTC, and the fix's time is Japan's, UTC + 9 h, whatever zone the host is
// set to: around New York's summer-time switches as anywhere else.
TEST_F(NmeaSentenceTest, TheFixTimeIsJapanTimeInEveryHostZone) {
    // Dates are written day, month, year: 311226 with 150000 is 15:00 on 31 December 2026, and
    // nine hours later it is midnight on 1 January 2027. The expected texts are the same for every
    // zone.
    const struct {
        const char* time;
        const char* date;
        const char* japanTime;
    } rows[] = {
        {"230000", "070326", "2026-03-08 08:00:00"},
        {"023000", "080326", "2026-03-08 11:30:00"}, // an hour that New York skips
        {"220000", "311026", "2026-11-01 07:00:00"},
        {"013000", "011126", "2026-11-01 10:30:00"}, // an hour that New York has twice
        {"150000", "311226", "2027-01-01 00:00:00"},
        {"000000", "290228", "2028-02-29 09:00:00"},
    };
    for (const char* zone : kHostZones) {
        // The object is declared outside the inner loop, so the host stays in this zone for all
        // the rows and the next zone gets an object of its own.
        const HostTimeZone host(zone);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(zone) + " " + row.date + " " + row.time);
            NmeaSecond second;
            second.time = row.time;
            second.date = row.date;
            OpenMemory();
            FeedAndPoll(FixSentences(second));
            ASSERT_EQ(published.fixes.size(), 1u);
            EXPECT_EQ(JapanTimeText(published.fixes[0].time), row.japanTime);
            std::int64_t time = 0;
            // The default second uses eight satellites and these dates lie after 2000, which is
            // what the receiver asks of a valid time.
            EXPECT_EQ(receiver.GetTime(&time), 1);
            receiver.Close();
            published = {};
        }
    }
}

// The expected point is worked out here in two steps, first the datum shift and then the
// projection to map units, and compared with the one the receiver stored in the fix.
TEST_F(NmeaSentenceTest, ThePositionBecomesTokyoDatumMapUnits) {
    OpenMemory();
    FeedAndPoll(FixSentences(Second([](NmeaSecond& s) {
        s.latitude = "3540.874"; // Tokyo station
        s.longitude = "13946.027";
    })));
    ASSERT_EQ(published.fixes.size(), 1u);
    const GpsFix& fix = published.fixes[0];
    double latitude = 0.0;
    double longitude = 0.0;
    // The shift has to come before LatLonToPoint, since it works on degrees and not on map units.
    common.JgdToTokyo(fix.latitude, fix.longitude, &latitude, &longitude);
    MapPoint tokyo{};
    common.LatLonToPoint(latitude, longitude, &tokyo);
    EXPECT_EQ(fix.mapPoint.x, tokyo.x);
    EXPECT_EQ(fix.mapPoint.y, tokyo.y);
    // The datum shift is some ten seconds of arc here: the map point is not the plain JGD2000 position.
    MapPoint unshifted{};
    common.LatLonToPoint(fix.latitude, fix.longitude, &unshifted);
    // Without this check the test would also pass if JgdToTokyo changed nothing, because both
    // sides of the comparison above use it.
    EXPECT_GT(std::abs(fix.mapPoint.y - unshifted.y), 200);
    // The fix's time, read through the receiver, is valid; the published latitude stays on JGD2000.
    std::int64_t time = 0;
    EXPECT_EQ(receiver.GetTime(&time), 1);
    EXPECT_EQ(time, fix.time);
    // 3540.874 is 35 + 40.874 / 60 degrees. The conversion for the map must leave the latitude in
    // the fix as the receiver reported it.
    EXPECT_NEAR(fix.latitude, 35.0 + 40.874 / 60.0, 1e-9);
}

// Raw sentences of receivers that speak several satellite systems, as their logs hold them, with what the
// program makes of them: 35 deg 39.76543' N, 139 deg 45.12345' E at 08:35:59 UTC on 15 December 2026.
struct TalkerCase {
    const char* legend;
    std::string text;
    bool published;
    // Stays -1 in rows without a GSA even though their GGA carries an HDOP field of 0.90: the fix
    // takes its dilutions from the GSA only.
    double hdop = -1.0;
};

// The sentences are literal text with their checksums written out, so changing a character means
// working out the checksum again. Otherwise a row would fail for its checksum and say nothing
// about the talker.
TEST_F(NmeaSentenceTest, EverySatelliteSystemsGgaRmcAndGsaMakeTheFixAsGpsOnesDo) {
    const std::string gnGga = "$GNGGA,083559.00,3539.76543,N,13945.12345,E,1,09,0.90,42.3,M,39.4,M,,*7F\r\n";
    const std::string gnRmc = "$GNRMC,083559.00,A,3539.76543,N,13945.12345,E,0.000,,151226,,,A*6B\r\n";
    // After the mode and the fix type come twelve places for satellite numbers, five of them
    // filled here; the empty ones must be counted too for 1.80, 0.90 and 1.50 to be found.
    const std::string gnGsa = "$GNGSA,A,3,05,13,15,18,20,,,,,,,,1.80,0.90,1.50*10\r\n";
    // The checksum is the exclusive or of the characters between $ and *. Putting X (58) for N
    // (4E) changes it by 16, so the GGA's 7F becomes 69; for the bare address GN, 47 xor 4E gives
    // 09. The refused rows are thus refused for their talker and not for their sum.
    const TalkerCase cases[] = {
        {"combined systems (GN)", gnGga + gnRmc, true},
        {"GLONASS (GL)",
         "$GLGGA,083559.00,3539.76543,N,13945.12345,E,1,09,0.90,42.3,M,39.4,M,,*7D\r\n"
         "$GLRMC,083559.00,A,3539.76543,N,13945.12345,E,0.000,,151226,,,A*69\r\n",
         true},
        {"Galileo (GA)",
         "$GAGGA,083559.00,3539.76543,N,13945.12345,E,1,09,0.90,42.3,M,39.4,M,,*70\r\n"
         "$GARMC,083559.00,A,3539.76543,N,13945.12345,E,0.000,,151226,,,A*64\r\n",
         true},
        {"BeiDou (GB)",
         "$GBGGA,083559.00,3539.76543,N,13945.12345,E,1,09,0.90,42.3,M,39.4,M,,*73\r\n"
         "$GBRMC,083559.00,A,3539.76543,N,13945.12345,E,0.000,,151226,,,A*67\r\n",
         true},
        {"a GPS GGA and a combined RMC",
         "$GPGGA,083559.00,3539.76543,N,13945.12345,E,1,09,0.90,42.3,M,39.4,M,,*61\r\n" + gnRmc, true},
        {"a combined GSA gives the dilutions", gnGsa + gnGga + gnRmc, true, 0.90},
        {"sentences the program does not read pass", gnGga + "$GNVTG,,T,,M,0.000,N,0.000,K,A*3D\r\n" + gnRmc,
         true},
        {"an unknown talker is not read",
         "$GXGGA,083559.00,3539.76543,N,13945.12345,E,1,09,0.90,42.3,M,39.4,M,,*69\r\n"
         "$GXRMC,083559.00,A,3539.76543,N,13945.12345,E,0.000,,151226,,,A*7D\r\n",
         false},
        {"a talker in lower case is not read",
         "$gngga,083559.00,3539.76543,N,13945.12345,E,1,09,0.90,42.3,M,39.4,M,,*5F\r\n" + gnRmc, false},
        {"an address of the talker alone is passed over", "$GN*09\r\n" + gnGga + gnRmc, true},
    };
    for (const TalkerCase& c : cases) {
        SCOPED_TRACE(c.legend);
        OpenMemory();
        FeedAndPoll(c.text);
        ASSERT_EQ(published.fixes.size(), c.published ? 1u : 0u);
        // In the lower-case row the RMC is good but has no accepted GGA before it, so there is no
        // fix to look at.
        if (c.published) {
            const GpsFix& fix = published.fixes.back();
            EXPECT_NEAR(fix.latitude, 35.0 + 39.76543 / 60.0, 1e-9);
            EXPECT_NEAR(fix.longitude, 139.0 + 45.12345 / 60.0, 1e-9);
            EXPECT_EQ(fix.satellitesUsed, 9);
            // 08:35:59 UTC plus nine hours, on the same day.
            EXPECT_EQ(JapanTimeText(fix.time), "2026-12-15 17:35:59");
            EXPECT_NE(fix.mapPoint.x, MAP_POINT_MISSING_X);
            EXPECT_EQ(fix.hdop, c.hdop);
        }
        receiver.Close();
        published = {};
    }
}

TEST_F(NmeaSentenceTest, AMultiSystemReceiversLogGivesFixesWithTheSatellitesOfEverySystem) {
    // Two seconds of a current receiver: RMC first, the position in a combined GGA, a GSA per system, the
    // GPS and GLONASS satellites in their own GSV series; the fix of a second is whole at the next RMC.
    const std::string second = "$GNRMC,083559.00,A,3539.76543,N,13945.12345,E,0.042,,151226,,,A*6D\r\n"
                               "$GNVTG,,T,,M,0.042,N,0.078,K,A*34\r\n"
                               "$GNGGA,083559.00,3539.76543,N,13945.12345,E,1,14,0.78,42.3,M,39.4,M,,*75\r\n"
                               "$GNGSA,A,3,05,13,15,18,20,23,24,29,,,,,1.32,0.78,1.07*11\r\n"
                               "$GNGSA,A,3,67,68,77,78,83,84,,,,,,,1.32,0.78,1.07*12\r\n"
                               "$GPGSV,3,1,10,05,62,213,44,13,48,058,40,15,27,108,35,18,35,289,41*7B\r\n"
                               "$GPGSV,3,2,10,20,11,148,28,23,19,322,33,24,70,079,46,29,44,196,43*79\r\n"
                               "$GPGSV,3,3,10,193,56,173,45,194,67,191,47*73\r\n"
                               "$GLGSV,2,1,06,67,31,048,35,68,72,339,42,77,21,180,30,78,55,236,39*66\r\n"
                               "$GLGSV,2,2,06,83,44,317,37,84,13,262,*61\r\n"
                               "$GNGLL,3539.76543,N,13945.12345,E,083559.00,A,A*71\r\n";
    OpenMemory();
    // The GGA comes after the RMC, so it waits for the RMC at the head of the next poll. Three
    // polls therefore give two fixes: the first poll completes none, the second and third one
    // each.
    for (int poll = 0; poll < 3; ++poll)
        FeedAndPoll(second);
    ASSERT_EQ(published.fixes.size(), 2u);
    for (const GpsFix& fix : published.fixes) {
        EXPECT_NEAR(fix.latitude, 35.0 + 39.76543 / 60.0, 1e-9);
        EXPECT_EQ(fix.satellitesUsed, 14);
        EXPECT_EQ(fix.fixType, 3);
        EXPECT_EQ(fix.hdop, 0.78);
        EXPECT_NEAR(fix.speed, 0.042 * 1.852, 1e-9);
        EXPECT_NE(fix.mapPoint.x, MAP_POINT_MISSING_X);
        // Ten GPS and six GLONASS satellites, each number taken from its own GSV series. The 14
        // above is another count, the satellites used, and comes from the GGA.
        EXPECT_EQ(fix.satellitesInView, 16);
    }
    GpsSatellite all[GPS_SATELLITE_SLOTS] = {};
    // Index -1 asks for the whole table; the return value is the number of entries. The buffer
    // needs room for GPS_SATELLITE_SLOTS of them.
    ASSERT_EQ(receiver.GetSatellites(all, -1), 16);
    EXPECT_STREQ(all[0].prn, "05");
    EXPECT_STREQ(all[9].prn, "194");
    // GPS fills entries 0 to 9, so the first GLONASS satellite stands at entry 10 and the sixth at
    // 15.
    EXPECT_STREQ(all[10].prn, "67");
    EXPECT_EQ(all[10].snr, 35);
    EXPECT_STREQ(all[15].prn, "84");
    // The last GSV block ends in an empty SNR field, which is read as 0; the entry itself is kept.
    EXPECT_EQ(all[15].snr, 0);
    EXPECT_EQ(receiver.GetSignalLevel(), 3);
}

TEST_F(NmeaSentenceTest, SentencesCutBetweenPollsAreJoinedAndABurstGivesOneCallback) {
    OpenMemory();
    const std::string second = FixSentences(Second());
    // Holding back the last 25 characters makes the first poll end inside the RMC, so the fix
    // cannot be complete before the second poll.
    const std::size_t cut = second.size() - 25;
    FeedAndPoll(second.substr(0, cut));
    EXPECT_TRUE(published.fixes.empty());
    FeedAndPoll(second.substr(cut));
    ASSERT_EQ(published.fixes.size(), 1u);

    // Two seconds buffered into one poll: one callback, with the later fix.
    FeedAndPoll(second + FixSentences(Second([](NmeaSecond& s) {
                    s.time = "123520";
                    s.latitude = "4807.040";
                })));
    // The total is two and not three: the burst of two seconds added a single entry.
    ASSERT_EQ(published.fixes.size(), 2u);
    // Polls are counted from 1. Poll 1 brought half a sentence and no fix, poll 2 the rest, poll 3
    // the burst.
    EXPECT_EQ(published.pollOfFix, (std::vector<int>{2, 3}));
    EXPECT_EQ(JapanTimeText(published.fixes[1].time), "2024-03-23 21:35:20");
    EXPECT_NEAR(published.fixes[1].latitude, 48.0 + 7.040 / 60.0, 1e-9);
    // Polls without a fix do not call back, and the new-data flag stays until the receiver is opened again.
    FeedAndPoll(GgaSentence(Second()));
    EXPECT_EQ(published.fixes.size(), 2u);
    EXPECT_EQ(receiver.HasNewData(), 1);
    // Opening again clears the flag and the position that the getters return, although no Close
    // came first.
    OpenMemory();
    EXPECT_EQ(receiver.HasNewData(), 0);
    EXPECT_EQ(receiver.GetLatitude(), GPS_NO_POSITION);
}

// A fix needs both sentences, so each missing fix below shows that the overlong GGA was not taken:
// the RMC behind it is a good one.
TEST_F(NmeaSentenceTest, LinesTooLongForASentenceAreDroppedEvenWhenTheirChecksumHolds) {
    OpenMemory();
    // A GGA padded with empty fields to 2000 characters, its checksum made to match.
    const std::string padded = NmeaSentence(GgaBody(Second()) + std::string(2000, ','));
    const std::string rmc = RmcSentence(Second());
    FeedAndPoll(padded + rmc);
    EXPECT_TRUE(published.fixes.empty());
    // Cut over two polls it is dropped too, and so is the rest of it in the second poll.
    FeedAndPoll(padded.substr(0, 1500));
    FeedAndPoll(padded.substr(1500) + rmc);
    EXPECT_TRUE(published.fixes.empty());
    // Text that never ends its line is not kept past the bound; the next lines read as before.
    for (int i = 0; i < 50; ++i)
        FeedAndPoll(std::string(700, 'x'));
    // The leading CR LF closes the line of 50 x 700 = 35000 characters, so that the GGA starts a
    // line of its own. Without it the GGA would be part of the dropped text.
    FeedAndPoll("\r\n" + FixSentences(Second()));
    EXPECT_EQ(published.fixes.size(), 1u);
}

// Makes satellites whose values give away their place: entry i has number i + 1, elevation 10 + i,
// azimuth 100 + i and SNR 30 + i, with the SNR left empty at i = 2, 5, 8 and so on. For the
// largest count used, 40, they end at 49, 139 and 69, still within the ranges the receiver takes.
std::vector<NmeaSatellite> Satellites(int count) {
    std::vector<NmeaSatellite> satellites;
    for (int i = 0; i < count; ++i)
        satellites.push_back({std::to_string(i + 1), std::to_string(10 + i), std::to_string(100 + i),
                              i % 3 == 2 ? "" : std::to_string(30 + i)});
    return satellites;
}

// Puts the sentences of a series into one text in their order, so that a single poll receives all
// of them.
std::string Joined(const std::vector<std::string>& sentences) {
    std::string text;
    for (const auto& s : sentences)
        text += s;
    return text;
}

TEST_F(NmeaSentenceTest, EachSystemsSatellitesFollowTheOnesBeforeAsFarAsTheTableHolds) {
    OpenMemory();
    // Twenty GPS and sixteen GLONASS satellites: the count says 36, the table keeps the first twelve of
    // GLONASS after the GPS ones.
    std::vector<NmeaSatellite> glonass = Satellites(16);
    // Moves the numbers 1 to 16 up to 65 to 80, so that an entry's number tells which system it
    // came from.
    for (NmeaSatellite& satellite : glonass)
        satellite.prn = std::to_string(64 + std::stoi(satellite.prn));
    const std::string gps = Joined(GsvSentences(Satellites(20)));
    const std::string gl = Joined(GsvSentences(glonass, {}, "GL"));
    FeedAndPoll(gps + gl + FixSentences(Second([](NmeaSecond& s) { s.talker = "GN"; })));
    GpsSatellite all[GPS_SATELLITE_SLOTS] = {};
    EXPECT_EQ(receiver.GetSatellitesInView(), 36);
    // 36 were announced but 32 fit: twenty GPS entries and then the GLONASS numbers 65 to 76, the
    // last at entry 31.
    ASSERT_EQ(receiver.GetSatellites(all, -1), 32);
    EXPECT_STREQ(all[19].prn, "20");
    EXPECT_STREQ(all[20].prn, "65");
    EXPECT_STREQ(all[31].prn, "76");

    // Without a fix between them the systems come round again: the first one starts the table anew.
    FeedAndPoll(gps + gl + gps + gl + FixSentences(Second()));
    EXPECT_EQ(receiver.GetSatellitesInView(), 36);
    ASSERT_EQ(receiver.GetSatellites(all, -1), 32);
    EXPECT_STREQ(all[20].prn, "65");

    // Galileo alone after a fix starts at the first entry.
    FeedAndPoll(Joined(GsvSentences(Satellites(3), {}, "GA")) + FixSentences(Second()));
    EXPECT_EQ(receiver.GetSatellitesInView(), 3);
    ASSERT_EQ(receiver.GetSatellites(all, -1), 3);
    EXPECT_STREQ(all[0].prn, "1");
}

// A GSV holds four satellites, so these counts make one, one, three and four sentences; 3 and 9
// end in a sentence that is not full, 4 and 16 in a full one.
TEST_F(NmeaSentenceTest, GsvTablesOfOneToFourSentencesFillTheSatellitesInView) {
    for (const int count : {3, 4, 9, 16}) {
        SCOPED_TRACE(count);
        OpenMemory();
        FeedAndPoll(Joined(GsvSentences(Satellites(count))) + FixSentences(Second()));
        ASSERT_EQ(published.fixes.size(), 1u);
        const GpsFix& fix = published.fixes[0];
        EXPECT_EQ(fix.satellitesInView, count);
        GpsSatellite all[GPS_SATELLITE_SLOTS] = {};
        // Asserted because the loop below reads count entries, and entries the call did not fill
        // would only give misleading failures.
        ASSERT_EQ(receiver.GetSatellites(all, -1), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_STREQ(all[i].prn, std::to_string(i + 1).c_str());
            EXPECT_EQ(all[i].elevation, 10 + i);
            EXPECT_EQ(all[i].azimuth, 100 + i);
            EXPECT_EQ(all[i].snr, i % 3 == 2 ? 0 : 30 + i); // an empty SNR is 0
        }
        GpsSatellite one{};
        // With an index of 0 or more the call writes that single entry and returns 1; outside the
        // table it returns 0.
        EXPECT_EQ(receiver.GetSatellites(&one, count - 1), 1);
        EXPECT_EQ(one.azimuth, 100 + count - 1);
        // Valid indexes end at count - 1, so count is the first one refused. Below zero only -1
        // has a meaning, and -2 is refused as well.
        EXPECT_EQ(receiver.GetSatellites(&one, count), 0);
        EXPECT_EQ(receiver.GetSatellites(&one, -2), 0);
        receiver.Close();
        published = {};
    }
}

TEST_F(NmeaSentenceTest, GsvMessageNumbersPlaceTheBlocksAndTheTableHoldsThirtyTwo) {
    OpenMemory();
    // Message 2 alone fills entries 4 to 7.
    const auto twelve = GsvSentences(Satellites(12));
    // Entries are placed by message number, not by order of arrival: message 2 starts at (2 - 1) x
    // 4 = 4, although message 1 never came.
    FeedAndPoll(twelve[1] + FixSentences(Second()));
    GpsSatellite all[GPS_SATELLITE_SLOTS] = {};
    // The size follows the announced count, so twelve entries are returned while only four of them
    // hold a satellite; the others have an empty prn.
    ASSERT_EQ(receiver.GetSatellites(all, -1), 12);
    EXPECT_STREQ(all[3].prn, "");
    EXPECT_STREQ(all[4].prn, "5");
    EXPECT_STREQ(all[7].prn, "8");
    EXPECT_STREQ(all[8].prn, "");

    // Forty in view: the count says 40, the table keeps the first 32.
    FeedAndPoll(Joined(GsvSentences(Satellites(40))) + FixSentences(Second()));
    EXPECT_EQ(receiver.GetSatellitesInView(), 40);
    // The number of entries is the smaller of the announced 40 and the 32 places, while
    // GetSatellitesInView goes on reporting 40.
    EXPECT_EQ(receiver.GetSatellites(all, -1), 32);
    EXPECT_STREQ(all[31].prn, "32");
    GpsSatellite one{};
    // Single entries are bounded by the table and not by the count: 32 is refused although 40 are
    // in view.
    EXPECT_EQ(receiver.GetSatellites(&one, 32), 0);

    // A prn longer than three characters is cut.
    FeedAndPoll(Joined(GsvSentences({{"1234", "10", "20", "30"}})) + FixSentences(Second()));
    ASSERT_EQ(receiver.GetSatellites(&one, 0), 1);
    EXPECT_STREQ(one.prn, "123");
}

// Starts from a good table of six and sends broken GSV sentences, each followed by a good fix. The
// six must still be there after every one, which also shows that the rows do not disturb each
// other.
TEST_F(NmeaSentenceTest, GsvOutOfRangeIsDroppedWholeAndAFixWithoutGsvKeepsTheLastTable) {
    OpenMemory();
    FeedAndPoll(Joined(GsvSentences(Satellites(6))) + FixSentences(Second()));
    ASSERT_EQ(receiver.GetSatellitesInView(), 6);
    struct Bad {
        const char* legend;
        // The part between $ and *. NmeaSentence adds a matching checksum, so the value out of
        // range is the only reason to drop the sentence. The count 4294967300 is 2^32 + 4 and
        // would pass for 4 if it were cut to 32 bits.
        std::string body;
    } bad[] = {
        {"negative message number", "GPGSV,1,-1,04,1,11,101,41,2,12,102,42"},
        {"huge message number", "GPGSV,1,99999999999,04,1,11,101,41"},
        {"negative count in view", "GPGSV,1,1,-4,1,11,101,41"},
        {"huge count in view", "GPGSV,1,1,4294967300,1,11,101,41"},
        {"SNR of 150 in the second block", "GPGSV,1,1,04,1,11,101,41,2,12,102,150"},
        {"elevation of 91", "GPGSV,1,1,04,1,91,101,41"},
        {"negative azimuth", "GPGSV,1,1,04,1,11,-5,41"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.legend);
        FeedAndPoll(NmeaSentence(b.body) + FixSentences(Second()));
        // Nothing of the sentence was taken, so the publication keeps the last table.
        GpsSatellite all[GPS_SATELLITE_SLOTS] = {};
        ASSERT_EQ(receiver.GetSatellites(all, -1), 6);
        // The bad sentences bring elevation 11 for their first satellite, the old table has 10. In
        // the row with the SNR of 150 the first block is good, so 10 here shows that the blocks
        // before the bad one were not stored either.
        EXPECT_EQ(all[0].elevation, 10);
        EXPECT_EQ(all[1].snr, 31);
    }
    // A fix with a GSV before it takes the new table, and one after leaves the table to the next fix.
    FeedAndPoll(Joined(GsvSentences(Satellites(2))) + FixSentences(Second()));
    EXPECT_EQ(receiver.GetSatellitesInView(), 2);
    // The five satellites come after the RMC that completed the fix, so the published table still
    // has two.
    FeedAndPoll(FixSentences(Second()) + Joined(GsvSentences(Satellites(5))));
    EXPECT_EQ(receiver.GetSatellitesInView(), 2);
    // This fix has no GSV of its own and publishes the five that were waiting.
    FeedAndPoll(FixSentences(Second()));
    EXPECT_EQ(receiver.GetSatellitesInView(), 5);
}

// Such a sentence is accepted but has no place for its blocks. The count is taken, the entries
// stay empty, and the earlier table is no longer shown.
TEST_F(NmeaSentenceTest, GsvWithMessageNumberZeroOrEmptyTakesTheCountAndStoresNoBlock) {
    struct Case {
        const char* legend;
        // In the last row message 0 carries satellites 7 to 10 and message 1 carries 21 to 23, so
        // entry 0 tells which of the two was stored.
        std::string sentences;
        int inView;
        const char* firstPrn; // of the published table
    } cases[] = {
        {"message number 0", NmeaSentence("GPGSV,1,0,04,1,11,101,41,2,12,102,42"), 4, ""},
        {"empty message number", NmeaSentence("GPGSV,1,,02,1,11,101,41,2,12,102,42"), 2, ""},
        // The four blocks of message 0 are read past, so a following message 1 fills the table from entry 0.
        {"message 0 then message 1",
         NmeaSentence("GPGSV,1,0,03,7,11,101,41,8,12,102,42,9,13,103,43,10,14,104,44") +
             NmeaSentence("GPGSV,1,1,03,21,15,105,45,22,16,106,46,23,17,107,47"),
         3, "21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        OpenMemory();
        // Publishes six satellites first, so that there is an old table whose entry 0 has the
        // number 1.
        FeedAndPoll(Joined(GsvSentences(Satellites(6))) + FixSentences(Second()));
        FeedAndPoll(c.sentences + FixSentences(Second()));
        // The sentence counts as received: the publication takes its count, not the earlier table.
        EXPECT_EQ(receiver.GetSatellitesInView(), c.inView);
        GpsSatellite all[GPS_SATELLITE_SLOTS] = {};
        // The size is the announced count even where no block was stored, as with the 4 of the
        // first row.
        ASSERT_EQ(receiver.GetSatellites(all, -1), c.inView);
        EXPECT_STREQ(all[0].prn, c.firstPrn);
        // Number 1 would come either from the old table or, in the first two rows, from the
        // sentence's own first block; neither may show up.
        for (int i = 0; i < c.inView; ++i)
            EXPECT_NE(std::string(all[i].prn), "1") << i;
        receiver.Close();
    }
}

// A GSA of type 2 gives level 1 even with quality 0, and type 3 gives 2 with six satellites and 3
// with seven. Without a GSA, or with type 1, quality 0 gives 0; otherwise the satellites decide: 2
// give 0, 3 and 5 give 1, 6 and 9 give 2, 10 give 3.
TEST_F(NmeaSentenceTest, ReceptionLevelFollowsFixTypeThenQualityAndSatellites) {
    struct Level {
        const char* fixType; // of a GSA before the fix; null: no GSA
        const char* quality;
        const char* used;
        int level;
    } levels[] = {
        {"2", "0", "00", 1},     {"3", "1", "06", 2},     {"3", "1", "07", 3},     {nullptr, "0", "12", 0},
        {nullptr, "1", "02", 0}, {nullptr, "1", "05", 1}, {nullptr, "1", "06", 2}, {nullptr, "1", "09", 2},
        {nullptr, "1", "10", 3}, {"1", "2", "03", 1},
    };
    for (const Level& l : levels) {
        SCOPED_TRACE(std::string(l.fixType ? l.fixType : "-") + " " + l.quality + " " + l.used);
        OpenMemory();
        NmeaSecond second;
        second.quality = l.quality;
        second.satellitesUsed = l.used;
        // The GSA has to stand before the fix, since the RMC at the end of the fix publishes what
        // has been gathered so far. The empty std::string gives both branches of the conditional
        // the same type.
        FeedAndPoll((l.fixType ? GsaSentence(l.fixType, "2.0", "1.0", "1.5") : std::string()) +
                    FixSentences(second));
        EXPECT_EQ(receiver.GetSignalLevel(), l.level);
        receiver.Close();
    }
}

// A fix can be published and still have no valid time: with no satellites used or no date, GetTime
// returns 0.
TEST_F(NmeaSentenceTest, TheTimeIsValidFrom2000WithSatellitesUsed) {
    struct TimeCase {
        const char* legend;
        const char* date;
        const char* used;
        int valid;
    } cases[] = {
        {"a time with satellites", "230324", "08", 1},
        {"no satellites used", "230324", "00", 0},
        {"no date", "", "08", 0},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.legend);
        OpenMemory();
        NmeaSecond second;
        second.date = c.date;
        second.satellitesUsed = c.used;
        FeedAndPoll(FixSentences(second));
        // The starting value is one that no valid row can return, so finding -5 again shows that
        // GetTime leaves the caller's variable alone when it returns 0.
        std::int64_t time = -5;
        EXPECT_EQ(receiver.GetTime(&time), c.valid);
        // In a valid row GetTime must hand out exactly the time stored in the last published fix.
        EXPECT_EQ(time, c.valid ? published.fixes.back().time : -5);
        receiver.Close();
        published = {};
    }
}

// Works like strtok: a text starts a new run, and null goes on from where the last call stopped,
// so the calls depend on their order and two texts cannot be read in turns. Unlike strtok it
// returns empty fields. The text is a char array here and not a pointer to a literal.
TEST(NmeaFieldTokenizer, FieldsEndAtCommasAndTheStarAndNeverPassTheLineFeed) {
    char text[] = "$GPGSA,A,,3*2B\r\n$GPGGA,1\n";
    EXPECT_STREQ(CGpsReceiver::NextField(text), "$GPGSA");
    EXPECT_STREQ(CGpsReceiver::NextField(nullptr), "A");
    EXPECT_STREQ(CGpsReceiver::NextField(nullptr), ""); // an empty field is a field
    EXPECT_STREQ(CGpsReceiver::NextField(nullptr), "3");
    EXPECT_EQ(CGpsReceiver::NextField(nullptr), nullptr); // the checksum digits are no field
    // Asking again after the end gives null again; the GPGGA behind the line feed is not reached
    // without a new start.
    EXPECT_EQ(CGpsReceiver::NextField(nullptr), nullptr);
    char unfinished[] = "$GPRMC,12";
    EXPECT_STREQ(CGpsReceiver::NextField(unfinished), "$GPRMC");
    // The 12 has neither a comma nor a star behind it, so it may be only the beginning of a field
    // and is not returned.
    EXPECT_EQ(CGpsReceiver::NextField(nullptr), nullptr);
}

} // namespace
