#include "engine/telephone_data.h"
#include "platform/base/exceptions.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/telephone_file_writer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr const char16_t* TEL_PATH = u"\\Storage Card\\tel_data\\tel.dat";

const std::vector<TelSubscriberDesc> SUBSCRIBERS = SampleTelSubscribers();

class TelTest : public testing::Test {
protected:
    std::unique_ptr<CTel> Open(const TelFileDesc& layout) {
        WriteTelFile(m_Device, TEL_PATH, layout);
        return std::make_unique<CTel>(nullptr, TEL_PATH);
    }

    CTempDevice m_Device;
};

TEST_F(TelTest, EveryNumberOfTheIndexIsFoundWithItsRecord) {
    const auto reader = Open({SUBSCRIBERS});
    for (const TelSubscriberDesc& subscriber : SUBSCRIBERS) {
        SCOPED_TRACE(subscriber.number);
        TelRecord record;
        ASSERT_EQ(reader->FindNumber(subscriber.number, &record), 1);
        EXPECT_EQ(record.position.x, subscriber.position.x);
        EXPECT_EQ(record.position.y, subscriber.position.y);
        EXPECT_EQ(record.name, CString(subscriber.name));
        EXPECT_EQ(record.address, CString(subscriber.address));
        EXPECT_EQ(record.attrByte, subscriber.attrByte);
        EXPECT_EQ(record.attrWord, subscriber.attrWord);
    }
}

TEST_F(TelTest, NumbersNotInTheIndexLeaveTheRecordUntouched) {
    const auto reader = Open({SUBSCRIBERS});
    for (const std::uint64_t number :
         {std::uint64_t{0}, std::uint64_t{312345677}, std::uint64_t{312345679}, std::uint64_t{0x300000005},
          std::uint64_t{0x000000005}, std::uint64_t{99999999999 + 1}, ~std::uint64_t{0}}) {
        TelRecord record;
        record.name = u"該当データはありません";
        record.position = {1, 2};
        EXPECT_EQ(reader->FindNumber(number, &record), 0) << number;
        EXPECT_EQ(record.name, u"該当データはありません");
        EXPECT_EQ(record.position.x, 1);
    }
    // An index of one entry, and an empty one.
    TelRecord record;
    EXPECT_EQ(Open({{SUBSCRIBERS[1]}})->FindNumber(312345678, &record), 1);
    EXPECT_EQ(Open({{SUBSCRIBERS[1]}})->FindNumber(9012345678, &record), 0);
    EXPECT_EQ(Open({})->FindNumber(312345678, &record), 0);
}

TEST_F(TelTest, MissingShortAndDamagedFiles) {
    // A missing file makes a reader that finds nothing; a file shorter than its header cannot be read.
    TelRecord record;
    CTel missing(nullptr, u"\\Storage Card\\tel_data\\missing.dat");
    EXPECT_EQ(missing.FindNumber(312345678, &record), 0);
    EXPECT_EQ(missing.OpenFile(u"\\Storage Card\\tel_data\\missing.dat"), -1);
    EXPECT_THROW(Open({SUBSCRIBERS, std::nullopt, 79}), CUserException);
    EXPECT_EQ(missing.OpenFile(TEL_PATH), 0);

    // Counts beyond the file are cut to the entries it holds; records cut short are not found.
    EXPECT_EQ(Open({SUBSCRIBERS, 0xffffffff, 80})->FindNumber(312345678, &record), 0);
    const std::size_t indexEnd = 80 + SUBSCRIBERS.size() * 12;
    EXPECT_EQ(Open({SUBSCRIBERS, 0xffffffff, indexEnd + 13 + 4})->FindNumber(9012345678, &record), 0);
    // The record of the first subscriber is whole up to its last byte only.
    const std::size_t firstRecordEnd = indexEnd + 13 + (4 + 14) * 2;
    EXPECT_EQ(Open({SUBSCRIBERS, std::nullopt, firstRecordEnd - 1})->FindNumber(9012345678, &record), 0);
    EXPECT_EQ(Open({SUBSCRIBERS, std::nullopt, firstRecordEnd})->FindNumber(9012345678, &record), 1);
    EXPECT_EQ(record.address, u"東京都港区芝公園１－５－２５");

    // A record offset beyond the file.
    LeBytes bytes = TelFileBytes({SUBSCRIBERS});
    PatchLe(bytes, 80 + 8, std::uint32_t{0xfffffff0}); // the smallest number's entry
    m_Device.WriteFile(TEL_PATH, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(CTel(nullptr, TEL_PATH).FindNumber(312345678, &record), 0);
}

} // namespace
