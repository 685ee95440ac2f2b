// A GPS receiver whose published fixes a test records, and the texts that show a fix's time.
#pragma once

#include "common/japan_clock.h"
#include "common/navi_common.h"
#include "engine/gps_receiver.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// The Japan time of a fix, "YYYY-MM-DD hh:mm:ss"; empty for the no-data time 0.
inline std::string JapanTimeText(std::int64_t time) {
    CalendarFields japan;
    if (time == 0 || !JapanFieldsOf(time, &japan))
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", japan.year, japan.month, japan.day,
                  japan.hour, japan.minute, japan.second);
    return text;
}

// Every fix that the receiver hands to its callback, in order, and the poll it came in.
struct PublishedFixes {
    std::vector<GpsFix> fixes;
    int polls = 0;
    std::vector<int> pollOfFix;

    static void Record(void* self, GpsFix* fix) {
        auto* record = static_cast<PublishedFixes*>(self);
        record->fixes.push_back(*fix);
        record->pollOfFix.push_back(record->polls);
    }
};

class GpsReceiverTest : public testing::Test {
protected:
    CNaviCommon common;
    CGpsReceiver receiver{&common};
    PublishedFixes published;

    // Opens the receiver on the memory feed, without a log.
    void OpenMemory() {
        ASSERT_EQ(receiver.Open(u"memory", u"", &PublishedFixes::Record, &published, 4800, 8, 0, 0), 1);
    }
    // Feeds the text and polls once.
    void FeedAndPoll(std::string_view text) {
        receiver.FeedText(text.data(), static_cast<int>(text.size()));
        Poll();
    }
    void Poll() {
        ++published.polls;
        receiver.Poll();
    }
};
