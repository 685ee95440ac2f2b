// A GPS receiver plugged in as a user plugs one in: the factory settings name its port ("COM1:"), the host
// maps that name to a serial device, and the program, started on a new device, reads the receiver from the
// first start; without a mapping it runs on, waiting for satellites as a device without a receiver does.
#include "common/gps_fix.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/nmea_fix_sentences.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/pseudo_terminal.h"
#include "tests/program/program_run.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace program_taps;

// A place on a street of the sample city, where the receiver stands.
constexpr MapPoint kCityStreet{4000, 5000};

class ReceiverJourneyTest : public CProgramRunTest {
protected:
    CPictureFolder pictures{"receiver_journey"};
    std::string Picture(const char* name) const { return (pictures / name).string(); }
};

TEST_F(ReceiverJourneyTest, AReceiverOnThePortOfTheFactorySettingsPlacesTheCarFromTheFirstStart) {
    // The device speaks on a terminal that the port name is mapped to, as MAPLARK_COM1 maps it: a fix each
    // poll of the receiver once the program has opened the port.
    CPseudoTerminal receiver(u"COM1:");
    CNaviCommon common;
    CFixTrack track(common, {.periodMs = 500});
    track.Drive({kCityStreet, MapPoint{kCityStreet.x + 1, kCityStreet.y}}, 1.0).Stand(20);
    std::size_t next = 0;
    const auto speak = [&](int fixes) {
        for (int i = 0; i < fixes; ++i) {
            fe->Then([&] { receiver.Send(SentencesOf(track.Fixes().at(next++).fix)); });
            fe->Wait(500);
        }
    };

    // The map shows the receiver's signal and keeps its position; 現在地 then follows the receiver.
    ToTheMap();
    speak(4);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(View()->GetEngine()->IsGpsRunning(), 1) << "the receiver of the factory port is read";
        EXPECT_GT(MainMap()->m_GpsLevel, 0);
        EXPECT_NEAR(MainMap()->m_GpsPoint.x, kCityStreet.x, 20);
        EXPECT_NEAR(MainMap()->m_GpsPoint.y, kCityStreet.y, 20);
    });
    Tap(kNowPosition);
    speak(8);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_TRACKING);
        EXPECT_NEAR(MainMap()->m_MapCenter.x, kCityStreet.x, 20) << "the map stands at the receiver's place";
        EXPECT_NEAR(MainMap()->m_MapCenter.y, kCityStreet.y, 20);
    });
    fe->Shot(Picture("journey_receiver_car.png"));
    Tap(kMapMenu);
    Tap(kMenuEnd);
    EXPECT_EQ(Run(), 0);
}

TEST_F(ReceiverJourneyTest, WithoutADeviceForThePortTheProgramRunsAsWithoutAReceiver) {
    if (std::getenv("MAPLARK_COM1") != nullptr)
        GTEST_SKIP() << "the host maps COM1: to a device for this run";
    ToTheMap();
    fe->Wait(3000);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(View()->GetEngine()->IsGpsRunning(), 0);
        EXPECT_EQ(MainMap()->m_GpsLevel, 0);
        EXPECT_EQ(MainMap()->m_GpsPoint.x, MAP_POINT_MISSING_X) << "no position without a receiver";
    });
    Tap(kMapMenu);
    Tap(kMenuEnd);
    EXPECT_EQ(Run(), 0);
}

} // namespace
