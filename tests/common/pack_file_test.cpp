/*
 * Checks the reading of packed archives: the tests lay out an archive with WritePackArchive, put
 * it on a temporary device and open it with CPackFile. A look-up answers a stream, an offset and a
 * size, and the caller then reads the bytes from that stream itself. What can be found follows the
 * latest opening, so an archive has to be written before it is opened. Damaged archives, failed
 * look-ups and sizes reaching past the end are covered as well.
 */
#include "common/pack_file.h"
#include "platform/base/exceptions.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/pack_archive_writer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char16_t kArchive[] = u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT";

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class PackFileTest : public ::testing::Test {
protected:
    void Write(const PackArchiveDesc& layout) {
        const std::vector<std::uint8_t> bytes = WritePackArchive(layout);
        m_Device.WriteFile(kArchive, std::string(bytes.begin(), bytes.end()));
    }

    // The member's bytes read the way the archive's readers do: seek to the offset on the shared stream.
    static std::string ReadMember(const CPackFile& archive, const CString& name) {
        FILE* file = nullptr;
        std::int32_t offset = 0;
        std::int32_t size = 0;
        if (archive.Find(name, file, offset, size) != 0) {
            return "<absent>";
        }
        // The string starts as zero bytes, so a read that falls short leaves them in and the
        // comparison fails.
        std::string bytes(static_cast<std::size_t>(size), '\0');
        std::fseek(file, offset, SEEK_SET);
        std::fread(bytes.data(), 1, bytes.size(), file);
        return bytes;
    }

    // GoogleTest builds the fixture anew for each test and destroys it after the test's locals, so
    // an open archive goes away before the device that holds it.
    CTempDevice m_Device;
};

// A forty-character name, stored without a terminator.
const std::u16string kLongName = u"abcdefghijklmnopqrstuvwxyz0123456789.bmp";

} // namespace

TEST_F(PackFileTest, FindsMembersByBisectionOverTheStoredByteOrder) {
    // U+0100 is stored as the bytes 00 01 and sorts before U+00FF (FF 00): the directory is ordered by bytes,
    // not by characters, and the look-up must follow it.
    Write({{{u"b.bmp", Bytes("bee"), {}, {}},
            {u"A.BMP", Bytes("ay"), {}, {}},
            {u"d.bmp", Bytes("dee"), {}, {}},
            {u"\u00ff.bmp", Bytes("y-umlaut"), {}, {}},
            {u"\u0100.bmp", Bytes("a-macron"), {}, {}},
            {kLongName, Bytes("long"), {}, {}},
            {u"案内.bmp", Bytes("annai"), {}, {}}},
           {}});
    const CPackFile archive(kArchive);
    ASSERT_EQ(archive.GetCount(), 7);

    const struct {
        const char16_t* name;
        const char* expected;
    } cases[] = {
        {u"a.bmp", "ay"},  // stored lower-cased, sorts first among the letters
        {u"B.Bmp", "bee"}, // any case finds it
        {u"d.bmp", "dee"}, //
        {u"\u00ff.bmp", "y-umlaut"},
        {u"\u0100.bmp", "a-macron"},
        {u"案内.bmp", "annai"},  // sorts last
        {u"c.bmp", "<absent>"},  // between two entries
        {u"0.bmp", "<absent>"},  // before the first
        {u"zz.bmp", "<absent>"}, // after the last
        {u"", "<absent>"},
        {u"abcdefghijklmnopqrstuvwxyz0123456789.bmpEXTRA", "long"}, // compared by its first 40 characters
        {u"abcdefghijklmnopqrstuvwxyz0123456789.bm", "<absent>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.name).Str().size());
        EXPECT_EQ(ReadMember(archive, c.name), c.expected);
    }

    // Starts as a pointer that is not null, so that the check below proves Find clears it on
    // failure; it is never dereferenced.
    FILE* file = reinterpret_cast<FILE*>(1);
    std::int32_t offset = 0;
    std::int32_t size = 0;
    EXPECT_EQ(archive.Find(u"c.bmp", file, offset, size), -1);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(archive.FindMember(u"d.bmp", file, offset), 0);
    EXPECT_NE(file, nullptr);
}

TEST_F(PackFileTest, EntriesComeInDirectoryOrderWithTheirStoredNames) {
    Write({{{u"b.wav", Bytes("22"), {}, {}},
            {kLongName, Bytes("4444"), {}, {}},
            {u"a.wav", Bytes("1"), {}, {}}},
           {}});
    const CPackFile archive(kArchive);
    std::vector<std::pair<std::u16string, std::int32_t>> entries;
    for (std::int32_t i = 0; i < archive.GetCount(); ++i) {
        FILE* file = nullptr;
        CString name;
        std::int32_t offset = 0;
        std::int32_t size = 0;
        ASSERT_EQ(archive.GetEntry(i, file, name, offset, size), 0);
        EXPECT_NE(file, nullptr);
        // The forty-character name has no terminator in the directory, so it comes back right only
        // if reading stops at the end of its field.
        entries.emplace_back(name.Str(), size);
    }
    const std::vector<std::pair<std::u16string, std::int32_t>> expected = {
        {u"a.wav", 1}, {kLongName, 4}, {u"b.wav", 2}};
    EXPECT_EQ(entries, expected);

    FILE* file = nullptr;
    CString name = u"x";
    std::int32_t offset = 0;
    std::int32_t size = 0;
    // Index 3 equals the count and is the first one out of range. The name starts as "x", so
    // finding it empty shows that it was cleared.
    EXPECT_EQ(archive.GetEntry(3, file, name, offset, size), -1);
    EXPECT_EQ(archive.GetEntry(-1, file, name, offset, size), -1);
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(PackFileTest, AnEmptyArchiveFindsNothing) {
    Write({});
    const CPackFile archive(kArchive);
    EXPECT_EQ(archive.GetCount(), 0);
    FILE* file = nullptr;
    std::int32_t offset = 0;
    std::int32_t size = 0;
    // There is no entry to compare with here, and an empty name must not count as a match.
    EXPECT_EQ(archive.Find(u"", file, offset, size), -1);
    EXPECT_EQ(archive.Find(u"a.bmp", file, offset, size), -1);
    EXPECT_EQ(file, nullptr);
}

TEST_F(PackFileTest, AnArchiveThatCannotBeReadWholeIsNotOpened) {
    // The 3 is the count stored in the archive although just two entries follow, so it promises a
    // longer directory than there is.
    PackArchiveDesc overCounted{{{u"a.bmp", Bytes("1"), {}, {}}, {u"b.bmp", Bytes("2"), {}, {}}}, 3};
    // One valid entry, cut below to 82 + 40 bytes: past the header and the count, but only 40
    // bytes into an entry of 88.
    const std::vector<std::uint8_t> good = WritePackArchive({{{u"a.bmp", Bytes("1"), {}, {}}}, {}});
    const struct {
        const char* legend;
        std::string bytes;
    } cases[] = {
        {"count larger than the entries stored",
         [&] {
             const auto b = WritePackArchive(overCounted);
             return std::string(b.begin(), b.end());
         }()},
        {"header only", std::string(80, 'h')},
        {"directory cut short", std::string(good.begin(), good.begin() + 82 + 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        m_Device.WriteFile(kArchive, c.bytes);
        // The constructor reports failure by throwing, whereas Open answers null for a missing
        // archive.
        EXPECT_THROW(CPackFile archive(kArchive), CUserException);
    }
    EXPECT_THROW(CPackFile archive(u"\\Storage Card\\SYSTEM\\BITMAP\\MISSING.DAT"), CUserException);
}

TEST_F(PackFileTest, ReopeningReplacesTheDirectory) {
    Write({{{u"a.bmp", Bytes("1"), {}, {}}}, {}});
    CPackFile archive(kArchive);
    const char16_t other[] = u"\\Storage Card\\OTHER.DAT";
    const auto bytes =
        WritePackArchive({{{u"x.bmp", Bytes("xx"), {}, {}}, {u"y.bmp", Bytes("y"), {}, {}}}, {}});
    m_Device.WriteFile(other, std::string(bytes.begin(), bytes.end()));
    ASSERT_NE(archive.Open(other), nullptr);
    EXPECT_EQ(archive.GetCount(), 2);
    EXPECT_EQ(ReadMember(archive, u"x.bmp"), "xx");
    EXPECT_EQ(ReadMember(archive, u"a.bmp"), "<absent>");
    // A failed opening does not fall back to the earlier directory: the archive is left with no
    // entries.
    EXPECT_EQ(archive.Open(u"\\Storage Card\\MISSING.DAT"), nullptr);
    EXPECT_EQ(archive.GetCount(), 0);
}

TEST_F(PackFileTest, HeldBytesCutAMemberAtTheEndOfTheArchive) {
    Write({{{u"a.bin", std::vector<std::uint8_t>(10, 7), {}, {}}}, {}});
    const CPackFile archive(kArchive);
    // The header, 2 bytes of count, one directory entry of 88 (80 for forty two-byte characters
    // and 8 more) and the member's ten bytes, so the member starts at kLength - 10.
    constexpr std::int32_t kLength = PACK_HEADER_SIZE + 2 + 88 + 10;
    const struct {
        std::int32_t offset;
        std::int32_t size;
        std::int32_t held;
    } cases[] = {
        {kLength - 10, 10, 10},
        {kLength - 10, 4, 4},
        {kLength - 10, 0x7FFFFFF0, 10},
        {kLength - 1, 5, 1},
        {kLength, 1, 0},
        {0x7FFFFFF0, 0x7FFFFFF0, 0},
        {-1, 5, 0},
        {5, -1, 0},
        {0, kLength, kLength},
    };
    for (const auto& c : cases) {
        // The answer is the smaller of the size asked for and the bytes left after the offset.
        // Adding offset and size in 32 bits would not do: kLength - 10 plus 0x7FFFFFF0 passes the
        // maximum. A negative offset or size gives 0. Only the end of the archive limits the size,
        // not the bounds of a member, so offset 0 can hold the whole length.
        EXPECT_EQ(archive.HeldBytes(c.offset, c.size), c.held) << c.offset << " + " << c.size;
    }
}
