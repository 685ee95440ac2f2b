/*
 * Checks that a bounded file reader accepts only ranges that fit inside the file, using ten bytes
 * on a temporary device; opening, range queries, reads and closing run in order on one object.
 */
#include "common/bounded_file.h"
#include "tests/fixtures/temp_device.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(BoundedFile, ReadsOnlyWhatLiesInsideTheFile) {
    CTempDevice device;
    device.WriteFile(u"\\Storage Card\\ten.bin", std::string("0123456789", 10));
    CBoundedFile file;
    EXPECT_FALSE(file.Open(u"\\Storage Card\\missing.bin"));
    EXPECT_FALSE(file.Open(u"")); // names no file
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(u"\\Storage Card\\ten.bin"));
    EXPECT_EQ(file.GetLength(), 10u);

    struct Case {
        std::int64_t position;
        std::int64_t count;
        std::uint64_t size;
        bool holds;
    };
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    // A range holds when position + count * size is at most 10: 4 + 3 * 2 = 10 fits, 4 + 4 * 2 =
    // 12 does not. An empty range may start at 10 but not at 11, and the huge values must not pass
    // by overflowing.
    const Case cases[] = {
        {0, 1, 10, true},     {0, 2, 5, true},     {8, 1, 2, true},   {10, 0, 4, true},
        {8, 1, 3, false},     {11, 0, 1, false},   {-1, 1, 1, false}, {0, -1, 1, false},
        {0, huge, 12, false}, {huge, 1, 1, false}, {4, 3, 2, true},   {4, 4, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.Holds(c.position, c.count, c.size), c.holds)
            << c.position << " " << c.count << " x " << c.size;
    }

    char bytes[4] = {};
    ASSERT_TRUE(file.ReadAt(6, bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "6789");
    // Four bytes from 7 would need byte 10, but the last is 9.
    EXPECT_FALSE(file.ReadAt(7, bytes, 4));
    EXPECT_FALSE(file.ReadAt(-2, bytes, 1));
    CString text;
    ASSERT_TRUE(file.ReadTextAt(0, 5, &text)); // an odd last byte is no character
    EXPECT_EQ(text.GetLength(), 2);
    EXPECT_FALSE(file.ReadTextAt(9, 2, &text));

    file.Close();
    EXPECT_FALSE(file.ReadAt(0, bytes, 1));
    EXPECT_EQ(file.GetLength(), 0u);
}

} // namespace
