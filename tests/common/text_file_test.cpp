/*
 * Puts exact bytes in a file on a temporary device and reads them back through CTextFile, or
 * writes through CTextFile and compares the bytes that land on the host's disk. The fixture holds
 * the device and one CTextFile that a test opens and closes several times over. Expected lines are
 * UTF-16 while the file's bytes are Shift-JIS, so the reading and writing tests check the
 * conversion as well as the line ends. Results are the numbers the methods return: 1 or 0 for most
 * calls, a field count or a negative code for CSV lines.
 */
#include "common/text_file.h"
#include "platform/files/file_fault_injection.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/scrambled_text_writer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kPath = u"\\DATA\\TEXT.TXT";

class TextFileTest : public testing::Test {
protected:
    // Some tests write before any Put, so the folder is made up front.
    TextFileTest() { fs::create_directories(device.Root() / "DATA"); }

    void Put(std::string_view bytes) const { device.WriteFile(kPath, bytes); }
    // Reads past CTextFile, straight from the host's file, so that line ends and code page show as
    // raw bytes. The tests close the file before they look.
    std::string OnDisk() const { return CTempDevice::ReadHostFile(device.Root() / "DATA" / "TEXT.TXT"); }

    // Reads until ReadLine returns 0 and closes the file again, so a test can call it repeatedly
    // with other styles. A failed Open gives an empty list, as an empty file does.
    std::vector<CString> ReadAll(int lineEnd, int descramble = 0) {
        std::vector<CString> lines;
        if (!file.Open(kPath, CTextFile::kRead, lineEnd))
            return lines;
        // A starting value that no file here contains: it shows that a first read which finds the
        // end at once leaves the line alone too.
        CString line = u"unchanged";
        while (file.ReadLine(line, descramble))
            lines.push_back(line);
        EXPECT_EQ(lines.empty() ? u"unchanged" : lines.back(), line); // the end leaves the line alone
        file.Close();
        return lines;
    }

    // Members are destroyed in reverse order, so the file goes before the device that holds it.
    // Keep this order: some tests end with the file still open.
    CTempDevice device;
    CTextFile file;
};

using Lines = std::vector<CString>;

} // namespace

TEST_F(TextFileTest, LinesEndAsTheStyleSays) {
    // A line end at the end of the file adds no empty line: "a\nb\n" is two lines, while "last"
    // without one still counts. With LF, "d\r\r\n" gives "d", so both CRs go. In the lead-byte
    // case 0x88 0x9F is one character, but 0x9F alone could also begin one; a reader that looked
    // back a single byte would take the CR for its second half and miss the line end.
    const struct {
        const char* legend;
        int lineEnd;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"LF, a CR before it dropped",
         CTextFile::kLineEndLf,
         "abc\r\n\nd\r\r\nlast",
         {u"abc", u"", u"d", u"last"}},
        {"LF, ending with one", CTextFile::kLineEndLf, "a\nb\n", {u"a", u"b"}},
        {"CR", CTextFile::kLineEndCr, "a\rb\nc\r", {u"a", u"b\nc"}},
        {"CR LF, a lone LF is text", CTextFile::kLineEndCrLf, "a\r\nb\nc\r\n", {u"a", u"b\nc"}},
        {"CR LF after a second byte in the lead-byte range",
         CTextFile::kLineEndCrLf,
         "x\x88\x9F\r\ny",
         {u"x亜", u"y"}},
        {"Shift-JIS text", CTextFile::kLineEndLf, "\x93\x8c\x8b\x9e\x89\x77\n", {u"東京駅"}},
        {"empty file", CTextFile::kLineEndLf, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        Put(c.bytes);
        EXPECT_EQ(ReadAll(c.lineEnd), c.lines);
    }
}

TEST_F(TextFileTest, LinesLongerThanOneReadBlock) {
    // The CR LF of the first line straddles the first 4096-byte block; the second line spans three blocks.
    const std::string first(4095, 'a');
    // The first line and its CR fill bytes 0 to 4095, so the LF is byte 4096. This line then takes
    // bytes 4097 to 13096, which touch the second, third and fourth blocks.
    const std::string second(9000, 'b');
    Put(first + "\r\n" + second + "\r\nend");
    EXPECT_EQ(ReadAll(CTextFile::kLineEndCrLf),
              (Lines{CString(first.c_str()), CString(second.c_str()), u"end"}));
}

TEST_F(TextFileTest, LineBytesComeAsTheFileHoldsThem) {
    // Carriage returns, NUL and bytes that are no text stay; only the line feed goes.
    const std::string binary("\x00\xFF\x81\r", 4);
    // The NUL is inside binary because its length, 4, was given. Cut at the line feeds alone,
    // these bytes make four lines: "a\r", the four binary bytes, an empty one, and "last\r", which
    // has no line feed.
    Put("a\r\n" + binary + "\n\nlast\r");
    ASSERT_TRUE(file.Open(kPath, CTextFile::kRead, CTextFile::kLineEndLf));
    std::vector<std::string> lines;
    std::string line = "unchanged";
    while (file.ReadLineBytes(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a\r", binary, "", "last\r"}));
    // The call that finds the end returns 0 and leaves the last line in place.
    EXPECT_EQ(line, "last\r");
}

// Blanks around a field go, but quotes stay part of the text here, unlike in SplitCsv: "q" comes
// back with its quotes. The comment and the empty line are passed over within one call, so the
// first call already returns the fields of the third line.
TEST_F(TextFileTest, CsvLinesSkipCommentsAndEmptyLinesAndTrimBlanks) {
    Put("# header\n\n a , b ,, c \n\"q\", 1\n1,2,3,4,5\nlast,\n");
    ASSERT_TRUE(file.Open(kPath, CTextFile::kRead, CTextFile::kLineEndLf));
    CString fields[4];
    const struct {
        int count;
        Lines fields;
    } expected[] = {
        {4, {u"a", u"b", u"", u"c"}},
        {2, {u"\"q\"", u"1"}},
        {4, {u"1", u"2", u"3", u"4"}}, // cut at maxFields
        {2, {u"last", u""}},
    };
    for (const auto& e : expected) {
        ASSERT_EQ(file.ReadCsvLine(fields, 4), e.count);
        EXPECT_EQ(Lines(fields, fields + e.count), e.fields);
    }
    // The end of the file is -1 and a file that is not open is -2; neither can be taken for a
    // field count.
    EXPECT_EQ(file.ReadCsvLine(fields, 4), -1);
    file.Close();
    EXPECT_EQ(file.ReadCsvLine(fields, 4), -2);
}

// Inside quotes, commas and blanks are text and \" is a quote. Whatever stands between the closing
// quote and the next comma is dropped, so " keep "junk gives " keep " with its blanks. An unclosed
// quote takes the rest of the line, commas included. An empty line is one empty field, not none.
TEST_F(TextFileTest, SplitCsvHandlesQuotes) {
    const struct {
        const char16_t* line;
        Lines fields;
    } cases[] = {
        {u"a, b ,c", {u"a", u"b", u"c"}},
        {u"\"x, y\" ,z", {u"x, y", u"z"}},
        {u"\" keep \"junk,next", {u" keep ", u"next"}},
        {u"\"ends with \\\"\",2", {u"ends with \"", u"2"}},
        {u"\"a \\\"b\\\" c\"", {u"a \"b\" c"}},
        {u"1,\"open to the end, really", {u"1", u"open to the end, really"}},
        {u"a,", {u"a", u""}},
        {u"", {u""}},
        {u"1,2,3,4,5", {u"1", u"2", u"3", u"4"}},
    };
    for (const auto& c : cases) {
        // The index comes from the element's address, so c must stay a reference into the array.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        CString fields[4];
        const int count = CTextFile::SplitCsv(c.line, fields, 4);
        EXPECT_EQ(Lines(fields, fields + count), c.fields);
    }
}

TEST_F(TextFileTest, WritesInTheCodePageWithTheStylesLineEnd) {
    ASSERT_TRUE(file.Open(kPath, CTextFile::kWrite, CTextFile::kLineEndCrLf));
    EXPECT_EQ(file.WriteLine(u"東京"), 1);
    EXPECT_EQ(file.WriteLine(u"a\u0100"), 1); // no such character in the code page
    const CString fields[] = {u"x", u"y z"};
    EXPECT_EQ(file.WriteCsvLine(fields, 2, 0, u"\""), 1);
    // WriteString and WriteBytes add no line end, so what follows continues on the same line.
    EXPECT_EQ(file.WriteString(u"駅"), 1);
    // A length of -1 writes up to the NUL; a given length, as in the next call, writes that many
    // bytes.
    EXPECT_EQ(file.WriteBytes("raw\0ignored", -1), 1);
    EXPECT_EQ(file.WriteBytes("12345", 2), 1);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(OnDisk(), "\x93\x8c\x8b\x9e\r\na?\r\n\"x\",\"y z\"\r\n\x89\x77raw12");

    // Appending keeps what is there; writing starts afresh; appending creates a missing file.
    ASSERT_TRUE(file.Open(kPath, CTextFile::kAppend, CTextFile::kLineEndLf));
    EXPECT_EQ(file.WriteLine(u"more"), 1);
    file.Close();
    // The old text ended without a line end, so the appended line joins it.
    EXPECT_TRUE(OnDisk().ends_with("raw12more\n"));
    ASSERT_TRUE(file.Open(kPath, CTextFile::kWrite, CTextFile::kLineEndCr));
    EXPECT_EQ(file.WriteLine(u""), 1);
    file.Close();
    EXPECT_EQ(OnDisk(), "\r");
    ASSERT_TRUE(file.Open(u"\\DATA\\NEW.LOG", CTextFile::kAppend, CTextFile::kLineEndLf));
    file.Close();
    EXPECT_EQ(CTextFile::FileExists(u"\\DATA\\NEW.LOG"), 1);
    EXPECT_EQ(CTextFile::FileExists(u"\\DATA\\NONE.LOG"), 0);
}

TEST_F(TextFileTest, OperationsInTheWrongStateDoNothing) {
    CString line = u"kept";
    CString fields[2];
    EXPECT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(file.ReadCsvLine(fields, 2), -2);
    EXPECT_EQ(file.WriteLine(u"x"), 0);
    EXPECT_EQ(file.WriteBytes("x", 1), 0);
    EXPECT_EQ(file.Flush(), 0);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.Open(kPath, 3, CTextFile::kLineEndLf), 0);
    EXPECT_EQ(file.Open(u"\\DATA\\MISSING.TXT", CTextFile::kRead, CTextFile::kLineEndLf), 0);
    // A failed Open leaves nothing to read from.
    EXPECT_EQ(file.ReadLine(line), 0);

    Put("a\n");
    ASSERT_TRUE(file.Open(kPath, CTextFile::kRead, CTextFile::kLineEndLf));
    EXPECT_EQ(file.WriteLine(u"x"), 0);
    EXPECT_EQ(file.WriteBytes("x", -1), 0);
    ASSERT_TRUE(file.Open(kPath, CTextFile::kWrite, CTextFile::kLineEndLf)); // closes the reading first
    EXPECT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(line, u"kept");
}

TEST_F(TextFileTest, ScrambledLinesAreRestoredOnlyWhenAsked) {
    ASSERT_TRUE(file.Open(kPath, CTextFile::kWrite, CTextFile::kLineEndLf));
    // Covers an empty line, one that itself begins with the mark, two-byte characters, and a line
    // longer than a 4096-byte read block. The plain line added later shows that descrambling is
    // decided line by line.
    const Lines lines = {u"first", u"", u"\x01starts with the mark", u"東京駅",
                         CString(std::u16string(5000, u'x'))};
    for (const CString& line : lines)
        EXPECT_EQ(file.WriteLine(line, 1), 1);
    EXPECT_EQ(file.WriteLine(u"plain"), 1);
    file.Close();
    Lines expected = lines;
    expected.push_back(u"plain");
    EXPECT_EQ(ReadAll(CTextFile::kLineEndLf, 1), expected);

    // Written by the fixture; read plainly, a scrambled line stays as its bytes.
    Put(ScrambledTextLine("key=value\n", 0x5A) + "next\n");
    EXPECT_EQ(ReadAll(CTextFile::kLineEndLf, 1), (Lines{u"key=value", u"next"}));
    EXPECT_EQ(ReadAll(CTextFile::kLineEndLf, 0).size(), 2u);
    EXPECT_EQ(ReadAll(CTextFile::kLineEndLf, 0)[0].GetAt(0), u'\x01');

    // Noise that starts with the mark but has no valid key is ordinary text, even when descrambling.
    Put("\x01\x02\x03noise\nnext\n");
    EXPECT_EQ(ReadAll(CTextFile::kLineEndLf, 1), (Lines{u"\x01\x02\x03noise", u"next"}));
    // A prefix whose count runs past the end of the file is read as ordinary text too.
    Put(std::string("\x01\x5A\xA5\xFF\x00short\n", 11));
    // The length 11 keeps the NUL in the data. The one line feed is the last byte, so everything
    // before it is a single line.
    EXPECT_EQ(ReadAll(CTextFile::kLineEndLf, 1).size(), 1u);
}

TEST_F(TextFileTest, FailedWritesAndClosesAreReported) {
    const struct {
        FileFault fault;
        bool failsWrite;
    } cases[] = {{FileFault::Write, true}, {FileFault::Flush, false}, {FileFault::Close, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        ASSERT_TRUE(file.Open(kPath, CTextFile::kWrite, CTextFile::kLineEndLf));
        // Set after Open, so that the fault strikes the write or the close. A failed write shows
        // at once in WriteLine, and Close then succeeds; a failed flush or close shows in Close
        // alone. The next round's Open also proves that the object can be used again after a
        // failed Close.
        CFileFaultInjection fault(c.fault, 1);
        EXPECT_EQ(file.WriteLine(u"line"), c.failsWrite ? 0 : 1);
        EXPECT_EQ(file.Close(), c.failsWrite ? 1 : 0);
        EXPECT_TRUE(fault.Fired());
    }
    // Closing a file that was only read never fails.
    Put("a\n");
    ASSERT_TRUE(file.Open(kPath, CTextFile::kRead, CTextFile::kLineEndLf));
    CFileFaultInjection fault(FileFault::Close, 1);
    EXPECT_EQ(file.Close(), 1);
}
